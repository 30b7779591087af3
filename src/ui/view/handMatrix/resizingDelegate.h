#pragma once

#include <QSize>
#include <QStyledItemDelegate>

namespace ui {

// An item delegate whose cells grow and shrink with the view: the view reports its size on every
// resize, and the delegate's size hints follow from it.
class ResizingDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    virtual void SetViewSize(QSize size) = 0;
};

}  // namespace ui

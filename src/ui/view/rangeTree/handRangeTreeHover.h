#pragma once

// A pop-up below an anchor widget that shows a range tree for picking one node. It only picks:
// nothing can be dragged, dropped or renamed in it.

#include <QFrame>
#include <QModelIndex>

namespace ui {

class HandRangeTreeModel;
class HandRangeTreeView;

class HandRangeTreeHover : public QFrame {
    Q_OBJECT
public:
    HandRangeTreeHover(HandRangeTreeModel* model, QWidget* anchor, QWidget* parent = nullptr);

    // Hides the pop-up and deletes it later.
    void Close();
    HandRangeTreeView* GetView() const { return view; }

    // The rectangle of a pop-up below the anchor rectangle (global coordinates) on a screen with
    // the given available geometry.
    static QRect PlaceBelow(const QRect& anchorGlobal, const QRect& screen);

signals:
    void rangeSelected(QModelIndex selectedIndex);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    HandRangeTreeModel* model;
    HandRangeTreeView* view;
};

}  // namespace ui

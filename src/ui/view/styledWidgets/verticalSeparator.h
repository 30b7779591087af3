#pragma once

#include <QFrame>

namespace ui {

// A 1-pixel grey line across the full width, between stacked parts of a pop-over or panel.
class VerticalSeparator : public QFrame {
    Q_OBJECT

public:
    explicit VerticalSeparator(QWidget* parent = nullptr);
};

}  // namespace ui

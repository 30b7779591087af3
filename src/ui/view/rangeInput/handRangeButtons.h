#pragma once

// Clear / Inverse / Add-remainder icon buttons of a range. The widget changes nothing itself; its
// owner connects the three signals to the range's manipulation functions and to the history.

#include <QWidget>

namespace ui {

class HandRangeButtons : public QWidget {
    Q_OBJECT
public:
    explicit HandRangeButtons(QWidget* parent = nullptr);

signals:
    void clearClicked();
    void inverseClicked();
    void addRemainderClicked();
};

}  // namespace ui

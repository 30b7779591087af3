#pragma once

#include <QDialog>

namespace ui {

// The frameless, application-modal notice shown while the poker client runs. It has no control
// that closes it: the watch closes it when the client has ended.
class BlockedWindow : public QDialog {
    Q_OBJECT

public:
    explicit BlockedWindow(QWidget* parent = nullptr);
};

}  // namespace ui

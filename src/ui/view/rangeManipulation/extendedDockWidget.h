#pragma once

// The dock class of the range manipulation window: a plain dock widget that paints the background
// of its style sheet and reports its closing.

#include <QDockWidget>

namespace ui {

class ExtendedDockWidget : public QDockWidget {
    Q_OBJECT

public:
    explicit ExtendedDockWidget(const QString& title, QWidget* parent = nullptr);

signals:
    void dockClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace ui

#pragma once

// The application's main window: menus and toolbar, the docked views and player docks, the
// range manipulation windows. It records the state the analysis starts in as the oldest history
// row, and on closing lets the menus deal with unsaved work and stores its arrangement.

#include <QMainWindow>

class QCloseEvent;

namespace ui {

class MainModelController;
class MainViewControllerPrivate;

class MainViewController : public QMainWindow {
    Q_OBJECT

public:
    explicit MainViewController(MainModelController* controller, QWidget* parent = nullptr);
    ~MainViewController() override;
    MainViewController(const MainViewController&) = delete;
    MainViewController& operator=(const MainViewController&) = delete;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class MainViewControllerPrivate;
    MainViewControllerPrivate* d;
};

}  // namespace ui

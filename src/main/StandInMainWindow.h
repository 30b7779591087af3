#pragma once

#include <QMainWindow>
#include <memory>

namespace ui {
class UpdateModel;
}

// The main window until the main controllers are built: title, menus with the settings, about,
// update and release-notes entries, and the main update model, started at once.
class StandInMainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit StandInMainWindow(QWidget* parent = nullptr);
    ~StandInMainWindow() override;

    ui::UpdateModel* GetUpdateModel() const { return updateModel.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void openOptionsDialog();
    void openAboutDialog();
    void openUpdateDialog();
    void openReleaseNotesDialog();

private:
    std::unique_ptr<ui::UpdateModel> updateModel;
};

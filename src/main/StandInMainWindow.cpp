/*
 * Builds the placeholder main window in one constructor: label, menus, stored appearance and,
 * last, the running update model. Each menu entry leads to a slot that opens a modal dialog on the
 * stack, so the slot returns only when the dialog is closed. The window owns the update model and
 * lends it to the update dialog. Closing the window stores its appearance for the next start.
 */
#include "main/StandInMainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "globals/globals.h"
#include "ui/model/update/UpdateModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/about/AboutDialog.h"
#include "ui/view/options/OptionsDialog.h"
#include "ui/view/update/ReleaseNotesDialog.h"
#include "ui/view/update/UpdateDialog.h"

StandInMainWindow::StandInMainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Corvane2"));

    auto* center =
        new QLabel(tr("Corvane2 %1\n\nThe analysis views are not part of this build yet.")
                       .arg(globals::version.toString()),
                   this);
    center->setAlignment(Qt::AlignCenter);
    setCentralWidget(center);

    QMenu* fileMenu = menuBar()->addMenu(tr("File"));
    QAction* settings =
        fileMenu->addAction(tr("Settings"), this, &StandInMainWindow::openOptionsDialog);
    // On macOS Qt moves entries with such a role into the application menu; elsewhere they stay
    // where they were added.
    settings->setMenuRole(QAction::PreferencesRole);
    settings->setObjectName(QStringLiteral("settingsAction"));
    QMenu* helpMenu = menuBar()->addMenu(tr("Help"));
    QAction* about =
        helpMenu->addAction(tr("About Corvane2"), this, &StandInMainWindow::openAboutDialog);
    about->setMenuRole(QAction::AboutRole);
    about->setObjectName(QStringLiteral("aboutAction"));
    QAction* update = helpMenu->addAction(tr("Update"), this, &StandInMainWindow::openUpdateDialog);
    update->setMenuRole(QAction::ApplicationSpecificRole);
    update->setObjectName(QStringLiteral("updateAction"));
    QAction* notes = helpMenu->addAction(tr("Show release notes"), this,
                                         &StandInMainWindow::openReleaseNotesDialog);
    notes->setObjectName(QStringLiteral("releaseNotesAction"));

    // Runs once the central widget and the menus exist; closeEvent is the counterpart that stores
    // the appearance.
    ui::settingsHelper::rememberMainWindowAppearance(this);

    updateModel = std::make_unique<ui::UpdateModel>(
        ui::settingsHelper::rememberBaseUrl(), ui::settingsHelper::rememberBetaMode(),
        ui::settingsHelper::rememberUpdateIntervalInSeconds(), nullptr);
    updateModel->Start();
}

// Defaulted here, not in the header, because deleting the update model needs its complete type.
StandInMainWindow::~StandInMainWindow() = default;

void StandInMainWindow::closeEvent(QCloseEvent* event) {
    ui::settingsHelper::memorizeMainWindowAppearance(this);
    event->accept();
}

void StandInMainWindow::openOptionsDialog() {
    ui::OptionsDialog dialog(nullptr);
    dialog.exec();
}

void StandInMainWindow::openAboutDialog() {
    ui::AboutDialog dialog(nullptr);
    dialog.exec();
}

void StandInMainWindow::openUpdateDialog() {
    // The dialog gets the model by reference and is gone before the slot returns, so the model
    // outlives it.
    ui::UpdateDialog dialog(*updateModel, nullptr);
    dialog.exec();
}

void StandInMainWindow::openReleaseNotesDialog() {
    ui::ReleaseNotesDialog dialog(nullptr);
    dialog.exec();
}

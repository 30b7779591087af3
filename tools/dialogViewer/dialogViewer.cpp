// corvane_dialog_viewer <about|options> [--dark]: runs one dialog modally, titled
// "Corvane viewer: <name>", with its settings in a temporary folder.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/about/AboutDialog.h"
#include "ui/view/options/OptionsDialog.h"

int main(int argc, char** argv) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path() + "/data"));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path() + "/settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path() + "/settings");

    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString which = arguments.value(1);
    const bool dark = arguments.contains(QStringLiteral("--dark"));

    ui::settingsHelper::memorizeDarkMode(dark);
    ui::styleHelper::applyStyle(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);

    std::unique_ptr<QDialog> dialog;
    if (which == QLatin1String("about")) {
        dialog = std::make_unique<ui::AboutDialog>();
    } else if (which == QLatin1String("options")) {
        dialog = std::make_unique<ui::OptionsDialog>();
    } else {
        std::fputs("usage: corvane_dialog_viewer <about|options> [--dark]\n", stderr);
        return 2;
    }
    dialog->setWindowTitle(QStringLiteral("Corvane viewer: ") + which);
    dialog->exec();
    return 0;
}

// corvane_dialog_viewer <about|options> [--dark] [--entry=LABEL]: runs one dialog modally, titled
// "Corvane viewer: <name>", with its settings in a temporary folder.

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <cstdio>
#include <memory>

#include "support/viewerMain.h"
#include "ui/view/about/AboutDialog.h"
#include "ui/view/options/OptionsDialog.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication application(argc, argv);
    const QStringList& arguments = application.arguments();
    const QString which = arguments.value(1);

    std::unique_ptr<QDialog> dialog;
    if (which == QLatin1String("about")) {
        dialog = std::make_unique<ui::AboutDialog>();
    } else if (which == QLatin1String("options")) {
        dialog = std::make_unique<ui::OptionsDialog>();
    } else {
        std::fputs("usage: corvane_dialog_viewer <about|options> [--dark] [--entry=LABEL]\n",
                   stderr);
        return 2;
    }
    dialog->setWindowTitle(QStringLiteral("Corvane viewer: ") + which);
    // about --entry=LABEL: shows that library's licence text as a click on its entry does.
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QLatin1String("--entry="))) continue;
        if (auto* list = dialog->findChild<QListWidget*>()) {
            const auto found = list->findItems(argument.mid(8), Qt::MatchExactly);
            if (found.isEmpty()) continue;
            list->setCurrentItem(found.first());
            emit list->itemClicked(found.first());
        }
    }
    dialog->exec();
    return 0;
}

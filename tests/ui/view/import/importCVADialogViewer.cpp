// Opens the analysis-file import dialog with a sample file loaded, for a look at it (screenshots),
// in the light theme or, with --dark, the dark one. Settings and data go to a temporary folder, as
// in the tests.

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "support/cvaWriter.h"
#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/utility/dialogHelper.h"
#include "ui/view/import/ImportCVADialog.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().ProgramDisplayName());

    using namespace cvaWriter;
    auto bet = [](const std::string& name) {
        return variant(name, "Player1", "6.5",
                       {action("b", "22+,A2s+", "2"), action("f", "KQo"), action("c", "22-99")});
    };
    const std::string text =
        file({scenario("BTN vs BB, single-raised pot", "Ah7d2cKs9h", "",
                       {line("C-bet third", "Flop", {bet("Bet 2 into 6.5"), bet("Check back")}),
                        line("Barrel", "Turn", {bet("Bet 5")})}),
              scenario("SB vs BB, 3-bet pot", "AsKs2d", "", {})});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sample.cva"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(text.data(), static_cast<qint64>(text.size()));
    out.close();
    ui::dialogHelper::setFileDialogAnswer([path](const auto&) { return path; });

    ui::MainModelController controller;
    ui::ImportCVADialog dialog(controller);
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.findChild<QPushButton*>(QStringLiteral("fileButton"))->click();
    });
    dialog.exec();
    return 0;
}

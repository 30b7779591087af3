// Opens the layout selection dialog for a look at it (screenshots), in the light theme or, with
// --dark, the dark one. Settings and data go to a temporary folder, as in the tests.

#include "support/qtTestMain.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/layoutSelection/layoutSelectionDialog.h"

#include <cstdio>

int main(int argc, char** argv) {
    testSupport::IsolatedFolders isolatedFolders;
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Corvane2"));
    const bool dark = QApplication::arguments().contains(QStringLiteral("--dark"));
    ui::settingsHelper::memorizeDarkMode(dark);
    ui::styleHelper::applyStyle(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);
    ui::LayoutSelectionDialog dialog;
    dialog.exec();
    std::printf("layout %d, dark mode %d\n", static_cast<int>(dialog.GetLayout()),
                ui::settingsHelper::rememberDarkMode() ? 1 : 0);
    return 0;
}

#include <QtQuickTest>

#include "support/quickTestMain.h"
#include "treeSceneFixture.h"

int main(int argc, char** argv) {
    testSupport::IsolatedFolders isolatedFolders;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TreeSceneFixture fixture;
    const int failures =
        quick_test_main_with_setup(argc, argv, "boardHitTreeScene", CORVANE_QUICK_TEST_DIR, &fixture);
    testSupport::deleteLeftovers();
    return testSupport::failuresWithSceneWarnings(failures);
}

#include <QtQuickTest>

#include "graphSceneFixture.h"
#include "support/quickTestMain.h"

int main(int argc, char** argv) {
    testSupport::IsolatedFolders isolatedFolders;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    GraphSceneFixture fixture;
    const int failures =
        quick_test_main_with_setup(argc, argv, "equityGraph", CORVANE_QUICK_TEST_DIR, &fixture);
    testSupport::deleteLeftovers();
    return testSupport::failuresWithSceneWarnings(failures);
}

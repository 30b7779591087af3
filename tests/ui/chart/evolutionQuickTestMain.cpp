#include <QtQuickTest>

#include "evolutionSceneFixture.h"
#include "support/qtTestMain.h"

int main(int argc, char** argv) {
    testSupport::IsolatedFolders isolatedFolders;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    EvolutionSceneFixture fixture;
    return quick_test_main_with_setup(argc, argv, "equityEvolution", CORVANE_QUICK_TEST_DIR,
                                      &fixture);
}

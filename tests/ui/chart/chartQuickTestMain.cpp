#include <QObject>

#include "support/quickTestMain.h"

namespace {

// Fails the run on any warning of the charts' scenes.
class ChartSceneSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { testSupport::countSceneWarnings(engine); }
};

}  // namespace

int main(int argc, char** argv) {
    testSupport::IsolatedFolders isolatedFolders;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ChartSceneSetup setup;
    const int failures =
        quick_test_main_with_setup(argc, argv, "chart", CORVANE_QUICK_TEST_DIR, &setup);
    testSupport::deleteLeftovers();
    return testSupport::failuresWithSceneWarnings(failures);
}

#include "chartQuickTestMain.moc"

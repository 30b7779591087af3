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

CORVANE_QUICK_TEST_MAIN("chart", CORVANE_QUICK_TEST_DIR, ChartSceneSetup)

#include "chartQuickTestMain.moc"

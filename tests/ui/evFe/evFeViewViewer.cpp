// Shows the EV/FE view (controller and scene) on its own main model controller, for a look at
// it (screenshots):
//   --dark       the dark theme
//   --stopped    a Monte Carlo run is started and stopped after its first interim figures
//   --error      the equity evaluation at the end goes and Evaluate is pressed: the error box
// Settings and data go to a temporary folder, as in the tests.

#include <QApplication>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>

#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/evFe/evFeCalculationModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/evFe/evFeViewController.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().PaletteOnly());
    const QStringList& arguments = app.arguments();

    ui::MainModelController controller;
    ui::EVFEViewController view(controller, *controller.GetPlayerNameModel(),
                                *controller.GetEVFECalculationModel());
    view.setWindowTitle(QStringLiteral("EV Trees"));
    view.resize(1500, 950);
    view.show();
    auto* scene = view.findChild<QQuickWidget*>(QStringLiteral("evFeScene"));
    auto send = [scene](const char* signal) {
        QMetaObject::invokeMethod(scene->rootObject(), signal);
    };
    ui::EVFECalculationModel& calculation = *controller.GetEVFECalculationModel();
    if (arguments.contains(QStringLiteral("--stopped"))) {
        auto stopOnce = std::make_shared<QMetaObject::Connection>();
        *stopOnce = QObject::connect(&calculation, &ui::EVFECalculationModel::interimResultYielded,
                                     &view, [send, stopOnce] {
                                         QObject::disconnect(*stopOnce);
                                         send("toggleEvaluationClicked");
                                     });
        QTimer::singleShot(200, &view, [send] { send("toggleEvaluationClicked"); });
    }
    if (arguments.contains(QStringLiteral("--error"))) {
        QTimer::singleShot(200, &view, [scene] {
            QMetaObject::invokeMethod(scene->rootObject(), "removeClicked", Q_ARG(int, 10));
        });
        QTimer::singleShot(600, &view, [send] { send("toggleEvaluationClicked"); });
    }
    return app.exec();
}

// Shows the EV/FE view (controller and scene) on its own main model controller, for a look at
// it (screenshots):
//   --dark       the dark theme
//   --stopped    a Monte Carlo run is started and stopped after its first interim figures
//   --error      the equity evaluation at the end goes and Evaluate is pressed: the error box
//   --range-window  a fold is added beside "calls all-in" and its range window opened; then the
//                call's node is hovered and, with its hover still open, "New Weight" is set to
//                25 % and 76o clicked in the window: the window stays on the fold (76o at 25 %
//                there; the hover shows the call, which keeps the other 75 % of 76o)
// Settings and data go to a temporary folder, as in the tests.

#include <QApplication>
#include <QListView>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>

#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/evFe/evFeCalculationModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/evFe/evFeViewController.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"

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
    if (arguments.contains(QStringLiteral("--range-window"))) {
        // Rows of the sample tree: 7 is player 1's second decision, 8 its call; the fold added
        // below row 7 comes after the call's line, at row 11.
        const auto click = [](QWidget* target, QPoint at) {
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(target, &event);
            }
        };
        QTimer::singleShot(300, &view, [scene] {
            QMetaObject::invokeMethod(scene->rootObject(), "addClicked", Q_ARG(int, 7),
                                      Q_ARG(QString, QStringLiteral("fold")));
        });
        QTimer::singleShot(900, &view, [scene] {
            QMetaObject::invokeMethod(scene->rootObject(), "rangeButtonClicked", Q_ARG(int, 11));
        });
        // The window aside; the call's node hovered (its hover stays open); then, in the window,
        // "New Weight" at 25 % and a click on 76o.
        QTimer::singleShot(1500, &view, [scene, &view] {
            auto* window = view.findChild<ui::HandRangeManipulationViewController*>();
            if (window != nullptr) {
                window->showNormal();
                window->setGeometry(700, 30, 1200, 1000);
            }
            QMetaObject::invokeMethod(scene->rootObject(), "showPopup", Q_ARG(int, 8),
                                      Q_ARG(double, 320.0), Q_ARG(double, 560.0));
        });
        QTimer::singleShot(2100, &view, [&view, click] {
            auto* window = view.findChild<ui::HandRangeManipulationViewController*>();
            if (window == nullptr) return;
            auto* weights = window->findChild<QListView*>(QStringLiteral("weightGroups"));
            const QModelIndex newWeight =
                weights->model()->index(weights->model()->rowCount() - 1, 0);
            click(weights->viewport(), weights->visualRect(newWeight).center());
            for (auto* button : window->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("25%")) button->click();
            }
            auto* matrix = window->findChild<ui::HandMatrixView*>(QStringLiteral("rangeMatrix"));
            click(matrix->viewport(), matrix->visualRect(matrix->model()->index(8, 7)).center());
        });
        // For the picture: the window to the right, the call's hover again on the left.
        QTimer::singleShot(2700, &view, [scene, &view] {
            if (auto* window = view.findChild<ui::HandRangeManipulationViewController*>()) {
                window->setWindowState(Qt::WindowNoState);
                window->setGeometry(760, 20, 1150, 1040);
            }
            QMetaObject::invokeMethod(scene->rootObject(), "showPopup", Q_ARG(int, 8),
                                      Q_ARG(double, 330.0), Q_ARG(double, 560.0));
        });
    }
    return app.exec();
}

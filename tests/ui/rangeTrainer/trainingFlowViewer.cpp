// Shows the range trainer in one of its training states for a look at it (screenshots), on the
// built-in set with seeded draws: --state=item (a dealt item), correct or wrong (the verdict on
// a correct or a wrong answer), result (the result of a session of six items), report (the
// report of eight sessions, one without items; --sessions=N for the first N of them). --dark for
// the dark theme. Settings and data go to a temporary folder, as in the tests.

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <memory>

#include "backend/intensiveCalculations/cards.h"
#include "backend/rangeTrainer/trainerRandom.h"
#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/trainingDisplayHelpers.h"
#include "ui/utility/trainingItemCreator.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingTrainingInterimResultViewController.h"
#include "ui/view/rangeTrainer/trainingViewController.h"

namespace {

using namespace backend::rangeTrainer;

QWidget* currentState(QWidget& host) {
    QLayoutItem* item = host.layout()->itemAt(0);
    return item != nullptr ? item->widget() : nullptr;
}

// The number (from 1) of the answer that is correct, or wrong, for the session's last item.
int answerFor(ui::TrainingSetModel& sets, const TrainingSession& session, bool correct) {
    const TrainingItem& item = session.trainingItems.back();
    const TrainingSet* set = sets.GetTrainingSet(session.trainingSet);
    for (const TrainingScenario& scenario : set->trainingScenarios) {
        if (scenario.identifier != item.trainingScenario) continue;
        TrainingScenario dealt = scenario;
        dealt.position = item.position;
        dealt.previousActions = item.previousActions;
        const auto hand =
            backend::intensiveCalculations::getBoardFromNonSeperatedString(item.dealtHand);
        int number = 0;
        for (const auto& choice : ui::trainingDisplayHelpers::getActionsAnd3rdPersonVerbs(dealt)) {
            ++number;
            if (ui::TrainingTrainingInterimResultViewController::isCorrect(
                    dealt, hand, choice.first) == correct) {
                return number;
            }
        }
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv,
                                       testSupport::ViewerSetup().SoftwareQuick().StyledByViewer());
    const bool dark = app.dark();
    ui::styleHelper::applyStyle(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);
    QString state = QStringLiteral("item");
    int reportSessions = 8;  // --sessions=N: the report of the first N of the eight sessions
    for (const QString& argument : app.arguments()) {
        if (argument.startsWith(QStringLiteral("--state="))) state = argument.mid(8);
        if (argument.startsWith(QStringLiteral("--sessions="))) {
            reportSessions = argument.mid(11).toInt();
        }
    }
    backend::rangeTrainer::setSeedSource([seed = 7u]() mutable { return seed++; });

    ui::MainModelController controller;
    ui::TrainingSetModel& sets = *controller.GetTrainingSetModel();
    ui::TrainingSessionModel& sessions = *controller.GetTrainingSessionModel();
    ui::settingsHelper::memorizeTrainingItemsForSession(state == "result" ? 6 : 20);

    ui::TrainingViewController host(controller, sets, sessions);
    host.setWindowTitle(QStringLiteral("Range Training"));
    host.resize(1000, 760);
    host.show();

    auto press = [&host](const QString& objectName) {
        if (auto* button = currentState(host)->findChild<QPushButton*>(objectName)) button->click();
    };
    auto* dashboard = qobject_cast<ui::TrainingDashboardViewController*>(currentState(host));
    dashboard->findChildren<QTableView*>().at(0)->selectRow(0);
    if (state == "report") {
        const TrainingSet& set = *sets.GetTrainingSets().front();
        const int correct[] = {9, 12, 11, -1, 14, 13, 17, 16};
        int dealt = 0;
        int count = 0;
        for (int c : correct) {
            if (count++ == reportSessions) break;
            auto session = std::make_unique<TrainingSession>();
            session->dateTime = "Sun Dec 13 10:15:30 2026";
            session->trainingSet = set.identifier;
            for (int j = 0; c >= 0 && j < 20; ++j) {
                auto scenario = std::next(set.trainingScenarios.begin(),
                                          (dealt++) % set.trainingScenarios.size());
                auto item = ui::trainingItemCreator::diceTrainingItem(*scenario);
                if (!item) continue;
                item->successful = j < c;
                session->trainingItems.push_back(*item);
            }
            sessions.Append(std::move(session));
        }
        for (auto* button : dashboard->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("View report")) button->click();
        }
        return app.exec();
    }
    dashboard->startTrainingSession();
    auto last = [&]() -> TrainingSession& {
        return *sessions.GetTrainingSession(sessions.index(sessions.rowCount() - 1, 0));
    };
    if (state == "correct" || state == "wrong") {
        press(QStringLiteral("answer%1").arg(answerFor(sets, last(), state == "correct")));
    } else if (state == "result") {
        for (int i = 0; i < 6; ++i) {
            press(QStringLiteral("answer%1").arg(answerFor(sets, last(), i % 3 != 0)));
            press(QStringLiteral("continueButton"));
        }
    }
    return app.exec();
}

// Shows the range trainer for a look at it (screenshots): "dashboard" (the built-in set and a
// few sessions) or "editor" (the built-in set in the set editor, its first scenario open and a
// new, invalid scenario open below it, both with their sample shown); --dark for the dark theme.
// Settings and data go to a temporary folder, as in the tests.

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/view/rangeTrainer/trainingDefinitionViewController.h"
#include "ui/view/rangeTrainer/trainingScenarioViewController.h"
#include "ui/view/rangeTrainer/trainingViewController.h"
#include "ui/view/styledWidgets/section.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv);
    const QStringList& arguments = app.arguments();

    ui::MainModelController controller;
    ui::TrainingSetModel& sets = *controller.GetTrainingSetModel();
    ui::TrainingSessionModel& sessions = *controller.GetTrainingSessionModel();
    const std::string set = sets.GetTrainingSet(sets.index(0, 0))->identifier;
    const char* const dates[] = {"Mon Dec 7 18:02:11 2026", "Wed Dec 9 09:45:30 2026",
                                 "Sat Dec 12 21:13:05 2026"};
    for (int s = 0; s < 3; ++s) {
        auto session = std::make_unique<backend::rangeTrainer::TrainingSession>();
        session->dateTime = dates[s];
        session->trainingSet = set;
        for (int i = 0; i < 20; ++i) {
            backend::rangeTrainer::TrainingItem item;
            item.dealtHand = "AdKs";
            item.successful = (i * (s + 2)) % 5 != 0;
            session->trainingItems.push_back(item);
        }
        sessions.Append(std::move(session));
    }

    std::unique_ptr<QWidget> window;
    if (arguments.contains(QStringLiteral("editor"))) {
        auto* editor = new ui::TrainingDefinitionViewController(controller, sets, sessions, 0);
        editor->addNewScenario();
        window.reset(editor);
        const auto scenarioEditors = editor->findChildren<ui::TrainingScenarioViewController*>();
        for (auto* scenario : {scenarioEditors.front(), scenarioEditors.back()}) {
            scenario->findChild<QPushButton*>(QStringLiteral("sampleButton"))->click();
            scenario->findChild<ui::Section*>()->toggle(true);
        }
    } else {
        window = std::make_unique<ui::TrainingViewController>(controller, sets, sessions);
    }
    window->setWindowTitle(QStringLiteral("Range Training"));
    window->resize(1100, 900);
    window->show();
    return QApplication::exec();
}

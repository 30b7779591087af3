// One input change in the scenario editor (budget 16 ms, one frame): the hero and both raisers
// before him are ANY (216 variations); a changed raise size writes the scenario, looks for the
// first variation that can occur, deals a sample hand history and retitles the editor.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <memory>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/rangeTrainer/trainingScenario.h"
#include "qtBenchmarkMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/view/rangeTrainer/trainingScenarioViewController.h"

namespace {

using namespace backend::rangeTrainer;

// The editor's input: 0 the second raise size, 1 the first action (a call and back to a raise,
// which refills the second action's box and runs the change again through the boxes it resets).
void BM_ScenarioEditorInputChange(benchmark::State& state) {
    const bool firstAction = state.range(0) == 1;
    ui::MainModelController controller;
    TrainingScenario scenario({PlayerAction{ANY, RAISE, 2.5}, PlayerAction{ANY, RAISE, 8.0}});
    scenario.identifier = "{bench}";
    scenario.position = ANY;
    backend::range::HandRangeStringManipulator(scenario.GetReactionRangeNode(0)->GetRange())
        .SetRangeByUserString("QQ+,AKs");
    backend::range::HandRangeStringManipulator(scenario.GetReactionRangeNode(1)->GetRange())
        .SetRangeByUserString("JJ-88,AQs");
    ui::TrainingScenarioViewController editor(controller, scenario);
    editor.resize(900, 600);
    editor.show();
    QCoreApplication::processEvents();
    if (scenario.GetVariationCount() != 216) state.SkipWithError("not 216 variations");
    auto* size = editor.findChild<QDoubleSpinBox*>(QStringLiteral("secondSizeBox"));
    auto* action = editor.findChild<QComboBox*>(QStringLiteral("firstActionBox"));
    bool up = false;
    for (auto _ : state) {
        up = !up;
        if (firstAction) {
            action->setCurrentIndex(up ? 1 : 0);
        } else {
            size->setValue(up ? 9.0 : 8.0);
        }
    }
    if (scenario.previousActions.size() != 2 || scenario.GetVariationCount() != 216) {
        state.SkipWithError("the spot changed");
    }
}
BENCHMARK(BM_ScenarioEditorInputChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}

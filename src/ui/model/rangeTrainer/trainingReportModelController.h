#pragma once

// The figures of a training report, computed once from a list of sessions: a hand matrix of
// correct answers against dealt items per starting-hand class and suit combination, the success
// rate of each session for the chart, and the success rate per scenario title for the table.
// The sessions are read only during construction. GUI thread only.

#include <QObject>
#include <memory>
#include <vector>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/rangeTrainer/trainingScenario.h"
#include "ui/model/rangeTrainer/trainingSuccessGraphModel.h"
#include "ui/model/rangeTrainer/trainingSuccessPerScenarioTableModel.h"

namespace backend::range {
class Tree;
}

namespace ui {

class EquityMatrixModel;
class HandMatrixGroupModel;
class TrainingSetModel;

class TrainingReportModelController : public QObject {
    Q_OBJECT

public:
    using Sessions = std::vector<backend::rangeTrainer::TrainingSession*>;

    TrainingReportModelController(const Sessions& sessions, const TrainingSetModel& setModel,
                                  QObject* parent = nullptr);
    ~TrainingReportModelController() override;

    // The matrix model refers to the controller's own range: it must not outlive the controller.
    HandMatrixGroupModel* GetMatrixModel() const;
    TrainingSuccessGraphModel* GetTrainingSuccessGraphModel() const;
    TrainingSuccessPerScenarioTableModel* GetTrainingSuccessPerScenarioTableModel() const;

    // Per hand index: every dealt item counts in total, a correct one in wins as well; ties stay
    // zero. An item whose dealt hand is not two cards of the deck counts nowhere.
    static backend::intensiveCalculations::EquityTable getEquityTableFromSessions(
        const Sessions& sessions);
    // One result per session in session order, sessions without items included.
    static std::vector<SessionResult> getSessionSuccessResultsFromSessions(
        const Sessions& sessions);
    // One row per scenario title in ascending order of the title (scenarios titled alike share
    // a row); sessions whose set is not in the set model count nowhere, items whose scenario is
    // not in its set count under the empty title.
    static std::vector<ScenarioResult> getScenarioSuccessResultsFromSession(
        const Sessions& sessions, const TrainingSetModel& setModel);

private:
    std::unique_ptr<backend::range::Tree> tree;
    HandMatrixGroupModel* matrixModel = nullptr;
    EquityMatrixModel* equityMatrixModel = nullptr;
    TrainingSuccessGraphModel* graphModel = nullptr;
    TrainingSuccessPerScenarioTableModel* tableModel = nullptr;
};

}  // namespace ui

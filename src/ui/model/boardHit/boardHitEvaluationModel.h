#pragma once

// Background board-hit evaluations, on the calculation-job protocol of
// ui/model/calculation/calculationJob.h. The model keeps the visible players' ranges and
// weight-group colours as the main model controller hands them over; a start copies what the
// evaluation needs (the marked players' ranges as weighted hand texts, board and dead cards, the
// tree's leaf and group definitions) into a job for the worker pool and keeps copies of every
// visible range and colour set, so that the panel can show the ranges the figures belong to.
// Only results of the current, not cancelled job reach the public signals. GUI thread only.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "backend/range/handRange.h"
#include "backend/range/tree/weightGroupColorStorage.h"
#include "ui/model/calculation/calculationJob.h"
#include "ui/model/calculation/playerToRangeMap.h"
#include "ui/model/playerCount.h"

namespace backend::threading {
class ThreadPool;
}

namespace ui {

class CardSelectionTableModel;

class BoardHitEvaluationModel : public QObject {
    Q_OBJECT

public:
    using PlayerToRangeMap = ui::PlayerToRangeMap;
    using PlayerToColorsMap = std::map<int, backend::range::WeightGroupColorStorage>;
    using Result = backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums;
    using Categories = std::vector<backend::intensiveCalculations::BoardHitCategory>;
    using Groups = std::vector<backend::intensiveCalculations::BoardHitCustomSum>;
    using InterimCallback = backend::intensiveCalculations::BoardHitInterim;

    enum CalculationMode { EnumerateAll = 0, MonteCarlo = 1 };
    Q_ENUM(CalculationMode)

    // The engine a job calls: the ten player slots, board text, dead-card text, the leaf
    // definitions (zero figures), the group definitions, mode (0 enumeration, else Monte Carlo),
    // target number of board cards, equity switch, abort flag and interim callback. Replaceable
    // so that tests can drive the protocol step by step.
    struct EngineInput {
        backend::intensiveCalculations::WeightedRanges playerSlots;
        std::string board;
        std::string dead;
        backend::intensiveCalculations::MultiPlayerDetailHandEvaluations categories;
        Groups groups;
        int mode = EnumerateAll;
        int targetBoardCards = 0;
        bool withEquity = false;
    };
    using Engine = std::function<Result(const EngineInput& input, std::atomic<bool>& abort,
                                        const InterimCallback& interim)>;

    BoardHitEvaluationModel(CardSelectionTableModel* cardsModel,
                            backend::threading::ThreadPool* threadPool, QObject* parent = nullptr);
    // Cancels the current job; jobs still running afterwards emit nothing more.
    ~BoardHitEvaluationModel() override = default;

    // The landed engine: enumeration for mode 0, Monte Carlo sampling otherwise.
    static Engine DefaultEngine();
    // Jobs started afterwards call this engine; an empty one restores the default.
    void SetEngine(Engine newEngine);

    void SetVisiblePlayerRanges(PlayerToRangeMap ranges, PlayerToColorsMap colors);
    void SetPlayersToEvaluate(std::map<int, bool> players);
    void SetEquityCalculationEnabled(bool enabled);
    void SetThreadPool(backend::threading::ThreadPool& pool);
    void SetCardSelectionTableModel(CardSelectionTableModel& cards);

    // Cancels the previous job and posts a new one over the marked players.
    void StartEvaluation(Categories leafDefinitions, Groups groupDefinitions, CalculationMode mode,
                         int targetNumberOfBoardCards);
    // Sets the current job's cancel flag; nothing of that job is published afterwards.
    void CancelEvaluation();

    // The ranges handed over last (not owned).
    const PlayerToRangeMap& GetVisiblePlayerRanges() const { return visibleRanges; }
    backend::range::HandRange GetPlayerRangeAtEvaluationStart(int player) const;
    backend::range::WeightGroupColorStorage GetPlayerWeightColorsAtEvaluationStart(
        int player) const;
    const std::map<int, backend::range::HandRange>& GetPlayerRangesAtEvaluationStart() const {
        return rangesAtEvaluationStart;
    }

    // The number of the latest job (0 before the first start).
    int GetJobID() const { return jobs.GetJobID(); }

signals:
    void playerRangesUpdated(ui::BoardHitEvaluationModel::PlayerToRangeMap playerToDataMap);
    void evaluationFinished(
        backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums
            detailHandEvaluationWithCustomSum);
    // A job whose engine call threw: it ends with the exception's message instead of a result
    // (only for the current, not cancelled job).
    void evaluationFailed(QString message);
    void evaluationFinishedInternal(
        backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums
            detailHandEvaluationWithCustomSum,
        int finishedJobID);
    void evaluationFailedInternal(QString message, int failedJobID);
    void interimBoardEvaluationResultYieldedInternal(
        backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums
            detailHandEvaluationWithCustomSum,
        int finishedJobID);
    void interimBoardEvaluationResultYielded(
        backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums
            detailHandEvaluationWithCustomSum,
        int jobID);

private slots:
    void announceFinishedBoardEvaluation(
        backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums result,
        int jobID);
    void announceInterimBoardEvaluationResult(
        backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums result,
        int jobID);
    void announceFailedBoardEvaluation(QString message, int jobID);

private:
    CardSelectionTableModel* cardsModel = nullptr;
    backend::threading::ThreadPool* threadPool = nullptr;
    std::map<int, bool> playersToEvaluate;
    PlayerToRangeMap visibleRanges;
    PlayerToColorsMap visibleColors;
    std::map<int, backend::range::HandRange> rangesAtEvaluationStart;
    PlayerToColorsMap colorsAtEvaluationStart;
    bool equityCalculationEnabled = false;
    Engine engine;
    // Last: it goes first, ending the jobs' emits before any other member goes.
    CalculationJobs jobs;
};

}  // namespace ui

Q_DECLARE_METATYPE(backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums)

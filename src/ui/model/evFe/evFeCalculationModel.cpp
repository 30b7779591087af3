#include "ui/model/evFe/evFeCalculationModel.h"

#include "backend/evFe/treeEvaluationJob.h"
#include "ui/model/evFe/evFeTreeModel.h"

namespace ui {

using backend::evFe::TreeEvaluationJob;

EVFECalculationModel::EVFECalculationModel(backend::threading::ThreadPool* threadPool,
                                           QObject* parent)
    : QObject(parent), threadPool(threadPool) {
    connect(this, &EVFECalculationModel::calculationFinishedInternal, this,
            &EVFECalculationModel::announceFinishedCalculation);
}

EVFECalculationModel::~EVFECalculationModel() {
    liveness->End();
}

void EVFECalculationModel::StartCalculations(EVFETreeModel& treeModel, CalculationMode mode) {
    const int id = ++jobID;
    StopCalculation();
    auto flag = std::make_shared<std::atomic<bool>>(false);
    stopFlag = flag;
    if (threadPool == nullptr) return;
    runningTreeModel = &treeModel;
    TreeEvaluationJob& job = treeModel.GetEvaluationJob(*threadPool);
    // The model is only touched while it exists (under its liveness lock).
    auto progress = [this, guard = liveness, id, flag](void*) {
        guard->IfAlive([this, id, &flag] {
            if (jobID.load() == id && !flag->load()) emit interimResultYielded();
        });
    };
    auto finished = [this, guard = liveness, id] {
        guard->IfAlive([this, id] { emit calculationFinishedInternal(id); });
    };
    job.Start(mode == EnumerateAll ? TreeEvaluationJob::Mode::EnumerateAll
                                   : TreeEvaluationJob::Mode::MonteCarlo,
              progress, evaluationOptions, finished);
}

void EVFECalculationModel::StopCalculation() {
    if (stopFlag) stopFlag->exchange(true);
    if (runningTreeModel) {
        if (TreeEvaluationJob* job = runningTreeModel->GetExistingEvaluationJob()) job->Stop();
    }
}

void EVFECalculationModel::StopAndWait() {
    StopCalculation();
    if (runningTreeModel) {
        if (TreeEvaluationJob* job = runningTreeModel->GetExistingEvaluationJob()) {
            job->StopAndWait();
        }
    }
}

bool EVFECalculationModel::IsCalculationRunning() const {
    return stopFlag && !stopFlag->load();
}

void EVFECalculationModel::announceFinishedCalculation(int id) {
    if (id == jobID.load()) emit calculationFinished();
}

void EVFECalculationModel::announceInterimResult(int id) {
    if (id == jobID.load() && stopFlag && !stopFlag->load()) emit interimResultYielded();
}

}  // namespace ui

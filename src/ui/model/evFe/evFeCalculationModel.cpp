/*
 * Starts and stops runs of a tree model's evaluation job and turns their callbacks into Qt
 * signals. Two layers work side by side: jobs keeps the number and stop flag that decide what is
 * still announced, while the TreeEvaluationJob does the work and has a stop of its own. Starting
 * and stopping therefore address both, jobs first.
 */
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

void EVFECalculationModel::StartCalculations(EVFETreeModel& treeModel, CalculationMode mode) {
    // Renewing comes before stopping the old run: progress it still reports then carries an
    // outdated number and is dropped by the test in the callback.
    const CalculationJobs::Ticket ticket = jobs.Renew();
    StopRunningTreeJob();
    if (threadPool == nullptr) return;
    runningTreeModel = &treeModel;
    TreeEvaluationJob& job = treeModel.GetEvaluationJob(*threadPool);
    // The model is only touched while it exists (under its liveness lock).
    auto progress = [this, ticket](void*) {
        ticket.IfAlive([this, &ticket] {
            if (jobs.GetJobID() == ticket.jobID && !ticket.abortFlag->load()) {
                emit interimResultYielded();
            }
        });
    };
    auto finished = [this, ticket] {
        ticket.Emit(this, &EVFECalculationModel::calculationFinishedInternal);
    };
    job.Start(mode == EnumerateAll ? TreeEvaluationJob::Mode::EnumerateAll
                                   : TreeEvaluationJob::Mode::MonteCarlo,
              progress, evaluationOptions, finished);
}

void EVFECalculationModel::StopCalculation() {
    jobs.Stop();
    StopRunningTreeJob();
}

void EVFECalculationModel::StopRunningTreeJob() {
    // The QPointer turns null when the tree model is destroyed. The job is looked up, not created,
    // since stopping needs no new one.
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
    return jobs.IsRunning();
}

void EVFECalculationModel::announceFinishedCalculation(int id) {
    // A run that has ended, by itself or stopped, runs no more: the next start, import or edit
    // finds the model idle.
    jobs.AnnounceByNumber(id, [this] {
        // Stopping precedes the signal because directly connected receivers run inside the emit
        // and may ask for the state or start again.
        jobs.Stop();
        emit calculationFinished();
    });
}

void EVFECalculationModel::announceInterimResult(int id) {
    jobs.Announce(id, [this] { emit interimResultYielded(); });
}

}  // namespace ui

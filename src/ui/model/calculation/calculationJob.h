#pragma once

// The protocol every calculation model runs its background jobs by.
//
// A start stops the previous job (its shared abort flag is set), and, when the model's
// precondition holds, increments the model's job number, creates a fresh abort flag and posts a
// job that owns copies of everything it reads. The job calls the engine on a pool thread and
// emits the model's internal result signals with its job number; the automatic connection
// carries them to the GUI thread, where a result is published only when its number is still the
// current one and the current flag is clear. So a stopped or superseded job never reaches a view,
// although it may compute on until it notices its flag.
//
// CalculationJobControl holds the GUI-thread side of that protocol for one model: the current
// abort flag and the job number. Jobs share nothing with the model but their flag (and the model
// pointer they emit through). GUI thread only, but for the job number, which a job may read.
// CalculationJobs, the member a model holds, adds the model's liveness (JobLiveness) and the
// publishing of results on the GUI thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "backend/threading/threadPool.h"

namespace ui {

class CalculationJobControl {
public:
    using AbortFlag = std::shared_ptr<std::atomic<bool>>;

    // What a job is started with: its own share of its abort flag and its number.
    struct Ticket {
        AbortFlag abortFlag;
        int jobID = 0;
    };

    // Sets the current abort flag, if there is one.
    void Stop() {
        if (abortFlag) {
            abortFlag->exchange(true);
        }
    }

    // Stops the previous job, then, when the precondition holds and there is a pool, renews the
    // ticket and posts the job that makeJob builds from it (a callable without arguments that owns
    // its inputs). Returns whether a job was posted; without one the job number is unchanged.
    // The pool sets the flag of a job still running when the pool itself is destroyed.
    template <class MakeJob>
    bool Start(backend::threading::ThreadPool* pool, bool preconditionHolds, MakeJob&& makeJob) {
        Stop();
        if (!preconditionHolds || pool == nullptr) {
            return false;
        }
        return Post(pool, Renew(), makeJob);
    }

    // For models without a precondition: stops the previous job and always renews the ticket (the
    // job number moves on and a fresh flag exists), then posts the job only when there is a pool.
    // Returns whether a job was posted.
    template <class MakeJob>
    bool StartAlwaysRenewing(backend::threading::ThreadPool* pool, MakeJob&& makeJob) {
        Stop();
        const Ticket ticket = Renew();
        if (pool == nullptr) {
            return false;
        }
        return Post(pool, ticket, makeJob);
    }

    // A result of that job may be published: it is the latest job and it was not stopped.
    bool Accepts(int resultJobID) const {
        return resultJobID == jobID && abortFlag && !abortFlag->load();
    }
    // The same by the job number alone (for models whose stopped jobs may still publish).
    bool AcceptsByNumber(int resultJobID) const { return resultJobID == jobID; }

    // A job was started and has not been stopped (a finished enumeration also counts).
    bool IsRunning() const { return abortFlag && !abortFlag->load(); }

    int GetJobID() const { return jobID.load(); }
    // The current abort flag; empty until the first job.
    const AbortFlag& GetAbortFlag() const { return abortFlag; }

private:
    template <class MakeJob>
    static bool Post(backend::threading::ThreadPool* pool, const Ticket& ticket, MakeJob& makeJob) {
        pool->RegisterStopFlag(ticket.abortFlag);
        pool->Post(makeJob(ticket));
        return true;
    }

    friend class CalculationJobs;

    Ticket Renew() {
        const int renewedID = ++jobID;
        abortFlag = std::make_shared<std::atomic<bool>>(false);
        return Ticket{abortFlag, renewedID};
    }

    AbortFlag abortFlag;
    std::atomic<int> jobID{0};
};

// Whether a model still exists, for the jobs it posted (they share it): a job emits through the
// model only while it does, under the lock, and the model's destructor ends it first.
class JobLiveness {
public:
    void End() {
        std::lock_guard<std::mutex> lock(mutex);
        alive = false;
    }

    template <class Publish>
    void IfAlive(Publish&& publish) {
        std::lock_guard<std::mutex> lock(mutex);
        if (alive) {
            publish();
        }
    }

private:
    std::mutex mutex;
    bool alive = true;
};

// The job side of one calculation model: its job control and the liveness its jobs emit under.
// Destroying it ends the liveness (after an emit in progress) and stops the current job, so that
// jobs still running afterwards emit nothing more: declared as the model's last member, it goes
// first of all the model's parts. GUI thread only; the jobs hold their ticket, not this.
class CalculationJobs {
public:
    using AbortFlag = CalculationJobControl::AbortFlag;

    // What a job is started with: its abort flag and number, and the model's liveness.
    struct Ticket {
        AbortFlag abortFlag;
        int jobID = 0;
        std::shared_ptr<JobLiveness> liveness;

        // Runs publish (an emit through the model) only while the model exists.
        template <class Publish>
        void IfAlive(Publish&& publish) const {
            liveness->IfAlive(std::forward<Publish>(publish));
        }
        // Emits the model's signal with the arguments and the job number, while the model exists.
        template <class Model, class... Params, class... Args>
        void Emit(Model* model, void (Model::*signal)(Params...), Args&&... args) const {
            IfAlive([&] { (model->*signal)(std::forward<Args>(args)..., jobID); });
        }
    };

    CalculationJobs() = default;
    CalculationJobs(const CalculationJobs&) = delete;
    CalculationJobs& operator=(const CalculationJobs&) = delete;
    ~CalculationJobs() {
        liveness->End();
        control.Stop();
    }

    // CalculationJobControl::Start, with makeJob taking this class's ticket.
    template <class MakeJob>
    bool Start(backend::threading::ThreadPool* pool, bool preconditionHolds, MakeJob&& makeJob) {
        return control.Start(pool, preconditionHolds, WithLiveness(makeJob));
    }
    // CalculationJobControl::StartAlwaysRenewing, with makeJob taking this class's ticket.
    template <class MakeJob>
    bool StartAlwaysRenewing(backend::threading::ThreadPool* pool, MakeJob&& makeJob) {
        return control.StartAlwaysRenewing(pool, WithLiveness(makeJob));
    }
    // For a model that runs its job itself: stops the previous job and returns the renewed ticket.
    Ticket Renew() {
        control.Stop();
        const CalculationJobControl::Ticket ticket = control.Renew();
        return Ticket{ticket.abortFlag, ticket.jobID, liveness};
    }

    // Sets the current abort flag: nothing of that job is published afterwards.
    void Stop() { control.Stop(); }
    // A job was started and has not been stopped (a finished job counts until it is stopped).
    bool IsRunning() const { return control.IsRunning(); }
    // The number of the latest job started (0 before the first); jobs may read it too.
    int GetJobID() const { return control.GetJobID(); }
    // The current abort flag; empty until the first job.
    const AbortFlag& GetAbortFlag() const { return control.GetAbortFlag(); }

    // On the GUI thread, with a result of job resultJobID: publishes it when the job is the latest
    // and was not stopped (CalculationJobControl::Accepts).
    template <class Publish>
    void Announce(int resultJobID, Publish&& publish) const {
        if (control.Accepts(resultJobID)) {
            publish();
        }
    }
    // The same for a final result that ends its job: the job is stopped before the result is
    // published, so that the model reports no running calculation from then on, also to whoever
    // reacts to the result.
    template <class Publish>
    void AnnounceFinal(int resultJobID, Publish&& publish) {
        if (control.Accepts(resultJobID)) {
            control.Stop();
            publish();
        }
    }
    // Publishes when the job is the latest, stopped or not
    // (CalculationJobControl::AcceptsByNumber).
    template <class Publish>
    void AnnounceByNumber(int resultJobID, Publish&& publish) const {
        if (control.AcceptsByNumber(resultJobID)) {
            publish();
        }
    }

private:
    template <class MakeJob>
    auto WithLiveness(MakeJob& makeJob) {
        return [this, &makeJob](const CalculationJobControl::Ticket& ticket) {
            return makeJob(Ticket{ticket.abortFlag, ticket.jobID, liveness});
        };
    }

    CalculationJobControl control;
    std::shared_ptr<JobLiveness> liveness = std::make_shared<JobLiveness>();
};

}  // namespace ui

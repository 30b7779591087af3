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
// pointer they emit through). GUI thread only.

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

    int GetJobID() const { return jobID; }
    // The current abort flag; empty until the first job.
    const AbortFlag& GetAbortFlag() const { return abortFlag; }

private:
    template <class MakeJob>
    static bool Post(backend::threading::ThreadPool* pool, const Ticket& ticket, MakeJob& makeJob) {
        pool->RegisterStopFlag(ticket.abortFlag);
        pool->Post(makeJob(ticket));
        return true;
    }

    Ticket Renew() {
        ++jobID;
        abortFlag = std::make_shared<std::atomic<bool>>(false);
        return Ticket{abortFlag, jobID};
    }

    AbortFlag abortFlag;
    int jobID = 0;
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

}  // namespace ui

#pragma once

// When a sampling road draws from its generator, reports its running result and stops.
//
// The public sampling roads run until the abort flag is set, seeded from /dev/urandom, and hand
// their running result to the interim callable on ticks of at least 100 ms of the steady clock.
// Their seeded variants in `detail` take a SamplingSchedule instead, so that a test can fix the
// seed, stop after a budget of counted samples and have the reports follow the samples or an
// injected clock: nothing of what such a test sees depends on the machine's speed or load.
//
// A road runs its loop as
//     while (!abort) {
//         if (<a sample was counted> && pacer.counted()) break;   // budget spent
//         if (pacer.reportDue()) <interim report>;
//     }
// so the abort flag is read before every sample, a report set off by the clock follows the
// tick that set it off, and a report every n samples follows the n-th, 2n-th, ... counted sample
// (none at the sample that spends the budget: the road returns that result instead).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "backend/intensiveCalculations/monteCarloSampler.h"

namespace backend::intensiveCalculations::detail {

struct SamplingSchedule {
    // The generator's seed; none: from /dev/urandom.
    std::optional<std::uint64_t> seed;
    // Counted samples after which the road stops as if aborted; 0: no budget.
    std::uint64_t sampleBudget = 0;
    // An interim report after every reportEvery-th counted sample; 0: on the clock's ticks.
    std::uint64_t reportEvery = 0;
    // With reportEvery 0: called once per step of the loop, true when a tick has passed. Empty:
    // ticks of at least 100 ms on the steady clock.
    std::function<bool()> clock;
    // On the steady clock: the first tick after this long (the first interim result comes sooner
    // than the regular ticks that follow it).
    std::chrono::milliseconds firstTick = TickClock::kInterval;

    // The production schedule: fresh seed, no budget, 100 ms ticks.
    static SamplingSchedule untilAborted() { return {}; }
    // Fixed seed and budget, a report every reportEvery counted samples (0: never).
    static SamplingSchedule counted(std::uint64_t seed, std::uint64_t budget,
                                    std::uint64_t reportEvery = 0) {
        SamplingSchedule s;
        s.seed = seed;
        s.sampleBudget = budget;
        s.reportEvery = reportEvery;
        if (reportEvery == 0) s.clock = [] { return false; };
        return s;
    }
    // Fixed seed, reports on the ticks of the given clock.
    static SamplingSchedule clocked(std::uint64_t seed, std::function<bool()> clock,
                                    std::uint64_t budget = 0) {
        SamplingSchedule s;
        s.seed = seed;
        s.sampleBudget = budget;
        s.clock = std::move(clock);
        return s;
    }
};

// The running side of a schedule within one call of a road: each call counts its own samples
// and ticks.
class SamplingPacer {
public:
    // ticksPerReport: ticks of the clock per interim report (reports on every ticksPerReport-th
    // tick); clockStride: loop steps per reading of the steady clock (an injected clock is called
    // on every step).
    SamplingPacer(const SamplingSchedule& schedule, unsigned ticksPerReport,
                  std::uint32_t clockStride)
        : schedule_(schedule),
          ticker_(clockStride, schedule.firstTick),
          ticksPerReport_(ticksPerReport == 0 ? 1 : ticksPerReport) {}

    std::uint64_t seed() const { return schedule_.seed ? *schedule_.seed : seedFromDevice(); }

    // After a counted sample; true when it spent the budget.
    bool counted() {
        ++samples_;
        return schedule_.sampleBudget != 0 && samples_ >= schedule_.sampleBudget;
    }

    // Once per step of the loop, counted or not: true when an interim report is due.
    bool reportDue() {
        if (schedule_.reportEvery != 0) {
            if (samples_ == reported_ || samples_ % schedule_.reportEvery != 0) return false;
            reported_ = samples_;
            return true;
        }
        const bool ticked = schedule_.clock ? schedule_.clock() : ticker_.tick();
        return ticked && ++ticks_ % ticksPerReport_ == 0;
    }

    std::uint64_t samples() const { return samples_; }

    // For roads that have nothing to sample: waits for the abort flag, calling report whenever a
    // report is due on the clock (sleeping between steps of the steady clock's schedule).
    template <typename Report>
    void idle(const std::atomic<bool>& abort, Report&& report) {
        if (!schedule_.clock && schedule_.reportEvery == 0) {
            ticker_ = TickClock(1, schedule_.firstTick);
        }
        while (!abort.load(std::memory_order_relaxed)) {
            if (!schedule_.clock) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (reportDue()) report();
        }
    }

private:
    const SamplingSchedule& schedule_;
    TickClock ticker_;
    unsigned ticksPerReport_;
    unsigned ticks_ = 0;
    std::uint64_t samples_ = 0;
    std::uint64_t reported_ = 0;
};

}  // namespace backend::intensiveCalculations::detail

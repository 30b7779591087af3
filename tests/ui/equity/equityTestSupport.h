#pragma once

// Helpers of the equity model and view tests: a gated engine that the tests drive step by step,
// a way to wait until every job of a pool has returned, and ranges from range text.

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/threading/threadPool.h"
#include "ui/model/equity/equityCalculationModel.h"

namespace equityTest {

using Result = ui::EquityCalculationModel::Result;

inline Result makeResult(double total, std::vector<std::pair<double, double>> winsAndTies) {
    Result result;
    result.total = total;
    for (std::size_t slot = 0; slot < winsAndTies.size(); ++slot) {
        result.wins[slot] = winsAndTies[slot].first;
        result.ties[slot] = winsAndTies[slot].second;
    }
    return result;
}

// An engine that, per call, reports the interim results scripted to come before its gate, blocks
// until the test opens that call's gate, reports the interim results scripted for after it and
// returns the scripted final result. It records every call's arguments. It never reads the abort
// flag, like a job that has not yet noticed it.
class GatedEngine {
public:
    struct Script {
        std::vector<Result> interimsBeforeGate;
        std::vector<Result> interimsAfterGate;
        Result final;
    };
    struct Call {
        backend::intensiveCalculations::WeightedRanges input;
        std::string board;
        std::string dead;
        int mode = -1;
        std::atomic<bool>* abort = nullptr;
    };

    // Scripts are taken by call number; a call without one reports nothing and returns zero.
    void SetScript(int call, Script script) {
        std::lock_guard<std::mutex> lock(mutex);
        scripts[call] = std::move(script);
    }

    ui::EquityCalculationModel::Engine engine() {
        return
            [this](backend::intensiveCalculations::WeightedRanges input, const std::string& board,
                   const std::string& dead, int mode, std::atomic<bool>& abort,
                   const ui::EquityCalculationModel::InterimCallback& interim) {
                Script script;
                int call = 0;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    call = static_cast<int>(calls.size());
                    calls.push_back(Call{std::move(input), board, dead, mode, &abort});
                    script = scripts[call];
                }
                for (const Result& result : script.interimsBeforeGate) interim(result);
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    entered.notify_all();
                    released.wait(lock, [&] { return openGates.count(call) > 0; });
                }
                for (const Result& result : script.interimsAfterGate) interim(result);
                return script.final;
            };
    }

    // Waits until that many calls have reached their gate (bounded, so that a broken protocol fails
    // the test instead of hanging it).
    bool WaitForCalls(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return entered.wait_for(lock, std::chrono::seconds(30),
                                [&] { return static_cast<int>(calls.size()) >= count; });
    }

    void Release(int call) {
        std::lock_guard<std::mutex> lock(mutex);
        openGates[call] = true;
        released.notify_all();
    }

    Call GetCall(int call) {
        std::lock_guard<std::mutex> lock(mutex);
        return calls.at(static_cast<std::size_t>(call));
    }
    int CallCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(calls.size());
    }

private:
    std::mutex mutex;
    std::condition_variable entered;
    std::condition_variable released;
    std::map<int, Script> scripts;
    std::map<int, bool> openGates;
    std::vector<Call> calls;
};

// Returns once every task posted to the pool before it has returned: one barrier task per thread
// can run only when all threads are free of earlier work. Then delivers the queued signals.
inline void drainPoolAndDeliver(backend::threading::ThreadPool& pool) {
    const int threads = pool.GetNumberOfThreads();
    auto arrived = std::make_shared<std::atomic<int>>(0);
    auto allThere = std::make_shared<std::promise<void>>();
    std::shared_future<void> gate = allThere->get_future().share();
    std::vector<std::shared_future<void>> barriers;
    for (int i = 0; i < threads; ++i) {
        barriers.push_back(pool.Post([arrived, allThere, gate, threads] {
            if (arrived->fetch_add(1) + 1 == threads) allThere->set_value();
            gate.wait();
        }));
    }
    for (auto& barrier : barriers) barrier.wait();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::processEvents();
}

inline std::unique_ptr<backend::range::HandRange> makeRange(const std::string& userText) {
    auto range = std::make_unique<backend::range::HandRange>();
    backend::range::HandRangeStringManipulator(*range).SetRangeByUserString(userText);
    return range;
}

}  // namespace equityTest

#pragma once

// A gated engine for the equity evolution model's tests: per call it reports the interim results
// scripted before its gate, blocks until the test opens that gate, reports those scripted after
// it and returns the scripted final result. It records every call's arguments and never reads
// the abort flag, like a job that has not yet noticed it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ui/model/equity/equityEvolutionCalculationModel.h"

namespace evolutionTest {

using Model = ui::EquityEvolutionCalculationModel;
using Result = Model::Result;

// A result whose every bar of player 0 holds the given total (tells results apart).
inline Result markedResult(double mark) {
    Result result{};
    for (auto& bar : result[0]) {
        bar = {mark / 2, 0.0, mark};
    }
    return result;
}

class GatedEngine {
public:
    struct Script {
        std::vector<Result> interimsBeforeGate;
        std::vector<Result> interimsAfterGate;
        Result final{};
    };
    struct Call {
        backend::intensiveCalculations::WeightedRanges input;
        std::string board;
        std::string dead;
        int targetCardCount = 0;
        int mode = -1;
    };

    void SetScript(int call, Script script) {
        std::lock_guard<std::mutex> lock(mutex);
        scripts[call] = std::move(script);
    }

    Model::Engine engine() {
        return [this](const backend::intensiveCalculations::WeightedRanges& input,
                      const std::string& board, const std::string& dead, int targetCardCount,
                      int mode, std::atomic<bool>&, const Model::InterimCallback& interim) {
            Script script;
            int call = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                call = static_cast<int>(calls.size());
                calls.push_back(Call{input, board, dead, targetCardCount, mode});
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

    // Bounded, so that a broken protocol fails the test instead of hanging it.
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

}  // namespace evolutionTest

#pragma once

// A gated stand-in for a calculation engine, for the calculation models' job-protocol tests: per
// call it reports the interim results scripted to come before its gate, blocks until the test
// opens that call's gate, reports the interim results scripted for after it and returns the
// scripted final result. It records every call's arguments (CallT) and never reads the abort
// flag, like a job that has not yet noticed it. A model's test derives from it and offers the
// engine function in the model's own signature, which hands its arguments to run().

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace testSupport {

template <class ResultT, class CallT>
class GatedEngineBase {
public:
    using Result = ResultT;
    using Call = CallT;
    struct Script {
        std::vector<ResultT> interimsBeforeGate;
        std::vector<ResultT> interimsAfterGate;
        ResultT final{};
    };

    // Scripts are taken by call number; a call without one reports nothing and returns the empty
    // result.
    void SetScript(int call, Script script) {
        std::lock_guard<std::mutex> lock(mutex_);
        scripts_[call] = std::move(script);
    }

    // Waits until that many calls have reached their gate (bounded, so that a broken protocol fails
    // the test instead of hanging it).
    bool WaitForCalls(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return entered_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return static_cast<int>(calls_.size()) >= count; });
    }

    void Release(int call) {
        std::lock_guard<std::mutex> lock(mutex_);
        openGates_[call] = true;
        released_.notify_all();
    }

    CallT GetCall(int call) {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_.at(static_cast<std::size_t>(call));
    }
    int CallCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(calls_.size());
    }

protected:
    // One engine call: records it, plays its script around the gate, returns its final result.
    template <class Interim>
    ResultT run(CallT call, const Interim& interim) {
        Script script;
        int number = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            number = static_cast<int>(calls_.size());
            calls_.push_back(std::move(call));
            script = scripts_[number];
        }
        for (const ResultT& result : script.interimsBeforeGate) interim(result);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            entered_.notify_all();
            released_.wait(lock, [&] { return openGates_.count(number) > 0; });
        }
        for (const ResultT& result : script.interimsAfterGate) interim(result);
        return script.final;
    }

private:
    std::mutex mutex_;
    std::condition_variable entered_;
    std::condition_variable released_;
    std::map<int, Script> scripts_;
    std::map<int, bool> openGates_;
    std::vector<CallT> calls_;
};

}  // namespace testSupport

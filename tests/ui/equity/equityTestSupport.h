#pragma once

// Helpers of the equity model and view tests: a gated engine that the tests drive step by step,
// a way to wait until every job of a pool has returned, ranges from range text, and a calculation
// model set up with a gated engine on a pool of its own.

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
#include "support/gatedEngine.h"
#include "ui/model/cards/cardSelectionTableModel.h"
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

struct GatedEngineCall {
    backend::intensiveCalculations::WeightedRanges input;
    std::string board;
    std::string dead;
    int mode = -1;
    std::atomic<bool>* abort = nullptr;
};

// The gated engine of testSupport in the equity model's signature; it records the abort flag it
// was handed.
class GatedEngine : public testSupport::GatedEngineBase<Result, GatedEngineCall> {
public:
    ui::EquityCalculationModel::Engine engine() {
        return
            [this](backend::intensiveCalculations::WeightedRanges input, const std::string& board,
                   const std::string& dead, int mode, std::atomic<bool>& abort,
                   const ui::EquityCalculationModel::InterimCallback& interim) {
                return run(Call{std::move(input), board, dead, mode, &abort}, interim);
            };
    }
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

// A calculation model (one built from a card model and a pool) on a pool of its own, with the
// gated engine GatedEngineT and a flop on the card model; two ranges to start it with. The
// model-specific fixtures of the calculation models' tests derive from it.
template <class ModelT, class GatedEngineT>
struct GatedModelFixture {
    using Model = ModelT;
    using Result = typename GatedEngineT::Result;

    GatedModelFixture() {
        cards.SetBoardCards(QStringLiteral("Ah7c2d"));
        model.SetEngine(gate.engine());
    }
    // Jobs still waiting at a gate may leave before the pool goes (it waits for them).
    ~GatedModelFixture() {
        for (int call = 0; call < 8; ++call) gate.Release(call);
    }

    // Another model on the same card model, pool and engine.
    std::unique_ptr<Model> makeModel() {
        auto other = std::make_unique<Model>(&cards, &pool);
        other->SetEngine(gate.engine());
        return other;
    }
    void drainAndDeliver() { drainPoolAndDeliver(pool); }

    ui::CardSelectionTableModel cards;
    GatedEngineT gate;
    backend::threading::ThreadPool pool{2};
    Model model{&cards, &pool};
    // Read at a start only.
    std::unique_ptr<backend::range::HandRange> aces = makeRange("AA");
    std::unique_ptr<backend::range::HandRange> kings = makeRange("KK,AKs");
};

}  // namespace equityTest

// The range editing models on every edit, with the hub's full propagation: one painted cell, a
// typed five-group text, the statistics of ten players with card removal, storing one player's
// edit (card removal handed to all ten, matrices recomputed only where the known cards changed)
// and a hand-strength selector click. Targets on the build machine: a painted cell 1 ms, the
// text 2 ms, the statistics 0.2 ms for all ten, a stored edit 5 ms (0.3 ms when no known card
// changed), a selector click 5 ms.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QItemSelection>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "qtBenchmarkMain.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/discountingCardsHelper.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/handStrengthSelectorTreeModel.h"
#include "ui/model/handRange/statsModel.h"

namespace {

using backend::range::ColorPair;
using backend::range::HandRange;
using backend::range::TreeRangeNode;

constexpr int kWeights[5] = {1000, 800, 600, 400, 200};

// Spreads about half of the hands over five weight groups.
void fillFiveGroups(HandRange& range, unsigned seed) {
    std::mt19937 random(seed);
    for (int index = 0; index < HandRange::NUMBER_OF_CLASSES; ++index) {
        for (int bit = 0; bit < 16; ++bit) {
            if (random() % 2 == 0) continue;
            range.AddSuits(index, 1 << bit, kWeights[random() % 5]);
        }
    }
}

// A player's tree: a top range with everything and three colour groups of five weights each.
struct PlayerTree {
    backend::range::Tree tree;
    TreeRangeNode* top;
    std::vector<TreeRangeNode*> groups;

    explicit PlayerTree(unsigned seed) {
        top = tree.GetRoot().AddChild<TreeRangeNode>("opening", false, ColorPair{});
        top->GetRange() = HandRange::CreateRandomRange();
        for (int group = 0; group < 3; ++group) {
            groups.push_back(top->AddChild<TreeRangeNode>(
                "group", false, ColorPair{40 * group, 100, 200, 20 * group, 50, 100, true}));
            fillFiveGroups(groups.back()->GetRange(), seed + group);
        }
    }
};

QItemSelection cellSelection(const QAbstractItemModel& model, int row, int column) {
    const QModelIndex index = model.index(row, column);
    return QItemSelection(index, index);
}

void BM_PaintOneCellWithPropagation(benchmark::State& state) {
    PlayerTree player(7);
    ui::HandRangeModelController controller(*player.groups[1]);
    controller.SetBoard("AhKd7c");
    controller.SetWeight(600);
    auto* matrix = controller.GetMatrixGroupModel();
    long announced = 0;
    QObject::connect(&controller, &ui::HandRangeModelController::rangeChanged,
                     [&announced]() { ++announced; });
    int cell = 0;
    bool add = true;
    for (auto _ : state) {
        matrix->SetSelection(cellSelection(*matrix, cell / 13, cell % 13), add);
        cell = (cell + 7) % 169;
        if (cell == 0) add = !add;
    }
    // Share of the paintings that changed the range and were announced.
    state.counters["announced"] = static_cast<double>(announced) / state.iterations();
}
BENCHMARK(BM_PaintOneCellWithPropagation)->Unit(benchmark::kMicrosecond);

// Five weight groups of thirty tokens each.
std::string fiveGroupText(int shift) {
    static const char* kRanks = "AKQJT98765432";
    std::vector<std::string> tokens;
    for (int high = 0; high < 13; ++high) {
        for (int low = high + 1; low < 13; ++low) {
            tokens.push_back(std::string{kRanks[high], kRanks[low], 's'});
            tokens.push_back(std::string{kRanks[high], kRanks[low], 'o'});
        }
    }
    std::string text;
    for (int group = 0; group < 5; ++group) {
        const std::string weight = std::to_string(90 - 15 * group);
        text += "[" + weight + "]";
        for (int token = 0; token < 30; ++token) {
            text += tokens[static_cast<std::size_t>((group * 30 + token + shift) % 156)] + ",";
        }
        text += "[/" + weight + "]";
    }
    return text;
}

void BM_SetTextFiveGroups(benchmark::State& state) {
    PlayerTree player(9);
    ui::HandRangeModelController controller(*player.groups[0]);
    const QString texts[2] = {QString::fromStdString(fiveGroupText(0)),
                              QString::fromStdString(fiveGroupText(3))};
    int which = 0;
    for (auto _ : state) {
        controller.GetTextModel()->SetText(texts[which]);
        which ^= 1;
    }
}
BENCHMARK(BM_SetTextFiveGroups)->Unit(benchmark::kMicrosecond);

// Ten players' statistics with five board cards, two dead cards and nine players' sure cards.
void BM_StatisticsTenPlayers(benchmark::State& state) {
    std::vector<std::unique_ptr<PlayerTree>> players;
    std::vector<std::unique_ptr<ui::StatsModel>> models;
    const char* sure[10] = {"2c3c", "4c5c", "6c7c", "8c9c", "TcJc",
                            "Qc2d", "3d4d", "5d6d", "7d8d", "9dTd"};
    for (unsigned player = 0; player < 10; ++player) {
        players.push_back(std::make_unique<PlayerTree>(100 + player));
        models.push_back(std::make_unique<ui::StatsModel>(
            static_cast<const TreeRangeNode*>(players.back()->groups[0])));
        models.back()->SetBoard("AhKd7s2hJs");
        models.back()->SetDeadcards("QhQs");
        ui::EnvironmentAwareness::PlayerToCardsMap others;
        for (unsigned other = 0; other < 10; ++other) {
            if (other == player) continue;
            const std::string cards = sure[other];
            others.push_back(
                {other + 1,
                 {backend::intensiveCalculations::getIndexByCards(cards.substr(0, 2)),
                  backend::intensiveCalculations::getIndexByCards(cards.substr(2, 2))}});
        }
        models.back()->SetDiscountingRange(others);
    }
    for (auto _ : state) {
        double sum = 0;
        for (const auto& model : models) {
            sum += model->GetDiscountedCombinations() + model->GetDiscountedRangePercentage() +
                   model->GetParentRangePercentage();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StatisticsTenPlayers)->Unit(benchmark::kMicrosecond);

// Storing one player's edit: card removal to the other nine, then every controller recomputes
// only if its known cards changed.
void storeOneEdit(benchmark::State& state, bool changeCards) {
    std::vector<std::unique_ptr<PlayerTree>> players;
    std::vector<std::unique_ptr<ui::HandRangeModelController>> owned;
    std::vector<ui::HandRangeModelController*> controllers;
    for (unsigned player = 0; player < 10; ++player) {
        players.push_back(std::make_unique<PlayerTree>(200 + player));
        owned.push_back(std::make_unique<ui::HandRangeModelController>(*players.back()->top));
        owned.back()->SetBoard("AhKd7s2hJs");
        owned.back()->SetDeadcards("QhQs");
        controllers.push_back(owned.back().get());
    }
    HandRange first;
    first.AddSuits(backend::range::Element('T', '9', backend::range::Element::Suits::suited).index,
                   1 << 10, 1000);  // Ts9s
    HandRange second;
    second.AddSuits(backend::range::Element('8', '6', backend::range::Element::Suits::suited).index,
                    1 << 15, 1000);  // 8c6c
    players[0]->top->GetRange() = first;
    ui::discountingCardsHelper::distributeAllDiscountingRangeCards(controllers);
    int which = 0;
    for (auto _ : state) {
        if (changeCards) {
            players[0]->top->GetRange() = which == 0 ? second : first;
            which ^= 1;
        }
        ui::discountingCardsHelper::distributeDiscountingRangeCards(controllers, controllers[0]);
        for (auto* controller : controllers)
            controller->UpdateHandRangeModelsByDiscountingCardsDelta();
    }
}

void BM_StoreOneEditCardsChanged(benchmark::State& state) {
    storeOneEdit(state, true);
}
BENCHMARK(BM_StoreOneEditCardsChanged)->Unit(benchmark::kMicrosecond);

void BM_StoreOneEditCardsUnchanged(benchmark::State& state) {
    storeOneEdit(state, false);
}
BENCHMARK(BM_StoreOneEditCardsUnchanged)->Unit(benchmark::kMicrosecond);

void BM_SelectorOverwriteFlush(benchmark::State& state) {
    PlayerTree player(11);
    ui::HandRangeModelController controller(*player.top);
    controller.SetBoard("Ah9h4h");
    auto* selector = controller.GetHandStrengthSelectorTreeModel();
    QModelIndex flush;
    for (int row = 0; row < selector->rowCount(); ++row) {
        if (selector->index(row, 0).data().toString() == "Flush") flush = selector->index(row, 0);
    }
    for (auto _ : state) {
        selector->Select(flush, ui::HandStrengthSelectorTypes::Exactly,
                         ui::HandStrengthSelectorTypes::Overwrite);
    }
}
BENCHMARK(BM_SelectorOverwriteFlush)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QGuiApplication>(argc, argv);
}

// The hand-matrix models on every edit: the full refresh of a colour group's matrix beside two
// siblings, the refresh of a plain range's matrix, painting one cell in a drag, the suit table of
// a hovered cell and the equity matrix filters. Targets on the build machine: UpdateRangeNode
// below 150 us, the plain refresh below 60 us.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <random>
#include <vector>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/range/handRange.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "qtBenchmarkMain.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixSimpleModel.h"
#include "ui/model/handMatrix/suitTableModels.h"

namespace {

using backend::range::ColorPair;
using backend::range::HandRange;
using backend::range::TreeRangeNode;

constexpr int kWeights[4] = {1000, 750, 500, 250};

// Spreads about two thirds of the hands over four weight groups.
void fillFourGroups(HandRange& range, unsigned seed) {
    std::mt19937 random(seed);
    for (int index = 0; index < HandRange::NUMBER_OF_CLASSES; ++index) {
        for (int bit = 0; bit < 16; ++bit) {
            if (random() % 3 == 0) continue;
            range.AddSuits(index, 1 << bit, kWeights[random() % 4]);
        }
    }
}

// A top range with everything and three colour groups of four weight groups each.
struct Family {
    backend::range::Tree tree;
    TreeRangeNode* top;
    std::vector<TreeRangeNode*> groups;

    Family() {
        top = tree.GetRoot().AddChild<TreeRangeNode>("opening", false, ColorPair{});
        top->GetRange() = HandRange::CreateRandomRange();
        for (int group = 0; group < 3; ++group) {
            groups.push_back(top->AddChild<TreeRangeNode>(
                "group", false, ColorPair{40 * group, 100, 200, 20 * group, 50, 100, true}));
            fillFourGroups(groups.back()->GetRange(), 11 + group);
        }
    }
};

void BM_UpdateRangeNode(benchmark::State& state) {
    Family family;
    ui::HandMatrixGroupModel model(family.groups[1]);
    model.SetBoard("AhKd7c2s9h");
    for (auto _ : state) {
        model.UpdateRangeNode();
        benchmark::DoNotOptimize(model.GetItem(0, 0).weight);
    }
}
BENCHMARK(BM_UpdateRangeNode)->Unit(benchmark::kMicrosecond);

void BM_PlainModelRefresh(benchmark::State& state) {
    HandRange range;
    fillFourGroups(range, 5);
    ui::HandMatrixSimpleModel model(&range);
    model.SetBoard("AhKd7c2s9h");
    for (auto _ : state) {
        model.UpdateHandRange();
        benchmark::DoNotOptimize(model.GetItem(0, 0).weight);
    }
}
BENCHMARK(BM_PlainModelRefresh)->Unit(benchmark::kMicrosecond);

// One cell of a drag: painted, then erased, so every step changes the range.
void BM_PaintOneCell(benchmark::State& state) {
    Family family;
    ui::HandMatrixGroupModel model(family.groups[1]);
    model.SetBoard("AhKd7c2s9h");
    const QModelIndex cell = model.index(3, 5);
    const QItemSelection selection(cell, cell);
    bool paint = true;
    for (auto _ : state) {
        model.SetSelection(selection, paint);
        paint = !paint;
    }
}
BENCHMARK(BM_PaintOneCell)->Unit(benchmark::kMicrosecond);

void BM_SuitTableOfHoveredCell(benchmark::State& state) {
    Family family;
    ui::HandMatrixGroupModel model(family.groups[1]);
    model.SetBoard("AhKd7c2s9h");
    int cell = 0;
    for (auto _ : state) {
        model.SetHoveredItem(model.index(cell / 13, cell % 13));
        cell = (cell + 7) % 169;
    }
}
BENCHMARK(BM_SuitTableOfHoveredCell)->Unit(benchmark::kMicrosecond);

// A slider move of the equity tables view: new bounds, both filter passes and the totals, over
// a table in which every hand has a distinct equity.
void BM_EquityBestOfFilter(benchmark::State& state) {
    backend::intensiveCalculations::EquityTable table;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (std::size_t hand = 0; hand < table.total.size(); ++hand) {
        table.total[hand] = 100;
        table.wins[hand] = 100 * share(random);
    }
    ui::EquityMatrixModel model;
    model.SetCombinations(table);
    double high = 30;
    for (auto _ : state) {
        model.SetEquityBestOfFilter(20, 90, 5, high);
        high = high > 80 ? 30 : high + 1;
        benchmark::DoNotOptimize(model.GetSampleCombinations(0, 0));
    }
}
BENCHMARK(BM_EquityBestOfFilter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QGuiApplication>(argc, argv);
}

#pragma once

// The matrices the screenshot viewer and the benchmarks show: an opening range with three colour
// groups at 100, 60 and 30 % on the board AhKd7c, and the equity matrix of "QQ+,AKs" against
// every hand before the flop, filled from the engine's equity tables.

#include <atomic>
#include <memory>
#include <string>

#include "backend/intensiveCalculations/equityViews/equityTables.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/utility/labelHelper.h"

namespace matrixScene {

inline void setRange(backend::range::HandRange& range, const std::string& text) {
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
}

// An opening range and three colour groups; the model edits the first group.
struct OpeningRange {
    backend::range::Tree tree;
    backend::range::TreeRangeNode* top = nullptr;
    backend::range::TreeRangeNode* groups[3] = {};
    std::unique_ptr<ui::HandRangeWeightGroupModel> weights;
    std::unique_ptr<ui::HandMatrixGroupModel> model;

    OpeningRange() {
        top = tree.GetRoot().AddChild<backend::range::TreeRangeNode>(
            "Opening range", false, backend::range::ColorPair{200, 200, 200, 160, 160, 160, true});
        setRange(top->GetRange(),
                 "22+,A2s+,K6s+,Q8s+,J8s+,T8s+,97s+,86s+,75s+,65s,54s,A8o+,KTo+,QTo+,JTo");
        const backend::range::ColorPair colours[3] = {{70, 150, 235, 30, 90, 190, true},
                                                      {250, 130, 60, 200, 80, 20, true},
                                                      {120, 200, 90, 60, 150, 40, true}};
        const char* names[3] = {"Value", "Steal", "Bluff"};
        const char* ranges[3] = {
            "[100]TT+,AQs+,AKo[/100][60]99-77,AJs,KQs[/60][30]AQo[/30]",
            "[100]66-44,ATs-A8s[/100][60]KJs-K9s,QJs,JTs,T9s[/60][30]AJo,KQo[/30]",
            "[100]33-22[/100][60]A7s-A2s,98s,87s,76s[/60][30]65s,54s,KJo,QJo[/30]"};
        for (int k = 0; k < 3; ++k) {
            groups[k] = top->AddChild<backend::range::TreeRangeNode>(names[k], false, colours[k]);
            setRange(groups[k]->GetRange(), ranges[k]);
        }
        weights = std::make_unique<ui::HandRangeWeightGroupModel>(groups[0]);
        weights->SynchronizeWeightGroups();
        model = std::make_unique<ui::HandMatrixGroupModel>(groups[0]);
        model->SetWeightGroupModel(weights.get());
        model->SetBoard("AhKd7c");
        model->UpdateRangeNode();
    }
};

// "QQ+,AKs" with its equities against every hand before the flop.
struct EquityRange {
    backend::range::Tree tree;
    backend::range::TreeRangeNode* node = nullptr;
    ui::EquityMatrixModel equities;
    std::unique_ptr<ui::HandMatrixGroupModel> model;

    EquityRange() {
        node = tree.GetRoot().AddChild<backend::range::TreeRangeNode>(
            "Hero", false, backend::range::ColorPair{70, 150, 235, 30, 90, 190, true});
        setRange(node->GetRange(), "QQ+,AKs");
        std::string everything;
        for (int index = 0; index < 169; ++index) {
            everything +=
                (index == 0 ? "" : ",") +
                ui::utility::labelHelper::getHandIndexLabel(index / 13, index % 13).toStdString();
        }
        std::atomic<bool> abort{false};
        // The engine reads technical range text: class tokens only.
        const backend::intensiveCalculations::WeightedRanges ranges = {{{1000.0, "AA,KK,QQ,AKs"}},
                                                                       {{1000.0, everything}}};
        const auto tables = backend::intensiveCalculations::getEquityTablesTwoPlayersPreflop(
            ranges, 0, 1, "", "", abort);
        equities.SetCombinations(tables.tables[0]);
        model = std::make_unique<ui::HandMatrixGroupModel>(node);
        model->SetEquityMatrixModel(&equities);
        model->UpdateRangeNode();
    }
};

}  // namespace matrixScene

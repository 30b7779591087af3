#pragma once

// Helpers of the equity graph tests: hands and results written by hand, a category tree with a
// given number of groups, and the gated engine (tests/support/gatedEngine.h) in the graph
// model's signature.

#include <QColor>
#include <QString>
#include <atomic>
#include <memory>

#include "support/gatedEngine.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/boardHitTreeNode.h"
#include "ui/model/equity/equityGraphCalculationModel.h"

namespace graphTest {

using Model = ui::EquityGraphCalculationModel;
using Result = Model::Result;
using Hand = backend::intensiveCalculations::BucketResultWithHand;

// A hand of the given equity (total weight `total`, no ties) in a group.
inline Hand hand(double equity, int group, int handIndex = 0, double total = 4.0) {
    Hand made;
    made.wins = equity * total;
    made.ties = 0.0;
    made.total = total;
    made.handIndex = handIndex;
    made.group = group;
    return made;
}

// A result whose player 0 holds `mark` hands (tells results apart).
inline Result markedResult(int mark) {
    Result result{};
    for (int i = 0; i < mark; ++i) result[0].push_back(hand(0.5, 0, i));
    return result;
}

// Whether two results hold the same hands in the same order.
inline bool sameResult(const Result& a, const Result& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t player = 0; player < a.size(); ++player) {
        if (a[player].size() != b[player].size()) return false;
        for (std::size_t i = 0; i < a[player].size(); ++i) {
            const Hand& one = a[player][i];
            const Hand& other = b[player][i];
            if (one.wins != other.wins || one.ties != other.ties || one.total != other.total ||
                one.groupWeights != other.groupWeights || one.handIndex != other.handIndex ||
                one.group != other.group) {
                return false;
            }
        }
    }
    return true;
}

// The colour of group g in groupTree.
inline QColor groupColor(int group) {
    return QColor::fromHsv((group * 36) % 360, 200, 220);
}

// A category tree whose root holds `groups` group nodes "G0", "G1", ... and one category.
inline ui::BoardHitTreeRootPtr groupTree(int groups) {
    auto root = ui::makeBoardHitTreeNode<ui::BoardHitTreeRootNode>();
    for (int group = 0; group < groups; ++group) {
        root->Append(ui::makeBoardHitTreeNode<ui::BoardHitTreeHandStrengthCustomSumNode>(
            QStringLiteral("G%1").arg(group), groupColor(group),
            backend::intensiveCalculations::BoardHitCustomSum()));
    }
    root->Append(ui::makeBoardHitTreeNode<ui::BoardHitTreeCategoryNode>(QStringLiteral("c")));
    return root;
}

inline std::unique_ptr<ui::BoardHitTreeModel> treeModelWithGroups(int groups) {
    std::array<bool, ui::NUMBER_OF_PLAYERS> visible{};
    auto model = std::make_unique<ui::BoardHitTreeModel>(visible, nullptr);
    model->RecreateStructure(groupTree(groups), QModelIndex());
    return model;
}

struct GatedEngineCall {
    Model::EngineInput input;
    std::atomic<bool>* abort = nullptr;
};

// The gated engine of testSupport in the graph model's signature; it records the abort flag it
// was handed.
class GatedEngine : public testSupport::GatedEngineBase<Result, GatedEngineCall> {
public:
    Model::Engine engine() {
        return [this](const Model::EngineInput& input, std::atomic<bool>& abort,
                      const Model::InterimCallback& interim) {
            return run(Call{input, &abort}, interim);
        };
    }
};

}  // namespace graphTest

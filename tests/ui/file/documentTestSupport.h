/*
 * Builds complete analyses in memory, stores them in a main history and tells where two stored
 * snapshots disagree. A random maker derives its analysis from one seed, so a failing case can be
 * run again; the golden analysis is built from constants. Either kind then goes through the same
 * path: its parts are pushed into the history model, and the snapshot that comes back can be
 * compared with another one, such as one read from a document. The helpers that build trees hand
 * them over by value, while pushing only borrows them, so the analysis must stay alive and
 * unchanged during the push.
 */
#pragma once

// Analyses for the document tests: random ones (nested weighted groups, references, awkward
// names, cards, EV/FE trees) and the fixed one of the golden file, pushed into a main history.

#include <QString>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/tree/weightGroupColorFunctions.h"
#include "backend/serialization/evFeTestSupport.h"
#include "backend/serialization/rangeTreeTestSupport.h"
#include "backend/serialization/serializer.h"
#include "ui/controller/history/mainHistoryTableModel.h"

namespace documentTest {

using backend::range::Tree;
using backend::range::TreeRangeNode;
using backend::serialization::MainHistorySnapshot;

// Movable but not copyable, because of the unique_ptr. The index in names and in trees is the
// player; the makers fill ten trees, and push reads ten names.
struct Analysis {
    std::string board;
    std::string deadCards;
    std::array<std::string, 10> names;
    std::vector<Tree> trees;
    // The EV/FE tree with its own range trees; null: none pushed.
    std::unique_ptr<backend::evFe::Orchestrator> evFe;
};

// The system's word for an error number, as a failed write names its cause.
inline QString systemCause(int error) {
    // strerror may reuse its buffer on the next call and answers in the locale's encoding, so the
    // text is converted and copied at once.
    return QString::fromLocal8Bit(std::strerror(error));
}

// A global player's tree as the program makes it: the opening range with three colour groups.
inline Tree standardPlayerTree(int player, const std::string& text = std::string()) {
    Tree tree;
    auto* base = serializationTest::addRange(tree.GetRoot(),
                                             "Player " + std::to_string(player) + " opening range",
                                             text, false, TreeRangeNode::StandardColor);
    // The groups start with an empty range text; their first colour argument is 40, 80 and 120.
    for (int group = 1; group <= 3; ++group)
        serializationTest::addRange(*base, "Color group " + std::to_string(group), "", true,
                                    serializationTest::colorPair(40 * group, 90, 200, 20, 60, 150));
    return tree;
}

class RandomAnalysisMaker {
public:
    // Both initialisers read the parameter, which hides the member of the same name, so rng does
    // not depend on seed being set first.
    explicit RandomAnalysisMaker(unsigned seed) : rng(seed), seed(seed) {}

    // Each call goes on drawing from rng, so a second call gives another analysis. Adding,
    // removing or reordering a draw changes what every seed stands for.
    Analysis make() {
        Analysis analysis;
        // Shared by the board and the dead cards, so that no card appears in both.
        std::uint64_t used = 0;
        analysis.board = cards(std::array<int, 4>{0, 3, 4, 5}[pick(0, 3)], used);
        analysis.deadCards = cards(pick(0, 2), used);
        for (auto& name : analysis.names) name = text();
        for (int player = 0; player < 10; ++player) analysis.trees.push_back(playerTree());
        // One analysis in four has no EV/FE tree. The tree's maker gets its own seed, computed
        // from the stored one and not drawn from rng: seed 2 gives 15839.
        if (pick(0, 3) > 0)
            analysis.evFe = serializationTest::RandomEvFeTreeMaker(seed * 7919u + 1u).make(40);
        return analysis;
    }

private:
    // Both ends are included, so an index into eight texts is drawn with pick(0, 7).
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    // Draws distinct cards as single bits, and marks them in used for the caller's next call. A
    // card already taken is drawn again without lowering count; with at most five board and two
    // dead cards out of 52, the loop soon ends.
    std::string cards(int count, std::uint64_t& used) {
        std::string result;
        while (count > 0) {
            // The 64-bit one is needed: shifts go up to 51, beyond an int.
            const std::uint64_t card = std::uint64_t{1} << pick(0, 51);
            if (used & card) continue;
            used |= card;
            result += backend::intensiveCalculations::getCardString(card);
            --count;
        }
        return result;
    }

    std::string text() {
        // Texts that a writer must escape or keep exactly: markup characters, both quotes, the end
        // mark of a CDATA section, letters outside ASCII, outer spaces and nothing at all. The
        // index range below must follow the number of entries.
        static const char* const texts[] = {"Hero",      "x&y<z>",          "",
                                            "Ümlaut 范", "quote\"s 'apos'", "a]]>b",
                                            "  padded ", "Villain 3"};
        return texts[pick(0, 7)];
    }

    std::string rangeText() {
        static const char* const texts[] = {"AA,KK",
                                            "22+",
                                            "ATs+,KQo",
                                            "random",
                                            "[50]QQ[/50]",
                                            "[100]AA[/100][25]KK,AKs[/25]",
                                            "",
                                            "[75]22+,A2s+[/75][33]KTo+[/33]"};
        return texts[pick(0, 7)];
    }

    backend::range::ColorPair color() {
        if (pick(0, 2) == 0) return backend::range::ColorPair{};
        return serializationTest::colorPair(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 255),
                                            pick(0, 255), pick(0, 255));
    }

    // Adds up to three children and recurses into the new groups with one level less. From depth 3
    // this gives at most three levels of groups, 3 + 9 + 27 nodes; references get no children.
    void grow(TreeRangeNode& parent, int depth) {
        const int children = depth == 0 ? 0 : pick(0, 3);
        for (int i = 0; i < children; ++i) {
            if (pick(0, 4) == 0) {
                // A reference to the parent or the range above it.
                TreeRangeNode* target = &parent;
                // Where the node above is no TreeRangeNode the cast gives null, and the reference
                // keeps the parent as its target.
                if (pick(0, 1) == 1)
                    if (auto* above = dynamic_cast<TreeRangeNode*>(parent.GetParent()))
                        target = above;
                parent.AddChild<backend::range::TreeRangeInternalReferenceNode>(*target);
                continue;
            }
            // The compiler chooses the order in which these arguments draw, so one seed may give
            // different trees in different builds.
            auto* group =
                serializationTest::addRange(parent, text(), rangeText(), pick(0, 1) == 0, color());
            if (pick(0, 3) == 0) group->SetNote("note <" + std::to_string(pick(0, 99)) + ">");
            // The value 250, 500, 750 or 1000 is drawn independently of the range text.
            if (pick(0, 2) == 0)
                backend::range::weightGroupColorFunctions::addColor(
                    pick(1, 4) * 250, serializationTest::colorPair(1, 2, 3, 4, 5, 6), *group);
            grow(*group, depth - 1);
        }
    }

    Tree playerTree() {
        Tree tree;
        // text() must be called before the local stream of that name is declared, since it hides
        // the method from there on.
        auto* base =
            serializationTest::addRange(tree.GetRoot(), text(), rangeText(), false, color());
        grow(*base, 3);
        // Clipping a sub-range to its parent may leave empty weight groups behind, which no text
        // form holds: the analysis starts from the exchange format's form of the tree.
        std::stringstream text;
        backend::serialization::operator<<(text, tree);
        Tree normal;
        backend::serialization::operator>>(text, normal);
        return normal;
    }

    std::mt19937 rng;
    unsigned seed;
};

// The fixed analysis of the golden file.
inline Analysis goldenAnalysis() {
    // These values must match golden.cv2, which tests compare with this analysis. Tests also
    // search that file for literal pieces such as the board AhKd7c and the name Hero, so a change
    // here needs both adapted.
    Analysis analysis;
    analysis.board = "AhKd7c";
    analysis.deadCards = "2s";
    analysis.names = {"Hero", "Villain & <Co>", "", "Ümlaut", "quote\"s", "BTN", "SB", "BB", "UTG",
                      "MP"};
    for (int player = 0; player < 10; ++player)
        analysis.trees.push_back(standardPlayerTree(player, player == 1 ? "22+,ATs+" : ""));
    auto* base = backend::range::getRootsFirstChildAsRangeNode(analysis.trees[0]);
    backend::range::HandRangeStringManipulator(base->GetRange())
        .SetRangeByUserString("[100]AA,KK[/100][50]QQ,AKs[/50]");
    backend::range::weightGroupColorFunctions::addColor(
        500, serializationTest::colorPair(0, 0, 255, 0, 0, 128), *base);
    // The first child is the group named "Color group 1". The unchecked cast holds because
    // standardPlayerTree adds nothing but ranges below the base.
    auto* group = static_cast<TreeRangeNode*>(base->GetChildren().front().get());
    // AA is also in the parent's range set above, so the sub-range stays within its parent.
    backend::range::HandRangeStringManipulator(group->GetRange()).SetRangeByUserString("AA");
    group->SetNote("note & more");
    group->AddChild<backend::range::TreeRangeInternalReferenceNode>(*base);
    analysis.evFe = serializationTest::twoPlayerLine();
    return analysis;
}

// Keeps the order, so the index is still the player. The pointers hold only while the vector lives
// and is not resized.
inline std::vector<const Tree*> pointers(const std::vector<Tree>& trees) {
    std::vector<const Tree*> result;
    for (const auto& tree : trees) result.push_back(&tree);
    return result;
}

// Pushes the analysis as a few ordinary stores; returns the last snapshot.
inline const MainHistorySnapshot* push(ui::MainHistoryTableModel& model, const Analysis& analysis) {
    model.PushBoardAndDeadcards(analysis.board, analysis.deadCards);
    for (int player = 0; player < 10; ++player)
        model.PushPlayerName(player, analysis.names[static_cast<std::size_t>(player)]);
    // The trees are pushed in any case, so last is set even when there is no EV/FE tree to replace
    // it.
    const MainHistorySnapshot* last = model.PushAllPlayerRanges(pointers(analysis.trees));
    if (analysis.evFe)
        last = model.PushEvFeSnapshot(analysis.evFe->tree,
                                      serializationTest::pointersTo(*analysis.evFe));
    return last;
}

// Everything a document keeps of a snapshot, compared part by part; empty when equal, else the
// first difference.
inline std::string difference(const MainHistorySnapshot& a, const MainHistorySnapshot& b) {
    if (a.boardText != b.boardText) return "board";
    if (a.deadcardsText != b.deadcardsText) return "dead cards";
    for (std::size_t i = 0; i < a.playerNames.size(); ++i)
        if (a.playerNames[i] != b.playerNames[i]) return "name " + std::to_string(i);
    for (std::size_t i = 0; i < a.playerTrees.size(); ++i) {
        // Once presence agrees, a tree in a means there is one in b, so the dereferences below are
        // valid; two absent trees count as equal.
        if ((a.playerTrees[i] == nullptr) != (b.playerTrees[i] == nullptr))
            return "tree presence " + std::to_string(i);
        if (a.playerTrees[i] &&
            !a.playerTrees[i]->EqualsResolvingExternalReferences(*b.playerTrees[i])) {
            // Only for the failure message: both trees are restored, sameTree is called just to
            // fill where, and both are printed in their text form.
            std::string where;
            const backend::range::Tree treeA = a.playerTrees[i]->Restore();
            const backend::range::Tree treeB = b.playerTrees[i]->Restore();
            serializationTest::sameTree(treeA, treeB, &where);
            std::ostringstream sa, sb;
            backend::serialization::operator<<(sa, treeA);
            backend::serialization::operator<<(sb, treeB);
            return "tree " + std::to_string(i) + " at " + where + "\n" + sa.str() + "\n" + sb.str();
        }
    }
    if ((a.evFeMemento == nullptr) != (b.evFeMemento == nullptr)) return "memento presence";
    if (a.evFeMemento) {
        if (a.evFeMemento->ToText() != b.evFeMemento->ToText()) return "memento text";
        const auto& treesA = a.evFeMemento->GetRangeTrees();
        const auto& treesB = b.evFeMemento->GetRangeTrees();
        // Needed before the loop, which indexes both lists by the size of the first.
        if (treesA.size() != treesB.size()) return "memento tree count";
        for (std::size_t i = 0; i < treesA.size(); ++i)
            if (!treesA[i]->EqualsResolvingExternalReferences(*treesB[i]))
                return "memento tree " + std::to_string(i);
        // Compared exactly, without tolerance, and only when both snapshots hold a memento.
        if (a.evFeSmallBlind != b.evFeSmallBlind || a.evFeBigBlind != b.evFeBigBlind ||
            a.evFeNumberOfPlayers != b.evFeNumberOfPlayers ||
            a.evFeNumberOfNodes != b.evFeNumberOfNodes)
            return "EV/FE figures";
    }
    return {};
}

}  // namespace documentTest

/*
 * Converts hand-made legacy lines into orchestrators and compares the outcome as text. action()
 * and variant() assemble the input, createOrchestrator() turns it and a board string into trees,
 * and describe() flattens the node tree into one line that the expectations spell out. Ranges in
 * those expectations pass through normalised(), so both sides have the accessor's spelling. A
 * finished conversion can also be written to a memento and read back, while rejected input goes
 * through failureOf(), which makes a comparable string of the exception. In the trees the first
 * action belongs to player 1 and the reactions to player 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/legacy/analysisLines.h"
#include "ui/exception/exceptions.h"
#include "ui/utility/legacyCVAToEVMementoConverter.h"

namespace {

using backend::evFe::ActionType;
using backend::evFe::NodeType;
using backend::evFe::Orchestrator;
using backend::evFe::TreeNode;
using ui::legacyCVAToEVMementoConverter::createOrchestrator;
using Action = LineAction::Action;

// Both stacks are the figures before this action; the defaults of 100 leave room for the small
// bets used here. A call, check or fold can leave the size at 0, since describe() prints an amount
// for raises only.
LineAction action(Action code, const std::string& range, float size = 0.0f,
                  float player1Stack = 100.0f, float player2Stack = 100.0f) {
    LineAction made;
    made.action = code;
    made.range = range;
    made.size = size;
    made.player1sEffectiveStackSizeBeforeAction = player1Stack;
    made.player2sEffectiveStackSizeBeforeAction = player2Stack;
    return made;
}

// The default pot of 6 is the "root 6" of the expected trees. The player named here decides which
// of the two stack figures counts as the first actor's own.
LineVariant variant(std::vector<LineAction> actions, const std::string& forPlayer = "Player1",
                    float pot = 6.0f) {
    LineVariant made;
    made.forPlayer = forPlayer;
    made.deadmoney = pot;
    made.actions = std::move(actions);
    return made;
}

// The user text the range syntax makes of a text (so that expectations need not know its order).
std::string normalised(const std::string& text) {
    // An empty range is filled from the text and read back through the same accessor that
    // rangeAt() and baseRange() use, so a different order or grouping of the hands cannot make a
    // comparison fail.
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return backend::range::HandRangeStringAccessor(range).GetUserString();
}

// The cast gives null for a missing range node as well as for one of another kind. The "?" then
// turns up in the compared text, so the test fails with a readable tree instead of crashing.
std::string rangeAt(const TreeNode& node, int player) {
    const auto* range =
        dynamic_cast<const backend::range::TreeRangeNode*>(node.GetRangeNode(player));
    if (range == nullptr) return "?";
    return backend::range::HandRangeStringAccessor(range->GetRange()).GetUserString();
}

// The tree as text: every node with its kind, player and amount, children in brackets; an action
// also shows the acting player's range.
std::string describe(const TreeNode& node) {
    // Children are visited depth first in their stored order, so the order of the reactions is
    // part of what the tests compare. Numbers use the stream's default format: a pot of 6.0 prints
    // as "6", and more than six significant digits would be rounded.
    std::ostringstream text;
    switch (node.GetNodeType()) {
        case NodeType::Root:
            text << "root " << static_cast<const backend::evFe::RootNode&>(node).GetPotSize();
            break;
        case NodeType::BoardCard:
            text << "board "
                 << static_cast<const backend::evFe::BoardCardNode&>(node).GetNumberOfBoardCards();
            break;
        case NodeType::Player:
            text << "P" << static_cast<const backend::evFe::PlayerNode&>(node).GetPlayer();
            break;
        case NodeType::EquityEvaluation:
            text << "eval";
            break;
        case NodeType::Action: {
            const auto& act = static_cast<const backend::evFe::ActionNode&>(node);
            // Indexed by the enumerator's numeric value, so the words must stay in the order of
            // ActionType. An enumerator added or moved there without a change here would print the
            // wrong word or read past the array.
            static const char* const names[] = {"raise", "call", "fold", "check"};
            text << names[static_cast<int>(act.GetActionType())];
            // An opening bet is a raise node too, so a bet of 3 prints as "raise 3". The amount is
            // the total raised to, not the increment: a raise to 9 over that bet prints 9, not 6.
            if (act.GetActionType() == ActionType::Raise)
                text << " " << static_cast<const backend::evFe::RaiseNode&>(node).GetRaiseTo();
            text << " {" << rangeAt(node, act.GetPlayer()) << "}";
            break;
        }
    }
    // A node without children gets no brackets, which keeps a player left with no reaction,
    // "[P0]", distinct from one that has some.
    if (!node.GetChildren().empty()) {
        text << " [";
        bool first = true;
        for (const auto& child : node.GetChildren()) {
            text << (first ? "" : " | ") << describe(*child);
            first = false;
        }
        text << "]";
    }
    return text.str();
}

// Reads the range just below the root of the player's range tree, the one the ranges of that
// player's actions are taken from. The player number is also the index into rangeTrees.
std::string baseRange(const Orchestrator& orchestrator, int player) {
    const auto* base = backend::range::getRootsFirstChildAsRangeNode(
        orchestrator.rangeTrees[static_cast<std::size_t>(player)]);
    return backend::range::HandRangeStringAccessor(base->GetRange()).GetUserString();
}

// The oracle: the tree's memento, read back, gives the same memento.
void expectMementoReadsBack(const Orchestrator& orchestrator) {
    using namespace backend::serialization;
    RangeTreePointers pointers;
    // The loop variable has to be a reference: the address of a copy would dangle after each pass.
    for (const auto& tree : orchestrator.rangeTrees) pointers.push_back(&tree);
    const EvFeInternalTreeMemento memento(orchestrator.tree, pointers);
    backend::evFe::TableProperties properties;
    backend::evFe::Tree tree;
    std::vector<backend::range::Tree> trees;
    // A fatal assertion returns from this helper only, so the calling test carries on after a
    // failure here.
    ASSERT_NO_THROW(memento.Outpour(properties, tree, trees));
    // The pointers are collected only after Outpour has filled the vector, because growing it
    // would move the trees they point to.
    RangeTreePointers readPointers;
    for (const auto& read : trees) readPointers.push_back(&read);
    // The second memento is built from the trees just read, so anything lost or changed on the way
    // shows as a difference between the two texts.
    EXPECT_EQ(EvFeInternalTreeMemento(tree, readPointers).ToText(), memento.ToText());
}

// The prefix keeps the two exception types apart, so an expected message also pins the type: an
// import error gives its bare text, another runtime_error gives "runtime_error: ...". Exceptions
// of other types pass through and fail the test.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ui::LegacyCVAImportError& error) {
        return error.what();
    } catch (const std::runtime_error& error) {
        return std::string("runtime_error: ") + error.what();
    }
    return "no error";
}

TEST(LegacyCvaConversion, TheBetWithFoldAndRaiseExampleNodeByNode) {
    const LineVariant example = variant({action(Action::b, "AA,KK", 3.0f), action(Action::f, "72o"),
                                         action(Action::rc, "QQ", 9.0f)});
    const auto orchestrator = createOrchestrator(example, "AhKd7c");
    ASSERT_NE(orchestrator, nullptr);
    // This range is expected twice, at the bet and at the call that answers the raise to 9: the
    // first player's later action reuses the range of the opening one, as the legacy line gives no
    // other.
    const std::string first = "{" + normalised("AA,KK") + "}";
    EXPECT_EQ(describe(*orchestrator->tree.GetRoot()),
              "root 6 [board 3 [P1 [raise 3 " + first + " [P0 [fold {" + normalised("72o") +
                  "} [eval] | raise 9 {" + normalised("QQ") + "} [P1 [call " + first +
                  " [eval]]]]]]]]");
    EXPECT_EQ(baseRange(*orchestrator, 1), normalised("AA,KK"));
    // The base range of the reacting player joins the ranges of the separate reactions, here the
    // folding 72o and the raising QQ.
    EXPECT_EQ(baseRange(*orchestrator, 0), normalised("72o,QQ"));
    EXPECT_EQ(orchestrator->tableProperties.numberOfPlayers, 2);
    EXPECT_EQ(orchestrator->tableProperties.bigBlind, 1.0);
    EXPECT_EQ(orchestrator->tableProperties.smallBlind, 0.5);
    expectMementoReadsBack(*orchestrator);
}

TEST(LegacyCvaConversion, EveryReactionCodeBuildsItsBranch) {
    // After a check every reaction but the call is open; after a bet of 2 the call, fold and the
    // raises. Stacks 50: the minimum re-raise after a raise to 6 goes to 10, the shove to 50.
    struct Row {
        Action first;
        Action reaction;
        std::string branch;
    };
    const std::string F = "{" + normalised("AA") + "}";
    const std::string R = "{" + normalised("KK") + "}";
    // The re-raise amounts follow from the size of the last raise. After a check, the bet of 6 is
    // a step of 6, so the minimum re-raise goes to 12; after a bet of 2 the step would be 4,
    // giving 10, but those rows shove the whole 50.
    const std::vector<Row> rows{
        {Action::x, Action::x, "check " + R + " [eval]"},
        {Action::x, Action::xx, "check " + R + " [eval]"},
        {Action::b, Action::c, "call " + R + " [eval]"},
        {Action::b, Action::f, "fold " + R + " [eval]"},
        {Action::x, Action::xbf, "raise 6 " + R + " [P1 [fold " + F + " [eval]]]"},
        {Action::b, Action::rf, "raise 6 " + R + " [P1 [fold " + F + " [eval]]]"},
        {Action::x, Action::xbc, "raise 6 " + R + " [P1 [call " + F + " [eval]]]"},
        {Action::b, Action::rc, "raise 6 " + R + " [P1 [call " + F + " [eval]]]"},
        {Action::x, Action::xbrf,
         "raise 6 " + R + " [P1 [raise 12 " + F + " [P0 [fold " + R + " [eval]]]]]"},
        {Action::x, Action::xbrc,
         "raise 6 " + R + " [P1 [raise 12 " + F + " [P0 [call " + R + " [eval]]]]]"},
        {Action::b, Action::rsf,
         "raise 6 " + R + " [P1 [raise 50 " + F + " [P0 [fold " + R + " [eval]]]]]"},
        {Action::b, Action::rsc,
         "raise 6 " + R + " [P1 [raise 50 " + F + " [P0 [call " + R + " [eval]]]]]"},
    };
    for (const Row& row : rows) {
        // Each row gets the same sizes, 2 for the first action and 6 for the reaction, even where
        // the action is a check, call or fold; the expected text then shows no amount.
        const LineVariant made = variant({action(row.first, "AA", 2.0f, 50.0f, 50.0f),
                                          action(row.reaction, "KK", 6.0f, 50.0f, 50.0f)});
        SCOPED_TRACE(GetActionStringFromEnum(row.first) + " " +
                     GetActionStringFromEnum(row.reaction));
        const auto orchestrator = createOrchestrator(made, "AhKd7c");
        ASSERT_NE(orchestrator, nullptr);
        const std::string firstAction = row.first == Action::x ? "check " + F : "raise 2 " + F;
        EXPECT_EQ(describe(*orchestrator->tree.GetRoot()),
                  "root 6 [board 3 [P1 [" + firstAction + " [P0 [" + row.branch + "]]]]]");
        expectMementoReadsBack(*orchestrator);
    }
}

TEST(LegacyCvaConversion, BoardLengthGivesTheStreetAndStacksFollowTheVariantsPlayer) {
    for (const auto& [board, cards] : std::vector<std::pair<std::string, int>>{
             {"AhKd7c", 3}, {"AhKd7c2s", 4}, {"AhKd7c2s9h", 5}}) {
        const auto orchestrator =
            createOrchestrator(variant({action(Action::x, "AA"), action(Action::x, "KK")}), board);
        // The root's first child is taken to be the board node, and the cast below does not check
        // it. Two characters make a card, so 6, 8 and 10 characters must give 3, 4 and 5.
        const TreeNode& boardNode = *orchestrator->tree.GetRoot()->GetChildren().at(0);
        EXPECT_EQ(
            static_cast<const backend::evFe::BoardCardNode&>(boardNode).GetNumberOfBoardCards(),
            cards);
        expectMementoReadsBack(*orchestrator);
    }

    // For Player2 the own stack is the first action's P2 figure, the opponent's the reaction's P1
    // figure; for Player1 the other way round.
    const LineVariant forPlayer2 = variant(
        {action(Action::b, "AA", 2.0f, 11.0f, 22.0f), action(Action::c, "KK", 0.0f, 33.0f, 44.0f)},
        "player1");
    // The four stack figures all differ, so taking one from the wrong action or the wrong player
    // cannot go unnoticed.
    const auto second = createOrchestrator(forPlayer2, "AhKd7c");
    EXPECT_EQ(second->tree.GetRoot()->GetStackSize(1), 22.0);
    EXPECT_EQ(second->tree.GetRoot()->GetStackSize(0), 33.0);
    const LineVariant forPlayer1 = variant(
        {action(Action::b, "AA", 2.0f, 11.0f, 22.0f), action(Action::c, "KK", 0.0f, 33.0f, 44.0f)});
    const auto first = createOrchestrator(forPlayer1, "AhKd7c");
    EXPECT_EQ(first->tree.GetRoot()->GetStackSize(1), 11.0);
    EXPECT_EQ(first->tree.GetRoot()->GetStackSize(0), 44.0);
}

TEST(LegacyCvaConversion, ABetWithoutReactionsEndsWithTheBet) {
    const auto orchestrator =
        createOrchestrator(variant({action(Action::b, "AA", 4.0f, 80.0f, 70.0f)}), "AhKd7c");
    // No node for player 0 follows the bet, unlike a line whose reactions were all refused, where
    // an empty "[P0]" remains.
    EXPECT_EQ(describe(*orchestrator->tree.GetRoot()),
              "root 6 [board 3 [P1 [raise 4 {" + normalised("AA") + "}]]]");
    // With no reaction to read it from, the opponent's stack comes from the bet itself, whose
    // second figure is 70.
    EXPECT_EQ(orchestrator->tree.GetRoot()->GetStackSize(0), 70.0);
    expectMementoReadsBack(*orchestrator);
}

TEST(LegacyCvaConversion, FailuresReturnNothingAndNameTheFault) {
    // NaN compares false with everything, so a plain "less than zero" test would let it through;
    // the rows therefore try it as pot and as size besides the negative and infinite amounts.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const LineAction check = action(Action::x, "AA");
    const LineAction bet = action(Action::b, "AA", 2.0f);
    const LineAction call = action(Action::c, "KK");
    struct Row {
        LineVariant made;
        std::string board;
        std::string message;
    };
    // The rows also fix which check speaks first: a variant without actions on an empty board
    // reports the preflop message, not the missing actions. In the last row a stack of 0 makes the
    // opening bet impossible, and that ends the conversion, whereas a refused reaction is merely
    // left out.
    const std::vector<Row> rows{
        {variant({bet, call}), "", "importing preflop scenarios currently not supported"},
        {variant({}), "", "importing preflop scenarios currently not supported"},
        {variant({}), "AhKd7c", "variant has no actions"},
        {variant({bet}), "AhKd", "board must hold three to five different cards"},
        {variant({bet}), "AhKd7c2s9h3d", "board must hold three to five different cards"},
        {variant({bet}), "AhAh7c", "board must hold three to five different cards"},
        {variant({bet}), "AhKd7", "runtime_error: Invalid card."},
        {variant({bet}), "AhKdXx", "runtime_error: Invalid card."},
        {variant({bet}, "Player1", nan), "AhKd7c", "invalid amount"},
        {variant({bet}, "Player1", -1.0f), "AhKd7c", "invalid amount"},
        {variant({action(Action::b, "AA", 2.0f, infinity)}), "AhKd7c", "invalid amount"},
        {variant({action(Action::b, "AA", nan)}), "AhKd7c", "invalid amount"},
        {variant({bet, action(Action::c, "KK", 0.0f, 100.0f, -5.0f)}), "AhKd7c", "invalid amount"},
        {variant({bet, call, action(Action::rc, "QQ", infinity)}), "AhKd7c", "invalid amount"},
        {variant({action(Action::c, "AA")}), "AhKd7c", "first action is neither bet nor check"},
        {variant({bet, call, action(Action::b, "QQ", 5.0f)}), "AhKd7c", "reaction is pure bet"},
        {variant({action(Action::b, "AA", 2.0f, 0.0f)}), "AhKd7c",
         "first action cannot be added to the tree"},
    };
    for (const Row& row : rows) {
        // Starts out null for each row and is assigned only if the call returns, so it stays null
        // when the conversion throws.
        std::unique_ptr<Orchestrator> result;
        EXPECT_EQ(failureOf([&] { result = createOrchestrator(row.made, row.board); }), row.message)
            << row.board;
        EXPECT_EQ(result, nullptr);
    }
}

// A reaction the tree rules refuse leaves its branch out, whole, and the conversion goes on; the
// reactions left out are named by their number. The tree still reads back as a memento.
TEST(LegacyCvaConversion, RefusedReactionsAreLeftOutAndNamed) {
    const std::string F = "{" + normalised("AA") + "}";
    const std::string K = "{" + normalised("KK") + "}";
    const std::string Q = "{" + normalised("QQ") + "}";
    struct Row {
        const char* what;
        LineVariant made;
        std::string tree;
        std::vector<std::size_t> leftOut;
    };
    // The numbers count positions in the variant's actions, where the opening action is 0 and the
    // first reaction 1. In the third row a raise to 1000 against stacks of 50 is already an
    // all-in, so the re-raise it needs is refused; the raise disappears along with it, and the
    // call after it still gets its branch.
    const std::vector<Row> rows{
        {"a call after a check",
         variant({action(Action::x, "AA"), action(Action::c, "KK")}),
         "root 6 [board 3 [P1 [check " + F + " [P0]]]]",
         {1}},
        {"a check after a bet",
         variant({action(Action::b, "AA", 2.0f), action(Action::c, "KK"), action(Action::x, "QQ")}),
         "root 6 [board 3 [P1 [raise 2 " + F + " [P0 [call " + K + " [eval]]]]]]",
         {2}},
        {"refused in the middle of its branch: no re-raise over an all-in",
         variant({action(Action::b, "AA", 2.0f, 50.0f, 50.0f),
                  action(Action::f, "KK", 0.0f, 50.0f, 50.0f), action(Action::rsf, "QQ", 1000.0f),
                  action(Action::c, "QQ")}),
         "root 6 [board 3 [P1 [raise 2 " + F + " [P0 [fold " + K + " [eval] | call " + Q +
             " [eval]]]]]]",
         {2}},
        {"every reaction refused",
         variant({action(Action::x, "AA"), action(Action::c, "KK"), action(Action::c, "QQ")}),
         "root 6 [board 3 [P1 [check " + F + " [P0]]]]",
         {1, 2}},
        {"nothing refused",
         variant({action(Action::x, "AA"), action(Action::x, "KK")}),
         "root 6 [board 3 [P1 [check " + F + " [P0 [check " + K + " [eval]]]]]]",
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The 99 is a leftover the conversion has to discard: the row with nothing refused expects
        // an empty list, which appending alone would not give.
        std::vector<std::size_t> leftOut{99};
        std::unique_ptr<Orchestrator> orchestrator;
        EXPECT_EQ(
            failureOf([&] { orchestrator = createOrchestrator(row.made, "AhKd7c", &leftOut); }),
            "no error");
        ASSERT_NE(orchestrator, nullptr);
        EXPECT_EQ(describe(*orchestrator->tree.GetRoot()), row.tree);
        EXPECT_EQ(leftOut, row.leftOut);
        expectMementoReadsBack(*orchestrator);
        // Without a list the same tree comes out.
        EXPECT_EQ(describe(*createOrchestrator(row.made, "AhKd7c")->tree.GetRoot()), row.tree);
    }
}

// Two characters make a card, so the flop keeps 6 and the turn 8. A board shorter than its street
// comes back as it is, and preflop gives the empty string, which createOrchestrator() rejects as a
// preflop scenario.
TEST(LegacyCvaConversion, TheBoardIsCutToTheLinesStreet) {
    using ui::legacyCVAToEVMementoConverter::boardOfStreet;
    using Street = Line::Street;
    const std::string board = "AhKd7c2s9h";
    EXPECT_EQ(boardOfStreet(board, Street::Flop), "AhKd7c");
    EXPECT_EQ(boardOfStreet(board, Street::Turn), "AhKd7c2s");
    EXPECT_EQ(boardOfStreet(board, Street::River), board);
    EXPECT_EQ(boardOfStreet("AhKd7c", Street::River), "AhKd7c");
    EXPECT_EQ(boardOfStreet(board, Street::Preflop), "");
}

}  // namespace

/*
 * Builds a heads-up tree from one variant of a legacy line. createOrchestrator validates the board
 * and amounts, sets both stacks, then adds the board, the variant's player with his first action,
 * and the opponent. addReaction then hangs one branch per reaction under the opponent's node.
 * Malformed input ends in an exception through fail, whereas a reaction the tree refuses only
 * loses its branch and has its number recorded.
 */
#include "ui/utility/legacyCVAToEVMementoConverter.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/intensiveCalculations/cards.h"
#include "ui/exception/exceptions.h"

namespace ui::legacyCVAToEVMementoConverter {

namespace {

using backend::evFe::Orchestrator;
using backend::evFe::OrchestratorNode;
using Action = LineAction::Action;

// Seats under the tree rules: heads-up the big blind (player 1) acts first after the flop.
constexpr int kVariantPlayer = 1;
// Both constants serve as player numbers in the tree and as indexes into the stacks vector.
constexpr int kOpponent = 0;

// Larger than any stack amount() can return, since those come from a float.
constexpr double kShove = std::numeric_limits<double>::max();

// Being noreturn, it can close a switch case or an else branch without a value to return.
[[noreturn]] void fail(const std::string& message) {
    CORVANE_THROW(LegacyCVAImportError, message);
}

double amount(float value) {
    // The finite test is needed beside the sign test because NaN compares false with 0. Zero is
    // accepted.
    if (!std::isfinite(value) || value < 0.0f) fail("invalid amount");
    return static_cast<double>(value);
}

void checkBoard(const std::string& board) {
    const auto cards = backend::intensiveCalculations::getBoardFromNonSeperatedString(board);
    const int count = backend::intensiveCalculations::getNumberOfSetBits(cards);
    // Comparing the count with the text length catches repeated cards: four cards with one
    // repeated give 3 distinct ones, and 3 * 2 is not 8.
    if (count < 3 || count > 5 || static_cast<std::size_t>(count) * 2 != board.size())
        fail("board must hold three to five different cards");
}

void expectAdded(const OrchestratorNode& node, const std::string& message) {
    // Both the handle and the status have to be good before anything is built on the node.
    if (node.node == nullptr || node.status != OrchestratorNode::Ok) fail(message);
}

// One reaction's branch under the opponent's node; F is the first action's range. False, with
// nothing of the branch left in the tree, when the tree rules refuse one of its nodes.
bool addReaction(const OrchestratorNode& opponent, const LineAction& reaction,
                 const std::string& first, const std::string& unknownCode) {
    const std::string& range = reaction.range;
    // branch is the first node added under the opponent and node the latest one; they differ once
    // a reaction takes several steps. Removal needs the first, the evaluation goes under the last.
    OrchestratorNode branch;
    OrchestratorNode node;
    switch (reaction.action) {
        case Action::x:
        case Action::xx:
            branch = node = OrchestratorNode(opponent).AddCheckNode(range);
            break;
        case Action::c:
            branch = node = OrchestratorNode(opponent).AddCallNode(range);
            break;
        case Action::f:
            branch = node = OrchestratorNode(opponent).AddFoldNode(range);
            break;
        case Action::xbf:
        case Action::rf:
        case Action::xbc:
        case Action::rc: {
            // The opponent bets and the variant's player answers with a fold or a call, using the
            // whole range of his first action.
            const bool folds = reaction.action == Action::xbf || reaction.action == Action::rf;
            const double size = amount(reaction.size);
            branch = OrchestratorNode(opponent).AddBetNode(range, size);
            node = OrchestratorNode(branch).AddPlayerNode(kVariantPlayer);
            node = folds ? node.AddFoldNode(first) : node.AddCallNode(first);
            break;
        }
        case Action::xbrf:
        case Action::xbrc:
        case Action::rsf:
        case Action::rsc: {
            // One exchange longer than the group above: the opponent bets, the variant's player
            // bets over it, and the opponent folds or calls with the same range he bet.
            const bool shove = reaction.action == Action::rsf || reaction.action == Action::rsc;
            const bool folds = reaction.action == Action::xbrf || reaction.action == Action::rsf;
            const double size = amount(reaction.size);
            branch = OrchestratorNode(opponent).AddBetNode(range, size);
            node = OrchestratorNode(branch)
                       .AddPlayerNode(kVariantPlayer)
                       .AddBetNode(first, shove ? kShove : 0.0)
                       .AddPlayerNode(kOpponent);
            node = folds ? node.AddFoldNode(range) : node.AddCallNode(range);
            break;
        }
        case Action::b:
            // fail throws, so control does not run on into the default case.
            fail("reaction is pure bet");
        default:
            fail(unknownCode);
    }
    // One check at the end is enough for the whole chain, because a step refused earlier leaves
    // nothing to attach the evaluation to.
    const OrchestratorNode end = node.AddEquityEvaluationNode();
    if (end.node != nullptr && end.status == OrchestratorNode::Ok) return true;
    // A branch cut short would end without evaluation: the whole branch goes.
    if (branch.node != nullptr) branch.RemoveNode();
    return false;
}

}  // namespace

std::string boardOfStreet(const std::string& board, Line::Street street) {
    switch (street) {
        case Line::Street::Flop:
            // Two characters per card: three cards on the flop, four on the turn, five on the
            // river. substr stops at the end of a shorter text.
            return board.substr(0, 6);
        case Line::Street::Turn:
            return board.substr(0, 8);
        case Line::Street::River:
            return board.substr(0, 10);
        default:
            return std::string();
    }
}

std::unique_ptr<Orchestrator> createOrchestrator(const LineVariant& variant,
                                                 const std::string& board,
                                                 std::vector<std::size_t>* leftOutReactions) {
    // Cleared before anything can throw, so a failed conversion does not leave an earlier call's
    // numbers in the caller's list.
    if (leftOutReactions != nullptr) leftOutReactions->clear();
    std::vector<std::size_t> leftOut;
    // Checked before checkBoard, which would reject an empty board with a less specific message.
    if (board.empty()) fail("importing preflop scenarios currently not supported");
    checkBoard(board);
    if (variant.actions.empty()) fail("variant has no actions");

    // Any other text counts as the second player. This only selects which stack fields are read;
    // the variant's player is always kVariantPlayer in the tree.
    const bool forPlayer1 = variant.forPlayer == "Player1";
    const std::vector<LineAction>& actions = variant.actions;
    const LineAction& first = actions[0];
    const bool hasReactions = actions.size() > 1;
    // The opponent's stack before his first reaction; without reactions, before the first action.
    const LineAction& opponentStackSource = hasReactions ? actions[1] : first;
    const double pot = amount(variant.deadmoney);
    const double ownStack = amount(forPlayer1 ? first.player1sEffectiveStackSizeBeforeAction
                                              : first.player2sEffectiveStackSizeBeforeAction);
    // The player fields are swapped compared with ownStack, as this is the other side's stack.
    const double opponentStack =
        amount(forPlayer1 ? opponentStackSource.player2sEffectiveStackSizeBeforeAction
                          : opponentStackSource.player1sEffectiveStackSizeBeforeAction);

    auto orchestrator = std::make_unique<Orchestrator>(0.5, 1.0, 2, pot, std::string());
    std::vector<double> stacks(2);
    stacks[kVariantPlayer] = ownStack;
    stacks[kOpponent] = opponentStack;
    // Both stacks first: the board's first actor is only known once both players have chips.
    orchestrator->SetInitialPlayerStackSizes(stacks);

    // checkBoard has ensured two characters per card, so the division is exact: 8 characters make
    // 4 cards.
    const OrchestratorNode boardNode = orchestrator->GetRootNode().AddBoardCardNode(
        board, std::string(), static_cast<int>(board.size() / 2));
    expectAdded(boardNode, "board must hold three to five different cards");

    OrchestratorNode own =
        OrchestratorNode(boardNode).AddPlayerNode(kVariantPlayer, first.range, ownStack);
    const std::string firstFailure = "first action cannot be added to the tree";
    expectAdded(own, firstFailure);
    OrchestratorNode firstAction;
    if (first.action == Action::x)
        firstAction = own.AddCheckNode(first.range);
    else if (first.action == Action::b)
        firstAction = own.AddBetNode(first.range, amount(first.size));
    else
        fail("first action is neither bet nor check");
    expectAdded(firstAction, firstFailure);
    // A variant with only a first action ends here, without an opponent node; the code below can
    // rely on at least one reaction.
    if (!hasReactions) return orchestrator;

    std::string opponentRange;
    for (std::size_t i = 1; i < actions.size(); ++i) opponentRange += actions[i].range + ",";
    // Drops the comma after the last range. The text cannot be empty, as each reaction added at
    // least its comma.
    opponentRange.pop_back();
    const OrchestratorNode opponent =
        firstAction.AddPlayerNode(kOpponent, opponentRange, opponentStack);
    // Without the opponent's node every branch is refused; the codes and amounts are still checked
    // (an addition on an empty handle adds nothing).
    for (std::size_t i = 1; i < actions.size(); ++i) {
        // Index 0 is the first action, so i is already the reaction's number counted from 1.
        const std::string unknownCode =
            "reaction " + std::to_string(i) + " cannot be added to the tree";
        if (!addReaction(opponent, actions[i], first.range, unknownCode)) leftOut.push_back(i);
    }
    // Handed over only once every reaction has been processed without an exception.
    if (leftOutReactions != nullptr) *leftOutReactions = std::move(leftOut);
    return orchestrator;
}

}  // namespace ui::legacyCVAToEVMementoConverter

#include "backend/handHistoryParser/parsedHandHistory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeRules.h"
#include "backend/handHistoryParser/parserExceptions.h"
#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/textLimits.h"

namespace backend::handHistoryParser {

using backend::evFe::Orchestrator;
using backend::evFe::OrchestratorNode;

namespace {

[[noreturn]] void fail(const char* message) {
    throw EvFeConversionError(message);
}

// A refusal at a line of the hand.
[[noreturn]] void failAt(const char* message, const std::string& line) {
    EvFeConversionError error(message);
    error.line = line;
    throw error;
}

// The line of a street's last action read from a line, or the given one when it has none (the
// blind posts of a street without other actions).
const std::string& lastLineOf(const std::vector<PlayerAction>& actions, const std::string& before) {
    for (auto action = actions.rbegin(); action != actions.rend(); ++action)
        if (!action->line.empty()) return action->line;
    return before;
}

// The mask of the cards written one after another as rank and suit; false when a card is no card
// or a card comes twice.
bool readDistinctCards(const std::string& text, std::uint64_t& mask) {
    using backend::intensiveCalculations::kNoLetter;
    using backend::intensiveCalculations::rankOfLetter;
    using backend::intensiveCalculations::suitOfLetter;
    mask = 0;
    if (text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int rank = rankOfLetter(text[i]);
        const int suit = suitOfLetter(text[i + 1]);
        if (rank == kNoLetter || suit == kNoLetter) return false;
        const std::uint64_t card = std::uint64_t{1} << (13 * suit + rank);
        if (mask & card) return false;
        mask |= card;
    }
    return true;
}

// The number of board characters the tree uses: a flop, a turn or a river.
std::size_t usedBoardLength(const std::string& board) {
    if (board.size() >= 10) return 10;
    if (board.size() >= 8) return 8;
    if (board.size() >= 6) return 6;
    return 0;
}

constexpr long kMaxRaisesPerStreet = 30;

void nameNode(const OrchestratorNode& handle, const std::string& name) {
    if (handle.node && handle.node->GetNodeType() == backend::evFe::NodeType::Player)
        static_cast<backend::evFe::PlayerNode*>(handle.node)->SetName(name);
}

double stackOf(const std::vector<double>& stacks, int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= stacks.size())
        fail("action found for player that has no stack size given");
    return stacks[static_cast<std::size_t>(number)];
}

}  // namespace

std::string ParsedHandHistory::rangeTextOf(const std::string& playerName) const {
    return !hero.empty() && playerName == hero ? heroCards : std::string("random");
}

// Players are numbered by their seats' order from the small blind: the small-blind poster 0, the
// big-blind poster 1, then every other player with a preflop action in the order of the seats
// after the big blind. Players without a seat come last, so that they meet the check for a stack.
ParsedHandHistory::PlayerNumbers ParsedHandHistory::numberPlayers() const {
    std::set<std::string> acting;
    for (const PlayerAction& action : preflopActions) acting.insert(action.playerName);
    PlayerNumbers numbers;
    numbers.emplace(preflopActions[0].playerName, 0);
    numbers.emplace(preflopActions[1].playerName, 1);
    int next = static_cast<int>(numbers.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < seats.size(); ++i)
        if (seats[i].playerName == preflopActions[1].playerName) start = i + 1;
    for (std::size_t k = 0; k < seats.size(); ++k) {
        const std::string& name = seats[(start + k) % seats.size()].playerName;
        if (acting.count(name) && numbers.emplace(name, next).second) ++next;
    }
    for (const PlayerAction& action : preflopActions)
        if (numbers.emplace(action.playerName, std::max<int>(next, initialStacks.size())).second)
            ++next;
    return numbers;
}

std::unique_ptr<Orchestrator> ParsedHandHistory::ConvertToEVFEOrchestrator() const {
    if (seats.size() < 2) fail("number of found players less than 2");
    if (seats.size() > 10) fail("number of found players greater than 10");
    // The names become the players' labels in the tree.
    for (const auto& seat : seats)
        if (!backend::serialization::nameWithinLimit(seat.playerName))
            fail(backend::serialization::kNameTooLongMessage);
    if (preflopActions.empty() || preflopActions[0].actionName != "post" ||
        preflopActions[0].detail != "small blind")
        fail("actions do not start with small blind post");
    if (preflopActions.size() < 2 || preflopActions[1].actionName != "post" ||
        preflopActions[1].detail != "big blind")
        fail("actions do not start with big blind post");
    if (boardRunTwice) fail("the board was run twice, and a tree holds one board only");
    // No real hand comes near the bound; the refusal names the first line past it.
    for (const auto* street : {&preflopActions, &flopActions, &turnActions, &riverActions}) {
        long raises = 0;
        for (const PlayerAction& a : *street)
            if ((a.actionName == "raise" || a.actionName == "bet" || a.actionName == "post") &&
                ++raises > kMaxRaisesPerStreet)
                failAt("more than 30 bets and raises in one street", a.line);
    }

    const PlayerNumbers numbers = numberPlayers();
    // Antes and dead posts are in the pot before the first action and off their players' stacks.
    std::map<std::string, double> deadMoney;
    for (const PlayerAction& posting : extraPostings)
        deadMoney[posting.playerName] += posting.amount;
    std::vector<double> stacks(initialStacks.size(), 0.0);
    for (const auto& entry : numbers) {
        if (static_cast<std::size_t>(entry.second) >= stacks.size())
            fail("action found for player that has no stack size given");
        const auto stack = initialStacks.find(entry.first);
        if (stack != initialStacks.end())
            stacks[static_cast<std::size_t>(entry.second)] =
                stack->second - (deadMoney.count(entry.first) ? deadMoney[entry.first] : 0.0);
    }
    // A blind posted on joining is live in the hand (it counts towards his call or raise), which
    // the tree, where it is dead money, cannot show; only folding on it can.
    std::set<std::string> liveBlinds;
    for (const PlayerAction& posting : extraPostings)
        if (posting.detail != "ante") liveBlinds.insert(posting.playerName);
    for (std::size_t i = 2; i < preflopActions.size(); ++i)
        if (preflopActions[i].actionName != "fold" &&
            liveBlinds.count(preflopActions[i].playerName))
            fail("a blind posted on joining the table is live, which a tree cannot show");

    // Cards are checked here so that nothing below meets a card it cannot read.
    std::uint64_t boardMask = 0;
    if (!readDistinctCards(board.substr(0, usedBoardLength(board)), boardMask))
        fail("invalid board cards");
    if (!hero.empty() && numbers.count(hero)) {
        std::uint64_t heroMask = 0;
        if (heroCards.size() != 4 || !readDistinctCards(heroCards, heroMask) ||
            (heroMask & boardMask) != 0)
            fail("invalid hero cards");
    }

    // Single precision, as the amounts were read; antes and dead posts stay in the pot. Each
    // amount read is finite, but their sum may not be, and a tree cannot hold an infinite pot.
    const float initialPot = potAfterPostings - smallBlind - bigBlind;
    if (!std::isfinite(potAfterPostings) || !std::isfinite(initialPot)) fail("amounts too large");
    auto orchestrator = std::make_unique<Orchestrator>(
        smallBlind, bigBlind, static_cast<int>(seats.size()), initialPot, currencySymbol);
    // Every player's stack stands at the root from the start, as in a tree built by hand: whether
    // a raise over a short all-in may be made depends on the stacks of the players still to act,
    // who have no node yet.
    std::vector<double> rootStacks = stacks;
    rootStacks.resize(seats.size(), 0.0);
    orchestrator->SetInitialPlayerStackSizes(rootStacks);
    const OrchestratorNode end = createEVFEMementoNodes(*orchestrator, stacks, numbers);
    if (end.node == nullptr) fail("tree building error");

    backend::evFe::treeRules::TreeValidResult result;
    backend::evFe::treeRules::validateBoardRules(*orchestrator->tree.GetRoot(), result);
    if (!result.valid) throw EvFeConversionError("tree invalid: " + result.error);
    return orchestrator;
}

void ParsedHandHistory::ConvertToEVFEMemento(
    std::unique_ptr<backend::serialization::EvFeInternalTreeMemento>& memento,
    std::vector<backend::range::Tree>& rangeTrees) const {
    using backend::serialization::EvFeInternalTreeMemento;
    using backend::serialization::RangeTreePointers;
    const std::unique_ptr<Orchestrator> orchestrator = ConvertToEVFEOrchestrator();

    RangeTreePointers own;
    for (const backend::range::Tree& tree : orchestrator->rangeTrees) own.push_back(&tree);
    auto made = std::make_unique<EvFeInternalTreeMemento>(orchestrator->tree, own);

    // The copies go onto the end of the output in one step: room first, so that the pointers
    // taken afterwards stay valid and a failure leaves the output as it was.
    std::vector<backend::range::Tree> copies(orchestrator->rangeTrees.begin(),
                                             orchestrator->rangeTrees.end());
    const std::size_t first = rangeTrees.size();
    rangeTrees.reserve(first + copies.size());
    for (backend::range::Tree& copy : copies) rangeTrees.push_back(std::move(copy));
    RangeTreePointers copied;
    for (std::size_t i = first; i < rangeTrees.size(); ++i) copied.push_back(&rangeTrees[i]);
    made->SetRangeTrees(std::move(copied));
    memento = std::move(made);
}

OrchestratorNode ParsedHandHistory::createEVFEMementoNodes(Orchestrator& orchestrator,
                                                           const std::vector<double>& stacks,
                                                           const PlayerNumbers& numbers) const {
    OrchestratorNode node = orchestrator.GetRootNode();
    const PlayerAction& small = preflopActions[0];
    const PlayerAction& big = preflopActions[1];
    node = node.AddPlayerNode(0, rangeTextOf(small.playerName), stackOf(stacks, 0));
    nameNode(node, small.playerName);
    node = node.AddRaiseNode(rangeTextOf(small.playerName), smallBlind);
    node = node.AddPlayerNode(1, rangeTextOf(big.playerName), stackOf(stacks, 1));
    nameNode(node, big.playerName);
    node = node.AddRaiseNode(rangeTextOf(big.playerName), bigBlind);

    int greatest = 1;
    node = addEVFEMementoStreetActionNodes(node, stacks, numbers, greatest, preflopActions, 2);
    // The root's stacks are known once every player of the hand has his first node.
    checkStreetMoneyAtItsLastLine(stacksAt(orchestrator.GetRootNode()), node, numbers,
                                  stacksAfterPostings, stacksAfterPreflop, "preflop",
                                  preflopActions);
    const std::map<std::string, float>* before = &stacksAfterPreflop;
    // Where the chain of actions stands: a board or the end that cannot follow names this line.
    const std::string noLine;
    const std::string* lastLine = &lastLineOf(preflopActions, noLine);

    struct Street {
        std::size_t length;
        int cards;
        const std::vector<PlayerAction>* actions;
        const char* failure;
        const std::map<std::string, float>* stacksAfter;
        const char* name;
    };
    const Street streets[] = {
        {6, 3, &flopActions, "flop node creation failed", &stacksAfterFlop, "flop"},
        {8, 4, &turnActions, "turn node creation failed", &stacksAfterTurn, "turn"},
        {10, 5, &riverActions, "river node creation failed", &stacksAfterRiver, "river"}};
    for (const Street& street : streets) {
        if (board.size() < street.length) break;
        node = node.AddBoardCardNode(board.substr(0, street.length), "", street.cards);
        const std::vector<double> start = stacksAt(node);
        node = addEVFEMementoStreetActionNodes(node, stacks, numbers, greatest, *street.actions, 0);
        if (node.node == nullptr) failAt(street.failure, *lastLine);
        lastLine = &lastLineOf(*street.actions, *lastLine);
        checkStreetMoneyAtItsLastLine(start, node, numbers, *before, *street.stacksAfter,
                                      street.name, *street.actions);
        before = street.stacksAfter;
    }

    node = node.AddEquityEvaluationNode();
    if (node.node == nullptr)
        failAt("end node creation failed, action chain does not seem to be complete", *lastLine);
    return node;
}

// The stacks at a node of the tree: the root's, an action's after it, a board-card node's.
std::vector<double> ParsedHandHistory::stacksAt(const OrchestratorNode& handle) const {
    using backend::evFe::NodeType;
    std::vector<double> out(seats.size(), 0.0);
    const backend::evFe::TreeNode* node = handle.node;
    for (std::size_t player = 0; player < out.size() && node; ++player) {
        const int p = static_cast<int>(player);
        switch (node->GetNodeType()) {
            case NodeType::Root:
                out[player] = static_cast<const backend::evFe::RootNode*>(node)->GetStackSize(p);
                break;
            case NodeType::Action:
                out[player] =
                    static_cast<const backend::evFe::ActionNode*>(node)->GetStackSizeAfter(p);
                break;
            case NodeType::BoardCard:
                out[player] =
                    static_cast<const backend::evFe::BoardCardNode*>(node)->GetStackSize(p);
                break;
            default:
                break;
        }
    }
    return out;
}

// The tree replays the hand's money: what every player puts in during a street is what the hand
// says (the tree's preflop holds the blind posts as well). A difference means a line of the hand
// that the tree reads otherwise (a raise it clamps, a call it caps); the conversion stops rather
// than hand over a tree of another hand.
void ParsedHandHistory::checkStreetMoney(const std::vector<double>& treeBefore,
                                         const OrchestratorNode& handle,
                                         const PlayerNumbers& numbers,
                                         const std::map<std::string, float>& before,
                                         const std::map<std::string, float>& after,
                                         const char* street) const {
    if (handle.node == nullptr) return;
    const std::vector<double> treeAfter = stacksAt(handle);
    const bool preflop = std::string(street) == "preflop";
    // The amounts were read in single precision.
    auto differs = [](double a, double b) {
        return std::fabs(a - b) > 1e-3 + 1e-5 * std::max(std::fabs(a), std::fabs(b));
    };
    for (const auto& entry : numbers) {
        const auto player = static_cast<std::size_t>(entry.second);
        const auto was = before.find(entry.first);
        const auto is = after.find(entry.first);
        if (player >= treeAfter.size() || was == before.end() || is == after.end()) continue;
        double handPaid = double{was->second} - double{is->second};
        if (preflop && entry.second == 0) handPaid += smallBlind;
        if (preflop && entry.second == 1) handPaid += bigBlind;
        if (differs(treeBefore[player] - treeAfter[player], handPaid))
            throw EvFeConversionError("the tree's stack of " +
                                      backend::serialization::quotedExcerpt(entry.first) +
                                      " differs from the hand's after the " + street);
    }
}

void ParsedHandHistory::checkStreetMoneyAtItsLastLine(
    const std::vector<double>& treeBefore, const OrchestratorNode& handle,
    const PlayerNumbers& numbers, const std::map<std::string, float>& before,
    const std::map<std::string, float>& after, const char* street,
    const std::vector<PlayerAction>& actions) const {
    try {
        checkStreetMoney(treeBefore, handle, numbers, before, after, street);
    } catch (EvFeConversionError& error) {
        if (!actions.empty()) error.line = actions.back().line;
        throw;
    }
}

OrchestratorNode ParsedHandHistory::addEVFEMementoStreetActionNodes(
    OrchestratorNode node, const std::vector<double>& stacks, const PlayerNumbers& numbers,
    int& greatestNumber, const std::vector<PlayerAction>& actions, std::size_t firstIndex) const {
    for (std::size_t i = firstIndex; i < actions.size(); ++i) {
        // A refusal names the line it stopped at.
        try {
            node = addEVFEMementoActionNodes(node, stacks, numbers, greatestNumber, actions[i]);
        } catch (EvFeConversionError& error) {
            error.line = actions[i].line;
            throw;
        }
    }
    return node;
}

OrchestratorNode ParsedHandHistory::addEVFEMementoActionNodes(OrchestratorNode node,
                                                              const std::vector<double>& stacks,
                                                              const PlayerNumbers& numbers,
                                                              int& greatestNumber,
                                                              const PlayerAction& action) const {
    const auto numbered = numbers.find(action.playerName);
    if (numbered == numbers.end()) fail("action found for player without number");
    const int number = numbered->second;
    const std::string rangeText = rangeTextOf(action.playerName);
    if (number > greatestNumber) {
        if (static_cast<std::size_t>(number) >= stacks.size())
            fail("action found for player that has no stack size attached");
        node = node.AddPlayerNode(number, rangeText, stacks[static_cast<std::size_t>(number)]);
        greatestNumber = number;
    } else {
        // A player with no chips left is skipped by the turns; a line of his cannot follow.
        const std::vector<double> before = stacksAt(node);
        if (static_cast<std::size_t>(number) < before.size() &&
            before[static_cast<std::size_t>(number)] <= 1e-9)
            fail("action found for player who is all in");
        node = node.AddPlayerNode(number);
    }
    if (node.node == nullptr) fail("player node creation failed");
    nameNode(node, action.playerName);

    const std::string& name = action.actionName;
    if (name == "bet" || name == "raise" || name == "post")
        node = node.AddRaiseNode(rangeText, action.amount);
    else if (name == "call")
        node = node.AddCallNode(rangeText);
    else if (name == "check")
        node = node.AddCheckNode(rangeText);
    else if (name == "fold")
        node = node.AddFoldNode(rangeText);
    if (node.node == nullptr) fail("action node creation failed");
    return node;
}

}  // namespace backend::handHistoryParser

#include "backend/handHistoryParser/parsedHandHistory.h"

#include <cstdint>

#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeRules.h"
#include "backend/handHistoryParser/parserExceptions.h"
#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/serialization/evFeInternalTreeMemento.h"

namespace backend::handHistoryParser {

using backend::evFe::Orchestrator;
using backend::evFe::OrchestratorNode;

namespace {

[[noreturn]] void fail(const char* message) {
    throw EvFeConversionError(message);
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

std::unique_ptr<Orchestrator> ParsedHandHistory::ConvertToEVFEOrchestrator() const {
    if (seats.size() < 2) fail("number of found players less than 2");
    if (seats.size() > 10) fail("number of found players greater than 10");
    // Single precision, as the amounts were read; antes and dead posts stay in the pot.
    const float initialPot = potAfterPostings - smallBlind - bigBlind;
    auto orchestrator = std::make_unique<Orchestrator>(
        smallBlind, bigBlind, static_cast<int>(seats.size()), initialPot, currencySymbol);

    if (preflopActions.empty() || preflopActions[0].actionName != "post" ||
        preflopActions[0].detail != "small blind")
        fail("actions do not start with small blind post");
    if (preflopActions.size() < 2 || preflopActions[1].actionName != "post" ||
        preflopActions[1].detail != "big blind")
        fail("actions do not start with big blind post");

    PlayerNumbers numbers;
    for (std::size_t i = 0; i < preflopActions.size(); ++i)
        numbers.emplace(preflopActions[i].playerName, static_cast<int>(i));
    std::vector<double> stacks(initialStacks.size(), 0.0);
    for (const auto& entry : numbers) {
        if (static_cast<std::size_t>(entry.second) >= stacks.size())
            fail("action found for player that has no stack size given");
        const auto stack = initialStacks.find(entry.first);
        if (stack != initialStacks.end())
            stacks[static_cast<std::size_t>(entry.second)] = stack->second;
    }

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

    struct Street {
        std::size_t length;
        int cards;
        const std::vector<PlayerAction>* actions;
        const char* failure;
    };
    const Street streets[] = {{6, 3, &flopActions, "flop node creation failed"},
                              {8, 4, &turnActions, "turn node creation failed"},
                              {10, 5, &riverActions, "river node creation failed"}};
    for (const Street& street : streets) {
        if (board.size() < street.length) break;
        node = node.AddBoardCardNode(board.substr(0, street.length), "", street.cards);
        node = addEVFEMementoStreetActionNodes(node, stacks, numbers, greatest, *street.actions, 0);
        if (node.node == nullptr) fail(street.failure);
    }

    node = node.AddEquityEvaluationNode();
    if (node.node == nullptr)
        fail("end node creation failed, action chain does not seem to be complete");
    return node;
}

OrchestratorNode ParsedHandHistory::addEVFEMementoStreetActionNodes(
    OrchestratorNode node, const std::vector<double>& stacks, const PlayerNumbers& numbers,
    int& greatestNumber, const std::vector<PlayerAction>& actions, std::size_t firstIndex) const {
    for (std::size_t i = firstIndex; i < actions.size(); ++i) {
        const PlayerAction& action = actions[i];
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
    }
    return node;
}

}  // namespace backend::handHistoryParser

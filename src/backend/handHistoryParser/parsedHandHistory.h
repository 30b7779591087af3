#pragma once

// The record of one parsed hand history and its conversion into an EV/FE tree that replays the
// hand: the two blind posts, every later action of every street, the board cards of flop, turn
// and river, and an end node.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/range/tree/tree.h"

namespace backend::evFe {
class Orchestrator;
class OrchestratorNode;
}  // namespace backend::evFe

namespace backend::serialization {
class EvFeInternalTreeMemento;
}

namespace backend::handHistoryParser {

struct PlayerSeatPosition {
    std::string playerName;
    unsigned seatNumber = 0;
    // 0 small blind, 1 big blind, 2 any other seat.
    int blindPosition = 2;
};

struct PlayerAction {
    std::string playerName;
    // "post", "call", "check", "bet", "raise", "fold" or any other word that was read.
    std::string actionName;
    // "small blind", "big blind", "ante" or empty.
    std::string detail;
    float amount = 0.0f;
    // For bets, raises, posts and calls read from a line: whether the line goes on with " to ".
    bool hasTo = true;
    // The line of the hand it was read from (the street actions' and the posts read from a line;
    // empty for the blinds of a "Blinds(sb/bb)" header).
    std::string line;
};

class ParsedHandHistory {
public:
    // Player name to player number in the EV/FE tree.
    using PlayerNumbers = std::map<std::string, int>;

    // The tree of the hand as a memento: on success the pointer holds the new memento (an earlier
    // one goes) and a copy of every player's range tree is appended to rangeTrees, in player
    // order; the memento points at these copies, which must outlive it (and stay where they are).
    // Throws EvFeConversionError and then changes neither output.
    void ConvertToEVFEMemento(
        std::unique_ptr<backend::serialization::EvFeInternalTreeMemento>& memento,
        std::vector<backend::range::Tree>& rangeTrees) const;

    // The tree of the hand, built through an orchestrator and checked with the board rules.
    // Throws EvFeConversionError; nothing else leaves it for any record.
    std::unique_ptr<backend::evFe::Orchestrator> ConvertToEVFEOrchestrator() const;

    std::string currencySymbol;
    float smallBlind = 0.0f;
    float bigBlind = 0.0f;
    // Sorted by seat number.
    std::vector<PlayerSeatPosition> seats;
    std::vector<PlayerSeatPosition> playersAfterPreflop;
    std::vector<PlayerSeatPosition> playersAfterFlop;
    std::vector<PlayerSeatPosition> playersAfterTurn;
    std::map<std::string, float> initialStacks;
    std::map<std::string, float> stacksAfterPostings;
    std::map<std::string, float> stacksAfterPreflop;
    std::map<std::string, float> stacksAfterFlop;
    std::map<std::string, float> stacksAfterTurn;
    float potAfterPostings = 0.0f;
    float potAfterPreflop = 0.0f;
    float potAfterFlop = 0.0f;
    float potAfterTurn = 0.0f;
    // After the river's actions (the turn's values when the hand ends earlier).
    std::map<std::string, float> stacksAfterRiver;
    float potAfterRiver = 0.0f;
    std::string hero;
    // Two cards, rank and suit each ("AhKd").
    std::string heroCards;
    // Without separators ("AhKd2cTh5s").
    std::string board;
    // The postings are the first preflop actions.
    std::vector<PlayerAction> preflopActions;
    std::vector<PlayerAction> flopActions;
    std::vector<PlayerAction> turnActions;
    std::vector<PlayerAction> riverActions;
    // Postings that are no actions: antes and the posts of players who join the table (the first
    // small-blind and the first big-blind post are the blinds). Their money is in
    // potAfterPostings and off stacksAfterPostings.
    std::vector<PlayerAction> extraPostings;
    // The board was dealt twice ("*** FIRST FLOP ***", "*** SECOND FLOP ***", ...).
    bool boardRunTwice = false;

private:
    // Returns the handle after the end node.
    backend::evFe::OrchestratorNode createEVFEMementoNodes(
        backend::evFe::Orchestrator& orchestrator, const std::vector<double>& stacks,
        const PlayerNumbers& numbers) const;
    // checkStreetMoney; a refusal names the street's last line.
    void checkStreetMoneyAtItsLastLine(const std::vector<double>& treeBefore,
                                       const backend::evFe::OrchestratorNode& handle,
                                       const PlayerNumbers& numbers,
                                       const std::map<std::string, float>& before,
                                       const std::map<std::string, float>& after,
                                       const char* street,
                                       const std::vector<PlayerAction>& actions) const;
    // Returns the handle after the street's last action.
    backend::evFe::OrchestratorNode addEVFEMementoStreetActionNodes(
        backend::evFe::OrchestratorNode node, const std::vector<double>& stacks,
        const PlayerNumbers& numbers, int& greatestNumber, const std::vector<PlayerAction>& actions,
        std::size_t firstIndex) const;
    // The player node (when needed) and the action node of one action; returns the handle after
    // the action. A refusal names the action's line (EvFeConversionError::line).
    backend::evFe::OrchestratorNode addEVFEMementoActionNodes(backend::evFe::OrchestratorNode node,
                                                              const std::vector<double>& stacks,
                                                              const PlayerNumbers& numbers,
                                                              int& greatestNumber,
                                                              const PlayerAction& action) const;
    // Players by their seats' order from the small blind (the first two preflop actions must be
    // the blind posts).
    PlayerNumbers numberPlayers() const;
    // The stacks at the node of the handle, one per seat.
    std::vector<double> stacksAt(const backend::evFe::OrchestratorNode& handle) const;
    // Throws EvFeConversionError when a player puts in another amount during the street in the
    // tree (from the stacks treeBefore to the handle's) than in the hand (before to after).
    void checkStreetMoney(const std::vector<double>& treeBefore,
                          const backend::evFe::OrchestratorNode& handle,
                          const PlayerNumbers& numbers, const std::map<std::string, float>& before,
                          const std::map<std::string, float>& after, const char* street) const;
    // "random" for everybody but the hero, whose two cards are his range.
    std::string rangeTextOf(const std::string& playerName) const;
};

}  // namespace backend::handHistoryParser

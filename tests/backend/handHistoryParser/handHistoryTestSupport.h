/*
 * Helpers that turn hand-history text into a parsed record, and records or converted trees into
 * plain strings that tests can compare. A fixture is read from disk and goes through parseText
 * like any text built in a test. describe flattens parsed actions, while lineOfPlay walks a
 * converted tree from its root to its end. Amounts and boards pass through amountText and
 * canonicalCards, and expected values must be built with the same two functions to compare equal.
 */
#pragma once

// Reading the hand-history fixtures of tests/data/handHistory and parsing them.

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/handHistoryParser/mainParser.h"
#include "support/sourceRoot.h"

namespace handHistoryTest {

inline std::string fixtureText(const std::string& name) {
    const std::string path = testSupport::sourcePath(CORVANE_HAND_HISTORY_FIXTURES) + "/" + name;
    // Binary mode hands the parser the file's bytes as they are, with line endings untranslated on
    // every platform.
    std::ifstream file(path, std::ios::binary);
    // Throwing makes a wrong name fail with its path instead of giving the parser an empty text.
    if (!file) throw std::runtime_error("missing fixture " + path);
    return std::string{std::istreambuf_iterator<char>(file), {}};
}

inline backend::handHistoryParser::ParsedHandHistory parseText(std::string text) {
    // The parser fills this record through its second argument; each call starts from a new one.
    backend::handHistoryParser::ParsedHandHistory record;
    backend::handHistoryParser::mainParser::parseHandHistory(text, record);
    return record;
}

inline backend::handHistoryParser::ParsedHandHistory parseFixture(const std::string& name) {
    return parseText(fixtureText(name));
}

// "name action amount" per action, amounts as the parser read them.
inline std::vector<std::string> describe(
    const std::vector<backend::handHistoryParser::PlayerAction>& actions) {
    std::vector<std::string> out;
    for (const auto& action : actions) {
        std::string line = action.playerName + " " + action.actionName;
        if (!action.detail.empty()) line += " (" + action.detail + ")";
        // A zero amount is left out, so a check reads as name and action only. Others have six
        // decimals, such as "3.500000", unlike the short form of amountText.
        if (action.amount != 0.0f) line += " " + std::to_string(action.amount);
        out.push_back(line);
    }
    return out;
}

}  // namespace handHistoryTest

#include <cstdio>
#include <vector>

#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRange.h"
#include "backend/range/tree/treeRangeNode.h"

namespace handHistoryTest {

// %g keeps six significant digits and drops trailing zeros: 12.50 gives "12.5" and 1326 gives
// "1326". Amounts that differ only beyond the sixth digit give the same text, and from a million
// on the form becomes "1e+06".
inline std::string amountText(double amount) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", amount);
    return buffer;
}

// A board text (rank and suit per card) in the engine's card order, so that masks compare as
// text.
inline std::string canonicalCards(std::uint64_t mask) {
    using backend::intensiveCalculations::kAllCardTexts;
    std::string out;
    // Bit i of the mask is card i, whose two characters start at offset 2 * i of kAllCardTexts.
    // The shifted one must be 64 bits wide, since cards go up to 51.
    for (int card = 0; card < 52; ++card)
        if (mask & (std::uint64_t{1} << card)) out += std::string(kAllCardTexts + 2 * card, 2);
    return out;
}

inline std::string canonicalCards(const std::string& text) {
    // Going through the mask drops the order in which the cards were written, so "Qs7h2d" and
    // "2d7hQs" give the same result.
    return canonicalCards(backend::intensiveCalculations::getBoardFromNonSeperatedString(text));
}

// The entry of lineOfPlay for a board card node: "board <cards>/<count>".
inline std::string boardLine(const std::string& cards, int count) {
    return "board " + canonicalCards(cards) + "/" + std::to_string(count);
}

// The line of play of a tree that has one path: "P<number> <name>" for player nodes, the action
// kinds with the raise-to of raises and the number of combinations of the actor's own range
// ("raise 3 [1326]"), "board <cards>/<count>" and "end".
inline std::vector<std::string> lineOfPlay(const backend::evFe::Orchestrator& orchestrator) {
    using namespace backend::evFe;
    std::vector<std::string> out;
    const TreeNode* node = orchestrator.tree.GetRoot();
    // Each node adds its entries before the walk moves to its child; the root adds none. A player
    // node and the action below it therefore give two entries in a row.
    while (node) {
        switch (node->GetNodeType()) {
            case NodeType::Root:
                break;
            case NodeType::Player: {
                const auto* player = static_cast<const PlayerNode*>(node);
                // A player without a name shows as "?", so a lost name appears as a difference in
                // the comparison.
                out.push_back("P" + std::to_string(player->GetPlayer()) + " " +
                              player->GetName().value_or("?"));
                break;
            }
            case NodeType::Action: {
                const auto* action = static_cast<const ActionNode*>(node);
                std::string text;
                // Blinds, bets and raises all come out as "raise" with the total raised to, so
                // expected lines must not tell them apart.
                switch (action->GetActionType()) {
                    case ActionType::Raise:
                        text = "raise " +
                               amountText(static_cast<const RaiseNode*>(action)->GetRaiseTo());
                        break;
                    case ActionType::Call:
                        text = "call";
                        break;
                    case ActionType::Fold:
                        text = "fold";
                        break;
                    case ActionType::Check:
                        text = "check";
                        break;
                }
                // The range nodes are indexed by player number; the actor's own entry shows how
                // many combinations he holds at this action. The cast relies on that entry being a
                // TreeRangeNode.
                const auto* own = static_cast<const backend::range::TreeRangeNode*>(
                    action->GetRangeNodes().at(static_cast<std::size_t>(action->GetPlayer())));
                text += " [" + amountText(own->GetRange().GetCombinations()) + "]";
                out.push_back(text);
                break;
            }
            case NodeType::BoardCard: {
                const auto* board = static_cast<const BoardCardNode*>(node);
                out.push_back("board " + canonicalCards(board->GetCards()) + "/" +
                              std::to_string(board->GetNumberOfBoardCards()));
                break;
            }
            case NodeType::EquityEvaluation:
                out.push_back("end");
                break;
        }
        // The walk follows one path only. At a fork it records "branches" and leaves the loop, so
        // such a tree cannot equal an expected line that closes with "end".
        if (node->GetChildren().size() > 1) {
            out.push_back("branches");
            break;
        }
        // A node without children ends the walk. If that is not an equity evaluation, the result
        // lacks its closing "end".
        node = node->GetChildren().empty() ? nullptr : node->GetChildren().front().get();
    }
    return out;
}

}  // namespace handHistoryTest

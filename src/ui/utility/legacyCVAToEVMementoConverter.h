#pragma once

// Turns a variant of a previous-generation EV/FE line, on the scenario's board cut to the line's
// street, into a heads-up EV/FE tree. The variant's player acts first after the board cards, which
// the tree rules give to player 1 (the big blind); the opponent is player 0. The tree: board cards,
// the variant's player with the first action's range and stack, his check or bet, then (when the
// variant has reactions) the opponent with the reactions' ranges joined and one branch per
// reaction, each ending in an equity evaluation. No Qt, so that it can be fuzzed with the reader.

#include <memory>
#include <string>
#include <vector>

#include "backend/serialization/legacy/analysisLines.h"

namespace backend::evFe {
class Orchestrator;
}

namespace ui::legacyCVAToEVMementoConverter {

// The scenario's board as a line of the street sees it: the flop's first 6 characters, the turn's
// 8, the river's 10 (a shorter text stays whole); the empty text before the flop.
std::string boardOfStreet(const std::string& board, Line::Street street);

// Throws ui::LegacyCVAImportError for an empty board ("importing preflop scenarios currently not
// supported"), a board that is not three to five different cards, a variant without actions, a
// pot, stack or bet size that is not a finite amount of at least 0, a first action other than check
// or bet or one the tree rules refuse ("first action cannot be added to the tree"), a pure bet as
// reaction, and a reaction code outside the reactions ("reaction N cannot be added to the tree").
// A card text that is no card throws std::runtime_error("Invalid card."). Nothing is returned on
// failure.
// A reaction whose branch the tree rules refuse (a call after a check, for example) is left out:
// its branch stays absent and the conversion goes on. Its number (counted from 1, as the
// variant's actions after the first) goes to leftOutReactions, when given, in order; the list is
// empty when every reaction has its branch.
std::unique_ptr<backend::evFe::Orchestrator> createOrchestrator(
    const LineVariant& variant, const std::string& board,
    std::vector<std::size_t>* leftOutReactions = nullptr);

}  // namespace ui::legacyCVAToEVMementoConverter

#pragma once

// Turns a variant of a previous-generation EV/FE line, on the scenario's board cut to the line's
// street, into a heads-up EV/FE tree. The variant's player acts first after the board cards, which
// the tree rules give to player 1 (the big blind); the opponent is player 0. The tree: board cards,
// the variant's player with the first action's range and stack, his check or bet, then (when the
// variant has reactions) the opponent with the reactions' ranges joined and one branch per
// reaction, each ending in an equity evaluation. No Qt, so that it can be fuzzed with the reader.

#include <memory>
#include <string>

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
// or bet, a pure bet as reaction, and for every node the tree rules refuse ("first action cannot
// be added to the tree", "reaction N cannot be added to the tree", N counted from 1). A card text
// that is no card throws std::runtime_error("Invalid card."). Nothing is returned on failure.
std::unique_ptr<backend::evFe::Orchestrator> createOrchestrator(const LineVariant& variant,
                                                                const std::string& board);

}  // namespace ui::legacyCVAToEVMementoConverter

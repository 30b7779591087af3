#pragma once

// The hand-history parser: reads one pasted hand history (lines separated by "\n") into a
// ParsedHandHistory. It is tolerant: it looks for keywords within lines, skips lines it does not
// need and drops action lines it cannot read. Two passes over the text: the players first, then
// postings, hero cards and the actions of each street.

#include <cstddef>
#include <string>

#include "backend/handHistoryParser/parsedHandHistory.h"
#include "backend/serialization/textLimits.h"

namespace backend::handHistoryParser::mainParser {

// The longest text that is read, in characters (kHandHistoryBound). A longer one is refused at
// once (TextTooLong).
constexpr std::size_t kMaxTextLength = backend::serialization::kHandHistoryBound.maxCharacters;

// Parses the text into the record (a new, empty one). The text is changed in place: carriage
// returns at line ends and blank lines go, and every line that starts with a player's name
// followed by a blank gets a ":" after the name. Throws ParseError (TextTooLong for a text
// longer than kMaxTextLength); on an exception the record holds what was read and is to be
// discarded. Each step takes time in proportion to the text.
void parseHandHistory(std::string& text, ParsedHandHistory& record);

// The hands of a pasted text. Every hand begins with its block of seat lines, in any form the
// reader takes ("Seat 3: Bob ($12 in chips)", "Seat 3: Zoë ($200)"), so the text holds as many
// hands as such blocks outside the hands' summaries (whose lines of seats may look the same); the
// first hand ends where the lines of the second begin (its header lines just above its seats: a
// line naming the button or the game). One pass over the text.
struct PastedHands {
    std::size_t count = 0;
    // The length of the first hand's text (the whole text when it holds one hand or none).
    std::size_t firstLength = 0;
    // The first hand's first line (empty without hands).
    std::string firstLine;
};
PastedHands findPastedHands(const std::string& text);

// The colon step alone: at every line start the longest of the names that the line starts with
// and that is followed by a blank, ":" or the line end is taken; a ":" is inserted after it when
// a blank follows. Returns the number of colons inserted before the position limit.
std::size_t addColonToPlayerNames(std::string& text, const ParsedHandHistory& record,
                                  std::size_t limit = 0);

}  // namespace backend::handHistoryParser::mainParser

#pragma once

// Exceptions of the hand-history parser and its conversion into EV/FE trees.

#include <exception>
#include <string>
#include <utility>

#include "backend/serialization/textLimits.h"

namespace backend::handHistoryParser {

// The text does not follow the hand-history grammar.
class ParseError {};

// The text ended before the hand was complete.
class PrematureEnd {};

// A text too long to be one hand history (longer than kHandHistoryBound); refused before it is
// read. Handlers of ParseError catch it as well; a handler that tells the user says the text is
// too long (message), not that it could not be parsed.
class TextTooLong : public ParseError {
public:
    std::string message = backend::serialization::kHandHistoryBound.tooLongMessage;
};

// A parsed hand cannot be turned into an EV/FE tree. The message is kept in its own field;
// what() is the standard library's fixed text, so handlers read the field.
class EvFeConversionError : public std::exception {
public:
    explicit EvFeConversionError(std::string text) : message(std::move(text)) {}

    std::string message;
    // The line of the hand at which the conversion stopped; empty when the refusal concerns the
    // hand as a whole (its players, blinds, board or amounts).
    std::string line;
};

}  // namespace backend::handHistoryParser

#pragma once

// Exceptions of the hand-history parser and its conversion into EV/FE trees.

#include <exception>
#include <string>
#include <utility>

namespace backend::handHistoryParser {

// The text does not follow the hand-history grammar.
class ParseError {};

// The text ended before the hand was complete.
class PrematureEnd {};

// A text too long to be one hand history; refused before it is read. Handlers of ParseError
// catch it as well.
class TextTooLong : public ParseError {
public:
    std::string message = "the text is longer than 1 MB, which no single hand history is";
};

// A parsed hand cannot be turned into an EV/FE tree. The message is kept in its own field;
// what() is the standard library's fixed text, so handlers read the field.
class EvFeConversionError : public std::exception {
public:
    explicit EvFeConversionError(std::string text) : message(std::move(text)) {}

    std::string message;
};

}  // namespace backend::handHistoryParser

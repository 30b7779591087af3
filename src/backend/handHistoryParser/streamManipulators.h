#pragma once

// Small scanning operations on a character stream, out of which the hand-history parser is
// written: look for a keyword within the current line without moving, skip to just after a
// keyword, read a name up to a delimiter with one blank trimmed at each end, skip to the next
// digit, skip the rest of a line.
//
// Only get, unget, ignore, tellg, seekg and the state flags are used. Most operations stop at a
// newline and report failure there. Reading past the end fails the stream, and an unget on a
// failed stream does not move it: whatever an operation would put back after such a read stays
// consumed. None of them throws.

#include <istream>
#include <string>
#include <vector>

namespace backend::streamManipulators {

// Reading it consumes one character, whatever it is.
struct skipChar {
    explicit skipChar(char character) : character(character) {}
    char character;
};

// Reading it consumes the text character by character; a differing character (consumed) fails
// the stream.
struct skipString {
    explicit skipString(std::string text) : text(std::move(text)) {}
    std::string text;
};

// Reading it appends the characters up to the terminator (consumed, not stored) to the target,
// dropping one leading and one trailing blank.
struct readTrimmedStringUntilChar {
    readTrimmedStringUntilChar(char terminator, std::string& target)
        : terminator(terminator), target(target) {}
    char terminator;
    std::string& target;
};

std::istream& operator>>(std::istream& stream, const skipChar& skip);
std::istream& operator>>(std::istream& stream, const skipString& skip);
std::istream& operator>>(std::istream& stream, readTrimmedStringUntilChar&& read);

// As readTrimmedStringUntilChar, but a newline (consumed) ends the reading with false, keeping
// what was appended so far; true when the terminator was found and the stream is not failed.
bool readTrimmedStringUntilCharInLine(std::istream& stream, std::string& target, char terminator);
// Whether the text occurs between the position and the next newline; the position stays.
bool stringInLine(std::istream& stream, const std::string& text);
// As stringInLine; when found, the position is just after the first occurrence.
bool skipToAfterStringIfFound(std::istream& stream, const std::string& text);
// Consumes up to the next digit, which stays next: true; a newline (consumed) or the end first:
// false.
bool skipToBeforeDigitInLine(std::istream& stream);
// Consumes until one of the patterns was read completely and returns it (the earliest position
// wins, then the first in the list); "\n" when a newline (consumed) comes first; empty at the end.
std::string skipToAnyOf(std::istream& stream, std::vector<std::string> patterns);
// Consumes the text if it stands next: true; otherwise false and the position stays (at the end
// of the stream what was read stays consumed).
bool extractIfFound(std::istream& stream, const std::string& text);
// Consumes everything up to and including the next newline, or to the end.
std::istream& skipRestOfLine(std::istream& stream);

}  // namespace backend::streamManipulators

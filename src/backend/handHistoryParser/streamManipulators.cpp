#include "backend/handHistoryParser/streamManipulators.h"

#include <limits>

namespace backend::streamManipulators {

namespace {

// Puts back up to count characters (an unget on a failed stream does nothing).
void putBack(std::istream& stream, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) stream.unget();
}

// Reads one character; false at the end of the stream (which fails it).
bool readOne(std::istream& stream, char& character) {
    return static_cast<bool>(stream.get(character));
}

// Reads up to the terminator; inLine: a newline ends the reading. Returns 1 when the terminator
// was read, 0 at a newline, -1 at the end of the stream.
int readTrimmed(std::istream& stream, std::string& target, char terminator, bool inLine) {
    bool first = true;
    bool previousBlank = false;
    // Whether the last character of the target is a blank this reading appended.
    bool appendedBlankLast = false;
    char character = 0;
    while (readOne(stream, character)) {
        if (character == terminator) {
            // Only a blank that this reading appended is trimmed, never the caller's text.
            if (!first && previousBlank && appendedBlankLast && !target.empty()) target.pop_back();
            return 1;
        }
        if (inLine && character == '\n') return 0;
        if (first && character == ' ') {
            appendedBlankLast = false;
        } else {
            target.push_back(character);
            appendedBlankLast = character == ' ';
        }
        previousBlank = character == ' ';
        first = false;
    }
    return -1;
}

// The search within the line; on success keep decides whether the position stays after the
// match. Every character read is counted so that it can be put back.
bool searchInLine(std::istream& stream, const std::string& text, bool keep) {
    if (text.empty()) return !stream.fail();
    std::size_t read = 0;
    char character = 0;
    while (true) {
        if (!readOne(stream, character)) return false;
        ++read;
        if (character == '\n') break;
        if (character != text[0]) continue;
        std::size_t matched = 1;
        std::size_t afterFirst = 0;
        while (matched < text.size()) {
            if (!readOne(stream, character)) return false;
            ++read;
            ++afterFirst;
            if (character != text[matched]) break;
            ++matched;
        }
        if (matched == text.size()) {
            if (!keep) putBack(stream, read);
            return true;
        }
        // Resume one character after the start of the partial match.
        putBack(stream, afterFirst);
        read -= afterFirst;
    }
    putBack(stream, read);
    return false;
}

}  // namespace

std::istream& operator>>(std::istream& stream, const skipChar& /*skip*/) {
    char character = 0;
    stream.get(character);
    return stream;
}

std::istream& operator>>(std::istream& stream, const skipString& skip) {
    char character = 0;
    for (const char expected : skip.text) {
        if (!readOne(stream, character)) break;
        if (character != expected) {
            stream.setstate(std::ios::failbit);
            break;
        }
    }
    return stream;
}

std::istream& operator>>(std::istream& stream, readTrimmedStringUntilChar&& read) {
    readTrimmed(stream, read.target, read.terminator, false);
    return stream;
}

bool readTrimmedStringUntilCharInLine(std::istream& stream, std::string& target, char terminator) {
    return readTrimmed(stream, target, terminator, true) == 1 && !stream.fail();
}

bool stringInLine(std::istream& stream, const std::string& text) {
    return searchInLine(stream, text, false);
}

bool skipToAfterStringIfFound(std::istream& stream, const std::string& text) {
    return searchInLine(stream, text, true);
}

bool skipToBeforeDigitInLine(std::istream& stream) {
    char character = 0;
    while (readOne(stream, character)) {
        if (character == '\n') return false;
        if (character >= '0' && character <= '9') {
            stream.unget();
            return true;
        }
    }
    return false;
}

std::string skipToAnyOf(std::istream& stream, std::vector<std::string> patterns) {
    char character = 0;
    while (true) {
        if (!readOne(stream, character)) return std::string();
        if (character == '\n') return "\n";
        for (const std::string& pattern : patterns) {
            if (pattern.empty() || pattern[0] != character) continue;
            const std::istream::pos_type noted = stream.tellg();
            std::size_t matched = 1;
            while (matched < pattern.size()) {
                char next = 0;
                if (!readOne(stream, next)) return std::string();
                if (next != pattern[matched]) break;
                ++matched;
            }
            if (matched == pattern.size()) return pattern;
            stream.seekg(noted);
        }
    }
}

bool extractIfFound(std::istream& stream, const std::string& text) {
    if (text.empty()) return !stream.fail();
    std::string read;
    char character = 0;
    while (read.size() < text.size() && readOne(stream, character)) read.push_back(character);
    if (stream.eof() || stream.fail()) return false;
    if (read == text) return true;
    putBack(stream, text.size());
    return false;
}

std::istream& skipRestOfLine(std::istream& stream) {
    return stream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

}  // namespace backend::streamManipulators

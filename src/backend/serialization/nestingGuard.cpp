#include "backend/serialization/nestingGuard.h"

#include <cstring>

#include "backend/exception/exception.h"

namespace backend::serialization {

namespace {

// Position just after the terminator, or the end when it is missing.
std::size_t skipPast(const char* text, std::size_t length, std::size_t position,
                     const char* terminator) {
    const std::size_t size = std::strlen(terminator);
    for (; position + size <= length; ++position)
        if (std::memcmp(text + position, terminator, size) == 0) return position + size;
    return length;
}

bool startsWith(const char* text, std::size_t length, std::size_t position, const char* prefix) {
    const std::size_t size = std::strlen(prefix);
    return position + size <= length && std::memcmp(text + position, prefix, size) == 0;
}

}  // namespace

void checkNestingDepth(const char* text, std::size_t length) {
    int depth = 0;
    std::size_t position = 0;
    while (position < length) {
        if (text[position] == '\0') break;
        if (text[position] != '<') {
            ++position;
            continue;
        }
        if (startsWith(text, length, position, "<!--")) {
            position = skipPast(text, length, position + 4, "-->");
        } else if (startsWith(text, length, position, "<![CDATA[")) {
            position = skipPast(text, length, position + 9, "]]>");
        } else if (startsWith(text, length, position, "<?")) {
            position = skipPast(text, length, position + 2, "?>");
        } else if (startsWith(text, length, position, "<!")) {
            // A declaration; an internal subset in brackets may hold '>' of its own.
            int brackets = 0;
            ++position;
            for (; position < length && text[position] != '\0'; ++position) {
                if (text[position] == '[') ++brackets;
                if (text[position] == ']') --brackets;
                if (text[position] == '>' && brackets <= 0) break;
            }
            ++position;
        } else if (startsWith(text, length, position, "</")) {
            if (depth > 0) --depth;
            position = skipPast(text, length, position + 2, ">");
        } else {
            // A start tag: find its end outside quoted attribute values.
            char quote = 0;
            char previous = 0;
            ++position;
            for (; position < length && text[position] != '\0'; ++position) {
                const char c = text[position];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                previous = c;
            }
            if (position < length && text[position] == '>' && previous != '/') {
                ++depth;
                checkReadDepth(depth);
            }
            ++position;
        }
    }
}

void checkReadDepth(int depth) {
    if (depth > kMaxNestingDepth)
        CORVANE_THROW(backend::exception::RangeSerializeError, kNestedTooDeeplyMessage);
}

}  // namespace backend::serialization

#include "backend/serialization/jsonTextBounds.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "backend/serialization/utf8Writing.h"

namespace backend::serialization {

namespace {

// What the library quotes of the input, after this in its messages, up to the closing quote.
constexpr std::string_view kLastRead = "last read: '";

bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A stack of byte entries below 0x40, a byte for each, but a run of three or more equal ones a
// byte (with kRepeated set) and its length beside it: lists in lists, or objects under the same
// key, a million levels deep take a few bytes, and no stack takes more than a byte for each entry.
class OpenBrackets {
public:
    bool empty() const { return entries.empty(); }
    std::uint8_t top() const { return entries.back() & ~kRepeated; }
    void push(std::uint8_t entry) {
        const std::size_t size = entries.size();
        if (size > 0 && entries.back() == (entry | kRepeated) && lengths.back() < kLongest) {
            ++lengths.back();
        } else if (size >= 2 && entries[size - 1] == entry && entries[size - 2] == entry) {
            entries.pop_back();
            entries.back() |= kRepeated;
            lengths.push_back(3);
        } else {
            entries.push_back(entry);
        }
    }
    void pop() {
        if ((entries.back() & kRepeated) == 0) {
            entries.pop_back();
        } else if (--lengths.back() == 2) {
            lengths.pop_back();
            entries.back() &= ~kRepeated;
            entries.push_back(entries.back());
        }
    }
    void setTop(std::uint8_t entry) {
        if (top() == entry) return;
        pop();
        push(entry);
    }

private:
    static constexpr std::uint8_t kRepeated = 0x40;
    static constexpr std::uint16_t kLongest = 0xFFFF;
    std::vector<std::uint8_t> entries;
    std::vector<std::uint16_t> lengths;
};

}  // namespace

namespace {

int jsonHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The UTF-16 unit of the four hex digits at `at`; -1 when they are not there.
long jsonEscapedUnit(std::string_view content, std::size_t at) {
    if (at + 4 > content.size()) return -1;
    long unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = jsonHexDigit(content[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

}  // namespace

std::string jsonStringText(std::string_view content) {
    std::string text;
    text.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] != '\\' || i + 1 >= content.size()) {
            text += content[i];
            continue;
        }
        const char escaped = content[++i];
        switch (escaped) {
            case 'b':
                text += '\b';
                continue;
            case 'f':
                text += '\f';
                continue;
            case 'n':
                text += '\n';
                continue;
            case 'r':
                text += '\r';
                continue;
            case 't':
                text += '\t';
                continue;
            case 'u':
                break;
            default:
                // '"', '\\' and '/' stand for themselves; any other the library refuses.
                text += escaped;
                continue;
        }
        const long unit = jsonEscapedUnit(content, i + 1);
        if (unit < 0) continue;
        i += 4;
        std::uint32_t code = static_cast<std::uint32_t>(unit);
        // A high half followed by an escaped low half is one character.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 2 < content.size() && content[i + 1] == '\\' &&
            content[i + 2] == 'u') {
            const long low = jsonEscapedUnit(content, i + 3);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                       (static_cast<std::uint32_t>(low) - 0xDC00);
                i += 6;
            }
        }
        appendUtf8(text, code);
    }
    return text;
}

std::optional<std::string> jsonTokenProblem(std::string_view text, const JsonKeyBounds& keyBounds) {
    // Bounds by index: 0 for kOtherTextBound, i + 1 for keyBounds[i]; the largest for a key
    // written with escapes (the scan does not decode them; the readers check the kept text).
    if (keyBounds.size() >= 0x1F) throw std::logic_error("too many keys for the token scan");
    std::vector<TextBound> bounds{kOtherTextBound};
    std::uint8_t largest = 0;
    for (const auto& [key, bound] : keyBounds) {
        bounds.push_back(bound);
        if (bound.maxCharacters > bounds[largest].maxCharacters)
            largest = static_cast<std::uint8_t>(bounds.size() - 1);
    }
    const auto boundOfKey = [&](std::string_view key) -> std::uint8_t {
        if (key.find('\\') != std::string_view::npos) return largest;
        for (std::size_t i = 0; i < keyBounds.size(); ++i)
            if (keyBounds[i].first == key) return static_cast<std::uint8_t>(i + 1);
        return 0;
    };
    // An entry for each open bracket: the index of the bound of the strings directly in it (an
    // object's is that of its last key, a list's that of the value it is: a list under a key takes
    // the key's bound), with kObject set for an object. The readers' keys are a few.
    constexpr std::uint8_t kObject = 0x20;
    OpenBrackets open;
    const auto boundHere = [&]() -> const TextBound& {
        return bounds[open.empty() ? 0 : (open.top() & ~kObject)];
    };
    const std::size_t end = text.size();
    std::size_t i = 0;
    while (i < end) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i;
            for (++i; i < end && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
            // An unterminated string runs to the end of the text.
            const bool closed = i < end;
            const std::size_t length = (closed ? i + 1 : end) - start;
            std::size_t next = closed ? i + 1 : end;
            while (next < end && JsonInput::isBlank(text[next])) ++next;
            if (next < end && text[next] == ':') {
                if (length > jsonTextBytes(kOtherTextBound))
                    return std::string(kOtherTextBound.tooLongMessage);
                if (!open.empty() && (open.top() & kObject) != 0)
                    open.setTop(kObject | boundOfKey(text.substr(start + 1, length - 2)));
            } else if (length > jsonTextBytes(boundHere())) {
                return std::string(boundHere().tooLongMessage);
            }
            i = closed ? i + 1 : end;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = i;
            while (i < end && isNumberByte(text[i])) ++i;
            if (i - start > kOtherTextBound.maxCharacters)
                return std::string(kOtherTextBound.tooLongMessage);
            continue;
        }
        if (c == '{') {
            open.push(kObject);
        } else if (c == '[') {
            open.push(open.empty() ? 0 : static_cast<std::uint8_t>(open.top() & ~kObject));
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop();
        }
        ++i;
    }
    return std::nullopt;
}

std::string boundedJsonMessage(const char* what) {
    const std::string_view message(what);
    const std::size_t quoted = message.find(kLastRead);
    if (quoted == std::string_view::npos) return quotedExcerpt(message, 4 * kMaxQuotedCharacters);
    std::string_view token = message.substr(quoted + kLastRead.size());
    if (!token.empty() && token.back() == '\'') token.remove_suffix(1);
    return std::string(message.substr(0, quoted + kLastRead.size())) + quotedExcerpt(token) + "'";
}

nlohmann::json::parse_error parseErrorInText(std::string_view text,
                                             const nlohmann::json::parse_error& error) {
    // The library counted error.byte characters of JsonInput (with one more for each read past the
    // end): the same count of the text ends after as many characters that JsonInput gives, the
    // characters it left out of white-space runs before them included.
    std::size_t read = text.size();
    std::size_t given = 0;
    JsonStringState strings;
    bool blankBefore = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool blank = !strings.inString && JsonInput::isBlank(c);
        if (!(blank && blankBefore)) {
            if (given == error.byte) {
                read = i;
                break;
            }
            ++given;
        }
        blankBefore = blank;
        strings.step(c);
    }
    // Reads past the end count too.
    const std::size_t beyond = read == text.size() && error.byte > given ? error.byte - given : 0;
    std::size_t lines = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < read; ++i) {
        if (text[i] == '\n') {
            ++lines;
            lineStart = i + 1;
        }
    }
    const std::string bounded = boundedJsonMessage(error.what());
    const std::string_view message(bounded);
    const std::size_t detail = message.find(": ");
    const std::string what(detail == std::string_view::npos ? message : message.substr(detail + 2));
    const std::size_t at = message.find(" at line ");
    if (at != std::string_view::npos && at < detail) {
        nlohmann::detail::position_t position;
        position.chars_read_total = read + beyond;
        position.chars_read_current_line = read - lineStart + beyond;
        position.lines_read = lines;
        return nlohmann::json::parse_error::create(error.id, position, what, nullptr);
    }
    return nlohmann::json::parse_error::create(error.id, read + beyond, what, nullptr);
}

nlohmann::json::parse_error boundedParseError(const nlohmann::json::parse_error& error) {
    // The message is "[json.exception.parse_error.<id>] parse error at line <l>, column <c>: "
    // (or " at byte <b>: ", or no position) and the detail; the position is made again by the
    // library from the same figures.
    const std::string bounded = boundedJsonMessage(error.what());
    const std::string_view message(bounded);
    const std::size_t detail = message.find(": ");
    const std::string text(detail == std::string_view::npos ? message : message.substr(detail + 2));
    unsigned long line = 0;
    unsigned long column = 0;
    const std::size_t at = message.find(" at line ");
    if (at != std::string_view::npos && at < detail &&
        std::sscanf(bounded.c_str() + at, " at line %lu, column %lu", &line, &column) == 2 &&
        line > 0) {
        nlohmann::detail::position_t position;
        position.chars_read_total = error.byte;
        position.chars_read_current_line = column;
        position.lines_read = line - 1;
        return nlohmann::json::parse_error::create(error.id, position, text, nullptr);
    }
    return nlohmann::json::parse_error::create(error.id, error.byte, text, nullptr);
}

}  // namespace backend::serialization

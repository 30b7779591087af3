#include "backend/serialization/nestingGuard.h"

#include "backend/exception/exception.h"
#include "backend/serialization/rapidXml.h"

// Why the depth found here is never below the depth the parser reaches.
//
// An earlier guard had rules of its own for markup (it took a quote anywhere in a tag as the start
// of a value, and skipped an unknown <!...[ declaration to a "]>"), so a text could hide elements
// from it that the parser then opened, one recursion each, until the stack ran out. This scan has
// no rules of its own: it is the parser's reading loop (rapidxml 1.13, xml_document::parse with
// the readers' flags: 0 or parse_validate_closing_tags), step for step, with the parser's own
// character tables, and with an explicit counter where the parser recurses:
// - document level: white space, then '<' and a node, until the terminating zero;
// - a node after '<': "?xml " declaration and other "?" processing instructions skipped to "?>";
//   "!--" comment to "-->"; "![CDATA[" to "]]>"; "!DOCTYPE " to '>' outside bracket pairs,
//   counted as the parser counts them; any other "!" declaration to the first '>'; anything else
//   is an element: a name of node-name characters (so x' and a<b are names), white space, and
//   attributes (attribute-name characters, white space, '=', white space, a quote, the value up to
//   the same quote), then "/>" (empty) or '>' (open: one level deeper);
// - content: white space, then "</" (a name, white space, '>': one level up), '<' and a node,
//   or data up to the next '<'.
// Where the parser fails, the scan stops (the parser throws there, before any deeper element).
// The scan departs from the parser only by going on where the parser stops: it does not compare
// closing names with opening names and does not check character references in values and data
// (a reference never runs past the quote or '<' that ends them). Either way it reads a longer
// stretch of the same steps, so every element the parser opens is counted. The parser's writes
// into its buffer (terminators, expanded references) fall on text it has already read, so they
// change nothing ahead of it. The readers do not ask for declaration, PI, comment or doctype
// nodes; those flags would change how the parser reads declarations and PIs, so a reader that
// wants them must extend this scan first.

namespace backend::serialization {

namespace {

using Tables = rapidxml::internal::lookup_tables<0>;

class Scanner {
public:
    Scanner(const char* text, std::size_t length, int stopAbove)
        : text(text), length(length), stopAbove(stopAbove) {}

    NestingScan Run() {
        skipByteOrderMark();
        while (true) {
            if (depth == 0) {
                skipWhile(Tables::lookup_whitespace);
                if (at(position) == '\0') return finish(true);
                if (at(position) != '<') return finish(false);
                ++position;
                if (!node()) return finish(false);
            } else {
                skipWhile(Tables::lookup_whitespace);
                const char next = at(position);
                if (next == '<' && at(position + 1) == '/') {
                    position += 2;
                    skipWhile(Tables::lookup_node_name);
                    skipWhile(Tables::lookup_whitespace);
                    if (at(position) != '>') return finish(false);
                    ++position;
                    --depth;
                } else if (next == '<') {
                    ++position;
                    if (!node()) return finish(false);
                } else if (next == '\0') {
                    return finish(false);
                } else {
                    ++items;
                    skipWhile(Tables::lookup_text);
                }
            }
            if (depth > stopAbove) return finish(false);
        }
    }

private:
    char at(std::size_t index) const { return index < length ? text[index] : '\0'; }

    bool is(const unsigned char* table, std::size_t index) const {
        return table[static_cast<unsigned char>(at(index))] != 0;
    }

    void skipWhile(const unsigned char* table) {
        while (is(table, position)) ++position;
    }

    // Moves past the terminator; false when the text ends first.
    bool skipPast(const char* terminator) {
        while (true) {
            std::size_t matched = 0;
            while (terminator[matched] != '\0' && at(position + matched) == terminator[matched])
                ++matched;
            if (terminator[matched] == '\0') {
                position += matched;
                return true;
            }
            if (at(position) == '\0') return false;
            ++position;
        }
    }

    bool startsWith(std::size_t index, const char* prefix) const {
        for (; *prefix != '\0'; ++prefix, ++index)
            if (at(index) != *prefix) return false;
        return true;
    }

    void skipByteOrderMark() {
        if (startsWith(0, "\xEF\xBB\xBF")) position = 3;
    }

    // The node after '<'; false where the parser fails.
    bool node() {
        const char first = at(position);
        if (first == '?') {
            // Declarations and processing instructions alike, since the readers keep neither.
            ++position;
            return skipPast("?>");
        }
        if (first == '!') {
            if (startsWith(position + 1, "--")) {
                position += 3;
                return skipPast("-->");
            }
            if (startsWith(position + 1, "[CDATA[")) {
                position += 8;
                return skipPast("]]>");
            }
            if (startsWith(position + 1, "DOCTYPE") &&
                is(Tables::lookup_whitespace, position + 8)) {
                position += 9;
                return doctype();
            }
            // Any other declaration ends at the first '>', brackets or not.
            ++position;
            return skipPast(">");
        }
        return element();
    }

    bool doctype() {
        while (at(position) != '>') {
            if (at(position) == '\0') return false;
            if (at(position) != '[') {
                ++position;
                continue;
            }
            ++position;
            for (long brackets = 1; brackets > 0; ++position) {
                const char c = at(position);
                if (c == '[') ++brackets;
                if (c == ']') --brackets;
                if (c == '\0') return false;
            }
        }
        ++position;
        return true;
    }

    bool element() {
        const std::size_t name = position;
        skipWhile(Tables::lookup_node_name);
        if (position == name) return false;
        ++items;
        skipWhile(Tables::lookup_whitespace);
        while (is(Tables::lookup_attribute_name, position)) {
            ++items;
            ++position;
            skipWhile(Tables::lookup_attribute_name);
            skipWhile(Tables::lookup_whitespace);
            if (at(position) != '=') return false;
            ++position;
            skipWhile(Tables::lookup_whitespace);
            const char quote = at(position);
            if (quote != '\'' && quote != '"') return false;
            ++position;
            skipWhile(quote == '\'' ? Tables::lookup_attribute_data_1
                                    : Tables::lookup_attribute_data_2);
            if (at(position) != quote) return false;
            ++position;
            skipWhile(Tables::lookup_whitespace);
        }
        if (at(position) == '>') {
            ++position;
            ++depth;
            if (depth > deepest) deepest = depth;
            return true;
        }
        if (at(position) != '/') return false;
        ++position;
        if (at(position) != '>') return false;
        ++position;
        return true;
    }

    NestingScan finish(bool complete) const {
        NestingScan scan;
        scan.deepest = deepest;
        scan.complete = complete;
        scan.end = position;
        scan.items = items;
        return scan;
    }

    const char* text;
    std::size_t length;
    int stopAbove;
    std::size_t position = 0;
    int depth = 0;
    int deepest = 0;
    std::size_t items = 0;
};

}  // namespace

NestingScan scanNesting(const char* text, std::size_t length, int stopAbove) {
    return Scanner(text, length, stopAbove).Run();
}

void checkNestingDepth(const char* text, std::size_t length) {
    const NestingScan scan = scanNesting(text, length, kMaxNestingDepth);
    if (scan.deepest > kMaxNestingDepth)
        CORVANE_THROW(backend::exception::RangeSerializeError, kNestedTooDeeplyMessage);
    if (scan.items > kMaxMarkupItems)
        CORVANE_THROW(backend::exception::RangeSerializeError, kTooManyMarkupItemsMessage);
}

void checkReadDepth(int depth) {
    if (depth > kMaxNestingDepth)
        CORVANE_THROW(backend::exception::RangeSerializeError, kNestedTooDeeplyMessage);
}

}  // namespace backend::serialization

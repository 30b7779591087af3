/*
 * Walks a parsed XML tree and throws RangeSerializeError at the first thing that breaks a rule.
 * One walk holds element names, attribute names, values and texts to the characters XML can hold,
 * and values and texts also to a length that xmlTextBound picks; the other looks for an attribute
 * name given twice within one element. Both follow the nodes' own links instead of recursing, so
 * deep nesting costs no stack. Neither changes the document or needs the other to have run first.
 */
#include "backend/serialization/xmlTextBounds.h"

#include <algorithm>
#include <vector>

#include "backend/exception/exception.h"

namespace backend::serialization {

// Names are compared with case: "Board" and "board" are both listed, while an element "Name" falls
// through to kOtherTextBound.
const TextBound& xmlTextBound(std::string_view element, std::string_view attribute) {
    if (attribute.empty()) {
        if (element == "name") return kNameBound;
        if (element == "range") return kRangeTextBound;
        if (element == "board" || element == "deadCards" || element == "Board" ||
            element == "Deadcards")
            return kCardsTextBound;
        // An auto-save names the document it belongs to.
        if (element == "origin") return kPathBound;
        return kOtherTextBound;
    }
    // From here the element plays no part: a "note" attribute has the same bound wherever it
    // stands. The exception for folders is made by the caller.
    if (attribute == "name") return kNameBound;
    if (attribute == "note") return kNoteBound;
    if (attribute == "text") return kRangeTextBound;
    if (attribute == "boardCards") return kCardsTextBound;
    return kOtherTextBound;
}

void checkXmlTextBounds(const rapidxml::xml_node<>& top) {
    const auto writable = [](std::string_view text) {
        if (!xmlWritable(text))
            CORVANE_THROW(backend::exception::RangeSerializeError, kUnwritableCharacterMessage);
    };
    // Length comes first, so a text that is both too long and unwritable is reported as too long.
    const auto check = [&writable](std::string_view text, const TextBound& bound) {
        if (!textWithinLimit(text, bound))
            CORVANE_THROW(backend::exception::RangeSerializeError, bound.tooLongMessage);
        writable(text);
    };
    const rapidxml::xml_node<>* node = &top;
    while (node != nullptr) {
        if (node->type() == rapidxml::node_element) {
            const std::string_view element(node->name(), node->name_size());
            // Names are written back too (a memento keeps the elements it does not know).
            writable(element);
            // A folder of the previous generation's trees is named by its first attribute,
            // whatever that is called.
            const bool folder = element == "folder";
            for (const auto* a = node->first_attribute(); a; a = a->next_attribute()) {
                writable(std::string_view(a->name(), a->name_size()));
                // For a folder with the attributes "title" and "text", in that order, "title" gets
                // kNameBound by its place and "text" gets kRangeTextBound by its name. Were "text"
                // first, it would get kNameBound.
                const TextBound& bound =
                    folder && a == node->first_attribute()
                        ? kNameBound
                        : xmlTextBound(element, std::string_view(a->name(), a->name_size()));
                check(std::string_view(a->value(), a->value_size()), bound);
            }
            // The element's own text (its first piece, also when pieces are not made as nodes).
            check(std::string_view(node->value(), node->value_size()), xmlTextBound(element, {}));
        } else if (node->type() == rapidxml::node_data || node->type() == rapidxml::node_cdata) {
            // A piece of text has no name of its own, so its parent's name picks the bound.
            // Without a parent the name is empty and kOtherTextBound applies.
            const auto* parent = node->parent();
            const std::string_view element =
                parent != nullptr ? std::string_view(parent->name(), parent->name_size())
                                  : std::string_view();
            check(std::string_view(node->value(), node->value_size()), xmlTextBound(element, {}));
        }
        // Pre-order: first child, else the next sibling of the nearest node that has one.
        if (node->first_node() != nullptr) {
            node = node->first_node();
            continue;
        }
        while (node != &top && node->next_sibling() == nullptr) node = node->parent();
        // The climb stops at top, so siblings of top are never visited. Testing for top first also
        // matters because rapidxml asserts that a node asked for its sibling has a parent, which a
        // document node lacks. For a top with children a and c, and b inside a, the order is top,
        // a, b, c.
        node = node == &top ? nullptr : node->next_sibling();
    }
}

std::string repeatedAttributeMessage(std::string_view element, std::string_view attribute) {
    // checkXmlTextBounds sets no length bound on names, so both are quoted as excerpts to keep the
    // message short.
    return "The element \"" + quotedExcerpt(element, kMaxQuotedCharacters) +
           "\" holds the attribute \"" + quotedExcerpt(attribute, kMaxQuotedCharacters) +
           "\" more than once.";
}

void checkUniqueAttributes(const rapidxml::xml_node<>& top) {
    using Attribute = rapidxml::xml_attribute<>;
    const auto nameOf = [](const Attribute& a) {
        return std::string_view(a.name(), a.name_size());
    };
    // One list serves all elements and is cleared for each, so its memory is reused. It holds
    // views into the document, not copies.
    std::vector<std::string_view> names;
    const rapidxml::xml_node<>* node = &top;
    while (node != nullptr) {
        if (node->type() == rapidxml::node_element) {
            const std::string_view element(node->name(), node->name_size());
            const auto refuse = [&element](std::string_view attribute) {
                CORVANE_THROW(backend::exception::RangeSerializeError,
                              repeatedAttributeMessage(element, attribute));
            };
            names.clear();
            for (const Attribute* a = node->first_attribute(); a; a = a->next_attribute())
                names.push_back(nameOf(*a));
            // Eight names take at most 28 comparisons. The repeat reported is the first one met in
            // document order: b, a, a, b gives a.
            if (names.size() <= 8) {
                // The writers' elements hold a few attributes: compared pairwise, in order.
                for (std::size_t i = 0; i < names.size(); ++i)
                    for (std::size_t j = 0; j < i; ++j)
                        if (names[i] == names[j]) refuse(names[i]);
            } else {
                // Sorting brings equal names together, as adjacent_find needs, and moves only the
                // views, not the attributes. With several repeated names, the lowest in byte order
                // is reported, not the first in the document.
                std::sort(names.begin(), names.end());
                const auto twice = std::adjacent_find(names.begin(), names.end());
                if (twice != names.end()) refuse(*twice);
            }
        }
        // Pre-order: first child, else the next sibling of the nearest node that has one.
        if (node->first_node() != nullptr) {
            node = node->first_node();
            continue;
        }
        while (node != &top && node->next_sibling() == nullptr) node = node->parent();
        node = node == &top ? nullptr : node->next_sibling();
    }
}

}  // namespace backend::serialization

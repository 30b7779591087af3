/*
 * Builds an XML document as a tree of values and turns it into text in one recursive pass. The
 * shape helpers nest by value: actions go into a variant, variants into a line, lines into a
 * scenario and scenarios into the file, which adds the declaration and the root element. Escaping
 * happens only when the text is written, so callers pass plain text. Attributes and children come
 * out in the order they were added.
 */
#pragma once

// A small writer of previous-generation analysis files for tests: documents are built from
// elements (name, attributes, text, children) with helpers for the usual scenario, line, variant
// and action shapes, so that a test states only what it is about.

#include <string>
#include <utility>
#include <vector>

namespace cvaWriter {

// Each input character is looked at once, so the ampersand of an entity just written is not
// escaped again: a&b becomes a&amp;b. Apostrophes stay as they are, since attribute values are
// written in double quotes.
inline std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The helpers fill this aggregate by position (name, attributes, text, children), so reordering
// the fields would break them.
struct Xml {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<Xml> children;

    // Appends without looking for the key: a name added twice is written twice.
    Xml& attribute(const std::string& key, const std::string& value) {
        attributes.emplace_back(key, value);
        return *this;
    }
    // Returns this element, not the added one, so chained calls add siblings.
    Xml& child(Xml element) {
        children.push_back(std::move(element));
        return *this;
    }
    // A child element holding only text.
    Xml& field(const std::string& key, const std::string& value) {
        return child(Xml{key, {}, value, {}});
    }
    std::string str() const {
        std::string out = "<" + name;
        for (const auto& [key, value] : attributes)
            out += " " + key + "=\"" + escaped(value) + "\"";
        // A field with an empty value also ends up here, as a self-closed element.
        if (text.empty() && children.empty()) return out + "/>";
        // Text comes before all children, whatever order they were set in.
        out += ">" + escaped(text);
        for (const Xml& element : children) out += element.str();
        return out + "</" + name + ">";
    }
};

// A player's range tree: one range "name" with the text.
inline Xml rangeTree(const std::string& tag, const std::string& name, const std::string& text) {
    Xml range{"range", {}, "", {}};
    range.attribute("name", name)
        .attribute("text", text)
        .attribute("usesColor", "true")
        .attribute("colorFrom", "1,2,3")
        .attribute("colorTo", "4,5,6")
        .attribute("exclusive", "false");
    return Xml{tag, {{"version", "1.99.0"}}, "", {range}};
}

// An action with its code, range, size and both players' stacks before it.
inline Xml action(const std::string& code, const std::string& range, const std::string& size = "0",
                  const std::string& player1Stack = "100",
                  const std::string& player2Stack = "100") {
    Xml element{"LineAction", {{"action", code}}, "", {}};
    element.field("range", range)
        .field("size", size)
        .field("player1sEffectiveStackSizeBeforeAction", player1Stack)
        .field("player2sEffectiveStackSizeBeforeAction", player2Stack);
    return element;
}

inline Xml variant(const std::string& name, const std::string& forPlayer,
                   const std::string& deadmoney, std::vector<Xml> actions) {
    Xml element{"LineVariant", {{"name", name}}, "", {}};
    element.field("forPlayer", forPlayer).field("deadmoney", deadmoney);
    // The wrapper element is written even when there are no actions.
    element.child(Xml{"LineActions", {}, "", std::move(actions)});
    return element;
}

inline Xml line(const std::string& name, const std::string& street, std::vector<Xml> variants) {
    Xml element{"Line", {{"name", name}}, "", {}};
    // The sequence is "bc" for every line, whatever actions its variants hold.
    element.field("forStreet", street).field("actionSequence", "bc");
    element.child(Xml{"LineVariants", {}, "", std::move(variants)});
    return element;
}

inline Xml scenario(const std::string& name, const std::string& board, const std::string& dead,
                    std::vector<Xml> lines) {
    Xml element{"Scenario", {{"name", name}}, "", {}};
    // Names and ranges of both players are fixed, so tests can rely on them.
    element.child(rangeTree("Player1", "Hero", "AA,KK"))
        .child(rangeTree("Player2", "Villain", "QQ+,AKs"))
        .field("Board", board)
        .field("Deadcards", dead);
    element.child(Xml{"EV_FE_Lines", {}, "", std::move(lines)});
    return element;
}

inline std::string file(std::vector<Xml> scenarios) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
           Xml{"Scenarios", {}, "", std::move(scenarios)}.str();
}

}  // namespace cvaWriter

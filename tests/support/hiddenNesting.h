#pragma once

// Deep element nesting behind markup that a naive depth count misreads: an unknown declaration
// with a bracket (<!x[>, which ends at its first '>'), an element name with a quote (<x'>), and
// the same characters inside comments, CDATA, processing instructions and a doctype. Each shape
// is placed once before a plain nest of <a> elements inside a root element, so that a reader's
// depth check either counts the levels behind it or lets the parser recurse into them.

#include <string>
#include <vector>

namespace hiddenNesting {

struct Shape {
    const char* name;
    std::string before;  // placed before the nest
    std::string after;   // placed after it
    int opens;           // levels the shape itself opens
    bool atAMillion;     // also tried a million levels deep (the two basic constructs)
};

inline const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all{
        {"unknown declaration with a bracket", "<!x[>", "", 0, true},
        {"unknown declaration with a bracket and a quote", "<!x['>", "", 0, false},
        {"quote in an element name", "<x'>", "</x'>", 1, true},
        {"quotes in a name and an attribute", "<x' y=\"'\">", "</x'>", 1, false},
        {"bracket and quote in a comment", "<!-- <!x[ ' -->", "", 0, false},
        {"bracket and quote in CDATA", "<![CDATA[ <!x[ ' ]]>", "", 0, false},
        {"bracket and quote in a processing instruction", "<?p <!x[ ' ?>", "", 0, false},
        {"doctype with an internal subset", "<!DOCTYPE r [ <!x> ' ]>", "", 0, false},
        {"slash-gt in a quoted value", "<b v='/>'>", "</b>", 1, false},
    };
    return all;
}

// The root, the shape and `levels` plain levels: root + shape.opens + levels deep.
inline std::string document(const Shape& shape, int levels, const std::string& root = "r") {
    std::string text;
    text.reserve(static_cast<std::size_t>(levels) * 7 + 64);
    text += "<" + root + ">" + shape.before;
    for (int i = 0; i < levels; ++i) text += "<a>";
    for (int i = 0; i < levels; ++i) text += "</a>";
    text += shape.after + "</" + root + ">";
    return text;
}

// Plain levels that make the whole document exactly `depth` deep.
inline int levelsFor(const Shape& shape, int depth) {
    return depth - 1 - shape.opens;
}

inline constexpr int kMillion = 1000000;

// The plain levels to try with a shape: a document exactly `limit` deep, one a level deeper and,
// for the basic constructs, one a million levels deeper.
inline std::vector<int> levelsToTry(const Shape& shape, int limit) {
    std::vector<int> levels{levelsFor(shape, limit), levelsFor(shape, limit) + 1};
    if (shape.atAMillion) levels.push_back(kMillion);
    return levels;
}

}  // namespace hiddenNesting

#pragma once

// Documents are read by recursive code (the XML parser itself and the readers that walk the
// elements). Before a text is parsed its element nesting is measured, so that a hostile file
// ends in an error instead of a stack overflow; the readers stop at the same depth.

#include <cstddef>
#include <limits>

namespace backend::serialization {

// Deepest element nesting accepted in any document (the root element is level 1). An EV/FE tree
// nests an element per node: one of the most nodes a tree may have (evFe::kMaxTreeNodes), all in
// one line, stands a few levels below an analysis document's root, and so do its range trees,
// which grow by a level at each action of the line.
inline constexpr int kMaxNestingDepth = 2100;
inline constexpr const char* kNestedTooDeeplyMessage = "document nested too deeply";
// Most elements, attributes and pieces of text in one document: the parser makes a node of about
// a hundred bytes of each, so a file of tiny elements would otherwise take many times its size.
inline constexpr std::size_t kMaxMarkupItems = 1000000;
inline constexpr const char* kTooManyMarkupItemsMessage = "document holds too many elements";

// What a scan of the markup found.
struct NestingScan {
    // The most elements open at once (an empty-element tag <a/> opens none).
    int deepest = 0;
    // True when the scan reached the end of the text; false when it stopped where the parser
    // fails or once more than stopAbove elements were open. `end` is where it stopped.
    bool complete = false;
    std::size_t end = 0;
    // The elements, attributes and pieces of text read up to `end` (the nodes the parser makes).
    std::size_t items = 0;
};

// Reads the markup of the text (zero-terminated or of the given length) the way the XML parser
// does, without recursion and without building anything, and stops early once more than
// stopAbove elements are open. The depth it reports is never below the depth the parser reaches
// on the same text (see the source for why).
NestingScan scanNesting(const char* text, std::size_t length,
                        int stopAbove = std::numeric_limits<int>::max());

// Throws RangeSerializeError with kNestedTooDeeplyMessage when the parser would nest elements
// deeper than kMaxNestingDepth, with kTooManyMarkupItemsMessage when it would make more than
// kMaxMarkupItems nodes. It does not check that the text is well formed (the parser does that).
void checkNestingDepth(const char* text, std::size_t length);

// Throws the same error when depth exceeds kMaxNestingDepth; the recursive readers call it on
// every level they enter.
void checkReadDepth(int depth);

}  // namespace backend::serialization

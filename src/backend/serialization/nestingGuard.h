#pragma once

// Documents are read by recursive code (the XML parser itself and the readers that walk the
// elements). Before a text is parsed its element nesting is measured, so that a hostile file
// ends in an error instead of a stack overflow; the readers stop at the same depth.

#include <cstddef>

namespace backend::serialization {

// Deepest element nesting accepted in any document (the root element is level 1).
inline constexpr int kMaxNestingDepth = 1000;
inline constexpr const char* kNestedTooDeeplyMessage = "document nested too deeply";

// Scans the text (zero-terminated or of the given length) and throws RangeSerializeError with
// kNestedTooDeeplyMessage when elements are nested deeper than kMaxNestingDepth. The scan follows
// start tags, end tags, empty-element tags, comments, CDATA sections, processing instructions and
// declarations; it does not check that the text is well formed (the parser does that).
void checkNestingDepth(const char* text, std::size_t length);

// Throws the same error when depth exceeds kMaxNestingDepth; the recursive readers call it on
// every level they enter.
void checkReadDepth(int depth);

}  // namespace backend::serialization

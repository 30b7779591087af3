#pragma once

// The bound of every text of the program's XML documents (range-tree files, analysis documents,
// EV/FE mementos, the previous generation's files), checked on a parsed document before any of
// its texts is kept.

#include <string>
#include <string_view>

#include "backend/serialization/rapidXml.h"
#include "backend/serialization/textLimits.h"

namespace backend::serialization {

// The bound of the value of attribute `attribute` of element `element`, or of the element's own
// text when `attribute` is empty: names (attribute or element "name", a folder's naming
// attribute) kNameBound, notes kNoteBound, range texts (attribute "text", element "range")
// kRangeTextBound, board and dead-card texts kCardsTextBound, an auto-save's origin (element
// "origin") kPathBound, anything else kOtherTextBound.
const TextBound& xmlTextBound(std::string_view element, std::string_view attribute);

// Throws backend::exception::RangeSerializeError with the bound's message for the first attribute
// value or text, in the node or below it, longer than its bound (xmlTextBound), and with
// kUnwritableCharacterMessage for the first text, value or name that holds a character XML 1.0
// cannot hold (xmlCharacters.h). Linear in the document; no recursion.
void checkXmlTextBounds(const rapidxml::xml_node<>& top);

// Throws backend::exception::RangeSerializeError with repeatedAttributeMessage for the first
// element, in the node or below it, that holds two attributes of the same name: such a text is no
// well-formed XML, and the parser keeps both while every lookup takes the first. Linear in the
// document (an element of many attributes is sorted); no recursion.
void checkUniqueAttributes(const rapidxml::xml_node<>& top);
// The element "range" holds the attribute "rangeChildren" more than once.
std::string repeatedAttributeMessage(std::string_view element, std::string_view attribute);

}  // namespace backend::serialization

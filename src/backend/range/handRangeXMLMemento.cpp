/*
 * Moves the text in once and hands it out by reference, without copying.
 */
#include "backend/range/handRangeXMLMemento.h"

namespace backend::serialization {

HandRangeXMLMemento::HandRangeXMLMemento(std::string text) : text(std::move(text)) {}

const std::string& HandRangeXMLMemento::GetString() const {
    return text;
}

}  // namespace backend::serialization

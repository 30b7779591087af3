#pragma once

// Writing and reading a range as its weighted user text: the text form of the range's stored form
// (see handRangeXMLMemento.h), built with the range model.

#include <istream>
#include <ostream>

namespace backend::range {
class HandRange;
}

namespace backend::serialization {

// Writes the range's weighted user text, without separator or line end.
std::ostream& operator<<(std::ostream& stream, const backend::range::HandRange& range);
// Reads one white-space delimited word and sets the range from it as user text, also when the
// word is empty (the stream's fail state is then set).
std::istream& operator>>(std::istream& stream, backend::range::HandRange& range);

}  // namespace backend::serialization

/*
 * Writes a range as the accessor's weighted user text and sets a range from such text through the
 * manipulator.
 */
#include "backend/range/handRangeStream.h"

#include <string>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"

namespace backend::serialization {

std::ostream& operator<<(std::ostream& stream, const backend::range::HandRange& range) {
    stream << backend::range::HandRangeStringAccessor(range).GetUserString();
    return stream;
}

std::istream& operator>>(std::istream& stream, backend::range::HandRange& range) {
    std::string word;
    stream >> word;
    // Restoring applies even an empty reading, so an empty word empties the range;
    // SetRangeByUserString would leave it unchanged.
    backend::range::HandRangeStringManipulator(range).RestoreRangeByUserString(word);
    return stream;
}

}  // namespace backend::serialization

// Range text of the previous generation against its range model.
//
// The first byte chooses the path: 't' technical text read into a range, 'u' typed user text
// (validated first), anything else user text converted without validation. Only the walk failure
// "Invalid value description." may leave the model, and only on the unvalidated path. Every
// stored mask stays within its class, and the range reads back from both of its text forms.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "backend/serialization/legacy/handRange.h"
#include "backend/serialization/legacy/handRangeString.h"
#include "backend/serialization/legacy/rangeStringOperations.h"

namespace {

namespace legacy = backend::serialization::legacy;

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s\n  text: \"%s\"\n", what, text.c_str());
    std::abort();
}

void checkRange(const legacy::HandRange& range, const std::string& text) {
    if (range.GetHands().size() != 169) fail("a class went missing", text);
    for (const auto& element : range.GetHands()) {
        if (element.suits.mask & ~element.suits.maxSuits) fail("mask outside its class", text);
    }
    const auto words = range.CreateInternalMemento().GetHandInformation();
    legacy::HandRange fromTechnical;
    legacy::HandRangeStringManipulator(fromTechnical)
        .SetRangeByTechnicalString(legacy::HandRangeStringAccessor(range).GetTechnicalString());
    if (fromTechnical.CreateInternalMemento().GetHandInformation() != words) {
        fail("technical text does not read back", text);
    }
    const std::string user = legacy::HandRangeStringAccessor(range).GetUserString();
    legacy::HandRange fromUser;
    legacy::HandRangeStringManipulator(fromUser).SetRangeByUserString(user);
    if (fromUser.CreateInternalMemento().GetHandInformation() != words) {
        fail("user text does not read back", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    legacy::HandRange range;
    if (data[0] == 't') {
        legacy::HandRangeStringManipulator(range).SetRangeByTechnicalString(text);
        (void)legacy::RangeStringOperations::calculateRangeNumbersByTechnicalTextRange(text);
    } else if (data[0] == 'u') {
        legacy::HandRangeStringManipulator(range).SetRangeByUserString(text);
        std::string validated = text;
        legacy::RangeStringOperations::validateText(validated);
        std::string again = validated;
        legacy::RangeStringOperations::validateText(again);
        if (again != validated) fail("validation is not stable", text);
    } else {
        try {
            legacy::HandRangeStringManipulator(range).insertRangeByUserString(text, true);
        } catch (const std::runtime_error& e) {
            if (std::string(e.what()) != "Invalid value description.") fail(e.what(), text);
            if (!range.IsEmpty()) fail("a failed read changed the range", text);
        }
        try {
            (void)legacy::RangeStringOperations::getUserStringFromTechnicalString(text);
        } catch (const std::runtime_error& e) {
            if (std::string(e.what()) != "Invalid value description.") fail(e.what(), text);
        }
    }
    checkRange(range, text);
    return 0;
}

// Range text from outside (typed by the user, pasted, read from files) against the range model.
//
// The first byte chooses the form: 't' technical text, anything else user text; the rest is the
// text. Only std::runtime_error (the model's error for unreadable technical text and cards) may
// leave the model; anything else, a crash or a sanitizer report is a finding. User text also
// round-trips: text -> range -> user text -> range gives the same range, that is the same hands
// in groups of the same weights (text cannot name a group without hands, so empty groups do not
// count).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/rangeStringOperations.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringAccessor;
using backend::range::HandRangeStringManipulator;

[[noreturn]] void fail(const char* what, const std::string& text, const std::string& written) {
    std::fprintf(stderr, "%s\n  text: \"%s\"\n  written: \"%s\"\n", what, text.c_str(),
                 written.c_str());
    std::abort();
}

// Per weight that holds hands, its hands as technical text.
std::map<int, std::string> holdings(const HandRange& range) {
    std::map<int, std::string> held;
    const HandRangeStringAccessor accessor(range);
    for (const int weight : range.GetUsedWeights()) {
        std::string hands = accessor.GetTechnicalStringForWeight(weight);
        if (!hands.empty()) held.emplace(weight, std::move(hands));
    }
    return held;
}

void userText(const std::string& text) {
    HandRange range;
    HandRangeStringManipulator(range).SetRangeByUserString(text);
    const std::string written = HandRangeStringAccessor(range).GetUserString();
    HandRange again;
    HandRangeStringManipulator(again).SetRangeByUserString(written);
    if (holdings(again) != holdings(range)) fail("user text does not round-trip", text, written);
    // The technical form of the same range reads back to it as well.
    const std::string technical = HandRangeStringAccessor(range).GetTechnicalString();
    HandRange fromTechnical;
    HandRangeStringManipulator(fromTechnical).SetRangeByTechnicalString(technical);
    if (holdings(fromTechnical) != holdings(range))
        fail("technical text of a range does not read back", text, technical);
}

void technicalText(const std::string& text) {
    try {
        HandRange range;
        HandRangeStringManipulator(range).SetRangeByTechnicalString(text);
        (void)HandRangeStringAccessor(range).GetUserString();
    } catch (const std::runtime_error&) {
        // Unreadable technical text is refused with this error.
    }
    try {
        // The engine reads the same text as one group's hand list.
        (void)backend::intensiveCalculations::getCardsInOne(text, 0);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if (data[0] == 't')
            technicalText(text);
        else
            userText(text);
    } catch (const std::runtime_error&) {
        // Allowed to escape the model; nothing more to check.
    }
    return 0;
}

// The previous generation's stored tree blob from outside: every input is either rejected with
// RangeSerializeError or becomes legacy range-tree XML that the current range-tree reader reads.
// Any other exception, or a text the reader refuses, is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "backend/exception/exception.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/legacy/storedTree.h"
#include "backend/serialization/serializer.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view blob(reinterpret_cast<const char*>(data), size);
    std::string text;
    try {
        text = backend::serialization::legacy::getXMLMementoFromInternalTreeMemento(blob);
    } catch (const backend::exception::RangeSerializeError&) {
        return 0;
    } catch (const std::exception& e) {
        fail("the stored tree failed with another exception", e.what());
    }
    try {
        std::istringstream input(text);
        backend::range::Tree tree;
        backend::serialization::operator>>(input, tree);
    } catch (const std::exception& e) {
        fail(e.what(), text);
    }
    return 0;
}

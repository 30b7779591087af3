// A range-tree document from outside (an imported file, the stored library) read into a library
// that already holds ranges.
//
// Reading may fail with an exception; then the library must be exactly as before. When it
// succeeds, what it holds is written and read again and must give the same document. A crash, a
// sanitizer report or a broken check is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "backend/serialization/serializer.h"
#include "rangeTreeTestSupport.h"

namespace {

std::string write(const backend::range::Tree& tree) {
    std::ostringstream stream;
    backend::serialization::operator<<(stream, tree);
    return stream.str();
}

[[noreturn]] void fail(const char* what, const std::string& document) {
    std::fprintf(stderr, "%s\n%s\n", what, document.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    backend::range::Tree library = serializationTest::libraryExample();
    const std::string before = write(library);
    std::istringstream stream(input);
    try {
        backend::serialization::operator>>(stream, library);
    } catch (const std::exception&) {
        if (write(library) != before) fail("a failed read changed the library", input);
        return 0;
    }
    const std::string written = write(library);
    backend::range::Tree again;
    std::istringstream back(written);
    try {
        backend::serialization::operator>>(back, again);
    } catch (const std::exception& error) {
        fail(error.what(), written);
    }
    if (write(again) != written) fail("a written library reads back differently", written);
    return 0;
}

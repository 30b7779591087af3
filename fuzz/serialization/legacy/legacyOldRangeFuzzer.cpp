// The older NUL-separated range format from outside. A damaged stream is refused with
// RangeSerializeError, too many entries for the standard colours with "All colors in use.";
// either way the tree stays empty. A read tree is consistent: the whole range first, every entry
// a Block range below it holding only what the whole range holds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "backend/exception/exception.h"
#include "backend/serialization/legacy/treeXml.h"

namespace {

namespace legacy = backend::serialization::legacy;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    legacy::Tree tree;
    try {
        legacy::readOldBinaryRange(stream, tree);
    } catch (const backend::exception::RangeSerializeError& e) {
        if (std::string(e.what()) != "old range format is damaged") fail(e.what());
        if (tree.GetNumberOfNodes() != 0) fail("tree not left empty");
        return 0;
    } catch (const std::logic_error& e) {
        if (std::string(e.what()) != "All colors in use.") fail(e.what());
        if (tree.GetNumberOfNodes() != 0) fail("tree not left empty");
        return 0;
    }
    if (tree.GetNumberOfNodes() == 0 || tree.rangeNode(0).GetName() != "Full Range") {
        fail("whole range missing");
    }
    const auto whole = tree.GetRange(0).CreateInternalMemento().GetHandInformation();
    for (unsigned i = 1; i < tree.GetNumberOfNodes(); ++i) {
        const auto& node = tree.rangeNode(i);
        if (node.GetParentIndex() != 0 || node.GetInsertMode() != legacy::TreeInsertMode::Block) {
            fail("entry not below the whole range");
        }
        const auto words = node.GetRange().CreateInternalMemento().GetHandInformation();
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (words[k] & ~whole[k]) fail("entry holds more than the whole range");
        }
    }
    (void)tree.CreateXMLMemento(legacy::kNoNode);
    return 0;
}

// Legacy range-tree XML from outside read by the three readers: into a fresh tree, below a
// node and over a node of a small tree. A failure must leave the tree exactly as it was; a
// successful read leaves a consistent tree whose document reads back with the same nodes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "backend/serialization/legacy/handRangeString.h"
#include "backend/serialization/legacy/treeXml.h"

namespace {

namespace legacy = backend::serialization::legacy;
using legacy::kNoNode;

[[noreturn]] void fail(const char* what, const std::string& document) {
    std::fprintf(stderr, "%s\n%s\n", what, document.c_str());
    std::abort();
}

void sample(legacy::Tree& tree) {
    tree.AddFolder(kNoNode, "F", kNoNode);
    auto& range = tree.InsertNewEmptyNonExclusiveRange(0, "R", false, {}, kNoNode);
    legacy::HandRangeStringManipulator(range.GetRange()).SetRangeByUserString("QQ+,AKs");
    auto& block = tree.InsertNewEmptyExclusiveRange(1, "B", legacy::TreeInsertMode::Block, false,
                                                    {}, kNoNode);
    legacy::HandRangeStringManipulator(block.GetRange()).SetRangeByUserString("AA");
}

void checkConsistent(const legacy::Tree& tree, const std::string& input) {
    const unsigned n = tree.GetNumberOfNodes();
    for (unsigned i = 0; i < n; ++i) {
        const auto& node = tree.GetNode(i);
        if (node.GetIndexInTree() != i) fail("index mismatch", input);
        const unsigned parent = node.GetParentIndex();
        if (parent != kNoNode) {
            if (parent >= n) fail("parent outside", input);
            const auto& siblings = tree.GetNode(parent).GetChildIndices();
            if (std::count(siblings.begin(), siblings.end(), i) != 1) fail("unlisted child", input);
        }
        for (unsigned c : node.GetChildIndices()) {
            if (c >= n || tree.GetNode(c).GetParentIndex() != i) fail("child link", input);
        }
    }
}

void afterSuccess(const legacy::Tree& tree, const std::string& input) {
    checkConsistent(tree, input);
    // The tree's own document reads back (the rules may settle overlaps differently, so only
    // the structure is compared).
    const std::string written = tree.CreateXMLMemento(kNoNode);
    legacy::Tree again;
    again.RestoreFromMemento(written, kNoNode);
    checkConsistent(again, input);
    if (again.GetNumberOfNodes() != tree.GetNumberOfNodes()) fail("document loses nodes", input);
}

template <typename Read>
void attempt(legacy::Tree& tree, const std::string& input, Read&& read) {
    const std::string before = tree.CreateXMLMemento(kNoNode);
    const auto internalBefore = tree.CreateInternalMemento(kNoNode).GetNodeInformation().size();
    try {
        read();
    } catch (const std::exception&) {
        if (tree.CreateXMLMemento(kNoNode) != before ||
            tree.CreateInternalMemento(kNoNode).GetNodeInformation().size() != internalBefore) {
            fail("a failed read changed the tree", input);
        }
        return;
    }
    afterSuccess(tree, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        legacy::Tree fresh;
        attempt(fresh, input, [&] { fresh.RestoreFromMemento(input, kNoNode); });
    }
    for (unsigned node : {0u, 1u}) {
        legacy::Tree tree;
        sample(tree);
        attempt(tree, input, [&] { tree.InsertFromMemento(input, node, 0); });
        legacy::Tree overwritten;
        sample(overwritten);
        attempt(overwritten, input, [&] { overwritten.RestoreFromMemento(input, node); });
    }
    return 0;
}

/*
 * Turns a legacy tree into plain values that gtest can compare. describe flattens the node table
 * into one string, using wordsOf for the range masks, so two trees can be compared, or one tree
 * before and after a failed call. expectConsistent checks the links and range nesting inside a
 * single tree, and messageOf turns an exception into its text.
 */
#pragma once
// Helpers shared by the legacy tree and tree XML tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/serialization/legacy/tree.h"

namespace legacyTreeTest {

namespace legacy = backend::serialization::legacy;

// An empty result means the call returned normally, or threw an exception whose text is empty.
inline std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

inline std::vector<unsigned> wordsOf(const legacy::HandRange& range) {
    return range.CreateInternalMemento().GetHandInformation();
}

// Structure, names, kinds, flags, colours and masks of every node, in table order.
inline std::string describe(const legacy::Tree& tree) {
    std::string out;
    for (unsigned i = 0; i < tree.GetNumberOfNodes(); ++i) {
        const auto& node = tree.GetNode(i);
        out += std::to_string(i) + ":" + std::to_string(node.GetIndexInTree()) + "^" +
               std::to_string(static_cast<int>(node.GetParentIndex())) + "[";
        for (unsigned c : node.GetChildIndices()) out += std::to_string(c) + " ";
        out += "]";
        // The kind test has to come before the static casts, which check nothing at run time.
        if (node.IsFolder()) {
            out += "F " + static_cast<const legacy::TreeFolderNode&>(node).GetName();
        } else {
            const auto& r = static_cast<const legacy::TreeRangeNode&>(node);
            const auto& c = r.GetColor();
            out += "R " + r.GetName() + (r.IsExclusive() ? " x" : " -") +
                   std::to_string(static_cast<unsigned>(r.GetInsertMode())) + " " +
                   std::to_string(c.fromRed) + "," + std::to_string(c.fromGreen) + "," +
                   std::to_string(c.fromBlue) + "," + std::to_string(c.toRed) + "," +
                   std::to_string(c.toGreen) + "," + std::to_string(c.toBlue) + "," +
                   (c.usesColor ? "1" : "0") + " ";
            for (unsigned w : wordsOf(r.GetRange())) out += std::to_string(w) + ".";
        }
        out += "\n";
    }
    return out;
}

// Indices, parent and child links agree; every range below a range holds only what it holds.
inline void expectConsistent(const legacy::Tree& tree) {
    // A failing ASSERT leaves just this helper, so the calling test goes on after it.
    const unsigned n = tree.GetNumberOfNodes();
    for (unsigned i = 0; i < n; ++i) {
        const auto& node = tree.GetNode(i);
        ASSERT_EQ(node.GetIndexInTree(), i);
        const unsigned parent = node.GetParentIndex();
        if (parent != legacy::kNoNode) {
            ASSERT_LT(parent, n);
            const auto& siblings = tree.GetNode(parent).GetChildIndices();
            // Exactly one entry is wanted: 0 means the parent has lost the child, 2 means it lists
            // the child twice.
            ASSERT_EQ(std::count(siblings.begin(), siblings.end(), i), 1) << i;
            if (node.IsRange() && tree.GetNode(parent).IsRange()) {
                const auto own = wordsOf(tree.GetRange(i));
                const auto above = wordsOf(tree.GetRange(parent));
                for (std::size_t k = 0; k < own.size(); ++k) {
                    // Bits set in the child but not in the parent must be none: own 0110 under
                    // above 0100 leaves 0010 and fails.
                    ASSERT_EQ(own[k] & ~above[k], 0u) << "node " << i << " class " << k;
                }
            }
        }
        for (unsigned c : node.GetChildIndices()) {
            ASSERT_LT(c, n);
            ASSERT_EQ(tree.GetNode(c).GetParentIndex(), i);
        }
    }
}

}  // namespace legacyTreeTest

#pragma once

#include "backend/range/tree/tree.h"

namespace backend::range::treeCharacteristics {

struct TreeNumbers {
    // Range nodes reached through a range node (the groups of a range).
    int numberOfGroups = 0;
    // All other range nodes.
    int numberOfRanges = 0;
    int numberOfFolders = 0;

    bool operator==(const TreeNumbers& other) const {
        return numberOfGroups == other.numberOfGroups && numberOfRanges == other.numberOfRanges &&
               numberOfFolders == other.numberOfFolders;
    }
    bool operator!=(const TreeNumbers& other) const { return !(*this == other); }
};

// Counts the tree depth first from the root; an external reference counts as its target (and its
// target's subtree is walked).
TreeNumbers retrieveNumbers(const Tree& tree);

}  // namespace backend::range::treeCharacteristics

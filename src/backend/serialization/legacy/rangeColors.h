#pragma once
// The 16 standard colour pairs that new ranges of the legacy tree take, skipping those already
// shown in the new range's family (its topmost range node, below a folder or at top level, with
// everything below it).
#include <vector>

#include "backend/range/tree/colorPair.h"

namespace backend::serialization::legacy {

class Tree;
class TreeRangeNode;

struct RangeColor {
    int fromRed = 0;
    int fromGreen = 0;
    int fromBlue = 0;
    int toRed = 0;
    int toGreen = 0;
    int toBlue = 0;
    bool flag = false;

    // Six channels and the flag.
    bool operator==(const RangeColor& other) const;
};

class StandardRangeColors {
public:
    StandardRangeColors();
    const std::vector<RangeColor>& GetColors() const { return colors; }

private:
    std::vector<RangeColor> colors;
};

extern const StandardRangeColors standardRangeColors;

// The node itself when its parent is a folder or the top level, else its parent's topmost node.
const TreeRangeNode* getTopmostRangeNode(Tree& tree, const TreeRangeNode* node);
// One entry per standard colour: 1 when a range node of the family shows its six channels.
// Folders below a range start no part of its family and are not searched.
std::vector<unsigned> getUsedStandardColorIndices(Tree& tree, const TreeRangeNode& node);
// The first unused standard colour; std::logic_error "All colors in use." when none is left.
RangeColor generateRangeColor(Tree& tree, const TreeRangeNode& node);
std::vector<RangeColor> getUnusedStandardColors(Tree& tree, const TreeRangeNode& node);
// The six channels with the uses-colour flag false.
backend::range::ColorPair convert(const RangeColor& color);

}  // namespace backend::serialization::legacy

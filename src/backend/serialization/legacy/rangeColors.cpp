/*
 * Picks colours for range nodes from a fixed table by checking which entries the node's family
 * already shows. The search climbs to the topmost range node, walks down through its range
 * descendants and marks each table entry it meets. Both the single pick and the list of free
 * colours read those marks, index by index, against the same table.
 */
#include "backend/serialization/legacy/rangeColors.h"

#include <stdexcept>

#include "backend/serialization/legacy/tree.h"

namespace backend::serialization::legacy {

bool RangeColor::operator==(const RangeColor& other) const {
    return fromRed == other.fromRed && fromGreen == other.fromGreen && fromBlue == other.fromBlue &&
           toRed == other.toRed && toGreen == other.toGreen && toBlue == other.toBlue &&
           flag == other.flag;
}

// The order of the rows matters: generateRangeColor hands them out from the top. A row holds red,
// green and blue of the start colour, then of the end colour.
StandardRangeColors::StandardRangeColors() {
    const int table[16][6] = {
        {252, 112, 91, 232, 112, 101},  {111, 232, 122, 91, 202, 101},
        {151, 162, 242, 111, 122, 222}, {242, 242, 111, 202, 202, 91},
        {242, 192, 62, 212, 162, 42},   {242, 91, 242, 222, 91, 221},
        {111, 242, 242, 101, 222, 222}, {192, 62, 41, 172, 42, 31},
        {51, 172, 62, 41, 152, 51},     {255, 62, 164, 235, 42, 144},
        {202, 122, 42, 182, 102, 32},   {242, 242, 255, 212, 212, 255},
        {255, 192, 192, 255, 172, 172}, {172, 255, 192, 152, 235, 172},
        {255, 255, 255, 255, 255, 192}, {255, 22, 22, 255, 255, 42},
    };
    for (const auto& row : table) {
        colors.push_back(RangeColor{row[0], row[1], row[2], row[3], row[4], row[5], true});
    }
}

// Filled during static initialisation, so static objects in other source files must not rely on it
// while they are being constructed.
const StandardRangeColors standardRangeColors;

// Climbs while the parent is a range. The node must not be null, and it is returned itself if the
// first step already fails.
const TreeRangeNode* getTopmostRangeNode(Tree& tree, const TreeRangeNode* node) {
    const TreeRangeNode* current = node;
    while (current->GetParentIndex() != kNoNode) {
        const TreeNode& parent = tree.GetNode(current->GetParentIndex());
        if (!parent.IsRange()) break;
        // Allowed only after the IsRange test above, because static_cast checks nothing itself.
        current = static_cast<const TreeRangeNode*>(&parent);
    }
    return current;
}

std::vector<unsigned> getUsedStandardColorIndices(Tree& tree, const TreeRangeNode& node) {
    const auto& colors = standardRangeColors.GetColors();
    std::vector<unsigned> used(colors.size(), 0);
    const TreeRangeNode* top = getTopmostRangeNode(tree, &node);
    // An explicit stack replaces recursion. The order of visits is irrelevant, since the marks are
    // just set to 1.
    std::vector<const TreeRangeNode*> work{top};
    while (!work.empty()) {
        const TreeRangeNode* visited = work.back();
        work.pop_back();
        const auto& c = visited->GetColor();
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const auto& s = colors[i];
            // The six channels alone decide. The table rows differ from each other, so the search
            // can stop at the first match.
            if (c.fromRed == s.fromRed && c.fromGreen == s.fromGreen && c.fromBlue == s.fromBlue &&
                c.toRed == s.toRed && c.toGreen == s.toGreen && c.toBlue == s.toBlue) {
                used[i] = 1;
                break;
            }
        }
        for (unsigned child : visited->GetChildIndices()) {
            const TreeNode& childNode = tree.GetNode(child);
            if (childNode.IsRange()) work.push_back(static_cast<const TreeRangeNode*>(&childNode));
        }
    }
    return used;
}

// The node's own colour counts as used too, as it belongs to the family searched. If entries 0 and
// 1 are taken, entry 2 is returned.
RangeColor generateRangeColor(Tree& tree, const TreeRangeNode& node) {
    const auto used = getUsedStandardColorIndices(tree, node);
    const auto& colors = standardRangeColors.GetColors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (used[i] == 0) return colors[i];
    }
    throw std::logic_error("All colors in use.");
}

std::vector<RangeColor> getUnusedStandardColors(Tree& tree, const TreeRangeNode& node) {
    const auto used = getUsedStandardColorIndices(tree, node);
    std::vector<RangeColor> unused;
    const auto& colors = standardRangeColors.GetColors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (used[i] == 0) unused.push_back(colors[i]);
    }
    return unused;
}

backend::range::ColorPair convert(const RangeColor& color) {
    backend::range::ColorPair pair;
    pair.fromRed = color.fromRed;
    pair.fromGreen = color.fromGreen;
    pair.fromBlue = color.fromBlue;
    pair.toRed = color.toRed;
    pair.toGreen = color.toGreen;
    pair.toBlue = color.toBlue;
    // Fixed to false whatever color.flag says; the standard colours carry true there.
    pair.usesColor = false;
    return pair;
}

}  // namespace backend::serialization::legacy

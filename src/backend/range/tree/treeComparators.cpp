/*
 * Orders two subtrees by a chain of three-way comparisons in which the first difference decides.
 * Each pair of nodes is resolved through external references and compared by kind, child count and
 * note, then by what its kind adds, and only then child by child in pre-order.
 */
#include "backend/range/tree/treeComparators.h"

#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::range::treeComparators {

namespace {

template <class T>
int compareValues(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A pair without colour orders first. Components are compared as unsigned, so a negative one
// orders after the non-negative ones: -1 becomes the largest unsigned value.
int compareColors(const ColorPair& a, const ColorPair& b) {
    if (a.usesColor != b.usesColor) return a.usesColor ? 1 : -1;
    const auto u = [](int value) { return static_cast<unsigned>(value); };
    const unsigned left[] = {u(a.fromRed), u(a.fromBlue), u(a.fromGreen),
                             u(a.toRed),   u(a.toBlue),   u(a.toGreen)};
    const unsigned right[] = {u(b.fromRed), u(b.fromBlue), u(b.fromGreen),
                              u(b.toRed),   u(b.toBlue),   u(b.toGreen)};
    for (int k = 0; k < 6; ++k) {
        if (const int r = compareValues(left[k], right[k])) return r;
    }
    return 0;
}

int compareRangeNodeContents(const TreeRangeNode& a, const TreeRangeNode& b) {
    // Length decides before the letters, so "b" orders before "aa".
    if (const int r = compareValues(a.GetName().size(), b.GetName().size())) return r;
    if (const int r = a.GetName().compare(b.GetName())) return r < 0 ? -1 : 1;
    if (a.IsExclusive() != b.IsExclusive()) return a.IsExclusive() ? -1 : 1;
    if (a.IsWeightModeEnabled() != b.IsWeightModeEnabled()) {
        return a.IsWeightModeEnabled() ? -1 : 1;
    }
    if (const int r = compareColors(a.GetColor(), b.GetColor())) return r;
    return a.GetRange().CompareRangeContents(b.GetRange());
}

// A missing target orders first. Targets are compared by their own contents, not their children:
// an attached target lies above its reference, so descending into it would lead back to the same
// reference without end.
int compareTargets(const TreeRangeNode* a, const TreeRangeNode* b) {
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    return compareRangeNodeContents(*a, *b);
}

int compareInternalReferences(const TreeRangeInternalReferenceNode& a,
                              const TreeRangeInternalReferenceNode& b) {
    const TreeNode* x = &a;
    const TreeNode* y = &b;
    // Climbs from both references in step and compares child positions, the lowest level first. If
    // one chain ends earlier, that reference orders last: with a at depth 1, b at depth 3 and
    // equal positions so far, the result is 1.
    while (true) {
        const TreeNode* xParent = x->GetParent();
        const TreeNode* yParent = y->GetParent();
        if (xParent == nullptr) {
            if (yParent != nullptr) return 1;
            break;
        }
        if (yParent == nullptr) return -1;
        if (const int r =
                compareValues(xParent->GetChildPosition(x), yParent->GetChildPosition(y))) {
            return r;
        }
        x = xParent;
        y = yParent;
    }
    return compareTargets(a.GetTarget(), b.GetTarget());
}

const TreeNode& resolve(const TreeNode& node) {
    if (node.GetNodeType() == TreeNodeType::ExternalReference) {
        return *static_cast<const TreeRangeExternalReferenceNode&>(node).GetTarget();
    }
    return node;
}

}  // namespace

int compareNodesResolvingExternalReferences(const TreeNode& first, const TreeNode& second) {
    // Resolved before the kinds are compared, so a reference and a range node with the same
    // contents as its target can compare 0.
    const TreeNode& a = resolve(first);
    const TreeNode& b = resolve(second);
    if (const int r =
            compareValues(static_cast<int>(a.GetNodeType()), static_cast<int>(b.GetNodeType()))) {
        return r;
    }
    // Equal child counts are what let the loop at the end index both child lists with one counter.
    if (const int r = compareValues(a.GetChildren().size(), b.GetChildren().size())) return r;
    if (const int r = a.GetNote().compare(b.GetNote())) return r < 0 ? -1 : 1;
    // The kinds are equal here, so the kind of a makes the casts of both nodes valid.
    switch (a.GetNodeType()) {
        case TreeNodeType::Folder:
            if (const int r =
                    compareValues(static_cast<const TreeFolderNode&>(a).GetName().size(),
                                  static_cast<const TreeFolderNode&>(b).GetName().size())) {
                return r;
            }
            break;
        case TreeNodeType::Range:
            if (const int r = compareRangeNodeContents(static_cast<const TreeRangeNode&>(a),
                                                       static_cast<const TreeRangeNode&>(b))) {
                return r;
            }
            break;
        case TreeNodeType::InternalReference:
            if (const int r = compareInternalReferences(
                    static_cast<const TreeRangeInternalReferenceNode&>(a),
                    static_cast<const TreeRangeInternalReferenceNode&>(b))) {
                return r;
            }
            break;
        default:
            break;
    }
    for (std::size_t i = 0; i < a.GetChildren().size(); ++i) {
        if (const int r =
                compareNodesResolvingExternalReferences(*a.GetChildren()[i], *b.GetChildren()[i])) {
            return r;
        }
    }
    return 0;
}

}  // namespace backend::range::treeComparators

#pragma once

// The range a range node lies under: the parent's own range when the parent is a range node,
// the referred range when the parent is an internal reference. Several editing models measure or
// fill a range against it.

namespace backend::range {
class HandRange;
class TreeRangeNode;
}  // namespace backend::range

namespace ui::parentRange {

struct Lookup {
    enum class Kind {
        None,        // no node, a top-level node, or a parent that is neither range nor reference
        Available,   // range is the parent range
        Unresolved,  // the parent is an internal reference without a target
    };
    Kind kind = Kind::None;
    const backend::range::HandRange* range = nullptr;
};

Lookup find(const backend::range::TreeRangeNode* node);

}  // namespace ui::parentRange

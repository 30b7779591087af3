#pragma once
// The previous generation kept the personal range tree in its settings as a blob: a big-endian
// data stream of node entries (Qt 5's encodings: a 32-bit integer most significant byte first, a
// bool as one byte, a string as a 32-bit byte count, 0xFFFFFFFF for a null string, then that many
// bytes of UTF-16 code units, most significant byte first).
//
// Per node, in table order: isRange (bool), name (string), parent index (int32, -1 at the top
// level), child count and the children's indices (int32 each); a range then carries its word
// count with one suit-pair word per hand class (int32 each), exclusive (bool), insert mode
// (int32), a bool that is skipped, and six colour numbers (int32; first colour, then second).
//
// The blob comes from outside. Every count is checked against the bytes left before anything is
// allocated or read, and a damaged blob throws RangeSerializeError: "stored tree has a count
// larger than its data", "stored tree ends early", "stored tree has a malformed name" (an odd
// string byte count). A blob of more nodes than the XML of them may hold (each an element with a
// name attribute, kMaxMarkupItems items at most) throws RangeSerializeError
// kTooManyMarkupItemsMessage before a node is read. Bytes after the last entry are ignored. Names
// lose U+0000 (XML cannot carry it); a lone surrogate becomes U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend/serialization/legacy/tree.h"

namespace backend::serialization::legacy {

TreeInternalMemento loadMemento(std::string_view blob);

// The blob as legacy range-tree XML of the whole tree. Structural faults (short word lists,
// indices outside the tree, disagreeing links, cycles, nesting too deep) are rejected by the
// tree's restore; a folder inside a range, which the current range tree cannot hold, throws
// RangeSerializeError "stored tree has a folder inside a range".
std::string getXMLMementoFromInternalTreeMemento(std::string_view blob);

// UTF-16 code units as UTF-8: surrogate pairs joined, a lone surrogate as U+FFFD, U+0000 left out.
std::string utf8FromUtf16(const std::vector<char16_t>& units);

// A holder of a stored node list, as the previous generation kept it beside the tree.
class HandSelectionTreeMemento {
public:
    struct State {
        std::vector<TreeInternalMemento::NodeInformation> nodes;
        std::uint32_t unused = 0;  // read by nothing
    };

    explicit HandSelectionTreeMemento(State state) : state(std::move(state)) {}
    void SetState(State newState) { state = std::move(newState); }
    const State& GetState() const { return state; }

private:
    State state;
};

// The whole tree restored from the memento's node list.
void restoreFromHandSelectionTreeMemento(const HandSelectionTreeMemento& memento, Tree& tree);

}  // namespace backend::serialization::legacy

/*
 * Decodes a binary blob of tree nodes and turns the stored tree into XML. loadMemento reads node
 * entries through BlobReader, whose single cursor moves with every read, so the order of the read
 * calls is the format itself: adding, dropping or swapping one shifts everything after it. Names
 * pass through utf8FromUtf16 on the way. getXMLMementoFromInternalTreeMemento restores a Tree from
 * the result, checks its structure and writes it out, while the hand selection route restores a
 * tree from nodes already in memory.
 */
#include "backend/serialization/legacy/storedTree.h"

#include <cstddef>

#include "backend/exception/exception.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/utf8Writing.h"

namespace backend::serialization::legacy {

namespace {

using backend::exception::RangeSerializeError;

// The smallest node entry: isRange, an empty name's count, parent index, child count.
constexpr std::uint64_t kSmallestEntry = 1 + 4 + 4 + 4;
// Length that marks a null string, as distinct from an empty one with length 0; both are read as
// an empty name.
constexpr std::uint32_t kNullString = 0xFFFFFFFFu;

// Reads big-endian values from a view it does not own, so the blob must outlive the reader. The
// position never passes the end, because sizes are checked before bytes are taken; left() relies
// on this to avoid wrapping round.
class BlobReader {
public:
    explicit BlobReader(std::string_view blob) : blob(blob) {}

    std::uint32_t readUInt32() {
        need(4);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // The most significant byte comes first: 00 00 01 02 gives 258. Without the cast to
            // unsigned char a byte such as FF could be sign-extended and overwrite the higher
            // bits.
            value = (value << 8) | static_cast<unsigned char>(blob[position++]);
        }
        return value;
    }

    bool readBool() {
        need(1);
        return blob[position++] != 0;
    }

    // A count of items of the given size that must still fit into the bytes left.
    std::uint32_t readCount(std::uint64_t itemSize) {
        const std::uint32_t count = readUInt32();
        // Checked before the caller allocates, so a damaged count cannot ask for far more memory
        // than the blob could fill.
        checkFits(count, itemSize);
        return count;
    }

    std::vector<unsigned> readIndices() {
        const std::uint32_t count = readCount(4);
        std::vector<unsigned> values(count);
        for (auto& value : values) value = readUInt32();
        return values;
    }

    std::string readString() {
        const std::uint32_t bytes = readUInt32();
        // Has to precede the size check, which would refuse the marker as a length.
        if (bytes == kNullString) return {};
        checkFits(bytes, 1);
        // The length counts bytes, not UTF-16 units: "AK" is stored with length 4, and an odd
        // length would split a unit.
        if (bytes % 2 != 0) {
            CORVANE_THROW(RangeSerializeError, "stored tree has a malformed name");
        }
        std::vector<char16_t> units(bytes / 2);
        for (auto& unit : units) {
            unit = static_cast<char16_t>((static_cast<unsigned char>(blob[position]) << 8) |
                                         static_cast<unsigned char>(blob[position + 1]));
            position += 2;
        }
        return utf8FromUtf16(units);
    }

    void checkFits(std::uint64_t count, std::uint64_t itemSize) const {
        // The product is formed in 64 bits, where a 32-bit count times the small item sizes used
        // here cannot overflow.
        if (count * itemSize > left()) {
            CORVANE_THROW(RangeSerializeError, "stored tree has a count larger than its data");
        }
    }

private:
    std::size_t left() const { return blob.size() - position; }

    void need(std::size_t bytes) const {
        if (bytes > left()) CORVANE_THROW(RangeSerializeError, "stored tree ends early");
    }

    std::string_view blob;
    std::size_t position = 0;
};

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

// Joins surrogate pairs into one code point: D83D DE00 gives 10000 + F400 + 200 = 1F600 in
// hexadecimal.
std::string utf8FromUtf16(const std::vector<char16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // Zero units are dropped, so the name holds no embedded NUL.
        if (unit == 0) continue;
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            const std::uint32_t code = 0x10000 +
                                       ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                                       (static_cast<std::uint32_t>(units[i + 1]) - 0xDC00);
            appendUtf8(out, code);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // A surrogate without its partner becomes the replacement character. Just this unit is
            // consumed; the next one is judged by itself.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

TreeInternalMemento loadMemento(std::string_view blob) {
    BlobReader reader(blob);
    // With 130 bytes after the count, at most 10 nodes of 13 bytes are accepted, which also bounds
    // the reserve below.
    const std::uint32_t count = reader.readCount(kSmallestEntry);
    // Every node becomes an element with its name: more than the XML readers take is refused
    // before any is read.
    if (count > kMaxMarkupItems / 2) CORVANE_THROW(RangeSerializeError, kTooManyMarkupItemsMessage);
    std::vector<TreeInternalMemento::NodeInformation> nodes;
    nodes.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        TreeInternalMemento::NodeInformation node;
        node.isRange = reader.readBool();
        node.name = reader.readString();
        node.parentIndex = reader.readUInt32();
        node.childIndices = reader.readIndices();
        // A folder's entry ends with its child indices; the fields below are stored for ranges
        // alone, and reading them for a folder would eat into the next entry.
        if (node.isRange) {
            node.elementSuits = reader.readIndices();
            node.exclusive = reader.readBool();
            node.insertMode = static_cast<TreeInsertMode>(reader.readUInt32());
            // The flag is not kept, but its byte must be consumed to leave the cursor at the
            // colours.
            reader.readBool();
            node.color.fromRed = static_cast<int>(reader.readUInt32());
            node.color.fromGreen = static_cast<int>(reader.readUInt32());
            node.color.fromBlue = static_cast<int>(reader.readUInt32());
            node.color.toRed = static_cast<int>(reader.readUInt32());
            node.color.toGreen = static_cast<int>(reader.readUInt32());
            node.color.toBlue = static_cast<int>(reader.readUInt32());
        }
        nodes.push_back(std::move(node));
    }
    return TreeInternalMemento(std::move(nodes));
}

std::string getXMLMementoFromInternalTreeMemento(std::string_view blob) {
    Tree tree;
    tree.RestoreFromMemento(loadMemento(blob), kNoNode);
    // The current range tree keeps folders beside ranges, never inside one.
    for (unsigned i = 0; i < tree.GetNumberOfNodes(); ++i) {
        // Checked on the restored tree, where parents can be followed directly, and before any XML
        // is written.
        const TreeNode& node = tree.GetNode(i);
        const TreeNode* parent = node.GetParentNode();
        if (node.IsFolder() && parent != nullptr && parent->IsRange()) {
            CORVANE_THROW(RangeSerializeError, "stored tree has a folder inside a range");
        }
    }
    return tree.CreateXMLMemento(kNoNode);
}

// Takes the memento's nodes as they are, without the blob decoding or the folder check above.
void restoreFromHandSelectionTreeMemento(const HandSelectionTreeMemento& memento, Tree& tree) {
    tree.RestoreFromMemento(TreeInternalMemento(memento.GetState().nodes), kNoNode);
}

}  // namespace backend::serialization::legacy

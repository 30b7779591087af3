/*
 * Builds stored tree blobs in memory for tests of the legacy readers, both well-formed ones and
 * broken ones paired with the error text they must give. BlobWriter appends big-endian items to
 * one growing string and its calls chain, so the order of the calls is the order of the bytes. A
 * blob starts with its node count, then come the entries, and an entry's position is the index by
 * which parent and child links name it. sampleBlob and chainBlob keep those links consistent in
 * both directions, while damagedBlobs breaks a rule of the format in its rows.
 */
#pragma once
// Writes the previous generation's stored tree blob by hand: big-endian integers, one-byte bools,
// strings as a byte count and UTF-16 code units (most significant byte first), node entries in
// the order of the stored layout. Also the damaged blobs that the readers must reject. Qt-free, so
// that the fuzzer's seeds come from the same writer.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/serialization/legacy/handRangeString.h"
#include "backend/serialization/legacy/tree.h"
#include "backend/serialization/nestingGuard.h"

namespace storedTreeTest {

namespace legacy = backend::serialization::legacy;

// UTF-8 (valid) as UTF-16 code units.
inline std::u16string utf16(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte alone decides the length and the loop below trusts it, so a sequence cut
        // short would make it read beyond the text. That is why the input has to be valid UTF-8.
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        // The mask strips the length marker from the lead byte: 0x1F, 0x0F and 0x07 for two, three
        // and four bytes. E2 82 AC has length 3, so it starts as 2 and becomes 0x82, then 0x20AC.
        std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) code = (code << 6) | (text[i + k] & 0x3F);
        i += length;
        // Code points beyond 16 bits take two units, a high and a low surrogate. 0x1F600 less
        // 0x10000 is 0xF600, whose upper part 0x3D gives 0xD83D and whose lower ten bits 0x200
        // give 0xDE00.
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

class BlobWriter {
public:
    BlobWriter& int32(std::uint32_t value) {
        // The cast keeps the low byte of the shifted value, so 0x01020304 comes out as 01 02 03 04
        // whatever the host's byte order.
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
        return *this;
    }
    BlobWriter& boolean(bool value) {
        bytes += static_cast<char>(value ? 1 : 0);
        return *this;
    }
    BlobWriter& units(const std::u16string& text) {
        // The count is in bytes, two per unit: "AA" is written as 4 and then 00 41 00 41.
        int32(static_cast<std::uint32_t>(text.size() * 2));
        for (char16_t unit : text) {
            bytes += static_cast<char>(unit >> 8);
            bytes += static_cast<char>(unit & 0xFF);
        }
        return *this;
    }
    BlobWriter& string(const std::string& utf8) { return units(utf16(utf8)); }
    // A count with no bytes behind it, which keeps a null string distinct from an empty one, whose
    // count is 0.
    BlobWriter& nullString() { return int32(0xFFFFFFFFu); }
    BlobWriter& indices(const std::vector<unsigned>& values) {
        // Unlike a string's count, this one is in elements, not bytes.
        int32(static_cast<std::uint32_t>(values.size()));
        for (unsigned value : values) int32(value);
        return *this;
    }

    // A folder entry: isRange, name, parent, children.
    BlobWriter& folder(const std::string& name, unsigned parent,
                       const std::vector<unsigned>& children) {
        return boolean(false).string(name).int32(parent).indices(children);
    }
    // A range entry's items after its children: words, exclusive, insert mode, the skipped bool
    // and the six colour numbers.
    BlobWriter& rangeTail(const std::vector<unsigned>& words, bool exclusive, std::uint32_t mode,
                          const backend::range::ColorPair& color) {
        // The final true fills the skipped bool. A reader that did not step over it would read the
        // colours one byte off.
        indices(words).boolean(exclusive).int32(mode).boolean(true);
        for (int value : {color.fromRed, color.fromGreen, color.fromBlue, color.toRed,
                          color.toGreen, color.toBlue}) {
            int32(static_cast<std::uint32_t>(value));
        }
        return *this;
    }
    BlobWriter& range(const std::string& name, unsigned parent,
                      const std::vector<unsigned>& children, const std::vector<unsigned>& words,
                      bool exclusive, std::uint32_t mode, const backend::range::ColorPair& color) {
        boolean(true).string(name).int32(parent).indices(children);
        return rangeTail(words, exclusive, mode, color);
    }
    // Every entry of a memento, in its order.
    BlobWriter& memento(const legacy::TreeInternalMemento& memento) {
        const auto& nodes = memento.GetNodeInformation();
        // The entries keep the memento's order because parentIndex and childIndices are positions
        // in it; reordering them would break the links.
        int32(static_cast<std::uint32_t>(nodes.size()));
        for (const auto& node : nodes) {
            if (node.isRange) {
                range(node.name, node.parentIndex, node.childIndices, node.elementSuits,
                      node.exclusive, static_cast<std::uint32_t>(node.insertMode), node.color);
            } else {
                folder(node.name, node.parentIndex, node.childIndices);
            }
        }
        return *this;
    }

    // Public so that tests can append raw bytes the typed calls would not produce, such as a name
    // of three bytes.
    std::string bytes;
};

// Goes through the real range parser, so the words follow its hand order and no table has to be
// kept here. They are returned as a copy because the range is local.
inline std::vector<unsigned> wordsOf(const std::string& userText) {
    legacy::HandRange range;
    legacy::HandRangeStringManipulator(range).SetRangeByUserString(userText);
    return range.CreateInternalMemento().GetHandInformation();
}

inline backend::range::ColorPair colors(int fr, int fg, int fb, int tr, int tg, int tb) {
    backend::range::ColorPair pair;
    pair.fromRed = fr;
    pair.fromGreen = fg;
    pair.fromBlue = fb;
    pair.toRed = tr;
    pair.toGreen = tg;
    pair.toBlue = tb;
    return pair;
}

// A folder "Ranges & <Co>" holding the exclusive Block range "Open" (AA, KK, AKs) with the
// non-exclusive child range '3-Bet "x"' (AA).
inline std::string sampleBlob() {
    BlobWriter writer;
    // Must equal the number of entries written below. They get indices 0, 1 and 2, and each link
    // is stated twice: node 0 lists 1 and node 1 names 0 as its parent, likewise for nodes 1 and
    // 2.
    writer.int32(3);
    writer.folder("Ranges & <Co>", legacy::kNoNode, {1});
    writer.range("Open", 0, {2}, wordsOf("AA,KK,AKs"), true, 1, colors(255, 225, 72, 255, 202, 0));
    writer.range("3-Bet \"x\"", 1, {}, wordsOf("AA"), false, 0, colors(1, 2, 3, 4, 5, 6));
    return writer.bytes;
}

// A chain of folders, each inside the one before.
inline std::string chainBlob(unsigned depth) {
    BlobWriter writer;
    writer.int32(depth);
    for (unsigned i = 0; i < depth; ++i) {
        // For depth 3 the entries are (no parent, child 1), (parent 0, child 2) and (parent 1, no
        // child). Depth 0 leaves just the count.
        writer.folder("d", i == 0 ? legacy::kNoNode : i - 1,
                      i + 1 < depth ? std::vector<unsigned>{i + 1} : std::vector<unsigned>{});
    }
    return writer.bytes;
}

// A row for a table-driven test: a label, the bytes to read and the exact text the reader's error
// must carry.
struct DamagedBlob {
    const char* name;
    std::string blob;
    std::string message;
};

inline const char* const kCountTooLarge = "stored tree has a count larger than its data";
inline const char* const kEndsEarly = "stored tree ends early";
inline const char* const kMalformedName = "stored tree has a malformed name";

// Damaged blobs with the message each gives (a cut blob gives kCountTooLarge or kEndsEarly,
// whichever item the cut falls into; those are listed apart).
inline std::vector<DamagedBlob> damagedBlobs() {
    const auto words = wordsOf("AA");
    // Writes the node count alone; the caller has to add that many entries itself.
    const auto folders = [](std::uint32_t count) {
        BlobWriter writer;
        writer.int32(count);
        return writer;
    };
    std::vector<DamagedBlob> rows;
    {
        BlobWriter w;
        w.int32(0xFFFFFFFFu);
        // Four count bytes and these 16 make the 20 bytes of the label, far too few for the
        // claimed nodes.
        w.bytes.append(16, '\0');
        rows.push_back({"node count 0xFFFFFFFF in 20 bytes", w.bytes, kCountTooLarge});
    }
    {
        BlobWriter w = folders(1);
        // At four bytes per index the claimed children need 2^32 bytes, which is 0 in 32-bit
        // arithmetic, so a size check that multiplies in 32 bits would let this count through.
        w.boolean(false).string("f").int32(legacy::kNoNode).int32(0x40000000u).int32(0);
        rows.push_back({"huge child count", w.bytes, kCountTooLarge});
    }
    {
        BlobWriter w = folders(1);
        // Read as a signed number this count is -16, so a signed comparison with the remaining
        // size would accept it.
        w.boolean(true).string("r").int32(legacy::kNoNode).indices({}).int32(0xFFFFFFF0u);
        w.bytes.append(64, '\0');
        rows.push_back({"huge word count", w.bytes, kCountTooLarge});
    }
    {
        BlobWriter w = folders(1);
        // The count is even and positive even when signed, so the row tests the size check and not
        // the check for half a unit.
        w.boolean(false).int32(0x7FFFFFFEu).int32(0).int32(0);
        rows.push_back({"huge string byte count", w.bytes, kCountTooLarge});
    }
    {
        BlobWriter w = folders(1);
        // The three bytes are present and the rest of the entry is complete, which leaves the half
        // unit as the fault.
        w.boolean(false).int32(3);
        w.bytes += "abc";
        w.int32(legacy::kNoNode).indices({});
        rows.push_back({"odd string byte count", w.bytes, kMalformedName});
    }
    {
        BlobWriter w = folders(1);
        // One word short, with the count saying 168 too, so the blob reads through to its end and
        // the fault is the number of words.
        std::vector<unsigned> short168(words.begin(), words.begin() + 168);
        w.range("r", legacy::kNoNode, {}, short168, false, 0, {});
        rows.push_back(
            {"168 words", w.bytes, "stored tree: range 0 has 168 hand words, expected 169"});
    }
    {
        BlobWriter w = folders(3);
        w.folder("a", legacy::kNoNode, {1}).folder("b", 0, {}).folder("c", 7, {});
        rows.push_back({"parent 7 among 3 nodes", w.bytes,
                        "stored tree: node 2 refers to a node outside the tree"});
    }
    {
        BlobWriter w = folders(2);
        // Node 1 is its own parent and its own child, so the two directions agree and a check for
        // agreement alone would miss the loop.
        w.folder("a", legacy::kNoNode, {}).folder("b", 1, {1});
        rows.push_back(
            {"child list naming its own node", w.bytes, "stored tree: node 1 is its own ancestor"});
    }
    {
        BlobWriter w = folders(3);
        // Node 2 names node 0 as its parent, so node 0's list is right and the message blames node
        // 1, the other one that lists it.
        w.folder("a", legacy::kNoNode, {2}).folder("b", legacy::kNoNode, {2}).folder("c", 0, {});
        rows.push_back({"two parents listing one child", w.bytes,
                        "stored tree: parent and child indices of node 1 disagree"});
    }
    {
        BlobWriter w = folders(2);
        // The links agree in both directions; what is wrong is the kind of the parent.
        w.range("r", legacy::kNoNode, {1}, words, false, 0, {}).folder("f", 0, {});
        rows.push_back(
            {"folder inside a range", w.bytes, "stored tree has a folder inside a range"});
    }
    // One folder more than the nesting limit. The chain itself is consistent, and the message
    // lacks the "stored tree" wording of the other rows.
    rows.push_back({"too deep a chain", chainBlob(backend::serialization::kMaxNestingDepth + 1),
                    "document nested too deeply"});
    return rows;
}

}  // namespace storedTreeTest

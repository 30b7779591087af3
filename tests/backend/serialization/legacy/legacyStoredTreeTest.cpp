// The stored tree of the previous generation: blobs written by hand per the stored layout become
// legacy range-tree XML; damaged blobs are rejected with their messages, never read as a partial
// tree.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/exception/exception.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/legacy/storedTree.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/serializer.h"
#include "legacyTreeTestSupport.h"
#include "storedTreeWriter.h"

using namespace storedTreeTest;
using legacy::kNoNode;
using namespace std::string_literals;

namespace {

std::string xmlOf(const std::string& blob) {
    return legacy::getXMLMementoFromInternalTreeMemento(blob);
}

// The message of the RangeSerializeError the call throws; "no error" or "other: ..." else.
template <typename Call>
std::string serializeError(Call&& call) {
    try {
        call();
    } catch (const backend::exception::RangeSerializeError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "no error";
}

const std::string kEmptyDocument = "<CorvaneTree version=\"1.99.0\"/>\n\n";

}  // namespace

TEST(LegacyStoredTree, SampleGivesTheExactDocument) {
    EXPECT_EQ(xmlOf(sampleBlob()),
              "<CorvaneTree version=\"1.99.0\">\n"
              "\t<folder name=\"Ranges &amp; &lt;Co&gt;\">\n"
              "\t\t<range name=\"Open\" text=\"KK+,AKs\" usesColor=\"true\" "
              "colorFrom=\"255,225,72\" colorTo=\"255,202,0\" exclusive=\"true\" "
              "insertMode=\"block\">\n"
              "\t\t\t<range name='3-Bet \"x\"' text=\"AA\" usesColor=\"true\" colorFrom=\"1,2,3\" "
              "colorTo=\"4,5,6\" exclusive=\"false\"/>\n"
              "\t\t</range>\n"
              "\t</folder>\n"
              "</CorvaneTree>\n\n");
    // The memento itself: the colour flag stays false, the folder keeps the default range fields.
    const auto nodes = legacy::loadMemento(sampleBlob()).GetNodeInformation();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_FALSE(nodes[0].isRange);
    EXPECT_TRUE(nodes[0].elementSuits.empty());
    EXPECT_EQ(nodes[0].parentIndex, kNoNode);
    EXPECT_FALSE(nodes[1].color.usesColor);
    EXPECT_EQ(nodes[1].insertMode, legacy::TreeInsertMode::Block);
    EXPECT_EQ(nodes[1].elementSuits, wordsOf("AA,KK,AKs"));
    // Bytes after the last entry are ignored.
    EXPECT_EQ(xmlOf(sampleBlob() + std::string("\x01\x02\x03", 3)), xmlOf(sampleBlob()));
}

TEST(LegacyStoredTree, EdgeCases) {
    struct Row {
        const char* name;
        std::string blob;
        std::string document;
    };
    BlobWriter nullName;
    nullName.int32(1).boolean(false).nullString().int32(kNoNode).indices({});
    BlobWriter umlauts;
    umlauts.int32(1).folder(
        "Gr\xC3\xB6\xC3\x9F"
        "e \xE2\x99\xA0",
        kNoNode, {});
    BlobWriter units;
    // A card symbol outside the basic plane, a lone high and a lone low surrogate, U+0000.
    units.int32(1)
        .boolean(false)
        .units(u"\U0001F0A1|\xD800|\xDC00|\u0000|"s)
        .int32(kNoNode)
        .indices({});
    BlobWriter overwrite;
    overwrite.int32(1).range("o", kNoNode, {}, wordsOf("22-44,A5s"), true, 0,
                             colors(-1, 0, 7, 8, 9, 10));
    const std::vector<Row> rows = {
        {"node count 0", BlobWriter().int32(0).bytes, kEmptyDocument},
        {"null name", nullName.bytes,
         "<CorvaneTree version=\"1.99.0\">\n\t<folder name=\"\"/>\n</CorvaneTree>\n\n"},
        {"non-ASCII name", umlauts.bytes,
         "<CorvaneTree version=\"1.99.0\">\n\t<folder name=\"Gr\xC3\xB6\xC3\x9F"
         "e "
         "\xE2\x99\xA0\"/>\n</CorvaneTree>\n\n"},
        {"surrogates and U+0000", units.bytes,
         "<CorvaneTree version=\"1.99.0\">\n\t<folder name=\"\xF0\x9F\x82\xA1|\xEF\xBF\xBD|"
         "\xEF\xBF\xBD||\"/>\n</CorvaneTree>\n\n"},
        {"overwrite range, negative colour", overwrite.bytes,
         "<CorvaneTree version=\"1.99.0\">\n\t<range name=\"o\" text=\"22-44,A5s\" "
         "usesColor=\"true\" colorFrom=\"4294967295,0,7\" colorTo=\"8,9,10\" exclusive=\"true\" "
         "insertMode=\"overwrite\"/>\n</CorvaneTree>\n\n"},
    };
    for (const auto& row : rows) EXPECT_EQ(xmlOf(row.blob), row.document) << row.name;
}

TEST(LegacyStoredTree, DamagedBlobsAreRejected) {
    for (const auto& row : damagedBlobs()) {
        EXPECT_EQ(serializeError([&] { xmlOf(row.blob); }), row.message) << row.name;
    }
    // Every cut of a complete blob is rejected; none becomes a partial tree.
    const std::string blob = sampleBlob();
    for (std::size_t length = 0; length < blob.size(); ++length) {
        const std::string message = serializeError([&] { xmlOf(blob.substr(0, length)); });
        EXPECT_TRUE(message == kCountTooLarge || message == kEndsEarly)
            << length << ": " << message;
    }
    // The deepest chain the readers take is accepted.
    EXPECT_NO_THROW(xmlOf(chainBlob(backend::serialization::kMaxNestingDepth - 1)));
}

// A folder far wider than any tree built by hand: its children are each counted once in its
// list, and a child listed twice or under the wrong parent is still found.
TEST(LegacyStoredTree, WideFolderIsCheckedChildByChild) {
    constexpr unsigned kChildren = 3000;
    const auto wide = [](unsigned twice, unsigned wrongParent) {
        std::vector<unsigned> children;
        for (unsigned i = 1; i <= kChildren; ++i) children.push_back(i);
        if (twice != 0) children.push_back(twice);
        BlobWriter blob;
        blob.int32(kChildren + 1).folder("wide", kNoNode, children);
        for (unsigned i = 1; i <= kChildren; ++i) blob.folder("c", i == wrongParent ? 1 : 0, {});
        return blob.bytes;
    };
    backend::range::Tree tree;
    std::istringstream stream(xmlOf(wide(0, 0)));
    backend::serialization::operator>>(stream, tree);
    ASSERT_EQ(tree.GetRoot().GetChildren().size(), 1u);
    EXPECT_EQ(tree.GetRoot().GetChildren().front()->GetChildren().size(), kChildren);
    EXPECT_EQ(serializeError([&] { xmlOf(wide(1500, 0)); }),
              "stored tree: parent and child indices of node 1500 disagree");
    EXPECT_EQ(serializeError([&] { xmlOf(wide(0, kChildren - 1)); }),
              "stored tree: parent and child indices of node 0 disagree");
}

// Every node becomes an element with a name attribute: a blob of more nodes than the markup
// limit takes two items of is refused before a node is read, as its XML would be.
TEST(LegacyStoredTree, MoreNodesThanTheXmlReadersTakeAreRefusedUnread) {
    const auto wide = [](unsigned children) {
        std::vector<unsigned> indices;
        for (unsigned i = 1; i <= children; ++i) indices.push_back(i);
        BlobWriter blob;
        blob.int32(children + 1).folder("wide", kNoNode, indices);
        for (unsigned i = 1; i <= children; ++i) blob.folder("", 0, {});
        return blob.bytes;
    };
    const std::string xml = xmlOf(wide(10));
    EXPECT_GE(backend::serialization::scanNesting(xml.data(), xml.size()).items, 2u * 11 + 1);
    constexpr auto kMostNodes = static_cast<unsigned>(backend::serialization::kMaxMarkupItems / 2);
    EXPECT_EQ(legacy::loadMemento(wide(kMostNodes - 1)).GetNodeInformation().size(), kMostNodes);
    EXPECT_EQ(serializeError([&] { legacy::loadMemento(wide(kMostNodes)); }),
              backend::serialization::kTooManyMarkupItemsMessage);
}

TEST(LegacyStoredTree, Utf16ToUtf8) {
    struct Row {
        std::u16string units;
        std::string utf8;
    };
    const std::vector<Row> rows = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {u"\xDBFF", "\xEF\xBF\xBD"},
        {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"a\u0000b"s, "ab"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(legacy::utf8FromUtf16(std::vector<char16_t>(row.units.begin(), row.units.end())),
                  row.utf8);
    }
}

TEST(LegacyStoredTree, HandSelectionTreeMementoRestoresTheWholeTree) {
    const auto nodes = legacy::loadMemento(sampleBlob()).GetNodeInformation();
    legacy::HandSelectionTreeMemento memento({nodes, 5});
    EXPECT_EQ(memento.GetState().unused, 5u);
    legacy::Tree tree;
    legacy::restoreFromHandSelectionTreeMemento(memento, tree);
    EXPECT_EQ(tree.CreateXMLMemento(kNoNode), xmlOf(sampleBlob()));
    memento.SetState({});
    legacy::restoreFromHandSelectionTreeMemento(memento, tree);
    EXPECT_EQ(tree.GetNumberOfNodes(), 0u);
}

// Random legacy trees through their internal memento and the hand-written blob: the stored tree
// restores to the same tree, and the document reads back into the current model.
TEST(LegacyStoredTree, RandomTreesRoundTrip) {
    std::mt19937 engine(4711);
    const std::vector<std::string> texts = {"QQ+", "AKs,AdKh", "22-55", "ATs+,KQo", "72o", ""};
    for (int round = 0; round < 20; ++round) {
        legacy::Tree tree;
        for (int step = 0; step < 20; ++step) {
            const unsigned n = tree.GetNumberOfNodes();
            const unsigned pick = std::uniform_int_distribution<unsigned>(0, n)(engine);
            const unsigned parent = pick == n ? kNoNode : pick;
            const int kind = std::uniform_int_distribution<int>(0, 3)(engine);
            // Folders go beside ranges, never inside one (the current tree cannot hold that).
            if (kind == 0 && parent != kNoNode && tree.GetNode(parent).IsRange()) continue;
            if (kind == 0) {
                tree.AddFolder(parent, "f<&>\"'" + std::to_string(step), kNoNode);
                continue;
            }
            auto& node = kind == 1 ? tree.InsertNewEmptyNonExclusiveRange(
                                         parent, "\xC3\xA4r" + std::to_string(step), false,
                                         colors(step, 2, 3, 4, 5, 6), kNoNode)
                                   : tree.InsertNewEmptyExclusiveRange(
                                         parent, "x" + std::to_string(step),
                                         kind == 2 ? legacy::TreeInsertMode::Block
                                                   : legacy::TreeInsertMode::Overwrite,
                                         false, colors(9, 8, 7, 6, 5, step), kNoNode);
            const auto& text =
                texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(engine)];
            legacy::HandRangeStringManipulator(node.GetRange()).SetRangeByUserString(text);
        }
        const std::string blob = BlobWriter().memento(tree.CreateInternalMemento(kNoNode)).bytes;
        legacy::Tree restored;
        restored.RestoreFromMemento(legacy::loadMemento(blob), kNoNode);
        EXPECT_EQ(legacyTreeTest::describe(restored), legacyTreeTest::describe(tree)) << round;
        const std::string document = xmlOf(blob);
        EXPECT_EQ(document, tree.CreateXMLMemento(kNoNode)) << round;
        std::istringstream input(document);
        backend::range::Tree current;
        EXPECT_NO_THROW(backend::serialization::operator>>(input, current)) << round << "\n"
                                                                            << document;
    }
}

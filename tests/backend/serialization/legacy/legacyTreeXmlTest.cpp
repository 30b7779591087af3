/*
 * Checks how legacy trees are written to XML and read back, and how the old binary range format is
 * read. Most tests build a tree, often with buildSample, write it with CreateXMLMemento, read the
 * text into a second tree and compare the two by their XML or by describe. The failure tests go
 * through messageAndKind, which reports the exception type along with its text, and then check
 * that the target tree has not changed. Node indices are written as plain numbers, so they depend
 * on the order in which nodes are inserted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/exception/exception.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/legacy/handRangeString.h"
#include "backend/serialization/legacy/rangeColors.h"
#include "backend/serialization/legacy/treeXml.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/serializer.h"
#include "legacyTreeTestSupport.h"
#include "support/heavyRanges.h"

using namespace legacyTreeTest;
using backend::range::ColorPair;
using legacy::Element;
using legacy::kNoNode;
using legacy::Tree;
using legacy::TreeInsertMode;

namespace {

ColorPair colors(int fr, int fg, int fb, int tr, int tg, int tb, bool uses) {
    ColorPair pair;
    pair.fromRed = fr;
    pair.fromGreen = fg;
    pair.fromBlue = fb;
    pair.toRed = tr;
    pair.toGreen = tg;
    pair.toBlue = tb;
    pair.usesColor = uses;
    return pair;
}

// The index must name a range node, since the text is applied to the range that GetRange returns
// for it.
void setText(Tree& tree, unsigned index, const std::string& text) {
    legacy::HandRangeStringManipulator(tree.GetRange(index)).SetRangeByUserString(text);
}

// Folder "F" (0) holding range "R" (1, AA, KK) with a Block child "B" (2, AA), and an Overwrite
// range "O" (3) at top level.
void buildSample(Tree& tree) {
    // Nodes are numbered in the order of insertion, and the later calls use those numbers: parent
    // 0 for "R", parent 1 for "B". Reordering these calls would break the indices used by the
    // tests.
    tree.AddFolder(kNoNode, "F", kNoNode);
    tree.InsertNewEmptyNonExclusiveRange(0, "R", false, colors(255, 225, 72, 255, 202, 0, true),
                                         kNoNode);
    setText(tree, 1, "KK+");
    tree.InsertNewEmptyExclusiveRange(1, "B", TreeInsertMode::Block, false,
                                      colors(1, 2, 3, 4, 5, 6, false), kNoNode);
    setText(tree, 2, "AA");
    tree.InsertNewEmptyExclusiveRange(kNoNode, "O", TreeInsertMode::Overwrite, false,
                                      colors(0, 0, 0, 10, 20, 30, false), kNoNode);
    setText(tree, 3, "AKs,AdKh");
}

// Handlers are tried in order, so the specific type stands before std::exception to keep its own
// prefix. An empty result means that nothing was thrown.
std::string messageAndKind(const std::function<void()>& call) {
    try {
        call();
    } catch (const backend::exception::RangeSerializeError& e) {
        return std::string("RangeSerializeError: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "";
}

}  // namespace

TEST(LegacyTreeXml, WriterBytes) {
    Tree empty;
    // A tree without nodes gives a self-closing root element, still followed by two line ends.
    EXPECT_EQ(empty.CreateXMLMemento(kNoNode), "<CorvaneTree version=\"1.99.0\"/>\n\n");

    Tree tree;
    buildSample(tree);
    // "B" and "O" were built with usesColor false, yet the expected text says "true" for them as
    // well: the flag in the XML does not follow the flag in the node.
    EXPECT_EQ(tree.CreateXMLMemento(kNoNode),
              "<CorvaneTree version=\"1.99.0\">\n"
              "\t<folder name=\"F\">\n"
              "\t\t<range name=\"R\" text=\"KK+\" usesColor=\"true\" colorFrom=\"255,225,72\" "
              "colorTo=\"255,202,0\" exclusive=\"false\">\n"
              "\t\t\t<range name=\"B\" text=\"AA\" usesColor=\"true\" colorFrom=\"1,2,3\" "
              "colorTo=\"4,5,6\" exclusive=\"true\" insertMode=\"block\"/>\n"
              "\t\t</range>\n"
              "\t</folder>\n"
              "\t<range name=\"O\" text=\"AKs,AdKh\" usesColor=\"true\" colorFrom=\"0,0,0\" "
              "colorTo=\"10,20,30\" exclusive=\"true\" insertMode=\"overwrite\"/>\n"
              "</CorvaneTree>\n\n");
    // A subtree: the node alone below the root.
    EXPECT_EQ(tree.CreateXMLMemento(2),
              "<CorvaneTree version=\"1.99.0\">\n"
              "\t<range name=\"B\" text=\"AA\" usesColor=\"true\" colorFrom=\"1,2,3\" "
              "colorTo=\"4,5,6\" exclusive=\"true\" insertMode=\"block\"/>\n"
              "</CorvaneTree>\n\n");
    std::ostringstream viaNode;
    // Streaming a node must give the same document as asking the tree for the memento of that
    // index.
    viaNode << tree.GetNode(2);
    EXPECT_EQ(viaNode.str(), tree.CreateXMLMemento(2));

    // Child order, not table order; markup characters as entity references.
    Tree names;
    names.AddFolder(kNoNode, "a&b<c>", kNoNode);
    names.AddFolder(0, "say \"hi\"", kNoNode);
    // Position 0 puts this folder in front of its older sibling. In the table it is node 2 behind
    // node 1, but the output lists it first.
    names.AddFolder(0, "it's", 0);
    // A name that contains double quotes is put between single quotes instead of having its quotes
    // replaced, while a name with an apostrophe stays between double quotes.
    EXPECT_EQ(names.CreateXMLMemento(kNoNode),
              "<CorvaneTree version=\"1.99.0\">\n"
              "\t<folder name=\"a&amp;b&lt;c&gt;\">\n"
              "\t\t<folder name=\"it's\"/>\n"
              "\t\t<folder name='say \"hi\"'/>\n"
              "\t</folder>\n"
              "</CorvaneTree>\n\n");
}

TEST(LegacyTreeXml, ColorStrings) {
    EXPECT_EQ(legacy::createColorString(255, 225, 72), "255,225,72");
    // Components are printed as unsigned numbers, so -1 comes out as 4294967295, which is 2^32 -
    // 1.
    EXPECT_EQ(legacy::createColorString(static_cast<unsigned>(-1), 0, 1), "4294967295,0,1");
    // Semicolons separate the components as well as commas do.
    EXPECT_EQ(legacy::extractColorTriple("255;202;0"), (std::array<int, 3>{255, 202, 0}));
    EXPECT_EQ(legacy::extractColorTriple(" 1 , 2 , 3"), (std::array<int, 3>{1, 2, 3}));
    // Reading ends at the first part that is no number: 7 is kept, and the 9 after the "x" is not
    // picked up, so the other two stay 0.
    EXPECT_EQ(legacy::extractColorTriple("7,x,9"), (std::array<int, 3>{7, 0, 0}));
    EXPECT_EQ(legacy::extractColorTriple(""), (std::array<int, 3>{0, 0, 0}));
}

TEST(LegacyTreeXml, ReadersRebuildTheTree) {
    Tree tree;
    buildSample(tree);
    Tree copy;
    copy.RestoreFromMemento(tree.CreateXMLMemento(kNoNode), kNoNode);
    EXPECT_EQ(copy.CreateXMLMemento(kNoNode), tree.CreateXMLMemento(kNoNode));
    // Restoring a whole tree leaves the colour flag off, although the XML says "true" for all
    // three ranges. The loop starts at 1 because node 0 is the folder.
    for (unsigned i = 1; i < 4; ++i) EXPECT_FALSE(copy.rangeNode(i).GetColor().usesColor);

    // Node restore: the node takes the read content (flag set) and the read children.
    copy.RestoreFromMemento(tree.CreateXMLMemento(3), 1);
    EXPECT_EQ(copy.rangeNode(1).GetName(), "O");
    EXPECT_TRUE(copy.rangeNode(1).GetColor().usesColor);
    // The XML of "O" says exclusive="true", but the overwritten node stays non-exclusive: name and
    // colour come from the document, this property from the node.
    EXPECT_FALSE(copy.rangeNode(1).IsExclusive());
    // Node 1 loses its old child "B" and the document brings no children, so 4 nodes become 3.
    EXPECT_EQ(copy.GetNumberOfNodes(), 3u);
    expectConsistent(copy);

    // Insertion below a range: elements without "exclusive" become Overwrite ranges there.
    Tree target;
    buildSample(target);
    target.InsertFromMemento(
        "<x><range name=\"n\" text=\"AA,QQ\"/><folder><range "
        "text=\"TT\"/></folder><internalReference stepsUpward=\"1\"/></x>",
        1, 0);
    // Four elements are added to the 4 nodes of the sample: range 4, folder 5, the range 6 inside
    // that folder, and 7 for the internalReference element.
    ASSERT_EQ(target.GetNumberOfNodes(), 8u);
    // Each top element is inserted at position 0, in front of the one before it, so they end up in
    // reverse: {2}, {4,2}, {5,4,2}, {7,5,4,2}. Node 6 is missing here because its parent is folder
    // 5.
    EXPECT_EQ(target.GetNode(1).GetChildIndices(), (std::vector<unsigned>{7, 5, 4, 2}));
    EXPECT_TRUE(target.rangeNode(4).IsExclusive());
    // The text asked for AA and QQ, but the parent holds KK+, so QQ is cut away.
    EXPECT_EQ(legacy::HandRangeStringAccessor(target.GetRange(4)).GetUserString(), "AA");
    EXPECT_EQ(static_cast<const legacy::TreeFolderNode&>(target.GetNode(5)).GetName(), "");
    // The parent of this range is a folder, so the missing "exclusive" attribute leaves it
    // non-exclusive, unlike node 4 directly below a range.
    EXPECT_FALSE(target.rangeNode(6).IsExclusive());
    // The internalReference element is read as a range too, and without a name attribute its name
    // is empty.
    EXPECT_EQ(target.rangeNode(7).GetName(), "");
    expectConsistent(target);
}

TEST(LegacyTreeXml, CurrentReaderAcceptsTheWriterOutput) {
    Tree tree;
    buildSample(tree);
    std::istringstream stream(tree.CreateXMLMemento(kNoNode));
    backend::range::Tree current;
    // The operator is called by its qualified name, which selects the current reader for the
    // legacy text. The check is that it does not throw; the content is not compared.
    EXPECT_NO_THROW(backend::serialization::operator>>(stream, current));
}

// A name as long as the names the program keeps is read whole.
TEST(LegacyTreeXml, NameAtTheLimitIsRead) {
    // This is the longest accepted length; the rows with tooLongName in the next test use one
    // character more and are refused.
    const std::string name(backend::serialization::kMaxNameLength, 'n');
    Tree tree;
    tree.RestoreFromMemento("<CorvaneTree><folder name=\"" + name + "\"><range name=\"" + name +
                                "\" text=\"AA\"/></folder></CorvaneTree>",
                            kNoNode);
    EXPECT_NE(describe(tree).find(name), std::string::npos);
}

TEST(LegacyTreeXml, BadDocumentsLeaveTheTreeUnchanged) {
    std::string deep;
    // The 5000 folders are properly closed, so the document is well formed and its depth is the
    // reason for refusing it.
    for (int i = 0; i < 5000; ++i) deep += "<folder name=\"d\">";
    for (int i = 0; i < 5000; ++i) deep += "</folder>";
    // The index is the target of the restore: kNoNode replaces the whole tree, a number overwrites
    // that node.
    struct Row {
        const char* name;
        std::string text;
        unsigned index;
        std::string message;
    };
    // Every element but a folder is read as a range: more than a file may bring is refused.
    std::string unknown = "<CorvaneTree><range name=\"r\" text=\"AA\">";
    // The enclosing range "r" counts too, so the limit's number of <x/> elements makes one range
    // too many.
    for (int i = 0; i < backend::serialization::kMaxRangesPerFile; ++i) unknown += "<x/>";
    unknown += "</range></CorvaneTree>";
    const std::string tooLongName(backend::serialization::kMaxNameLength + 1, 'n');
    // Ranges whose every class has a weight of its own, written with fractions: one more weight
    // group than a file may bring.
    std::string fractions = "<CorvaneTree><folder name=\"f\">";
    const std::string heavy = testSupport::inFractionsForm(testSupport::heavyRangeText(3));
    // The loop counts 170 groups for each copy and includes the limit itself, so the total always
    // passes it. With a limit of 1000 it would run for 0, 170, 340, 510, 680 and 850: 6 copies,
    // counted as 1020 groups.
    for (std::int64_t groups = 0; groups <= backend::serialization::kMaxWeightGroups;
         groups += 170) {
        fractions += "<range name=\"r\" text=\"" + heavy + "\"/>";
    }
    fractions += "</folder></CorvaneTree>";
    // In the sample, index 1 is a range and index 0 a folder, so a folder read into 1 and a range
    // read into 0 both clash. A root without children offers nothing to put into node 1 and is
    // reported like an empty file.
    const std::vector<Row> rows = {
        {"ranges with fractions beyond the weight-group limit", fractions, kNoNode,
         std::string("RangeSerializeError: ") +
             backend::serialization::kTooManyWeightGroupsMessage},
        {"empty", "", kNoNode, "RangeSerializeError: File to read is not existing or empty."},
        {"more ranges than a file may bring", unknown, kNoNode,
         std::string("RangeSerializeError: ") + backend::serialization::kTooManyRangesMessage},
        {"white space", " \n\t ", kNoNode,
         "RangeSerializeError: File to read is not existing or empty."},
        {"white space into node", "  ", 1,
         "RangeSerializeError: File to read is not existing or empty."},
        {"overwrite without child", "<CorvaneTree/>", 1,
         "RangeSerializeError: File to read is not existing or empty."},
        {"overwrite across kinds", "<r><folder name=\"x\"/></r>", 1,
         "RangeSerializeError: Node to overwrite is of other type (range/folder) than read node."},
        {"folder over range kinds", "<r><range name=\"x\"/></r>", 0,
         "RangeSerializeError: Node to overwrite is of other type (range/folder) than read node."},
        {"5000 levels", "<CorvaneTree>" + deep + "</CorvaneTree>", kNoNode,
         "RangeSerializeError: document nested too deeply"},
        {"range name too long",
         "<CorvaneTree><folder name=\"f\"><range name=\"" + tooLongName +
             "\" text=\"AA\"/></folder></CorvaneTree>",
         kNoNode,
         std::string("RangeSerializeError: ") + backend::serialization::kNameTooLongMessage},
        {"folder name too long",
         "<CorvaneTree><folder name=\"" + tooLongName + "\"/></CorvaneTree>", kNoNode,
         std::string("RangeSerializeError: ") + backend::serialization::kNameTooLongMessage},
    };
    Tree tree;
    buildSample(tree);
    const std::string before = describe(tree);
    // All rows share one tree, so a row that changed it would also disturb the rows after it; the
    // row name in the message tells which came first.
    for (const auto& row : rows) {
        EXPECT_EQ(messageAndKind([&] { tree.RestoreFromMemento(row.text, row.index); }),
                  row.message)
            << row.name;
        EXPECT_EQ(describe(tree), before) << row.name;
    }
    // Inserting at top level is refused with a different exception type, hence the "other: "
    // prefix.
    EXPECT_EQ(messageAndKind([&] { tree.InsertFromMemento("<a/>", kNoNode, 0); }),
              "other: InsertFromMemento at top level not supported.");
    // For cut-off markup the test asks just for some error, without fixing its text.
    EXPECT_NE(messageAndKind([&] { tree.InsertFromMemento("<a><range", 1, 0); }), "");
    EXPECT_EQ(describe(tree), before);
}

TEST(LegacyTreeXml, RandomTreesRoundTripThroughBothMementos) {
    // A fixed seed makes the same trees come up on each run with the same standard library, so a
    // failing round can be repeated.
    std::mt19937 engine(777);
    for (int round = 0; round < 20; ++round) {
        Tree tree;
        std::vector<std::string> texts = {"QQ+", "AKs,AdKh", "22-55", "ATs+,KQo", "72o", "AhKh,JJ"};
        for (int step = 0; step < 25; ++step) {
            const unsigned n = tree.GetNumberOfNodes();
            // The draw includes n itself, which stands for top level: with 3 nodes, 0 to 2 pick a
            // parent and 3 becomes kNoNode. An empty tree has no parent to draw and goes to top
            // level directly.
            const unsigned parent =
                n == 0 ? kNoNode : std::uniform_int_distribution<unsigned>(0, n)(engine);
            const unsigned p = parent == n ? kNoNode : parent;
            const int kind = std::uniform_int_distribution<int>(0, 3)(engine);
            if (kind == 0) {
                // The names contain &, a double quote, an apostrophe and <, so the round trip also
                // covers entity references and both kinds of quotes.
                tree.AddFolder(p, "f&\"" + std::to_string(step), kNoNode);
                continue;
            }
            // Kind 1 makes a non-exclusive range, 2 a Block and 3 an Overwrite range. The returned
            // reference is used before the next insertion into the tree.
            auto& node =
                kind == 1
                    ? tree.InsertNewEmptyNonExclusiveRange(p, "r", false, ColorPair(), kNoNode)
                    : tree.InsertNewEmptyExclusiveRange(
                          p, "x'<", kind == 2 ? TreeInsertMode::Block : TreeInsertMode::Overwrite,
                          false, ColorPair(), kNoNode);
            const std::string& text =
                texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(engine)];
            legacy::HandRangeStringManipulator(node.GetRange()).SetRangeByUserString(text);
        }
        Tree internal;
        internal.RestoreFromMemento(tree.CreateInternalMemento(kNoNode), kNoNode);
        // The internal memento must bring back table order and colours as well, so the full
        // descriptions can be compared.
        EXPECT_EQ(describe(internal), describe(tree));

        Tree fromXml;
        fromXml.RestoreFromMemento(tree.CreateXMLMemento(kNoNode), kNoNode);
        // Table order of a read tree is document order, so compare the documents.
        EXPECT_EQ(fromXml.CreateXMLMemento(kNoNode), tree.CreateXMLMemento(kNoNode)) << round;
        for (unsigned i = 0; i < fromXml.GetNumberOfNodes(); ++i) {
            if (fromXml.GetNode(i).IsRange()) {
                EXPECT_FALSE(fromXml.rangeNode(i).GetColor().usesColor);
            }
        }
        expectConsistent(fromXml);
    }
}

TEST(LegacyTreeXml, OldBinaryRange) {
    using namespace std::string_literals;
    {
        Tree tree;
        // The s suffix keeps the zero bytes, where a plain literal would end at the first one. The
        // count stands in a literal of its own because "\02" would be read as a single octal
        // escape.
        std::istringstream stream(
            "AA,KK,AKs\0"s
            "2 "s
            "first\0AA\0-1 "s
            "second\0AA,KK,AhKh\0-1\n"s);
        legacy::readOldBinaryRange(stream, tree);
        ASSERT_EQ(tree.GetNumberOfNodes(), 3u);
        EXPECT_EQ(tree.rangeNode(0).GetName(), "Full Range");
        EXPECT_FALSE(tree.rangeNode(0).GetColor().usesColor);
        // AA and KK have 6 combinations each and AKs has 4, together 16.
        EXPECT_EQ(tree.GetRange(0).GetCombinations(), 16u);
        EXPECT_EQ(tree.rangeNode(1).GetName(), "first");
        EXPECT_EQ(tree.rangeNode(2).GetName(), "second");
        EXPECT_EQ(tree.rangeNode(2).GetInsertMode(), TreeInsertMode::Block);
        // Block ranges below the whole range, each inside it.
        EXPECT_EQ(tree.GetRange(1).GetCombinations(), 6u);
        // The text of "second" has 13 combinations: 6 of AA, 6 of KK and AhKh. AA already belongs
        // to its Block sibling "first", which leaves 7.
        EXPECT_EQ(tree.GetRange(2).GetCombinations(), 7u);
        EXPECT_EQ(tree.GetNode(0).GetChildIndices(), (std::vector<unsigned>{1, 2}));
        // The stream holds no colours; the reader gives the two ranges different ones.
        EXPECT_EQ(tree.rangeNode(1).GetColor().fromRed, 252);
        EXPECT_EQ(tree.rangeNode(2).GetColor().fromRed, 111);
    }
    // Each text breaks off or goes wrong at a later point than the one before: at the whole range,
    // the count, the number of entries, inside an entry, and at the parent number.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"no count", "AA\0"s},
        {"count no number", "AA\0x "s},
        {"count beyond entries",
         "AA\0"s
         "2 "s
         "first\0AA\0-1 "s},
        {"entry cut",
         "AA\0"s
         "1 "s
         "first\0AA"s},
        {"parent no number",
         "AA\0"s
         "1 "s
         "first\0AA\0p "s},
    };
    for (const auto& [name, bytes] : damaged) {
        Tree tree;
        std::istringstream stream(bytes);
        EXPECT_EQ(messageAndKind([&] { legacy::readOldBinaryRange(stream, tree); }),
                  "RangeSerializeError: old range format is damaged")
            << name;
        // Even when an entry was read completely before the damage, as in "count beyond entries",
        // no node may be left in the tree.
        EXPECT_EQ(tree.GetNumberOfNodes(), 0u) << name;
    }
    Tree full;
    full.AddFolder(kNoNode, "x", kNoNode);
    std::istringstream stream(
        "AA\0"s
        "0 "s);
    // The stream is complete with a count of 0, so the refusal comes from the tree, which must be
    // empty before the call. Its one folder stays.
    EXPECT_THROW(legacy::readOldBinaryRange(stream, full), std::logic_error);
    EXPECT_EQ(full.GetNumberOfNodes(), 1u);
}

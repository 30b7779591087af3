#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "backend/exception/exception.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/tree/handRangeInTree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/range/tree/weightGroupColorStorage.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/serializer.h"
#include "rangeTreeTestSupport.h"
#include "support/heavyRanges.h"
#include "support/sourceRoot.h"

namespace {

using namespace backend::serialization;
using backend::exception::RangeSerializeError;
using backend::range::TreeNodeType;
using serializationTest::child;
using serializationTest::colorPair;
using serializationTest::Tree;
using serializationTest::TreeFolderNode;
using serializationTest::TreeNode;
using serializationTest::TreeRangeInternalReferenceNode;
using serializationTest::TreeRangeNode;

std::string write(const Tree& tree) {
    std::ostringstream stream;
    stream << tree;
    return stream.str();
}

Tree read(const std::string& text) {
    Tree tree;
    std::istringstream stream(text);
    stream >> tree;
    return tree;
}

const TreeRangeNode& range(const TreeNode& node) {
    return dynamic_cast<const TreeRangeNode&>(node);
}

std::string doc(const std::string& body) {
    return "<CorvaneTree version=\"2.3.1\">" + body + "</CorvaneTree>";
}

Tree serializerRead(const std::string& text) {
    return read(text);
}

std::string serializerRepeated(const std::string& piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

std::size_t serializerNodeCount(const TreeNode& node) {
    std::size_t count = 1;
    for (const auto& child : node.GetChildren()) count += serializerNodeCount(*child);
    return count;
}

// ----- Text forms. -----

TEST(ColorTextTest, WriteAndExtract) {
    EXPECT_EQ(createColorString(255, 0, 0), "255,0,0");
    struct Case {
        const char* text;
        std::array<unsigned int, 3> expected;
    };
    const Case cases[] = {
        {"255,0,0", {255, 0, 0}}, {" 1 ; 2 ;3", {1, 2, 3}},
        {"1,x,3", {1, 0, 0}},     {"", {0, 0, 0}},
        {"7", {7, 0, 0}},         {"4,5", {4, 5, 0}},
        {"-1,2,3", {0, 0, 0}},    {"10|20|30xyz", {10, 20, 30}},
    };
    for (const Case& c : cases) EXPECT_EQ(extractColorTriple(c.text), c.expected) << c.text;
}

TEST(WeightTextTest, WrittenWithOneDecimalAndReadRounded) {
    EXPECT_EQ(createWeightString(500), "50.0%");
    EXPECT_EQ(createWeightString(1000), "100.0%");
    EXPECT_EQ(createWeightString(1), "0.1%");
    struct Case {
        const char* text;
        int thousandths;
    };
    const Case cases[] = {
        {"50.0%", 500}, {"50", 500}, {"32.3%", 323}, {"64.1%", 641},  {"64.6%", 646},
        {"65.1%", 651}, {"0.0%", 0}, {"100%", 1000}, {"12.34%", 123}, {"12.36%", 124},
    };
    for (const Case& c : cases) EXPECT_EQ(readWeightString(c.text), c.thousandths) << c.text;
}

TEST(WeightTextTest, EveryThousandthSurvives) {
    for (int w = 0; w <= 1000; ++w) ASSERT_EQ(readWeightString(createWeightString(w)), w) << w;
}

// A weight is a plain decimal percentage read whole: anything else is refused in the reader's own
// words, never by the number conversion's.
TEST(WeightTextTest, OutOfRangeNotFiniteOrNotPlainIsRefused) {
    for (const char* text :
         {"100.1%", "-0.1%", "inf%", "nan%", "-inf", "1e9%",    "half%",  "%",     "",   "5e1%",
          "0x10%",  "+50%",  " 50%", "50 %", "50%%", "50.0.0%", "50abc%", "0.5.%", "-%", ".%"}) {
        try {
            readWeightString(text);
            ADD_FAILURE() << text;
        } catch (const RangeSerializeError& error) {
            EXPECT_STREQ(error.what(), "weightGroup has invalid weight") << text;
        }
    }
}

// ----- Writing. -----

TEST(RangeTreeWriterTest, LibraryExampleAsDocument) {
    const std::string expected =
        "<CorvaneTree version=\"2.3.1\">\n"
        "\t<folder name=\"My ranges\">\n"
        "\t\t<range name=\"Open\" text=\"22+,ATs+\" usesColor=\"true\" colorFrom=\"255,0,0\" "
        "colorTo=\"128,0,0\" exclusive=\"false\">\n"
        "\t\t\t<weightGroup weight=\"50.0%\" colorFrom=\"0,0,255\" colorTo=\"0,0,128\"/>\n"
        "\t\t\t<range name=\"Call\" text=\"22+\" usesColor=\"false\" exclusive=\"true\">\n"
        "\t\t\t\t<internalReference stepsUpward=\"1\"/>\n"
        "\t\t\t</range>\n"
        "\t\t</range>\n"
        "\t</folder>\n"
        "</CorvaneTree>\n\n";
    EXPECT_EQ(write(serializationTest::libraryExample()), expected);
}

TEST(RangeTreeWriterTest, NodeWithParentIsTheOnlyChildOfTheDocument) {
    const Tree tree = serializationTest::libraryExample();
    const TreeNode& call = child(child(child(tree.GetRoot(), 0), 0), 0);
    std::ostringstream stream;
    stream << call;
    const Tree back = read(stream.str());
    ASSERT_EQ(back.GetRoot().GetChildren().size(), 1u);
    EXPECT_EQ(range(child(back.GetRoot(), 0)).GetName(), "Call");
    EXPECT_EQ(child(child(back.GetRoot(), 0), 0).GetNodeType(), TreeNodeType::InternalReference);
}

TEST(RangeTreeWriterTest, NotesOnlyWhenPresentAndEmptyTreeIsAnEmptyRoot) {
    Tree tree;
    auto* folder = tree.GetRoot().AddChild<TreeFolderNode>("F");
    folder->SetNote("a <note> & more");
    serializationTest::addRange(*folder, "R", "AA", false);
    const std::string text = write(tree);
    EXPECT_NE(text.find("<folder name=\"F\" note=\"a &lt;note&gt; &amp; more\">"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("note", text.find("<range")), std::string::npos);
    EXPECT_EQ(write(Tree()), "<CorvaneTree version=\"2.3.1\"/>\n\n");
}

TEST(RangeTreeWriterTest, ExternalReferenceIsWrittenAsItsTarget) {
    const Tree pool = serializationTest::libraryExample();
    const auto& open = range(child(child(pool.GetRoot(), 0), 0));
    Tree tree;
    tree.GetRoot().AddChild<backend::range::TreeRangeExternalReferenceNode>(open);
    Tree expected;
    expected.GetRoot().AddChildNode(open.Clone());
    EXPECT_EQ(write(tree), write(expected));
    EXPECT_TRUE(read(write(tree)).EqualsResolvingExternalReferences(expected));
}

// ----- Reading: worked examples. -----

TEST(RangeTreeReaderTest, LibraryExampleReadsBack) {
    const Tree original = serializationTest::libraryExample();
    const Tree back = read(write(original));
    EXPECT_TRUE(back.EqualsResolvingExternalReferences(original));
    const auto& open = range(child(child(back.GetRoot(), 0), 0));
    EXPECT_EQ(open.GetColor(), colorPair(255, 0, 0, 128, 0, 0));
    ASSERT_NE(open.GetWeightGroupColors().GetColor(500), nullptr);
    EXPECT_EQ(*open.GetWeightGroupColors().GetColor(500), colorPair(0, 0, 255, 0, 0, 128));
    const auto& reference =
        dynamic_cast<const TreeRangeInternalReferenceNode&>(child(child(open, 0), 0));
    EXPECT_EQ(reference.GetTarget(), &child(open, 0));
}

TEST(RangeTreeReaderTest, ColourDefaults) {
    const Tree tree =
        read(doc("<range name='a' text='AA' colorFrom='1,2,3' colorTo='4,5,6'/>"  // no usesColor
                 "<range name='b' text='AA' usesColor='true'/>"                   // no triples
                 "<range name='c' text='AA' usesColor='yes' colorFrom='1,2,3' colorTo='4,5,6'/>"));
    EXPECT_FALSE(range(child(tree.GetRoot(), 0)).GetColor().usesColor);
    EXPECT_EQ(range(child(tree.GetRoot(), 1)).GetColor(), colorPair(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(range(child(tree.GetRoot(), 2)).GetColor().usesColor);
}

TEST(RangeTreeReaderTest, ExclusiveDefaultsByParent) {
    const Tree tree =
        read(doc("<range name='top' text='22+'>"
                 "  <range name='under range' text='AA'/>"
                 "  <internalReference stepsUpward='1'>"
                 "    <range name='under reference' text='KK'/>"
                 "  </internalReference>"
                 "</range>"
                 "<folder name='F'><range name='under folder' text='AA'/></folder>"
                 "<range name='given' text='AA' exclusive='true'/>"));
    const TreeNode& top = child(tree.GetRoot(), 0);
    EXPECT_FALSE(range(top).IsExclusive());
    EXPECT_TRUE(range(child(top, 0)).IsExclusive());
    EXPECT_TRUE(range(child(child(top, 1), 0)).IsExclusive());
    EXPECT_FALSE(range(child(child(tree.GetRoot(), 1), 0)).IsExclusive());
    EXPECT_TRUE(range(child(tree.GetRoot(), 2)).IsExclusive());
}

TEST(RangeTreeReaderTest, StepsUpwardCountsFromTheNewNode) {
    const Tree tree =
        read(doc("<range name='outer' text='22+'>"
                 "  <range name='inner' text='AA'>"
                 "    <internalReference stepsUpward='1'/>"
                 "    <internalReference stepsUpward='2'/>"
                 "  </range>"
                 "</range>"));
    const TreeNode& outer = child(tree.GetRoot(), 0);
    const TreeNode& inner = child(outer, 0);
    EXPECT_EQ(dynamic_cast<const TreeRangeInternalReferenceNode&>(child(inner, 0)).GetTarget(),
              &inner);
    EXPECT_EQ(dynamic_cast<const TreeRangeInternalReferenceNode&>(child(inner, 1)).GetTarget(),
              &outer);
}

TEST(RangeTreeReaderTest, IgnoresRootNameVersionUnknownAttributesAndForeignChildren) {
    const Tree tree = read(
        "<?xml version='1.0'?><OtherRoot version='2.0' extra='x'>"
        "<folder colour='red' name='Last name wins'>"
        "  <range name='Broadways' text='ATs+,KTs+,QTs+,JTs,ATo+,KTo+,QTo+,JTo' usesColor='false'"
        "         exclusive='false' unknown='1'>"
        "    <scheme><range name='hidden' text='AA'/></scheme>"
        "    <weightGroup weight='50.0%' colorFrom='1,1,1' colorTo=''/>"
        "  </range>"
        "</folder><folder name='Custom Ranges'/></OtherRoot>");
    ASSERT_EQ(tree.GetRoot().GetChildren().size(), 2u);
    const auto& folder = dynamic_cast<const TreeFolderNode&>(child(tree.GetRoot(), 0));
    EXPECT_EQ(folder.GetName(), "Last name wins");
    const auto& broadways = range(child(folder, 0));
    EXPECT_EQ(broadways.GetName(), "Broadways");
    EXPECT_TRUE(broadways.GetChildren().empty());
    EXPECT_EQ(broadways.GetWeightGroupColors().GetColor(500), nullptr);
    EXPECT_EQ(dynamic_cast<const TreeFolderNode&>(child(tree.GetRoot(), 1)).GetName(),
              "Custom Ranges");
}

TEST(RangeTreeReaderTest, AppendsAfterWhatTheTreeHolds) {
    Tree tree = serializationTest::libraryExample();
    std::istringstream stream(doc("<folder name='New'/>"));
    stream >> tree;
    ASSERT_EQ(tree.GetRoot().GetChildren().size(), 2u);
    EXPECT_EQ(dynamic_cast<const TreeFolderNode&>(child(tree.GetRoot(), 0)).GetName(), "My ranges");
    EXPECT_EQ(dynamic_cast<const TreeFolderNode&>(child(tree.GetRoot(), 1)).GetName(), "New");
}

TEST(RangeTreeReaderTest, FirstWeightGroupOfAWeightWins) {
    const Tree tree =
        read(doc("<range name='r' text='AA'>"
                 "<weightGroup weight='50.0%' colorFrom='1,1,1' colorTo='2,2,2'/>"
                 "<weightGroup weight='50' colorFrom='9,9,9' colorTo='9,9,9'/>"
                 "</range>"));
    const auto* color = range(child(tree.GetRoot(), 0)).GetWeightGroupColors().GetColor(500);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(*color, colorPair(1, 1, 1, 2, 2, 2));
}

// ----- Round trips. -----

TEST(RangeTreeRoundTripTest, RandomTreesReadBackEqual) {
    for (unsigned seed = 0; seed < 200; ++seed) {
        const Tree original = serializationTest::RandomRangeTreeMaker(seed).make();
        const std::string text = write(original);
        const Tree back = read(text);
        std::string where;
        ASSERT_TRUE(serializationTest::sameTree(back, original, &where))
            << seed << " at " << where << "\n"
            << text;
        ASSERT_EQ(write(back), text) << seed;
        // The text parsed in place gives the same tree.
        Tree inPlace;
        readTreeText(text, inPlace);
        ASSERT_EQ(write(inPlace), text) << seed;
    }
}

TEST(RangeTreeRoundTripTest, EveryWeightGroupColourSurvivesADocument) {
    Tree tree;
    auto* node = serializationTest::addRange(tree.GetRoot(), "all", "22+", false);
    for (int w = 0; w <= 1000; ++w)
        backend::range::weightGroupColorFunctions::addColor(
            w, colorPair(w % 256, w / 256, 7, 1, 2, 3), *node);
    const Tree back = read(write(tree));
    EXPECT_TRUE(range(child(back.GetRoot(), 0)).GetWeightGroupColors() ==
                node->GetWeightGroupColors());
}

// ----- Reading is a fixed point. -----

// Range texts for the fixed-point trees: overlapping full-weight ranges, weighted ones and empty.
const std::vector<std::string>& fixedPointTexts() {
    static const std::vector<std::string> texts{"22+",
                                                "22+,AKs",
                                                "AKs",
                                                "",
                                                "[50.0]22+[/50.0]",
                                                "[30.0]AA,KK[/30.0]QQ",
                                                "[75.0]AKs,QQ[/75.0]",
                                                "AA,KK",
                                                "random"};
    return texts;
}

// Builds a range tree by random edits through the tree's own operations, as the editors make
// them: nodes inserted at any place, ranges given new texts or single combinations at any weight
// (an exclusive range lowering its siblings, another one not), nodes moved among their siblings
// and removed.
class FixedPointTreeEditor {
public:
    explicit FixedPointTreeEditor(unsigned seed) : random(seed) {}

    Tree make(int edits) {
        Tree tree;
        for (int i = 0; i < edits; ++i) edit(tree);
        return tree;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    template <class Node>
    Node& any(const std::vector<Node*>& nodes) {
        return *nodes[static_cast<std::size_t>(pick(static_cast<int>(nodes.size())))];
    }

    static void collect(TreeNode& node, std::vector<TreeNode*>& all) {
        all.push_back(&node);
        for (const auto& child : node.GetChildren()) collect(*child, all);
    }

    void setText(TreeRangeNode& node) {
        const auto& texts = fixedPointTexts();
        backend::range::HandRangeStringManipulator(node.GetRange())
            .SetRangeByUserString(
                texts[static_cast<std::size_t>(pick(static_cast<int>(texts.size())))]);
    }

    void edit(Tree& tree) {
        std::vector<TreeNode*> all;
        collect(tree.GetRoot(), all);
        std::vector<TreeRangeNode*> ranges;
        for (TreeNode* node : all)
            if (node->GetNodeType() == TreeNodeType::Range)
                ranges.push_back(static_cast<TreeRangeNode*>(node));
        TreeNode& place = any(all);
        const TreeNodeType kind = place.GetNodeType();
        const int position = pick(static_cast<int>(place.GetChildren().size()) + 1);
        const int dice = pick(100);
        if (dice < 30 || ranges.empty()) {
            // A new range, exclusive or not, filled after it is placed.
            if (kind == TreeNodeType::Base || kind == TreeNodeType::Folder ||
                kind == TreeNodeType::Range || kind == TreeNodeType::InternalReference) {
                auto* range = place.InsertChild<TreeRangeNode>(
                    position, "r" + std::to_string(++made), pick(3) != 0,
                    pick(2) == 0 ? backend::range::ColorPair{}
                                 : colorPair(pick(256), 0, 9, 1, pick(256), 2));
                setText(*range);
            }
        } else if (dice < 36) {
            if (kind == TreeNodeType::Base || kind == TreeNodeType::Folder)
                place.InsertChild<TreeFolderNode>(position, "f" + std::to_string(++made));
        } else if (dice < 44) {
            // A reference to a range one to three levels up.
            std::vector<TreeRangeNode*> targets;
            int steps = 0;
            for (TreeNode* up = &place; up != nullptr && steps < 3; up = up->GetParent(), ++steps)
                if (up->GetNodeType() == TreeNodeType::Range)
                    targets.push_back(static_cast<TreeRangeNode*>(up));
            if (!targets.empty() && kind != TreeNodeType::Folder)
                place.InsertChild<TreeRangeInternalReferenceNode>(position, any(targets));
        } else if (dice < 72) {
            setText(any(ranges));
        } else if (dice < 86) {
            // One class at a weight: raising, lowering or removing some of its combinations.
            static const int weights[] = {0, 100, 250, 500, 750, 1000};
            static const backend::range::HandRange every(
                backend::range::HandRange::randomInitTag{});
            const int index = pick(backend::range::HandRange::NUMBER_OF_CLASSES);
            const int suits = every.GetHand(index, 1000)->suits.suits & (1 + pick(0xFFFF));
            any(ranges).GetRange().AddSuits(index, suits, weights[pick(6)]);
        } else if (dice < 90) {
            backend::range::weightGroupColorFunctions::addColor(
                100 * (1 + pick(10)), colorPair(pick(256), 1, 2, 3, 4, pick(256)), any(ranges));
        } else if (dice < 96) {
            if (place.GetChildren().size() > 1) {
                const int count = static_cast<int>(place.GetChildren().size());
                const int from = pick(count);
                place.MoveChildBy(*place.GetChildren()[static_cast<std::size_t>(from)],
                                  pick(count) - from);
            }
        } else if (place.GetParent() != nullptr) {
            place.GetParent()->releaseChild(&place);
        }
    }

    std::mt19937 random;
    int made = 0;
};

// Whatever edits built a tree, it is written and read back node by node with the same ranges,
// and written again as the same bytes: a range that is not exclusive keeps what it holds beside
// exclusive siblings that hold the same, before or after it.
TEST(RangeTreeFixedPointTest, TreesBuiltByEditsReadBackAsWritten) {
    for (unsigned seed = 0; seed < 150; ++seed) {
        const Tree built = FixedPointTreeEditor(seed).make(40);
        const std::string text = write(built);
        const Tree back = read(text);
        std::string where;
        ASSERT_TRUE(serializationTest::sameTree(back, built, &where))
            << "seed " << seed << " at " << where << "\n"
            << text << "\nread back as\n"
            << write(back);
        ASSERT_EQ(write(back), text) << "seed " << seed;
    }
}

// A random document as someone may write it by hand: ranges with and without the exclusive flag,
// overlapping each other and their parent, weight-group colours, folders and references.
void fixedPointHandMadeChildren(std::mt19937& random, std::string& text, int depth,
                                bool rangeParent) {
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto& texts = fixedPointTexts();
    const int children = pick(depth == 0 ? 1 : 6);
    for (int i = 0; i < children; ++i) {
        const int kind = pick(10);
        if (kind == 0) {
            text += R"(<folder name="f">)";
            fixedPointHandMadeChildren(random, text, depth - 1, false);
            text += "</folder>";
            continue;
        }
        if (kind == 1 && rangeParent) {
            text += R"(<internalReference stepsUpward="1">)";
            fixedPointHandMadeChildren(random, text, depth - 1, false);
            text += "</internalReference>";
            continue;
        }
        static const char* const flags[] = {R"( exclusive="true")", R"( exclusive="false")", ""};
        text += R"(<range name="r" text=")" +
                texts[static_cast<std::size_t>(pick(static_cast<int>(texts.size())))] + "\"" +
                flags[pick(3)] + ">";
        if (pick(4) == 0) {
            text += R"(<weightGroup weight=")" + std::to_string(10 * pick(11)) +
                    R"(.0%" colorFrom="1,2,3" colorTo="4,5,6"/>)";
        }
        fixedPointHandMadeChildren(random, text, depth - 1, true);
        text += "</range>";
    }
}

// Any document, hand-made ones included: what it is read as is written and read back as the same
// tree, and written again as the same bytes.
TEST(RangeTreeFixedPointTest, AnyDocumentReadsAsWhatItIsWrittenAs) {
    const auto children = [](int count, const std::string& range, const char* exclusive) {
        std::string elements;
        for (int i = 0; i < count; ++i) {
            elements += R"(<range name="e)" + std::to_string(i + 1) + R"(" text=")" + range +
                        R"(" exclusive=")" + exclusive + R"("/>)";
        }
        return elements;
    };
    const auto under = [](const std::string& inner) {
        return doc(R"(<range name="P" text="22+,AKs" exclusive="false">)" + inner + "</range>");
    };
    struct Case {
        const char* name;
        std::string text;
        // The texts the ranges read with, in document order; not checked when empty.
        std::vector<std::string> ranges;
    };
    const auto times = [](int count, const std::string& text) {
        return std::vector<std::string>(static_cast<std::size_t>(count), text);
    };
    const auto after = [](std::string first, std::vector<std::string> rest) {
        rest.insert(rest.begin(), std::move(first));
        return rest;
    };
    std::vector<Case> cases{
        {"a range that is not exclusive, then an exclusive one holding the same",
         under(children(1, "22+", "false") + children(1, "22+", "true")),
         after("22+,AKs", times(2, "22+"))},
        {"eighteen overlapping exclusive ranges", under(children(18, "22+", "true")),
         after("22+,AKs", times(18, "22+"))},
        {"overlapping exclusive ranges, a reference and a folder among them",
         under(children(3, "22+", "true") + R"(<internalReference stepsUpward="1"/><folder/>)" +
               children(3, "[50.0]22+[/50.0]", "true")),
         {}},
        {"a child holding more than its parent", under(children(2, "random", "true")),
         after("22+,AKs", times(2, "22+,AKs"))},
    };
    std::mt19937 random(80);
    for (int round = 0; round < 100; ++round) {
        std::string text;
        fixedPointHandMadeChildren(random, text, 3, false);
        cases.push_back({"random", doc(text), {}});
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Tree first = read(c.text);
        if (!c.ranges.empty()) {
            std::vector<std::string> texts;
            std::function<void(const TreeNode&)> collect = [&](const TreeNode& node) {
                if (node.GetNodeType() == TreeNodeType::Range) {
                    texts.push_back(backend::range::HandRangeStringAccessor(range(node).GetRange())
                                        .GetUserString());
                }
                for (const auto& below : node.GetChildren()) collect(*below);
            };
            collect(first.GetRoot());
            EXPECT_EQ(texts, c.ranges) << c.name;
        }
        const std::string written = write(first);
        const Tree second = read(written);
        std::string where;
        EXPECT_TRUE(serializationTest::sameTree(second, first, &where))
            << c.name << " (case " << i << ") at " << where << "\n"
            << c.text << "\nwritten as\n"
            << written;
        EXPECT_EQ(write(second), written) << c.name << " (case " << i << ")";
    }
}

// ----- Wide trees: exclusive siblings, many ranges, many elements. -----

// Range texts for random children: small weights that mostly fit beside each other, and full
// weights that overlap.
const std::vector<std::string>& serializerWideTexts() {
    static const std::vector<std::string> texts{"",
                                                "AA",
                                                "KK,QQ",
                                                "[5.0]AA,KK[/5.0]",
                                                "[10.0]AKs[/10.0]",
                                                "AKs",
                                                "[50.0]AA[/50.0]",
                                                "22+",
                                                "[1.0]22+,A2s+[/1.0]",
                                                "JJ-88",
                                                "[30.0]KK[/30.0]QQ"};
    return texts;
}

// Appends random children below the node to the text and to the oracle node, each range of the
// oracle holding what the text gives it (filled before it is made exclusive, so that it lowers no
// sibling); depth levels below.
void serializerAddRandomChildren(std::mt19937& random, TreeNode& oracle, std::string& text,
                                 int depth) {
    const auto& texts = serializerWideTexts();
    const int children = static_cast<int>(random() % (depth == 0 ? 14 : 4));
    for (int i = 0; i < children; ++i) {
        const bool rangeParent = oracle.GetNodeType() == TreeNodeType::Range;
        if (rangeParent && random() % 6 == 0) {
            text += R"(<internalReference stepsUpward="1"/>)";
            oracle.AddChild<TreeRangeInternalReferenceNode>(static_cast<TreeRangeNode&>(oracle));
            continue;
        }
        // An empty folder holds nothing.
        if (rangeParent && random() % 8 == 0) {
            text += R"(<folder name="f"/>)";
            oracle.AddChild<TreeFolderNode>("f");
            continue;
        }
        const std::string& range = texts[random() % texts.size()];
        const bool exclusive = random() % 4 != 0;
        text += R"(<range name="r" text=")" + range + R"(" usesColor="false" exclusive=")" +
                (exclusive ? "true" : "false") + R"(">)";
        TreeRangeNode* node = serializationTest::addRange(oracle, "r", range, false);
        node->SetExclusive(exclusive);
        if (depth > 0) serializerAddRandomChildren(random, *node, text, depth - 1);
        text += "</range>";
    }
}

// Whatever the siblings, every range reads as the file gives it (within its parent): an exclusive
// range read after siblings holding the same combinations lowers none of them.
TEST(RangeTreeReaderTest, ExclusiveSiblingsReadAsTheFileGivesThem) {
    std::mt19937 random(68);
    for (int round = 0; round < 60; ++round) {
        Tree oracle;
        const std::string& top = serializerWideTexts()[random() % serializerWideTexts().size()];
        TreeRangeNode* parent = serializationTest::addRange(oracle.GetRoot(), "p", top, false);
        std::string text = R"(<range name="p" text=")" + top + R"(" usesColor="false">)";
        serializerAddRandomChildren(random, *parent, text, 2);
        text += "</range>";
        const Tree read = serializerRead(doc(text));
        EXPECT_TRUE(read.EqualsResolvingExternalReferences(oracle)) << text;
    }
}

// Files far wider than any tree built by hand: each is read, or refused before the tree is built,
// and a refused file leaves the tree as it was.
TEST(RangeTreeReaderTest, WideShapesAreReadOrRefusedWhole) {
    const auto children = [](int count, const std::string& text, bool exclusive) {
        std::string elements;
        for (int i = 0; i < count; ++i) {
            elements += R"(<range name="c" text=")" + text + R"(" exclusive=")" +
                        (exclusive ? "true" : "false") + R"("/>)";
        }
        return elements;
    };
    const auto under = [](const std::string& parentText, const std::string& inner) {
        return doc(R"(<range name="p" text=")" + parentText + R"(">)" + inner + "</range>");
    };
    const std::string reference = R"(<internalReference stepsUpward="1"/>)";
    const std::string folder = R"(<folder name="f"/>)";
    struct Shape {
        const char* name;
        std::string text;
        int nodes;            // read: the nodes below the root
        const char* refusal;  // or refused with this message
    };
    const std::vector<Shape> shapes{
        {"children sharing their parent", under("AA", children(1000, "[0.1]AA[/0.1]", true)), 1001,
         nullptr},
        {"seventeen overlapping exclusive children", under("AA", children(17, "AA", true)), 18,
         nullptr},
        {"eighteen overlapping exclusive children", under("AA", children(18, "AA", true)), 19,
         nullptr},
        {"many overlapping exclusive children", under("AA", children(2000, "AA", true)), 2001,
         nullptr},
        {"overlapping children that are not exclusive", under("AA", children(200, "AA", false)),
         201, nullptr},
        // Whatever stands beside them, overlapping ranges are read as the file gives them; an
        // empty folder among them holds nothing.
        {"a reference before seventeen overlapping exclusive children",
         under("AA", reference + children(17, "AA", true)), 19, nullptr},
        {"a reference before eighteen overlapping exclusive children",
         under("AA", reference + children(18, "AA", true)), 20, nullptr},
        {"an empty folder before seventeen overlapping exclusive children",
         under("AA", folder + children(17, "AA", true)), 19, nullptr},
        {"an empty folder before eighteen overlapping exclusive children",
         under("AA", folder + children(18, "AA", true)), 20, nullptr},
        {"an empty folder between exclusive children",
         under("AA", children(1, "AA", true) + folder + children(1, "[50.0]AA[/50.0]", true)), 4,
         nullptr},
        {"a range overlapping 64 siblings",
         under("AA", children(64, "[0.1]AA[/0.1]", true) + children(1, "AA", true)), 66, nullptr},
        {"a range overlapping 65 siblings",
         under("AA", children(65, "[0.1]AA[/0.1]", true) + children(1, "AA", true)), 67, nullptr},
        {"ranges at the limit",
         doc("<folder name=\"f\">" + children(kMaxRangesPerFile, "", false) + "</folder>"),
         kMaxRangesPerFile + 1, nullptr},
        {"ranges beyond the limit",
         doc("<folder name=\"f\">" + children(kMaxRangesPerFile + 1, "", false) + "</folder>"), 0,
         kTooManyRangesMessage},
        {"elements beyond the limit", doc(serializerRepeated("<x/>", kMaxMarkupItems)), 0,
         kTooManyMarkupItemsMessage},
        // A range without children closes where it opens, yet the reader enters its level.
        {"a range at the deepest level",
         doc(serializerRepeated("<folder name=\"f\">", kMaxNestingDepth - 2) + "<range/>" +
             serializerRepeated("</folder>", kMaxNestingDepth - 2)),
         kMaxNestingDepth - 1, nullptr},
        {"a range one level deeper",
         doc(serializerRepeated("<folder name=\"f\">", kMaxNestingDepth - 1) + "<range/>" +
             serializerRepeated("</folder>", kMaxNestingDepth - 1)),
         0, kNestedTooDeeplyMessage},
    };
    for (const Shape& shape : shapes) {
        // The check that the places where a tree grows make agrees with the reader.
        EXPECT_EQ(documentLimitProblem(shape.text).value_or(""),
                  std::string(shape.refusal != nullptr ? shape.refusal : ""))
            << shape.name;
        Tree tree = serializationTest::libraryExample();
        const std::string before = write(tree);
        const std::size_t nodesBefore = serializerNodeCount(tree.GetRoot());
        std::istringstream stream(shape.text);
        try {
            stream >> tree;
            EXPECT_EQ(shape.refusal, nullptr) << shape.name;
            EXPECT_EQ(serializerNodeCount(tree.GetRoot()) - nodesBefore,
                      static_cast<std::size_t>(shape.nodes))
                << shape.name;
        } catch (const RangeSerializeError& error) {
            ASSERT_NE(shape.refusal, nullptr) << shape.name << ": " << error.what();
            EXPECT_STREQ(error.what(), shape.refusal) << shape.name;
            EXPECT_EQ(write(tree), before) << shape.name;
        }
    }
}

// Names of ranges and folders are read up to kMaxNameLength characters (counted as characters,
// not bytes); a longer one refuses the file, wherever it stands, and leaves the tree as it was.
TEST(RangeTreeReaderTest, NamesAreReadUpToTheLimitAndRefusedBeyond) {
    const std::string ascii = serializerRepeated("n", kMaxNameLength);
    const std::string twoByte = serializerRepeated("\xc3\xa9", kMaxNameLength);
    const std::string fourByte = serializerRepeated("\xf0\x9f\x82\xa1", kMaxNameLength);
    const auto rangeNamed = [](const std::string& name) {
        return R"(<range name=")" + name + R"(" text="AA"/>)";
    };
    const auto folderNamed = [](const std::string& name, const std::string& inner) {
        return R"(<folder name=")" + name + R"(">)" + inner + "</folder>";
    };
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    const std::vector<Case> cases{
        {"range name at the limit", doc(rangeNamed(ascii)), true},
        {"range name of two-byte characters at the limit", doc(rangeNamed(twoByte)), true},
        {"range name of four-byte characters at the limit", doc(rangeNamed(fourByte)), true},
        {"folder name at the limit", doc(folderNamed(ascii, "")), true},
        {"range name one beyond", doc(rangeNamed(ascii + "n")), false},
        {"range name of two-byte characters one beyond", doc(rangeNamed(twoByte + "n")), false},
        {"folder name one beyond", doc(folderNamed(ascii + "\xc3\xa9", "")), false},
        {"long name deep inside",
         doc(folderNamed("f", folderNamed("g", rangeNamed("a") + rangeNamed(ascii + ascii)))),
         false},
        {"name of a megabyte", doc(rangeNamed(serializerRepeated("x", 1 << 20))), false},
    };
    for (const Case& c : cases) {
        Tree tree = serializationTest::libraryExample();
        const std::string before = write(tree);
        std::istringstream stream(c.text);
        try {
            stream >> tree;
            EXPECT_TRUE(c.read) << c.name;
            EXPECT_NE(write(tree), before) << c.name;
        } catch (const RangeSerializeError& error) {
            EXPECT_FALSE(c.read) << c.name << ": " << error.what();
            EXPECT_STREQ(error.what(), kNameTooLongMessage) << c.name;
            EXPECT_EQ(write(tree), before) << c.name;
        }
    }
}

// The application writes siblings that together hold more than their parent: a range that is not
// exclusive keeps what it is given, whatever its exclusive siblings hold. However many exclusive
// ranges follow it, the tree is read back, with its nodes in their places and every range as it
// was written.
TEST(RangeTreeReaderTest, OverlappingSiblingsTheApplicationWritesAreReadBack) {
    for (const int exclusives : {1, 16, 17, 60}) {
        Tree tree;
        TreeRangeNode* parent = serializationTest::addRange(tree.GetRoot(), "p", "AA,KK", false);
        for (int i = 0; i < exclusives; ++i)
            serializationTest::addRange(*parent, "e" + std::to_string(i), "[1]AA[/1]", true);
        // Put first, then given all of the parent: its exclusive siblings are not lowered.
        auto* whole =
            parent->InsertChild<TreeRangeNode>(0, "whole", false, backend::range::ColorPair{});
        backend::range::HandRangeStringManipulator(whole->GetRange()).SetRangeByUserString("AA,KK");
        const std::string text = write(tree);
        EXPECT_FALSE(documentLimitProblem(text)) << exclusives;
        Tree read;
        std::istringstream stream(text);
        ASSERT_NO_THROW(stream >> read) << exclusives;
        ASSERT_EQ(serializerNodeCount(read.GetRoot()), serializerNodeCount(tree.GetRoot()));
        const auto& children = read.GetRoot().GetChildren().front()->GetChildren();
        EXPECT_EQ(range(*children.front()).GetName(), "whole");
        EXPECT_EQ(range(*children.back()).GetName(), "e" + std::to_string(exclusives - 1));
        std::string where;
        EXPECT_TRUE(serializationTest::sameTree(read, tree, &where))
            << exclusives << " at " << where;
        EXPECT_EQ(write(read), text) << exclusives;
    }
}

// The user's own library, kept by an older version with more ranges than a file from outside may
// bring, is read whole; the same text as an import is refused before anything is built.
TEST(RangeTreeReaderTest, OwnLibraryBeyondTheRangeLimitIsRead) {
    const auto library = [](int count) {
        std::string ranges;
        for (int i = 0; i < count; ++i) ranges += R"(<range name="r" text="AA"/>)";
        return doc("<folder name=\"f\">" + ranges + "</folder>");
    };
    const std::string text = library(kMaxRangesPerFile + 1);
    EXPECT_EQ(documentLimitProblem(text).value_or(""), kTooManyRangesMessage);
    Tree imported;
    std::istringstream asImport(text);
    EXPECT_THROW(asImport >> imported, RangeSerializeError);
    EXPECT_EQ(serializerNodeCount(imported.GetRoot()), 1u);
    // Read up to half as many again as an import takes; beyond, refused before anything is built.
    for (const int count : {kMaxRangesPerFile + 1, kMaxStoredRanges, kMaxStoredRanges + 1}) {
        Tree own;
        std::istringstream asOwn(library(count));
        try {
            readOwnTree(asOwn, own);
            EXPECT_LE(count, kMaxStoredRanges);
            EXPECT_EQ(serializerNodeCount(own.GetRoot()), static_cast<std::size_t>(count) + 2);
        } catch (const RangeSerializeError& error) {
            EXPECT_GT(count, kMaxStoredRanges);
            EXPECT_STREQ(error.what(), kTooManyStoredRangesMessage);
            EXPECT_EQ(serializerNodeCount(own.GetRoot()), 1u);
        }
    }
}

// The 169 hand classes as range texts: pairs, then suited and offsuit hands.
std::vector<std::string> serializerClassTexts() {
    const std::string ranks = "AKQJT98765432";
    std::vector<std::string> texts;
    for (const char rank : ranks) texts.push_back(std::string(2, rank));
    for (std::size_t high = 0; high < ranks.size(); ++high) {
        for (std::size_t low = high + 1; low < ranks.size(); ++low) {
            texts.push_back(std::string{ranks[high], ranks[low], 's'});
            texts.push_back(std::string{ranks[high], ranks[low], 'o'});
        }
    }
    return texts;
}

// A folder of ranges whose texts bring exactly `groups` weight groups (each range its group of
// full weight and one for each class at a weight of its own).
std::string serializerWeightGroupsDoc(std::int64_t groups) {
    const std::vector<std::string> classes = serializerClassTexts();
    const auto tagged = [&](std::int64_t tags) {
        std::string text;
        for (std::int64_t k = 0; k < tags; ++k) {
            const std::string weight = std::to_string(1 + k / 10) + "." + std::to_string(k % 10);
            text += "[" + weight + "]" + classes[static_cast<std::size_t>(k)] + "[/" + weight + "]";
        }
        return R"(<range name="r" text=")" + text + R"("/>)";
    };
    std::string ranges;
    for (; groups >= 170; groups -= 170) ranges += tagged(169);
    if (groups > 0) ranges += tagged(groups - 1);
    return doc("<folder name=\"f\">" + ranges + "</folder>");
}

// What ranges cost is their weight groups, each a table of every class. A document whose ranges
// bring more than kMaxWeightGroups of them is refused before anything is built, as a file from
// outside and as the user's own stored library alike, with the limit's message; the tree it was
// to be read into stays as it was. At the limit the check that every edit makes passes.
TEST(RangeTreeReaderTest, RangesBeyondTheWeightGroupLimitAreRefusedWhole) {
    // The ranges written with weight tags, and the same ranges written with fractions
    // ("AKs:0.011", as solvers export them), which the reading that builds them counts alike.
    for (const bool fractions : {false, true}) {
        const auto form = [&](const std::string& document) {
            return fractions ? testSupport::inFractionsForm(document) : document;
        };
        const std::string atLimit = form(serializerWeightGroupsDoc(kMaxWeightGroups));
        if (fractions) ASSERT_EQ(atLimit.find("[/"), std::string::npos);
        EXPECT_FALSE(documentLimitProblem(atLimit)) << fractions;
        const std::string beyond = form(serializerWeightGroupsDoc(kMaxWeightGroups + 1));
        EXPECT_EQ(documentLimitProblem(beyond).value_or(""), kTooManyWeightGroupsMessage)
            << fractions;
        for (const bool own : {false, true}) {
            Tree tree = serializationTest::libraryExample();
            const std::string before = write(tree);
            std::istringstream stream(beyond);
            try {
                own ? readOwnTree(stream, tree) : static_cast<void>(stream >> tree);
                ADD_FAILURE() << "read, own " << own << ", fractions " << fractions;
            } catch (const RangeSerializeError& error) {
                EXPECT_STREQ(error.what(), kTooManyWeightGroupsMessage) << own << fractions;
            }
            EXPECT_EQ(write(tree), before) << own << fractions;
        }
    }
}

// Sums weightGroupsOfRange over every range below the node.
std::int64_t serializerHeldWeightGroups(const TreeNode& node) {
    std::int64_t groups = 0;
    if (node.GetNodeType() == TreeNodeType::Range)
        groups += weightGroupsOfRange(static_cast<const TreeRangeNode&>(node).GetRange());
    for (const auto& each : node.GetChildren()) groups += serializerHeldWeightGroups(*each);
    return groups;
}

// A heavily weighted range (every class at a weight of its own) over children whose texts give
// every hand at full weight: read within it, each child holds its weights. The texts bring a few
// hundred weight groups; the ranges as built hold 170 for each. The reader counts what it builds:
// within the limit the document is read, and the ranges' count is the count on the texts they are
// written as; one child more, beyond the limit, and the document is refused with the limit's
// message, the tree as it was (as a file from outside and as the user's own library).
TEST(RangeTreeReaderTest, RangesReadWithinHeavyParentsAreCountedAsBuilt) {
    std::string everyHand;
    for (const std::string& name : testSupport::heavyRangeClassNames())
        everyHand += (everyHand.empty() ? "" : ",") + name;
    const auto document = [&](int children) {
        std::string body = R"(<range name="p" text=")" + testSupport::heavyRangeText(3) +
                           R"(" exclusive="false">)";
        for (int i = 0; i < children; ++i)
            body += R"(<range name="c" text=")" + everyHand + R"(" exclusive="false"/>)";
        return doc(body + "</range>");
    };
    // 236 ranges of 170 groups are 40,120; 235 are 39,950.
    const int within = static_cast<int>(kMaxWeightGroups / 170) - 1;
    for (const int children : {within, within + 1}) {
        const std::string text = document(children);
        // The texts alone are far within the limit.
        EXPECT_FALSE(documentLimitProblem(text)) << children;
        for (const bool own : {false, true}) {
            Tree tree = serializationTest::libraryExample();
            const std::string before = write(tree);
            const std::int64_t heldBefore = serializerHeldWeightGroups(tree.GetRoot());
            std::istringstream stream(text);
            try {
                own ? readOwnTree(stream, tree) : static_cast<void>(stream >> tree);
                EXPECT_EQ(children, within) << "read, own " << own;
                const std::int64_t held = serializerHeldWeightGroups(tree.GetRoot());
                EXPECT_EQ(held - heldBefore, 170 * (within + 1));
                // What the ranges hold is what their written texts bring.
                std::int64_t written = 0;
                const std::string again = write(tree);
                for (std::size_t at = again.find(" text=\""); at != std::string::npos;
                     at = again.find(" text=\"", at + 1)) {
                    const std::size_t from = at + 7;
                    written += weightGroupsOfRangeText(
                        std::string_view(again).substr(from, again.find('"', from) - from));
                }
                EXPECT_EQ(written, held);
            } catch (const RangeSerializeError& error) {
                EXPECT_EQ(children, within + 1) << error.what();
                EXPECT_STREQ(error.what(), kTooManyWeightGroupsMessage) << own;
                EXPECT_EQ(write(tree), before) << own;
            }
        }
    }
}

// weightGroupsOfRange counts a range as weightGroupsOfRangeText counts the text it is written as:
// random ranges of random weights, emptied groups among them.
TEST(RangeTreeReaderTest, AHeldRangeCountsAsItsWrittenText) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        backend::range::HandRange range;
        const int pieces = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < pieces; ++i) {
            const int index = std::uniform_int_distribution<int>(0, 168)(random);
            const int weight = std::uniform_int_distribution<int>(0, 1000)(random);
            const auto* hand = range.GetHand(index, backend::range::HandRange::FULL_WEIGHT_NUMBER);
            ASSERT_NE(hand, nullptr);
            range.AddSuits(index, hand->suits.maxSuits, weight);
        }
        if (round % 3 == 0 && pieces > 0) range.RemoveAllWeightSuits(0);
        const std::string text = backend::range::HandRangeStringAccessor(range).GetUserString();
        EXPECT_EQ(weightGroupsOfRange(range), weightGroupsOfRangeText(text)) << text;
    }
}

// Siblings of any kind mixed with exclusive ranges: the reader visits no sibling for the sharing
// rule (counted, not timed), and every shape gives the tree whose ranges hold what the file gives
// them.
TEST(RangeTreeReaderTest, MixedSiblingsReadAsTheFileGivesThemWithoutTheRule) {
    // A child: 'r' a reference to the parent, 'f' an empty folder, else an exclusive range of
    // that text.
    using Children = std::vector<std::string>;
    const auto repeated = [](const Children& piece, int times) {
        Children children;
        for (int i = 0; i < times; ++i) children.insert(children.end(), piece.begin(), piece.end());
        return children;
    };
    struct Shape {
        const char* name;
        std::function<Children(int)> children;
    };
    const std::vector<std::string> classes = serializerClassTexts();
    std::string everyHand;
    for (const std::string& text : classes) everyHand += (everyHand.empty() ? "" : ",") + text;
    // One child of the given kind, then overlapping ranges up to n children.
    const auto firstThenOverlapping = [&](const std::string& first) {
        return [&, first](int n) {
            Children children{first};
            for (const auto& child : repeated({"AA"}, n - 1)) children.push_back(child);
            return children;
        };
    };
    const std::vector<Shape> shapes{
        {"a reference, then overlapping ranges", firstThenOverlapping("r")},
        {"an empty folder, then overlapping ranges", firstThenOverlapping("f")},
        {"references and overlapping ranges by turns",
         [&](int n) {
             return repeated({"r", "AA"}, n / 2);
         }},
        {"folders and ranges that fit by turns, then references",
         [&](int n) {
             Children children = repeated({"f", "[0.1]AA[/0.1]"}, n / 4);
             for (const auto& child : repeated({"r"}, n / 2)) children.push_back(child);
             return children;
         }},
        {"references and ranges of other hands by turns, then folders",
         [&](int n) {
             Children children;
             // A hand class in one range each, then folders.
             for (int i = 0; i < n / 2; ++i) {
                 children.push_back("r");
                 children.push_back(static_cast<std::size_t>(i) < classes.size()
                                        ? classes[static_cast<std::size_t>(i)]
                                        : "f");
             }
             return children;
         }},
    };
    for (const Shape& shape : shapes) {
        for (const int n : {1000, 2000}) {
            const Children children = shape.children(n);
            Tree oracle;
            TreeRangeNode* parent =
                serializationTest::addRange(oracle.GetRoot(), "p", everyHand, false);
            std::string text = R"(<range name="p" text=")" + everyHand + R"(">)";
            for (const std::string& child : children) {
                if (child == "r") {
                    text += R"(<internalReference stepsUpward="1"/>)";
                    if (n == 1000) parent->AddChild<TreeRangeInternalReferenceNode>(*parent);
                } else if (child == "f") {
                    text += R"(<folder name="f"/>)";
                    if (n == 1000) parent->AddChild<TreeFolderNode>("f");
                } else {
                    text += R"(<range name="c" text=")" + child + R"(" exclusive="true"/>)";
                    if (n == 1000)
                        serializationTest::addRange(*parent, "c", child, false)->SetExclusive(true);
                }
            }
            text += "</range>";
            const std::uint64_t before = backend::range::HandRangeInTree::SiblingVisits();
            Tree tree;
            std::istringstream stream(doc(text));
            ASSERT_NO_THROW(stream >> tree) << shape.name << ", " << n;
            const std::uint64_t visits = backend::range::HandRangeInTree::SiblingVisits() - before;
            EXPECT_EQ(serializerNodeCount(tree.GetRoot()), children.size() + 2)
                << shape.name << ", " << n;
            EXPECT_EQ(visits, 0u) << shape.name << ", " << n;
            if (n == 1000) {
                EXPECT_TRUE(tree.EqualsResolvingExternalReferences(oracle)) << shape.name;
            }
        }
    }
}

// A player's range tree of an EV/FE analysis: references to a range stand beside the action
// ranges that share it out. Written and read back it is the same tree, and the reader runs the
// sharing rule for none of its ranges (they fit beside each other as the rule left them).
TEST(RangeTreeReaderTest, EvFeShapedTreesReadBackWithoutTheRule) {
    Tree tree;
    TreeRangeNode* base =
        serializationTest::addRange(tree.GetRoot(), "base", "22+,A2s+,K9o+", false);
    base->AddChild<TreeRangeInternalReferenceNode>(*base);
    TreeRangeNode* raise =
        serializationTest::addRange(*base, "raise", "QQ+,AKs,[40.0]JJ[/40.0]", true);
    base->AddChild<TreeRangeInternalReferenceNode>(*base);
    serializationTest::addRange(*base, "call", "TT-22,[60.0]JJ[/60.0],AQs-A2s", true);
    serializationTest::addRange(*base, "fold", "K9o+", true);
    base->AddChild<TreeRangeInternalReferenceNode>(*base);
    auto* below = raise->AddChild<TreeRangeInternalReferenceNode>(*raise);
    serializationTest::addRange(*below, "raise", "AA,KK", true);
    below->AddChild<TreeRangeInternalReferenceNode>(*raise);
    serializationTest::addRange(*below, "call", "QQ,[50.0]AKs[/50.0]", true);
    const std::uint64_t before = backend::range::HandRangeInTree::SiblingVisits();
    const Tree read = serializerRead(write(tree));
    EXPECT_EQ(backend::range::HandRangeInTree::SiblingVisits(), before);
    std::string where;
    EXPECT_TRUE(serializationTest::sameTree(read, tree, &where)) << where;
    EXPECT_EQ(write(read), write(tree));
}

// ----- Broken files: one file a case; the tree read into stays as it was. -----

std::string dataFile(const std::string& name) {
    std::ifstream file(testSupport::sourcePath(CORVANE_TEST_DATA_DIR) + "/rangeTree/" + name,
                       std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

enum class Kind { Serialize, Parse, InvalidArgument, OutOfRange, LexicalCast };

struct BrokenFile {
    const char* file;
    Kind kind;
    const char* message;  // for Serialize
};

class BrokenRangeTreeFileTest : public testing::TestWithParam<BrokenFile> {};

// Every reader of a range-tree file: from a stream, and the text parsed in place.
TEST_P(BrokenRangeTreeFileTest, GivesItsErrorAndLeavesTheTreeUnchanged) {
    const BrokenFile& c = GetParam();
    const std::vector<std::pair<const char*, std::function<void(const std::string&, Tree&)>>>
        readers{
            {"stream",
             [](const std::string& text, Tree& tree) {
                 std::istringstream stream(text);
                 stream >> tree;
             }},
            {"text", [](const std::string& text, Tree& tree) { readTreeText(text, tree); }},
            {"own text", [](const std::string& text, Tree& tree) { readOwnTreeText(text, tree); }}};
    for (const auto& [name, readFile] : readers) {
        SCOPED_TRACE(name);
        Tree tree = serializationTest::libraryExample();
        const Tree before = tree;
        const std::string beforeText = write(tree);
        try {
            readFile(dataFile(c.file), tree);
            ADD_FAILURE() << "no error";
        } catch (const RangeSerializeError& error) {
            EXPECT_EQ(c.kind, Kind::Serialize);
            EXPECT_STREQ(error.what(), c.message);
            EXPECT_EQ(error.file.rfind("src/backend/serialization/", 0), 0u) << error.file;
        } catch (const rapidxml::parse_error&) {
            EXPECT_EQ(c.kind, Kind::Parse);
        } catch (const std::invalid_argument&) {
            EXPECT_EQ(c.kind, Kind::InvalidArgument);
        } catch (const std::out_of_range&) {
            EXPECT_EQ(c.kind, Kind::OutOfRange);
        } catch (const boost::bad_lexical_cast&) {
            EXPECT_EQ(c.kind, Kind::LexicalCast);
        }
        EXPECT_TRUE(tree.EqualsResolvingExternalReferences(before));
        EXPECT_EQ(write(tree), beforeText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRangeTreeFileTest,
    testing::Values(
        BrokenFile{"empty.cvt", Kind::Serialize, "File to read is not existing or empty."},
        BrokenFile{"whitespaceOnly.cvt", Kind::Serialize, "File to read is not existing or empty."},
        BrokenFile{"noElement.cvt", Kind::Serialize, "File to read is not existing or empty."},
        BrokenFile{"invalidNodeUnderRoot.cvt", Kind::Serialize, "invalid node format"},
        BrokenFile{"invalidNodeDeepInside.cvt", Kind::Serialize, "invalid node format"},
        BrokenFile{"stepsUpwardZero.cvt", Kind::Serialize,
                   "internal reference node has steps fewer than 0"},
        BrokenFile{"stepsUpwardMissing.cvt", Kind::Serialize,
                   "internal reference node has steps fewer than 0"},
        BrokenFile{"stepsUpwardNegative.cvt", Kind::Serialize,
                   "internal reference node has steps fewer than 0"},
        BrokenFile{"stepsAboveRoot.cvt", Kind::Serialize, "referenced node is not a range"},
        BrokenFile{"referenceToFolder.cvt", Kind::Serialize, "referenced node is not a range"},
        BrokenFile{"weightAboveHundred.cvt", Kind::Serialize, "weightGroup has invalid weight"},
        BrokenFile{"weightNegative.cvt", Kind::Serialize, "weightGroup has invalid weight"},
        BrokenFile{"weightInfinite.cvt", Kind::Serialize, "weightGroup has invalid weight"},
        BrokenFile{"weightNan.cvt", Kind::Serialize, "weightGroup has invalid weight"},
        BrokenFile{"nestedTooDeeply.cvt", Kind::Serialize, "document nested too deeply"},
        BrokenFile{"hiddenBehindDeclaration.cvt", Kind::Serialize, "document nested too deeply"},
        BrokenFile{"hiddenBehindQuotedName.cvt", Kind::Serialize, "document nested too deeply"},
        BrokenFile{"weightNotANumber.cvt", Kind::Serialize, "weightGroup has invalid weight"},
        BrokenFile{"stepsUpwardNotANumber.cvt", Kind::Serialize,
                   "The stepsUpward count of an internalReference is not a number of digits: "
                   "\"one\"."},
        BrokenFile{"stepsUpwardOverflow.cvt", Kind::Serialize,
                   "The stepsUpward count of an internalReference is too large: "
                   "\"99999999999\"."},
        BrokenFile{"notXml.cvt", Kind::Parse, ""}, BrokenFile{"plainText.cvt", Kind::Parse, ""},
        BrokenFile{"misnestedTags.cvt", Kind::Parse, ""}),
    [](const testing::TestParamInfo<BrokenFile>& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

}  // namespace

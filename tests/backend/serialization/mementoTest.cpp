/*
 * Checks that an event tree survives being turned into a memento, written as XML text and read
 * back. The usual path is to build a tree in one orchestrator, take its memento, load that into a
 * fresh orchestrator, then compare nodes, range nodes and the text written again. The text names
 * range nodes only by their places in range trees, so a memento made from text also needs the
 * range trees of the orchestrator it belongs to. Hand-made documents in the data directory fix the
 * exact text, the older form with whole paths, the limits and the errors. The cases of refused
 * input also compare the orchestrator's text before and after, since a failed load must leave it
 * as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/evFe/nodes.h"
#include "backend/evFe/tree.h"
#include "backend/exception/exception.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/nameLimit.h"
#include "evFeTestSupport.h"
#include "rangeTreeTestSupport.h"
#include "support/sourceRoot.h"

namespace {

using namespace backend::serialization;
using backend::exception::RangeSerializeError;
using serializationTest::mementoOf;
using serializationTest::Orchestrator;
using serializationTest::OrchestratorNode;
using serializationTest::pointersTo;
namespace evFe = backend::evFe;

// Reads a whole data file in binary mode, so that its line ends reach the byte for byte
// comparisons untouched. A file that cannot be opened is a non-fatal failure that names the file;
// the test then goes on with the empty text.
std::string mementoDataFile(const std::string& name) {
    std::ifstream file(testSupport::sourcePath(CORVANE_TEST_DATA_DIR) + "/memento/" + name,
                       std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Node by node: kinds, players, names, action kinds, raise sizes, boards, stacks and pots.
// Amounts within the tolerance: 1e-6 for what was written, more for sums of several rounded ones.
void expectSameEvFeTree(const evFe::TreeNode& a, const evFe::TreeNode& b, const std::string& at,
                        double tolerance = 1e-6) {
    // The kinds must agree before the static casts below, which check nothing themselves. A
    // failing ASSERT leaves only this call, not the test, which is why the loops over seeds ask
    // HasFailure() afterwards.
    ASSERT_EQ(a.GetNodeType(), b.GetNodeType()) << at;
    switch (a.GetNodeType()) {
        case evFe::NodeType::Root: {
            const auto& ra = static_cast<const evFe::RootNode&>(a);
            const auto& rb = static_cast<const evFe::RootNode&>(b);
            EXPECT_NEAR(ra.GetPotSize(), rb.GetPotSize(), tolerance) << at;
            // Equal lengths first, because the loop indexes both vectors by the length of the
            // first.
            ASSERT_EQ(ra.GetStackSizes().size(), rb.GetStackSizes().size()) << at;
            for (std::size_t i = 0; i < ra.GetStackSizes().size(); ++i)
                EXPECT_NEAR(ra.GetStackSizes()[i], rb.GetStackSizes()[i], tolerance) << at;
            break;
        }
        case evFe::NodeType::Player: {
            const auto& pa = static_cast<const evFe::PlayerNode&>(a);
            const auto& pb = static_cast<const evFe::PlayerNode&>(b);
            EXPECT_EQ(pa.GetPlayer(), pb.GetPlayer()) << at;
            // Without a name the memento writes the empty text, which reads back as a name.
            EXPECT_EQ(pa.GetName().value_or(""), pb.GetName().value_or("")) << at;
            break;
        }
        case evFe::NodeType::Action: {
            const auto& aa = static_cast<const evFe::ActionNode&>(a);
            const auto& ab = static_cast<const evFe::ActionNode&>(b);
            EXPECT_EQ(aa.GetActionType(), ab.GetActionType()) << at;
            EXPECT_EQ(aa.GetPlayer(), ab.GetPlayer()) << at;
            EXPECT_NEAR(aa.GetPotSizeAfter(), ab.GetPotSizeAfter(), tolerance) << at;
            // Only a raise is a RaiseNode, so the cast and the raise size are limited to that
            // action type. Other actions are compared by type, player and pot alone.
            if (aa.GetActionType() == evFe::ActionType::Raise) {
                EXPECT_NEAR(static_cast<const evFe::RaiseNode&>(aa).GetRaiseTo(),
                            static_cast<const evFe::RaiseNode&>(ab).GetRaiseTo(), tolerance)
                    << at;
            }
            break;
        }
        case evFe::NodeType::BoardCard: {
            const auto& ba = static_cast<const evFe::BoardCardNode&>(a);
            const auto& bb = static_cast<const evFe::BoardCardNode&>(b);
            EXPECT_EQ(ba.GetCards(), bb.GetCards()) << at;
            EXPECT_EQ(ba.GetNumberOfBoardCards(), bb.GetNumberOfBoardCards()) << at;
            EXPECT_EQ(ba.GetBoards(), bb.GetBoards()) << at;
            break;
        }
        // Nothing of its own is compared for this kind; the kind itself and the number of children
        // are checked outside the switch.
        case evFe::NodeType::EquityEvaluation:
            break;
    }
    // The child counts must match before both lists are walked by one index. The place grows by
    // one index a level, so "seed 7/0/1" in a message means the second child of the root's first
    // child.
    ASSERT_EQ(a.GetChildren().size(), b.GetChildren().size()) << at;
    for (std::size_t i = 0; i < a.GetChildren().size(); ++i)
        expectSameEvFeTree(*a.GetChildren()[i], *b.GetChildren()[i], at + "/" + std::to_string(i),
                           tolerance);
}

// Every action's and board card's range nodes are the nodes at the same paths in the other
// orchestrator's range trees.
void expectRangeNodesAtSamePlaces(const Orchestrator& a, const Orchestrator& b) {
    // The fatal check keeps the loop from indexing past the end of the second list when the
    // numbers of players differ.
    ASSERT_EQ(a.rangeTrees.size(), b.rangeTrees.size());
    for (std::size_t i = 0; i < a.rangeTrees.size(); ++i) {
        std::string where;
        // The place of the first difference comes back through the pointer and is streamed only if
        // the check fails.
        EXPECT_TRUE(serializationTest::sameTree(a.rangeTrees[i], b.rangeTrees[i], &where))
            << "player " << i << " at " << where;
    }
}

// The first difference of two texts with a little context, for readable failures.
std::string firstDifference(const std::string& a, const std::string& b) {
    // Ends at the first differing byte, or at the end of the shorter text if that is a prefix of
    // the other: "abc" and "abcd" give 3.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "";
    // Starts at most 300 characters before the difference, and at 0 for an early one. With a
    // difference at 1000 both excerpts run from 700 up to 1100. The start never lies behind the
    // end of either text, which substr would answer with an exception.
    const std::size_t from = i > 300 ? i - 300 : 0;
    return "at " + std::to_string(i) + ":\n" + a.substr(from, 400) + "\n----\n" +
           b.substr(from, 400);
}

// The target for loading. Its blinds of 1.0 and 2.0 differ from the 0.5 and 1.0 that RootOnlyTree
// writes, so a small blind that was not taken over from the memento shows up there.
std::unique_ptr<Orchestrator> emptyOrchestrator() {
    return std::make_unique<Orchestrator>(1.0, 2.0, 2, 0.0, "");
}

// Gives each action and board card below the element, instead of the indices of its range nodes
// among the children of those above (kRangeChildrenAttribute), each player's whole path from the
// range tree's root in rangeIndexPath elements, as documents were written before.
void mementoTestWholePaths(rapidxml::xml_document<>& document, rapidxml::xml_node<>& element,
                           const std::vector<std::vector<int>>& paths) {
    // Walks the elements depth first and changes them in place. The paths parameter holds, for
    // each player, the path of the nearest element above that named range nodes.
    for (auto* child = element.first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        auto* children = child->first_attribute(kRangeChildrenAttribute);
        // An element without the attribute names no range nodes. Its children count from the same
        // nodes as it does, so the paths are handed down unchanged.
        if (children == nullptr) {
            mementoTestWholePaths(document, *child, paths);
            continue;
        }
        // Works on a copy, so that the next sibling starts again from the paths of the element
        // above. With paths {0} and {0} and the attribute value "0 1", the copies become {0, 0}
        // and {0, 1}.
        std::vector<std::vector<int>> below = paths;
        std::istringstream indices(std::string(children->value(), children->value_size()));
        for (auto& path : below) {
            int k = -1;
            indices >> k;
            path.push_back(k);
        }
        // The indices were copied into the stream and read above, so the attribute can go now.
        child->remove_attribute(children);
        // Remembered before anything is inserted: each path goes in front of this node, which puts
        // the paths ahead of the existing children and in the order of the players. For an element
        // without children it is null, and insert_node then adds at the end.
        auto* first = child->first_node();
        for (std::size_t i = 0; i < below.size(); ++i) {
            auto* path = document.allocate_node(rapidxml::node_element, "rangeIndexPath");
            // The document stores pointers, not copies, of names and values. The temporary string
            // must therefore be copied into the document's own memory, or the attribute would
            // point at freed text; the index values below are copied for the same reason.
            path->append_attribute(document.allocate_attribute(
                "forPlayer", document.allocate_string(std::to_string(i).c_str())));
            for (const int k : below[i])
                path->append_node(
                    document.allocate_node(rapidxml::node_element, "index",
                                           document.allocate_string(std::to_string(k).c_str())));
            child->insert_node(first, path);
        }
        // Goes down only after the path elements are in place, so they are visited too. They carry
        // no such attribute and hold only index elements with text, so the visit leaves them as
        // they are.
        mementoTestWholePaths(document, *child, below);
    }
}

// The memento's text in the older form.
std::string mementoTestOlderForm(const std::string& text) {
    // rapidxml parses in place: it needs a writable text ending in a zero byte, and the nodes
    // point into that text. The buffer is declared before the document and so outlives it.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> document;
    document.parse<0>(buffer.data());
    auto* root = document.first_node();
    // The number of players is taken from the stack sizes, which hold one size element for each of
    // them.
    std::size_t players = 0;
    for (auto* size = root->first_node("stackSizes")->first_node(); size;
         size = size->next_sibling())
        ++players;
    // Each path starts with 0, the base range, which is the first child of the range tree's root.
    // The indices in the attributes count from there downwards.
    mementoTestWholePaths(document, *root, std::vector<std::vector<int>>(players, {0}));
    std::string older;
    rapidxml::print(std::back_inserter(older), document);
    return older;
}

// ----- Worked examples. -----

TEST(MementoTest, RootOnlyTree) {
    auto live = std::make_unique<Orchestrator>(0.5, 1.0, 2, 1.5, "$");
    // A third of 100 has no exact six-decimal text. It is written as 33.333333, and after loading
    // the stack must be exactly the number that this text stands for, hence the plain equality
    // further down.
    live->SetInitialPlayerStackSizes({100.0, 100.0 / 3.0});
    const EvFeInternalTreeMemento memento = mementoOf(*live);
    EXPECT_EQ(memento.ToText(),
              "<root smallBlind=\"0.500000\" bigBlind=\"1.000000\" numberOfPlayers=\"2\" "
              "potSize=\"1.500000\" currencySymbol=\"$\">\n"
              "\t<stackSizes>\n\t\t<size>100.000000</size>\n\t\t<size>33.333333</size>\n"
              "\t</stackSizes>\n</root>\n\n");
    auto loaded = emptyOrchestrator();
    loaded->LoadFromMemento(memento);
    EXPECT_TRUE(loaded->tree.GetRoot()->GetChildren().empty());
    EXPECT_EQ(loaded->tree.GetRoot()->GetStackSizes()[1], 33.333333);
    EXPECT_EQ(loaded->tableProperties.currencySymbol, "$");
    EXPECT_EQ(loaded->tableProperties.smallBlind, 0.5);
    EXPECT_EQ(loaded->tree.GetRoot()->GetPotSize(), 1.5);
}

TEST(MementoTest, TwoPlayerLineWritesPathsAndReadsBack) {
    auto live = serializationTest::twoPlayerLine();
    const EvFeInternalTreeMemento memento = mementoOf(*live);
    // The file holds the form with child indices. OlderFormWithWholePathsReadsTheSame ties it to
    // valid.xml, which describes the same tree with whole paths.
    EXPECT_EQ(memento.ToText(), mementoDataFile("validChildren.xml"));
    auto loaded = emptyOrchestrator();
    loaded->LoadFromMemento(memento);
    expectSameEvFeTree(*live->tree.GetRoot(), *loaded->tree.GetRoot(), "");
    expectRangeNodesAtSamePlaces(*live, *loaded);
    // The unnamed players read back with the empty text as name.
    const auto& player =
        static_cast<const evFe::PlayerNode&>(*loaded->tree.GetRoot()->GetChildren()[0]);
    EXPECT_EQ(player.GetName(), std::optional<std::string>(""));
    // The loaded tree refers into the orchestrator's own range trees and table.
    EXPECT_EQ(player.GetTableProperties(), &loaded->tableProperties);
    // Compares addresses: the root's range node for player 1 must be the very object in the loaded
    // orchestrator's tree, not an equal one in the tree the memento was taken from.
    EXPECT_EQ(loaded->tree.GetRoot()->GetBaseRangeNodes()[1],
              loaded->rangeTrees[1].GetRoot().GetChildren()[0].get());
}

TEST(MementoTest, RepeatedAndEmptyPathsAsWritten) {
    // A hand-made tree whose fold uses the raise's range node again for player 1 and, for player
    // 0, a node that does not lie below the raise's: no child of the nodes above, so the fold is
    // written in the older form, each player's whole path from the range tree's root.
    auto live = serializationTest::twoPlayerLine();
    auto& root = *live->tree.GetRoot();
    auto& sbPlayer = *root.GetChildren()[0];
    const auto& sbRaise = static_cast<const evFe::ActionNode&>(*sbPlayer.GetChildren()[0]);
    auto& bbPlayer = *sbRaise.GetChildren()[0];
    // Added behind the base range as the second child of the range tree's root, so its path is the
    // single index 1, as the expected text shows for player 0.
    auto* other = live->rangeTrees[0].GetRoot().AddChild<backend::range::TreeRangeNode>(
        "elsewhere", false, backend::range::ColorPair{});
    // One range node for each player, in the order of the players: the foreign node for player 0
    // and the raise's own node, with path 0, 0, for player 1.
    std::vector<backend::range::TreeNode*> nodes{other, sbRaise.GetRangeNode(1)};
    const_cast<evFe::TreeNode&>(bbPlayer).AppendChild(
        std::make_unique<evFe::FoldNode>(1, nodes, &live->tableProperties));
    const std::string text = mementoOf(*live).ToText();
    const std::string expected =
        "<fold>\n"
        "\t\t\t\t\t<rangeIndexPath forPlayer=\"0\">\n"
        "\t\t\t\t\t\t<index>1</index>\n"
        "\t\t\t\t\t</rangeIndexPath>\n"
        "\t\t\t\t\t<rangeIndexPath forPlayer=\"1\">\n"
        "\t\t\t\t\t\t<index>0</index>\n\t\t\t\t\t\t<index>0</index>\n"
        "\t\t\t\t\t</rangeIndexPath>\n"
        "\t\t\t\t</fold>";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // Such paths lead to no range of the fold's own: reading refuses them.
    auto loaded = emptyOrchestrator();
    // Writing such a tree works, as the text above shows; only loading refuses it. Reaching the
    // line after the load is a failure, and an exception of another type leaves the test and fails
    // it as well.
    try {
        loaded->LoadFromMemento(mementoOf(*live));
        ADD_FAILURE();
    } catch (const RangeSerializeError& error) {
        EXPECT_STREQ(error.what(), "rangeIndexPath does not lead to a range of its own");
    }
}

TEST(MementoTest, IgnoredAttributesAndElements) {
    auto live = serializationTest::twoPlayerLine();
    auto plain = emptyOrchestrator();
    // The text carries no ranges, only places in range trees, so it is read against the trees of
    // the two-player line for which the files were written.
    plain->LoadFromMemento(mementoFromText(mementoDataFile("valid.xml"), pointersTo(*live)));
    auto extras = emptyOrchestrator();
    extras->LoadFromMemento(
        mementoFromText(mementoDataFile("ignoredExtras.xml"), pointersTo(*live)));
    // Compares what the two loaded trees write, not the files: anything taken over from the extra
    // attributes or elements would show up in the text.
    EXPECT_EQ(mementoOf(*extras).ToText(), mementoOf(*plain).ToText());
}

TEST(MementoTest, SizeToIsClampedOnReading) {
    auto live = serializationTest::twoPlayerLine();
    auto loaded = emptyOrchestrator();
    loaded->LoadFromMemento(
        mementoFromText(mementoDataFile("sizeToClamped.xml"), pointersTo(*live)));
    const evFe::TreeNode* node = loaded->tree.GetRoot();
    // Five steps along the first children lead to the small blind's decision after the blinds, and
    // the sixth to his raise. The dynamic_cast below throws if another kind of node stands there.
    for (int step = 0; step < 6; ++step) node = node->GetChildren()[0].get();
    const auto& raise = dynamic_cast<const evFe::RaiseNode&>(*node);
    EXPECT_DOUBLE_EQ(raise.GetRaiseTo(), raise.GetMaxRaiseTo());
    // Equality with the maximum alone would also hold if both amounts were too high; this bound
    // rules that out.
    EXPECT_LT(raise.GetRaiseTo(), 101.0);
}

// A memento that still points at the orchestrator's own range trees (not yet moved onto copies)
// reads them before they are replaced.
TEST(MementoTest, LoadingAMementoOfTheOrchestratorsOwnTrees) {
    auto live = serializationTest::twoPlayerLine();
    const EvFeInternalTreeMemento memento = mementoOf(*live);
    const std::string text = memento.ToText();
    // The memento refers to the very range trees that this call replaces. Dropping them before the
    // memento's paths have been followed would leave it pointing at destroyed nodes.
    live->LoadFromMemento(memento);
    EXPECT_EQ(mementoOf(*live).ToText(), text);
    // The second round starts from trees that came out of a load themselves.
    live->LoadFromMemento(mementoOf(*live));
    EXPECT_EQ(mementoOf(*live).ToText(), text);
}

TEST(MementoTest, MementoWithoutTreeChangesNothing) {
    auto live = serializationTest::twoPlayerLine();
    const std::string before = mementoOf(*live).ToText();
    const void* rootBefore = live->tree.GetRoot();
    // A different tree from the live one, so that anything loaded from it by mistake would change
    // the text or the root.
    auto other = serializationTest::RandomEvFeTreeMaker(5).make();
    EvFeInternalTreeMemento memento = mementoOf(*other);
    const EvFeInternalTreeMemento taken = std::move(memento);
    ASSERT_EQ(memento.GetRootElement(), nullptr);  // moved from: no document
    live->LoadFromMemento(memento);
    // The address is compared as well as the text: the root must be the same object, not one
    // rebuilt with equal content.
    EXPECT_EQ(live->tree.GetRoot(), rootBefore);
    EXPECT_EQ(mementoOf(*live).ToText(), before);
    EXPECT_EQ(live->rangeTrees.size(), 2u);
}

// A player's name is read up to the names' length; a longer one refuses the memento.
TEST(MementoTest, PlayerNamesUpToTheLimit) {
    auto source = serializationTest::twoPlayerLine();
    const std::string valid = mementoDataFile("valid.xml");
    const std::string empty = R"(name="")";
    // The helper below replaces the first empty name it finds. Without one, find would return npos
    // and replace would throw, so the test stops here with a clear failure.
    ASSERT_NE(valid.find(empty), std::string::npos);
    const auto named = [&](const std::string& name) {
        std::string text = valid;
        text.replace(text.find(empty), empty.size(), "name=\"" + name + "\"");
        return text;
    };
    // Exactly the longest name allowed; one more character further down must be refused, which
    // fixes the limit from both sides.
    const std::string longest(kMaxNameLength, 'n');
    auto loaded = emptyOrchestrator();
    loaded->LoadFromMemento(mementoFromText(named(longest), pointersTo(*source)));
    const auto& player =
        dynamic_cast<const evFe::PlayerNode&>(*loaded->tree.GetRoot()->GetChildren().front());
    EXPECT_EQ(player.GetName().value_or(""), longest);

    // The orchestrator already holds the tree with the longest name. The refused load must leave
    // that tree, name included, and not an empty or half-read one.
    const std::string before = mementoOf(*loaded).ToText();
    try {
        loaded->LoadFromMemento(mementoFromText(named(longest + "n"), pointersTo(*source)));
        ADD_FAILURE() << "no error";
    } catch (const RangeSerializeError& error) {
        EXPECT_STREQ(error.what(), kNameTooLongMessage);
    }
    EXPECT_EQ(mementoOf(*loaded).ToText(), before);
}

// A tree of kMaxTreeNodes nodes is read; one node more refuses the memento before any node is
// made, whether the nodes stand side by side or nested.
TEST(MementoTest, TreesUpToTheNodeLimit) {
    auto source = serializationTest::twoPlayerLine();
    const std::string valid = mementoDataFile("valid.xml");
    auto plain = emptyOrchestrator();
    plain->LoadFromMemento(mementoFromText(valid, pointersTo(*source)));
    // The document's own nodes count towards the limit, so they are measured first and the padding
    // fills only the rest.
    const std::size_t validNodes = evFe::countTreeNodes(*plain->tree.GetRoot(), 1000000);
    // The added nodes go directly behind the stack sizes, because stackSizes has to stay the
    // root's first child.
    const std::string stacksEnd = "</stackSizes>";
    const std::size_t at = valid.find(stacksEnd) + stacksEnd.size();
    // Pads the document with childless nodes under the root until the tree has the given number of
    // nodes. If the document had 12 nodes and 15 were asked for, three would be added; a number
    // not above its own adds none.
    const auto withEnds = [&](std::size_t nodes) {
        std::string ends;
        for (std::size_t i = validNodes; i < nodes; ++i) ends += "<equityEvaluation/>";
        return valid.substr(0, at) + ends + valid.substr(at);
    };
    auto loaded = emptyOrchestrator();
    loaded->LoadFromMemento(mementoFromText(withEnds(evFe::kMaxTreeNodes), pointersTo(*source)));
    EXPECT_EQ(evFe::countTreeNodes(*loaded->tree.GetRoot(), 1000000), evFe::kMaxTreeNodes);

    // These boardCard elements have no attributes, yet the error expected for them is that of the
    // node limit. The count must therefore come before the checks of the single elements.
    std::string nested = valid.substr(0, at);
    // Three nodes a level, within the nesting the guard allows.
    const std::size_t levels = evFe::kMaxTreeNodes / 3 + 1;
    for (std::size_t i = 0; i < levels; ++i)
        nested += "<boardCard><equityEvaluation/><equityEvaluation/>";
    // The open elements are closed innermost first. Rounding the division down and adding one
    // level always passes the limit: for a limit of 10 it gives 4 levels with 12 nodes.
    for (std::size_t i = 0; i < levels; ++i) nested += "</boardCard>";
    nested += valid.substr(at);
    const std::string before = mementoOf(*loaded).ToText();
    // One node too many, far too many side by side, and too many nested. The same orchestrator is
    // used for each, so a refusal must also leave it usable for the next load.
    for (const std::string& text : {withEnds(evFe::kMaxTreeNodes + 1), withEnds(20000), nested}) {
        try {
            loaded->LoadFromMemento(mementoFromText(text, pointersTo(*source)));
            ADD_FAILURE() << "no error";
        } catch (const RangeSerializeError& error) {
            EXPECT_STREQ(error.what(), evFe::kTooManyTreeNodesMessage);
        }
        EXPECT_EQ(mementoOf(*loaded).ToText(), before);
    }
}

// ----- Round trips. -----

TEST(MementoRoundTripTest, RandomLegalTreesReadBackByteIdentical) {
    int totalNodes = 0;
    // Fixed seeds make a failure repeatable; the seed stands in the messages.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        auto live = serializationTest::RandomEvFeTreeMaker(seed).make();
        const EvFeInternalTreeMemento first = mementoOf(*live);
        auto loaded = emptyOrchestrator();
        loaded->LoadFromMemento(first);
        const std::string text = first.ToText();
        // Compares through firstDifference, so that a failure prints a short excerpt instead of
        // two whole documents.
        ASSERT_EQ(firstDifference(mementoOf(*loaded).ToText(), text), "") << seed;
        expectSameEvFeTree(*live->tree.GetRoot(), *loaded->tree.GetRoot(),
                           "seed " + std::to_string(seed));
        expectRangeNodesAtSamePlaces(*live, *loaded);
        // The table's number of players is no part of the node comparison and needs its own check.
        EXPECT_EQ(loaded->tableProperties.numberOfPlayers, live->tableProperties.numberOfPlayers);
        // Pouring the same memento again gives the same again.
        auto again = emptyOrchestrator();
        again->LoadFromMemento(first);
        ASSERT_EQ(firstDifference(mementoOf(*again).ToText(), text), "") << seed;
        // Measures the size of the trees by the lines of their text.
        totalNodes += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        // The ASSERTs inside the helpers only leave the helpers. Stopping here reports the first
        // bad seed and not the same fault for each later one.
        if (HasFailure()) return;
    }
    // Guards against a maker that yields hardly more than bare roots, with which the loop would
    // pass without testing much. Over 150 seeds the bound asks for more than 33 lines a tree on
    // average.
    EXPECT_GT(totalNodes, 5000);
}

// The identities of the tree's nodes in pre-order.
std::vector<evFe::NodeIdentity> mementoTestIdentities(const evFe::TreeNode& root) {
    // The node itself comes first, then each child's whole subtree in the order of the children.
    // The lists are compared element by element with the memento's own, so the order matters.
    std::vector<evFe::NodeIdentity> identities{root.GetIdentity()};
    for (const auto& child : root.GetChildren()) {
        const std::vector<evFe::NodeIdentity> below = mementoTestIdentities(*child);
        identities.insert(identities.end(), below.begin(), below.end());
    }
    return identities;
}

// A memento of a tree keeps its nodes' identities beside the document: the tree it pours out,
// as often as it is poured, has the same nodes. A memento read from the same text (a file, a
// hand history) holds none: its nodes are new ones, all different. The text is the same in both.
TEST(MementoRoundTripTest, NodesKeepTheirIdentitiesThroughTheMementoOfTheirTree) {
    for (unsigned seed = 1; seed <= 50; ++seed) {
        auto live = serializationTest::RandomEvFeTreeMaker(seed).make();
        const std::vector<evFe::NodeIdentity> identities =
            mementoTestIdentities(*live->tree.GetRoot());
        const EvFeInternalTreeMemento memento = mementoOf(*live);
        EXPECT_EQ(memento.GetNodeIdentities(), identities) << seed;
        // Pouring twice from one memento shows that a load does not use up or renumber the
        // identities it holds.
        for (int pour = 0; pour < 2; ++pour) {
            auto loaded = emptyOrchestrator();
            loaded->LoadFromMemento(memento);
            EXPECT_EQ(mementoTestIdentities(*loaded->tree.GetRoot()), identities) << seed;
            // Written again: the same text and the same identities.
            const EvFeInternalTreeMemento again = mementoOf(*loaded);
            ASSERT_EQ(again.ToText(), memento.ToText()) << seed;
            EXPECT_EQ(again.GetNodeIdentities(), identities) << seed;
        }
        const EvFeInternalTreeMemento read = mementoFromText(memento.ToText(), pointersTo(*live));
        EXPECT_TRUE(read.GetNodeIdentities().empty());
        auto loaded = emptyOrchestrator();
        loaded->LoadFromMemento(read);
        std::vector<evFe::NodeIdentity> fresh = mementoTestIdentities(*loaded->tree.GetRoot());
        // Equal sizes first: fewer fresh nodes could pass the search for duplicates while nodes
        // were missing.
        ASSERT_EQ(fresh.size(), identities.size()) << seed;
        EXPECT_EQ(mementoOf(*loaded).ToText(), memento.ToText()) << seed;
        // Old and fresh identities go into one sorted list, where equal ones become neighbours. A
        // single search then finds a repeat among the fresh nodes as well as one shared with the
        // live tree: {7, 3} and {3, 4} sort to 3, 3, 4, 7 and give a hit.
        fresh.insert(fresh.end(), identities.begin(), identities.end());
        std::sort(fresh.begin(), fresh.end());
        EXPECT_EQ(std::adjacent_find(fresh.begin(), fresh.end()), fresh.end()) << seed;
        EXPECT_EQ(std::count(fresh.begin(), fresh.end(), evFe::NodeIdentity{0}), 0) << seed;
        if (HasFailure()) return;
    }
}

// The small blind's decision after the blinds of the two-player line (where he raises to 3).
evFe::TreeNode& mementoTestRaiseDecision(evFe::TreeNode& root) {
    // Needs a tree with at least five levels of first children below the root, since front() of an
    // empty list is undefined. Each blind takes two levels, the player and his action, and the
    // decision is the fifth.
    evFe::TreeNode* node = &root;
    for (int step = 0; step < 5; ++step) node = node->GetChildren().front().get();
    return *node;
}

// Two raises of one player whose range nodes are alike: the memento from before the first one
// was removed gives back both, each with its own identity, the second behind the first again.
TEST(MementoRoundTripTest, ARestoredSiblingKeepsItsIdentityWhateverItsPlace) {
    auto live = serializationTest::twoPlayerLine();
    evFe::TreeNode& decision = mementoTestRaiseDecision(*live->tree.GetRoot());
    ASSERT_EQ(decision.GetNodeType(), evFe::NodeType::Player);
    OrchestratorNode handle = live->GetNode(decision);
    // The decision already has the raise to 3 as its first child, so these two become children 1
    // and 2.
    const evFe::TreeNode* first = handle.AddRaiseNode("", 10.0).node;
    const evFe::TreeNode* second = handle.AddRaiseNode("", 20.0).node;
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // Copied now, because the first raise's node is removed further down and its pointer must not
    // be used after that.
    const evFe::NodeIdentity firstIdentity = first->GetIdentity();
    const evFe::NodeIdentity secondIdentity = second->GetIdentity();
    EXPECT_NE(firstIdentity, secondIdentity);
    // Read against copies of the range trees, as the history keeps them.
    const std::vector<backend::range::Tree> rangeTreesOfBoth = live->rangeTrees;
    EvFeInternalTreeMemento both = mementoOf(*live);
    RangeTreePointers pointers;
    for (const auto& tree : rangeTreesOfBoth) pointers.push_back(&tree);
    // Removing the raise also removes its range nodes from the live range trees, and the child
    // indices written in this memento would then miss or hit a neighbour. The copies keep the old
    // places and live until the end of the test, beyond the last load.
    both.SetRangeTrees(pointers);
    live->GetNode(const_cast<evFe::TreeNode&>(*first)).RemoveNode();
    // This memento still points at the live range trees, which is enough because they are not
    // changed again before it is loaded.
    const EvFeInternalTreeMemento afterRemoval = mementoOf(*live);

    // Loads into a fresh orchestrator and lists each child of the decision as identity and raise
    // size. The cast relies on the children all being raises, as this test has built them.
    const auto raisesAfterLoading = [](const EvFeInternalTreeMemento& memento) {
        auto loaded = emptyOrchestrator();
        loaded->LoadFromMemento(memento);
        const evFe::TreeNode& at = mementoTestRaiseDecision(*loaded->tree.GetRoot());
        std::vector<std::pair<evFe::NodeIdentity, double>> raises;
        for (const auto& child : at.GetChildren())
            raises.emplace_back(child->GetIdentity(),
                                static_cast<const evFe::RaiseNode&>(*child).GetRaiseTo());
        return raises;
    };
    const auto restored = raisesAfterLoading(both);
    ASSERT_EQ(restored.size(), std::size_t(3));
    EXPECT_EQ(restored[1], std::make_pair(firstIdentity, 10.0));
    EXPECT_EQ(restored[2], std::make_pair(secondIdentity, 20.0));
    // Without the first raise, the second has moved from place 2 to place 1 but keeps its
    // identity, so identities cannot be derived from places.
    const auto redone = raisesAfterLoading(afterRemoval);
    ASSERT_EQ(redone.size(), std::size_t(2));
    EXPECT_EQ(redone[1], std::make_pair(secondIdentity, 20.0));
}

// Documents written before name each player's whole path from the range tree's root at every
// node: they read as the same trees, which are written again in the form of today.
TEST(MementoRoundTripTest, OlderFormWithWholePathsReadsTheSame) {
    auto line = serializationTest::twoPlayerLine();
    // Checks the converting helper against a stored document first; the random trees below depend
    // on it to produce the older form.
    EXPECT_EQ(mementoTestOlderForm(mementoDataFile("validChildren.xml")),
              mementoDataFile("valid.xml"));
    auto older = emptyOrchestrator();
    older->LoadFromMemento(mementoFromText(mementoDataFile("valid.xml"), pointersTo(*line)));
    expectSameEvFeTree(*line->tree.GetRoot(), *older->tree.GetRoot(), "");
    expectRangeNodesAtSamePlaces(*line, *older);
    // Loading the older form leaves no trace of it: what is written afterwards is the form with
    // child indices.
    EXPECT_EQ(mementoOf(*older).ToText(), mementoDataFile("validChildren.xml"));

    for (unsigned seed = 1; seed <= 150; ++seed) {
        auto live = serializationTest::RandomEvFeTreeMaker(seed).make();
        const std::string text = mementoOf(*live).ToText();
        const std::string olderText = mementoTestOlderForm(text);
        // A leftover attribute would mean that the load below still reads part of the newer form.
        ASSERT_EQ(olderText.find(kRangeChildrenAttribute), std::string::npos);
        auto loaded = emptyOrchestrator();
        loaded->LoadFromMemento(mementoFromText(olderText, pointersTo(*live)));
        expectSameEvFeTree(*live->tree.GetRoot(), *loaded->tree.GetRoot(),
                           "seed " + std::to_string(seed));
        expectRangeNodesAtSamePlaces(*live, *loaded);
        ASSERT_EQ(firstDifference(mementoOf(*loaded).ToText(), text), "") << seed;
        if (HasFailure()) return;
    }
}

// A line of the most nodes a tree may have, every action naming each player's range node: its
// text grows with the nodes alone (a few bytes a player and node besides the indenting, which
// grows with the depth), and it reads back as it was written.
TEST(MementoRoundTripTest, LongLineGrowsWithItsNodes) {
    const auto lineOf = [](int actions) {
        auto orchestrator = std::make_unique<Orchestrator>(0.5, 1.0, 2, 0.0, "$");
        // Stacks far above the largest raise of the line, so that no raise is capped and each
        // action stays a real raise.
        orchestrator->SetInitialPlayerStackSizes({1e9, 1e9});
        OrchestratorNode node = evFeTest::postBlinds(*orchestrator);
        // Each turn adds two nodes, a player and his raise, one level below the other. The players
        // alternate and the sizes rise by 2 each time: 4, 6, 8 and so on, always above the one
        // before.
        for (int i = 0; i < actions; ++i)
            node = node.AddPlayerNode(i % 2).AddRaiseNode("22+", 2.0 * (i + 2));
        return orchestrator;
    };
    const auto unindentedSize = [](const EvFeInternalTreeMemento& memento) {
        std::string text;
        // Indenting costs one tab a level on each line, which in a single deep line would outweigh
        // the content. It is left out so that the bytes measured belong to the nodes.
        rapidxml::print(std::back_inserter(text), *memento.GetRootElement(),
                        rapidxml::print_no_indenting);
        return static_cast<double>(text.size());
    };
    const auto shortLine = lineOf(50);
    // Two nodes an action, plus the root and the four nodes of the blinds, come close to the limit
    // without passing it. For a limit of 1000 that is 496 actions and 992 + 5 = 997 nodes.
    const auto longLine = lineOf(static_cast<int>(evFe::kMaxTreeNodes) / 2 - 4);
    const double shortNodes = static_cast<double>(evFe::countTreeNodes(*shortLine->tree.GetRoot()));
    const double longNodes = static_cast<double>(evFe::countTreeNodes(*longLine->tree.GetRoot()));
    ASSERT_GT(longNodes, static_cast<double>(evFe::kMaxTreeNodes) - 10);
    const EvFeInternalTreeMemento longMemento = mementoOf(*longLine);
    const double perNodeShort = unindentedSize(mementoOf(*shortLine)) / shortNodes;
    const double perNodeLong = unindentedSize(longMemento) / longNodes;
    // Whole paths at each node would make the bytes per node grow with the depth. The ten per cent
    // leave room for longer numbers, such as larger raises and pots, in the long line.
    EXPECT_LT(perNodeLong, 1.1 * perNodeShort) << perNodeShort << " " << perNodeLong;
    auto loaded = emptyOrchestrator();
    loaded->LoadFromMemento(longMemento);
    expectSameEvFeTree(*longLine->tree.GetRoot(), *loaded->tree.GetRoot(), "");
    expectRangeNodesAtSamePlaces(*longLine, *loaded);
}

// Amounts that no six-decimal text holds: the first reading rounds them (to 1e-6); from then on
// writing and reading agree byte for byte.
TEST(MementoRoundTripTest, RoundedAmountsSettleAfterOneReading) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        auto live = serializationTest::RandomEvFeTreeMaker(seed, true).make();
        auto once = emptyOrchestrator();
        once->LoadFromMemento(mementoOf(*live));
        // A pot adds up several amounts, each rounded to six decimals, so the errors can pass
        // 1e-6; the wider tolerance allows for that.
        expectSameEvFeTree(*live->tree.GetRoot(), *once->tree.GetRoot(),
                           "seed " + std::to_string(seed), 1e-5);
        const std::string settled = mementoOf(*once).ToText();
        auto twice = emptyOrchestrator();
        // Only the second writing is held to the exact text: once the amounts are numbers that six
        // decimals express, a further round trip has nothing left to round.
        twice->LoadFromMemento(mementoOf(*once));
        ASSERT_EQ(firstDifference(mementoOf(*twice).ToText(), settled), "") << seed;
        if (HasFailure()) return;
    }
}

TEST(MementoRoundTripTest, LoadedTreeCanBePrunedAndRebuilt) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        auto live = serializationTest::RandomEvFeTreeMaker(seed).make();
        auto loaded = emptyOrchestrator();
        loaded->LoadFromMemento(mementoOf(*live));
        // Removing the first player's line removes its range nodes; the rest is still valid.
        if (loaded->tree.GetRoot()->GetChildren().empty()) continue;
        // Goes through the loaded orchestrator's own handle, so the removal must find the range
        // nodes that loading has tied to the tree. Afterwards each player's base range has to be
        // without children.
        loaded->GetNode(*loaded->tree.GetRoot()->GetChildren()[0]).RemoveNode();
        for (const auto& tree : loaded->rangeTrees)
            EXPECT_TRUE(tree.GetRoot().GetChildren()[0]->GetChildren().empty()) << seed;
        // The blinds are posted again on the emptied root, which works only if root, table and
        // base ranges are still fit for building.
        auto bb = evFeTest::postBlinds(*loaded);
        EXPECT_NE(bb.node, nullptr) << seed;
    }
}

// ----- Broken files: one file a case; the live orchestrator stays as it was. -----

enum class Thrown { Serialize, Parse, InvalidArgument, Runtime };

// One broken document and the error it must give.
struct BrokenMemento {
    const char* file;
    Thrown kind;
    // Compared word for word for Serialize only; for the other kinds the type of the exception
    // decides and this text is not looked at.
    const char* message;
};

// Adds nothing to the base; it gives the suite its own name and the type of its parameter.
class BrokenMementoFileTest : public testing::TestWithParam<BrokenMemento> {};

TEST_P(BrokenMementoFileTest, GivesItsErrorAndLeavesTheLiveTreeUnchanged) {
    const BrokenMemento& c = GetParam();
    auto source = serializationTest::twoPlayerLine();
    // A random tree unlike the one the files describe, so that even a partly finished load would
    // change the text, the table or the ranges.
    auto live = serializationTest::RandomEvFeTreeMaker(3).make();
    const std::string before = mementoOf(*live).ToText();
    const evFe::TableProperties properties = live->tableProperties;
    // A copy by value, since the live trees themselves are what a failed load might change.
    std::vector<backend::range::Tree> rangesBefore = live->rangeTrees;
    const void* rootBefore = live->tree.GetRoot();
    // Both steps stand inside the try: some documents fail while the text is read, others only
    // while the tree is poured out. The handlers are tried in order, so std::runtime_error comes
    // last and takes only what the more specific ones have left.
    try {
        const EvFeInternalTreeMemento memento =
            mementoFromText(mementoDataFile(c.file), pointersTo(*source));
        live->LoadFromMemento(memento);
        ADD_FAILURE() << "no error";
    } catch (const RangeSerializeError& error) {
        EXPECT_EQ(c.kind, Thrown::Serialize) << error.what();
        EXPECT_STREQ(error.what(), c.message);
    } catch (const rapidxml::parse_error&) {
        EXPECT_EQ(c.kind, Thrown::Parse);
    } catch (const std::invalid_argument&) {
        EXPECT_EQ(c.kind, Thrown::InvalidArgument);
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(c.kind, Thrown::Runtime) << error.what();
    }
    // The old root object must still be in place, which rules out a load that first clears the
    // tree and then puts an equal one back.
    EXPECT_EQ(live->tree.GetRoot(), rootBefore);
    EXPECT_EQ(mementoOf(*live).ToText(), before);
    EXPECT_EQ(live->tableProperties.smallBlind, properties.smallBlind);
    EXPECT_EQ(live->tableProperties.bigBlind, properties.bigBlind);
    EXPECT_EQ(live->tableProperties.numberOfPlayers, properties.numberOfPlayers);
    EXPECT_EQ(live->tableProperties.currencySymbol, properties.currencySymbol);
    // Stops before the loop if the number of trees has changed, as both lists are indexed by the
    // old number.
    ASSERT_EQ(live->rangeTrees.size(), rangesBefore.size());
    for (std::size_t i = 0; i < rangesBefore.size(); ++i)
        EXPECT_TRUE(serializationTest::sameTree(live->rangeTrees[i], rangesBefore[i]));
}

// Shared by the cases whose path ends where the action cannot have a range node to itself, such as
// an empty path or one used twice.
constexpr const char* kOwnRange = "rangeIndexPath does not lead to a range of its own";

// Each entry becomes a test of its own, so one wrong message does not hide the others. The
// messages are part of what is checked: a changed wording in the reader needs the same change
// here. A new case needs its file in the data directory and an entry in this list.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenMementoFileTest,
    testing::Values(
        BrokenMemento{"notRoot.xml", Thrown::Serialize, "first node of xmlRoot is not root"},
        BrokenMemento{"noElement.xml", Thrown::Serialize, "first node of xmlRoot is not root"},
        BrokenMemento{"noStackSizes.xml", Thrown::Serialize, "first child of root not stackSizes"},
        BrokenMemento{"stackSizesNotFirst.xml", Thrown::Serialize,
                      "first child of root not stackSizes"},
        BrokenMemento{"stackCount.xml", Thrown::Serialize,
                      "stack sizes now found in correct number"},
        BrokenMemento{"rootChild.xml", Thrown::Serialize, "root node has invalid child node"},
        BrokenMemento{"forPlayerOrder.xml", Thrown::Serialize,
                      "order of child indices in rangeIndexPath is messed up"},
        BrokenMemento{"pathForeignChild.xml", Thrown::Serialize, "invalid child of rangeIndexPath"},
        BrokenMemento{"pathIndexOutside.xml", Thrown::Serialize,
                      "resolveChildIndexPath has invalid rangeIndexPath"},
        BrokenMemento{"pathNegative.xml", Thrown::Serialize,
                      "resolveChildIndexPath has invalid rangeIndexPath"},
        BrokenMemento{"missingPath.xml", Thrown::Serialize,
                      "number of child indices is wrong for resolveChildIndexPath node"},
        BrokenMemento{"forPlayerTooLarge.xml", Thrown::Serialize,
                      "number of child indices is wrong for resolveChildIndexPath node"},
        BrokenMemento{"boardAttributes.xml", Thrown::Serialize,
                      "boardCards node has insufficient attributes"},
        BrokenMemento{"boardNonReference.xml", Thrown::Serialize,
                      "boardCards does contain non range references"},
        BrokenMemento{"numberOfPlayersTooMany.xml", Thrown::Serialize, "numberOfPlayers invalid"},
        BrokenMemento{"numberOfPlayersMismatch.xml", Thrown::Serialize, "numberOfPlayers invalid"},
        BrokenMemento{"numberOfPlayersOne.xml", Thrown::Serialize, "numberOfPlayers invalid"},
        BrokenMemento{"playerIdTooLarge.xml", Thrown::Serialize, "player id out of range"},
        BrokenMemento{"playerIdNegative.xml", Thrown::Serialize, "player id out of range"},
        BrokenMemento{"boardTargetTwo.xml", Thrown::Serialize, "boardCard node has invalid cards"},
        BrokenMemento{"boardTargetSix.xml", Thrown::Serialize, "boardCard node has invalid cards"},
        BrokenMemento{"boardTooManyCards.xml", Thrown::Serialize,
                      "boardCard node has invalid cards"},
        BrokenMemento{"sizeToInfinite.xml", Thrown::Serialize,
                      "The sizeTo amount of a raise is not a plain decimal number: \"inf\"."},
        BrokenMemento{"raiseWithoutSize.xml", Thrown::Serialize,
                      "raise node has no sizeTo attribute"},
        BrokenMemento{"stackNan.xml", Thrown::Serialize,
                      "A stack size is not a plain decimal number: \"nan\"."},
        BrokenMemento{"smallBlindInfinite.xml", Thrown::Serialize,
                      "The smallBlind amount is not a plain decimal number: \"-inf\"."},
        BrokenMemento{"equityUnderPlayer.xml", Thrown::Serialize,
                      "node not allowed under its parent"},
        BrokenMemento{"playerUnderPlayer.xml", Thrown::Serialize,
                      "node not allowed under its parent"},
        BrokenMemento{"actionUnderBoard.xml", Thrown::Serialize,
                      "node not allowed under its parent"},
        BrokenMemento{"equityWithChildren.xml", Thrown::Serialize,
                      "node not allowed under its parent"},
        BrokenMemento{"actorOnReference.xml", Thrown::Serialize, kOwnRange},
        BrokenMemento{"pathRepeated.xml", Thrown::Serialize, kOwnRange},
        BrokenMemento{"pathEmpty.xml", Thrown::Serialize, kOwnRange},
        BrokenMemento{"pathShared.xml", Thrown::Serialize, kOwnRange},
        BrokenMemento{"nestedTooDeeply.xml", Thrown::Serialize, "document nested too deeply"},
        // The form that names each player's child below the node above.
        BrokenMemento{"childrenCount.xml", Thrown::Serialize,
                      "number of child indices is wrong for resolveChildIndexPath node"},
        BrokenMemento{"childrenTooMany.xml", Thrown::Serialize,
                      "number of child indices is wrong for resolveChildIndexPath node"},
        BrokenMemento{"childrenWithPath.xml", Thrown::Serialize,
                      "number of child indices is wrong for resolveChildIndexPath node"},
        BrokenMemento{"childrenOutside.xml", Thrown::Serialize,
                      "resolveChildIndexPath has invalid rangeIndexPath"},
        BrokenMemento{"childrenNegative.xml", Thrown::Serialize,
                      "resolveChildIndexPath has invalid rangeIndexPath"},
        BrokenMemento{"childrenNotANumber.xml", Thrown::Serialize,
                      "A child index in rangeChildren is not a number of digits: \"x\"."},
        BrokenMemento{"playerIdNotANumber.xml", Thrown::Serialize,
                      "The id of a player node is not a number of digits: \"one\"."},
        BrokenMemento{"invalidCard.xml", Thrown::Serialize,
                      "The boardCards of a boardCard node are no cards: \"KdAh7x\"."},
        BrokenMemento{"truncated.xml", Thrown::Parse, ""},
        BrokenMemento{"misnestedTags.xml", Thrown::Parse, ""}),
    [](const testing::TestParamInfo<BrokenMemento>& info) {
        // Test names may hold only letters, digits and underscores, so the name is cut at the
        // first dot: "notRoot.xml" becomes "notRoot". The parts before the dot must differ between
        // the files, since gtest refuses repeated names.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(BrokenMementoTest, RangeTreesWithoutBaseRange) {
    auto source = serializationTest::twoPlayerLine();
    auto live = serializationTest::twoPlayerLine();
    const std::string before = mementoOf(*live).ToText();
    // Two ways to lack a base range: a root without children, and a root whose first child is a
    // folder instead of a range.
    backend::range::Tree empty;
    backend::range::Tree folderFirst;
    folderFirst.GetRoot().AddChild<backend::range::TreeFolderNode>("not a range");
    for (const backend::range::Tree* wrong : {&empty, &folderFirst}) {
        EvFeInternalTreeMemento memento = mementoOf(*source);
        // Only the second player's tree is wrong. The first one is usable, so the refusal must
        // come before anything of the live orchestrator is replaced, and the text check below
        // would show otherwise.
        memento.SetRangeTrees({&source->rangeTrees[0], wrong});
        try {
            live->LoadFromMemento(memento);
            ADD_FAILURE();
        } catch (const RangeSerializeError& error) {
            EXPECT_STREQ(error.what(), "range tree has no base range");
        }
        EXPECT_EQ(mementoOf(*live).ToText(), before);
    }
}

}  // namespace

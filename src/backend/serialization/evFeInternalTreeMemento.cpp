/*
 * Converts an EV/FE tree to an XML document and back, while the range trees stay outside the
 * document and are only pointed into by child indices. Writing descends the tree with each
 * player's current range node in hand and notes the step from there to the next one. Reading first
 * copies the range trees, then checks the elements and builds nodes that refer to range nodes
 * inside those copies, so a document can only be read with range trees of the shape it was written
 * for. Node identities never enter the XML: a memento made from a live tree keeps them in a list
 * beside the document and puts them back after reading.
 */
#include "backend/serialization/evFeInternalTreeMemento.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "backend/evFe/nodes.h"
#include "backend/exception/exception.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/numberText.h"
#include "backend/serialization/xmlCharacters.h"
#include "backend/serialization/xmlTextBounds.h"

namespace backend::serialization {

using backend::exception::RangeSerializeError;
using Element = rapidxml::xml_node<>;
using Document = rapidxml::xml_document<>;
namespace evFe = backend::evFe;
namespace range = backend::range;

// A document holds a tree of the most nodes in one line below its root (analysis document,
// evFe element, root element), an older form's paths two levels below its deepest node.
static_assert(kMaxNestingDepth >= static_cast<int>(evFe::kMaxTreeNodes) + 8);

namespace {

// ----- Writing. -----

void addAttribute(Document& document, Element& element, const char* name,
                  const std::string& value) {
    // The name is stored as a pointer and not copied, so it has to outlive the document, as a
    // literal does. The value is copied with its terminator because rapidxml takes a size of 0 as
    // a request to measure the string, which happens for an empty value.
    element.append_attribute(document.allocate_attribute(
        name, document.allocate_string(value.c_str(), value.size() + 1), 0, value.size()));
}

// The text becomes the element's own value, without a data child, and the reader takes it back
// through value(). As in addAttribute, the name must outlive the document while the text is copied
// into its pool.
Element* textElement(Document& document, const char* name, const std::string& text) {
    return document.allocate_node(rapidxml::node_element, name,
                                  document.allocate_string(text.c_str(), text.size() + 1), 0,
                                  text.size());
}

// The index of the node among its parent's children; -1 when it has no parent.
int childIndex(const range::TreeNode& node) {
    // Siblings are compared by address, so the cost grows with the number of children. The closing
    // -1 covers a parent that does not list the node.
    const range::TreeNode* parent = node.GetParent();
    if (parent == nullptr) return -1;
    const auto& siblings = parent->GetChildren();
    for (std::size_t k = 0; k < siblings.size(); ++k)
        if (siblings[k].get() == &node) return static_cast<int>(k);
    return -1;
}

// The child indices that lead from the root of its range tree to the node.
std::vector<int> indexPathOf(const range::TreeNode* node) {
    // The walk goes upwards and collects the indices in reverse, so they are turned round at the
    // end. For the second child of a base range that is child 0 of its root, it collects 1, 0 and
    // returns 0, 1. A root and a null pointer both give an empty path.
    std::vector<int> path;
    for (; node != nullptr && node->GetParent() != nullptr; node = node->GetParent())
        path.push_back(childIndex(*node));
    return std::vector<int>(path.rbegin(), path.rend());
}

// Each player's range node at an action or board card is a child of the one at the nearest
// action or board card above (the base range at the top): the node names, for each player in
// order, that child's index, so that the text grows with the nodes and not with their depth.
// A node whose range nodes are not all such children (which no reader takes) is written in the
// older form, a rangeIndexPath element per player with the path from the range tree's root.
void writeRangeIndexPath(Document& document, Element& element, const evFe::TreeNode& node,
                         std::vector<const range::TreeNode*>& positions) {
    // Indexed by player like positions. A single target that is missing or hangs elsewhere
    // switches the whole element to the older form, because the reader refuses an element that
    // mixes both.
    std::vector<const range::TreeNode*> targets;
    bool children = true;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        targets.push_back(node.GetRangeNode(static_cast<int>(i)));
        children = children && targets.back() != nullptr && positions[i] != nullptr &&
                   targets.back()->GetParent() == positions[i];
    }
    if (children) {
        std::string indices;
        for (const range::TreeNode* target : targets) {
            // One blank between entries and none at the ends, which is the exact form
            // collectRangeNodes splits. With three players standing at the first, third and second
            // child of their nodes the attribute reads "0 2 1".
            if (!indices.empty()) indices += ' ';
            indices += numberText::writeInt(childIndex(*target));
        }
        addAttribute(document, element, kRangeChildrenAttribute, indices);
    } else {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            Element* pathElement = document.allocate_node(rapidxml::node_element, "rangeIndexPath");
            // The reader insists on the paths in player order starting at 0, so the order of this
            // loop is part of the format.
            addAttribute(document, *pathElement, "forPlayer",
                         numberText::writeInt(static_cast<long long>(i)));
            for (const int index : indexPathOf(targets[i]))
                pathElement->append_node(
                    textElement(document, "index", numberText::writeInt(index)));
            element.append_node(pathElement);
        }
    }
    // The caller's positions move on to this node's range nodes, so the elements below are written
    // relative to them.
    positions = std::move(targets);
}

// These names are part of the document format and are repeated in allowedUnder, isNodeName and the
// reader. An element whose name the reader does not know is skipped there together with everything
// below it.
const char* actionName(evFe::ActionType type) {
    switch (type) {
        case evFe::ActionType::Raise:
            return "raise";
        case evFe::ActionType::Call:
            return "call";
        case evFe::ActionType::Fold:
            return "fold";
        case evFe::ActionType::Check:
            return "check";
    }
    return "fold";
}

// Writes the node and then its subtree, depth first. The positions are taken by value:
// writeRangeIndexPath moves them on for the nodes below, and a sibling still starts from the
// parent's positions.
void writeEvFeNode(Document& document, Element& parent, const evFe::TreeNode& node,
                   std::vector<const range::TreeNode*> positions) {
    Element* element = nullptr;
    switch (node.GetNodeType()) {
        case evFe::NodeType::Root: {
            const auto& root = static_cast<const evFe::RootNode&>(node);
            // A root without table properties is written with zeros and an empty currency symbol.
            const evFe::TableProperties* table = root.GetTableProperties();
            element = document.allocate_node(rapidxml::node_element, "root");
            addAttribute(document, *element, "smallBlind",
                         numberText::writeAmount(table ? table->smallBlind : 0.0));
            addAttribute(document, *element, "bigBlind",
                         numberText::writeAmount(table ? table->bigBlind : 0.0));
            addAttribute(document, *element, "numberOfPlayers",
                         numberText::writeInt(table ? table->numberOfPlayers : 0));
            addAttribute(document, *element, "potSize", numberText::writeAmount(root.GetPotSize()));
            addAttribute(document, *element, "currencySymbol",
                         table ? table->currencySymbol : std::string());
            // The reader expects stackSizes as the first child element of the root, so it has to
            // be appended before any tree node is.
            Element* stacks = document.allocate_node(rapidxml::node_element, "stackSizes");
            for (const double size : root.GetStackSizes())
                stacks->append_node(textElement(document, "size", numberText::writeAmount(size)));
            element->append_node(stacks);
            break;
        }
        case evFe::NodeType::Player: {
            const auto& player = static_cast<const evFe::PlayerNode&>(node);
            element = document.allocate_node(rapidxml::node_element, "player");
            addAttribute(document, *element, "id", numberText::writeInt(player.GetPlayer()));
            addAttribute(document, *element, "name", player.GetName().value_or(std::string()));
            break;
        }
        case evFe::NodeType::Action: {
            const auto& action = static_cast<const evFe::ActionNode&>(node);
            element =
                document.allocate_node(rapidxml::node_element, actionName(action.GetActionType()));
            // Only a raise carries an amount, and the reader refuses a raise element that lacks
            // it.
            if (action.GetActionType() == evFe::ActionType::Raise)
                addAttribute(document, *element, "sizeTo",
                             numberText::writeAmount(
                                 static_cast<const evFe::RaiseNode&>(action).GetRaiseTo()));
            writeRangeIndexPath(document, *element, node, positions);
            break;
        }
        case evFe::NodeType::BoardCard: {
            const auto& board = static_cast<const evFe::BoardCardNode&>(node);
            element = document.allocate_node(rapidxml::node_element, "boardCard");
            addAttribute(document, *element, "boardCards",
                         backend::intensiveCalculations::getCardString(board.GetCards()));
            addAttribute(document, *element, "numberOfTargetBoardCards",
                         numberText::writeInt(board.GetNumberOfBoardCards()));
            writeRangeIndexPath(document, *element, node, positions);
            break;
        }
        // Neither this node nor a player node names range nodes, so the positions pass through
        // both unchanged.
        case evFe::NodeType::EquityEvaluation:
            element = document.allocate_node(rapidxml::node_element, "equityEvaluation");
            break;
    }
    // Children follow in their stored order. The document order therefore equals the pre-order of
    // the tree, on which the identity list relies.
    parent.append_node(element);
    for (const auto& child : node.GetChildren())
        writeEvFeNode(document, *element, *child, positions);
}

// ----- Reading. -----

std::string_view nameOf(const Element& element) {
    // The length comes from the stored size and not from a terminator, since the non-empty names
    // and values that copyElement places in its pool have none.
    return std::string_view(element.name(), element.name_size());
}

std::string_view nameOf(const rapidxml::xml_attribute<>& attribute) {
    return std::string_view(attribute.name(), attribute.name_size());
}

std::string_view valueOf(const rapidxml::xml_attribute<>& attribute) {
    return std::string_view(attribute.value(), attribute.value_size());
}

// Being noreturn, it can close a failed check without a return after it: code behind such a check
// may rely on the condition, for example on a pointer not being null.
[[noreturn]] void fail(const std::string& message) {
    CORVANE_THROW(RangeSerializeError, message);
}

// An amount as the writer gives it (numberText::readAmount), or the refusal naming it.
double readAmount(std::string_view text, std::string_view what) {
    return numberText::readAmount(text, what);
}

// Text and other non-element nodes between the tags are passed over.
const Element* firstChildElement(const Element& element) {
    for (const Element* child = element.first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element) return child;
    return nullptr;
}

// What a node kind may hold: the cells of the tree rules that can ever allow an addition.
bool allowedUnder(evFe::NodeType parent, std::string_view child) {
    // Players and actions alternate: an action stands only under a player, and a player only under
    // the root, an action or a board card. The reader's cast of an action's parent to PlayerNode
    // depends on this. An equity evaluation is a leaf.
    const bool action = child == "raise" || child == "call" || child == "check" || child == "fold";
    switch (parent) {
        case evFe::NodeType::Root:
        case evFe::NodeType::Action:
        case evFe::NodeType::BoardCard:
            return child == "player" || child == "boardCard" || child == "equityEvaluation";
        case evFe::NodeType::Player:
            return action;
        case evFe::NodeType::EquityEvaluation:
            return false;
    }
    return false;
}

// "root" is left out, so a nested root element counts as unknown content. The list has to agree
// with the names writeEvFeNode gives to nodes below the root.
bool isNodeName(std::string_view name) {
    return name == "player" || name == "raise" || name == "call" || name == "check" ||
           name == "fold" || name == "boardCard" || name == "equityEvaluation";
}

// Refuses a tree of more than evFe::kMaxTreeNodes nodes (the root included) before any node is
// made: counts the elements that become nodes, and stops at the first one beyond the limit.
void checkNodeCount(const Element& rootElement) {
    // Starts at 1 for the root. The explicit stack keeps deep input off the call stack. Only
    // elements that become nodes are entered, as in readNode, which also skips other elements with
    // their content, so the count matches what would be built. A tree of exactly the limit passes.
    std::size_t count = 1;
    std::vector<const Element*> open{&rootElement};
    while (!open.empty()) {
        const Element* element = open.back();
        open.pop_back();
        for (const Element* child = element->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element || !isNodeName(nameOf(*child))) continue;
            if (++count > evFe::kMaxTreeNodes) fail(evFe::kTooManyTreeNodesMessage);
            open.push_back(child);
        }
    }
}

// Builds the nodes below an existing root by mutual recursion of readNode and readChildren. It
// holds raw pointers into outputTrees, in the positions and in the used set, so those trees must
// not be replaced or restructured while it works. One reader serves the whole document, because
// the used set has to span all branches.
class Reader {
public:
    Reader(evFe::TableProperties& properties, std::vector<range::Tree>& outputTrees)
        : properties(properties), outputTrees(outputTrees) {}

    // The range node each player stands at below the given EV/FE node: the nodes of the nearest
    // action or board-card node above, else the base ranges.
    std::vector<const range::TreeNode*> basePositions() const {
        // Each tree needs a first child below its root, which fillEvTreeAndRangeTrees checks
        // before it makes a reader.
        std::vector<const range::TreeNode*> positions;
        for (const auto& tree : outputTrees)
            positions.push_back(tree.GetRoot().GetChildren().front().get());
        return positions;
    }

    // Takes the depth of the element itself and reads the children one level deeper. All children
    // receive the same positions, so siblings do not influence each other.
    void readChildren(const Element& element, evFe::TreeNode& node,
                      const std::vector<const range::TreeNode*>& positions, int depth) {
        for (const Element* child = element.first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element) continue;
            readNode(*child, node, positions, depth + 1);
        }
    }

    // Checks one element, makes its node, appends it to the parent and reads the subtree. The
    // range nodes are collected and checked before the node is made, because the action and board
    // constructors take them as arguments.
    void readNode(const Element& element, evFe::TreeNode& parent,
                  const std::vector<const range::TreeNode*>& positions, int depth) {
        checkReadDepth(depth);
        const std::string_view name = nameOf(element);
        if (!isNodeName(name)) return;  // other elements are skipped with their content
        if (!allowedUnder(parent.GetNodeType(), name)) fail(kNotAllowedMessage);

        const bool isAction =
            name == "raise" || name == "call" || name == "check" || name == "fold";
        const bool isBoard = name == "boardCard";
        std::vector<range::TreeNode*> rangeNodes;
        if (isAction || isBoard) rangeNodes = collectRangeNodes(element, positions);

        const evFe::TableProperties* table = &properties;
        std::unique_ptr<evFe::TreeNode> created;
        // Player and equity evaluation nodes leave the positions as they are; an action or board
        // card replaces them with its own range nodes for everything below.
        std::vector<const range::TreeNode*> below = positions;
        if (name == "player") {
            // A missing id attribute counts as player 0. The range check matters because the id
            // later serves as the actor index into the per-player range nodes.
            int id = 0;
            if (auto* a = element.first_attribute("id"))
                id = numberText::readIndex(valueOf(*a), "The id of a player node");
            if (id < 0 || id >= static_cast<int>(outputTrees.size())) fail(kPlayerIdMessage);
            auto player = std::make_unique<evFe::PlayerNode>(id, table);
            if (auto* a = element.first_attribute("name")) {
                // The length is checked on the view, before the name is copied.
                if (!nameWithinLimit(valueOf(*a))) fail(kNameTooLongMessage);
                player->SetName(std::string(valueOf(*a)));
            }
            created = std::move(player);
        } else if (isAction) {
            // The cast holds because allowedUnder lets an action element stand only under a player
            // node, so the acting player is the parent's.
            const int actor = static_cast<const evFe::PlayerNode&>(parent).GetPlayer();
            checkOwnRanges(rangeNodes, positions, actor);
            if (name == "raise")
                created = std::make_unique<evFe::RaiseNode>(actor, rangeNodes, table);
            else if (name == "call")
                created = std::make_unique<evFe::CallNode>(actor, rangeNodes, table);
            else if (name == "check")
                created = std::make_unique<evFe::CheckNode>(actor, rangeNodes, table);
            else
                created = std::make_unique<evFe::FoldNode>(actor, rangeNodes, table);
            below.assign(rangeNodes.begin(), rangeNodes.end());
        } else if (isBoard) {
            const rapidxml::xml_attribute<>* cardsAttribute = nullptr;
            const rapidxml::xml_attribute<>* countAttribute = nullptr;
            for (auto* a = element.first_attribute(); a; a = a->next_attribute()) {
                if (nameOf(*a) == "boardCards") cardsAttribute = a;
                if (nameOf(*a) == "numberOfTargetBoardCards") countAttribute = a;
            }
            // Both attributes are required: the cards, and the number of board cards the node aims
            // at, against which the cards are checked below.
            if (!cardsAttribute || !countAttribute) fail(kBoardAttributesMessage);
            std::vector<range::TreeRangeInternalReferenceNode*> references;
            for (range::TreeNode* node : rangeNodes) {
                // The board card constructor wants the reference type, so each node is converted
                // here and one of another type is refused.
                auto* reference = dynamic_cast<range::TreeRangeInternalReferenceNode*>(node);
                if (reference == nullptr) fail(kBoardReferencesMessage);
                references.push_back(reference);
            }
            // No player index equals -1, so every player's node has to be an internal reference:
            // nobody acts at a board card.
            checkOwnRanges(rangeNodes, positions, -1);
            backend::intensiveCalculations::CardMask cards = 0;
            try {
                cards = backend::intensiveCalculations::getBoardFromNonSeperatedString(
                    std::string(valueOf(*cardsAttribute)));
            } catch (const std::runtime_error&) {
                // The card reading's own words ("Invalid card.") do not say where.
                fail("The boardCards of a boardCard node are no cards: \"" +
                     quotedExcerpt(valueOf(*cardsAttribute),
                                   numberText::kMaxQuotedNumberCharacters) +
                     "\".");
            }
            const int count = numberText::readIndex(valueOf(*countAttribute),
                                                    "The numberOfTargetBoardCards count");
            // The count is the upper bound for the cards given, and fewer cards are accepted. With
            // a count of 4, three cards pass and five are refused.
            if (count < 3 || count > 5 || __builtin_popcountll(cards) > count)
                fail(kBoardCardsMessage);
            created = std::make_unique<evFe::BoardCardNode>(references, cards, 0, count, table);
            below.assign(rangeNodes.begin(), rangeNodes.end());
        } else {
            created = std::make_unique<evFe::EquityEvaluationNode>(table);
        }

        // The parent takes ownership, and the returned pointer is used from here on because
        // created has been moved from.
        evFe::TreeNode* node = parent.AppendChild(std::move(created));
        // Entered only after checkOwnRanges has run, as the node would otherwise be refused for
        // its own range nodes. From here on no later sibling or descendant can claim them.
        used.insert(rangeNodes.begin(), rangeNodes.end());
        if (name == "raise") {
            // A raise without its amount would keep the node's unset size, which no writing gives
            // back: the tree would read back as another one.
            const auto* a = element.first_attribute("sizeTo");
            if (a == nullptr) fail(kRaiseSizeMessage);
            static_cast<evFe::RaiseNode*>(node)->SetRaiseSizeTo(
                readAmount(valueOf(*a), "The sizeTo amount of a raise"));
        }
        // The depth is passed on unchanged, since readChildren adds the one level.
        readChildren(element, *node, below, depth);
    }

private:
    // Each player's range node at an action or board card: the children the node names below
    // the players' nodes above (kRangeChildrenAttribute), or, in the older form, the paths from
    // the range trees' roots (one rangeIndexPath element per player).
    std::vector<range::TreeNode*> collectRangeNodes(
        const Element& element, const std::vector<const range::TreeNode*>& positions) {
        const rapidxml::xml_attribute<>* children =
            element.first_attribute(kRangeChildrenAttribute);
        // Without the attribute the element is taken to be in the older form.
        if (children == nullptr) return collectRangeIndexPaths(element);
        // An element that names its range nodes in both forms is refused, so the two can never
        // contradict each other.
        for (const Element* path = element.first_node(); path; path = path->next_sibling())
            if (path->type() == rapidxml::node_element && nameOf(*path) == "rangeIndexPath")
                fail(kPathCountMessage);
        std::vector<range::TreeNode*> collected;
        const std::string_view text = valueOf(*children);
        std::size_t from = 0;
        // The comparison includes the end of the text, so that an empty text or a trailing blank
        // still yields an empty entry for readIndex and is not silently dropped. For "0 2" the
        // first round takes "0" and sets from to 2, the second takes "2" and sets it to 4, past
        // the length of 3.
        while (from <= text.size()) {
            const std::size_t blank = std::min(text.find(' ', from), text.size());
            // Must come before the positions are indexed below, as a surplus entry would read
            // beyond their end.
            if (collected.size() == positions.size()) fail(kPathCountMessage);
            // Each entry whole: digits alone, one blank between two entries.
            const int k = numberText::readIndex(text.substr(from, blank - from),
                                                "A child index in rangeChildren");
            // The index counts among the children of this player's current node, so the entry's
            // place in the text decides the player.
            const auto& below = positions[collected.size()]->GetChildren();
            if (k < 0 || k >= static_cast<int>(below.size())) fail(kPathIndexMessage);
            collected.push_back(below[static_cast<std::size_t>(k)].get());
            from = blank + 1;
        }
        // Too few entries; too many were stopped inside the loop.
        if (collected.size() != positions.size()) fail(kPathCountMessage);
        return collected;
    }

    // Follows one full path per player from the root of that player's range tree. It does not ask
    // where a path ends up in relation to the positions; checkOwnRanges does that afterwards.
    std::vector<range::TreeNode*> collectRangeIndexPaths(const Element& element) {
        std::vector<range::TreeNode*> collected;
        const std::size_t n = outputTrees.size();
        for (const Element* path = element.first_node(); path; path = path->next_sibling()) {
            if (path->type() != rapidxml::node_element || nameOf(*path) != "rangeIndexPath")
                continue;
            // An element without a forPlayer attribute contributes nothing and shows up in the
            // final count.
            for (auto* a = path->first_attribute(); a; a = a->next_attribute()) {
                if (nameOf(*a) != "forPlayer") continue;
                const int k =
                    numberText::readIndex(valueOf(*a), "The forPlayer index of a rangeIndexPath");
                // The index has to equal the number of paths collected so far, so a repeated,
                // skipped or swapped player is refused and collected stays ordered by player.
                if (k != static_cast<int>(collected.size())) fail(kPathOrderMessage);
                if (static_cast<std::size_t>(k) >= n) fail(kPathCountMessage);
                // Steps start at the root: indices 0 and 1 lead to the base range and then to its
                // second child. A path without indices stays at the root, which checkOwnRanges
                // turns down for its parent.
                range::TreeNode* node = &outputTrees[static_cast<std::size_t>(k)].GetRoot();
                for (const Element* index = path->first_node(); index;
                     index = index->next_sibling()) {
                    if (index->type() != rapidxml::node_element) continue;
                    // Unlike unknown elements between tree nodes, a foreign element inside a path
                    // is an error, since skipping it could hide a lost step.
                    if (nameOf(*index) != "index") fail(kPathChildMessage);
                    const int step =
                        numberText::readIndex(std::string_view(index->value(), index->value_size()),
                                              "An index of a rangeIndexPath");
                    // Tested at every step before the child is fetched; a node without children
                    // refuses any index.
                    if (step < 0 || step >= static_cast<int>(node->GetChildren().size()))
                        fail(kPathIndexMessage);
                    node = node->GetChildren()[static_cast<std::size_t>(step)].get();
                }
                collected.push_back(node);
            }
        }
        if (collected.size() != n) fail(kPathCountMessage);
        return collected;
    }

    // The actor's node must be a range, every other one an internal reference; each a child of
    // the player's node at the nearest action or board card above (the base range at the top)
    // and used by no other node. Pruning a node destroys these range nodes with their subtrees:
    // a root, a shared node or one below a sibling's would be destroyed twice or stay dangling.
    void checkOwnRanges(const std::vector<range::TreeNode*>& nodes,
                        const std::vector<const range::TreeNode*>& positions, int actor) {
        // The parent test matters for the older form, whose paths can lead anywhere in a tree;
        // nodes from rangeChildren are children of the positions by construction. Two players
        // cannot name the same node here, because their positions lie in different trees.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const range::TreeNode* node = nodes[i];
            const range::TreeNodeType wanted = static_cast<int>(i) == actor
                                                   ? range::TreeNodeType::Range
                                                   : range::TreeNodeType::InternalReference;
            if (node->GetNodeType() != wanted || node->GetParent() != positions[i] ||
                used.count(node) != 0)
                fail(kOwnRangeMessage);
        }
    }

    // The nodes are given the address of this object, not a copy made by the reader.
    evFe::TableProperties& properties;
    std::vector<range::Tree>& outputTrees;
    // Range nodes already claimed by a node of the tree, across all players and branches.
    std::set<const range::TreeNode*> used;
};

}  // namespace

namespace {

// The nodes of the tree in pre-order, the order in which the document names them.
template <class Node, class Visit>
void visitInPreOrder(Node& root, Visit&& visit) {
    // An explicit stack replaces recursion. Children are pushed last to first so that the first is
    // popped next: a root with children A and B, where A has a child C, is visited as root, A, C,
    // B.
    std::vector<Node*> pending{&root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        visit(*node);
        const auto& children = node->GetChildren();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(child->get());
    }
}

}  // namespace

// The tree is written out at once, so later changes to it do not reach the memento. The range
// trees are kept only as pointers and are read again by Outpour, so they have to stay alive and
// keep their structure until then.
EvFeInternalTreeMemento::EvFeInternalTreeMemento(const evFe::Tree& tree,
                                                 RangeTreePointers rangeTrees)
    : xmlDocument(std::make_unique<Document>()), rangeTrees(std::move(rangeTrees)) {
    // The parameter of the same name has been moved from, so the member must be named through
    // this. The call throws for a tree without a root, which is why the root can be dereferenced
    // in the next step.
    createEvFeXMLTree(*xmlDocument, tree, this->rangeTrees);
    visitInPreOrder<const evFe::TreeNode>(*tree.GetRoot(), [this](const evFe::TreeNode& node) {
        nodeIdentities.push_back(node.GetIdentity());
    });
}

namespace {

// Copies names, values and attributes into the document's own pool.
Element* copyElement(Document& document, const Element& source, int depth) {
    // The depth check comes before the recursion. Every string is copied with its exact size, so
    // the copy has no tie to the source document or its text buffer, and all kinds of child nodes
    // are taken over, text included.
    checkReadDepth(depth);
    Element* copy = document.allocate_node(
        source.type(), document.allocate_string(source.name(), source.name_size()),
        document.allocate_string(source.value(), source.value_size()), source.name_size(),
        source.value_size());
    for (auto* a = source.first_attribute(); a; a = a->next_attribute())
        copy->append_attribute(
            document.allocate_attribute(document.allocate_string(a->name(), a->name_size()),
                                        document.allocate_string(a->value(), a->value_size()),
                                        a->name_size(), a->value_size()));
    for (const Element* child = source.first_node(); child; child = child->next_sibling())
        copy->append_node(copyElement(document, *child, depth + 1));
    return copy;
}

}  // namespace

// Takes the element as it is, without checking its content, which happens in Outpour. The identity
// list stays empty, so a tree read from this memento keeps the new identities its nodes receive.
EvFeInternalTreeMemento::EvFeInternalTreeMemento(const Element& rootElement,
                                                 RangeTreePointers rangeTrees)
    : xmlDocument(std::make_unique<Document>()), rangeTrees(std::move(rangeTrees)) {
    xmlDocument->append_node(copyElement(*xmlDocument, rootElement, 1));
}

// Identities are not part of the text. A memento without a document gives an empty text.
std::string EvFeInternalTreeMemento::ToText() const {
    std::string text;
    if (xmlDocument) rapidxml::print(std::back_inserter(text), *xmlDocument);
    // What a reader refuses is never written (a label typed with a control character).
    return withoutUnwritableCharacters(text);
}

EvFeInternalTreeMemento mementoFromText(const std::string& text, RangeTreePointers rangeTrees) {
    // rapidxml parses in place: it changes the buffer, needs a terminating zero and lets its nodes
    // point into it. Hence the writable copy of the text.
    std::vector<char> buffer(text.begin(), text.end());
    // Runs before parsing because the parser itself recurses with the nesting of the elements.
    checkNestingDepth(buffer.data(), buffer.size());
    buffer.push_back('\0');
    Document document;
    // Without this flag rapidxml accepts a closing tag whose name differs from the opening one.
    document.parse<rapidxml::parse_validate_closing_tags>(buffer.data());
    const Element* root = document.first_node();
    if (root == nullptr) fail(kNotRootMessage);
    checkXmlTextBounds(*root);
    checkUniqueAttributes(*root);
    // The constructor copies the elements into the memento's own document, so buffer and document
    // may end with this function.
    return EvFeInternalTreeMemento(*root, std::move(rangeTrees));
}

void EvFeInternalTreeMemento::Outpour(evFe::TableProperties& properties, evFe::Tree& tree,
                                      std::vector<range::Tree>& outputTrees) const {
    // A memento without a root element leaves all three outputs untouched and reports nothing. If
    // the filling throws, they may already hold part of the new content.
    const Element* root = GetRootElement();
    if (root == nullptr) return;
    fillEvTreeAndRangeTrees(*root, rangeTrees, properties, tree, outputTrees);
    if (nodeIdentities.empty() || tree.GetRoot() == nullptr) return;
    // The reader makes a node of every element the writer wrote for one, in the same order; a
    // count that differs (which no memento of this program gives) leaves the new identities.
    std::size_t count = 0;
    // Counted in a pass of its own, so that either all nodes get their old identity or none does.
    visitInPreOrder<evFe::TreeNode>(*tree.GetRoot(), [&count](const evFe::TreeNode&) { ++count; });
    if (count != nodeIdentities.size()) return;
    std::size_t next = 0;
    visitInPreOrder<evFe::TreeNode>(*tree.GetRoot(), [this, &next](evFe::TreeNode& node) {
        node.SetIdentity(nodeIdentities[next++]);
    });
}

void createEvFeXMLTree(Document& document, const evFe::Tree& tree,
                       const RangeTreePointers& rangeTrees) {
    const evFe::RootNode* root = tree.GetRoot();
    // A missing root or base range is a caller's mistake and not bad input, hence invalid_argument
    // where the reader throws RangeSerializeError.
    if (root == nullptr) throw std::invalid_argument("EV/FE tree without root");
    std::vector<const range::TreeNode*> positions;
    for (const range::Tree* rangeTree : rangeTrees) {
        if (rangeTree == nullptr || rangeTree->GetRoot().GetChildren().empty())
            throw std::invalid_argument("range tree without base range");
        // The first child of a range tree's root is the base range, where each player stands
        // before the first action or board card.
        positions.push_back(rangeTree->GetRoot().GetChildren().front().get());
    }
    // An xml_document is itself a node, so it can serve as the parent of the root element.
    writeEvFeNode(document, document, *root, std::move(positions));
}

void fillEvTreeAndRangeTrees(const Element& rootElement, const RangeTreePointers& inputTrees,
                             evFe::TableProperties& properties, evFe::Tree& tree,
                             std::vector<range::Tree>& outputTrees) {
    // All input trees are checked before any output is changed. The node type is tested too,
    // because the base nodes are cast to TreeRangeNode below.
    for (const range::Tree* input : inputTrees) {
        if (input == nullptr || input->GetRoot().GetChildren().empty() ||
            input->GetRoot().GetChildren().front()->GetNodeType() != range::TreeNodeType::Range)
            fail(kNoBaseRangeMessage);
    }
    outputTrees.resize(inputTrees.size());
    // The new tree refers to nodes of these copies, so the input trees stay unchanged and can be
    // used for another reading.
    for (std::size_t i = 0; i < inputTrees.size(); ++i) outputTrees[i] = *inputTrees[i];

    if (nameOf(rootElement) != "root") fail(kNotRootMessage);
    // Has to precede the building of the tree, as it bounds how many nodes can be made.
    checkNodeCount(rootElement);
    double potSize = 0.0;
    // An absent attribute leaves the caller's value in properties, while an absent potSize counts
    // as 0.
    for (auto* a = rootElement.first_attribute(); a; a = a->next_attribute()) {
        const std::string_view name = nameOf(*a);
        if (name == "smallBlind")
            properties.smallBlind = readAmount(valueOf(*a), "The smallBlind amount");
        if (name == "bigBlind")
            properties.bigBlind = readAmount(valueOf(*a), "The bigBlind amount");
        if (name == "numberOfPlayers")
            properties.numberOfPlayers =
                numberText::readIndex(valueOf(*a), "The numberOfPlayers count");
        if (name == "currencySymbol") properties.currencySymbol = std::string(valueOf(*a));
        if (name == "potSize") potSize = readAmount(valueOf(*a), "The potSize amount");
    }
    const Element* stackSizes = firstChildElement(rootElement);
    if (stackSizes == nullptr || nameOf(*stackSizes) != "stackSizes") fail(kNoStackSizesMessage);
    std::vector<double> stacks;
    for (const Element* size = stackSizes->first_node(); size; size = size->next_sibling()) {
        if (size->type() != rapidxml::node_element) continue;
        stacks.push_back(
            readAmount(std::string_view(size->value(), size->value_size()), "A stack size"));
    }
    // Stacks, players and range trees must agree in number: three range trees need three sizes and
    // a numberOfPlayers of 3.
    if (stacks.size() != outputTrees.size()) fail(kStackCountMessage);
    if (properties.numberOfPlayers < 2 || properties.numberOfPlayers > 10 ||
        properties.numberOfPlayers != static_cast<int>(outputTrees.size()))
        fail(kPlayersMessage);

    std::vector<range::TreeRangeNode*> baseNodes;
    for (auto& output : outputTrees)
        baseNodes.push_back(
            static_cast<range::TreeRangeNode*>(output.GetRoot().GetChildren().front().get()));
    // Replaces whatever the tree held before. It must follow the copying of the range trees, since
    // the base nodes point into the copies.
    tree = evFe::Tree(&properties, baseNodes, stacks, potSize);

    Reader reader(properties, outputTrees);
    const std::vector<const range::TreeNode*> positions = reader.basePositions();
    for (const Element* child = rootElement.first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        const std::string_view name = nameOf(*child);
        if (name == "stackSizes") continue;
        // Directly below the root an unknown element is an error, whereas readNode skips one
        // further down.
        if (name != "player" && name != "boardCard" && name != "equityEvaluation")
            fail(kRootChildMessage);
        // The root element counts as depth 1, as in copyElement, so its children are at 2.
        reader.readNode(*child, *tree.GetRoot(), positions, 2);
    }
}

}  // namespace backend::serialization

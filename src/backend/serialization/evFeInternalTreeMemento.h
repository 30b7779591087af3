#pragma once

// The frozen form of an EV/FE tree: an XML document of the table, the stacks and every node,
// with pointers to (not copies of) the players' range trees, into which the document refers by
// paths of child indices. A memento can therefore be read against any range trees of the same
// shape; the main history moves it onto shared copies with SetRangeTrees.
//
// A memento written from a tree also keeps each node's identity (TreeNode::GetIdentity) beside
// the document, never in it: the tree it pours out has the same nodes, so that what follows a
// node (a range window) finds it again after undo, redo or a history selection, whatever its
// siblings. The document stays as it was: a file written from it, and a memento read from a
// file or a converted hand history, hold no identities, and their nodes get new ones.

#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/tree.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/rapidXml.h"

namespace backend::serialization {

inline constexpr const char* kNotRootMessage = "first node of xmlRoot is not root";
inline constexpr const char* kNoStackSizesMessage = "first child of root not stackSizes";
inline constexpr const char* kStackCountMessage = "stack sizes now found in correct number";
inline constexpr const char* kRootChildMessage = "root node has invalid child node";
inline constexpr const char* kPathOrderMessage =
    "order of child indices in rangeIndexPath is messed up";
inline constexpr const char* kPathChildMessage = "invalid child of rangeIndexPath";
inline constexpr const char* kPathIndexMessage = "resolveChildIndexPath has invalid rangeIndexPath";
inline constexpr const char* kPathCountMessage =
    "number of child indices is wrong for resolveChildIndexPath node";
inline constexpr const char* kBoardAttributesMessage =
    "boardCards node has insufficient attributes";
inline constexpr const char* kRaiseSizeMessage = "raise node has no sizeTo attribute";
inline constexpr const char* kBoardReferencesMessage =
    "boardCards does contain non range references";
// Checks of the reader beyond the document's grammar: a file that passes them builds a tree
// that can be evaluated, edited and pruned safely.
inline constexpr const char* kPlayersMessage = "numberOfPlayers invalid";
inline constexpr const char* kPlayerIdMessage = "player id out of range";
inline constexpr const char* kBoardCardsMessage = "boardCard node has invalid cards";
inline constexpr const char* kNotAllowedMessage = "node not allowed under its parent";
inline constexpr const char* kNoBaseRangeMessage = "range tree has no base range";
inline constexpr const char* kOwnRangeMessage =
    "rangeIndexPath does not lead to a range of its own";

// The attribute of an action or board-card element that names, for each player in order, the
// index of the player's range node among the children of the player's range node at the nearest
// action or board card above (the base range at the top), separated by single blanks. Documents
// written before it name whole paths instead, with rangeIndexPath elements; both are read.
inline constexpr const char* kRangeChildrenAttribute = "rangeChildren";

using RangeTreePointers = std::vector<const backend::range::Tree*>;

class EvFeInternalTreeMemento {
public:
    // Writes the tree; the range trees (one per player, each with a first child under its root)
    // must outlive the memento or be replaced with SetRangeTrees before they go.
    EvFeInternalTreeMemento(const backend::evFe::Tree& tree, RangeTreePointers rangeTrees);
    // A memento of a document read elsewhere (a file, a converted hand history): a deep copy of
    // the element, which is not checked until it is poured out.
    EvFeInternalTreeMemento(const rapidxml::xml_node<>& rootElement, RangeTreePointers rangeTrees);
    EvFeInternalTreeMemento(EvFeInternalTreeMemento&&) noexcept = default;
    EvFeInternalTreeMemento& operator=(EvFeInternalTreeMemento&&) noexcept = default;
    EvFeInternalTreeMemento(const EvFeInternalTreeMemento&) = delete;
    EvFeInternalTreeMemento& operator=(const EvFeInternalTreeMemento&) = delete;

    // The new trees must have the old ones' shape along every path the document names.
    void SetRangeTrees(RangeTreePointers trees) { rangeTrees = std::move(trees); }
    const RangeTreePointers& GetRangeTrees() const { return rangeTrees; }

    // Reads the document into the three outputs (fillEvTreeAndRangeTrees); does nothing when the
    // document holds no element. The nodes take the identities kept with the memento.
    void Outpour(backend::evFe::TableProperties& properties, backend::evFe::Tree& tree,
                 std::vector<backend::range::Tree>& outputTrees) const;

    // The identities of the written tree's nodes in pre-order (the root first, a node's subtree
    // right after it, children in order): the order in which the document names them. Empty
    // for a memento of a document read elsewhere.
    const std::vector<backend::evFe::NodeIdentity>& GetNodeIdentities() const {
        return nodeIdentities;
    }

    // The document as text (the root element printed with the library's default flags).
    std::string ToText() const;
    // The root element, null when there is none (also in a moved-from memento).
    const rapidxml::xml_node<>* GetRootElement() const {
        return xmlDocument ? xmlDocument->first_node() : nullptr;
    }

private:
    std::unique_ptr<rapidxml::xml_document<>> xmlDocument;
    RangeTreePointers rangeTrees;
    std::vector<backend::evFe::NodeIdentity> nodeIdentities;
};

// Parses a text holding one root element (after the nesting guard) and makes a memento of it.
// Throws RangeSerializeError for a text without element or nested too deeply; parse errors of
// the XML library pass unchanged.
EvFeInternalTreeMemento mementoFromText(const std::string& text, RangeTreePointers rangeTrees);

// Appends the root element with everything below it to the document.
void createEvFeXMLTree(rapidxml::xml_document<>& document, const backend::evFe::Tree& tree,
                       const RangeTreePointers& rangeTrees);

// The reader. The output trees become copies of the input trees, the table and the EV/FE tree
// are read from the element; every node keeps a pointer to properties and into the output trees.
// Throws RangeSerializeError for a broken document, with evFe::kTooManyTreeNodesMessage for a
// tree of more than evFe::kMaxTreeNodes nodes (before any node is made) and kNameTooLongMessage
// for a player name longer than kMaxNameLength; an index or count that is not digits alone, an
// amount that is not a plain decimal number (numberText.h) and a card text that is no cards are
// refused with a RangeSerializeError that names them. Does not roll back: on an error the outputs
// hold what was read.
void fillEvTreeAndRangeTrees(const rapidxml::xml_node<>& rootElement,
                             const RangeTreePointers& inputTrees,
                             backend::evFe::TableProperties& properties, backend::evFe::Tree& tree,
                             std::vector<backend::range::Tree>& outputTrees);

}  // namespace backend::serialization

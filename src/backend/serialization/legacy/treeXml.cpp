/*
 * Converts a legacy range tree to XML text and back, and reads an older NUL-separated text format.
 * Writing walks the node table breadth first and hangs the elements under one root before
 * printing. Reading goes through readDocument, which checks limits and parses, then readNode,
 * which turns one element into a plain description, and then the tree's own insert calls, parents
 * before children so that the range rules apply while texts are set. The XML readers that change a
 * tree run inside atomically, which copies the tree first and puts the copy back on an exception.
 * The Tree memento methods at the end are thin callers of these functions.
 */
#include "backend/serialization/legacy/treeXml.h"

#include <deque>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "backend/exception/exception.h"
#include "backend/serialization/boundedFile.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/legacy/handRangeString.h"
#include "backend/serialization/legacy/rangeColors.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/xmlCharacters.h"
#include "backend/serialization/xmlTextBounds.h"

namespace backend::serialization::legacy {

using backend::exception::RangeSerializeError;
using backend::range::ColorPair;

namespace {

constexpr const char* kEmptyDocument = "File to read is not existing or empty.";

// The view points at the characters the element refers to, so for a parsed element it must not
// outlive the parse buffer.
std::string_view nameOf(const XmlElement& element) {
    return std::string_view(element.name(), element.name_size());
}

std::string_view nameOf(const rapidxml::xml_attribute<>& attribute) {
    return std::string_view(attribute.name(), attribute.name_size());
}

std::string valueOf(const rapidxml::xml_attribute<>& attribute) {
    return std::string(attribute.value(), attribute.value_size());
}

// rapidxml keeps pointers, not copies. The value is therefore copied into the document's pool,
// while the name must outlive the document, as the string literals passed here do. The extra byte
// copies the terminating NUL, which the value size leaves out.
void addAttribute(XmlDocument& document, XmlElement& element, const char* name,
                  const std::string& value) {
    element.append_attribute(document.allocate_attribute(
        name, document.allocate_string(value.c_str(), value.size() + 1), 0, value.size()));
}

// Builds the element of this one node, without its children and not yet linked; writeNodes appends
// it to the right parent.
XmlElement* elementOf(XmlDocument& document, const TreeNode& node) {
    if (node.IsFolder()) {
        XmlElement* element = document.allocate_node(rapidxml::node_element, "folder");
        addAttribute(document, *element, "name",
                     static_cast<const TreeFolderNode&>(node).GetName());
        return element;
    }
    const auto& range = static_cast<const TreeRangeNode&>(node);
    const ColorPair& color = range.GetColor();
    XmlElement* element = document.allocate_node(rapidxml::node_element, "range");
    addAttribute(document, *element, "name", range.GetName());
    addAttribute(document, *element, "text",
                 HandRangeStringAccessor(range.GetRange()).GetUserString());
    addAttribute(document, *element, "usesColor", "true");
    addAttribute(document, *element, "colorFrom",
                 createColorString(static_cast<unsigned>(color.fromRed),
                                   static_cast<unsigned>(color.fromGreen),
                                   static_cast<unsigned>(color.fromBlue)));
    addAttribute(
        document, *element, "colorTo",
        createColorString(static_cast<unsigned>(color.toRed), static_cast<unsigned>(color.toGreen),
                          static_cast<unsigned>(color.toBlue)));
    addAttribute(document, *element, "exclusive", range.IsExclusive() ? "true" : "false");
    // The mode matters for exclusive ranges alone. A reader that finds no insertMode attribute
    // keeps the description's default, Overwrite.
    if (range.IsExclusive()) {
        addAttribute(document, *element, "insertMode",
                     range.GetInsertMode() == TreeInsertMode::Overwrite ? "overwrite" : "block");
    }
    return element;
}

// The flag comes from the caller; description.usesColor is not consulted. Newly imported ranges
// pass false, an overwritten range passes true.
ColorPair colorPairOf(const NodeDescription& description, bool usesColor) {
    ColorPair pair;
    pair.fromRed = description.colorFrom[0];
    pair.fromGreen = description.colorFrom[1];
    pair.fromBlue = description.colorFrom[2];
    pair.toRed = description.colorTo[0];
    pair.toGreen = description.colorTo[1];
    pair.toBlue = description.colorTo[2];
    pair.usesColor = usesColor;
    return pair;
}

// Adds the element as a node and then recurses into its child elements. The depth is checked
// first, so a refused level adds nothing itself; the nodes already added are taken back by the
// caller's atomically.
void importNodeAtDepth(const XmlElement& element, unsigned parentIndex, Tree& tree,
                       bool parentIsFolder, unsigned position, int depth) {
    checkReadDepth(depth);
    const NodeDescription description = readNode(element, false);
    if (description.isFolder) {
        tree.AddFolder(parentIndex, description.folderName, position);
    } else {
        const ColorPair pair = colorPairOf(description, false);
        // Without an exclusive attribute the parent decides: a range below a range becomes
        // exclusive, one below a folder or at top level does not. In that case the mode is
        // Overwrite, even if the element has an insertMode attribute.
        const bool exclusive = description.exclusiveGiven ? description.exclusive : !parentIsFolder;
        const TreeInsertMode mode =
            description.exclusiveGiven ? description.insertMode : TreeInsertMode::Overwrite;
        TreeRangeNode& node =
            exclusive ? tree.InsertNewEmptyExclusiveRange(parentIndex, description.rangeName, mode,
                                                          false, pair, position)
                      : tree.InsertNewEmptyNonExclusiveRange(parentIndex, description.rangeName,
                                                             false, pair, position);
        // The text is set after the insertion because the node's filter then applies. The parent's
        // text is already in place: below a parent holding AA, a child text of AA and KK keeps AA
        // alone.
        HandRangeStringManipulator(node.GetRange()).SetRangeByUserString(description.rangeText);
    }
    // A new node takes the last place in the table, whatever its position among its siblings. The
    // index must be taken before the loop, since each child added below makes the table longer.
    const unsigned added = tree.GetNumberOfNodes() - 1;
    const bool addedIsFolder = description.isFolder;
    for (const XmlElement* child = element.first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        // The caller's position applies to the topmost node alone. Children pass kNoNode, which is
        // past the end of any child list, so they are appended in document order.
        importNodeAtDepth(*child, added, tree, addedIsFolder, kNoNode, depth + 1);
    }
}

// Skips nodes that are not elements, such as character data; null when there is no element child.
const XmlElement* firstElement(const XmlElement& parent) {
    for (const XmlElement* child = parent.first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element) return child;
    }
    return nullptr;
}

// Runs the reading step; a failure puts the tree back as it was.
template <typename Step>
void atomically(Tree& tree, Step&& step) {
    // The step may change the tree half way. Restoring replaces the node objects, so after a
    // failure no reference or pointer to a node of this tree may be used, including those the step
    // captured.
    Tree backup;
    backup.copyFrom(tree);
    try {
        step();
    } catch (...) {
        tree.copyFrom(backup);
        throw;
    }
}

}  // namespace

std::ostream& writeNodes(std::ostream& stream, const Tree& tree, unsigned index) {
    if (index != kNoNode) tree.checkIndex(index);
    XmlDocument document;
    XmlElement* root = document.allocate_node(rapidxml::node_element, "CorvaneTree");
    addAttribute(document, *root, "version", "1.99.0");
    document.append_node(root);

    const unsigned count = tree.GetNumberOfNodes();
    // Maps a node index to its element. Breadth-first order fills a parent's entry before its
    // children look it up.
    std::vector<XmlElement*> elements(count, nullptr);
    std::deque<unsigned> queue;
    if (index == kNoNode) {
        for (unsigned id : tree.GetTopLevelNodeIDs()) queue.push_back(id);
    } else {
        queue.push_back(index);
    }
    std::size_t written = 0;
    // The count bounds the walk even if child links formed a loop: with 3 nodes it ends after at
    // most 4 steps.
    while (!queue.empty() && written <= count) {
        const unsigned current = queue.front();
        queue.pop_front();
        const TreeNode& node = tree.GetNode(current);
        elements[current] = elementOf(document, node);
        // A start node hangs from the root. When a subtree is written, the start node's real
        // parent has no element: for index 5 with parent 2, elements[2] is still null.
        const bool start =
            current == index || (index == kNoNode && node.GetParentIndex() == kNoNode);
        XmlElement* parent = start ? root : elements[node.GetParentIndex()];
        parent->append_node(elements[current]);
        ++written;
        for (unsigned child : node.GetChildIndices()) queue.push_back(child);
    }
    // What a reader refuses is never written (a name typed with a control character).
    std::string text;
    rapidxml::print(std::back_inserter(text), document);
    stream << withoutUnwritableCharacters(text);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Tree& tree) {
    return writeNodes(stream, tree, kNoNode);
}

std::ostream& operator<<(std::ostream& stream, const TreeNode& node) {
    return writeNodes(stream, node.GetTree(), node.GetIndexInTree());
}

std::string createColorString(unsigned red, unsigned green, unsigned blue) {
    // The qualified name is needed; unqualified, the call would find this function itself and
    // recurse without end.
    return backend::serialization::createColorString(red, green, blue);
}

std::array<int, 3> extractColorTriple(const std::string& text) {
    const auto triple = backend::serialization::extractColorTriple(text);
    return {static_cast<int>(triple[0]), static_cast<int>(triple[1]), static_cast<int>(triple[2])};
}

std::ostream& operator<<(std::ostream& stream, const HandRange& range) {
    return stream << HandRangeStringAccessor(range).GetUserString();
}

// Reading stops at white space, so a text containing a blank is taken up to the blank. If nothing
// can be read, the range is set from an empty text.
std::istream& operator>>(std::istream& stream, HandRange& range) {
    std::string word;
    stream >> word;
    HandRangeStringManipulator(range).SetRangeByUserString(word);
    return stream;
}

void readDocument(std::istream& stream, std::vector<char>& buffer, XmlDocument& document) {
    buffer.clear();
    backend::serialization::appendStream(stream, buffer);
    if (buffer.empty()) CORVANE_THROW(RangeSerializeError, kEmptyDocument);
    checkNestingDepth(buffer.data(), buffer.size());
    // The parser needs a terminating NUL. It is added before parsing because rapidxml works inside
    // the buffer and its nodes point into it: the buffer must stay unchanged and alive as long as
    // the document is used.
    buffer.push_back('\0');
    document.clear();
    document.parse<0>(buffer.data());
    // Callers dereference firstElement(document) without a test and rely on this check.
    if (firstElement(document) == nullptr) CORVANE_THROW(RangeSerializeError, kEmptyDocument);
    checkXmlTextBounds(document);
    // Every element but a folder becomes a range, which holds a table of every hand class: too
    // many are refused before any is made. Pre-order through the elements without recursion.
    // Each weight of a range text is a table of its own (weightGroupsOfRangeText).
    int ranges = 0;
    std::int64_t groups = 0;
    // The root is not counted itself; it marks where the walk ends.
    const XmlElement* node = firstElement(document)->first_node();
    const XmlElement* top = firstElement(document);
    while (node != nullptr) {
        if (node->type() == rapidxml::node_element && nameOf(*node) != "folder") {
            // Exactly kMaxRangesPerFile ranges pass; the next one throws.
            if (++ranges > kMaxRangesPerFile)
                CORVANE_THROW(RangeSerializeError, kTooManyRangesMessage);
            if (addWeightGroupsOfRange(groups, node->first_attribute("text")))
                CORVANE_THROW(RangeSerializeError, kTooManyWeightGroupsMessage);
        }
        // Children come first, then the next sibling, then the nearest ancestor's next sibling.
        // For a root with A, holding B, and C the order is A, B, C: from B the walk climbs to A
        // and moves on to C, and from C it climbs to the root and ends.
        if (node->first_node() != nullptr) {
            node = node->first_node();
            continue;
        }
        while (node != top && node->next_sibling() == nullptr) node = node->parent();
        node = node == top ? nullptr : node->next_sibling();
    }
}

// Touches no tree, so callers can check the result before changing anything. An element not called
// folder is read as a range, unknown attributes are ignored, and the last of several equal
// attributes wins.
NodeDescription readNode(const XmlElement& element, bool) {
    NodeDescription description;
    if (nameOf(element) == "folder") {
        description.isFolder = true;
        // The first attribute names the folder, whatever it is called.
        if (const auto* first = element.first_attribute()) description.folderName = valueOf(*first);
        if (!nameWithinLimit(description.folderName))
            CORVANE_THROW(RangeSerializeError, kNameTooLongMessage);
        return description;
    }
    for (const auto* a = element.first_attribute(); a; a = a->next_attribute()) {
        const std::string_view name = nameOf(*a);
        if (name == "text") {
            description.rangeText = valueOf(*a);
        } else if (name == "name") {
            description.rangeName = valueOf(*a);
        } else if (name == "usesColor") {
            description.usesColor = valueOf(*a) == "true";
        } else if (name == "exclusive") {
            // Records that the attribute was present, so that an explicit false can be told from a
            // missing one, where importNodeAtDepth lets the parent decide.
            description.exclusiveGiven = true;
            description.exclusive = valueOf(*a) == "true";
        } else if (name == "insertMode") {
            // A value other than overwrite means Block, whereas a missing attribute leaves
            // Overwrite.
            description.insertMode =
                valueOf(*a) == "overwrite" ? TreeInsertMode::Overwrite : TreeInsertMode::Block;
        } else if (name == "colorFrom") {
            description.colorFrom = extractColorTriple(valueOf(*a));
        } else if (name == "colorTo") {
            description.colorTo = extractColorTriple(valueOf(*a));
        }
    }
    if (!nameWithinLimit(description.rangeName))
        CORVANE_THROW(RangeSerializeError, kNameTooLongMessage);
    return description;
}

void importNode(const XmlElement& element, unsigned parentIndex, Tree& tree, bool parentIsFolder,
                unsigned position) {
    // The document's root is level 1, so its children start at 2.
    importNodeAtDepth(element, parentIndex, tree, parentIsFolder, position, 2);
}

std::istream& operator>>(std::istream& stream, Tree& tree) {
    std::vector<char> buffer;
    XmlDocument document;
    readDocument(stream, buffer, document);
    const XmlElement* root = firstElement(document);
    atomically(tree, [&] {
        for (const XmlElement* child = root->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element) continue;
            // The top level counts as a folder, so a range without an exclusive attribute becomes
            // non-exclusive here. Nodes already in the tree stay, and the new ones follow them.
            importNode(*child, kNoNode, tree, true, kNoNode);
        }
    });
    return stream;
}

void importAndInsert(std::istream& stream, TreeNode& node, unsigned position) {
    std::vector<char> buffer;
    XmlDocument document;
    readDocument(stream, buffer, document);
    const XmlElement* root = firstElement(document);
    Tree& tree = node.GetTree();
    const unsigned index = node.GetIndexInTree();
    const bool isFolder = node.IsFolder();
    atomically(tree, [&] {
        for (const XmlElement* child = root->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element) continue;
            // The position is the same for each child, so at position 0 before an existing X, the
            // elements A and B end up as B, A, X.
            importNode(*child, index, tree, isFolder, position);
        }
    });
}

void importAndOverwrite(std::istream& stream, TreeNode& node) {
    std::vector<char> buffer;
    XmlDocument document;
    readDocument(stream, buffer, document);
    const XmlElement* read = firstElement(*firstElement(document));
    if (read == nullptr) CORVANE_THROW(RangeSerializeError, kEmptyDocument);
    const NodeDescription description = readNode(*read, false);
    // Checked before the tree changes; the casts below rely on the kinds being equal.
    if (description.isFolder != node.IsFolder()) {
        CORVANE_THROW(RangeSerializeError,
                      "Node to overwrite is of other type (range/folder) than read node.");
    }
    Tree& tree = node.GetTree();
    const unsigned index = node.GetIndexInTree();
    atomically(tree, [&] {
        if (description.isFolder) {
            static_cast<TreeFolderNode&>(node).SetName(description.folderName);
        } else {
            // Colour, name and hands are replaced, while the node keeps its own exclusive flag and
            // insert mode. The hands are set before the children are added, because the children
            // are limited to them.
            auto& range = static_cast<TreeRangeNode&>(node);
            range.SetColor(colorPairOf(description, true));
            range.ChangeName(description.rangeName);
            HandRangeStringManipulator(range.GetRange())
                .SetRangeByUserString(description.rangeText);
        }
        for (const XmlElement* child = read->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element) continue;
            // The root is level 1 and the node read is level 2, so its children are at 3. They are
            // added after children the node already has; Tree::RestoreFromMemento removes those
            // first.
            importNodeAtDepth(*child, index, tree, description.isFolder, kNoNode, 3);
        }
    });
}

void readOldBinaryRange(std::istream& stream, Tree& tree) {
    if (tree.GetNumberOfNodes() != 0) {
        throw std::logic_error("old range format is read into an empty tree only");
    }
    auto damaged = [] { CORVANE_THROW(RangeSerializeError, "old range format is damaged"); };
    auto readText = [&](std::string& text) {
        // An empty text passes as long as its NUL is there. A last text cut off before its NUL
        // passes too, but the read that follows it then fails and reports the damage.
        if (!std::getline(stream, text, '\0')) damaged();
    };
    try {
        std::string whole;
        readText(whole);
        unsigned long long count = 0;
        if (!(stream >> count)) damaged();
        // Takes the one separator after the number. Left in the stream, it would make the next
        // readText return an empty text. It is required even when the count is 0.
        if (stream.get() == std::char_traits<char>::eof()) damaged();

        // The tree is empty, so this node gets index 0, the parent given to the entries below. It
        // is filled first because they can hold only what it holds.
        auto& full = tree.InsertNewEmptyNonExclusiveRange(kNoNode, "Full Range", false, ColorPair(),
                                                          kNoNode);
        HandRangeStringManipulator(full.GetRange()).SetRangeByTechnicalString(whole);
        for (unsigned long long i = 0; i < count; ++i) {
            std::string name;
            std::string text;
            long long parent = 0;
            readText(name);
            readText(text);
            // The parent number is read and the entry stays below the whole range.
            if (!(stream >> parent)) damaged();
            if (stream.get() == std::char_traits<char>::eof()) damaged();
            auto& node = tree.InsertNewEmptyExclusiveRange(0, "", TreeInsertMode::Block, true,
                                                           ColorPair(), kNoNode);
            node.ChangeName(name);
            // Entries are filled in stream order and Block refuses what siblings hold, so a hand
            // named in two entries stays with the earlier one.
            HandRangeStringManipulator(node.GetRange()).SetRangeByTechnicalString(text);
        }
    } catch (...) {
        // The tree was empty on entry, so clearing it restores the former state without a backup.
        tree.Clear();
        throw;
    }
}

// ----- The tree's XML mementos -----

std::string Tree::CreateXMLMemento(unsigned index) const {
    std::ostringstream stream;
    writeNodes(stream, *this, index);
    return stream.str();
}

void Tree::RestoreFromMemento(const std::string& text, unsigned index) {
    if (index == kNoNode) {
        // The text is read into a separate tree, so a failure while reading leaves this one
        // untouched. Copying the nodes over keeps the slots connected to this tree's signals.
        Tree fresh;
        std::istringstream stream(text);
        stream >> fresh;
        copyFrom(fresh);
        return;
    }
    TreeNode& node = GetNode(index);
    // importAndOverwrite has its own backup, but that is taken after the children are gone. This
    // outer one brings them back when reading fails.
    atomically(*this, [&] {
        // A copy, because the removal changes the node's own child list.
        const std::vector<unsigned> children = node.GetChildIndices();
        RemoveItems(children);
        // The node object stays where it is; its index may have changed with the removal.
        std::istringstream stream(text);
        importAndOverwrite(stream, node);
    });
}

void Tree::InsertFromMemento(const std::string& text, unsigned index, unsigned position) {
    if (index == kNoNode) throw std::runtime_error("InsertFromMemento at top level not supported.");
    std::istringstream stream(text);
    importAndInsert(stream, GetNode(index), position);
}

}  // namespace backend::serialization::legacy

/*
 * Writes range trees as XML and reads them back. Writing builds a rapidxml document, with
 * writeChildren and addNodeToDoc calling each other down the tree, and prints it to a string that
 * is filtered before it reaches the stream. Reading goes through parseDocument, which measures the
 * nesting, parses in place and then checks the limits; importNode then recurses through the
 * elements and makes each tree node from the NodeDescription that readNode returns. The parsed
 * nodes point into the text buffer, so the buffer must outlive the document. A tree is replaced
 * only after its whole document was imported.
 */
#include "backend/serialization/serializer.h"

#include <boost/format.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <iterator>
#include <ostream>

#include "backend/exception/exception.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/range/tree/weightGroupColorFunctions.h"
#include "backend/serialization/boundedFile.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/numberText.h"
#include "backend/serialization/xmlCharacters.h"
#include "backend/serialization/xmlTextBounds.h"
#include "globals/buildInfo.h"

namespace backend::serialization {

using backend::exception::RangeSerializeError;
using backend::range::ColorPair;
using backend::range::TreeFolderNode;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeExternalReferenceNode;
using backend::range::TreeRangeInternalReferenceNode;
using backend::range::TreeRangeNode;
using Element = rapidxml::xml_node<>;
using Document = rapidxml::xml_document<>;

namespace {

// Compared by hand because std::isspace follows the C locale and is undefined for a negative char.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Built from pointer and size: documentLimitProblem parses without string terminators, and a name
// then runs on into the rest of the text. The view is valid as long as that text is.
std::string_view nameOf(const Element& element) {
    return std::string_view(element.name(), element.name_size());
}

std::string_view nameOf(const rapidxml::xml_attribute<>& attribute) {
    return std::string_view(attribute.name(), attribute.name_size());
}

std::string valueOf(const rapidxml::xml_attribute<>& attribute) {
    return std::string(attribute.value(), attribute.value_size());
}

// The value is copied into the document's pool, but of the name only the pointer is kept, so it
// must outlive the document; the callers here pass literals. The closing zero is copied as well
// because rapidxml takes a size of 0 to mean that it must measure the string, which is the case
// for an empty value.
void addAttribute(Document& document, Element& element, const char* name,
                  const std::string& value) {
    element.append_attribute(document.allocate_attribute(
        name, document.allocate_string(value.c_str(), value.size() + 1), 0, value.size()));
}

std::string flagText(bool value) {
    return value ? "true" : "false";
}

std::string colorFromText(const ColorPair& color) {
    return createColorString(static_cast<unsigned int>(color.fromRed),
                             static_cast<unsigned int>(color.fromGreen),
                             static_cast<unsigned int>(color.fromBlue));
}

std::string colorToText(const ColorPair& color) {
    return createColorString(static_cast<unsigned int>(color.toRed),
                             static_cast<unsigned int>(color.toGreen),
                             static_cast<unsigned int>(color.toBlue));
}

void setFrom(ColorPair& color, const std::string& text) {
    const auto triple = extractColorTriple(text);
    color.fromRed = static_cast<int>(triple[0]);
    color.fromGreen = static_cast<int>(triple[1]);
    color.fromBlue = static_cast<int>(triple[2]);
}

void setTo(ColorPair& color, const std::string& text) {
    const auto triple = extractColorTriple(text);
    color.toRed = static_cast<int>(triple[0]);
    color.toGreen = static_cast<int>(triple[1]);
    color.toBlue = static_cast<int>(triple[2]);
}

Element* writeRangeElement(Document& document, const TreeRangeNode& range) {
    Element* element = document.allocate_node(rapidxml::node_element, "range");
    addAttribute(document, *element, "name", range.GetName());
    addAttribute(document, *element, "text",
                 backend::range::HandRangeStringAccessor(range.GetRange()).GetUserString());
    addAttribute(document, *element, "usesColor", flagText(range.GetColor().usesColor));
    const auto& storage = range.GetWeightGroupColors();
    for (auto entry = storage.WeightGroupColorPairBegin();
         entry != storage.WeightGroupColorPairEnd(); ++entry) {
        // Groups without a colour of their own are left out, so a reader finds only coloured
        // groups and sets usesColor for them itself.
        if (!entry->second.usesColor) continue;
        Element* group = document.allocate_node(rapidxml::node_element, "weightGroup");
        addAttribute(document, *group, "weight", createWeightString(entry->first));
        addAttribute(document, *group, "colorFrom", colorFromText(entry->second));
        addAttribute(document, *group, "colorTo", colorToText(entry->second));
        element->append_node(group);
    }
    // These attributes are appended after the child elements but still print in the start tag, as
    // rapidxml keeps attributes and children in separate lists. When usesColor is false the two
    // colours are not saved.
    if (range.GetColor().usesColor) {
        addAttribute(document, *element, "colorFrom", colorFromText(range.GetColor()));
        addAttribute(document, *element, "colorTo", colorToText(range.GetColor()));
    }
    addAttribute(document, *element, "exclusive", flagText(range.IsExclusive()));
    return element;
}

void writeChildren(Document& document, Element& element, const TreeNode& node) {
    for (const auto& child : node.GetChildren()) addNodeToDoc(document, element, *child);
}

// A range as the file gives it. Reading is not an edit: a range read lowers none of its siblings,
// each range holds what it was written with (within its parent range, like every range of a
// tree). An exclusive range lowers its siblings when it is raised, but a range that is not
// exclusive may be raised afterwards beside it and keep more than that range leaves it, and a
// reference is never lowered; the writer writes each range as it is. Read by the sharing rule,
// such a tree would come back with other ranges than were saved, and a file whose ranges overlap
// would read differently each time it is saved and opened again.
TreeRangeNode* importRange(const NodeDescription& description, TreeNode& parent, int position) {
    const TreeNodeType parentType = parent.GetNodeType();
    const bool underRange =
        parentType == TreeNodeType::Range || parentType == TreeNodeType::InternalReference;
    // Without an exclusive attribute the place decides: true below a range or an internal
    // reference, false below a folder or the root.
    const bool exclusive = description.exclusiveGiven ? description.exclusive : underRange;
    // Filled while it is not exclusive, so that it lowers no sibling, then given its flag.
    TreeRangeNode* range =
        appendRangeNode(parent, position, description.rangeName, false, description.color);
    backend::range::HandRangeStringManipulator(range->GetRange())
        .RestoreRangeByUserString(description.rangeText);
    // Within its parent it may hold more weight groups than its text gave.
    if (BuiltWeightGroups::Add(range->GetRange()))
        CORVANE_THROW(RangeSerializeError, kTooManyWeightGroupsMessage);
    range->SetExclusive(exclusive);
    for (const auto& [weight, color] : description.weightGroupColors)
        backend::range::weightGroupColorFunctions::addColor(weight, color, *range);
    return range;
}

}  // namespace

std::string createColorString(unsigned int red, unsigned int green, unsigned int blue) {
    return numberText::writeInt(red) + "," + numberText::writeInt(green) + "," +
           numberText::writeInt(blue);
}

// Lenient by design of its loop: a component that is missing or unreadable stays 0, those before
// it are kept, and nothing is thrown. "12, 34" gives 12, passes the comma and the blank, gives 34,
// then meets the end and returns {12, 34, 0}.
std::array<unsigned int, 3> extractColorTriple(const std::string& text) {
    std::array<unsigned int, 3> triple{0, 0, 0};
    const char* position = text.c_str();
    const char* const end = position + text.size();
    auto skipSpace = [&] {
        while (position < end && isSpace(*position)) ++position;
    };
    for (int component = 0; component < 3; ++component) {
        if (component > 0) {
            // Any one separating character.
            skipSpace();
            if (position >= end) break;
            ++position;
        }
        skipSpace();
        unsigned int value = 0;
        const auto result = std::from_chars(position, end, value);
        // A minus sign or a number beyond an unsigned int fails here too and ends the reading.
        if (result.ec != std::errc()) break;
        triple[static_cast<std::size_t>(component)] = value;
        position = result.ptr;
    }
    return triple;
}

// One thousandth is a tenth of a percent, so a single decimal carries the value without loss: 500
// becomes 50.0 percent, 125 becomes 12.5 percent.
std::string createWeightString(int thousandths) {
    return (boost::format("%1.1f%%") % (thousandths / 1000.0 * 100.0)).str();
}

int readWeightString(const std::string& text) {
    std::string_view number = text;
    // One percent sign is taken off, no more: "50%%" leaves "50%", which readAmount refuses.
    if (!number.empty() && number.back() == '%') number.remove_suffix(1);
    // A plain decimal percentage, read whole ("50.0%", "50"); anything else is no weight.
    double percent = 0.0;
    try {
        percent = numberText::readAmount(number, "A weight");
    } catch (const RangeSerializeError&) {
        // The message of readAmount is replaced, so that a malformed weight and one out of range
        // are reported alike.
        CORVANE_THROW(RangeSerializeError, kInvalidWeightMessage);
    }
    if (!std::isfinite(percent) || percent < 0.0 || percent > 100.0)
        CORVANE_THROW(RangeSerializeError, kInvalidWeightMessage);
    // Rounded rather than cut: a decimal such as 12.3 has no exact double, and the product could
    // fall just below 123. Finer input goes to the nearest thousandth: "33.36" gives 333.6 and so
    // 334.
    return static_cast<int>(std::lround(percent * 1000.0 / 100.0));
}

std::ostream& operator<<(std::ostream& stream, const backend::range::Tree& tree) {
    writeNodes(stream, tree.GetRoot());
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const TreeNode& node) {
    writeNodes(stream, node);
    return stream;
}

// The unnamed int has no effect on what is written.
void writeNodes(std::ostream& stream, const TreeNode& node, int) {
    Document document;
    Element* root = document.allocate_node(rapidxml::node_element, "CorvaneTree");
    addAttribute(document, *root, "version", globals::buildInfo::versionText);
    document.append_node(root);
    // A node with a parent is written itself, with its subtree. A root has no element of its own:
    // its children stand directly under CorvaneTree, where readTreeDocument picks them up and
    // appends them to the root of the tree it fills.
    if (node.GetParent() != nullptr)
        addNodeToDoc(document, *root, node);
    else
        writeChildren(document, *root, node);
    // What a reader refuses is never written (a name typed with a control character).
    std::string text;
    // Printed to a string first because the filter below works on the complete text, not on a
    // stream.
    rapidxml::print(std::back_inserter(text), document);
    stream << withoutUnwritableCharacters(text);
}

void addNodeToDoc(Document& document, Element& parent, const TreeNode& node) {
    Element* element = nullptr;
    // Differs from the node only for an external reference, whose note and children are then taken
    // from the target.
    const TreeNode* childrenSource = &node;
    switch (node.GetNodeType()) {
        case TreeNodeType::Folder: {
            element = document.allocate_node(rapidxml::node_element, "folder");
            addAttribute(document, *element, "name",
                         static_cast<const TreeFolderNode&>(node).GetName());
            break;
        }
        case TreeNodeType::Range:
            element = writeRangeElement(document, static_cast<const TreeRangeNode&>(node));
            break;
        case TreeNodeType::ExternalReference: {
            // Stands for its target: written as that range with its subtree.
            const TreeRangeNode* target =
                static_cast<const TreeRangeExternalReferenceNode&>(node).GetTarget();
            // A reference without a target leaves nothing in the document, not even its own note
            // or children.
            if (target == nullptr) return;
            // Since a plain range element is written, the link to the target is not saved: reading
            // gives an ordinary range with its own copy of the content.
            element = writeRangeElement(document, *target);
            childrenSource = target;
            break;
        }
        case TreeNodeType::InternalReference: {
            // Only the distance to the target is stored. importNode climbs the same number of
            // steps to find the range again, so the reference depends on its place in the tree.
            element = document.allocate_node(rapidxml::node_element, "internalReference");
            addAttribute(
                document, *element, "stepsUpward",
                numberText::writeInt(
                    static_cast<const TreeRangeInternalReferenceNode&>(node).GetStepsUpward()));
            break;
        }
        case TreeNodeType::Base:
            // A root in the middle of a tree does not occur; its children stand for it.
            writeChildren(document, parent, node);
            return;
    }
    if (!childrenSource->GetNote().empty())
        addAttribute(document, *element, "note", childrenSource->GetNote());
    parent.append_node(element);
    writeChildren(document, *element, *childrenSource);
}

namespace {

// readDocument on a text of `size` characters followed by a zero, parsed in place.
void parseDocument(char* text, std::size_t size, Document& document, int maxRanges) {
    // The size does not count the closing zero, so an empty file arrives here as 0.
    if (size == 0) CORVANE_THROW(RangeSerializeError, kFileEmptyMessage);
    // Has to come before the parse, which recurses once per nested element and could exhaust the
    // stack before a later check ran.
    checkNestingDepth(text, size);
    document.clear();
    // This changes the text: the parser puts zeros behind names and values and expands entities in
    // place. A malformed text leaves here as rapidxml::parse_error, not as RangeSerializeError, so
    // callers have two kinds of exception to expect.
    document.parse<rapidxml::parse_validate_closing_tags>(text);
    // Blanks alone parse without an error but give no node. Later code relies on this test when it
    // uses the first node unchecked.
    if (document.first_node() == nullptr) CORVANE_THROW(RangeSerializeError, kFileEmptyMessage);
    checkRangeCount(document, maxRanges);
    checkXmlTextBounds(document);
    checkUniqueAttributes(document);
}

}  // namespace

// The buffer belongs to the caller because the nodes of the document point into it; it must be
// neither changed nor destroyed while the document is in use.
void readDocument(std::istream& stream, std::vector<char>& buffer, Document& document,
                  int maxRanges) {
    buffer.clear();
    backend::serialization::appendStream(stream, buffer);
    const std::size_t size = buffer.size();
    // The parser needs the closing zero, but the size was taken before it was added. Adding it may
    // move the buffer, so data() is asked for only afterwards.
    buffer.push_back('\0');
    parseDocument(buffer.data(), size, document, maxRanges);
}

// Returns the message of a refusal instead of throwing it, and nothing when no limit is exceeded.
// A text that does not parse also gives nothing, so an empty result does not mean that the text
// can be read.
std::optional<std::string> documentLimitProblem(const std::string& text) {
    if (static_cast<std::int64_t>(text.size()) > kMaxImportFileBytes) return kFileTooLargeMessage;
    try {
        checkNestingDepth(text.data(), text.size());
        // A copy, because the parser writes into its text (it expands entities even without
        // terminators) and the caller's string is const.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        Document document;
        // Only the elements and their attributes are walked: their pieces of text are not needed.
        document.parse<rapidxml::parse_validate_closing_tags | rapidxml::parse_no_data_nodes |
                       rapidxml::parse_no_string_terminators>(buffer.data());
        checkRangeCount(document);
        checkXmlTextBounds(document);
        // The readers check the level of every element they enter, an empty one (which the scan
        // does not count as open) as well.
        int depth = 1;
        // The walk follows the links of the nodes instead of recursing. In <a><b/><c/></a> the
        // element a is at depth 1, b and c are at 2; from c the inner loop climbs to a and on to
        // the document, depth reaches 0 and the walk ends.
        const Element* node = document.first_node();
        while (node != nullptr) {
            if (node->type() == rapidxml::node_element) checkReadDepth(depth);
            if (node->first_node() != nullptr) {
                node = node->first_node();
                ++depth;
                continue;
            }
            const Element* top = &document;
            // The comparison with top must stay ahead of next_sibling(), which rapidxml allows
            // only on a node that has a parent; the document has none.
            while (node != nullptr && node != top && node->next_sibling() == nullptr) {
                node = node->parent();
                --depth;
            }
            node = (node == nullptr || node == top) ? nullptr : node->next_sibling();
        }
    } catch (const RangeSerializeError& error) {
        return std::string(error.what());
    } catch (const rapidxml::parse_error&) {
        // Not a document at all: not a matter of its limits.
    }
    return std::nullopt;
}

void checkRangeCount(const Element& top, int maxRanges) {
    // Pre-order through the elements without recursion.
    int ranges = 0;
    // Runs on through the whole document, so that the weight groups are limited in sum and not
    // range by range.
    std::int64_t groups = 0;
    const Element* node = top.first_node();
    while (node != nullptr) {
        if (node->type() == rapidxml::node_element && nameOf(*node) == "range") {
            // Exactly maxRanges ranges are accepted; the next one is refused.
            if (++ranges > maxRanges) {
                // The wording follows the value of the limit, so a caller that passes
                // kMaxStoredRanges gets the message for stored ranges.
                CORVANE_THROW(RangeSerializeError, maxRanges == kMaxStoredRanges
                                                       ? kTooManyStoredRangesMessage
                                                       : kTooManyRangesMessage);
            }
            if (addWeightGroupsOfRange(groups, node->first_attribute("text")))
                CORVANE_THROW(RangeSerializeError, kTooManyWeightGroupsMessage);
        }
        if (node->first_node() != nullptr) {
            node = node->first_node();
            continue;
        }
        // Climbing ends at top, so when top is an element inside a document its own siblings are
        // not counted.
        while (node != nullptr && node != &top && node->next_sibling() == nullptr)
            node = node->parent();
        node = (node == nullptr || node == &top) ? nullptr : node->next_sibling();
    }
}

// Reads one element on its own: its attributes and, for a range, its weightGroup children. Nested
// ranges and folders are left to importNode. Unknown attributes are passed over, while an unknown
// element name is refused.
NodeDescription readNode(const Element& element) {
    NodeDescription description;
    const std::string_view name = nameOf(element);
    if (name == "folder") {
        description.isFolder = true;
        for (auto* a = element.first_attribute(); a; a = a->next_attribute()) {
            if (nameOf(*a) == "name") description.folderName = valueOf(*a);
            if (nameOf(*a) == "note") description.note = valueOf(*a);
        }
    } else if (name == "internalReference") {
        description.isInternalReference = true;
        // A missing count reads as 0, which is refused when the node is made.
        if (auto* a = element.first_attribute("stepsUpward"))
            description.stepsUpward =
                numberText::readIndex(valueOf(*a), "The stepsUpward count of an internalReference");
    } else if (name == "range") {
        for (auto* a = element.first_attribute(); a; a = a->next_attribute()) {
            const std::string_view attribute = nameOf(*a);
            if (attribute == "text") description.rangeText = valueOf(*a);
            if (attribute == "name") description.rangeName = valueOf(*a);
            // Just the exact text "true" sets a flag; "True" or "1" reads as false.
            if (attribute == "usesColor") description.color.usesColor = valueOf(*a) == "true";
            if (attribute == "note") description.note = valueOf(*a);
            if (attribute == "exclusive") {
                // Recorded apart from the value because importRange gives a missing attribute a
                // default that depends on the parent, which an explicit "false" must override.
                description.exclusiveGiven = true;
                description.exclusive = valueOf(*a) == "true";
            }
            // The colours are read even when usesColor is false or comes later, so the order of
            // the attributes does not matter.
            if (attribute == "colorFrom") setFrom(description.color, valueOf(*a));
            if (attribute == "colorTo") setTo(description.color, valueOf(*a));
        }
        for (auto* group = element.first_node(); group; group = group->next_sibling()) {
            if (group->type() != rapidxml::node_element || nameOf(*group) != "weightGroup")
                continue;
            const rapidxml::xml_attribute<>* weight = nullptr;
            const rapidxml::xml_attribute<>* from = nullptr;
            const rapidxml::xml_attribute<>* to = nullptr;
            for (auto* a = group->first_attribute(); a; a = a->next_attribute()) {
                if (nameOf(*a) == "weight") weight = a;
                if (nameOf(*a) == "colorFrom") from = a;
                if (nameOf(*a) == "colorTo") to = a;
            }
            // A group that lacks one of its three attributes, or has an empty one, is skipped. A
            // complete group with an unreadable weight is treated more strictly: readWeightString
            // throws and the whole document is refused.
            if (!weight || !from || !to || weight->value_size() == 0 || from->value_size() == 0 ||
                to->value_size() == 0)
                continue;
            ColorPair color;
            color.usesColor = true;
            setFrom(color, valueOf(*from));
            setTo(color, valueOf(*to));
            // The key is the weight in thousandths, so "50.0%" is stored under 500.
            description.weightGroupColors.emplace(readWeightString(valueOf(*weight)), color);
        }
    } else {
        CORVANE_THROW(RangeSerializeError, kInvalidNodeFormatMessage);
    }
    // One test serves both kinds of element, as a folder fills only folderName and a range only
    // rangeName.
    if (!nameWithinLimit(description.folderName) || !nameWithinLimit(description.rangeName))
        CORVANE_THROW(RangeSerializeError, kNameTooLongMessage);
    return description;
}

// Makes the node for one element and then recurses into its children. The node is inserted before
// the children are read, so a refusal further down leaves a partly filled parent behind;
// readTreeDocument therefore works on a copy.
void importNode(const Element& element, TreeNode& parent, int position, int depth) {
    checkReadDepth(depth);
    const NodeDescription description = readNode(element);
    // -1 means behind the last child. The recursive calls pass it too, which keeps the children in
    // document order.
    if (position == -1) position = static_cast<int>(parent.GetChildren().size());

    TreeNode* node = nullptr;
    if (description.isFolder) {
        node = appendFolderNode(parent, position, description.folderName);
    } else if (description.isInternalReference) {
        const int steps = description.stepsUpward;
        if (steps < 1) CORVANE_THROW(RangeSerializeError, kStepsFewerMessage);
        TreeNode* target = &parent;
        // One step means the parent itself, so the loop climbs one time less than the count: with
        // 1 it does not run, with 3 it goes from the parent to the grandparent and then one
        // further. A count that leads past the root ends with a null target and is refused below,
        // as is a target that is a folder or the root.
        for (int step = 1; step < steps && target != nullptr; ++step) target = target->GetParent();
        if (target == nullptr || target->GetNodeType() != TreeNodeType::Range)
            CORVANE_THROW(RangeSerializeError, kReferenceNotRangeMessage);
        node = appendInternalReferenceNode(parent, position, static_cast<TreeRangeNode&>(*target));
    } else {
        node = importRange(description, parent, position);
    }
    node->SetNote(description.note);

    for (auto* child = element.first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        // Children with other names are ignored here; weightGroup elements, for one, were already
        // used by readNode. Directly under the document's root there is no such filter, and
        // importNode refuses a name it does not know.
        const std::string_view name = nameOf(*child);
        if (name == "range" || name == "folder" || name == "internalReference")
            importNode(*child, *node, -1, depth + 1);
    }
}

TreeFolderNode* appendFolderNode(TreeNode& parent, int position, std::string name) {
    return parent.InsertChild<TreeFolderNode>(position, std::move(name));
}

// Takes the target itself, not a step count; importNode has already worked out the range from the
// count and checked its type.
TreeRangeInternalReferenceNode* appendInternalReferenceNode(TreeNode& parent, int position,
                                                            TreeRangeNode& target) {
    return parent.InsertChild<TreeRangeInternalReferenceNode>(position, target);
}

TreeRangeNode* appendRangeNode(TreeNode& parent, int position, std::string name, bool exclusive,
                               const ColorPair& color) {
    return parent.InsertChild<TreeRangeNode>(position, std::move(name), exclusive, color);
}

namespace {

// Adds the document's nodes to the tree rather than clearing it first: they are appended behind
// the children the root already has. It needs a document that passed parseDocument, which
// guarantees the root element used below.
void readTreeDocument(const Document& document, backend::range::Tree& tree) {
    // Everything is imported into a copy, which replaces the tree only when all went well.
    backend::range::Tree result(tree);
    // The ranges read are counted as they are built within their parents, which may give them
    // more weight groups than their texts.
    BuiltWeightGroups built;
    const Element* root = document.first_node();
    for (auto* child = root->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        // Starts at depth 2 because the document's root element is level 1, the same count that
        // the nesting scan uses.
        importNode(*child, result.GetRoot(), -1, 2);
    }
    // Reached only when no import threw; until then the caller's tree is untouched.
    tree = std::move(result);
}

void readTree(std::istream& stream, backend::range::Tree& tree, int maxRanges) {
    // Declared before the document, so that it is destroyed after the nodes that point into it.
    std::vector<char> buffer;
    Document document;
    readDocument(stream, buffer, document, maxRanges);
    readTreeDocument(document, tree);
}

// The text is taken by value because it gets a closing zero and is then rewritten by the parser.
// As a parameter it also outlives the document declared below.
void readTree(std::string text, backend::range::Tree& tree, int maxRanges) {
    const std::size_t size = text.size();
    text.push_back('\0');
    Document document;
    parseDocument(text.data(), size, document, maxRanges);
    readTreeDocument(document, tree);
}

}  // namespace

// Errors come as exceptions, not through the state of the stream, so testing the stream after the
// call does not tell whether the tree was read.
std::istream& operator>>(std::istream& stream, backend::range::Tree& tree) {
    readTree(stream, tree, kMaxRangesPerFile);
    return stream;
}

// Differs from operator>> only in the limit on the number of ranges, and with it in the message
// given when that limit is exceeded.
void readOwnTree(std::istream& stream, backend::range::Tree& tree) {
    readTree(stream, tree, kMaxStoredRanges);
}

void readTreeText(std::string text, backend::range::Tree& tree) {
    readTree(std::move(text), tree, kMaxRangesPerFile);
}

// The counterpart of readOwnTree for a text already in memory; a caller that moves its string in
// saves a copy.
void readOwnTreeText(std::string text, backend::range::Tree& tree) {
    readTree(std::move(text), tree, kMaxStoredRanges);
}

}  // namespace backend::serialization

/*
 * Turns a category tree into JSON text and back. Writing walks the nodes recursively and gives
 * each kind its own keys. Reading checks token lengths, parses, then appends nodes from the top
 * down while checking types, ranges and depth. The helpers report a bad value by throwing, and
 * importFromJSON turns that into an empty root and a message. A direct caller of
 * importNodeAndChildren gets the exception itself and may be left with part of the children
 * appended.
 */
#include "ui/model/boardHit/boardHitTreeJson.h"

#include <QVariant>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#include "backend/serialization/jsonTextBounds.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/textLimits.h"
#include "globals/globals.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"

namespace ui::boardHitTreeModelHelperFunctions {

namespace {

using nlohmann::json;

const std::string kType = "type";
const std::string kRoot = "root";
const std::string kCategory = "category";
const std::string kGroup = "group";
const std::string kStrength = "strength";
const std::string kChildren = "children";
const std::string kLabel = "label";
const std::string kVersion = "version";
const std::string kCustomLabel = "custom_label";
const std::string kAdd = "add";
const std::string kExclude = "exclude";
const std::string kSelectionGroup = "selection_group";
const std::string kColor = "color";
const std::string kHandStrengths = "hand_strengths";
const std::string kRemainder = "remainder";

// The size is passed explicitly, so a zero character inside the text does not cut it short.
std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Children are written in row order, and that order carries meaning: a selection group is the row
// number of its group node under the root, so reordering the rows would assign hand types to other
// groups.
json nodeToJson(const BoardHitTreeNode& node) {
    json object = json::object();
    switch (node.GetNodeType()) {
        case BoardHitTreeNode::Root:
            object[kType] = kRoot;
            // The import does not depend on this value: of the top object the reader takes only
            // the children, and it checks neither the version nor the type there.
            object[kVersion] = utf8(globals::version.toString());
            break;
        case BoardHitTreeNode::Category:
            object[kType] = kCategory;
            object[kLabel] = utf8(static_cast<const BoardHitTreeCategoryNode&>(node).label);
            break;
        case BoardHitTreeNode::HandStrength: {
            const auto& strength = static_cast<const BoardHitTreeHandStrengthNode&>(node);
            object[kType] = kStrength;
            object[kLabel] = utf8(strength.GetLabel());
            object[kCustomLabel] = strength.evaluation.key.customLabel;
            object[kAdd] = strength.evaluation.key.add;
            object[kExclude] = strength.evaluation.key.exclude;
            object[kSelectionGroup] = strength.GetSelectionGroup();
            break;
        }
        case BoardHitTreeNode::CustomSum: {
            const auto& group = static_cast<const BoardHitTreeHandStrengthCustomSumNode&>(node);
            object[kType] = kGroup;
            object[kLabel] = utf8(group.GetLabel());
            // HexArgb keeps the alpha channel, which the default name format drops:
            // half-transparent red is written as #80ff0000, not as #ff0000.
            object[kColor] = utf8(group.GetColor().name(QColor::HexArgb));
            object[kRemainder] = group.GetIsRemainder();
            json parts = json::array();
            for (const auto& key : group.GetData().keys) {
                // A part carries its two masks but no custom label. When the tree is installed in
                // BoardHitTreeModel, the keys of the leading groups are rebuilt from the hand
                // types assigned to them.
                parts.push_back(json{{kAdd, key.add}, {kExclude, key.exclude}});
            }
            object[kHandStrengths] = std::move(parts);
            break;
        }
        case BoardHitTreeNode::Base:
            // Leaves without a type or children. Such an object inside a children array is refused
            // on reading, where the type is a required key.
            return object;
    }
    json children = json::array();
    for (int row = 0; row < node.GetChildCount(); ++row) {
        children.push_back(nodeToJson(*node.GetChild(row)));
    }
    object[kChildren] = std::move(children);
    return object;
}

[[noreturn]] void malformed(const char* what) {
    throw std::runtime_error(what);
}

// A flag word: an integer from 0 to 2^64 - 1 (no sign, no fraction, no exponent overflow).
std::uint64_t flagWord(const json& object, const std::string& key) {
    // at() throws when the key is missing, which importFromJSON handles like any other malformed
    // value.
    const json& value = object.at(key);
    // The parser stores a whole number without a sign as unsigned, so 5 passes, while -5 is held
    // as signed and 5.0 as floating point, and both are refused.
    if (!value.is_number_unsigned()) malformed("flag word must be an unsigned integer");
    return value.get<std::uint64_t>();
}

int selectionGroup(const json& object) {
    const json& value = object.at(kSelectionGroup);
    // This branch must come first, because is_number_integer is true for unsigned values as well.
    // 2147483647 is accepted and 2147483648 refused before the cast could change its value.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            malformed("selection group out of range");
        }
        return static_cast<int>(number);
    }
    if (!value.is_number_integer()) malformed("selection group must be an integer");
    const auto number = value.get<std::int64_t>();
    // Only negative numbers get here, so the lower limit is the one left to check. Negative groups
    // are valid input, since a row need not belong to a group.
    if (number < std::numeric_limits<int>::min()) malformed("selection group out of range");
    return static_cast<int>(number);
}

// A text no longer than its bound.
std::string boundedText(const json& object, const std::string& key,
                        const backend::serialization::TextBound& bound) {
    // get throws when the value is not a string, so the length check sees only text.
    std::string read = object.at(key).get<std::string>();
    if (!backend::serialization::textWithinLimit(read, bound)) malformed(bound.tooLongMessage);
    return read;
}

QString text(const json& object, const std::string& key) {
    return QString::fromStdString(
        boundedText(object, key, backend::serialization::kOtherTextBound));
}

// The bound of the texts under each key of a tree: labels are names, anything else is held to
// kOtherTextBound.
const backend::serialization::JsonKeyBounds& treeKeyBounds() {
    // A further key that holds a name has to be listed here as well as checked in the reader;
    // otherwise its tokens are held to kOtherTextBound before parsing.
    static const backend::serialization::JsonKeyBounds bounds{
        {kLabel, backend::serialization::kNameBound},
        {kCustomLabel, backend::serialization::kNameBound}};
    return bounds;
}

// A row's label, no longer than the names the program keeps.
QString labelOf(const json& object) {
    const std::string read = object.at(kLabel).get<std::string>();
    if (!backend::serialization::nameWithinLimit(read))
        malformed(backend::serialization::kNameTooLongMessage);
    return QString::fromStdString(read);
}

// depth is the level of parent, with the root at 0. A node on level 64 may exist, but children
// below it are refused, which also bounds the recursion.
void importChildren(BoardHitTreeNode& parent, const json& value, int depth) {
    // A value that is no object, or an object without children, adds nothing and is no error: the
    // text 5 gives an empty root and leaves problem untouched.
    if (!value.is_object()) return;
    const auto children = value.find(kChildren);
    if (children == value.end()) return;
    if (!children->is_array()) malformed("children must be an array");
    if (!children->empty() && depth >= kMaxTreeDepth) malformed("tree too deep");
    for (const json& element : *children) {
        if (!element.is_object()) malformed("node must be an object");
        const json& type = element.at(kType);
        if (!type.is_string()) malformed("unknown child type");
        const auto& kind = type.get_ref<const std::string&>();
        BoardHitTreeNode* node = nullptr;
        if (kind == kCategory) {
            node = parent.Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>(labelOf(element)));
        } else if (kind == kStrength) {
            backend::intensiveCalculations::BoardHitCategory evaluation(
                {flagWord(element, kAdd), flagWord(element, kExclude),
                 boundedText(element, kCustomLabel, backend::serialization::kNameBound)});
            QString label = labelOf(element);
            // The group is read before Append, like the values above, so a bad value throws before
            // this row joins the parent.
            const int group = selectionGroup(element);
            node = parent.Append(
                makeBoardHitTreeNode<BoardHitTreeHandStrengthNode>(evaluation, std::move(label)));
            node->SetSelectionGroup(group);
        } else if (kind == kGroup) {
            QString label = labelOf(element);
            QColor color;
            // A text that Qt cannot read as a colour does not stop the import; it leaves the
            // colour invalid.
            color.setNamedColor(text(element, kColor));
            const json& parts = element.at(kHandStrengths);
            if (!parts.is_array()) malformed("hand_strengths must be an array");
            std::vector<backend::intensiveCalculations::HandStrengthKey> keys;
            for (const json& part : parts) {
                if (!part.is_object()) malformed("hand strength must be an object");
                keys.emplace_back(flagWord(part, kAdd), flagWord(part, kExclude));
            }
            const bool remainder = element.at(kRemainder).get<bool>();
            auto* group = parent.Append(makeBoardHitTreeNode<BoardHitTreeHandStrengthCustomSumNode>(
                std::move(label), color,
                backend::intensiveCalculations::BoardHitCustomSum(std::move(keys))));
            group->SetIsRemainder(remainder);
            node = group;
        } else {
            // malformed does not return, so node is set whenever the recursion below uses it.
            malformed("unknown child type");
        }
        importChildren(*node, element, depth + 1);
    }
}

}  // namespace

std::string exportToJSON(const BoardHitTreeRootNode& root) {
    return nodeToJson(root).dump();
}

void importNodeAndChildren(BoardHitTreeNode& parent, const nlohmann::json& value) {
    // Counts the ancestors of parent, so that the depth limit holds for the whole tree and not
    // just for the appended part: below a child of the root, reading starts at depth 1.
    int depth = 0;
    for (const BoardHitTreeNode* node = &parent; node->GetParentNode() != nullptr;
         node = node->GetParentNode()) {
        ++depth;
    }
    importChildren(parent, value, depth);
}

BoardHitTreeRootPtr importFromJSON(const std::string& text, std::string& problem) {
    // A token far longer than any text of a tree is refused before the library holds it.
    if (auto tokenProblem = backend::serialization::jsonTokenProblem(text, treeKeyBounds())) {
        problem = std::move(*tokenProblem);
        return makeBoardHitTreeNode<BoardHitTreeRootNode>();
    }
    auto root = makeBoardHitTreeNode<BoardHitTreeRootNode>();
    try {
        // Syntax errors leave parse as exceptions derived from std::exception, so the handler
        // below covers them together with the reader's own errors.
        const json value = backend::serialization::withJsonInput(
            text, [](auto first, auto last) { return json::parse(first, last); });
        importChildren(*root, value, 0);
    } catch (const std::exception& error) {
        problem = error.what();
        // The root filled so far is dropped and a fresh one returned, so a text that fails halfway
        // never yields half a tree.
        return makeBoardHitTreeNode<BoardHitTreeRootNode>();
    }
    return root;
}

BoardHitTreeRootPtr importFromJSON(const std::string& text) {
    std::string problem;
    return importFromJSON(text, problem);
}

BoardHitTreeRootPtr getTreeCopyFromSchemaIdx(const QModelIndex& schemaIndex) {
    if (!schemaIndex.isValid()) return nullptr;
    const QByteArray bytes =
        schemaIndex.data(BoardHitGroupSchemaModel::SchemaRole).toString().toUtf8();
    BoardHitTreeRootPtr root =
        importFromJSON(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // An empty root stands for a failed read as well as for a tree without rows; both become null
    // here.
    if (root->GetChildCount() == 0) return nullptr;
    return root;
}

}  // namespace ui::boardHitTreeModelHelperFunctions

/*
 * Presents a tree of folders and ranges as a Qt item model whose indexes carry raw node pointers,
 * with the invisible root standing for the invalid index. Additions run through insertNode and
 * replacements through ExchangeRange; both first test whether the node's references still resolve
 * at the new place and then whether the changed tree, tried on a copy, stays within the exchange
 * limits. Changes to the rows are bracketed by Qt's begin and end calls, so that views and
 * persistent indexes follow. A drop passes canDropMimeData and dropMimeData, which leaves its
 * landing place pending until EmitDropSignal reports it, or reports it through a timer if it came
 * from elsewhere. Import fills a separate tree and swaps it in only when reading succeeded.
 */
#include "ui/model/handRange/handRangeTreeModel.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QRegExp>
#include <QSize>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/tree/rangeColorFunctions.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/serialization/boundedFile.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/rapidXml.h"
#include "backend/serialization/serializer.h"
#include "ui/exception/exceptions.h"
#include "ui/model/handRange/treeNodeMimeData.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/limitRefusal.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/textBounds.h"

using backend::serialization::operator<<;
using backend::serialization::operator>>;

namespace ui {

using backend::range::Tree;
using backend::range::TreeFolderNode;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeInternalReferenceNode;
using backend::range::TreeRangeNode;

// Shown by data() for a node that is neither a folder nor a range, such as an internal reference.
const QString HandRangeTreeModel::InvalidItemText = QStringLiteral("Invalid Tree Item");
// Returned by importTree for something thrown that is not a std::exception and so brings no
// message.
const QString HandRangeTreeModel::UnexpectedImportErrorText =
    QStringLiteral("An unexpected exception occured.");

namespace {

constexpr int iconSide = 12;
constexpr int rowHeight = 22;

// The icon is a function-local static, built at the first call. At namespace scope it would be
// built before main, when no application object exists yet.
const QIcon& folderIcon() {
    static const QIcon icon(QStringLiteral(":/resources/folder.svg"));
    return icon;
}

const QIcon& groupIcon() {
    static const QIcon icon(QStringLiteral(":/resources/rightArrow.svg"));
    return icon;
}

// Cached like the icons, as Qt needs a running GUI application before a pixmap may be made; the
// rendering to a fixed size is done once and shared by the folder rows.
const QPixmap& folderPixmap() {
    static const QPixmap pixmap =
        folderIcon().pixmap(iconSide, iconSide, QIcon::Normal, QIcon::Off);
    return pixmap;
}

// Climbs from node to its top, so the cost is the depth and not the size of the tree. A node
// counts as its own ancestor; a null node gives false.
bool isAncestorOrSelf(const TreeNode* candidate, const TreeNode* node) {
    for (const TreeNode* n = node; n != nullptr; n = n->GetParent()) {
        if (n == candidate) return true;
    }
    return false;
}

// Visits a node before its children, depth first. The walk cannot be stopped, so a function that
// has its answer must ignore the remaining calls, as CanPlaceBelow does.
template <class Function>
void forEachNodeIn(const TreeNode& node, Function&& function) {
    function(node);
    for (const auto& child : node.GetChildren()) forEachNodeIn(*child, function);
}

// The casts are static, so the node type must be checked first. Types other than folder and range
// have no name here and give an empty string.
QString nodeName(const TreeNode& node) {
    switch (node.GetNodeType()) {
        case TreeNodeType::Folder:
            return QString::fromStdString(static_cast<const TreeFolderNode&>(node).GetName());
        case TreeNodeType::Range:
            return QString::fromStdString(static_cast<const TreeRangeNode&>(node).GetName());
        default:
            return {};
    }
}

// A group is a range directly below another range; a range in a folder is not one.
bool isGroupNode(const TreeNode& node) {
    return node.GetNodeType() == TreeNodeType::Range && node.GetParent() != nullptr &&
           node.GetParent()->GetNodeType() == TreeNodeType::Range;
}

// Returns the chosen QMessageBox button, which dropMimeData compares: Yes overwrites, No inserts,
// and any other answer abandons the drop.
int askDropQuestion(QWidget* parent) {
    return ui::dialogHelper::question(
        parent, HandRangeTreeModel::tr("Overwrite or insert?"),
        HandRangeTreeModel::tr(
            "Do you want to overwrite this entry or insert the selected ranges/groups?"),
        QMessageBox::Yes, HandRangeTreeModel::tr("&Overwrite"), QMessageBox::No,
        HandRangeTreeModel::tr("&Insert"), QMessageBox::Cancel, HandRangeTreeModel::tr("Cancel"));
}

}  // namespace

// The tree is borrowed: it must outlive the model or be replaced through SetTree before it goes.
HandRangeTreeModel::HandRangeTreeModel(Tree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree(&tree) {
    qRegisterMetaType<TreeNode*>("backend::range::TreeNode*");
    // Queued connections look an argument type up by the name written in the signal, so the enum
    // is registered under its short and its qualified spelling.
    qRegisterMetaType<DataDropType>("DataDropType");
    qRegisterMetaType<DataDropType>("ui::HandRangeTreeModel::DataDropType");
}

HandRangeTreeModel::~HandRangeTreeModel() = default;

// The pointer in a valid index is followed without a check, so an index must not be used after its
// node was removed.
TreeNode* HandRangeTreeModel::getNode(const QModelIndex& index) const {
    if (index.isValid()) return static_cast<TreeNode*>(index.internalPointer());
    return &tree->GetRoot();
}

QModelIndex HandRangeTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // hasIndex compares row and column with rowCount and columnCount, which keeps the child access
    // below within bounds.
    if (!hasIndex(row, column, parent)) return {};
    const TreeNode* parentNode = getNode(parent);
    return createIndex(row, column, parentNode->GetChildren()[row].get());
}

// The row of a parent is its position among the grandparent's children, found anew on each call
// because nodes do not store it in the index. Top-level nodes answer with the invalid index, as
// the root has no index of its own.
QModelIndex HandRangeTreeModel::parent(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    const TreeNode* node = getNode(index);
    const TreeNode* parentNode = node->GetParent();
    if (parentNode == nullptr || parentNode == &tree->GetRoot()) return {};
    const TreeNode* grandParent = parentNode->GetParent();
    if (grandParent == nullptr) return {};
    return createIndex(grandParent->GetChildPosition(parentNode), 0,
                       const_cast<TreeNode*>(parentNode));
}

int HandRangeTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0) return 0;
    return static_cast<int>(getNode(parent)->GetChildren().size());
}

int HandRangeTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

Qt::ItemFlags HandRangeTreeModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractItemModel::flags(index);
    // The empty area below the rows takes drops; Qt's model checks allow nothing else there.
    if (!index.isValid()) return base | Qt::ItemIsDropEnabled;
    // With firstFolderConstant set, the first top-level row can be neither dragged, renamed nor
    // dropped on, but stays enabled. Its position alone marks it, which is why canDropMimeData
    // refuses drops above it.
    if (firstFolderConstant && index.row() == 0 && !index.parent().isValid()) {
        return (base | Qt::ItemIsEnabled) &
               ~(Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsEditable);
    }
    return base | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
           Qt::ItemIsEnabled;
}

// Builds rich text in the order name, range text, note. A folder ends after name and note, since
// the cast to a range below holds only for range nodes.
QString HandRangeTreeModel::toolTip(const TreeNode& node) const {
    QString notePart;
    if (!node.GetNote().empty()) {
        // A tool tip shows an excerpt of each text: a note or range text may be long.
        const QString note = textBounds::wholeToolTipMarkup(
            textBounds::shownExcerpt(QString::fromStdString(node.GetNote())));
        notePart = QStringLiteral("<p><b>") + tr("Note") + QStringLiteral(":</b> ") + note;
    }
    // Each text whole, in lines that keep the tip within the screen.
    const QString boldName =
        QStringLiteral("<b>") +
        textBounds::wholeToolTipMarkup(textBounds::shownExcerpt(nodeName(node))) +
        QStringLiteral("</b>");
    if (node.GetNodeType() == TreeNodeType::Folder) return boldName + notePart;
    const auto& range = static_cast<const TreeRangeNode&>(node).GetRange();
    QString text = textBounds::wholeToolTipMarkup(textBounds::shownExcerpt(
        QString::fromStdString(backend::range::HandRangeStringAccessor(range).GetUserString())));
    // Sets the bracketed numbers bold, with or without a slash: [50] becomes <b>[50]</b> and [/50]
    // becomes <b>[/50]</b>. This runs after the markup step, so the bold tags added here are not
    // treated as text.
    static const QRegExp tag(QStringLiteral("\\[(/)?([0-9.]+)\\]"));
    text.replace(tag, QStringLiteral("<b>[\\1\\2]</b>"));
    // Puts a space between two tags that touch: [/50][25] would otherwise stand as one unbroken
    // piece.
    text.replace(QLatin1String("]</b><b>["), QLatin1String("]</b> <b>["));
    return boldName + (text.isEmpty() ? QString() : QStringLiteral("<br/>")) + text + notePart;
}

// Display text and edit text differ for folders: the first is markup, so the name is escaped
// between the bold tags, while the second is the plain name, so that an editor never shows tags.
QVariant HandRangeTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    TreeNode* node = getNode(index);
    const TreeNodeType type = node->GetNodeType();
    const bool known = type == TreeNodeType::Folder || type == TreeNodeType::Range;
    switch (role) {
        case Qt::DisplayRole:
            if (type == TreeNodeType::Folder) {
                return QStringLiteral("<b>") + nodeName(*node).toHtmlEscaped() +
                       QStringLiteral("</b>");
            }
            return known ? nodeName(*node) : InvalidItemText;
        case Qt::EditRole:
            return known ? nodeName(*node) : InvalidItemText;
        case Qt::DecorationRole:
            if (type == TreeNodeType::Folder) return folderPixmap();
            if (isGroupNode(*node)) {
                return groupIcon().pixmap(iconSide, iconSide, QIcon::Normal, QIcon::Off);
            }
            return {};
        case Qt::ToolTipRole:
            return known ? QVariant(toolTip(*node)) : QVariant();
        case Qt::SizeHintRole:
            return QSize(1, rowHeight);
        case Qt::UserRole:
            // Hands out the node itself, not a copy; it lives only as long as the tree keeps it.
            return QVariant::fromValue(node);
        default:
            return {};
    }
}

// Returns the parent only when it is a range or an internal reference, the two kinds under which
// siblings can affect each other. Callers read null as "no siblings to refresh".
const TreeNode* HandRangeTreeModel::ruledParent(const TreeNode& node) {
    const TreeNode* parent = node.GetParent();
    if (parent == nullptr) return nullptr;
    const TreeNodeType type = parent->GetNodeType();
    return type == TreeNodeType::Range || type == TreeNodeType::InternalReference ? parent
                                                                                  : nullptr;
}

// Emits one dataChanged for each group of siblings, since the two corners of a signalled block
// must share a parent, and then descends. Without children there is no last row to name, hence the
// early return.
void HandRangeTreeModel::announceRowsBelow(const TreeNode& node) {
    const auto& children = node.GetChildren();
    if (children.empty()) return;
    const QModelIndex parentIndex = IndexOfNode(&node);
    emit dataChanged(index(0, 0, parentIndex),
                     index(static_cast<int>(children.size()) - 1, 0, parentIndex),
                     {Qt::DisplayRole, Qt::ToolTipRole});
    for (const auto& child : children) announceRowsBelow(*child);
}

void HandRangeTreeModel::AnnounceRangeChange(const TreeNode* node) {
    const QModelIndex changed = IndexOfNode(node);
    if (!changed.isValid()) return;
    // IndexOfNode asks only the node's direct parent, so a node of another tree would also get a
    // valid index. Climbing to the top and comparing it with this model's root keeps such a node
    // from being announced here.
    const TreeNode* top = node;
    while (top->GetParent() != nullptr) top = top->GetParent();
    if (top != &tree->GetRoot()) return;
    // The rules carry a change into the ranges below, and an exclusive range lowers its siblings
    // (and so the ranges below them): every row they may have reached shows its text again.
    if (const TreeNode* parent = ruledParent(*node)) {
        // The node is itself one of the parent's rows, so it needs no signal of its own.
        announceRowsBelow(*parent);
        return;
    }
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole});
    announceRowsBelow(*node);
}

// Renames a folder or range. A name that nameEditing does not accept returns false before anything
// is touched.
bool HandRangeTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    TreeNode* node = getNode(index);
    QString oldName;
    const QString newName = value.toString();
    if (!nameEditing::fits(newName)) return false;
    if (node->GetNodeType() == TreeNodeType::Folder) {
        auto* folder = static_cast<TreeFolderNode*>(node);
        oldName = QString::fromStdString(folder->GetName());
        folder->SetName(newName.toStdString());
    } else if (node->GetNodeType() == TreeNodeType::Range) {
        auto* range = static_cast<TreeRangeNode*>(node);
        oldName = QString::fromStdString(range->GetName());
        range->ChangeName(newName.toStdString());
    }
    // An empty role list tells views that any role may have changed; the name appears in the
    // display text, the edit text and the tool tip.
    emit dataChanged(index, index, {});
    emit rowRenamed(index, oldName, newName);
    return true;
}

// Also serves DeleteEntry. The range is checked before beginRemoveRows, because a removal once
// begun must be carried out and ended.
bool HandRangeTreeModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (row < 0 || count <= 0 || row + count > rowCount(parent)) return false;
    TreeNode* parentNode = getNode(parent);
    beginRemoveRows(parent, row, row + count - 1);
    // Holds the released nodes until the function returns, so they are destroyed only after
    // endRemoveRows, when views no longer refer to them.
    std::vector<std::unique_ptr<TreeNode>> removed;
    for (int i = 0; i < count; ++i) {
        // Takes the same row each time, as the later children move up: for row 2 and count 3 the
        // children first at 2, 3 and 4 leave one after another.
        removed.push_back(parentNode->releaseChild(parentNode->GetChildren()[row].get()));
    }
    endRemoveRows();
    return true;
}

bool HandRangeTreeModel::IsRange(const QModelIndex& index) const {
    return index.isValid() && getNode(index)->GetNodeType() == TreeNodeType::Range;
}

bool HandRangeTreeModel::IsFolder(const QModelIndex& index) const {
    return index.isValid() && getNode(index)->GetNodeType() == TreeNodeType::Folder;
}

bool HandRangeTreeModel::IsExtendable(const QModelIndex&) const {
    return true;
}

// False for top-level rows, whose parent index is invalid.
bool HandRangeTreeModel::IsChangeable(const QModelIndex& index) const {
    return index.isValid() && index.parent().isValid();
}

// Tells whether node, with its whole subtree, may become a child of parent. It refuses a place
// inside the node itself, and one where an internal reference in the subtree would lose its target
// or point at something other than a range.
bool HandRangeTreeModel::CanPlaceBelow(const TreeNode& parent, const TreeNode& node) {
    if (isAncestorOrSelf(&node, &parent)) return false;
    bool placeable = true;
    forEachNodeIn(node, [&](const TreeNode& current) {
        if (!placeable || current.GetNodeType() != TreeNodeType::InternalReference) return;
        const auto& reference = static_cast<const TreeRangeInternalReferenceNode&>(current);
        // An attached reference knows its target. If that is met between the reference and the
        // moved node, the node included, it travels along and fits anywhere; otherwise it must be
        // the new parent or one of its ancestors.
        if (!reference.IsDetached()) {
            const TreeNode* target = reference.GetTarget();
            for (const TreeNode* n = reference.GetParent(); n != nullptr; n = n->GetParent()) {
                if (n == target) return;
                if (n == &node) break;
            }
            if (!isAncestorOrSelf(target, &parent)) placeable = false;
            return;
        }
        // A detached reference knows only how many levels up its target lies, so the climb is
        // played through as if the node already hung below parent. First come the levels inside
        // the subtree, ending at the moved node at the latest.
        int steps = reference.GetStepsUpward();
        const TreeNode* found = &reference;
        while (steps > 0 && found != &node) {
            found = found->GetParent();
            --steps;
        }
        // The first remaining step leads from the moved node to the new parent. With three steps
        // and a reference two levels below the node, two steps reach the node and the third lands
        // on parent, which must then be a range.
        if (steps > 0) {
            found = &parent;
            for (--steps; steps > 0 && found != nullptr; --steps) found = found->GetParent();
        }
        if (found != nullptr && found->GetNodeType() != TreeNodeType::Range) placeable = false;
    });
    return placeable;
}

// Writes the whole tree to a string to judge it in the form it is exchanged in, so the cost grows
// with the tree. Empty means within the limits.
std::optional<std::string> HandRangeTreeModel::ExchangeLimitProblem(const Tree& tree) {
    std::ostringstream output;
    output << tree;
    return backend::serialization::documentLimitProblem(output.str());
}

// Returns true and emits changeRefused when the tree would exceed the limits after adding node at
// row. With replacing, the child now at row is taken out; leaving names a node that a move will
// remove later, so a move is not charged for both copies.
bool HandRangeTreeModel::refusedByLimits(const QModelIndex& parent, int row, const TreeNode& node,
                                         bool replacing, const TreeNode* leaving) {
    // The change is made on a copy, which is checked the way it would be written.
    Tree changed(*tree);
    // Nodes of the copy are different objects, so they are found by their child path instead of by
    // pointer.
    const auto nodeAt = [&changed](const std::vector<int>& path) {
        TreeNode* current = &changed.GetRoot();
        for (const int step : path) current = current->GetChildren()[step].get();
        return current;
    };
    // The parent, the leaving node and the replaced node are all looked up before the insertion,
    // which shifts rows. If row 1 leaves and the new node goes to row 0, the path would afterwards
    // lead to the wrong child, while the pointer still fits.
    TreeNode* changedParent = nodeAt(GetChildPath(parent));
    TreeNode* changedLeaving =
        leaving != nullptr ? nodeAt(GetChildPath(IndexOfNode(leaving))) : nullptr;
    TreeNode* changedReplaced =
        replacing ? changedParent->GetChildren()[static_cast<std::size_t>(row)].get() : nullptr;
    changedParent->InsertChildNode(row, node.Clone());
    if (changedReplaced != nullptr) changedParent->releaseChild(changedReplaced).reset();
    if (changedLeaving != nullptr && changedLeaving->GetParent() != nullptr)
        changedLeaving->GetParent()->releaseChild(changedLeaving).reset();
    const std::optional<QString> problem = limitProblem(changed, tr("Nothing was added"));
    if (!problem) return false;
    emit changeRefused(*problem);
    return true;
}

std::optional<QString> HandRangeTreeModel::RangeChangeProblem(
    const TreeRangeNode& node, const backend::range::HandRange& changed) const {
    TreeNode* held = backend::range::nodeInTree(*tree, node);
    // A range that is not in this model's tree is not judged and counts as no problem.
    if (held == nullptr) return std::nullopt;
    // Judged in place: a copy of a tree near the limit would double what it holds.
    // The edit as it would be made, what it carries into other ranges with it.
    return backend::range::withRangeEdited(static_cast<TreeRangeNode&>(*held), changed,
                                           [this](std::int64_t grown) -> std::optional<QString> {
                                               // An edit that does not enlarge the tree passes
                                               // without the costly check. This also lets a tree
                                               // that is already over the limit be reduced.
                                               if (grown <= 0) return std::nullopt;
                                               return limitProblem(*tree,
                                                                   tr("The range was not changed"));
                                           });
}

// A limitCheck that has been set takes the place of ExchangeLimitProblem. The finding is worded as
// a sentence that opens with what was not done.
std::optional<QString> HandRangeTreeModel::limitProblem(const Tree& changed,
                                                        const QString& notDone) const {
    const std::optional<std::string> problem =
        limitCheck ? limitCheck(changed) : ExchangeLimitProblem(changed);
    if (!problem) return std::nullopt;
    return limitRefusal::sentence(notDone, tr("the range tree"), *problem);
}

// Adds a node at row, where a row equal to the row count appends. It returns the new index, or an
// invalid one when the place or the limits refuse it; the node is moved from only at the
// insertion, so after a refusal the caller still owns it.
QModelIndex HandRangeTreeModel::insertNode(const QModelIndex& parent,
                                           std::unique_ptr<TreeNode>&& node, int row,
                                           const TreeNode* leaving) {
    TreeNode* parentNode = getNode(parent);
    if (!node || row < 0 || row > rowCount(parent) || !CanPlaceBelow(*parentNode, *node)) {
        return {};
    }
    // Both checks come before beginInsertRows, since nothing may be refused once views have been
    // told of a new row.
    if (refusedByLimits(parent, row, *node, false, leaving)) return {};
    beginInsertRows(parent, row, row);
    const TreeNode* inserted = parentNode->InsertChildNode(row, std::move(node));
    endInsertRows();
    // Put through the rules at its place, the new range may have lowered its siblings.
    if (const TreeNode* ruled = ruledParent(*inserted)) announceRowsBelow(*ruled);
    return index(row, 0, parent);
}

// Without a valid index the folder goes to the end of the top level, on a folder to the end of
// that folder, and on another item directly before it: a range at row 2 moves to row 3 and the
// folder takes row 2.
QModelIndex HandRangeTreeModel::InsertFolder(const QModelIndex& idx, const QString& name) {
    if (!foldersEnabled) return {};
    QModelIndex parent;
    int row = 0;
    if (!idx.isValid()) {
        row = rowCount();
    } else if (IsFolder(idx)) {
        parent = idx;
        row = rowCount(idx);
    } else {
        parent = idx.parent();
        row = idx.row();
    }
    // Folders hold ranges, but a range holds no folder.
    if (getNode(parent)->GetNodeType() == TreeNodeType::Range) return {};
    return insertNode(parent, std::make_unique<TreeFolderNode>(name.toStdString()), row);
}

QModelIndex HandRangeTreeModel::InsertRangeIntoItem(const QModelIndex& item,
                                                    std::unique_ptr<TreeNode>&& node) {
    if (!item.isValid()) return {};
    return insertNode(item, std::move(node), rowCount(item));
}

// Top-level items are refused, so a range cannot be brought to the top level this way.
QModelIndex HandRangeTreeModel::InsertRangeBeforeItem(const QModelIndex& item,
                                                      std::unique_ptr<TreeNode>&& node) {
    if (!item.isValid() || !item.parent().isValid()) return {};
    return insertNode(item.parent(), std::move(node), item.row());
}

// Puts a copy of range in the place of the item at idx and returns its index; the given range is
// left as it is. Nothing changes when idx is invalid or a folder, or when the place or the limits
// refuse the copy.
QModelIndex HandRangeTreeModel::ExchangeRange(const QModelIndex& idx, const TreeRangeNode& range) {
    if (!idx.isValid() || IsFolder(idx)) return {};
    const QModelIndex parentIndex = idx.parent();
    TreeNode* parentNode = getNode(parentIndex);
    // Row and parent are taken now and idx is not read again, because it may stem from a
    // persistent index whose row moves with the insertion.
    const int row = idx.row();
    std::unique_ptr<TreeNode> copy = range.Clone();
    auto* copyRange = static_cast<TreeRangeNode*>(copy.get());
    if (parentIndex.isValid()) copyRange->SetExclusive(true);
    if (!CanPlaceBelow(*parentNode, *copy)) return {};
    if (refusedByLimits(parentIndex, row, *copy, true, nullptr)) return {};
    // Asked of the given range, since the copy's parent says nothing about where it came from. A
    // range that was a group keeps its colour; any other gets a generated one below. It is also
    // read before the removal, which could destroy a given range lying inside the replaced one.
    const bool givenIsGroup =
        range.GetParent() != nullptr && range.GetParent()->GetNodeType() == TreeNodeType::Range;
    beginInsertRows(parentIndex, row, row);
    parentNode->InsertChildNode(row, std::move(copy));
    if (!givenIsGroup) {
        backend::range::ColorPair black;
        black.usesColor = true;
        copyRange->SetColor(black);
        // Generated after the insertion, when the copy already hangs below its new parent.
        copyRange->SetColor(backend::range::rangeColorFunctions::generateRangeColor(*copyRange));
    }
    endInsertRows();
    // The insertion pushed the old range down by one: a range replaced at row 4 now stands at row
    // 5.
    beginRemoveRows(parentIndex, row + 1, row + 1);
    std::unique_ptr<TreeNode> old =
        parentNode->releaseChild(parentNode->GetChildren()[row + 1].get());
    endRemoveRows();
    // Destroyed only after endRemoveRows, when views have let go of its row.
    old.reset();
    if (ui::settingsHelper::colorizeGroupTreeAtInsert()) {
        backend::range::rangeColorFunctions::recolorizeSubTreeIfNecessary(*copyRange);
        if (!parentIndex.isValid() && !parentNode->GetChildren().empty() &&
            parentNode->GetChildren().front()->GetNodeType() == TreeNodeType::Range) {
            static_cast<TreeRangeNode&>(*parentNode->GetChildren().front())
                .SetColor(TreeRangeNode::StandardColor);
        }
    }
    const QModelIndex result = index(row, 0, parentIndex);
    // The recolouring came after endInsertRows, so views that already drew the row must read it
    // again.
    emit dataChanged(result, result, {});
    // The new range may have lowered its siblings under the rules.
    if (const TreeNode* ruled = ruledParent(*copyRange)) announceRowsBelow(*ruled);
    return result;
}

// Removes the row with everything below it. An index of another model is ignored, as its pointer
// need not be a node of this tree.
void HandRangeTreeModel::DeleteEntry(QModelIndex idx) {
    if (!idx.isValid() || idx.model() != this) return;
    removeRows(idx.row(), 1, idx.parent());
}

void HandRangeTreeModel::MoveUp(QModelIndex idx) {
    if (!idx.isValid() || idx.row() == 0) return;
    const QModelIndex parentIndex = idx.parent();
    TreeNode* parentNode = getNode(parentIndex);
    beginMoveRows(parentIndex, idx.row(), idx.row(), parentIndex, idx.row() - 1);
    parentNode->MoveChildBy(*getNode(idx), -1);
    endMoveRows();
}

void HandRangeTreeModel::MoveDown(QModelIndex idx) {
    if (!idx.isValid()) return;
    const QModelIndex parentIndex = idx.parent();
    if (idx.row() >= rowCount(parentIndex) - 1) return;
    TreeNode* parentNode = getNode(parentIndex);
    // Qt counts the destination in rows before the move and places the row in front of it. Row 1
    // thus goes to 3 to end up behind row 2; a destination of 2 would mean no move, which
    // beginMoveRows rejects.
    beginMoveRows(parentIndex, idx.row(), idx.row(), parentIndex, idx.row() + 2);
    parentNode->MoveChildBy(*getNode(idx), 1);
    endMoveRows();
}

// Colours only a range directly below another range, and ignores other indexes.
void HandRangeTreeModel::SetRangeColor(const QModelIndex& idx,
                                       const backend::range::ColorPair& colors) {
    if (!IsRange(idx) || !idx.parent().isValid() || !IsRange(idx.parent())) return;
    static_cast<TreeRangeNode*>(getNode(idx))->SetColor(colors);
    emit dataChanged(idx, idx, {Qt::DecorationRole});
}

// The reset invalidates persistent indexes, the selected index and a pending drop among them. The
// new tree stays with the caller, as in the constructor.
void HandRangeTreeModel::SetTree(Tree& newTree) {
    beginResetModel();
    tree = &newTree;
    endResetModel();
}

void HandRangeTreeModel::SetSelectedModelIndex(const QModelIndex& idx) {
    const QModelIndex current = selectedIndex;
    if (current == idx) return;
    // Kept as a persistent index, so the selection follows its row through insertions and moves
    // and becomes invalid when the row is removed.
    selectedIndex = QPersistentModelIndex(idx);
    emit selectedModelIndexChanged(idx);
}

// Gives the rows from the top level down: the second child of the fourth top-level item is {3, 1}.
// An invalid index gives an empty path, which GetModelIndex turns back into the invalid index.
std::vector<int> HandRangeTreeModel::GetChildPath(const QModelIndex& idx) const {
    std::vector<int> path;
    for (QModelIndex i = idx; i.isValid(); i = i.parent()) path.insert(path.begin(), i.row());
    return path;
}

QModelIndex HandRangeTreeModel::GetModelIndex(const std::vector<int>& path) const {
    QModelIndex current;
    for (int row : path) {
        current = index(row, 0, current);
        // A path that no longer fits the tree leads nowhere, not to some other row.
        if (!current.isValid()) return {};
    }
    return current;
}

// Null, the root and a node without a parent all give the invalid index, which getNode reads as
// the root, so callers must check the result where the difference matters.
QModelIndex HandRangeTreeModel::IndexOfNode(const TreeNode* node) const {
    if (node == nullptr || node == &tree->GetRoot()) return {};
    const TreeNode* parentNode = node->GetParent();
    if (parentNode == nullptr) return {};
    const int row = parentNode->GetChildPosition(node);
    if (row < 0) return {};
    return createIndex(row, 0, const_cast<TreeNode*>(node));
}

// Returns nothing on success and a message otherwise. Reading goes into a local tree, so a failure
// halfway or an empty result leaves the current tree and its views as they were.
std::optional<std::string> HandRangeTreeModel::importTree(
    const std::function<void(backend::range::Tree&)>& readInto) {
    try {
        Tree read;
        readInto(read);
        if (read.IsEmpty()) return std::string("tree empty");
        // The reset starts only after reading has succeeded. The contents are moved into the
        // existing tree object, so pointers to the tree stay good while pointers to its old nodes
        // do not.
        beginResetModel();
        *tree = std::move(read);
        endResetModel();
        return std::nullopt;
    } catch (const rapidxml::parse_error& error) {
        return std::string(error.what());
    } catch (const std::exception& error) {
        return std::string(error.what());
    } catch (...) {
        return UnexpectedImportErrorText.toStdString();
    }
}

std::optional<std::string> HandRangeTreeModel::ImportTreeFromFile(const QString& path) {
    // Only a regular file is opened, and only up to the import limit.
    std::string content;
    try {
        content = backend::serialization::readBoundedFile(
            QFile::encodeName(path).toStdString(), backend::serialization::kMaxImportFileBytes);
    } catch (const backend::exception::FileReadError& error) {
        // Only the failure to open goes on to the reader; other read errors already carry the
        // message to show. The comparison uses the shared constant, so rewording it there keeps
        // this working.
        if (std::string_view(error.what()) != backend::serialization::kFileNotOpenedMessage)
            return std::string(error.what());
        // A file that cannot be opened reaches the reader as a failed stream, which names the
        // fault.
        return importTree([](Tree& read) {
            std::istringstream failed;
            failed.setstate(std::ios::failbit);
            failed >> read;
        });
    }
    // The lambda moves the content out of the local string, so it may run only once, which
    // importTree observes.
    return importTree(
        [&content](Tree& read) { backend::serialization::readTreeText(std::move(content), read); });
}

std::optional<std::string> HandRangeTreeModel::ImportTreeFromString(const QString& xml) {
    return importTree(
        [&xml](Tree& read) { backend::serialization::readTreeText(xml.toStdString(), read); });
}

// Returns whether the file was put in place. A limit problem goes to refusal, which is not cleared
// beforehand, a failed write to cause, and an unsynced result to notSynced; each of the three may
// be null.
bool HandRangeTreeModel::ExportTree(const QString& path, QString* refusal, QString* notSynced,
                                    QString* cause) const {
    if (notSynced != nullptr) notSynced->clear();
    if (cause != nullptr) cause->clear();
    std::ostringstream output;
    output << *tree;
    // Checked before the target is touched, so a refused export leaves an existing file at the
    // path unchanged.
    if (const auto problem = backend::serialization::documentLimitProblem(output.str())) {
        if (refusal != nullptr) *refusal = QString::fromStdString(*problem);
        return false;
    }
    QString error;
    const ui::fileSaving::Result result =
        ui::fileSaving::write(path, QByteArray::fromStdString(output.str()), &error);
    if (result == ui::fileSaving::Result::NotSynced && notSynced != nullptr) *notSynced = error;
    const bool placed = ui::fileSaving::placed(result);
    if (!placed && cause != nullptr) *cause = error;
    return placed;
}

// ----- Drag and drop -----

Qt::DropActions HandRangeTreeModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList HandRangeTreeModel::mimeTypes() const {
    return {TreeNodeMimeData::TREE_FORMAT};
}

// Packs exactly one item; any other number throws. The payload points to the live node instead of
// copying it, and the caller takes ownership of it as Qt prescribes.
QMimeData* HandRangeTreeModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.size() != 1) {
        throw ui::LogicError("HandRangeTreeModel::mimeData(.) called with " +
                                 std::to_string(indexes.size()) + " indexes.",
                             "src/ui/model/handRange/HandRangeTreeModel", __LINE__);
    }
    const QModelIndex& idx = indexes.front();
    auto* payload = new TreeNodeMimeData(idx.parent(), idx.row(), tree, getNode(idx));
    if (idx.isValid()) payload->SetSourceIndex(QPersistentModelIndex(idx));
    return payload;
}

// The cast succeeds only for a payload object made in this process. The source is asked about
// before the node pointer is used, as the dragged node may have gone during the drag.
const TreeNodeMimeData* HandRangeTreeModel::acceptablePayload(const QMimeData* data) const {
    const auto* payload = qobject_cast<const TreeNodeMimeData*>(data);
    if (payload == nullptr || !payload->hasFormat(TreeNodeMimeData::TREE_FORMAT)) return nullptr;
    if (!payload->IsSourceAlive()) return nullptr;
    return payload;
}

bool HandRangeTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int column,
                                         const QModelIndex& parent) const {
    if (column > 0) return false;
    if (parent.isValid() && parent.model() != this) return false;
    const TreeNodeMimeData* payload = acceptablePayload(data);
    if (payload == nullptr) return false;
    if (firstFolderConstant) {
        // A drop at row 0 of the top level would push the constant folder out of first place.
        if (row == 0 && !parent.isValid()) return false;
        const auto isConstantFolder = [](const QModelIndex& i) {
            return i.isValid() && i.row() == 0 && !i.parent().isValid();
        };
        // Entries directly inside the constant folder take no drops either.
        if (parent.isValid() && isConstantFolder(parent.parent())) return false;
        // Nothing is added to the constant folder either.
        if (isConstantFolder(parent)) return false;
    }
    const TreeNode* dragged = payload->GetNode();
    // Onto the dragged node or into its own subtree: the copy would leave with the source.
    if (payload->GetSourceModel() == this && isAncestorOrSelf(dragged, getNode(parent))) {
        return false;
    }
    // Folders go to the top level or into folders; ranges go into folders or other ranges, never
    // to the top level.
    switch (dragged->GetNodeType()) {
        case TreeNodeType::Folder:
            return foldersEnabled && (!parent.isValid() || IsFolder(parent));
        case TreeNodeType::Range:
            return parent.isValid() && (IsFolder(parent) || IsRange(parent));
        default:
            return false;
    }
}

// Resets both halves together, so that a type left from an earlier drop is not reported with a
// later one.
void HandRangeTreeModel::ClearPendingDrop() {
    pendingNode = QPersistentModelIndex();
    pendingType = Inserted;
}

// A drop within the model is only noted, and EmitDropSignal reports it. The index is persistent
// because the view's later removal of the source can shift the row it names.
void HandRangeTreeModel::recordDrop(const QModelIndex& newIndex, DataDropType type, bool foreign) {
    if (!foreign) {
        pendingNode = QPersistentModelIndex(newIndex);
        pendingType = type;
        return;
    }
    // The dragging view reports only on its own model: a drop from elsewhere is reported here,
    // once, as soon as control returns to the event loop.
    const QPersistentModelIndex landed(newIndex);
    // With this as the timer's context, the call is dropped if the model is destroyed first; the
    // persistent index covers the row being removed meanwhile.
    QTimer::singleShot(0, this, [this, landed, type]() {
        if (landed.isValid()) emit dataDropped(landed, type);
    });
}

// Inserts a copy of the dragged node and records where it landed. A completed move returns false
// as well, so false alone does not mean that nothing was inserted.
bool HandRangeTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                      int column, const QModelIndex& parent) {
    ClearPendingDrop();
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    if (action == Qt::IgnoreAction) return true;
    const TreeNodeMimeData* payload = acceptablePayload(data);
    const TreeNode& dragged = *payload->GetNode();
    // The model may have been given another tree since the drag began, so model and tree must both
    // match.
    const bool sameModel = payload->GetSourceModel() == this && payload->GetTree() == tree;
    const bool foreign = !sameModel;
    const QModelIndex sourceParent = QModelIndex(payload->GetSourceIndex()).parent();
    // Entries directly in the constant folder are copied out even when a move was asked for, so
    // the folder keeps them.
    const bool fromConstantFolder = firstFolderConstant && sameModel && sourceParent.isValid() &&
                                    sourceParent.row() == 0 && !sourceParent.parent().isValid();
    const bool move = action == Qt::MoveAction && sameModel && !fromConstantFolder;

    // A node moved inside the tree is copied first; the dragging view removes it afterwards.
    const TreeNode* leaving = move ? &dragged : nullptr;
    if (dragged.GetNodeType() == TreeNodeType::Folder) {
        // Qt passes row -1 for a drop on the item itself, which here appends at the end.
        const int at = row == -1 ? rowCount(parent) : row;
        const QModelIndex placed = insertNode(parent, dragged.Clone(), at, leaving);
        if (!placed.isValid()) return false;
        const DataDropType type = move ? Moved : Inserted;
        recordDrop(placed, type, foreign);
        return type != Moved;
    }

    TreeNode* parentNode = getNode(parent);
    QModelIndex placed;
    DataDropType type = Inserted;
    if (parentNode->GetNodeType() == TreeNodeType::Folder) {
        std::unique_ptr<TreeNode> copy = dragged.Clone();
        // Exclusive is switched off in a folder and on below a range, set on the copy before it is
        // inserted so that the dragged range keeps its own setting.
        static_cast<TreeRangeNode&>(*copy).SetExclusive(false);
        placed = insertNode(parent, std::move(copy), row == -1 ? rowCount(parent) : row, leaving);
    } else if (parentNode->GetNodeType() == TreeNodeType::Range && row != -1) {
        // A drop between the rows of a range names its place exactly, so it inserts without
        // asking.
        std::unique_ptr<TreeNode> copy = dragged.Clone();
        static_cast<TreeRangeNode&>(*copy).SetExclusive(true);
        placed = insertNode(parent, std::move(copy), row, leaving);
    } else if (parentNode->GetNodeType() == TreeNodeType::Range) {
        // Dropped onto a range, the intent is open and the user is asked. Persistent indexes let
        // the code tell afterwards whether both ends still exist.
        const QPersistentModelIndex target(parent);
        const QPersistentModelIndex source = payload->GetSourceIndex();
        // A dropQuestion that has been set replaces the dialog and must answer with the same
        // button values.
        const int answer = dropQuestion ? dropQuestion(QApplication::activeWindow())
                                        : askDropQuestion(QApplication::activeWindow());
        // The question runs an event loop: the tree may have changed under it.
        if (!target.isValid() || !source.isValid() || source.internalPointer() != &dragged) {
            return false;
        }
        if (answer == QMessageBox::Yes) {
            placed = ExchangeRange(target, static_cast<const TreeRangeNode&>(dragged));
            type = Overwritten;
        } else if (answer == QMessageBox::No) {
            std::unique_ptr<TreeNode> copy = dragged.Clone();
            static_cast<TreeRangeNode&>(*copy).SetExclusive(true);
            placed = insertNode(target, std::move(copy), rowCount(target), leaving);
        } else {
            return false;
        }
    } else {
        return false;
    }
    if (!placed.isValid()) return false;
    // A move is reported as Moved even when it overwrote the target.
    if (move) type = Moved;
    // Only ranges get this far, as folders returned above, so the cast holds. A moved range is not
    // recoloured here.
    if (type != Moved && ui::settingsHelper::colorizeGroupTreeAtInsert()) {
        backend::range::rangeColorFunctions::recolorizeSubTreeIfNecessary(
            *static_cast<TreeRangeNode*>(getNode(placed)));
        emit dataChanged(placed, placed, {});
    }
    recordDrop(placed, type, foreign);
    return type != Moved;
}

void HandRangeTreeModel::EmitDropSignal() {
    if (!pendingNode.isValid()) {
        ClearPendingDrop();
        return;
    }
    // Index and type are copied and the pending state is cleared before the signal, so that a slot
    // causing another drop neither loses its record nor has this one reported twice.
    const QModelIndex landed = pendingNode;
    const DataDropType type = pendingType;
    ClearPendingDrop();
    emit dataDropped(landed, type);
}

}  // namespace ui

#pragma once

// The item model of one range tree: a one-column tree of folders, ranges and groups that edits
// the tree in place, with drag and drop of whole subtrees. The model never owns the tree.
//
// Drops: a node dragged inside one model is copied to its new place and the view that started the
// drag removes the dragged row afterwards (only when this model recorded the drop as Moved); every
// other drop is a copy and leaves the dragged node alone. A drop that came from another model is
// reported by this model right after the drop (queued); a drop inside one model is reported when
// the dragging view calls EmitDropSignal after its drag has ended.

#include <QAbstractItemModel>
#include <QPersistentModelIndex>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/range/tree/colorPair.h"
#include "backend/range/tree/treeNode.h"

namespace backend::range {
class HandRange;
class Tree;
class TreeNode;
class TreeRangeNode;
}  // namespace backend::range

class QWidget;

namespace ui {

class TreeNodeMimeData;

class HandRangeTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum DataDropType { Moved = 0, Inserted = 1, Overwritten = 2 };
    Q_ENUM(DataDropType)

    // Answers the overwrite-or-insert question of a drop onto a range: QMessageBox::Yes
    // (overwrite), QMessageBox::No (insert) or anything else (cancel).
    using DropQuestion = std::function<int(QWidget* parent)>;

    explicit HandRangeTreeModel(backend::range::Tree& tree, QObject* parent = nullptr);
    ~HandRangeTreeModel() override;

    // ----- Item model. -----
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // ----- Drag and drop. -----
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // ----- Own operations. -----
    void SetFirstFolderConstant(bool constant) { firstFolderConstant = constant; }
    bool IsFirstFolderConstant() const { return firstFolderConstant; }
    void SetFoldersEnabled(bool enabled) { foldersEnabled = enabled; }
    bool AreFoldersEnabled() const { return foldersEnabled; }

    bool IsRange(const QModelIndex& index) const;
    bool IsFolder(const QModelIndex& index) const;
    bool IsExtendable(const QModelIndex& index) const;
    bool IsChangeable(const QModelIndex& index) const;

    QModelIndex InsertFolder(const QModelIndex& index, const QString& name);
    // The node stays with the caller when the invalid index is returned.
    QModelIndex InsertRangeIntoItem(const QModelIndex& item,
                                    std::unique_ptr<backend::range::TreeNode>&& node);
    QModelIndex InsertRangeBeforeItem(const QModelIndex& item,
                                      std::unique_ptr<backend::range::TreeNode>&& node);
    QModelIndex ExchangeRange(const QModelIndex& index, const backend::range::TreeRangeNode& range);
    void SetRangeColor(const QModelIndex& index, const backend::range::ColorPair& colors);

    backend::range::Tree& GetTree() { return *tree; }
    const backend::range::Tree& GetTree() const { return *tree; }
    void SetTree(backend::range::Tree& newTree);
    void BeginResetModel() { beginResetModel(); }
    void EndResetModel() { endResetModel(); }

    void SetSelectedModelIndex(const QModelIndex& index);
    QModelIndex GetSelectedModelIndex() const { return selectedIndex; }

    std::vector<int> GetChildPath(const QModelIndex& index) const;
    QModelIndex GetModelIndex(const std::vector<int>& path) const;
    // The index of a node of this model's tree (invalid for the root and for null).
    QModelIndex IndexOfNode(const backend::range::TreeNode* node) const;
    // Announces that the range of a node of this tree changed (its row shows the range's text):
    // dataChanged for its row and for every row whose range the tree's rules may have changed
    // with it (the node's siblings when it lies below a range, and the ranges below); nothing
    // for a node outside the tree.
    void AnnounceRangeChange(const backend::range::TreeNode* node);

    // An empty optional means success; otherwise the error text. The shown tree changes only on
    // success.
    std::optional<std::string> ImportTreeFromFile(const QString& path);
    std::optional<std::string> ImportTreeFromString(const QString& xml);
    // Writes the whole tree through a temporary file that replaces the target only when
    // everything was written; the old file stays intact otherwise. Returns false on failure. A
    // tree the import would refuse (a library kept by an older version may be beyond its limits)
    // is not written: false, and the reason in refusal when given. The file written is the one the
    // path leads to (fileSaving::write); when it holds the tree but its folder could not be synced,
    // notSynced (when given) receives the sync's error, else it is cleared. A write that failed
    // gives the system's words for it in cause (when given).
    bool ExportTree(const QString& path, QString* refusal = nullptr, QString* notSynced = nullptr,
                    QString* cause = nullptr) const;

    // ----- Limits. -----
    // Why a reader would refuse what the tree is written into, with the tree as it would be after
    // a change (the reader's message); nothing when it would read it. By default the tree's own
    // exchange text (backend::serialization::documentLimitProblem); a tree that is written as a
    // part of a larger file (a player's tree in the analysis document) gets a check of that file.
    using LimitCheck = std::function<std::optional<std::string>(const backend::range::Tree&)>;
    void SetLimitCheck(LimitCheck check) { limitCheck = std::move(check); }
    // The check of the tree on its own.
    static std::optional<std::string> ExchangeLimitProblem(const backend::range::Tree& tree);
    // Why the range of the node (a node of this tree) may not become the changed range: the
    // message for the user when the tree would then be beyond the limit check, else nothing. An
    // editor of the range asks before an edit that adds weight groups, and tells the refusal.
    std::optional<QString> RangeChangeProblem(const backend::range::TreeRangeNode& node,
                                              const backend::range::HandRange& changed) const;

    // ----- Pending drop. -----
    bool HasPendingDrop() const { return pendingNode.isValid(); }
    QModelIndex GetPendingDropIndex() const { return pendingNode; }
    DataDropType GetPendingDropType() const { return pendingType; }
    void ClearPendingDrop();

    // Replaces the question asked for a drop onto a range (tests, benchmarks); null restores the
    // message box.
    void SetDropQuestion(DropQuestion question) { dropQuestion = std::move(question); }

    // Whether the node could be inserted below the parent without an internal reference in its
    // subtree losing its range target, and without the parent lying inside the node.
    static bool CanPlaceBelow(const backend::range::TreeNode& parent,
                              const backend::range::TreeNode& node);

    // The text shown for a node kind that is neither a folder nor a range.
    static const QString InvalidItemText;
    // The catch-all import error.
    static const QString UnexpectedImportErrorText;

public slots:
    void MoveDown(QModelIndex idx);
    void MoveUp(QModelIndex idx);
    void DeleteEntry(QModelIndex idx);
    void EmitDropSignal();

signals:
    void rowRenamed(QModelIndex idx, QString oldName, QString newName);
    void selectedModelIndexChanged(QModelIndex newIndex);
    void dataDropped(QModelIndex idx, ui::HandRangeTreeModel::DataDropType dataDropType);
    // A change that adds nodes (insert, paste, drop, replacement) was refused, nothing changed: the
    // tree would then be beyond what its readers accept. The message is for the user.
    void changeRefused(QString message);

private:
    backend::range::TreeNode* getNode(const QModelIndex& index) const;
    // The node's parent when the tree's rules tie the node's range to its siblings' (a range or
    // an internal reference), else null.
    static const backend::range::TreeNode* ruledParent(const backend::range::TreeNode& node);
    // dataChanged for the shown text of every row below the node (one signal per parent).
    void announceRowsBelow(const backend::range::TreeNode& node);
    // leaving: a node of this tree that the caller removes right after (a move inside the tree).
    QModelIndex insertNode(const QModelIndex& parent,
                           std::unique_ptr<backend::range::TreeNode>&& node, int row,
                           const backend::range::TreeNode* leaving = nullptr);
    // True, with changeRefused emitted, when the tree with the node inserted below the parent at
    // the row (replacing the node at the row when replacing, without leaving) is beyond the limit
    // check.
    bool refusedByLimits(const QModelIndex& parent, int row, const backend::range::TreeNode& node,
                         bool replacing, const backend::range::TreeNode* leaving);
    // The message for the user (starting with what was not done) when the changed tree is beyond
    // the limit check.
    std::optional<QString> limitProblem(const backend::range::Tree& changed,
                                        const QString& notDone) const;
    std::optional<std::string> importTree(const std::function<void(backend::range::Tree&)>& read);
    QString toolTip(const backend::range::TreeNode& node) const;
    const TreeNodeMimeData* acceptablePayload(const QMimeData* data) const;
    void recordDrop(const QModelIndex& newIndex, DataDropType type, bool foreign);

    backend::range::Tree* tree;
    bool foldersEnabled = true;
    QPersistentModelIndex selectedIndex;
    bool firstFolderConstant = false;
    QPersistentModelIndex pendingNode;
    DataDropType pendingType = Inserted;
    DropQuestion dropQuestion;
    LimitCheck limitCheck;
};

}  // namespace ui

Q_DECLARE_METATYPE(backend::range::TreeNode*)
Q_DECLARE_METATYPE(ui::HandRangeTreeModel::DataDropType)

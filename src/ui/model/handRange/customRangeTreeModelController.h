#pragma once

// The personal range tree: the user's library of stored ranges, its item model and its undo
// history. The tree is read from the settings at construction and written back after every stored
// or applied snapshot (as soon as control returns to the event loop) and at destruction, so that a
// crash loses nothing that was stored. Every finished change
// becomes a history snapshot with a readable message. GUI thread only.

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <memory>

namespace backend::range {
class Tree;
}
namespace backend::serialization {
class TreeHistorySnapshot;
}

namespace ui {

class HandRangeTreeModel;
class CustomRangeTreeHistoryTableModel;
class CustomRangeTreeModelControllerPrivate;

class CustomRangeTreeModelController : public QObject {
    Q_OBJECT
public:
    explicit CustomRangeTreeModelController(QObject* parent = nullptr);
    ~CustomRangeTreeModelController() override;

    HandRangeTreeModel* GetCustomRangeTreeModel() const;
    CustomRangeTreeHistoryTableModel* GetCustomRangeTreeHistoryModel() const;

    void Undo();
    void Redo();
    void MarkNextRenameAsInsert();
    QString IndexLabel(const QModelIndex& index) const;
    QString IndexLabelWithoutName(const QModelIndex& index) const;

    // When the stored tree could not be read at start, the text telling the user so (the built-in
    // tree was taken and the unreadable text kept in a backup file); empty otherwise. Returns the
    // text once, then empty. When no backup could be kept, the stored text stays stored as it is:
    // keeping it is tried again at each write, and only a change of the user's, made once this
    // text was taken (to be shown), replaces it.
    QString TakeLoadProblem();
    // The backup file of an unreadable stored tree; empty when there was none.
    QString GetUnreadableTreeBackupPath() const;

    // Brings the tree and the store together: a change of this copy is written; a tree another
    // running copy of the program stored since this one last read or wrote it replaces an
    // unchanged tree (a step of the history), and asks which to keep when both changed (see
    // settingsHelper::memorizeShared). Also done after every change, when the application becomes
    // active again, and at destruction (which takes nothing in). Asked for while its question is
    // open, it runs once the user has answered; nothing is written before the answer.
    void SyncWithStore();

public slots:
    const backend::serialization::TreeHistorySnapshot* StoreState(QString changeMessage);

signals:
    void snapshotApplied(const backend::serialization::TreeHistorySnapshot& s);
    void snapshotStored(const backend::serialization::TreeHistorySnapshot& s);

private:
    friend class CustomRangeTreeModelControllerPrivate;
    std::unique_ptr<CustomRangeTreeModelControllerPrivate> d;
};

}  // namespace ui

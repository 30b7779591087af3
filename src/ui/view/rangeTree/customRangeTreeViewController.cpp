/*
 * Shows a range tree above a grid of buttons and turns clicks into changes of the tree model.
 * Delete, move and import change the model, have the controller store a state, and then call
 * afterChange, which notes the selected path for the current snapshot and refreshes the buttons.
 * New entries instead open the name editor after telling the controller that the next rename
 * belongs to an insert. Undo and redo come back through snapshotApplied, which restores the path
 * noted for that snapshot. What "store" copies is either the top range of a tree or a single range
 * node.
 */
#include "ui/view/rangeTree/customRangeTreeViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <map>
#include <vector>

#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/treeHistory.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"
#include "ui/view/rangeTree/handRangeTreeView.h"
#include "ui/view/rangeTree/noteDialog.h"

namespace ui {

using backend::range::Tree;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeNode;
using backend::serialization::TreeHistorySnapshot;

namespace {

// The key stays untranslated: it finds the button in the map and yields its object name. Text and
// toolTip are source strings, translated when the button is built; an empty toolTip sets none at
// that point.
struct PanelButton {
    int row;
    int column;
    const char* key;
    const char* icon;
    const char* text;
    const char* toolTip;
};

// Texts are translated through the panel's context below.
const PanelButton panelButtons[] = {
    {0, 0, "store", ":/resources/plus.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "store"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController",
                       "Copy current range with groups and insert it into custom ranges.")},
    {0, 1, "use", ":/resources/check.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "use"), ""},
    {0, 2, "create", ":/resources/folder-grey.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "create"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "Create new folder")},
    {0, 3, "remove", ":/resources/remove.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "remove"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "Remove folder/range or group")},
    {1, 0, "undo", ":/resources/undo.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "undo"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController",
                       "Undo last custom-range-releated action")},
    {1, 1, "redo", ":/resources/redo.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "redo"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController",
                       "Redo last undone custom-range-releated action")},
    {1, 2, "move up", ":/resources/up.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "move up"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController",
                       "Move folder/range/group upwards in tree")},
    {1, 3, "move down", ":/resources/down.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "move down"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController",
                       "Move folder/range/group downwards in tree")},
    {2, 0, "rename", ":/resources/pen.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "rename"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "Rename folder, range, or group")},
    {2, 1, "note", ":/resources/note-grey.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "note"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController",
                       "Put a note to the folder, range, or group")},
    {2, 2, "export", ":/resources/download.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "export"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController",
                       "Export the entire custom range tree into an external file (cvt)")},
    {2, 3, "import", ":/resources/upload.svg",
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController", "import"),
     QT_TRANSLATE_NOOP("ui::CustomRangeTreeViewController",
                       "Import the entire custom range tree from an external file (cvt)")},
};

// The private class has no Q_OBJECT and so no translation context of its own. The context named
// here must stay equal to the one in the QT_TRANSLATE_NOOP entries, or their translations are not
// found.
QString trPanel(const char* text) {
    return QCoreApplication::translate("ui::CustomRangeTreeViewController", text);
}

}  // namespace

// Holds the panel's state and logic. Its connections use this object as context, and the panel
// destroys it before the QWidget base deletes the child widgets, so no handler runs on it while
// the view and the buttons are torn down.
class CustomRangeTreeViewControllerPrivate : public QObject {
public:
    // The panel's constructors pass a source for one of tree and rangeNode and null for the other.
    // Both are borrowed and must live as long as "store" may copy from them.
    CustomRangeTreeViewControllerPrivate(CustomRangeTreeViewController* q,
                                         CustomRangeTreeModelController& controller,
                                         const Tree* tree, const TreeRangeNode* rangeNode)
        : q(q),
          controller(controller),
          currentTree(tree),
          currentRangeNode(rangeNode),
          model(controller.GetCustomRangeTreeModel()) {}

    // The order matters: connectSignals needs the selection model, which exists only once the view
    // has its model, and looks up buttons that the loop has put into the map. The enabled states
    // come last because they read all of these.
    void initialize() {
        auto* layout = new QVBoxLayout(q);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        view = new HandRangeTreeView(q);
        view->setObjectName(QStringLiteral("customRangeTreeView"));
        view->setModel(model);
        view->setItemDelegate(new HandRangeTreeItemGroupDelegate(true, view));
        layout->addWidget(view);
        auto* buttonArea = new QWidget(q);
        auto* grid = new QGridLayout(buttonArea);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        grid->setVerticalSpacing(0);
        for (const PanelButton& panelButton : panelButtons) {
            auto* button = new QPushButton(
                QIcon(ui::styleHelper::getStyleFilename(QString::fromLatin1(panelButton.icon))),
                trPanel(panelButton.text), buttonArea);
            // The space in a key becomes an underscore, so "move up" gives the object name
            // "move_upButton".
            button->setObjectName(QString::fromLatin1(panelButton.key).replace(' ', '_') +
                                  QStringLiteral("Button"));
            if (panelButton.toolTip[0] != '\0') button->setToolTip(trPanel(panelButton.toolTip));
            grid->addWidget(button, panelButton.row, panelButton.column);
            buttons[QString::fromLatin1(panelButton.key)] = button;
        }
        layout->addWidget(buttonArea);
        connectSignals();
        updateButtonEnables();
    }

    void connectSignals() {
        // Only the address is kept, so the snapshot must stay in place while it is current. The
        // buttons are not refreshed here; the code that changed the tree does that afterwards.
        connect(&controller, &CustomRangeTreeModelController::snapshotStored, this,
                [this](const TreeHistorySnapshot& s) { currentSnapshot = &s; });
        // Undo and redo do nothing to the view in their own handlers; selection and buttons follow
        // from this signal. The snapshot becomes current first, because the button update reads
        // its isFirst and isNewest.
        connect(&controller, &CustomRangeTreeModelController::snapshotApplied, this,
                [this](const TreeHistorySnapshot& s) {
                    currentSnapshot = &s;
                    loadUIMemento(&s);
                    updateButtonEnables();
                });
        connect(button("undo"), &QPushButton::clicked, this, [this]() { controller.Undo(); });
        connect(button("redo"), &QPushButton::clicked, this, [this]() { controller.Redo(); });
        // Only opens the inline editor. The finished rename is picked up by the rowRenamed handler
        // below.
        connect(button("rename"), &QPushButton::clicked, this, [this]() {
            const QModelIndex selected = selectedItem();
            if (selected.isValid()) view->edit(selected);
        });
        connect(button("store"), &QPushButton::clicked, this, [this]() { storeRange(); });
        // The index goes out along with the node, so a receiver can tell where in the tree the
        // range came from. Folders and groups that are not ranges are left alone.
        connect(button("use"), &QPushButton::clicked, this, [this]() {
            const QModelIndex selected = selectedItem();
            if (model->IsRange(selected)) {
                emit q->rangeNodeActivatedForRangeTransfer(rangeAt(selected), selected);
            }
        });
        connect(button("create"), &QPushButton::clicked, this, [this]() { createFolder(); });
        connect(button("remove"), &QPushButton::clicked, this, [this]() { remove(); });
        connect(button("move up"), &QPushButton::clicked, this, [this]() { move(true); });
        connect(button("move down"), &QPushButton::clicked, this, [this]() { move(false); });
        connect(button("export"), &QPushButton::clicked, this, [this]() { exportTree(); });
        connect(button("import"), &QPushButton::clicked, this, [this]() { importTree(); });
        // The dialog gets the tree's own node, not a copy, and exec() holds this handler until the
        // dialog closes.
        connect(button("note"), &QPushButton::clicked, this, [this]() {
            const QModelIndex selected = selectedItem();
            if (!selected.isValid()) return;
            NoteDialog dialog(static_cast<TreeNode*>(selected.internalPointer()), q);
            dialog.exec();
        });
        // An invalid index leaves the selection as it is, but the path and the buttons are still
        // brought up to date.
        connect(model, &HandRangeTreeModel::dataDropped, this,
                [this](const QModelIndex& idx, HandRangeTreeModel::DataDropType) {
                    if (idx.isValid()) {
                        view->ExpandIndex(idx);
                        view->scrollTo(idx);
                        select(idx);
                    }
                    if (currentSnapshot != nullptr) storeUIMemento(currentSnapshot);
                    updateButtonEnables();
                });
        connect(model, &HandRangeTreeModel::rowRenamed, this,
                [this](const QModelIndex& idx, const QString&, const QString&) {
                    if (idx.isValid()) select(idx);
                    if (currentSnapshot != nullptr) storeUIMemento(currentSnapshot);
                    updateButtonEnables();
                });
        // Activating a range in the tree emits rangeNodeActivated, while the "use" button emits
        // the separate transfer signal, so receivers can treat the two differently.
        connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& idx) {
            if (model->IsRange(idx)) emit q->rangeNodeActivated(rangeAt(idx), idx);
        });
        // Bound to the selection model that view->setModel created. Giving the view another model
        // would create a new one, and this connection would have to be made again.
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this]() { updateButtonEnables(); });
        // A reset (undo, import) replaces the selection model's contents, not the object.
        connect(model, &QAbstractItemModel::modelReset, this, [this]() { updateButtonEnables(); });
    }

    // The key must be one from panelButtons, spelled the same; at() throws std::out_of_range for
    // any other.
    QPushButton* button(const char* key) const { return buttons.at(QString::fromLatin1(key)); }

    // selectedRows lists only rows that are selected across all their columns, which is why
    // select() uses the Rows flag. With nothing selected the result is an invalid index, which
    // callers have to check.
    QModelIndex selectedItem() const {
        if (view->selectionModel() == nullptr) return {};
        const QModelIndexList rows = view->selectionModel()->selectedRows(0);
        return rows.isEmpty() ? QModelIndex() : rows.front();
    }

    // Call it only after IsRange has confirmed the index: the cast from the internal pointer is
    // not checked.
    static const TreeRangeNode* rangeAt(const QModelIndex& idx) {
        return static_cast<const TreeRangeNode*>(idx.internalPointer());
    }

    static bool isFirstTopLevel(const QModelIndex& idx) {
        return idx.isValid() && idx.row() == 0 && !idx.parent().isValid();
    }

    // Covers the first top-level entry and its direct children; the test looks one level up and no
    // further. An invalid index is not protected, so callers check validity separately.
    static bool isProtected(const QModelIndex& idx) {
        return isFirstTopLevel(idx) || isFirstTopLevel(idx.parent());
    }

    // Qt keeps selection and current index apart. The first call replaces the selection by the
    // whole row, the second moves the current index, from which keyboard navigation goes on.
    void select(const QModelIndex& idx) {
        view->selectionModel()->select(
            idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::Current);
    }

    // Works out every button anew from the selection, the current snapshot and the source of
    // "store". It has to run after a change to any of these, since nothing else enables or
    // disables the buttons.
    void updateButtonEnables() {
        const QModelIndex selected = selectedItem();
        const bool valid = selected.isValid();
        const bool protectedSelection = valid && isProtected(selected);
        // Null until the controller has reported a first snapshot; undo and redo stay disabled
        // until then.
        const auto* history = currentSnapshot;
        button("undo")->setEnabled(history != nullptr && !history->isFirst);
        button("redo")->setEnabled(history != nullptr && !history->isNewest);
        const bool isRange = model->IsRange(selected);
        button("use")->setEnabled(isRange);
        // Without a selection the button is disabled and simply keeps its last tooltip.
        if (valid) {
            button("use")->setToolTip(
                protectedSelection
                    ? trPanel("Add the predefined pattern to current range/group")
                    : trPanel("Copy the range (including groups) and use it as current "
                              "range"));
        }
        button("note")->setEnabled(valid);
        button("rename")->setEnabled(valid && !protectedSelection);
        // Needs both something to copy and a place to put it. The source is only tested for null
        // here; whether the tree really starts with a range is decided in sourceCopy at the click.
        button("store")->setEnabled((currentTree != nullptr || currentRangeNode != nullptr) &&
                                    valid && !protectedSelection);
        // Top-level row 1 may not move up, as it would take the place of the first entry, on which
        // the protection rests. Row 1 below a parent may: there only row 0 is stuck.
        button("move up")->setEnabled(valid && selected.row() > 0 &&
                                      !(selected.row() == 1 && !selected.parent().isValid()));
        // With four siblings rowCount is 4, so rows 0 to 2 can move down and row 3 cannot. The
        // first top-level entry stays where it is in any case.
        button("move down")
            ->setEnabled(valid && selected.row() < model->rowCount(selected.parent()) - 1 &&
                         !isFirstTopLevel(selected));
        button("remove")->setEnabled(valid && !protectedSelection);
        // Stays enabled without a selection; createFolder then passes the invalid index on to
        // InsertFolder.
        button("create")->setEnabled(!protectedSelection);
        button("export")->setEnabled(true);
        button("import")->setEnabled(true);
    }

    // Call it after StoreState, so that the path is noted for the snapshot current by then and the
    // undo and redo buttons reflect it.
    void afterChange() {
        if (currentSnapshot != nullptr) storeUIMemento(currentSnapshot);
        updateButtonEnables();
    }

    // Expands and scrolls first, so that the row is in view when the editor opens on it. The row
    // is selected as well, since the buttons act on the selection.
    void openEditor(const QModelIndex& idx) {
        view->ExpandIndex(idx);
        view->scrollTo(idx);
        select(idx);
        view->edit(idx);
    }

    // Calls no StoreState itself: the step is left to the rename that ends the editing, which the
    // controller has been told to take as an insert.
    void createFolder() {
        const QModelIndex selected = selectedItem();
        if (selected.isValid() && isProtected(selected)) return;
        const QModelIndex created = model->InsertFolder(selected, trPanel("new folder"));
        // Marked only when a folder was made, so a later plain rename is not taken for one.
        if (!created.isValid()) return;
        controller.MarkNextRenameAsInsert();
        openEditor(created);
        updateButtonEnables();
    }

    void remove() {
        const QModelIndex selected = selectedItem();
        if (!selected.isValid() || isProtected(selected)) return;
        if (dialogHelper::question(q, trPanel("Do you really want to delete?"),
                                   trPanel("Do you really want to delete this group (and all "
                                           "children if existing)?"),
                                   QMessageBox::Yes, trPanel("&Yes"), QMessageBox::No,
                                   trPanel("&No")) != QMessageBox::Yes) {
            return;
        }
        // The question box runs its own event loop, during which the tree or the selection can
        // change. A QModelIndex does not follow such changes, so nothing is deleted unless the
        // same entry is still selected.
        const QModelIndex still = selectedItem();
        if (!still.isValid() || still != selected) return;
        // The label has to be read before the deletion, as the index no longer stands for the
        // entry afterwards.
        const QString message = trPanel("%1 removed").arg(controller.IndexLabel(selected));
        model->DeleteEntry(selected);
        controller.StoreState(message);
        afterChange();
    }

    // Repeats the limits that updateButtonEnables sets for the two move buttons; a change to one
    // needs the same change in the other.
    void move(bool up) {
        const QModelIndex selected = selectedItem();
        if (!selected.isValid()) return;
        // Read before the move, because the index describes the old position and may name a
        // neighbour afterwards.
        const QString label = controller.IndexLabel(selected);
        const int before = selected.row();
        if (up) {
            if (before == 0 || (before == 1 && !selected.parent().isValid())) return;
            model->MoveUp(selected);
        } else {
            if (before >= model->rowCount(selected.parent()) - 1 || isFirstTopLevel(selected))
                return;
            model->MoveDown(selected);
        }
        controller.StoreState(up ? trPanel("%1 moved up one step").arg(label)
                                 : trPanel("%1 moved down one step").arg(label));
        afterChange();
    }

    // Returns a copy that the caller owns, or null if there is nothing to store. With a tree, only
    // the first child of the root counts, and it must be a range; an empty tree or another node
    // type gives null.
    std::unique_ptr<TreeNode> sourceCopy() const {
        if (currentTree != nullptr) {
            const auto& children = currentTree->GetRoot().GetChildren();
            if (children.empty() || children.front()->GetNodeType() != TreeNodeType::Range) {
                return nullptr;
            }
            return children.front()->Clone();
        }
        if (currentRangeNode != nullptr) return currentRangeNode->Clone();
        return nullptr;
    }

    // A selected folder takes the copy as a new entry inside it. On a selected range the user
    // chooses between overwriting it and a new entry before it; other nodes are left unchanged.
    void storeRange() {
        std::unique_ptr<TreeNode> copy = sourceCopy();
        if (!copy) return;
        const QModelIndex selected = selectedItem();
        if (!selected.isValid() || isProtected(selected)) return;
        if (model->IsFolder(selected)) {
            const QModelIndex created = model->InsertRangeIntoItem(selected, std::move(copy));
            if (created.isValid()) {
                controller.MarkNextRenameAsInsert();
                openEditor(created);
            } else {
                controller.StoreState(trPanel("new node inserted into tree"));
                afterChange();
            }
            return;
        }
        if (!model->IsRange(selected)) return;
        const int answer = ui::dialogHelper::question(
            q, trPanel("Overwrite or new range?"),
            trPanel("Do you want to overwrite this range or create a new entry?"), QMessageBox::Yes,
            trPanel("&Overwrite"), QMessageBox::No, trPanel("&New"), QMessageBox::Cancel,
            trPanel("Cancel"));
        // Asked again because the selection may have changed while the question was open. Cancel
        // matches neither branch below, so the copy is discarded and the tree stays as it was.
        const QModelIndex target = selectedItem();
        if (target != selected) return;
        if (answer == QMessageBox::No) {
            const QModelIndex created = model->InsertRangeBeforeItem(selected, std::move(copy));
            if (created.isValid()) {
                controller.MarkNextRenameAsInsert();
                openEditor(created);
            } else {
                controller.StoreState(trPanel("new node inserted into tree"));
                afterChange();
            }
        } else if (answer == QMessageBox::Yes) {
            // Label and name comparison both read the old entry, so they must come before
            // ExchangeRange replaces it.
            const QString label = controller.IndexLabel(selected);
            const auto& copyRange = static_cast<const TreeRangeNode&>(*copy);
            const bool sameName = rangeAt(selected)->GetName() == copyRange.GetName();
            const QModelIndex replaced = model->ExchangeRange(selected, copyRange);
            if (!replaced.isValid()) return;
            // Overwriting "A" with a copy also named "A" stores the state at once as a content
            // change. If the copy is named "B", the editor opens instead, and the rename completes
            // the step.
            if (!sameName) {
                controller.MarkNextRenameAsInsert();
                openEditor(replaced);
            } else {
                select(replaced);
                controller.StoreState(trPanel("content of %1 changed").arg(label));
                afterChange();
            }
        }
    }

    // Keeps a path of child positions rather than the index, since a model index does not survive
    // the reset that an undo brings. emplace does not overwrite: a snapshot that already has a
    // path keeps it.
    void storeUIMemento(const TreeHistorySnapshot* s) {
        const QModelIndex selected = selectedItem();
        if (!selected.isValid()) return;
        mementos.emplace(s, model->GetChildPath(selected));
    }

    // Leaves the view as it is when no path was noted for the snapshot or the path leads to no
    // entry in the present tree.
    void loadUIMemento(const TreeHistorySnapshot* s) {
        const auto found = mementos.find(s);
        if (found == mementos.end()) return;
        const QModelIndex idx = model->GetModelIndex(found->second);
        if (!idx.isValid()) return;
        view->ExpandIndex(idx);
        view->scrollTo(idx);
        view->selectionModel()->select(
            idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QString startFolder() const {
        const QString last = ui::settingsHelper::lastFolder();
        return last.isEmpty() ? QDir::currentPath() : last;
    }

    static constexpr const char* kSuffix = "cvt";

    // The two-argument arg() fills both places in one pass, so a percent sign in the translated
    // name is not taken for a place. The ";;" separates the entries of a Qt file filter.
    static QString filter() {
        return trPanel("%1 Files (*.%2);;All Files (*)").arg(trPanel("Corvane Range Tree"), "cvt");
    }

    void exportTree() {
        const QString start = startFolder() + QStringLiteral("/untitled.cvt");
        const QString path = dialogHelper::getSaveFileName(q, trPanel("Save As"), start, filter(),
                                                           QLatin1String(kSuffix));
        // A null path means that the dialog was cancelled.
        if (path.isNull()) return;
        QString refusal;
        QString notSynced;
        QString cause;
        if (!model->ExportTree(path, &refusal, &notSynced, &cause)) {
            // The system's cause follows, as a failed save tells it.
            QString text = ui::fileSaving::withCause(
                trPanel("The range tree could not be written to the file %1.")
                    .arg(QDir::toNativeSeparators(path)),
                cause);
            // A library beyond what the import reads (kept from an older version) is not
            // exported: the file would not be read back.
            if (!refusal.isEmpty())
                text += QLatin1Char(' ') +
                        trPanel(
                            "It holds more than the program can read back (%1); remove "
                            "some of it first.")
                            .arg(refusal);
            dialogHelper::warning(q, trPanel("Export error"), text);
            return;
        }
        // The export itself has succeeded here, so this only warns, and the folder is still
        // remembered below. A failed export has returned before that point.
        if (!notSynced.isEmpty()) {
            dialogHelper::warning(
                q, trPanel("Folder not synced"),
                ui::fileSaving::notSyncedText(QDir::toNativeSeparators(path), notSynced));
        }
        ui::settingsHelper::memorizeLastFolderByPath(path);
    }

    void importTree() {
        const QString start = startFolder() + QStringLiteral("/untitled.cvt");
        const QString path = dialogHelper::getOpenFileName(q, trPanel("Open"), start, filter(),
                                                           QLatin1String(kSuffix));
        if (path.isNull()) return;
        // The result holds an error text on failure and is empty on success. Only a successful
        // import remembers the folder and stores a state, so a failed one adds no undo step.
        const auto error = model->ImportTreeFromFile(path);
        if (!error) {
            ui::settingsHelper::memorizeLastFolderByPath(path);
            controller.StoreState(trPanel("file %1 imported").arg(path));
            afterChange();
            return;
        }
        dialogHelper::warning(q, trPanel("Import error"),
                              trPanel("Importing failed with the following error: ") +
                                  QString::fromStdString(*error));
    }

    CustomRangeTreeViewController* q;
    CustomRangeTreeModelController& controller;
    const Tree* currentTree;
    const TreeRangeNode* currentRangeNode;
    HandRangeTreeModel* model;
    HandRangeTreeView* view = nullptr;
    // Keyed by the untranslated key, so lookups do not depend on the language. The buttons belong
    // to their parent widget, not to the map.
    std::map<QString, QPushButton*> buttons;
    // Keyed by the snapshot's address, not its content; the pointers are compared here and never
    // followed.
    std::map<const TreeHistorySnapshot*, std::vector<int>> mementos;
    const TreeHistorySnapshot* currentSnapshot = nullptr;
};

// The load problem is shown from the event loop, since a modal box at this point would hold up the
// constructor. With the panel as context, the message is dropped if the panel is gone by then.
CustomRangeTreeViewController::CustomRangeTreeViewController(
    CustomRangeTreeModelController& controller, const Tree* tree, QWidget* parent)
    : QWidget(parent),
      d(std::make_unique<CustomRangeTreeViewControllerPrivate>(this, controller, tree, nullptr)) {
    d->initialize();
    const QString problem = controller.TakeLoadProblem();
    if (!problem.isEmpty()) {
        QTimer::singleShot(0, this, [this, problem]() {
            dialogHelper::warning(this, trPanel("Custom ranges"), problem);
        });
    }
}

CustomRangeTreeViewController::CustomRangeTreeViewController(
    CustomRangeTreeModelController& controller, const TreeRangeNode* rangeNode, QWidget* parent)
    : QWidget(parent),
      d(std::make_unique<CustomRangeTreeViewControllerPrivate>(this, controller, nullptr,
                                                               rangeNode)) {
    d->initialize();
    const QString problem = controller.TakeLoadProblem();
    if (!problem.isEmpty()) {
        QTimer::singleShot(0, this, [this, problem]() {
            dialogHelper::warning(this, trPanel("Custom ranges"), problem);
        });
    }
}

// Defined here because unique_ptr needs the complete private class to delete it, and the header
// only declares that class.
CustomRangeTreeViewController::~CustomRangeTreeViewController() = default;

// Has no effect on a panel tied to a tree. Passing null is allowed and disables "store".
void CustomRangeTreeViewController::SetRangeNode(const TreeRangeNode* rangeNode) {
    if (d->currentTree != nullptr) return;
    d->currentRangeNode = rangeNode;
    d->updateButtonEnables();
}

HandRangeTreeView* CustomRangeTreeViewController::GetView() const {
    return d->view;
}

// Expects the untranslated key, such as "move up", whatever text the button shows.
QPushButton* CustomRangeTreeViewController::GetButton(const QString& text) const {
    const auto found = d->buttons.find(text);
    return found == d->buttons.end() ? nullptr : found->second;
}

}  // namespace ui

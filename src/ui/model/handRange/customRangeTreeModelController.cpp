#include "ui/model/handRange/customRangeTreeModelController.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <sstream>
#include <string_view>

#include "backend/exception/exception.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/rapidXml.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/treeHistory.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/model/sharedValueSaves.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/sharedValueWrite.h"
#include "ui/utility/unreadableTextBackup.h"

using backend::serialization::operator<<;

namespace ui {

using backend::range::Tree;
using backend::range::TreeFolderNode;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeNode;
using backend::serialization::TreeHistorySnapshot;

namespace {

const QString builtInTreeResource = QStringLiteral(":/resources/defaults/customRangeTree.cvt");

// The application's own text (the store, the built-in tree): a store kept by an older version may
// hold more ranges than a file from outside may bring, and is still read.
// A text the reader refuses puts the reader's cause in cause (when given), as a sentence that
// follows the caller's: the readers' limits (weight groups beyond theirs), a number that is not
// digits alone, an attribute given twice, markup the parser cannot read.
bool readTree(const QString& text, Tree& tree, QString* cause = nullptr) {
    try {
        Tree read;
        backend::serialization::readOwnTreeText(text.toStdString(), read);
        tree = std::move(read);
        return true;
    } catch (const backend::exception::Exception& error) {
        if (cause != nullptr)
            *cause =
                QStringLiteral(" ") + CustomRangeTreeModelController::tr("More specifically: %1")
                                          .arg(QString::fromUtf8(error.what()));
        return false;
    } catch (const rapidxml::parse_error& error) {
        if (cause != nullptr)
            *cause =
                QStringLiteral(" ") + CustomRangeTreeModelController::tr(
                                          "More specifically: the text could not be parsed (%1).")
                                          .arg(QString::fromUtf8(error.what()));
        return false;
    } catch (...) {
        return false;
    }
}

QString treeText(const Tree& tree) {
    std::ostringstream output;
    output << tree;
    return QString::fromStdString(output.str());
}

}  // namespace

class CustomRangeTreeModelControllerPrivate : public QObject {
public:
    explicit CustomRangeTreeModelControllerPrivate(CustomRangeTreeModelController* owner)
        : q(owner), treeModel(tree), historyModel() {
        load();
        treeModel.SetFirstFolderConstant(true);
        connect(&treeModel, &HandRangeTreeModel::dataDropped, this,
                &CustomRangeTreeModelControllerPrivate::onDataDropped, Qt::DirectConnection);
        connect(&treeModel, &HandRangeTreeModel::rowRenamed, this,
                &CustomRangeTreeModelControllerPrivate::onRowRenamed, Qt::DirectConnection);
        connect(&historyModel, &CustomRangeTreeHistoryTableModel::snapshotChanged, this,
                &CustomRangeTreeModelControllerPrivate::applySnapshot);
        // Writing the library costs far more than changing it; a burst of changes (undo clicked
        // repeatedly) is written once, as soon as control returns to the event loop.
        saveTimer.setSingleShot(true);
        saveTimer.setInterval(0);
        connect(&saveTimer, &QTimer::timeout, this, [this]() { save(); });
        // The tree of this copy that waited unstored met another copy's at a later write of the
        // settings: settled by a save, once control is back in the event loop.
        connect(
            &settingsHelper::storeWrites(), &settingsHelper::StoreWrites::sharedValueConflict, this,
            [this](settingsHelper::SharedValue value) {
                if (value == settingsHelper::SharedValue::RangeTree) save();
            },
            Qt::QueuedConnection);
        // Back in this window, the user sees the tree another running Corvane stored meanwhile.
        if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(application, &QGuiApplication::applicationStateChanged, this,
                    [this](Qt::ApplicationState state) {
                        if (state == Qt::ApplicationActive) save();
                    });
        }
    }

    ~CustomRangeTreeModelControllerPrivate() override { save(Closing::Yes); }

    void load() {
        const QString stored = ui::settingsHelper::customRangeTree(&storedStamp);
        QString cause;
        if (readTree(stored, tree, &cause)) {
            ownStamp = settingsHelper::sharedStamp(treeText(tree));
            return;
        }
        // The stored text cannot be read: keep it for the user, start from the built-in tree.
        QString whyNotKept;
        backupPath = ui::unreadableTextBackup::keep(
            settingsHelper::sharedValueFileStem(settingsHelper::SharedValue::RangeTree),
            settingsHelper::sharedValueFileSuffix(settingsHelper::SharedValue::RangeTree), stored,
            &whyNotKept);
        QFile builtIn(builtInTreeResource);
        Tree fallback;
        if (builtIn.open(QIODevice::ReadOnly) &&
            readTree(QString::fromUtf8(builtIn.readAll()), fallback)) {
            tree = std::move(fallback);
        } else {
            tree.Clear();
        }
        if (!backupPath.isEmpty()) {
            loadProblem = CustomRangeTreeModelController::tr(
                              "Your stored custom range tree could not be read; the predefined "
                              "tree is used instead. The unreadable tree was kept in the file %1.")
                              .arg(QDir::toNativeSeparators(backupPath)) +
                          cause;
            return;
        }
        // No copy could be kept: the stored text stays as it is, and the built-in tree in use is
        // no change of the user's (see save).
        unkept = unreadableTextBackup::Unkept(
            settingsHelper::sharedValueFileStem(settingsHelper::SharedValue::RangeTree),
            settingsHelper::sharedValueFileSuffix(settingsHelper::SharedValue::RangeTree), stored,
            CustomRangeTreeModelController::tr(
                "Your stored custom range tree, which could not be read, is kept now in the file "
                "%1; the tree in use replaces it."));
        ownStamp = settingsHelper::sharedStamp(treeText(tree));
        loadProblem =
            CustomRangeTreeModelController::tr(
                "Your stored custom range tree could not be read, and no copy of it could be kept "
                "in the folder %1 (%2). It stays stored as it is in the settings file %3 until you "
                "change the tree; the predefined tree is used meanwhile.")
                .arg(QDir::toNativeSeparators(unreadableTextBackup::folder()), whyNotKept,
                     QDir::toNativeSeparators(unreadableTextBackup::storeFile())) +
            cause;
    }

    enum class Closing { No, Yes };

    // Writes the tree unless another running copy stored one since this copy last read or wrote
    // it: then an unchanged tree takes the stored one, and a changed one asks the user which to
    // keep. A closing copy takes nothing: its views are gone. Asked for while its question is
    // open (the application became active again, a change was stored), it runs once the user
    // has answered, with the tree of that moment.
    void save(Closing closing = Closing::No) {
        saves.Run([this, closing] { saveNow(closing); });
    }

    void saveNow(Closing closing) {
        const QString text = treeText(tree);
        bool changed = settingsHelper::sharedStamp(text) != ownStamp;
        // A stored tree that could not be read nor kept is replaced only once a copy of it is
        // kept (tried again at each write), or by a change of the user's once told so.
        if (!unkept.AdmitWrite(changed)) return;
        // The stored tree this copy knows changes with the outcome only, after any answer: while
        // the question is open, it is still the one this copy last read or wrote.
        QByteArray stamp = storedStamp;
        const settingsHelper::SharedValue value = settingsHelper::SharedValue::RangeTree;
        const QString what = settingsHelper::sharedValueName(value);
        const QString bothText = CustomRangeTreeModelController::tr(
            "this window takes the other's tree, and its own is kept in a file that you can "
            "import in the range window.");
        SharedSettled settled = storeShared(value, text, stamp, changed, what, bothText);
        // "Keep both" keeps this window's tree in a file; when none can be written, the user is
        // told and asked again, until an answer is carried out.
        while (settled.outcome == SharedSettled::KeepBoth && !keepAside(text)) {
            switch (askWhichToKeep(what, bothText)) {
                case KeepChoice::Theirs:
                    settled.outcome = SharedSettled::TakeStored;
                    break;
                case KeepChoice::Mine:
                    settled = storeShared(value, text, stamp, true, what, bothText);
                    break;
                case KeepChoice::Both:
                    break;
            }
        }
        storedStamp = stamp;
        if (settled.outcome == SharedSettled::Stored) {
            if (changed) unkept.Reset();
            ownStamp = settingsHelper::sharedStamp(text);
            return;
        }
        // The store holds another copy's tree now (this one's kept in a file on "Keep both").
        unkept.Reset();
        if (closing == Closing::No) takeStored(settled.stored);
    }

    // This copy's tree, which the stored one replaces, in a range-tree file of its own, which a
    // box names; false (the box says so) when no file could be written.
    static bool keepAside(const QString& text) {
        using settingsHelper::SharedValue;
        QString whyNotKept;
        const QString path = unreadableTextBackup::keepAs(
            settingsHelper::sharedValueFileStem(SharedValue::RangeTree),
            QStringLiteral("thisWindow"),
            settingsHelper::sharedValueFileSuffix(SharedValue::RangeTree), text, &whyNotKept);
        dialogHelper::warning(
            nullptr,
            path.isEmpty() ? CustomRangeTreeModelController::tr("Range tree not kept")
                           : CustomRangeTreeModelController::tr("Range tree kept"),
            path.isEmpty()
                ? CustomRangeTreeModelController::tr(
                      "The range tree of this window could not be kept in a file in the folder "
                      "%1 (%2).\n\nChoose again: keep the other's or yours, or make room and "
                      "keep both.")
                      .arg(QDir::toNativeSeparators(unreadableTextBackup::folder()), whyNotKept)
                : CustomRangeTreeModelController::tr(
                      "The range tree of this window was kept in the file %1. Import it in the "
                      "range window to get its ranges back.")
                      .arg(QDir::toNativeSeparators(path)));
        return !path.isEmpty();
    }

    // Shows the tree another running copy stored (the built-in tree when it removed its own),
    // as a step of the history. A tree that cannot be read leaves this one as it is.
    void takeStored(const std::optional<QString>& stored) {
        Tree taken;
        if (!readTree(stored ? *stored : ui::settingsHelper::customRangeTree(), taken)) return;
        applying = true;
        treeModel.BeginResetModel();
        tree = std::move(taken);
        treeModel.EndResetModel();
        applying = false;
        ownStamp = settingsHelper::sharedStamp(treeText(tree));
        storeState(CustomRangeTreeModelController::tr("range tree taken from another Corvane"));
    }

    const TreeHistorySnapshot* storeState(const QString& message) {
        if (applying) return nullptr;
        const TreeHistorySnapshot* snapshot = historyModel.PushTree(tree, message);
        // The tree as the history holds it (a rename without an edit): no step, nothing to save.
        if (snapshot == nullptr) return nullptr;
        saveTimer.start();
        emit q->snapshotStored(*snapshot);
        return snapshot;
    }

    void applySnapshot(const TreeHistorySnapshot& s) {
        applying = true;
        treeModel.BeginResetModel();
        tree = s.CreateTree();
        treeModel.EndResetModel();
        saveTimer.start();
        emit q->snapshotApplied(s);
        applying = false;
    }

    void onDataDropped(const QModelIndex& idx, HandRangeTreeModel::DataDropType type) {
        const QString label = indexLabel(idx);
        switch (type) {
            case HandRangeTreeModel::Moved:
                storeState(CustomRangeTreeModelController::tr("%1 moved to another place in tree")
                               .arg(label));
                break;
            case HandRangeTreeModel::Inserted:
                storeState(CustomRangeTreeModelController::tr("%1 inserted into tree").arg(label));
                break;
            case HandRangeTreeModel::Overwritten:
                storeState(
                    CustomRangeTreeModelController::tr("%1 put into tree overwriting old node")
                        .arg(label));
                break;
        }
    }

    void onRowRenamed(const QModelIndex& idx, const QString& oldName, const QString& newName) {
        const QString kind = idx.isValid() ? kindWord(idx) : QString();
        if (markNextRenameAsInsert) {
            markNextRenameAsInsert = false;
            storeState(CustomRangeTreeModelController::tr("%1 '%2' inserted").arg(kind, newName));
        } else {
            storeState(CustomRangeTreeModelController::tr("%1 '%2' renamed to '%3'")
                           .arg(kind, oldName, newName));
        }
    }

    static const TreeNode* nodeAt(const QModelIndex& idx) {
        return idx.isValid() ? static_cast<const TreeNode*>(idx.internalPointer()) : nullptr;
    }

    static bool parentIsRange(const TreeNode& node) {
        return node.GetParent() != nullptr &&
               node.GetParent()->GetNodeType() == TreeNodeType::Range;
    }

    QString kindWord(const QModelIndex& idx) const {
        const TreeNode* node = nodeAt(idx);
        if (node == nullptr) return {};
        if (node->GetNodeType() == TreeNodeType::Folder) {
            return CustomRangeTreeModelController::tr("folder");
        }
        return parentIsRange(*node) ? CustomRangeTreeModelController::tr("group")
                                    : CustomRangeTreeModelController::tr("range");
    }

    QString indexLabel(const QModelIndex& idx) const {
        const TreeNode* node = nodeAt(idx);
        if (node == nullptr) return {};
        if (node->GetNodeType() == TreeNodeType::Folder) {
            return CustomRangeTreeModelController::tr("folder '%1'")
                .arg(QString::fromStdString(static_cast<const TreeFolderNode*>(node)->GetName()));
        }
        if (node->GetNodeType() == TreeNodeType::Range) {
            const QString name =
                QString::fromStdString(static_cast<const TreeRangeNode*>(node)->GetName());
            return parentIsRange(*node)
                       ? CustomRangeTreeModelController::tr("group '%1'").arg(name)
                       : CustomRangeTreeModelController::tr("range '%1'").arg(name);
        }
        return {};
    }

    CustomRangeTreeModelController* q;
    Tree tree;
    HandRangeTreeModel treeModel;
    CustomRangeTreeHistoryTableModel historyModel;
    bool applying = false;
    bool markNextRenameAsInsert = false;
    QString loadProblem;
    QString backupPath;
    // The stored text that could not be read when no copy of it could be kept.
    unreadableTextBackup::Unkept unkept;
    QTimer saveTimer;
    SharedValueSaves saves;
    // The stamps of the stored tree as this copy last read or wrote it, and of this copy's tree
    // then (empty when the stored one could not be read: the tree in use is a change).
    QByteArray storedStamp;
    QByteArray ownStamp;
};

CustomRangeTreeModelController::CustomRangeTreeModelController(QObject* parent)
    : QObject(parent), d(std::make_unique<CustomRangeTreeModelControllerPrivate>(this)) {
    d->storeState(tr("initial snapshot"));
}

CustomRangeTreeModelController::~CustomRangeTreeModelController() = default;

HandRangeTreeModel* CustomRangeTreeModelController::GetCustomRangeTreeModel() const {
    return &d->treeModel;
}

CustomRangeTreeHistoryTableModel* CustomRangeTreeModelController::GetCustomRangeTreeHistoryModel()
    const {
    return &d->historyModel;
}

const TreeHistorySnapshot* CustomRangeTreeModelController::StoreState(QString changeMessage) {
    return d->storeState(changeMessage);
}

void CustomRangeTreeModelController::SyncWithStore() {
    d->save();
}

void CustomRangeTreeModelController::Undo() {
    d->historyModel.Undo();
}

void CustomRangeTreeModelController::Redo() {
    d->historyModel.Redo();
}

void CustomRangeTreeModelController::MarkNextRenameAsInsert() {
    d->markNextRenameAsInsert = true;
}

QString CustomRangeTreeModelController::IndexLabel(const QModelIndex& index) const {
    return d->indexLabel(index);
}

QString CustomRangeTreeModelController::IndexLabelWithoutName(const QModelIndex& index) const {
    const TreeNode* node = CustomRangeTreeModelControllerPrivate::nodeAt(index);
    if (node == nullptr) return {};
    return d->kindWord(index);
}

QString CustomRangeTreeModelController::TakeLoadProblem() {
    QString problem;
    std::swap(problem, d->loadProblem);
    if (!problem.isEmpty()) d->unkept.Told();
    return problem;
}

QString CustomRangeTreeModelController::GetUnreadableTreeBackupPath() const {
    return d->backupPath;
}

}  // namespace ui

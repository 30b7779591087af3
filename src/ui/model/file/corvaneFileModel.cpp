#include "ui/model/file/corvaneFileModel.h"

#include <QFile>
#include <string>
#include <utility>
#include <vector>

#include "backend/serialization/boundedFile.h"
#include "backend/serialization/importLimits.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/exception/exceptions.h"
#include "ui/model/file/corvaneDocument.h"
#include "ui/utility/fileSaving.h"

namespace ui {

CorvaneFileModel::CorvaneFileModel(MainHistoryTableModel* model, QObject* parent)
    : QObject(parent), historyTableModel(model) {
    if (historyTableModel != nullptr)
        connect(historyTableModel, &MainHistoryTableModel::snapshotSelected, this,
                [this] { setUnsavedChanges(true); });
}

void CorvaneFileModel::setUnsavedChanges(bool unsaved) {
    unsavedChanges = unsaved;
    QString name = filePath.value_or(tr("newAnalysis") + QStringLiteral(".cv2"));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    emit fileStateChanged(name, unsavedChanges);
}

void CorvaneFileModel::saveToFileSilently(const QString& path) {
    if (historyTableModel == nullptr) return;
    const auto* snapshot = historyTableModel->GetSnapshot(historyTableModel->GetCurrentIndex());
    if (snapshot == nullptr) return;
    // The whole text first; the target is replaced only by a complete, committed file.
    const std::string text = corvaneDocument::write(*snapshot);
    QString cause;
    switch (fileSaving::write(path, QByteArray::fromStdString(text), &cause)) {
        case fileSaving::Result::Saved:
        // Only writes through a temporary name of their own tell a failed sync apart.
        case fileSaving::Result::NotSynced:
            return;
        case fileSaving::Result::NotOpened:
            CORVANE_THROW(exception::FileWriteError,
                          withCause(tr("File could not be opened for writing."), cause));
        case fileSaving::Result::NotWritten:
            CORVANE_THROW(exception::FileWriteError,
                          withCause(tr("File could not be written."), cause));
    }
}

std::string CorvaneFileModel::withCause(const QString& failure, const QString& cause) {
    // The system's word for it, as one sentence with the failure: "...: No space left on device."
    // A device that was given no cause says "Unknown error": then there is none to tell.
    const QString said = cause.trimmed();
    if (said.isEmpty() || said == QFile().errorString()) return failure.toStdString();
    QString sentence = failure;
    if (sentence.endsWith(QLatin1Char('.'))) sentence.chop(1);
    sentence += QStringLiteral(": ") + said;
    if (!sentence.endsWith(QLatin1Char('.'))) sentence += QLatin1Char('.');
    return sentence.toStdString();
}

void CorvaneFileModel::SaveToFileSilently(QString path) {
    saveToFileSilently(path);
}

void CorvaneFileModel::SaveToFile(QString path) {
    if (historyTableModel == nullptr ||
        historyTableModel->GetSnapshot(historyTableModel->GetCurrentIndex()) == nullptr)
        return;
    saveToFileSilently(path);
    filePath = path;
    setUnsavedChanges(false);
}

void CorvaneFileModel::mergeNewestTwo() {
    const QModelIndex below = historyTableModel->index(1, 0);
    historyTableModel->RemoveSnapshots(below, below);
}

void CorvaneFileModel::LoadFromFile(QString path) {
    if (historyTableModel == nullptr) return;
    // Only a regular file is opened, and only up to the import limit.
    std::string bytes = backend::serialization::readBoundedFile(
        QFile::encodeName(path).toStdString(), backend::serialization::kMaxImportFileBytes);

    // Everything is read and checked before the history changes.
    corvaneDocument::Content content = corvaneDocument::read(std::move(bytes));

    MainHistoryTableModel& model = *historyTableModel;
    const int rowsBefore = model.rowCount();
    const int currentRowBefore = model.GetCurrentIndex().row();
    const bool unsavedBefore = unsavedChanges;
    try {
        // One new snapshot receives the whole document: each later push is merged into it.
        model.PushBoard(content.board.value_or(std::string()));
        if (content.deadCards) {
            model.PushDeadcards(*content.deadCards);
            mergeNewestTwo();
        }
        if (content.names) {
            for (int player = 0; player < corvaneDocument::kPlayers; ++player) {
                model.PushPlayerName(player, (*content.names)[static_cast<std::size_t>(player)]);
                mergeNewestTwo();
            }
        }
        if (content.playerTrees) {
            std::vector<const backend::range::Tree*> trees;
            for (const auto& tree : *content.playerTrees) trees.push_back(&tree);
            model.PushAllPlayerRanges(trees);
            mergeNewestTwo();
            // The snapshot holds them now: the read trees go before the models take their own
            // copies, so that a large document is held twice at most, not three times.
            content.playerTrees.reset();
        }
        if (content.evFe) {
            model.PushEvFeSnapshot(content.evFe->tree, content.evFe->RangeTreePointers());
            mergeNewestTwo();
            content.evFe.reset();
        }
    } catch (...) {
        // Only a push that could not be made (memory) ends here: the history goes back to where it
        // was, with its former current snapshot (which the models still show).
        const int added = model.rowCount() - rowsBefore;
        if (added > 0 && currentRowBefore >= 0) {
            model.SelectSnapshot(model.index(currentRowBefore + added, 0));
            model.RemoveSnapshots(model.index(0, 0), model.index(added - 1, 0));
        }
        setUnsavedChanges(unsavedBefore);
        throw;
    }

    // The oldest snapshot and the loaded one remain.
    if (model.rowCount() > 2)
        model.RemoveSnapshots(model.index(1, 0), model.index(model.rowCount() - 2, 0));
    model.SelectSnapshot(model.GetCurrentIndex());
    filePath = path;
    setUnsavedChanges(false);
}

void CorvaneFileModel::CreateNewFile() {
    if (historyTableModel == nullptr) return;
    MainHistoryTableModel& model = *historyTableModel;
    if (model.rowCount() > 0) model.SelectSnapshot(model.index(model.rowCount() - 1, 0));
    if (model.rowCount() >= 2)
        model.RemoveSnapshots(model.index(0, 0), model.index(model.rowCount() - 2, 0));
    filePath.reset();
    setUnsavedChanges(false);
}

}  // namespace ui

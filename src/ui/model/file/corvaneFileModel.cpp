#include "ui/model/file/corvaneFileModel.h"

#include <QFile>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/serialization/boundedFile.h"
#include "backend/serialization/importLimits.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/exception/exceptions.h"
#include "ui/model/file/corvaneDocument.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/memoryRelease.h"

namespace ui {

using backend::serialization::MainHistorySnapshot;

CorvaneFileModel::CorvaneFileModel(MainHistoryTableModel* model, QObject* parent)
    : QObject(parent), historyTableModel(model) {
    if (historyTableModel != nullptr)
        connect(historyTableModel, &MainHistoryTableModel::snapshotSelected, this, [this] {
            ++changes;
            setUnsavedChanges(true);
        });
}

CorvaneFileModel::~CorvaneFileModel() {
    // Nothing is lost at the end: a file being written is finished.
    if (autoSaveJob) autoSaveJob->outcome.wait();
}

void CorvaneFileModel::setUnsavedChanges(bool unsaved) {
    unsavedChanges = unsaved;
    const QString newAnalysis = tr("newAnalysis") + QStringLiteral(".cv2");
    QString name =
        filePath.value_or(recovered && !recoveredFrom.isEmpty() ? recoveredFrom : newAnalysis);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    emit fileStateChanged(name, unsavedChanges);
}

void CorvaneFileModel::ForceClearFilePath() {
    filePath.reset();
    fileStamp.reset();
}

void CorvaneFileModel::forgetRecovery() {
    recovered = false;
    recoveredFrom.clear();
}

std::optional<documentStamp::Stamp> CorvaneFileModel::ChangedFileOnDisk() const {
    if (!filePath || !fileStamp) return std::nullopt;
    documentStamp::Stamp now = documentStamp::ofFile(*filePath);
    if (now == *fileStamp) return std::nullopt;
    return now;
}

QByteArray CorvaneFileModel::saveToFileSilently(const QString& path, QString& notSynced,
                                                const std::optional<std::string>& origin) {
    notSynced.clear();
    if (historyTableModel == nullptr) return {};
    const auto* snapshot = historyTableModel->GetSnapshot(historyTableModel->GetCurrentIndex());
    if (snapshot == nullptr) return {};
    return writeSnapshot(*snapshot, path, origin, notSynced);
}

QByteArray CorvaneFileModel::writeSnapshot(const MainHistorySnapshot& snapshot, const QString& path,
                                           const std::optional<std::string>& origin,
                                           QString& notSynced) {
    // The whole text first; the target is replaced only by a complete, committed file.
    const QByteArray text = QByteArray::fromStdString(corvaneDocument::write(snapshot, origin));
    QString cause;
    switch (fileSaving::write(path, text, &cause)) {
        case fileSaving::Result::Saved:
            return text;
        // The file holds the new text: only its folder's sync failed.
        case fileSaving::Result::NotSynced:
            notSynced = cause;
            return text;
        case fileSaving::Result::NotOpened:
            CORVANE_THROW(exception::FileWriteError,
                          withCause(tr("File could not be opened for writing."), cause));
        case fileSaving::Result::NotWritten:
            CORVANE_THROW(exception::FileWriteError,
                          withCause(tr("File could not be written."), cause));
    }
    return {};
}

std::string CorvaneFileModel::withCause(const QString& failure, const QString& cause) {
    return fileSaving::withCause(failure, cause).toStdString();
}

CorvaneFileModel::AutoSaveStart CorvaneFileModel::StartAutoSave(const QString& path) {
    if (autoSaveJob) return AutoSaveStart::Busy;
    if (historyTableModel == nullptr) return AutoSaveStart::Unchanged;
    const auto* current = historyTableModel->GetSnapshot(historyTableModel->GetCurrentIndex());
    if (current == nullptr) return AutoSaveStart::Unchanged;
    const QString belongsTo = filePath.value_or(recovered ? recoveredFrom : QString());
    AutoSaved what{changes, path, belongsTo.toStdString()};
    if (lastAutoSaved == what) return AutoSaveStart::Unchanged;
    // The copy shares the snapshot's stored trees and EV/FE memento, which it keeps alive and
    // nobody changes; the live models are not read.
    auto snapshot = std::make_shared<const MainHistorySnapshot>(*current);
    const int number = ++autoSaveJobs;
    CorvaneFileModel* model = this;
    std::future<std::pair<std::string, QString>> outcome =
        std::async(std::launch::async, [snapshot, path, origin = what.origin, model, number] {
            std::string message;
            QString notSynced;
            try {
                writeSnapshot(*snapshot, path, origin, notSynced);
            } catch (const std::exception& error) {
                message = error.what();
                if (message.empty()) message = "File could not be written.";
            } catch (...) {
                message = "File could not be written.";
            }
            // Reported on the model's thread (the model waits for this write before it goes; a
            // report that comes after it is dropped).
            QMetaObject::invokeMethod(
                model, [model, number] { model->finishAutoSave(number); }, Qt::QueuedConnection);
            return std::make_pair(std::move(message), std::move(notSynced));
        });
    autoSaveJob = AutoSaveJob{number, std::move(what), std::move(outcome)};
    return AutoSaveStart::Started;
}

void CorvaneFileModel::WaitForAutoSave() {
    if (autoSaveJob) finishAutoSave(autoSaveJob->number);
}

void CorvaneFileModel::finishAutoSave(int number) {
    // Already reported (WaitForAutoSave) when the queued report comes.
    if (!autoSaveJob || autoSaveJob->number != number) return;
    const auto [failure, notSynced] = autoSaveJob->outcome.get();
    if (failure.empty()) lastAutoSaved = autoSaveJob->what;
    autoSaveJob.reset();
    emit autoSaveFinished(QString::fromStdString(failure), notSynced);
}

QString CorvaneFileModel::SaveToFile(QString path) {
    if (historyTableModel == nullptr ||
        historyTableModel->GetSnapshot(historyTableModel->GetCurrentIndex()) == nullptr)
        return QString();
    QString notSynced;
    const QByteArray written = saveToFileSilently(path, notSynced);
    filePath = path;
    // Taken through the path, as every later look at the file is: the file the links lead to.
    fileStamp = documentStamp::ofBytes(path, written);
    forgetRecovery();
    setUnsavedChanges(false);
    return notSynced;
}

void CorvaneFileModel::mergeNewestTwo() {
    const QModelIndex below = historyTableModel->index(1, 0);
    historyTableModel->RemoveSnapshots(below, below);
}

std::optional<std::string> CorvaneFileModel::CurrentWriteProblem() const {
    if (historyTableModel == nullptr) return std::nullopt;
    const MainHistorySnapshot* current =
        historyTableModel->GetSnapshot(historyTableModel->GetCurrentIndex());
    if (current == nullptr) return std::nullopt;
    std::vector<backend::range::Tree> restored;
    return corvaneDocument::limitProblem(corvaneDocument::stateOf(*current, restored));
}

void CorvaneFileModel::LoadFromFile(QString path) {
    if (historyTableModel == nullptr) return;
    // Only a regular file is opened, and only up to the import limit.
    std::string bytes = backend::serialization::readBoundedFile(
        QFile::encodeName(path).toStdString(), backend::serialization::kMaxImportFileBytes);
    // The file as it was read: a later save tells whether something else wrote it since.
    const documentStamp::Stamp stamp = documentStamp::ofBytes(
        path, QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())));

    // Everything is read and checked before the history changes.
    corvaneDocument::Content content = corvaneDocument::read(std::move(bytes));
    std::optional<std::string> origin = std::move(content.origin);

    const bool startInHistory = !newAnalysis.has_value();
    keepNewAnalysis();
    pushDocument(content, startInHistory);
    startHistoryAtCurrent();
    filePath = path;
    fileStamp = stamp;
    readOrigin = std::move(origin);
    forgetRecovery();
    setUnsavedChanges(false);
    // The previous document's history and trees are gone by now.
    memoryRelease::giveFreedMemoryBack();
}

void CorvaneFileModel::keepNewAnalysis() {
    MainHistoryTableModel& model = *historyTableModel;
    // Until the first document is opened the oldest snapshot is the start state, to which a new
    // document returns; the opened document's history will not hold it, so its document is kept.
    if (newAnalysis || model.rowCount() == 0) return;
    const auto* oldest = model.GetSnapshot(model.index(model.rowCount() - 1, 0));
    try {
        std::string text = corvaneDocument::write(*oldest);
        // Kept only when it reads back: a new document is then always this one.
        corvaneDocument::read(QByteArray::fromStdString(text));
        newAnalysis = std::move(text);
    } catch (const std::exception&) {
        // The start state stays the history's oldest snapshot (see startHistoryAtCurrent).
    }
}

void CorvaneFileModel::pushAllOrNothing(const std::function<void()>& pushes) {
    MainHistoryTableModel& model = *historyTableModel;
    const int rowsBefore = model.rowCount();
    const int currentRowBefore = model.GetCurrentIndex().row();
    const bool unsavedBefore = unsavedChanges;
    // A document is pushed part by part into one new snapshot: each part's push adds its row,
    // merged into the one before, also where the part is as it was.
    const MainHistoryTableModel::UnchangedPushesKept everyPart(model);
    try {
        pushes();
    } catch (...) {
        // Only a push that could not be made (memory) ends here: the history goes back to where it
        // was, with its former current snapshot (which the models still show).
        const int added = model.rowCount() - rowsBefore;
        if (added > 0 && currentRowBefore >= 0) {
            model.SelectSnapshot(model.index(currentRowBefore + added, 0));
            model.RemoveSnapshots(model.index(0, 0), model.index(added - 1, 0));
        } else if (currentRowBefore >= 0) {
            model.MakeCurrentForNextPush(model.index(currentRowBefore, 0));
        }
        setUnsavedChanges(unsavedBefore);
        throw;
    }
}

void CorvaneFileModel::pushDocument(corvaneDocument::Content& content, bool startInHistory) {
    MainHistoryTableModel& model = *historyTableModel;
    // The trainer's scenario ranges are no part of a document: they stay as they are now.
    const MainHistorySnapshot* current = model.GetSnapshot(model.GetCurrentIndex());
    const MainHistorySnapshot trainer = current != nullptr ? *current : MainHistorySnapshot();
    pushAllOrNothing([&] {
        // The document's snapshot starts from the new analysis, so that whatever the file does
        // not hold is the new analysis's, not the previous document's: the oldest snapshot while
        // the history still holds the start state, else the start state's kept document.
        if (startInHistory || !newAnalysis) {
            const QModelIndex oldest = model.index(model.rowCount() - 1, 0);
            if (model.GetSnapshot(oldest) != nullptr) model.MakeCurrentForNextPush(oldest);
        } else {
            corvaneDocument::Content start =
                corvaneDocument::read(QByteArray::fromStdString(*newAnalysis));
            pushContent(start);
        }
        const MainHistorySnapshot* base = model.GetSnapshot(model.GetCurrentIndex());
        // One new snapshot receives the whole document: each later push is merged into it.
        model.PushBoard(content.board.value_or(base != nullptr ? base->boardText : std::string()));
        if (current != nullptr && trainer.trainingScenarioTree != nullptr) {
            model.PushTrainingScenarioRangeSnapshot(trainer.trainingScenarioIdentifier,
                                                    trainer.trainingScenarioTree->Restore());
            mergeNewestTwo();
        }
        if (current != nullptr && trainer.rangeToTrain) {
            model.PushTrainingScenarioRangeToTrainSnapshot(trainer.trainingScenarioIdentifier,
                                                           *trainer.rangeToTrain);
            mergeNewestTwo();
        }
        content.board.reset();
        pushContentParts(content);
    });
}

void CorvaneFileModel::pushContent(corvaneDocument::Content& content) {
    pushAllOrNothing([&] {
        // One new snapshot receives the whole document: each later push is merged into it.
        historyTableModel->PushBoard(content.board.value_or(std::string()));
        pushContentParts(content);
    });
}

void CorvaneFileModel::pushContentParts(corvaneDocument::Content& content) {
    MainHistoryTableModel& model = *historyTableModel;
    // Each push is merged into the snapshot just pushed.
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
}

void CorvaneFileModel::startHistoryAtCurrent() {
    MainHistoryTableModel& model = *historyTableModel;
    // The document just pushed (row 0) is the first step of its history: nothing before it is
    // undone into, so the state before the open can never be saved under the document's name.
    // Only when the start state could not be kept aside does it stay as the oldest snapshot.
    const int last = model.rowCount() - (newAnalysis ? 1 : 2);
    if (last >= 1) model.RemoveSnapshots(model.index(1, 0), model.index(last, 0));
    model.SelectSnapshot(model.GetCurrentIndex());
}

void CorvaneFileModel::RecoverFromFile(QString path) {
    if (historyTableModel == nullptr) return;
    LoadFromFile(path);
    filePath.reset();
    fileStamp.reset();
    recovered = true;
    recoveredFrom = QString::fromStdString(readOrigin.value_or(std::string()));
    setUnsavedChanges(true);
}

void CorvaneFileModel::CreateNewFile() {
    if (historyTableModel == nullptr) return;
    MainHistoryTableModel& model = *historyTableModel;
    if (newAnalysis) {
        // The start state left the history with the first opened document: it comes back from
        // its document, which was checked to read back when it was kept.
        corvaneDocument::Content content =
            corvaneDocument::read(QByteArray::fromStdString(*newAnalysis));
        pushContent(content);
        startHistoryAtCurrent();
    } else {
        if (model.rowCount() > 0) model.SelectSnapshot(model.index(model.rowCount() - 1, 0));
        if (model.rowCount() >= 2)
            model.RemoveSnapshots(model.index(0, 0), model.index(model.rowCount() - 2, 0));
    }
    filePath.reset();
    fileStamp.reset();
    forgetRecovery();
    setUnsavedChanges(false);
    // The previous document's history and trees are gone by now.
    memoryRelease::giveFreedMemoryBack();
}

}  // namespace ui

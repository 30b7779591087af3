#pragma once

// The analysis document of the main window: saving writes the main history's current snapshot,
// loading pushes a document into the history as one new snapshot built on the new analysis,
// selects it and removes every other one (an opened document starts its history: nothing to
// undo), and a new document goes back to the start state (the oldest snapshot until a document
// was opened, then the start state's document, kept aside at the first open). The model keeps the
// document's path, whether the analysis changed since, the stamp of the file as it last read or
// wrote it (so that a save can tell that another program or copy changed it meanwhile) and, for
// an analysis recovered from an auto-save, the document it came from. It reports failures by
// exceptions (no dialogs of its own). GUI thread only; the auto-save writes on a worker thread of
// its own (StartAutoSave).

#include <QObject>
#include <QString>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "ui/model/file/documentStamp.h"

namespace backend::serialization {
struct MainHistorySnapshot;
}

namespace ui {

class MainHistoryTableModel;
namespace corvaneDocument {
struct Content;
}

class CorvaneFileModel : public QObject {
    Q_OBJECT
public:
    // Without a history table model every file operation returns at once and does nothing.
    explicit CorvaneFileModel(MainHistoryTableModel* model, QObject* parent = nullptr);
    // Waits for an auto-save still being written (its end is not reported).
    ~CorvaneFileModel() override;

    bool AreThereUnsavedChanges() const { return unsavedChanges; }
    std::optional<QString> GetFilePath() const { return filePath; }
    void ForceSetUnsavedChangesFlag(bool unsaved) { setUnsavedChanges(unsaved); }
    // Forgets the path (and the stamp of its file); emits nothing.
    void ForceClearFilePath();

    // The file as this model last read it from the path or wrote it there; absent without a path.
    const std::optional<documentStamp::Stamp>& GetFileStamp() const { return fileStamp; }
    // The document's file as it is on disk now, when it is no longer what this model last read or
    // wrote (another program or another running copy changed, replaced or removed it); nothing
    // while it is the same, and for a document without a path. Reads the file.
    std::optional<documentStamp::Stamp> ChangedFileOnDisk() const;

    // Whether the analysis was recovered from an auto-save and has not been saved, opened or
    // replaced by a new document since.
    bool IsRecovered() const { return recovered; }
    // The path of the document a recovered analysis came from; empty for a new analysis.
    QString RecoveredFrom() const { return recoveredFrom; }

    void CreateNewFile();
    // Writes the current snapshot atomically, then remembers the path and clears the flag. Throws
    // ui::exception::FileWriteError, whose message ends with the system's cause ("File could not
    // be opened for writing: Permission denied."); the target file, the path and the flag then
    // stay as they were. The file written is the one the path leads to through any symbolic links.
    // Returns empty, or the system's error when the file holds the new text but its folder could
    // not be synced (the save counts as done: fileSaving::notSyncedText tells it).
    QString SaveToFile(QString path);

    // The auto-save: SaveToFile's write, changing neither path nor flag, made on a worker thread
    // from a copy of the current snapshot (which holds what it names alive and never changes), so
    // that a long analysis never holds the window while its text is made and written. The file
    // also names the document the analysis belongs to (the path, or the one a recovered analysis
    // came from), for a recovery from it. Written only when the
    // analysis, the path or the document it names changed since the last auto-save that
    // succeeded (Unchanged: nothing to write, and nothing is reported); never while the previous
    // one is still being written (Busy). Started: autoSaveFinished reports the end on this
    // object's thread.
    // Whether no file could hold the current analysis as it is (the reader's limit it is beyond,
    // untranslated, as write would refuse it): Save fails then as the auto-save does, wherever it
    // writes. Nothing when it can be written (or there is nothing to write). Writes the document's
    // text in memory, on this thread.
    std::optional<std::string> CurrentWriteProblem() const;
    enum class AutoSaveStart { Started, Unchanged, Busy };
    AutoSaveStart StartAutoSave(const QString& path);
    bool IsAutoSaving() const { return autoSaveJob.has_value(); }
    // Blocks until a running auto-save is written and reports its end (autoSaveFinished) now.
    void WaitForAutoSave();
    // Reads the whole document first and changes the history only when all of it is valid; then
    // selects the loaded snapshot as the history's only one, remembers the path and clears the
    // flag. Throws ui::exception::FileReadError, and passes on the refusals of the range-tree and
    // EV/FE readers (backend::exception::RangeSerializeError, each with its cause); on any error
    // history, path and flag stay as they were.
    // Whatever the document does not hold (dead cards, names, ranges, the EV/FE tree) is the new
    // analysis's, never the previous document's; the trainer's scenario ranges, which no document
    // holds, stay as they are.
    void LoadFromFile(QString path);
    // Loads an auto-save as LoadFromFile does, then as a recovered analysis: without a path,
    // unsaved, and named after the document it came from (RecoveredFrom). Throws as LoadFromFile.
    void RecoverFromFile(QString path);

signals:
    // Display name (the last part of the path, or "newAnalysis.cv2"; for a recovered analysis the
    // last part of the path it came from) and the unsaved flag.
    void fileStateChanged(QString filename, bool unsavedChanges);
    // The end of an auto-save that was started: the failure's message (untranslated, as the
    // exception gave it), empty when the file was written; and when it was written, the system's
    // error of a failed folder sync (empty when synced).
    void autoSaveFinished(QString failure, QString notSynced);

private:
    void setUnsavedChanges(bool unsaved);
    // Writes the current snapshot, with the document it belongs to when origin is given; returns
    // the bytes written (empty when there was nothing to write). notSynced receives the error of
    // a failed folder sync after the file got the new text (else it is cleared).
    QByteArray saveToFileSilently(const QString& path, QString& notSynced,
                                  const std::optional<std::string>& origin = std::nullopt);
    // Writes the snapshot's document to the path atomically; returns the bytes written, and
    // notSynced as saveToFileSilently. Reads nothing but the snapshot: also called on the
    // auto-save's worker thread.
    static QByteArray writeSnapshot(const backend::serialization::MainHistorySnapshot& snapshot,
                                    const QString& path, const std::optional<std::string>& origin,
                                    QString& notSynced);
    void forgetRecovery();
    // The failure's sentence followed by the system's cause, ending with one stop.
    static std::string withCause(const QString& failure, const QString& cause);
    void mergeNewestTwo();
    // Keeps the document of the start state (the oldest snapshot) before the first open.
    void keepNewAnalysis();
    // Pushes the content as one new snapshot; on failure the history is as it was and the
    // exception passes on.
    void pushContent(corvaneDocument::Content& content);
    // Pushes an opened document as one new snapshot built on the new analysis (the oldest
    // snapshot while startInHistory, else the kept start state), with the trainer's scenario
    // ranges as they are now; on failure the history is as it was and the exception passes on.
    void pushDocument(corvaneDocument::Content& content, bool startInHistory);
    // The pushes of every part the content holds but its board, each merged into the newest
    // snapshot.
    void pushContentParts(corvaneDocument::Content& content);
    // Runs the pushes; when one of them throws, the history goes back to where it was before them
    // and the exception passes on.
    void pushAllOrNothing(const std::function<void()>& pushes);
    // Removes every snapshot but the current (newest) one and applies it.
    void startHistoryAtCurrent();

    // What an auto-save wrote or writes: the analysis as it stood at a count of its changes, to a
    // path, naming a document.
    struct AutoSaved {
        unsigned long long changes = 0;
        QString path;
        std::string origin;
        bool operator==(const AutoSaved& other) const {
            return changes == other.changes && path == other.path && origin == other.origin;
        }
    };
    struct AutoSaveJob {
        int number = 0;
        AutoSaved what;
        // The failure's message, empty when written; then the folder sync's error, if any.
        std::future<std::pair<std::string, QString>> outcome;
    };
    void finishAutoSave(int number);

    MainHistoryTableModel* historyTableModel = nullptr;
    // Counts every change of the history's current snapshot.
    unsigned long long changes = 0;
    std::optional<AutoSaved> lastAutoSaved;
    std::optional<AutoSaveJob> autoSaveJob;
    int autoSaveJobs = 0;
    bool unsavedChanges = false;
    std::optional<QString> filePath;
    // The start state's document, once the history no longer holds the start state.
    std::optional<std::string> newAnalysis;
    std::optional<documentStamp::Stamp> fileStamp;
    bool recovered = false;
    QString recoveredFrom;
    // The origin an auto-save named, of the last document read.
    std::optional<std::string> readOrigin;
};

}  // namespace ui

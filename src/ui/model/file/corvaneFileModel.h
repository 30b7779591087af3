#pragma once

// The analysis document of the main window: saving writes the main history's current snapshot,
// loading pushes a document into the history as one new snapshot, selects it and removes every
// other one (an opened document starts its history: nothing to undo), and a new document goes
// back to the start state (the oldest snapshot until a document was opened, then the start
// state's document, kept aside at the first open). The model keeps the document's path and
// whether the analysis changed since, and reports failures by exceptions (no dialogs of its
// own). GUI thread only.

#include <QObject>
#include <QString>
#include <optional>
#include <string>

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

    bool AreThereUnsavedChanges() const { return unsavedChanges; }
    std::optional<QString> GetFilePath() const { return filePath; }
    void ForceSetUnsavedChangesFlag(bool unsaved) { setUnsavedChanges(unsaved); }
    // Forgets the path; emits nothing.
    void ForceClearFilePath() { filePath.reset(); }

    void CreateNewFile();
    // Writes the current snapshot atomically, then remembers the path and clears the flag. Throws
    // ui::exception::FileWriteError, whose message ends with the system's cause ("File could not
    // be opened for writing: Permission denied."); the target file, the path and the flag then
    // stay as they were.
    void SaveToFile(QString path);
    // The same write, changing neither path nor flag (the auto-save).
    void SaveToFileSilently(QString path);
    // Reads the whole document first and changes the history only when all of it is valid; then
    // selects the loaded snapshot as the history's only one, remembers the path and clears the
    // flag. Throws ui::exception::FileReadError, and passes on the errors of the range-tree and
    // EV/FE readers and of number parsing; on any error history, path and flag stay as they were.
    void LoadFromFile(QString path);

signals:
    // Display name (the last part of the path, or "newAnalysis.cv2") and the unsaved flag.
    void fileStateChanged(QString filename, bool unsavedChanges);

private:
    void setUnsavedChanges(bool unsaved);
    void saveToFileSilently(const QString& path);
    // The failure's sentence followed by the system's cause, ending with one stop.
    static std::string withCause(const QString& failure, const QString& cause);
    void mergeNewestTwo();
    // Keeps the document of the start state (the oldest snapshot) before the first open.
    void keepNewAnalysis();
    // Pushes the content as one new snapshot; on failure the history is as it was and the
    // exception passes on.
    void pushContent(corvaneDocument::Content& content);
    // Removes every snapshot but the current (newest) one and applies it.
    void startHistoryAtCurrent();

    MainHistoryTableModel* historyTableModel = nullptr;
    bool unsavedChanges = false;
    std::optional<QString> filePath;
    // The start state's document, once the history no longer holds the start state.
    std::optional<std::string> newAnalysis;
};

}  // namespace ui

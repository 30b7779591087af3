#pragma once

// The user's training sets as a table: the set's name (editable) and its number of scenarios.
// Loaded from the settings at construction, written back on request (StoreToSettings) and after
// an import.
// Each set is its own heap object, so references to a set and its scenarios stay valid while
// other rows come and go. GUI thread only.
//
// An import of a sets file ("Import all", StartImport) reads the text on the worker pool by the
// calculation-job protocol (ui/model/calculation/calculationJob.h) and replaces the sets on the
// GUI thread once the whole text was read; the replaced sets are released on the pool as well, so
// that neither a large file nor the sets it replaces hold up the window.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/rangeTrainer/trainingScenario.h"
#include "ui/model/calculation/calculationJob.h"
#include "ui/model/sharedValueSaves.h"
#include "ui/utility/unreadableTextBackup.h"

namespace backend::threading {
class ThreadPool;
}

namespace ui {

class TrainingSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Sets = std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSet>>;
    // What an import job read: the sets, or why it could not read them.
    struct ImportRead {
        std::shared_ptr<Sets> sets;
        QString problem;
        // What was changed to bring the sets into the shape the trainer takes
        // (trainingSetRules), for the user; empty when nothing was.
        QString changes;
    };

    explicit TrainingSetModel(QObject* parent = nullptr);
    ~TrainingSetModel() override;

    // Reads the stored sets (the built-in sets when nothing is stored), beyond the import's limits
    // as well (backend::serialization::TrainerText::OwnStore). A stored text that cannot be read,
    // or holds sets the trainer refuses (trainingSetRules), is kept in a backup file, the built-in
    // sets are used instead and a message waits in TakeLoadProblem; sets read with changes
    // (trainingSetRules), all of them read, are used with a message in TakeLoadChanges that
    // tells the changes, and are a change of the stored ones (written at the next store).
    void LoadFromSettings();
    // The message about unreadable stored sets, once; empty otherwise.
    QString TakeLoadProblem();
    // The message about the changes the trainer's rules made to stored sets that were read, once;
    // empty otherwise.
    QString TakeLoadChanges() { return std::exchange(loadChanges, QString()); }

    // Rows are sets; a valid parent has no rows or columns.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Column 0 gives the set's label for display and for editing (a name editor opens with it).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Renames a set (column 0, edit role) and announces the change; the label it has already
    // changes and announces nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // False, changing nothing, when the rows are not all in the list.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Append(std::unique_ptr<backend::rangeTrainer::TrainingSet>&& set);
    // Appends a deep copy of the index's set under the new identifier; when the sets cannot grow
    // by it (ProblemWithNewSet) nothing changes and the problem is returned, else an empty text.
    // Throws std::out_of_range for a row outside the list.
    QString CopyAndAppend(const QModelIndex& index, std::string identifier);

    // The sets grow only as far as the import reads them back
    // (backend::serialization::trainingSetsLimitProblem): these tell, before a change, why the
    // sets with the change would be beyond those limits, in a sentence for the user; an empty text
    // when the change keeps them within. A new set appended:
    QString ProblemWithNewSet(const backend::rangeTrainer::TrainingSet& set) const;
    // A new scenario (as TrainingScenario's constructor makes it) appended to the index's set
    // (empty for an index outside the list):
    QString ProblemWithNewScenario(const QModelIndex& index) const;
    // The range of the node (a range node of one of the scenarios) become the changed range:
    // the sentence for the user, empty when the sets would stay within the limits or the node
    // is not one of theirs.
    QString ProblemWithChangedRange(const backend::range::TreeRangeNode& node,
                                    const backend::range::HandRange& changed) const;
    // The sentence for the limit a text of sets is beyond (a file about to be exported); empty when
    // it is within them all.
    static QString LimitProblem(const std::string& text);
    void SetTrainingSets(Sets sets);

    // Null when the row is outside the list.
    backend::rangeTrainer::TrainingSet* GetTrainingSet(const QModelIndex& index);
    // The first set with exactly that identifier; null when none has it.
    const backend::rangeTrainer::TrainingSet* GetTrainingSet(const std::string& identifier) const;
    const Sets& GetTrainingSets() const;
    // The scenarios of the index's set. Throws std::out_of_range for a row outside the list.
    std::list<backend::rangeTrainer::TrainingScenario>& GetTrainingScenarios(
        const QModelIndex& index);

    // Writes the sets to the store. The store is read back whatever its size (it is the user's
    // own); the sets only grow within the import's limits in this version, and a store beyond them
    // from an older version is kept as it is read. When another running copy of the program
    // stored sets since this model last read or wrote them, unchanged sets take the stored ones and
    // changed ones ask which to keep (both: the stored sets with this model's sets they lack
    // appended). Asked for while its question is open, it runs once the user has answered, with
    // the sets of that moment. Stored sets that could not be read nor kept in a file stay stored
    // until a copy of them is kept (tried again at each write) or the user changes the sets after
    // the message of TakeLoadProblem was taken (to be shown).
    void StoreToSettings();
    // Takes the sets another running copy stored since this model last read or wrote them, as
    // StoreToSettings does (sets changed here as well ask). Nothing while an import runs.
    void SyncWithStore();
    // All sets as compact JSON text.
    QString DumpTrainingSets() const;
    // Replaces all sets by those of the application's own text (the store, the built-in sets),
    // read whatever its size and in the shape the trainer takes (trainingSetRules); the empty
    // text changes nothing. Throws the JSON readers' exceptions and trainingSetRules::Refused,
    // leaving the model unchanged.
    void SetTrainingSetsFromJson(const QString& text);

    // The pool that imports read on; without one an import reads on the calling thread.
    void SetThreadPool(backend::threading::ThreadPool& pool) { threadPool = &pool; }
    // Reads the text of an imported file (UTF-8) and replaces all sets by those it holds, in the
    // shape the trainer takes (trainingSetRules, the changes in TakeImportChanges), stores them
    // (StoreToSettings), then emits importFinished. A text that cannot be read, holds sets the
    // trainer refuses, or holds no set (blank, "null", "[]"), changes nothing and is reported
    // through importFinished. With a pool the text is read there and the sets are replaced later
    // on the GUI thread; a new import stops the previous one. The text is taken as it is, not
    // copied.
    void StartImport(std::string text);
    void StartImport(const QByteArray& text) { StartImport(text.toStdString()); }
    // An import was started and has not finished.
    bool IsImportRunning() const { return jobs.IsRunning(); }
    // What the last import that replaced the sets changed to bring them into the shape the
    // trainer takes, for the user, once; empty when it changed nothing.
    QString TakeImportChanges() { return std::exchange(importChanges, QString()); }

signals:
    // The end of an import: an empty problem when the sets were replaced, else why not (the
    // JSON reader's message, or "The file holds no training sets.").
    void importFinished(QString problem);
    // The stored sets, read again after another copy stored them (its sets taken, or both
    // kept), could not be read: the built-in sets are in use, and TakeLoadProblem says why and
    // where the unreadable text is kept; or they were read with changes, which TakeLoadChanges
    // tells.
    void storedSetsUnreadable();
    // Emitted by the import job on a pool thread; delivered to finishImport on the GUI thread.
    void importReadInternally(ui::TrainingSetModel::ImportRead read, int jobID);

private slots:
    void finishImport(ui::TrainingSetModel::ImportRead read, int jobID);

private:
    void storeNow();
    // Emits storedSetsUnreadable when the last reading of the store could not read it, or read
    // it with changes.
    void tellLoadProblem();
    // While set, the question between two copies does not offer "Keep both", and says why.
    QString keepBothRefused;
    // Lets the sets go on the pool (here without one).
    void releaseSets(std::shared_ptr<Sets> released);

    // The stamps of the stored sets as this model last read or wrote them, and of its own sets
    // then (empty when the stored ones could not be read: the sets in use are a change).
    QByteArray storedStamp;
    QByteArray ownStamp;

    bool validRow(const QModelIndex& index) const;

    Sets sets;
    QString loadProblem;
    QString loadChanges;
    // The changes of the last SetTrainingSetsFromJson and of the last import (trainingSetRules).
    QString readChanges;
    QString importChanges;
    // The stored text that could not be read when no copy of it could be kept.
    unreadableTextBackup::Unkept unkept;
    SharedValueSaves saves;
    backend::threading::ThreadPool* threadPool = nullptr;
    // Last: it goes first, ending the jobs' emits before any other member goes.
    CalculationJobs jobs;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::TrainingSetModel::ImportRead)

#pragma once

// The training sessions trained so far as a table: start date and time, the trained set's name
// and the success rate. Loaded from the settings at construction, written back only on request
// (StoreToSettings, written on a worker thread). GUI thread only.

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <vector>

#include "backend/rangeTrainer/trainingScenario.h"
#include "ui/utility/unreadableTextBackup.h"

namespace ui {

class TrainingSetModel;

class TrainingSessionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Sessions = std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSession>>;

    // The set model names the sessions' sets; it must outlive this model.
    explicit TrainingSessionModel(const TrainingSetModel& setModel, QObject* parent = nullptr);
    ~TrainingSessionModel() override;

    // Reads the stored sessions (none when nothing is stored). A stored text that cannot be read
    // is kept in a backup file, the list starts empty and a message waits in TakeLoadProblem.
    // Sessions keep their set and items whatever sets are loaded.
    void LoadFromSettings(const TrainingSetModel& setModel);
    // The message about unreadable stored sessions, once; empty otherwise.
    QString TakeLoadProblem();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // False, changing nothing, when the rows are not all in the list.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    void Append(std::unique_ptr<backend::rangeTrainer::TrainingSession>&& session);
    void SetTrainingSessions(Sessions&& sessions);
    // Null when the row is outside the list.
    backend::rangeTrainer::TrainingSession* GetTrainingSession(const QModelIndex& index);
    const Sessions& GetTrainingSessions() const;

    // Hands a copy of the sessions to the settings' writer thread and returns; the text is
    // written there (settingsHelper::memorizeTrainingSessionsInBackground). Every later read of
    // the stored sessions, and the destructor, wait for the write. When another running copy
    // stored its sessions since this one last read or wrote them, nothing is written: SyncWithStore
    // and the destructor settle that (settleTrainingSessions), and a later write, which still
    // meets the other copy's sessions, leaves its newer list to be settled in place of this one.
    // Stored sessions that could not be read nor kept in a file stay stored: nothing is handed
    // over until a copy of them is kept (tried again at each call) or the user trained after the
    // message of TakeLoadProblem was taken (to be shown).
    void StoreToSettings() const;
    // Returns once the sessions handed over so far are in the settings.
    void WaitForStoredSessions() const;
    // Brings the list together with the stored sessions, where every change of it was handed to
    // StoreToSettings (or undone) and no training is under way: once the handed-over sessions are
    // written, settles what their write met; sessions another running copy stored since this one
    // last read or wrote its own are taken, or settled with its own when they differ from those.
    void SyncWithStore();

private:
    bool validRow(const QModelIndex& index) const;
    // Reads the sessions of a stored text into the list; an unreadable one as LoadFromSettings.
    void takeStored(const QString& stored, const TrainingSetModel& sets);
    // Settles what a write of the sessions met; true when the list was replaced.
    bool settle();

    const TrainingSetModel* setModel;
    Sessions sessions;
    // Whether the list was changed since it was read or last handed to the writer; a list only
    // read back never counts as changed here when another copy stored its own.
    mutable bool changedSinceStored = false;
    QString loadProblem;
    // The stored text that could not be read when no copy of it could be kept.
    mutable unreadableTextBackup::Unkept unkept;
};

}  // namespace ui

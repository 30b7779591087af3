/*
 * Shows the training sessions as a three-column table and keeps that list in step with the stored
 * one. Stored text enters through takeStored, at construction and whenever settle finds that the
 * list has to be replaced. Changes leave through StoreToSettings, which hands a copy to a
 * background write. Two pieces of state steer this: changedSinceStored tells an edited list from
 * one merely read, and unkept holds writes back while an unreadable stored text has no copy. What
 * a write met can be settled only once it has finished, so a wait comes before each settling.
 */
#include "ui/model/rangeTrainer/trainingSessionModel.h"

#include <QDateTime>
#include <optional>

#include "backend/serialization/trainerJson.h"
#include "ui/model/rangeTrainer/trainerModelSupport.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/trainingSessionsConflict.h"

namespace ui {

using backend::rangeTrainer::TrainingItem;
using backend::rangeTrainer::TrainingSession;
using backend::rangeTrainer::TrainingSet;

TrainingSessionModel::TrainingSessionModel(const TrainingSetModel& sets, QObject* parent)
    : QAbstractTableModel(parent), setModel(&sets) {
    LoadFromSettings(sets);
}

TrainingSessionModel::~TrainingSessionModel() {
    // No session is lost when the program ends right after a result opened, nor when another
    // running copy stored its own meanwhile.
    settingsHelper::waitForTrainingSessionsWrite();
    // The returned text is dropped, since the list it would replace is about to go.
    settleTrainingSessions();
}

void TrainingSessionModel::LoadFromSettings(const TrainingSetModel& sets) {
    const QString stored = settingsHelper::rememberTrainingSessions();
    if (stored.isEmpty()) return;
    takeStored(stored, sets);
}

void TrainingSessionModel::takeStored(const QString& stored, const TrainingSetModel& sets) {
    changedSinceStored = false;
    // Reached from settle only, as LoadFromSettings returns before this on an empty text. Here
    // empty means that the settled store holds no sessions, so the list has to be emptied too.
    if (stored.isEmpty()) {
        beginResetModel();
        sessions.clear();
        endResetModel();
        return;
    }
    loadProblem = trainerModelSupport::readOrKeepBackup(
        stored, QStringLiteral("trainingSessions"),
        [this, &sets](const QString& text) {
            // Read into a local before the reset begins: if the reader throws, the list stays
            // untouched and no beginResetModel is left without its endResetModel.
            Sessions read = backend::serialization::readTrainingSessions(text.toStdString(),
                                                                         sets.GetTrainingSets());
            beginResetModel();
            sessions = std::move(read);
            endResetModel();
        },
        tr("Your stored training sessions could not be read, and no copy of them could be kept "
           "in the folder %1 (%2). They stay stored as they are in the file %3 until you train "
           "again; the list of sessions starts empty meanwhile."),
        tr("Your stored training sessions could not be read; the list of sessions starts empty. "
           "The unreadable sessions were kept in the file %1."),
        tr("Your stored training sessions, which could not be read, are kept now in the file %1; "
           "the sessions in use replace them."),
        settingsHelper::trainingSessionsFile(), unkept);
}

QString TrainingSessionModel::TakeLoadProblem() {
    QString problem;
    std::swap(problem, loadProblem);
    // Told counts towards letting a later training replace the unreadable text, so it is called
    // only when a message is really handed out.
    if (!problem.isEmpty()) unkept.Told();
    return problem;
}

bool TrainingSessionModel::validRow(const QModelIndex& index) const {
    return trainerModelSupport::validRow(*this, index, sessions.size());
}

int TrainingSessionModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sessions.size());
}

int TrainingSessionModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant TrainingSessionModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !validRow(index)) return QVariant();
    const TrainingSession& session = *sessions[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case 0:
            // A date-time value, so that a sorting view orders by time.
            return QDateTime::fromString(QString::fromStdString(session.dateTime), Qt::TextDate);
        case 1: {
            if (session.trainingSet.empty()) return QString();
            // Looked up by identifier on each call, so a renamed set shows its present label and a
            // session whose set was removed shows an empty cell.
            const TrainingSet* set = setModel->GetTrainingSet(session.trainingSet);
            return set == nullptr ? QString() : QString::fromStdString(set->label);
        }
        case 2: {
            // No items, no rate.
            if (session.trainingItems.empty()) return QString();
            int successful = 0;
            for (const TrainingItem& item : session.trainingItems) successful += item.successful;
            // With 2 of 3 items successful this is 100.0 * 2 / 3 = 66.67, shown as "66.7 %".
            const double rate =
                100.0 * successful / static_cast<double>(session.trainingItems.size());
            return QString::number(rate, 'f', 1) + QStringLiteral(" %");
        }
        default:
            Q_ASSERT(false && "an index of this model lies within its three columns");
            return QVariant();
    }
}

QVariant TrainingSessionModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == 0) return tr("Training session date/time");
        if (section == 1) return tr("Training scenario");
        if (section == 2) return tr("Success rate");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TrainingSessionModel::removeRows(int row, int count, const QModelIndex& parent) {
    // The count is compared with the rows left rather than adding row and count, which could
    // overflow. With 5 sessions and row 3, a count of 2 passes and 3 is refused; a row past the
    // end leaves zero or less and is refused as well.
    if (parent.isValid() || row < 0 || count <= 0 ||
        count > static_cast<int>(sessions.size()) - row) {
        return false;
    }
    // Qt takes the last row inclusively, while erase takes an exclusive end: row 3 with count 2
    // announces rows 3 to 4 and erases up to 5.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    sessions.erase(sessions.begin() + row, sessions.begin() + row + count);
    endRemoveRows();
    changedSinceStored = true;
    return true;
}

void TrainingSessionModel::Append(std::unique_ptr<TrainingSession>&& session) {
    // The size before the insertion is the new row's index. The session must not be null, because
    // data and StoreToSettings dereference each entry unchecked.
    const int row = static_cast<int>(sessions.size());
    beginInsertRows(QModelIndex(), row, row);
    sessions.push_back(std::move(session));
    endInsertRows();
    changedSinceStored = true;
}

void TrainingSessionModel::SetTrainingSessions(Sessions&& newSessions) {
    beginResetModel();
    sessions = std::move(newSessions);
    endResetModel();
    changedSinceStored = true;
}

TrainingSession* TrainingSessionModel::GetTrainingSession(const QModelIndex& index) {
    // The list keeps ownership: the pointer dangles once the row is removed or the list is
    // replaced, which SyncWithStore may do as well.
    return validRow(index) ? sessions[static_cast<std::size_t>(index.row())].get() : nullptr;
}

const TrainingSessionModel::Sessions& TrainingSessionModel::GetTrainingSessions() const {
    return sessions;
}

bool TrainingSessionModel::settle() {
    const std::optional<QString> kept = settleTrainingSessions();
    // No value means the list stays as it is; a value that is an empty string still goes on and
    // clears it.
    if (!kept) return false;
    takeStored(*kept, *setModel);
    return true;
}

void TrainingSessionModel::SyncWithStore() {
    settingsHelper::waitForTrainingSessionsWrite();
    // The first settle deals with a conflict an earlier write met. Only if it replaced nothing is
    // the store checked for another copy's sessions.
    if (settle() || !settingsHelper::trainingSessionsStoredElsewhere()) return;
    // Another copy replaced the stored text this one could not read.
    unkept.Reset();
    // Written only when this copy's list differs from what it last read or wrote; otherwise the
    // write finds the other's and this copy takes them.
    StoreToSettings();
    // StoreToSettings returns before the text is written, so without this wait the settle below
    // could miss what the write met.
    settingsHelper::waitForTrainingSessionsWrite();
    settle();
}

void TrainingSessionModel::StoreToSettings() const {
    // Stored sessions that could not be read nor kept are replaced only once a copy of them is
    // kept (tried again at each write), or by a training of the user's once told so; any write
    // of the list would replace them.
    bool keptNow = false;
    // Returning here leaves changedSinceStored set, so a change held back now is still offered at
    // the next call.
    if (!unkept.Replaceable(changedSinceStored, keptNow)) return;
    unkept.Reset();
    // Only a copy is taken here; the text is made and written on the settings' worker thread.
    std::vector<TrainingSession> copy;
    copy.reserve(sessions.size());
    // The sessions themselves are copied, not their pointers, so the list can be edited or freed
    // while the worker writes.
    for (const auto& session : sessions) copy.push_back(*session);
    settingsHelper::memorizeTrainingSessionsInBackground(std::move(copy), changedSinceStored);
    // Cleared only after its value went along with the copy; from here on, only a new change
    // counts as unsaved.
    changedSinceStored = false;
}

void TrainingSessionModel::WaitForStoredSessions() const {
    settingsHelper::waitForTrainingSessionsWrite();
}

}  // namespace ui

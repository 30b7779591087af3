#include "ui/model/rangeTrainer/trainingSetModel.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "backend/serialization/trainerJson.h"
#include "backend/threading/threadPool.h"
#include "ui/model/rangeTrainer/trainerModelSupport.h"
#include "ui/utility/limitRefusal.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/sharedValueWrite.h"
#include "ui/utility/trainingSetRules.h"

namespace ui {

using backend::rangeTrainer::TrainingScenario;
using backend::rangeTrainer::TrainingSet;

namespace {

// The sets of the text as the model holds them, in the shape the trainer takes
// (trainingSetRules); what was changed to reach it (by the reader's tree rules as well) goes to
// changes. Throws the readers'
// exceptions and trainingSetRules::Refused.
TrainingSetModel::Sets readSets(const std::string& text, backend::serialization::TrainerText source,
                                QString& changes) {
    backend::serialization::TrainerRangeChanges rangeChanges;
    std::vector<TrainingSet> read =
        backend::serialization::readTrainingSets(text, source, &rangeChanges);
    TrainingSetModel::Sets sets;
    sets.reserve(read.size());
    for (TrainingSet& set : read) sets.push_back(std::make_unique<TrainingSet>(std::move(set)));
    changes = trainingSetRules::mendedText(trainingSetRules::admit(sets, rangeChanges));
    return sets;
}

// The sets of an imported text; a text without any set is refused. Runs on a pool thread.
TrainingSetModel::ImportRead readImport(const std::string& text) {
    TrainingSetModel::ImportRead read;
    try {
        if (text.find_first_not_of(" \t\n\v\f\r") != std::string::npos) {
            read.sets = std::make_shared<TrainingSetModel::Sets>(
                readSets(text, backend::serialization::TrainerText::Imported, read.changes));
        }
        if (!read.sets || read.sets->empty()) {
            read.sets.reset();
            read.changes.clear();
            read.problem = TrainingSetModel::tr("The file holds no training sets.");
        }
    } catch (const std::exception& error) {
        read.sets.reset();
        read.changes.clear();
        read.problem = QString::fromStdString(error.what());
    }
    return read;
}

// Lets the sets go and gives the memory they held back to the system: a file of tens of
// thousands of scenarios leaves hundreds of megabytes of small blocks behind, which the allocator
// keeps otherwise.
void release(std::shared_ptr<TrainingSetModel::Sets> sets) {
    sets.reset();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The stamp of a set's stored text.
QByteArray setStamp(const TrainingSet& set) {
    return settingsHelper::sharedStamp(QString::fromStdString(
        backend::serialization::dumpTrainerJson(backend::serialization::toJson(set))));
}

}  // namespace

TrainingSetModel::TrainingSetModel(QObject* parent) : QAbstractTableModel(parent) {
    qRegisterMetaType<ImportRead>();
    connect(this, &TrainingSetModel::importReadInternally, this, &TrainingSetModel::finishImport);
    // The sets of this copy that waited unstored met another copy's at a later write of the
    // settings: written again (the write finds the conflict and asks), once control is back in the
    // event loop.
    connect(
        &settingsHelper::storeWrites(), &settingsHelper::StoreWrites::sharedValueConflict, this,
        [this](settingsHelper::SharedValue value) {
            if (value == settingsHelper::SharedValue::TrainingSets) StoreToSettings();
        },
        Qt::QueuedConnection);
    LoadFromSettings();
}

TrainingSetModel::~TrainingSetModel() = default;

void TrainingSetModel::LoadFromSettings() {
    loadChanges.clear();
    loadProblem = trainerModelSupport::readOrKeepBackup(
        settingsHelper::rememberTrainingSets(&storedStamp), QStringLiteral("trainingSets"),
        [this](const QString& stored) { SetTrainingSetsFromJson(stored); },
        tr("Your stored training sets could not be read, and no copy of them could be kept in "
           "the folder %1 (%2). They stay stored as they are in the settings file %3 until you "
           "change the sets; the predefined sets are used meanwhile."),
        tr("Your stored training sets could not be read; the predefined sets are used instead. "
           "The unreadable sets were kept in the file %1."),
        tr("Your stored training sets, which could not be read, are kept now in the file %1; the "
           "sets in use replace them."),
        unreadableTextBackup::storeFile(), unkept);
    ownStamp = settingsHelper::sharedStamp(DumpTrainingSets());
    if (!loadProblem.isEmpty()) {
        SetTrainingSetsFromJson(settingsHelper::builtInTrainingSets());
        // The built-in sets replace a stored text kept in a file; one that could not be kept
        // stays stored, and the sets in use are no change of the user's.
        ownStamp =
            unkept.Pending() ? settingsHelper::sharedStamp(DumpTrainingSets()) : QByteArray();
    } else if (!readChanges.isEmpty()) {
        // Read with changes: the sets in use are a change of the stored ones, written at the
        // next store; until then every read of the stored text makes the same changes. All of
        // it was read: told as changes, not as a problem.
        loadChanges = readChanges;
        ownStamp = QByteArray();
    }
    readChanges.clear();
}

QString TrainingSetModel::TakeLoadProblem() {
    QString problem;
    std::swap(problem, loadProblem);
    if (!problem.isEmpty()) unkept.Told();
    return problem;
}

bool TrainingSetModel::validRow(const QModelIndex& index) const {
    return trainerModelSupport::validRow(*this, index, sets.size());
}

int TrainingSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sets.size());
}

int TrainingSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TrainingSetModel::data(const QModelIndex& index, int role) const {
    if (!validRow(index)) return QVariant();
    // The name's editor opens with the name: the label is the edit role's value as well.
    if (role == Qt::EditRole && index.column() == 0) {
        return QString::fromStdString(sets[static_cast<std::size_t>(index.row())]->label);
    }
    if (role != Qt::DisplayRole) return QVariant();
    const TrainingSet& set = *sets[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case 0:
            return QString::fromStdString(set.label);
        case 1:
            return QString::number(set.trainingScenarios.size());
        default:
            Q_ASSERT(false && "an index of this model lies within its two columns");
            return QVariant();
    }
}

bool TrainingSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !validRow(index) || index.column() != 0) return false;
    if (!nameEditing::fits(value.toString())) return false;
    std::string& label = sets[static_cast<std::size_t>(index.row())]->label;
    const std::string name = value.toString().toStdString();
    // The name as it was (OK or Return without an edit) changes nothing.
    if (name == label) return true;
    label = name;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TrainingSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == 0) return tr("Scenario set name");
        if (section == 1) return tr("Number of scenarios");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TrainingSetModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || count > static_cast<int>(sets.size()) - row) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    sets.erase(sets.begin() + row, sets.begin() + row + count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags TrainingSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (validRow(index) && index.column() == 0) result |= Qt::ItemIsEditable;
    return result;
}

void TrainingSetModel::Append(std::unique_ptr<TrainingSet>&& set) {
    const int row = static_cast<int>(sets.size());
    beginInsertRows(QModelIndex(), row, row);
    sets.push_back(std::move(set));
    endInsertRows();
}

QString TrainingSetModel::CopyAndAppend(const QModelIndex& index, std::string identifier) {
    if (!validRow(index)) throw std::out_of_range("no training set in that row");
    auto copy = std::make_unique<TrainingSet>(*sets[static_cast<std::size_t>(index.row())]);
    copy->identifier = std::move(identifier);
    const QString problem = ProblemWithNewSet(*copy);
    if (!problem.isEmpty()) return problem;
    Append(std::move(copy));
    return QString();
}

namespace {

// The text of the sets with one change made to their JSON value.
std::string textOfGrown(const TrainingSetModel::Sets& sets,
                        const std::function<void(backend::serialization::Json&)>& grow) {
    backend::serialization::Json value = backend::serialization::toJson(sets);
    if (!value.is_array()) value = backend::serialization::Json::array();
    grow(value);
    return backend::serialization::dumpTrainerJson(value);
}

}  // namespace

QString TrainingSetModel::LimitProblem(const std::string& text) {
    const auto problem = backend::serialization::trainingSetsLimitProblem(text);
    if (!problem) return QString();
    return tr("The training sets would be more than the program can read back: %1. Remove "
              "scenarios or sets first.")
        .arg(limitRefusal::reason(*problem));
}

QString TrainingSetModel::ProblemWithNewSet(const TrainingSet& set) const {
    return LimitProblem(textOfGrown(sets, [&](backend::serialization::Json& value) {
        value.push_back(backend::serialization::toJson(set));
    }));
}

QString TrainingSetModel::ProblemWithNewScenario(const QModelIndex& index) const {
    if (!validRow(index)) return QString();
    const std::size_t row = static_cast<std::size_t>(index.row());
    return LimitProblem(textOfGrown(sets, [&](backend::serialization::Json& value) {
        backend::serialization::Json& scenarios = value[row]["trainingScenarios"];
        if (!scenarios.is_array()) scenarios = backend::serialization::Json::array();
        scenarios.push_back(backend::serialization::toJson(TrainingScenario()));
    }));
}

QString TrainingSetModel::ProblemWithChangedRange(const backend::range::TreeRangeNode& node,
                                                  const backend::range::HandRange& changed) const {
    backend::range::TreeNode* held = nullptr;
    for (const auto& set : sets) {
        for (TrainingScenario& scenario : set->trainingScenarios) {
            for (backend::range::Tree* tree : {&scenario.reactionRangeTree, &scenario.rangeToTrain})
                if (held == nullptr) held = backend::range::nodeInTree(*tree, node);
        }
    }
    if (held == nullptr) return QString();
    // The sets are written with the changed range in the node's place.
    const std::optional<std::string> problem = backend::range::withRangeEdited(
        static_cast<backend::range::TreeRangeNode&>(*held), changed,
        [this](std::int64_t grown) -> std::optional<std::string> {
            if (grown <= 0) return std::nullopt;
            return backend::serialization::trainingSetsLimitProblem(
                backend::serialization::dumpTrainerJson(backend::serialization::toJson(sets)));
        });
    if (!problem) return QString();
    return limitRefusal::sentence(tr("The range was not changed"), tr("the training sets"),
                                  *problem);
}

void TrainingSetModel::SetTrainingSets(Sets newSets) {
    beginResetModel();
    sets = std::move(newSets);
    endResetModel();
}

TrainingSet* TrainingSetModel::GetTrainingSet(const QModelIndex& index) {
    return validRow(index) ? sets[static_cast<std::size_t>(index.row())].get() : nullptr;
}

const TrainingSet* TrainingSetModel::GetTrainingSet(const std::string& identifier) const {
    for (const auto& set : sets) {
        if (set->identifier == identifier) return set.get();
    }
    return nullptr;
}

const TrainingSetModel::Sets& TrainingSetModel::GetTrainingSets() const {
    return sets;
}

std::list<TrainingScenario>& TrainingSetModel::GetTrainingScenarios(const QModelIndex& index) {
    if (!validRow(index)) throw std::out_of_range("no training set in that row");
    return sets[static_cast<std::size_t>(index.row())]->trainingScenarios;
}

void TrainingSetModel::StoreToSettings() {
    saves.Run([this] { storeNow(); });
}

void TrainingSetModel::storeNow() {
    const QString text = DumpTrainingSets();
    bool changed = settingsHelper::sharedStamp(text) != ownStamp;
    // Stored sets that could not be read nor kept are replaced only once a copy of them is kept
    // (tried again at each write), or by a change of the user's once told so.
    if (!unkept.AdmitWrite(changed)) return;
    // The stored sets this model knows change with the outcome only, after any answer: while the
    // question is open, they are still the ones it last read or wrote.
    const QByteArray askedStamp = storedStamp;
    const QByteArray askedOwnStamp = ownStamp;
    QByteArray stamp = storedStamp;
    const SharedSettled settled = storeShared(
        settingsHelper::SharedValue::TrainingSets, text, stamp, changed, tr("the training sets"),
        tr("this window takes the other's training sets and adds its own sets that they lack."),
        keepBothRefused);
    storedStamp = stamp;
    if (settled.outcome == SharedSettled::Stored) {
        if (changed) unkept.Reset();
        ownStamp = settingsHelper::sharedStamp(text);
        return;
    }
    // This copy's sets make way for the stored ones: moved out, never copied (a copy of large
    // sets costs as much memory again and takes long), and let go on the pool unless both are
    // kept.
    const bool keepBoth = settled.outcome == SharedSettled::KeepBoth;
    beginResetModel();
    auto own = std::make_shared<Sets>(std::move(sets));
    sets.clear();
    endResetModel();
    if (!keepBoth) {
        // Let go before the stored sets are read, so that the two are never held at once.
        releaseSets(std::move(own));
        LoadFromSettings();
        tellLoadProblem();
        return;
    }
    LoadFromSettings();
    tellLoadProblem();
    // The sets of this copy that the stored ones lack are appended to them: a set is told from
    // the stored ones by its text, compared whole only where the stamps of the texts agree.
    std::vector<QByteArray> takenStamps;
    takenStamps.reserve(sets.size());
    for (const auto& set : sets) takenStamps.push_back(setStamp(*set));
    std::vector<std::size_t> lacking;
    for (std::size_t k = 0; k < own->size(); ++k) {
        const TrainingSet& set = *(*own)[k];
        const QByteArray stamp = setStamp(set);
        bool found = false;
        for (std::size_t i = 0; i < takenStamps.size() && !found; ++i) {
            found = takenStamps[i] == stamp &&
                    backend::serialization::toJson(*sets[i]) == backend::serialization::toJson(set);
        }
        if (!found) lacking.push_back(k);
    }
    // Both together are stored only within what the readers take, counted on the very text that
    // would be stored. Beyond it this window's sets come back, and the question is asked again
    // without "Keep both", saying why.
    if (!lacking.empty()) {
        const std::optional<std::string> problem = backend::serialization::trainingSetsLimitProblem(
            textOfGrown(sets, [&](backend::serialization::Json& value) {
                for (const std::size_t k : lacking)
                    value.push_back(backend::serialization::toJson(*(*own)[k]));
            }));
        if (problem) {
            beginResetModel();
            auto taken = std::make_shared<Sets>(std::move(sets));
            sets = std::move(*own);
            endResetModel();
            releaseSets(std::move(taken));
            storedStamp = askedStamp;
            ownStamp = askedOwnStamp;
            keepBothRefused = limitRefusal::sentence(tr("Both could not be kept"),
                                                     tr("the training sets"), *problem);
            storeNow();
            keepBothRefused.clear();
            return;
        }
    }
    Sets both;
    for (const std::size_t k : lacking) both.push_back(std::move((*own)[k]));
    releaseSets(std::move(own));
    if (both.empty()) return;
    const int first = static_cast<int>(sets.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(both.size()) - 1);
    for (auto& set : both) sets.push_back(std::move(set));
    endInsertRows();
    storeNow();
}

void TrainingSetModel::tellLoadProblem() {
    // Read again while the program runs: the start's box is long gone, so whoever shows it is
    // told now.
    if (!loadProblem.isEmpty() || !loadChanges.isEmpty()) emit storedSetsUnreadable();
}

void TrainingSetModel::releaseSets(std::shared_ptr<Sets> released) {
    // Tens of thousands of scenarios take a while to let go: on the pool when there is one.
    if (threadPool != nullptr) {
        threadPool->Post(
            [released = std::move(released)]() mutable { release(std::move(released)); });
    } else {
        release(std::move(released));
    }
}

void TrainingSetModel::SyncWithStore() {
    if (IsImportRunning()) return;
    // The stamp alone first: the sets are written out only when another copy stored its own.
    QByteArray now;
    settingsHelper::storedShared(settingsHelper::SharedValue::TrainingSets, now);
    if (now != storedStamp) StoreToSettings();
}

QString TrainingSetModel::DumpTrainingSets() const {
    return QString::fromStdString(
        backend::serialization::dumpTrainerJson(backend::serialization::toJson(sets)));
}

void TrainingSetModel::SetTrainingSetsFromJson(const QString& text) {
    if (text.isEmpty()) return;
    QString changes;
    SetTrainingSets(
        readSets(text.toStdString(), backend::serialization::TrainerText::OwnStore, changes));
    readChanges = changes;
}

void TrainingSetModel::StartImport(std::string text) {
    const bool posted = jobs.Start(threadPool, true, [&](const CalculationJobs::Ticket& ticket) {
        return [ticket, text = std::move(text), model = this] {
            if (ticket.abortFlag->load()) return;
            ImportRead read = readImport(text);
            ticket.Emit(model, &TrainingSetModel::importReadInternally, std::move(read));
        };
    });
    if (!posted) {
        // No pool: read here and finish at once.
        const CalculationJobs::Ticket ticket = jobs.Renew();
        finishImport(readImport(text), ticket.jobID);
    }
}

void TrainingSetModel::finishImport(ImportRead read, int jobID) {
    jobs.AnnounceFinal(jobID, [&] {
        if (read.sets) {
            auto replaced = std::make_shared<Sets>(std::move(sets));
            SetTrainingSets(std::move(*read.sets));
            read.sets.reset();
            releaseSets(std::move(replaced));
            // What the user imported is stored at once, as "Save and back" stores an edit (the
            // question when another copy changed the sets included), before anyone hears of it.
            StoreToSettings();
        }
        importChanges = read.changes;
        emit importFinished(read.problem);
    });
}

}  // namespace ui

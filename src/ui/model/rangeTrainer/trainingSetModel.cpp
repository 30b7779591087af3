#include "ui/model/rangeTrainer/trainingSetModel.h"

#include <stdexcept>

#include "backend/serialization/trainerJson.h"
#include "ui/model/rangeTrainer/trainerModelSupport.h"
#include "ui/utility/settingsHelper.h"

namespace ui {

using backend::rangeTrainer::TrainingScenario;
using backend::rangeTrainer::TrainingSet;

TrainingSetModel::TrainingSetModel(QObject* parent) : QAbstractTableModel(parent) {
    LoadFromSettings();
}

TrainingSetModel::~TrainingSetModel() = default;

void TrainingSetModel::LoadFromSettings() {
    loadProblem = trainerModelSupport::readOrKeepBackup(
        settingsHelper::rememberTrainingSets(), QStringLiteral("trainingSets"),
        [this](const QString& stored) { SetTrainingSetsFromJson(stored); },
        tr("Your stored training sets could not be read; the predefined sets are used instead."),
        tr("Your stored training sets could not be read; the predefined sets are used instead. "
           "The unreadable sets were kept in the file %1."));
    if (!loadProblem.isEmpty()) SetTrainingSetsFromJson(settingsHelper::builtInTrainingSets());
}

QString TrainingSetModel::TakeLoadProblem() {
    QString problem;
    std::swap(problem, loadProblem);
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
    if (role != Qt::DisplayRole || !validRow(index)) return QVariant();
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
    sets[static_cast<std::size_t>(index.row())]->label = value.toString().toStdString();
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

void TrainingSetModel::CopyAndAppend(const QModelIndex& index, std::string identifier) {
    if (!validRow(index)) throw std::out_of_range("no training set in that row");
    auto copy = std::make_unique<TrainingSet>(*sets[static_cast<std::size_t>(index.row())]);
    copy->identifier = std::move(identifier);
    Append(std::move(copy));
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

void TrainingSetModel::StoreToSettings() const {
    settingsHelper::memorizeTrainingSets(DumpTrainingSets());
}

QString TrainingSetModel::DumpTrainingSets() const {
    return QString::fromStdString(
        backend::serialization::dumpTrainerJson(backend::serialization::toJson(sets)));
}

namespace {

TrainingSetModel::Sets readSets(const QString& text) {
    std::vector<TrainingSet> read = backend::serialization::readTrainingSets(text.toStdString());
    TrainingSetModel::Sets sets;
    sets.reserve(read.size());
    for (TrainingSet& set : read) sets.push_back(std::make_unique<TrainingSet>(std::move(set)));
    return sets;
}

}  // namespace

void TrainingSetModel::SetTrainingSetsFromJson(const QString& text) {
    if (text.isEmpty()) return;
    SetTrainingSets(readSets(text));
}

bool TrainingSetModel::ImportTrainingSetsFromJson(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    Sets read = readSets(text);
    if (read.empty()) return false;
    SetTrainingSets(std::move(read));
    return true;
}

}  // namespace ui

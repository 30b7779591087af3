#include "ui/model/boardHit/boardHitGroupSchemaModel.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsHelper.h"

namespace ui {

namespace {

std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool validRow(const QModelIndex& index, std::size_t size) {
    return index.isValid() && index.row() >= 0 && static_cast<std::size_t>(index.row()) < size;
}

}  // namespace

BoardHitGroupSchemaModel::BoardHitGroupSchemaModel(QObject* parent) : QAbstractListModel(parent) {}

int BoardHitGroupSchemaModel::rowCount(const QModelIndex& parent) const {
    // A list: rows have no children (a view would otherwise nest the list under every row).
    return parent.isValid() ? 0 : static_cast<int>(schemas.size());
}

QVariant BoardHitGroupSchemaModel::data(const QModelIndex& index, int role) const {
    if (!validRow(index, schemas.size())) return {};
    const GroupSchema& schema = schemas[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return schema.readOnly ? schema.label + QStringLiteral(" (read-only)") : schema.label;
        case Qt::EditRole:
        case LabelRole:
            return schema.label;
        case SchemaRole:
            return QString::fromStdString(schema.schema);
        case ReadOnlyRole:
            return schema.readOnly;
        default:
            return {};
    }
}

bool BoardHitGroupSchemaModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!validRow(index, schemas.size())) return false;
    GroupSchema& schema = schemas[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::EditRole:
        case LabelRole:
            schema.label = value.toString();
            return true;
        case SchemaRole:
            schema.schema = utf8(value.toString());
            return true;
        default:
            return false;
    }
}

bool BoardHitGroupSchemaModel::removeRows(int row, int count, const QModelIndex&) {
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    schemas.erase(schemas.begin() + row, schemas.begin() + row + count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags BoardHitGroupSchemaModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    if (validRow(index, schemas.size()) &&
        !schemas[static_cast<std::size_t>(index.row())].readOnly) {
        result |= Qt::ItemIsEditable;
    }
    return result;
}

void BoardHitGroupSchemaModel::CopyAndAppend(const QModelIndex& index) {
    Append({index.data(LabelRole).toString() + tr(" copy"), utf8(index.data(SchemaRole).toString()),
            false});
}

void BoardHitGroupSchemaModel::Append(GroupSchema schema) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    schemas.push_back(std::move(schema));
    endInsertRows();
}

void BoardHitGroupSchemaModel::SetSchemas(const std::vector<GroupSchema>& newSchemas) {
    beginResetModel();
    schemas = newSchemas;
    endResetModel();
}

std::string exportGroupSchemasToJson(
    const std::vector<BoardHitGroupSchemaModel::GroupSchema>& schemas) {
    nlohmann::json list;
    for (const auto& schema : schemas) {
        list.push_back(nlohmann::json{{"label", utf8(schema.label)},
                                      {"read_only", schema.readOnly},
                                      {"schema", schema.schema}});
    }
    return list.dump();
}

std::vector<BoardHitGroupSchemaModel::GroupSchema> importGroupSchemasFromJson(
    const std::string& text) {
    const nlohmann::json value = nlohmann::json::parse(text);
    std::vector<BoardHitGroupSchemaModel::GroupSchema> schemas;
    auto read = [&schemas](const nlohmann::json& element) {
        BoardHitGroupSchemaModel::GroupSchema schema;
        schema.label = QString::fromStdString(element.at("label").get<std::string>());
        schema.readOnly = element.at("read_only").get<bool>();
        schema.schema = element.at("schema").get<std::string>();
        schemas.push_back(std::move(schema));
    };
    if (value.is_array() || value.is_object()) {
        for (const auto& element : value) read(element);
    } else if (!value.is_null()) {
        read(value);
    }
    return schemas;
}

void checkGroupSchemaTrees(const std::vector<BoardHitGroupSchemaModel::GroupSchema>& schemas) {
    for (std::size_t row = 0; row < schemas.size(); ++row) {
        if (boardHitTreeModelHelperFunctions::importFromJSON(schemas[row].schema)
                ->GetChildCount() == 0) {
            throw std::runtime_error("the tree of schema " + std::to_string(row + 1) + " (\"" +
                                     utf8(schemas[row].label) + "\") cannot be read");
        }
    }
}

BoardHitGroupSchemaModel::GroupSchema standardGroupSchema() {
    return {BoardHitGroupSchemaModel::tr("Default"),
            boardHitTreeModelHelperFunctions::exportToJSON(
                *boardHitTreeModelHelperFunctions::createStandardTree(false)),
            true};
}

namespace settingsHelper {

namespace {
QString lastBackupPath;

// Keeps an unreadable stored list in the application-data folder; the path, empty on failure.
QString backUpUnreadable(const QString& stored) {
    QDir folder(writablePath());
    const QString name =
        QStringLiteral("boardHitSchemas-unreadable-%1.json")
            .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    if (fileSaving::write(folder.filePath(name), stored.toUtf8()) == fileSaving::Result::Saved) {
        return folder.filePath(name);
    }
    return {};
}
}  // namespace

QString rememberBoardHitSchemas() {
    using Schemas = std::vector<BoardHitGroupSchemaModel::GroupSchema>;
    const BoardHitGroupSchemaModel::GroupSchema standard = standardGroupSchema();
    const Schemas defaults{standard,
                           {BoardHitGroupSchemaModel::tr("Custom"), standard.schema, false}};
    lastBackupPath.clear();
    const std::optional<QString> stored = storedBoardHitSchemas();
    if (!stored) return QString::fromStdString(exportGroupSchemasToJson(defaults));
    Schemas schemas;
    bool builtInInserted = false;
    try {
        schemas = importGroupSchemasFromJson(utf8(*stored));
        if (!schemas.empty() && schemas.front().readOnly) {
            schemas.front() = standard;
        } else {
            // An editable first schema is the user's own: the built-in one goes in front of it.
            schemas.insert(schemas.begin(), standard);
            builtInInserted = true;
        }
        checkGroupSchemaTrees(schemas);
    } catch (const std::exception& error) {
        lastBackupPath = backUpUnreadable(*stored);
        qCDebug(lcSettings).noquote()
            << "settings: unreadable value of boardHits/boardHitSchemas (" << error.what()
            << ") read as the built-in schemas; kept in"
            << (lastBackupPath.isEmpty() ? QStringLiteral("no file (backup failed)")
                                         : QDir::toNativeSeparators(lastBackupPath));
        return QString::fromStdString(exportGroupSchemasToJson(defaults));
    }
    const QString text = QString::fromStdString(exportGroupSchemasToJson(schemas));
    if (builtInInserted) {
        // Every schema moved one row down: the remembered row follows its schema. The list is
        // stored as it is now, so the next read inserts nothing and moves nothing again.
        // Without a stored row the default (row 1) stays: the first schema after "Default".
        const std::optional<int> selected = storedSelectedBoardHitSchema();
        if (selected && *selected >= 0) memorizeSelectedBoardHitSchema(*selected + 1);
        memorizeBoardHitSchemas(text);
    }
    return text;
}

QString rememberBoardHitSchemasBackupPath() {
    return lastBackupPath;
}

}  // namespace settingsHelper

}  // namespace ui

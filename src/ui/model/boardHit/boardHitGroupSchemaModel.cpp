#include "ui/model/boardHit/boardHitGroupSchemaModel.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "backend/serialization/boundedFile.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/jsonTextBounds.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/textLimits.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/logging.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsWriteNotice.h"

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

BoardHitGroupSchemaModel::BoardHitGroupSchemaModel(QObject* parent) : QAbstractListModel(parent) {
    // The schemas of this copy that waited unstored met another copy's at a later write of the
    // settings: written again (the write finds the conflict and asks), once control is back in the
    // event loop.
    connect(
        &settingsHelper::storeWrites(), &settingsHelper::StoreWrites::sharedValueConflict, this,
        [this](settingsHelper::SharedValue value) {
            if (value == settingsHelper::SharedValue::BoardHitSchemas) StoreInSettings();
        },
        Qt::QueuedConnection);
}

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
            if (!nameEditing::fits(value.toString())) return false;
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
    Append({nameEditing::withSuffix(index.data(LabelRole).toString(), tr(" copy")),
            utf8(index.data(SchemaRole).toString()), false});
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

void BoardHitGroupSchemaModel::LoadFromSettings() {
    QByteArray stamp;
    const QString text = settingsHelper::rememberBoardHitSchemas(&stamp);
    SetSchemas(importGroupSchemasFromJson(text.toStdString()));
    storedStamp = stamp;
    lastStored = schemas;
    // An unreadable stored list gave way to the built-in schemas, which replace it at the next
    // write.
    if (!settingsHelper::rememberBoardHitSchemasBackupPath().isEmpty()) lastStored.reset();
}

namespace {

// A schema's tree without what the tree view derives when it shows it: the hand strengths of
// the groups, gathered from the hand strengths the user put into each group. The text itself when
// it is no tree.
std::string withoutDerived(const std::string& schema) {
    try {
        nlohmann::json tree = nlohmann::json::parse(schema);
        if (tree.is_object() && tree.contains("children") && tree["children"].is_array()) {
            for (nlohmann::json& child : tree["children"]) {
                if (child.is_object() && child.value("type", std::string()) == "group")
                    child.erase("hand_strengths");
            }
        }
        return tree.dump();
    } catch (const std::exception&) {
    }
    return schema;
}

// Whether the lists hold the same schemas: the tree view writes a shown schema back with what it
// derived, which is no change.
bool sameSchemas(const std::vector<BoardHitGroupSchemaModel::GroupSchema>& a,
                 const std::vector<BoardHitGroupSchemaModel::GroupSchema>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t row = 0; row < a.size(); ++row) {
        if (a[row].label != b[row].label || a[row].readOnly != b[row].readOnly) return false;
        if (a[row].schema != b[row].schema &&
            withoutDerived(a[row].schema) != withoutDerived(b[row].schema)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void BoardHitGroupSchemaModel::StoreInSettings() {
    const QString text = QString::fromStdString(exportGroupSchemasToJson(schemas));
    if (!storedStamp) {
        // Never read from the store: what it holds now is what this list replaces, and only
        // while it still holds it (a failed write waits with that stamp, and keeps it).
        QByteArray stamp;
        settingsHelper::storedShared(settingsHelper::SharedValue::BoardHitSchemas, stamp);
        storedStamp = stamp;
        lastStored.reset();
    }
    const SharedSettled settled = storeShared(
        settingsHelper::SharedValue::BoardHitSchemas, text, *storedStamp,
        !lastStored || !sameSchemas(schemas, *lastStored), tr("the board-hit schemas"),
        tr("this window takes the other's schemas and adds its own schemas that they lack."));
    if (settled.outcome == SharedSettled::Stored) {
        lastStored = schemas;
        return;
    }
    const std::vector<GroupSchema> own = schemas;
    LoadFromSettings();
    if (settled.outcome != SharedSettled::KeepBoth) return;
    std::vector<GroupSchema> both = schemas;
    for (const GroupSchema& schema : own) {
        if (schema.readOnly) continue;
        if (std::find(both.begin(), both.end(), schema) == both.end()) both.push_back(schema);
    }
    if (both.size() == schemas.size()) return;
    SetSchemas(both);
    StoreInSettings();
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

namespace {

using Json = nlohmann::json;

BoardHitGroupSchemaModel::GroupSchema schemaOf(const Json& element) {
    BoardHitGroupSchemaModel::GroupSchema schema;
    const std::string label = element.at("label").get<std::string>();
    if (!backend::serialization::nameWithinLimit(label)) {
        throw Json::other_error::create(501, backend::serialization::kNameTooLongMessage, nullptr);
    }
    schema.label = QString::fromStdString(label);
    schema.readOnly = element.at("read_only").get<bool>();
    schema.schema = element.at("schema").get<std::string>();
    if (!backend::serialization::textWithinLimit(schema.schema,
                                                 backend::serialization::kSchemaTextBound)) {
        throw Json::other_error::create(
            501, backend::serialization::kSchemaTextBound.tooLongMessage, nullptr);
    }
    return schema;
}

// The bound of the texts under each key of a schema list.
const backend::serialization::JsonKeyBounds& schemaListKeyBounds() {
    static const backend::serialization::JsonKeyBounds bounds{
        {"label", backend::serialization::kNameBound},
        {"schema", backend::serialization::kSchemaTextBound}};
    return bounds;
}

// Reads the list while the text is parsed: each schema as soon as its object is complete, and
// nothing of a value under another key (the reader never looks at it), so that a hostile text
// costs little more than its size. Errors are those of reading the parsed value whole: a schema
// that is not an object, a missing key, a value of the wrong type.
class SchemaListReader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit SchemaListReader(std::vector<BoardHitGroupSchemaModel::GroupSchema>& schemas)
        : schemas(schemas) {}

    bool null() { return scalar(Json(nullptr)); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(number_integer_t value) { return scalar(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return scalar(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return scalar(Json(value)); }
    bool string(string_t& value) { return scalar(Json(std::move(value))); }
    bool binary(binary_t& value) { return scalar(Json(std::move(value))); }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool key(string_t& name) {
        if (depth == 1) member = name;
        if (depth == 2) {
            known = name == "label" || name == "read_only" || name == "schema";
            if (known) current = name;
        }
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    // depth: 0 outside, 1 inside the list (an array or an object of schemas), 2 inside a schema,
    // deeper inside a value of a schema's key.
    bool open(Json::value_t type) {
        ++depth;
        if (depth == 2) {
            if (type != Json::value_t::object) {
                throw Json::type_error::create(
                    304, std::string("cannot use at() with ") + Json(type).type_name(), nullptr);
            }
            element = Json::object();
        } else if (depth == 3 && known) {
            throw Json::type_error::create(302,
                                           std::string("type must be ") +
                                               (current == "read_only" ? "boolean" : "string") +
                                               ", but is " + Json(type).type_name(),
                                           nullptr);
        }
        return true;
    }

    bool close() {
        if (depth == 2) {
            if (member) {
                // The schemas of an object come in the order of their keys; the last of a repeated
                // key is the one kept.
                byKey[*member] = schemaOf(element);
            } else {
                schemas.push_back(schemaOf(element));
            }
        }
        --depth;
        if (depth == 0)
            for (auto& [name, schema] : byKey) schemas.push_back(std::move(schema));
        return true;
    }

    bool scalar(Json value) {
        if (depth == 0) {
            // A single value stands for a list of one schema; null for none.
            if (!value.is_null()) schemas.push_back(schemaOf(value));
        } else if (depth == 1) {
            schemaOf(value);  // throws: a schema is an object
        } else if (depth == 2 && known) {
            element[current] = std::move(value);
        }
        return true;
    }

    std::vector<BoardHitGroupSchemaModel::GroupSchema>& schemas;
    std::map<std::string, BoardHitGroupSchemaModel::GroupSchema> byKey;
    std::optional<std::string> member;
    int depth = 0;
    bool known = false;
    std::string current;
    Json element;
};

}  // namespace

std::vector<BoardHitGroupSchemaModel::GroupSchema> importGroupSchemasFromJson(
    const std::string& text) {
    // A token far longer than any text of the list is refused before the library holds it.
    if (const auto problem = backend::serialization::jsonTokenProblem(text, schemaListKeyBounds()))
        throw Json::other_error::create(501, *problem, nullptr);
    std::vector<BoardHitGroupSchemaModel::GroupSchema> schemas;
    SchemaListReader reader(schemas);
    backend::serialization::withBoundedJsonErrors([&] { Json::sax_parse(text, &reader); });
    return schemas;
}

std::vector<BoardHitGroupSchemaModel::GroupSchema> importGroupSchemasFromJson(
    std::istream& stream) {
    // The text up to the import limit, one byte beyond it at most.
    std::string text;
    const auto limit = static_cast<std::size_t>(backend::serialization::kMaxImportFileBytes);
    backend::serialization::appendStream(stream, text, backend::serialization::kMaxImportFileBytes);
    if (text.size() > limit)
        throw Json::other_error::create(501, backend::serialization::kFileTooLargeMessage, nullptr);
    return importGroupSchemasFromJson(text);
}

void checkGroupSchemaTrees(const std::vector<BoardHitGroupSchemaModel::GroupSchema>& schemas) {
    for (std::size_t row = 0; row < schemas.size(); ++row) {
        if (boardHitTreeModelHelperFunctions::importFromJSON(schemas[row].schema)
                ->GetChildCount() == 0) {
            throw std::runtime_error(
                "the tree of schema " + std::to_string(row + 1) + " (\"" +
                backend::serialization::quotedExcerpt(utf8(schemas[row].label)) +
                "\") cannot be read");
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

QString rememberBoardHitSchemas(QByteArray* stamp) {
    using Schemas = std::vector<BoardHitGroupSchemaModel::GroupSchema>;
    const BoardHitGroupSchemaModel::GroupSchema standard = standardGroupSchema();
    const Schemas defaults{standard,
                           {BoardHitGroupSchemaModel::tr("Custom"), standard.schema, false}};
    lastBackupPath.clear();
    const std::optional<QString> stored = storedBoardHitSchemas(stamp);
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
        // Written over the list just read only (a failed write keeps the stamp of that one).
        const SharedWrite written = memorizeShared(SharedValue::BoardHitSchemas, text,
                                                   settingsStore::stampOf(stored), true);
        if (stamp != nullptr) *stamp = written.stamp;
    }
    return text;
}

QString rememberBoardHitSchemasBackupPath() {
    return lastBackupPath;
}

}  // namespace settingsHelper

}  // namespace ui

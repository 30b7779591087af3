#include "ui/model/boardHit/boardHitGroupSchemaModel.h"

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
#include "ui/utility/labelHelper.h"
#include "ui/utility/logging.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/sharedValueWrite.h"
#include "ui/utility/unreadableTextBackup.h"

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
    unkept = unreadableTextBackup::Unkept();
    const std::optional<settingsHelper::BoardHitSchemasReadProblem> problem =
        settingsHelper::rememberBoardHitSchemasProblem();
    if (!problem) return;
    const QString file = QDir::toNativeSeparators(problem->backupPath);
    if (file.isEmpty()) {
        // No copy could be kept: the stored text stays as it is, and the list in use is no change
        // of the user's (see storeNow).
        unkept = unreadableTextBackup::Unkept(
            QStringLiteral("boardHitSchemas"), QStringLiteral("json"), problem->unkeptText,
            tr("Your stored board-hit schemas, which could not be read, are kept now in the file "
               "%1; the schemas in use replace them."));
    }
    if (problem->leftOut == 0) {
        loadProblem =
            file.isEmpty()
                ? tr("Your stored board-hit schemas could not be read, and no copy of them could "
                     "be kept in the folder %1 (%2). They stay stored as they are in the settings "
                     "file %3 until you change the schemas; the predefined schemas are used "
                     "meanwhile.")
                      .arg(QDir::toNativeSeparators(unreadableTextBackup::folder()),
                           problem->whyNotKept,
                           QDir::toNativeSeparators(unreadableTextBackup::storeFile()))
                : tr("Your stored board-hit schemas could not be read; the predefined schemas are "
                     "used instead. The unreadable schemas were kept in the file %1.")
                      .arg(file);
        // An unreadable stored list that was kept gave way to the built-in schemas, which
        // replace it at the next write.
        if (!file.isEmpty()) lastStored.reset();
    } else {
        loadProblem = LeftOutText(problem->leftOutNames, file, problem->whyNotKept);
    }
}

QString BoardHitGroupSchemaModel::LeftOutText(const QStringList& names, const QString& file,
                                              const QString& whyNotKept) {
    const QString list = names.join(QStringLiteral(", "));
    const QString what =
        names.size() == 1
            ? tr("A stored board-hit schema that could not be read is left out: %1. The others "
                 "are shown.")
                  .arg(list)
            : tr("Stored board-hit schemas that could not be read are left out: %1. The others "
                 "are shown.")
                  .arg(list);
    return what + QLatin1Char(' ') +
           (file.isEmpty()
                ? tr("Since no copy of the stored schemas could be kept in the folder %1 (%2), "
                     "they stay stored as they are in the settings file %3 until you change the "
                     "list.")
                      .arg(QDir::toNativeSeparators(unreadableTextBackup::folder()), whyNotKept,
                           QDir::toNativeSeparators(unreadableTextBackup::storeFile()))
                : tr("All the stored schemas were kept in the file %1.")
                      .arg(QDir::toNativeSeparators(file)));
}

QString BoardHitGroupSchemaModel::TakeLoadProblem() {
    QString problem;
    std::swap(problem, loadProblem);
    if (!problem.isEmpty()) unkept.Told();
    return problem;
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
    saves.Run([this] { storeNow(); });
}

void BoardHitGroupSchemaModel::storeNow() {
    const QString text = QString::fromStdString(exportGroupSchemasToJson(schemas));
    if (!storedStamp) {
        // Never read from the store: what it holds now is what this list replaces, and only
        // while it still holds it (a failed write waits with that stamp, and keeps it).
        QByteArray stamp;
        settingsHelper::storedShared(settingsHelper::SharedValue::BoardHitSchemas, stamp);
        storedStamp = stamp;
        lastStored.reset();
    }
    bool changed = !lastStored || !sameSchemas(schemas, *lastStored);
    // A stored list that could not be read nor kept is replaced only once a copy of it is kept
    // (tried again at each write), or by a change of the user's once told so.
    if (!unkept.AdmitWrite(changed)) return;
    // The stored list this model knows changes with the outcome only, after any answer: while
    // the question is open, it is still the one it last read or wrote.
    QByteArray stamp = *storedStamp;
    const SharedSettled settled = storeShared(
        settingsHelper::SharedValue::BoardHitSchemas, text, stamp, changed,
        tr("the board-hit schemas"),
        tr("this window takes the other's schemas and adds its own schemas that they lack."));
    storedStamp = stamp;
    if (settled.outcome == SharedSettled::Stored) {
        if (changed) unkept.Reset();
        lastStored = schemas;
        return;
    }
    // The store holds another copy's list now.
    unkept.Reset();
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
    storeNow();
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
// that is not an object, a missing key, a value of the wrong type. Reading in part, a schema that
// cannot be read leaves an empty slot in its place instead; only a text that is no JSON throws.
class SchemaListReader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;
    using Entries = std::vector<std::optional<BoardHitGroupSchemaModel::GroupSchema>>;

    SchemaListReader(Entries& entries, bool inPart) : entries(entries), inPart(inPart) {}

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
            unreadable.reset();
            element = Json::object();
            if (type != Json::value_t::object) {
                refuse(Json::type_error::create(
                    304, std::string("cannot use at() with ") + Json(type).type_name(), nullptr));
            }
        } else if (depth == 3 && known && !unreadable) {
            refuse(Json::type_error::create(302,
                                            std::string("type must be ") +
                                                (current == "read_only" ? "boolean" : "string") +
                                                ", but is " + Json(type).type_name(),
                                            nullptr));
        }
        return true;
    }

    bool close() {
        if (depth == 2) {
            std::optional<BoardHitGroupSchemaModel::GroupSchema> schema;
            if (!unreadable) schema = read(element);
            if (member) {
                // The schemas of an object come in the order of their keys; the last of a repeated
                // key is the one kept.
                byKey[*member] = std::move(schema);
            } else {
                entries.push_back(std::move(schema));
            }
        }
        --depth;
        if (depth == 0)
            for (auto& [name, schema] : byKey) entries.push_back(std::move(schema));
        return true;
    }

    bool scalar(Json value) {
        if (depth == 0) {
            // A single value stands for a list of one schema; null for none.
            if (!value.is_null()) entries.push_back(read(value));
        } else if (depth == 1) {
            // A schema is an object: read throws, or leaves the slot empty.
            std::optional<BoardHitGroupSchemaModel::GroupSchema> schema = read(value);
            if (member) {
                byKey[*member] = std::move(schema);
            } else {
                entries.push_back(std::move(schema));
            }
        } else if (depth == 2 && known && !unreadable) {
            element[current] = std::move(value);
        }
        return true;
    }

    // The schema of the value; an empty slot when reading in part and it cannot be read.
    std::optional<BoardHitGroupSchemaModel::GroupSchema> read(const Json& value) {
        if (!inPart) return schemaOf(value);
        try {
            return schemaOf(value);
        } catch (const Json::exception&) {
            return std::nullopt;
        }
    }

    // The schema being read cannot be read: the whole text is refused, or the schema's slot stays
    // empty once its object is complete.
    template <class Exception>
    void refuse(const Exception& error) {
        if (!inPart) throw error;
        unreadable = true;
    }

    Entries& entries;
    const bool inPart;
    std::map<std::string, std::optional<BoardHitGroupSchemaModel::GroupSchema>> byKey;
    std::optional<std::string> member;
    int depth = 0;
    bool known = false;
    std::optional<bool> unreadable;
    std::string current;
    Json element;
};

}  // namespace

std::vector<BoardHitGroupSchemaModel::GroupSchema> importGroupSchemasFromJson(
    const std::string& text) {
    // A token far longer than any text of the list is refused before the library holds it.
    if (const auto problem = backend::serialization::jsonTokenProblem(text, schemaListKeyBounds()))
        throw Json::other_error::create(501, *problem, nullptr);
    SchemaListReader::Entries entries;
    SchemaListReader reader(entries, false);
    backend::serialization::withJsonInput(
        text, [&](auto first, auto last) { Json::sax_parse(first, last, &reader); });
    std::vector<BoardHitGroupSchemaModel::GroupSchema> schemas;
    schemas.reserve(entries.size());
    for (auto& schema : entries) schemas.push_back(std::move(*schema));
    return schemas;
}

std::vector<std::optional<BoardHitGroupSchemaModel::GroupSchema>> readableGroupSchemasFromJson(
    const std::string& text) {
    if (const auto problem = backend::serialization::jsonTokenProblem(text, schemaListKeyBounds()))
        throw Json::other_error::create(501, *problem, nullptr);
    SchemaListReader::Entries entries;
    SchemaListReader reader(entries, true);
    backend::serialization::withJsonInput(
        text, [&](auto first, auto last) { Json::sax_parse(first, last, &reader); });
    return entries;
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
        std::string problem;
        if (boardHitTreeModelHelperFunctions::importFromJSON(schemas[row].schema, problem)
                ->GetChildCount() == 0) {
            throw std::runtime_error(
                "the tree of schema " + std::to_string(row + 1) + " (\"" +
                backend::serialization::quotedExcerpt(utf8(schemas[row].label)) +
                "\") cannot be read: " + (problem.empty() ? "it has no rows" : problem));
        }
    }
}

BoardHitGroupSchemaModel::GroupSchema standardGroupSchema() {
    return {BoardHitGroupSchemaModel::tr("Default"),
            boardHitTreeModelHelperFunctions::exportToJSON(
                *boardHitTreeModelHelperFunctions::createStandardTree(false)),
            true};
}

std::vector<BoardHitGroupSchemaModel::GroupSchema> withBuiltInSchemas(
    std::vector<BoardHitGroupSchemaModel::GroupSchema> imported, int* firstImported) {
    const bool replaced = !imported.empty() && imported.front().readOnly;
    if (replaced) {
        imported.front() = standardGroupSchema();
    } else {
        imported.insert(imported.begin(), standardGroupSchema());
    }
    if (firstImported != nullptr) *firstImported = replaced ? 0 : 1;
    return imported;
}

namespace settingsHelper {

namespace {
std::optional<BoardHitSchemasReadProblem> lastProblem;

bool treeHasRows(const BoardHitGroupSchemaModel::GroupSchema& schema) {
    return boardHitTreeModelHelperFunctions::importFromJSON(schema.schema)->GetChildCount() > 0;
}
}  // namespace

namespace {

// How often a read that rewrites the stored list reads again because another copy stored its own
// list between the read and the rewrite; past it the list is shown as read and stays unwritten.
constexpr int schemaRewriteReads = 8;

}  // namespace

QString rememberBoardHitSchemas(QByteArray* stamp) {
    using Schemas = std::vector<BoardHitGroupSchemaModel::GroupSchema>;
    const BoardHitGroupSchemaModel::GroupSchema standard = standardGroupSchema();
    const Schemas defaults{standard,
                           {BoardHitGroupSchemaModel::tr("Custom"), standard.schema, false}};
    for (int read = 1;; ++read) {
        lastProblem.reset();
        // The text and the stamp of the stored text it was made from, which belong together.
        QByteArray readStamp;
        bool waiting = false;
        const std::optional<QString> stored = storedBoardHitSchemas(&readStamp, &waiting);
        if (stamp != nullptr) *stamp = readStamp;
        if (!stored) return QString::fromStdString(exportGroupSchemasToJson(defaults));
        std::vector<std::optional<BoardHitGroupSchemaModel::GroupSchema>> entries;
        try {
            entries = readableGroupSchemasFromJson(utf8(*stored));
            const bool noneRead =
                std::none_of(entries.begin(), entries.end(), [](const auto& schema) {
                    return schema && (schema->readOnly || treeHasRows(*schema));
                });
            if (!entries.empty() && noneRead)
                throw std::runtime_error("no schema of the list can be read");
        } catch (const std::exception& error) {
            // No schema can be told from the next: the built-in ones stand in for the whole list.
            lastProblem = BoardHitSchemasReadProblem{};
            lastProblem->backupPath = unreadableTextBackup::keep(QStringLiteral("boardHitSchemas"),
                                                                 QStringLiteral("json"), *stored,
                                                                 &lastProblem->whyNotKept);
            if (lastProblem->backupPath.isEmpty()) lastProblem->unkeptText = *stored;
            qCDebug(lcSettings).noquote()
                << "settings: unreadable value of boardHits/boardHitSchemas (" << error.what()
                << ") read as the built-in schemas; kept in"
                << (lastProblem->backupPath.isEmpty()
                        ? QStringLiteral("no file (backup failed)")
                        : QDir::toNativeSeparators(lastProblem->backupPath));
            return QString::fromStdString(exportGroupSchemasToJson(defaults));
        }
        // The readable schemas, and the row each has in the list read from the stored rows.
        Schemas schemas;
        std::vector<std::optional<int>> rowOfStored(entries.size());
        const auto first = std::find_if(entries.begin(), entries.end(),
                                        [](const auto& schema) { return schema.has_value(); });
        // A read-only first schema is replaced by the built-in one; an editable one is the user's
        // own, and the built-in one goes in front of it.
        const bool builtInInserted = first == entries.end() || !(*first)->readOnly;
        if (builtInInserted) schemas.push_back(standard);
        int leftOut = 0;
        QStringList leftOutNames;
        for (std::size_t row = 0; row < entries.size(); ++row) {
            if (!builtInInserted && entries.begin() + static_cast<std::ptrdiff_t>(row) == first) {
                rowOfStored[row] = 0;
                schemas.push_back(standard);
            } else if (entries[row] && treeHasRows(*entries[row])) {
                rowOfStored[row] = static_cast<int>(schemas.size());
                schemas.push_back(std::move(*entries[row]));
            } else {
                ++leftOut;
                // A label is the user's text: quoted, and cut in the middle when long.
                leftOutNames
                    << (entries[row]
                            ? QStringLiteral("\u201C%1\u201D")
                                  .arg(utility::labelHelper::elidedText(entries[row]->label, 60))
                            : BoardHitGroupSchemaModel::tr("the schema in row %1").arg(row + 1));
            }
        }
        const QString text = QString::fromStdString(exportGroupSchemasToJson(schemas));
        QString backupPath;
        if (leftOut > 0) {
            // The whole stored text is kept before the list is stored without what it cannot
            // read.
            QString whyNotKept;
            backupPath = unreadableTextBackup::keep(QStringLiteral("boardHitSchemas"),
                                                    QStringLiteral("json"), *stored, &whyNotKept);
            lastProblem = BoardHitSchemasReadProblem{leftOut, backupPath, leftOutNames, whyNotKept,
                                                     backupPath.isEmpty() ? *stored : QString()};
            qCDebug(lcSettings).noquote()
                << "settings:" << leftOut
                << "unreadable schemas of boardHits/boardHitSchemas left out; the list kept in"
                << (backupPath.isEmpty() ? QStringLiteral("no file (backup failed)")
                                         : QDir::toNativeSeparators(backupPath));
            // Without a copy of the stored text, the store keeps it as it is.
            if (backupPath.isEmpty()) return text;
        }
        if (!builtInInserted && leftOut == 0) return text;
        // A list of this copy's that waits unstored is written by its own write; one rewritten
        // here could only go over it. After many reads that met another copy's list, the list is
        // shown as read (with the stamp of the text it came from) and left for a later read.
        if (waiting || read == schemaRewriteReads) return text;
        // The list is stored as it is now, so that the next read inserts nothing and moves
        // nothing again: through the check of every write, over the text just read only. It
        // restates the stored list: a failed write leaves that one stored as it is, to be
        // rewritten by a later read, and nothing waits.
        const SharedWrite written = memorizeShared(SharedValue::BoardHitSchemas, text, readStamp,
                                                   true, /*waitsWhenUnstored=*/false);
        if (written.outcome != SharedWrite::Written) {
            // Another copy stored its list between the read and this write: that one is read.
            qCDebug(lcSettings).noquote()
                << "settings: boardHits/boardHitSchemas changed by another Corvane while it was "
                   "read; read again";
            continue;
        }
        if (stamp != nullptr) *stamp = written.stamp;
        // Not stored: the row stays where the stored list has it.
        if (written.stamp != sharedStamp(text)) return text;
        // Schemas moved to other rows: the remembered row follows its schema (one left out gives
        // way to the first schema after "Default"). Without a stored row the default (row 1)
        // stays.
        const std::optional<int> selected = storedSelectedBoardHitSchema();
        if (selected && *selected >= 0) {
            const auto row = static_cast<std::size_t>(*selected);
            memorizeSelectedBoardHitSchema(
                row < entries.size()
                    ? rowOfStored[row].value_or(std::min(1, static_cast<int>(schemas.size()) - 1))
                    : *selected + (builtInInserted ? 1 : 0));
        }
        return text;
    }
}

QString rememberBoardHitSchemasBackupPath() {
    return lastProblem ? lastProblem->backupPath : QString();
}

std::optional<BoardHitSchemasReadProblem> rememberBoardHitSchemasProblem() {
    return lastProblem;
}

}  // namespace settingsHelper

}  // namespace ui

#pragma once

// The user's group schemas: named board-hit category trees (kept as tree JSON text), some of
// them read-only. One list lives in the program; the schema dropdowns, the board-hit view and the
// schema dialog share it. The whole list travels as one JSON text (settings store, schema files).
// GUI thread only.

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class BoardHitGroupSchemaModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct GroupSchema {
        QString label;
        std::string schema;  // tree JSON, UTF-8
        bool readOnly = false;

        bool operator==(const GroupSchema& other) const {
            return label == other.label && schema == other.schema && readOnly == other.readOnly;
        }
    };

    enum Roles { LabelRole = 256, SchemaRole = 257, ReadOnlyRole = 258 };

    explicit BoardHitGroupSchemaModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // No dataChanged: views that show a schema do not rebuild their trees on a write.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends an editable copy labelled "<label> copy" with the same tree text.
    void CopyAndAppend(const QModelIndex& index);
    void Append(GroupSchema schema);
    void SetSchemas(const std::vector<GroupSchema>& schemas);
    std::vector<GroupSchema> GetSchemas() const { return schemas; }

    // Takes the stored list (settingsHelper::rememberBoardHitSchemas) and remembers the stored
    // text it came from.
    void LoadFromSettings();
    // Writes the list to the settings store. When another running copy of the program stored a
    // list since this model last read or wrote it, an unchanged list takes the stored one and a
    // changed one asks which to keep (both: the stored list with this one's schemas it lacks
    // appended). A model that never read the store writes its list as it is.
    void StoreInSettings();

private:
    std::vector<GroupSchema> schemas;
    // The stamp of the stored list as this model last read or wrote it, and its own list then
    // (nothing when the stored list could not be read: the list in use is a change).
    std::optional<QByteArray> storedStamp;
    std::optional<std::vector<GroupSchema>> lastStored;
};

// The list as compact JSON ("null" for an empty list).
std::string exportGroupSchemasToJson(
    const std::vector<BoardHitGroupSchemaModel::GroupSchema>& schemas);
// The list read from JSON text; throws the JSON library's exception on any fault (a label longer
// than the name bound, a schema longer than kSchemaTextBound and a text holding a longer token
// are other_error 501 with the bound's message; a parse error quotes the input only in part) and
// never returns part of a list. Each schema is read as soon as its text has been parsed, so that a
// text is refused at its first schema that cannot be read; values under other keys are not kept.
std::vector<BoardHitGroupSchemaModel::GroupSchema> importGroupSchemasFromJson(
    const std::string& text);
// The same from a stream, read up to the import limit (other_error 501 with kFileTooLargeMessage
// beyond it).
std::vector<BoardHitGroupSchemaModel::GroupSchema> importGroupSchemasFromJson(std::istream& stream);

// Reads every schema's tree with the tree reader (boardHitTreeJson.h) and throws
// std::runtime_error naming the first schema whose text gives no tree with rows: text that is not
// JSON, a value of the wrong type or out of range, a tree too deep, or no rows at all. The message
// ends with the tree reader's reason: for a text past its bound, the bound's message
// (textLimits.h). Callers check a list this way before it replaces the one in use.
void checkGroupSchemaTrees(const std::vector<BoardHitGroupSchemaModel::GroupSchema>& schemas);

// The built-in read-only schema "Default" holding the standard tree.
BoardHitGroupSchemaModel::GroupSchema standardGroupSchema();

namespace settingsHelper {

// The stored schema list as JSON text with the built-in "Default" in row 0: a read-only first
// schema is replaced by it, an editable one gets it in front; then a stored schema row
// (storedSelectedBoardHitSchema) moves down with its schema, and the list is stored in its new
// form, so that the move happens once. Nothing stored gives "Default" and "Custom". A stored text
// that cannot be read, or a list with a schema whose tree cannot be read (checkGroupSchemaTrees),
// gives the same two schemas; the text is then kept in a backup file in the application-data
// folder (see rememberBoardHitSchemasBackupPath).
// stamp, when given, receives the stamp of the stored text the list came from (see
// settingsHelper::SharedValue).
QString rememberBoardHitSchemas(QByteArray* stamp = nullptr);
// The backup file written by the last unreadable read, empty when none.
QString rememberBoardHitSchemasBackupPath();

}  // namespace settingsHelper

}  // namespace ui

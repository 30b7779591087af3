#pragma once

// The user's group schemas: named board-hit category trees (kept as tree JSON text), some of
// them read-only. One list lives in the program; the schema dropdowns, the board-hit view and the
// schema dialog share it. The whole list travels as one JSON text (settings store, schema files).
// GUI thread only.

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "ui/model/sharedValueSaves.h"
#include "ui/utility/unreadableTextBackup.h"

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
    // text it came from. When the stored list could not be read, or schemas of it were left out,
    // a message naming the file that keeps the stored text waits in TakeLoadProblem. When no copy
    // of the stored text could be kept, the message names the folder, why, and the settings file
    // that still holds the text, which stays stored as it is (see StoreInSettings).
    void LoadFromSettings();
    // The message about the unreadable stored list, once; empty otherwise.
    QString TakeLoadProblem();
    // The message for stored schemas left out (names: see BoardHitSchemasReadProblem) and the
    // file that keeps the stored list (empty when it could not be kept; whyNotKept then says why,
    // see unreadableTextBackup::keep).
    static QString LeftOutText(const QStringList& names, const QString& file,
                               const QString& whyNotKept);
    // Writes the list to the settings store. When another running copy of the program stored a
    // list since this model last read or wrote it, an unchanged list takes the stored one and a
    // changed one asks which to keep (both: the stored list with this one's schemas it lacks
    // appended). A model that never read the store writes its list as it is. Asked for while its
    // question is open, it runs once the user has answered, with the list of that moment. A
    // stored text that could not be read nor kept in a file stays stored until a copy of it is
    // kept (tried again at each write; then the list in use replaces it) or the user changes the
    // list after the message of TakeLoadProblem was taken (to be shown).
    void StoreInSettings();

private:
    void storeNow();

    std::vector<GroupSchema> schemas;
    SharedValueSaves saves;
    QString loadProblem;
    // The stored text that could not be read (in whole or in part) when no copy of it could be
    // kept.
    unreadableTextBackup::Unkept unkept;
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

// The list read in part, for the program's own store: one slot per schema of the text, empty for
// a schema that cannot be read (not an object, a missing key, a value of the wrong type, a text
// beyond its bound). Throws the JSON library's exception only for a text that is not JSON. Trees
// are not read.
std::vector<std::optional<BoardHitGroupSchemaModel::GroupSchema>> readableGroupSchemasFromJson(
    const std::string& text);

// Reads every schema's tree with the tree reader (boardHitTreeJson.h) and throws
// std::runtime_error naming the first schema whose text gives no tree with rows: text that is not
// JSON, a value of the wrong type or out of range, a tree too deep, or no rows at all. The message
// ends with the tree reader's reason: for a text past its bound, the bound's message
// (textLimits.h). Callers check a list this way before it replaces the one in use.
void checkGroupSchemaTrees(const std::vector<BoardHitGroupSchemaModel::GroupSchema>& schemas);

// The built-in read-only schema "Default" holding the standard tree.
BoardHitGroupSchemaModel::GroupSchema standardGroupSchema();

// A list read from a file as it replaces the list in use: the built-in "Default" stays in row 0.
// A read-only first schema (the built-in one of the list's writer) gives way to it, an editable
// one gets it in front (the rule of the settings' reader, rememberBoardHitSchemas, so that the
// list reads the same after the next start). firstImported, when given, receives the row of the
// list's first schema in the result.
std::vector<BoardHitGroupSchemaModel::GroupSchema> withBuiltInSchemas(
    std::vector<BoardHitGroupSchemaModel::GroupSchema> imported, int* firstImported = nullptr);

namespace settingsHelper {

// The stored schema list as JSON text with the built-in "Default" in row 0: a read-only first
// schema is replaced by it, an editable one gets it in front; then a stored schema row
// (storedSelectedBoardHitSchema) moves down with its schema, and the list is stored in its new
// form, so that the move happens once. Nothing stored gives "Default" and "Custom". A schema that
// cannot be read (readableGroupSchemasFromJson), or whose tree gives no rows, is left out and the
// others are read: the whole stored text is kept first in a backup file in the application-data
// folder ("boardHitSchemas-unreadable-<date>.json", unreadableTextBackup), then the list is stored
// without it, a stored row on it going to row 1; when no backup can be written, nothing is
// stored. A stored text that is not JSON gives "Default" and "Custom", and is kept in such a file
// as well (the list is stored at the next write of the model; without a file, the text stays
// stored, see BoardHitGroupSchemaModel::StoreInSettings). See
// rememberBoardHitSchemasProblem. The list in its new form is written through the check of every
// shared value's write, over the text just read only: when another running copy stored its list
// between the read and that write, that list is read instead. A rewrite that cannot be written
// leaves the stored list as it is (nothing of it waits; a later read rewrites it again), and the
// row moves only with a list stored. A list of this copy's that waits unstored is read as it is
// and not written here.
// stamp, when given, receives the stamp of the stored text the returned list stands for (see
// settingsHelper::SharedValue).
QString rememberBoardHitSchemas(QByteArray* stamp = nullptr);
// What the last read of rememberBoardHitSchemas could not read.
struct BoardHitSchemasReadProblem {
    // The number of schemas left out, the others read; 0: the whole text could not be read.
    int leftOut = 0;
    // The backup file of the whole stored text; empty when it could not be written.
    QString backupPath;
    // Those left out, each by its label in quotes or, without a readable label, by its row in
    // the stored list ("the schema in row 3").
    QStringList leftOutNames;
    // Without a backup file: why it could not be written (see unreadableTextBackup::keep), and the
    // stored text, which stays stored as it is.
    QString whyNotKept;
    QString unkeptText;
};
// Nothing when the last read read everything.
std::optional<BoardHitSchemasReadProblem> rememberBoardHitSchemasProblem();
// The backup file written by the last read that could not read everything, empty when none.
QString rememberBoardHitSchemasBackupPath();

}  // namespace settingsHelper

}  // namespace ui

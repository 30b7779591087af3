#pragma once

// The one selected group schema, shared by every schema dropdown (board-hit view, equity graph
// view): its row in the schema list, remembered in the settings, with signals for a user's choice
// and for a changed list. GUI thread only.

#include <QModelIndex>
#include <QObject>
#include <functional>

namespace ui {

class BoardHitGroupSchemaModel;

class BoardHitSchemaDropdownModel : public QObject {
    Q_OBJECT
public:
    explicit BoardHitSchemaDropdownModel(BoardHitGroupSchemaModel* schemaModel,
                                         QObject* parent = nullptr);
    // Writes the selected row to the settings.
    ~BoardHitSchemaDropdownModel() override;

    void SetModel(BoardHitGroupSchemaModel& schemaModel);
    BoardHitGroupSchemaModel* GetBoardHitGroupSchemaModel() const { return schemaModel; }
    int GetSelectedIndex() const { return selectedRow; }
    // Stores the row and emits userChangedSelection (old row's index, new row's index).
    void SetSelectedIndex(int row);
    // Stores the row and emits contentChanged with its index.
    void UpdateCurrentIndexAndAnnounceChangedContent(int row);
    // Reads the selected row from the settings; a row naming no schema reads as 1 when that
    // exists, else 0.
    void loadSettings();
    void saveSettings() const;

    using SchemaCallback = std::function<void(const QModelIndex& schemaIndex)>;
    // For a view that shows the selected schema, while context exists: show(index) with the schema
    // to show whenever it changes (a user's choice, or a change of the selected schema's content),
    // and on a user's choice leave(old row's index) first, when given.
    void FollowSelectedSchema(QObject* context, SchemaCallback show, SchemaCallback leave = {});

signals:
    void userChangedSelection(QModelIndex oldIndex, QModelIndex newIndex);
    void contentChanged(QModelIndex newIndex);
    // Some dropdown over this model is about to open the schema dialog: views write their live
    // tree into its schema row first.
    void aboutToShowSchemaDialog();

private:
    QModelIndex rowIndex(int row) const;

    BoardHitGroupSchemaModel* schemaModel = nullptr;
    int selectedRow = 1;
};

}  // namespace ui

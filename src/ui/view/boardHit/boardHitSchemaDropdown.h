#pragma once

// The schema chooser of a board-hit or equity graph view: the schemas of the shared list, a
// separator and "Edit schemas...", which opens the group schema dialog. Every dropdown over the
// same BoardHitSchemaDropdownModel follows one selection. GUI thread only.

#include <QComboBox>

namespace ui {

class BoardHitSchemaDropdownModel;

class BoardHitSchemaDropdown : public QComboBox {
    Q_OBJECT
public:
    explicit BoardHitSchemaDropdown(BoardHitSchemaDropdownModel* model, QWidget* parent = nullptr);

    void SetModel(BoardHitSchemaDropdownModel& model);

public slots:
    void UpdateDropdown();

signals:
    // Emitted (also through the dropdown model) just before the schema dialog opens.
    void aboutToShowSchemaDialog();

private slots:
    void onInternalIndexChanged(int entry);

private:
    BoardHitSchemaDropdownModel* dropdownModel = nullptr;
    bool updating = false;
    bool announcing = false;
};

}  // namespace ui

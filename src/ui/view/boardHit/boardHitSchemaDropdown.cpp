/*
 * Fills the combo box from the shared schema list and passes the user's choice to the dropdown
 * model, whose own changes move the entry shown here. The last entry is an action, not a schema:
 * it runs the modal dialog and then selects the row that was current there. Two flags keep changes
 * made by the code from coming back as user choices.
 */
#include "ui/view/boardHit/boardHitSchemaDropdown.h"

#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/utility/textBounds.h"
#include "ui/view/boardHit/boardHitGroupSchemaDialog.h"

namespace ui {

BoardHitSchemaDropdown::BoardHitSchemaDropdown(BoardHitSchemaDropdownModel* model, QWidget* parent)
    : QComboBox(parent) {
    if (model != nullptr) SetModel(*model);
}

void BoardHitSchemaDropdown::SetModel(BoardHitSchemaDropdownModel& model) {
    dropdownModel = &model;
    connect(&model, &BoardHitSchemaDropdownModel::contentChanged, this,
            &BoardHitSchemaDropdown::UpdateDropdown);
    connect(&model, &BoardHitSchemaDropdownModel::userChangedSelection, this, [this]() {
        // The model already has this selection; with the flag set, onInternalIndexChanged ignores
        // the change.
        updating = true;
        setCurrentIndex(dropdownModel->GetSelectedIndex());
        updating = false;
    });
    connect(this, &BoardHitSchemaDropdown::aboutToShowSchemaDialog, &model,
            &BoardHitSchemaDropdownModel::aboutToShowSchemaDialog);
    UpdateDropdown();
    setCurrentIndex(model.GetSelectedIndex());
    // Connected last, so the first fill and selection do not count as a choice.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BoardHitSchemaDropdown::onInternalIndexChanged);
}

void BoardHitSchemaDropdown::UpdateDropdown() {
    // This dropdown is announcing the change itself and has just rebuilt its list.
    if (announcing) return;
    clear();
    if (dropdownModel == nullptr) return;
    updating = true;
    if (BoardHitGroupSchemaModel* schemas = dropdownModel->GetBoardHitGroupSchemaModel()) {
        for (int row = 0; row < schemas->rowCount(); ++row) {
            textBounds::addNameItem(*this, schemas->index(row).data(Qt::DisplayRole).toString());
        }
        insertSeparator(count());
        addItem(tr("Edit schemas..."));
    }
    setCurrentIndex(dropdownModel->GetSelectedIndex());
    updating = false;
}

void BoardHitSchemaDropdown::onInternalIndexChanged(int entry) {
    if (updating || dropdownModel == nullptr || entry < 0) return;
    // With 3 schemas the entries are 0 to 2, the separator is 3 and the action is 4: 4 + 1 equals
    // the count of 5.
    if (entry + 1 != count()) {
        dropdownModel->SetSelectedIndex(entry);
        return;
    }
    // "Edit schemas...": the previous schema stays current while the dialog is open.
    const bool wasUpdating = updating;
    updating = true;
    setCurrentIndex(dropdownModel->GetSelectedIndex());
    updating = wasUpdating;
    BoardHitGroupSchemaModel* schemas = dropdownModel->GetBoardHitGroupSchemaModel();
    if (schemas == nullptr) return;
    emit aboutToShowSchemaDialog();
    BoardHitGroupSchemaDialog dialog(*schemas, currentIndex(), this);
    dialog.exec();
    blockSignals(true);
    UpdateDropdown();
    blockSignals(false);
    const QModelIndex shown = dialog.GetSelectedSchemaIndex();
    const int row = shown.isValid() ? shown.row() : -1;
    // Set again, because UpdateDropdown leaves the flag false.
    updating = true;
    setCurrentIndex(row);
    updating = wasUpdating;
    announcing = true;
    dropdownModel->UpdateCurrentIndexAndAnnounceChangedContent(row);
    announcing = false;
}

}  // namespace ui

/*
 * Keeps the row of the selected schema and tells views when to show another tree. The row comes
 * from the settings on construction and goes back there on destruction. In between, a user's
 * choice sends the old and the new index, while a change in the schema list sends only the current
 * one.
 */
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"

#include <utility>

#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/utility/settingsHelper.h"

namespace ui {

BoardHitSchemaDropdownModel::BoardHitSchemaDropdownModel(BoardHitGroupSchemaModel* schemas,
                                                         QObject* parent)
    : QObject(parent) {
    // The model is set first because loadSettings checks the remembered row against its row count.
    if (schemas != nullptr) SetModel(*schemas);
    loadSettings();
}

BoardHitSchemaDropdownModel::~BoardHitSchemaDropdownModel() {
    saveSettings();
}

void BoardHitSchemaDropdownModel::SetModel(BoardHitGroupSchemaModel& schemas) {
    if (schemaModel != nullptr) disconnect(schemaModel, nullptr, this, nullptr);
    schemaModel = &schemas;
    // A change in whichever schema row announces the selected one, so a view may be told to show a
    // tree that has not changed.
    connect(schemaModel, &QAbstractItemModel::dataChanged, this,
            [this]() { emit contentChanged(rowIndex(selectedRow)); });
}

void BoardHitSchemaDropdownModel::SetSelectedIndex(int row) {
    const int previous = selectedRow;
    selectedRow = row;
    emit userChangedSelection(rowIndex(previous), rowIndex(row));
}

void BoardHitSchemaDropdownModel::UpdateCurrentIndexAndAnnounceChangedContent(int row) {
    selectedRow = row;
    emit contentChanged(rowIndex(row));
}

void BoardHitSchemaDropdownModel::loadSettings() {
    selectedRow = settingsHelper::rememberSelectedBoardHitSchema();
    // With three schemas a remembered 7 becomes 1, with one schema 0; without a model the row is
    // kept unchecked.
    if (schemaModel != nullptr && (selectedRow < 0 || selectedRow >= schemaModel->rowCount())) {
        selectedRow = schemaModel->rowCount() > 1 ? 1 : 0;
    }
}

void BoardHitSchemaDropdownModel::saveSettings() const {
    settingsHelper::memorizeSelectedBoardHitSchema(selectedRow);
}

QModelIndex BoardHitSchemaDropdownModel::rowIndex(int row) const {
    if (schemaModel == nullptr) return {};
    return schemaModel->index(row, 0);
}

void BoardHitSchemaDropdownModel::FollowSelectedSchema(QObject* context, SchemaCallback show,
                                                       SchemaCallback leave) {
    connect(
        this, &BoardHitSchemaDropdownModel::userChangedSelection, context,
        [show, leave = std::move(leave)](const QModelIndex& oldIndex, const QModelIndex& newIndex) {
            if (leave) leave(oldIndex);
            show(newIndex);
        });
    // show is moved only here, after the lambda above took its own copy.
    connect(this, &BoardHitSchemaDropdownModel::contentChanged, context, std::move(show));
}

}  // namespace ui

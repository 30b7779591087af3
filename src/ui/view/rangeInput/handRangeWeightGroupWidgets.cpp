/*
 * Keeps a list, a slider and a spin box in step with one weight-group model, without the widgets
 * knowing of each other. A user's change goes into the model, and the model's dataChanged and
 * weightGroupSelected signals bring it back to the bound widgets. Each setModel first cuts the
 * links to the previous model, then shows the new model's state, then connects. The loop from
 * widget to model and back ends because the slider and the spin box set a value only where it
 * differs.
 */
#include "ui/view/rangeInput/handRangeWeightGroupWidgets.h"

#include <QItemSelectionModel>
#include <cmath>

#include "ui/model/handRange/handRangeWeightGroupModel.h"

namespace ui {

HandRangeWeightGroupListView::HandRangeWeightGroupListView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Clicks still select a row without focus, and the keyboard focus stays in the widget that had
    // it.
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral(
        "QListView::item:selected {border-style:solid; border-color:#ff9f45; border-radius:3px; "
        "border-width:1px;}QListView::item:hover {background-color:transparent;}"));
}

void HandRangeWeightGroupListView::setModel(HandRangeWeightGroupModel* model) {
    if (weightModel != nullptr) {
        disconnect(weightModel, nullptr, this, nullptr);
        disconnect(this, &QAbstractItemView::clicked, weightModel, nullptr);
    }
    weightModel = model;
    QListView::setModel(model);
    if (model == nullptr) return;
    if (model->GetCurrentRow() != -1) {
        // The selection model that QListView::setModel has just created starts empty, so a plain
        // Select is enough here.
        selectionModel()->select(model->index(model->GetCurrentRow(), 0),
                                 QItemSelectionModel::Select);
    }
    // clicked comes from the mouse and not from select(), so showing the model's row does not call
    // SelectRow again.
    connect(this, &QAbstractItemView::clicked, model, &HandRangeWeightGroupModel::SelectRow);
    connect(model, &QAbstractItemModel::dataChanged, this,
            &HandRangeWeightGroupListView::selectCurrentWeightGroup);
    connect(model, &HandRangeWeightGroupModel::weightGroupSelected, this,
            &HandRangeWeightGroupListView::selectCurrentWeightGroup);
}

void HandRangeWeightGroupListView::selectCurrentWeightGroup() {
    if (weightModel == nullptr || selectionModel() == nullptr) return;
    selectionModel()->select(weightModel->index(weightModel->GetCurrentRow(), 0),
                             QItemSelectionModel::ClearAndSelect);
}

HandRangeWeightGroupSlider::HandRangeWeightGroupSlider(QWidget* parent) : QSlider(parent) {
    setOrientation(Qt::Horizontal);
    setSingleStep(1);
    setRange(1, 1000);
}

void HandRangeWeightGroupSlider::setModel(HandRangeWeightGroupModel* model) {
    if (weightModel != nullptr) {
        disconnect(weightModel, nullptr, this, nullptr);
        disconnect(this, nullptr, weightModel, nullptr);
        disconnect(this, &QSlider::valueChanged, this, &HandRangeWeightGroupSlider::setModelWeight);
    }
    weightModel = model;
    if (model == nullptr) return;
    // Shown before valueChanged is connected, so that binding a model does not write the slider's
    // value back into it.
    weightChangedInModel();
    connect(model, &QAbstractItemModel::dataChanged, this,
            &HandRangeWeightGroupSlider::weightChangedInModel);
    connect(model, &HandRangeWeightGroupModel::weightGroupSelected, this,
            &HandRangeWeightGroupSlider::weightChangedInModel);
    connect(this, &QSlider::valueChanged, this, &HandRangeWeightGroupSlider::setModelWeight);
}

void HandRangeWeightGroupSlider::weightChangedInModel() {
    if (weightModel == nullptr) return;
    const HandRangeWeightGroupInfo* current = weightModel->GetCurrentWeightGroup();
    if (current == nullptr) return;
    if (value() != current->weight) setValue(current->weight);
}

void HandRangeWeightGroupSlider::setModelWeight() {
    if (weightModel != nullptr) weightModel->SetCurrentWeightGroupWeight(value());
}

HandRangeWeightGroupSpinBox::HandRangeWeightGroupSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(1);
    setSingleStep(0.1);
    setMaximum(100);
    // Relies on the step set above: the least weight is one step, 0.1 percent, so zero cannot be
    // entered.
    setMinimum(singleStep());
}

void HandRangeWeightGroupSpinBox::setModel(HandRangeWeightGroupModel* model) {
    if (weightModel != nullptr) {
        disconnect(weightModel, nullptr, this, nullptr);
        disconnect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                   &HandRangeWeightGroupSpinBox::setModelWeight);
    }
    weightModel = model;
    if (model == nullptr) return;
    weightChangedInModel();
    connect(model, &QAbstractItemModel::dataChanged, this,
            &HandRangeWeightGroupSpinBox::weightChangedInModel);
    connect(model, &HandRangeWeightGroupModel::weightGroupSelected, this,
            &HandRangeWeightGroupSpinBox::weightChangedInModel);
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &HandRangeWeightGroupSpinBox::setModelWeight);
}

void HandRangeWeightGroupSpinBox::weightChangedInModel() {
    if (weightModel == nullptr) return;
    const HandRangeWeightGroupInfo* current = weightModel->GetCurrentWeightGroup();
    if (current == nullptr) return;
    // Thousandths to percent: 505 becomes 50.5. The comparison below allows for floating-point
    // rounding, so an equal weight does not set the value again.
    const double shown = current->weight * 100.0 / 1000.0;
    if (std::abs(shown - value()) > 0.00001) setValue(shown);
}

void HandRangeWeightGroupSpinBox::setModelWeight() {
    if (weightModel == nullptr) return;
    // Percent to thousandths: 50.5 becomes 505. The cast cuts off decimals, so the small addition
    // keeps a product such as 572.9999999 from turning into 572.
    weightModel->SetCurrentWeightGroupWeight(static_cast<int>(value() / 100.0 * 1000.0 + 0.000001));
}

}  // namespace ui

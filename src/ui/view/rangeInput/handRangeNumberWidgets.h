#pragma once

// The percentage band of a range as two spin boxes (percent) and a two-handled
// slider (thousandths), bound to the range's number-input model (fractions 0 to
// 1).

#include <QDoubleSpinBox>

#include "ui/view/styledWidgets/spanSlider.h"

namespace ui {

class HandRangeNumberInputModel;

class HandRangeNumberInput : public QDoubleSpinBox {
    Q_OBJECT
public:
    enum InputDirection { Lower = 0, Upper = 1 };

    HandRangeNumberInput(InputDirection direction, QWidget* parent = nullptr);
    void SetModel(HandRangeNumberInputModel* model);

private slots:
    void forwardValueChangeToModel(double value);

private:
    InputDirection direction;
    HandRangeNumberInputModel* numberModel = nullptr;
};

class HandRangeInputSlider : public SpanSlider {
    Q_OBJECT
public:
    explicit HandRangeInputSlider(QWidget* parent = nullptr);
    void SetModel(HandRangeNumberInputModel* model);

private slots:
    void forwardLowerValueToModel(int position);
    void forwardUpperValueToModel(int position);

private:
    HandRangeNumberInputModel* numberModel = nullptr;
};

}  // namespace ui

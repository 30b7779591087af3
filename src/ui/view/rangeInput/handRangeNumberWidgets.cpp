/*
 * Binds a spin box and a two-handled slider to a model that holds a lower and an upper fraction.
 * An edit leaves through the widget's own change signal, is scaled to a fraction and set on the
 * model; the model's signals come back to a lambda that scales the fractions up again and writes
 * only what differs from the display. Both widgets keep a plain pointer to the model and do not
 * own it.
 */
#include "ui/view/rangeInput/handRangeNumberWidgets.h"

#include "ui/model/handRange/handRangeNumberInputModel.h"

namespace ui {

HandRangeNumberInput::HandRangeNumberInput(InputDirection direction, QWidget* parent)
    : QDoubleSpinBox(parent), direction(direction) {
    setRange(0, 100);
}

void HandRangeNumberInput::SetModel(HandRangeNumberInputModel* model) {
    // Both directions are cut before rebinding. If the widget's connection to itself stayed, a
    // second call would add another and each edit would reach the model twice. The old model must
    // still exist here, as nothing clears the pointer when it is destroyed.
    if (numberModel != nullptr) {
        disconnect(numberModel, nullptr, this, nullptr);
        disconnect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                   &HandRangeNumberInput::forwardValueChangeToModel);
    }
    numberModel = model;
    if (model == nullptr) return;
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &HandRangeNumberInput::forwardValueChangeToModel);
    const auto show = [this](double lower, double upper) {
        // A fraction of 0.25 shows as 25. The box rounds to its decimals, so 1/3 differs from a
        // shown 33.33 and is set again, but that rounds to the same value and emits no change.
        const double shown = (direction == Lower ? lower : upper) * 100;
        if (shown != value()) setValue(shown);
    };
    // Connecting copies nothing: the box keeps its value until the model next emits one of these
    // signals.
    connect(model, &HandRangeNumberInputModel::percentageChanged, this, show);
    connect(model, &HandRangeNumberInputModel::bandKept, this, show);
}

void HandRangeNumberInput::forwardValueChangeToModel(double newValue) {
    if (numberModel == nullptr) return;
    if (direction == Upper) {
        numberModel->SetUpperPercentage(newValue / 100);
    } else {
        numberModel->SetLowerPercentage(newValue / 100);
    }
}

HandRangeInputSlider::HandRangeInputSlider(QWidget* parent) : SpanSlider(parent) {
    setOrientation(Qt::Horizontal);
    setHandleMovementMode(SpanSlider::NoCrossing);
    // One step is a tenth of a percent, and the tick interval of 50 is five percent.
    setRange(0, 1000);
    setLowerValue(0);
    setUpperValue(0);
    setTickInterval(50);
    setStyleSheet(
        QStringLiteral("QSlider::handle:horizontal {background: "
                       "qlineargradient(x1:0, y1:0, x2:1, y2:1,    "
                       "stop:0 #eee, stop:1 #ccc);border: 1px solid "
                       "#777;width: 13px;margin-top: -2px;"
                       "margin-bottom: -2px;border-radius: 4px;}"));
}

void HandRangeInputSlider::SetModel(HandRangeNumberInputModel* model) {
    if (numberModel != nullptr) {
        disconnect(numberModel, nullptr, this, nullptr);
        disconnect(this, &SpanSlider::lowerPositionChanged, this,
                   &HandRangeInputSlider::forwardLowerValueToModel);
        disconnect(this, &SpanSlider::upperPositionChanged, this,
                   &HandRangeInputSlider::forwardUpperValueToModel);
    }
    numberModel = model;
    if (model == nullptr) return;
    connect(this, &SpanSlider::lowerPositionChanged, this,
            &HandRangeInputSlider::forwardLowerValueToModel);
    connect(this, &SpanSlider::upperPositionChanged, this,
            &HandRangeInputSlider::forwardUpperValueToModel);
    const auto show = [this](double lower, double upper) {
        // The cast cuts off rather than rounds: 0.2567 gives position 256.
        const int lowerTarget = static_cast<int>(lower * 10 * 10 * 10);
        const int upperTarget = static_cast<int>(upper * 10 * 10 * 10);
        if (lowerTarget != lowerValue()) setLowerValue(lowerTarget);
        if (upperTarget != upperValue()) setUpperValue(upperTarget);
    };
    connect(model, &HandRangeNumberInputModel::percentageChanged, this, show);
    connect(model, &HandRangeNumberInputModel::bandKept, this, show);
}

void HandRangeInputSlider::forwardLowerValueToModel(int position) {
    // Position 250 becomes the fraction 0.25.
    if (numberModel != nullptr) numberModel->SetLowerPercentage(position / 10.0 / 10.0 / 10.0);
}

void HandRangeInputSlider::forwardUpperValueToModel(int position) {
    if (numberModel != nullptr) numberModel->SetUpperPercentage(position / 10.0 / 10.0 / 10.0);
}

}  // namespace ui

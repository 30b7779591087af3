/*
 * Two number boxes and a span slider that show the same pair of values. A change in any of them
 * enters updateLowValues() or updateHighValues(), which brings the other control into line and
 * then emits the new pair. Setting a control calls the same method again through its signal; that
 * inner call finds nothing left to change and returns.
 */
#include "ui/view/styledWidgets/spanSliderWithSpinBoxes.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <cmath>

#include "ui/view/styledWidgets/spanSlider.h"

namespace ui {

namespace {

// Far below a real step, 0.1 in a box or 1 on the slider, so it absorbs only floating-point
// rounding.
constexpr double tolerance = 1e-6;
// The slider works in tenths of the spin boxes' unit.
constexpr double sliderScale = 10.0;

QDoubleSpinBox* makeSpinBox(double minimum, double maximum, QWidget* parent) {
    auto* spinBox = new QDoubleSpinBox(parent);
    // One decimal matches the slider's tenths; finer digits would be lost in toSlider().
    spinBox->setDecimals(1);
    spinBox->setRange(minimum, maximum);
    // A typed number is one change, taken on Return or when the box loses focus.
    spinBox->setKeyboardTracking(false);
    spinBox->setStyleSheet(QStringLiteral(
        "QDoubleSpinBox::up-button {width:0}\nQDoubleSpinBox::down-button {width:0}"));
    return spinBox;
}

int toSlider(double value) {
    // 12.5 becomes 125; digits beyond the tenths are dropped towards zero, so 12.57 gives 125 too.
    return static_cast<int>(std::trunc(sliderScale * value));
}

}  // namespace

SpanSliderWithSpinBoxes::SpanSliderWithSpinBoxes(double minimum, double maximum, QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(maximum),
      lowValue_(minimum),
      highValue_(maximum),
      lowSpinBox_(makeSpinBox(minimum, maximum, this)),
      highSpinBox_(makeSpinBox(minimum, maximum, this)),
      slider_(new SpanSlider(Qt::Horizontal, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lowSpinBox_->setValue(minimum);
    slider_->setRange(toSlider(minimum), toSlider(maximum));
    slider_->setHandleMovementMode(SpanSlider::NoCrossing);
    slider_->setLowerValue(slider_->minimum());
    slider_->setUpperValue(slider_->maximum());
    highSpinBox_->setValue(maximum);

    layout->addWidget(lowSpinBox_);
    layout->addWidget(slider_);
    layout->addWidget(highSpinBox_);

    // Connected only now, so that building the widget emits nothing.
    connect(lowSpinBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &SpanSliderWithSpinBoxes::updateLowValues);
    connect(highSpinBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &SpanSliderWithSpinBoxes::updateHighValues);
    connect(slider_, &SpanSlider::lowerValueChanged, this,
            [this](int value) { updateLowValues(value / sliderScale); });
    connect(slider_, &SpanSlider::upperValueChanged, this,
            [this](int value) { updateHighValues(value / sliderScale); });
}

void SpanSliderWithSpinBoxes::updateLowValues(double value) {
    lowValue_ = value;
    bool changed = false;
    if (std::abs(lowSpinBox_->value() - value) >= tolerance) {
        lowSpinBox_->setValue(value);
        changed = true;
    }
    if (std::abs(slider_->lowerValue() - sliderScale * value) >= tolerance) {
        // A low value above the high one makes the slider take its upper handle along, and the
        // high box follows through upperValueChanged before the signals below go out.
        slider_->setLowerValue(toSlider(value));
    } else if (!changed) {
        // Both controls already show the value, as in the inner call; returning here ends the loop
        // and keeps it to one emission per change.
        return;
    }
    emit lowerValueChanged(value);
    emit eitherValueChanged(value, highSpinBox_->value());
}

void SpanSliderWithSpinBoxes::updateHighValues(double value) {
    highValue_ = value;
    bool changed = false;
    if (std::abs(highSpinBox_->value() - value) >= tolerance) {
        highSpinBox_->setValue(value);
        changed = true;
    }
    if (std::abs(slider_->upperValue() - sliderScale * value) >= tolerance) {
        // Mirrors the low side: typing 20 with a low value of 30 moves the lower handle and the
        // low box to 20 as well.
        slider_->setUpperValue(toSlider(value));
    } else if (!changed) {
        return;
    }
    emit higherValueChanged(value);
    emit eitherValueChanged(lowSpinBox_->value(), value);
}

}  // namespace ui

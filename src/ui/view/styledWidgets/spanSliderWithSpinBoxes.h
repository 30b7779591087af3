#pragma once

#include <QWidget>

class QDoubleSpinBox;

namespace ui {

class SpanSlider;

// A range between two one-decimal spin boxes with a two-handled slider in between (the slider in
// tenths). The three controls stay in step; each user change emits the value signals once.
class SpanSliderWithSpinBoxes : public QWidget {
    Q_OBJECT

public:
    SpanSliderWithSpinBoxes(double minimum, double maximum, QWidget* parent = nullptr);

    double GetLowValue() const { return lowValue_; }
    double GetHighValue() const { return highValue_; }

    QDoubleSpinBox& lowSpinBox() const { return *lowSpinBox_; }
    QDoubleSpinBox& highSpinBox() const { return *highSpinBox_; }
    SpanSlider& slider() const { return *slider_; }

signals:
    void lowerValueChanged(double newValue);
    void higherValueChanged(double newValue);
    void eitherValueChanged(double newLowValue, double newHighValue);

public slots:
    // Take the value and bring the controls that differ to it; signal when one changed.
    void updateLowValues(double value);
    void updateHighValues(double value);

private:
    double minimum_;
    double maximum_;
    double lowValue_;
    double highValue_;
    QDoubleSpinBox* lowSpinBox_ = nullptr;
    QDoubleSpinBox* highSpinBox_ = nullptr;
    SpanSlider* slider_ = nullptr;
};

}  // namespace ui

#pragma once

// The weight groups of a range as a list, a slider and a spin box, each mirroring the range's
// weight-group model in both directions. None of them stores a history snapshot.

#include <QDoubleSpinBox>
#include <QListView>
#include <QSlider>

namespace ui {

class HandRangeWeightGroupModel;

class HandRangeWeightGroupListView : public QListView {
    Q_OBJECT
public:
    explicit HandRangeWeightGroupListView(QWidget* parent = nullptr);
    void setModel(HandRangeWeightGroupModel* model);

public slots:
    void selectCurrentWeightGroup();

private:
    using QListView::setModel;
    HandRangeWeightGroupModel* weightModel = nullptr;
};

// Weight in thousandths, 1 to 1000.
class HandRangeWeightGroupSlider : public QSlider {
    Q_OBJECT
public:
    explicit HandRangeWeightGroupSlider(QWidget* parent = nullptr);
    void setModel(HandRangeWeightGroupModel* model);

private slots:
    void weightChangedInModel();
    void setModelWeight();

private:
    HandRangeWeightGroupModel* weightModel = nullptr;
};

// Weight in percent, 0.1 to 100.
class HandRangeWeightGroupSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit HandRangeWeightGroupSpinBox(QWidget* parent = nullptr);
    void setModel(HandRangeWeightGroupModel* model);

private slots:
    void weightChangedInModel();
    void setModelWeight();

private:
    HandRangeWeightGroupModel* weightModel = nullptr;
};

}  // namespace ui

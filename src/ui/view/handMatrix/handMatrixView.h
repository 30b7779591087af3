#pragma once

// The 13 by 13 hand matrix as a borderless, headerless table. The user paints a range with the
// mouse: a click toggles a cell, dragging paints every cell crossed in the stroke's direction,
// and Shift, Control or both extend each click to a line of related hands. Hovering tells the
// model which cell is under the pointer; the tool-tip event opens a pop-over with that cell's
// suit combinations. SuitTableView shows a 4 by 4 suit table the same way.

#include <QItemSelection>
#include <QSize>
#include <QTableView>

class QMouseEvent;

namespace ui {

class HandMatrixModelBase;
class HandMatrixSimpleModel;
class HandMatrixGroupModel;
class SuitTableModelBase;
class WidgetToolTipBase;

class HandMatrixView : public QTableView {
    Q_OBJECT

public:
    enum class ModelKind { None, Simple, Group };

    explicit HandMatrixView(QWidget* parent = nullptr);
    ~HandMatrixView() override;

    void setModel(HandMatrixSimpleModel* model);
    void setModel(HandMatrixGroupModel* model);
    // Remembers the model without a kind: the view then offers no suit pop-over.
    void setModelBase(HandMatrixModelBase* model);
    HandMatrixModelBase* GetModel() const { return model_; }
    ModelKind GetModelKind() const { return modelKind_; }

    void SetInputsEnabled(bool enabled) { inputsEnabled_ = enabled; }
    bool GetInputsEnabled() const { return inputsEnabled_; }
    // Only pop-overs created afterwards are affected.
    void ShowEquity(bool showEquity) { showEquity_ = showEquity; }
    void SetOtherGroupsGreyedOut(bool greyedOut) { otherGroupsGreyedOut_ = greyedOut; }
    // Where the view is too low for square cells that hold the hands' names readable, its cells
    // may be wider than high, up to the width the widest name needs in the readable size; such
    // cells show the name alone. Off (square cells) unless set.
    void SetWidenedForNames(bool widened);

    // The pop-over content for the hovered cell; null without a model or model kind.
    WidgetToolTipBase* createToolTipWidget(QWidget* parent, const QPoint& position);

    void selectItem(const QModelIndex& index, bool selectPositively);
    void selectItems(const QItemSelection& selection, bool selectPositively);

signals:
    void mouseReleased();
    void resized(const QSize& newSize);
    void mouseMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using QTableView::setModel;
    void selectHandByEvent(QMouseEvent* event);
    QItemSelection extraSelection(const QModelIndex& index, Qt::KeyboardModifiers modifiers) const;

    bool strokeStart_ = true;
    bool paintMode_ = false;
    HandMatrixModelBase* model_ = nullptr;
    ModelKind modelKind_ = ModelKind::None;
    bool showEquity_ = false;
    bool inputsEnabled_ = true;
    bool otherGroupsGreyedOut_ = false;
    bool widenedForNames_ = false;
    bool unselectWithRightButton_ = false;  // the user's setting, read at each stroke's start
};

class SuitTableView : public QTableView {
    Q_OBJECT

public:
    static constexpr double HEIGHT_BY_WIDTH_RATIO = 0.62;

    explicit SuitTableView(QWidget* parent = nullptr);

    void setModel(SuitTableModelBase* model);
    void selectItem(const QModelIndex& index, bool selectPositively);
    QSize sizeHint() const override;

signals:
    void selectionChanged(QItemSelection selection, bool selectPositively);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using QTableView::setModel;
    void selectSuitByEvent(QMouseEvent* event);

    bool strokeStart_ = true;
    bool paintMode_ = true;
};

}  // namespace ui

/*
 * Turns mouse strokes on two tables into selections and keeps their cells fitted to the view.
 * Press and move events share one handler per class, which finds the cell, settles whether the
 * stroke selects or unselects, and passes the selection on. The matrix calls its model directly,
 * while the suit table emits a signal that setModel has connected to the model. A stroke spans
 * several events through strokeStart_, cleared after the press has been handled and set again on
 * release. On resize the delegate learns the new size first, and then rows and columns are
 * measured again.
 */
#include "ui/view/handMatrix/handMatrixView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixSimpleModel.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/handMatrix/handMatrixItemDelegateBase.h"
#include "ui/view/handMatrix/suitHoverWidget.h"
#include "ui/view/handMatrix/suitTableItemDelegates.h"
#include "ui/view/toolTip/widgetToolTipEventFilter.h"

namespace ui {

namespace {

void hideHeaders(QTableView& view) {
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    // Hidden headers still hold the section sizes, and their minimum would stop small cells from
    // shrinking to the delegate's size hint.
    view.horizontalHeader()->setMinimumSectionSize(0);
    view.verticalHeader()->setMinimumSectionSize(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// HandMatrixView

HandMatrixView::HandMatrixView(QWidget* parent) : QTableView(parent) {
    hideHeaders(*this);
    viewport()->setAttribute(Qt::WA_Hover, true);
    // Without tracking, move events arrive only while a button is held, and the model would not
    // learn of the hovered cell.
    setMouseTracking(true);
    setAcceptDrops(true);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    // The cells always fit the view, so scroll bars would only cover them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QTableView {background-color:transparent;}"));
    // The callback asks the view at the time it is called, so a pop-over reflects the model, kind
    // and flags set at that moment.
    auto* filter = new WidgetToolTipEventFilter(
        [this](QWidget* parentWidget, const QPoint& position) {
            return createToolTipWidget(parentWidget, position);
        },
        this);
    installEventFilter(filter);
}

HandMatrixView::~HandMatrixView() = default;

void HandMatrixView::SetWidenedForNames(bool widened) {
    widenedForNames_ = widened;
    // The cells follow the view's width: the view's width must not follow its cells (a layout
    // would give the matrix that widened first ever more room).
    setSizePolicy(widened ? QSizePolicy::Ignored : QSizePolicy::Expanding,
                  sizePolicy().verticalPolicy());
    // The cast gives null for no delegate or one of another type. The flag stays in
    // widenedForNames_, and resizeEvent passes it on again, so a delegate installed later still
    // receives it. The maximum width also waits for resizeEvent.
    if (auto* delegate = qobject_cast<HandMatrixItemDelegateBase*>(itemDelegate())) {
        delegate->SetWidenedForNames(widened);
    }
    updateGeometry();
}

// The argument's static type picks the overload and with it modelKind_, which createToolTipWidget
// needs to choose a display style. The base class call is qualified because these overloads would
// otherwise call themselves. The view does not own the model.
void HandMatrixView::setModel(HandMatrixSimpleModel* model) {
    model_ = model;
    modelKind_ = ModelKind::Simple;
    QTableView::setModel(model);
}

void HandMatrixView::setModel(HandMatrixGroupModel* model) {
    model_ = model;
    modelKind_ = ModelKind::Group;
    QTableView::setModel(model);
}

void HandMatrixView::setModelBase(HandMatrixModelBase* model) {
    model_ = model;
    modelKind_ = ModelKind::None;
    QTableView::setModel(model);
}

WidgetToolTipBase* HandMatrixView::createToolTipWidget(QWidget* parent,
                                                       const QPoint& /*position*/) {
    if (model_ == nullptr || modelKind_ == ModelKind::None) {
        return nullptr;
    }
    // Equity takes precedence over the model kind: a Simple model with showEquity_ set gets the
    // Equity style.
    const SuitHoverWidget::DisplayStyle style = showEquity_ ? SuitHoverWidget::Equity
                                                : modelKind_ == ModelKind::Simple
                                                    ? SuitHoverWidget::Simple
                                                    : SuitHoverWidget::Group;
    return new SuitHoverWidget(style, model_->GetSuitInfoTableModel(), otherGroupsGreyedOut_,
                               parent);
}

// Selecting from code does not look at inputsEnabled_, which holds back mouse strokes only.
void HandMatrixView::selectItem(const QModelIndex& index, bool selectPositively) {
    if (model_ == nullptr) {
        return;
    }
    model_->SetSelection(QItemSelection(index, index), selectPositively);
}

void HandMatrixView::selectItems(const QItemSelection& selection, bool selectPositively) {
    if (model_ == nullptr) {
        return;
    }
    model_->SetSelection(selection, selectPositively);
}

// Returns the cells a modifier adds to the clicked one, and an empty selection without modifiers.
// Control runs up the diagonal to the edge: (3,5) gives (3,5), (2,4), (1,3), (0,2). Shift runs
// towards the main diagonal and includes its cell: (2,5) gives (2,5) to (2,2), and (5,2) gives
// (5,2) to (2,2). On the diagonal itself, Shift runs up to (0,0). The caller must have checked the
// index and model_.
QItemSelection HandMatrixView::extraSelection(const QModelIndex& index,
                                              Qt::KeyboardModifiers modifiers) const {
    QItemSelection selection;
    const int row = index.row();
    const int column = index.column();
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const auto add = [&](int r, int c) {
        const QModelIndex cell = model_->index(r, c);
        selection.select(cell, cell);
    };
    // Both keys together must be tested first, since either single test would also match them.
    // They take the whole row and the whole column.
    if (shift && control) {
        const int last = model_->columnCount() - 1;
        selection.select(model_->index(row, 0), model_->index(row, last));
        selection.select(model_->index(0, column), model_->index(model_->rowCount() - 1, column));
    } else if (control) {
        for (int r = row, c = column; r >= 0 && c >= 0; --r, --c) {
            add(r, c);
        }
    } else if (shift) {
        if (row == column) {
            for (int d = row; d >= 0; --d) {
                add(d, d);
            }
        } else if (column > row) {
            for (int c = column; c >= row; --c) {
                add(row, c);
            }
        } else {
            for (int r = row; r >= column; --r) {
                add(r, column);
            }
        }
    }
    return selection;
}

void HandMatrixView::selectHandByEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || model_ == nullptr) {
        return;
    }
    // Reported before the button test, so hovering keeps working while inputs are disabled or no
    // button is held.
    model_->SetHoveredItem(index);
    const Qt::MouseButtons buttons = event->buttons();
    if (!inputsEnabled_ || buttons == Qt::NoButton) {
        return;
    }
    // The setting is read once per stroke: reading the store costs more than painting a cell.
    if (strokeStart_) {
        unselectWithRightButton_ = settingsHelper::rememberUnselectItemsWithRightMouseButton();
    }
    if (unselectWithRightButton_) {
        // Left selects and any other button unselects. This is worked out for each event, so left
        // wins while both buttons are down.
        paintMode_ = buttons.testFlag(Qt::LeftButton);
    } else {
        if (buttons.testFlag(Qt::RightButton)) {
            return;
        }
        if (strokeStart_) {
            // The first cell decides for the whole stroke: starting on a selected cell makes it
            // unselect the cells it crosses, rather than toggling each one.
            paintMode_ = !model_->IsSelected(index);
        }
    }
    model_->SetSelection(QItemSelection(index, index), paintMode_);
    model_->SetSelection(extraSelection(index, event->modifiers()), paintMode_);
}

void HandMatrixView::mousePressEvent(QMouseEvent* event) {
    selectHandByEvent(event);
    // Cleared only after the handler has run, because the handler recognises the stroke's first
    // cell by this flag.
    strokeStart_ = false;
    event->accept();
}

void HandMatrixView::mouseMoveEvent(QMouseEvent* event) {
    selectHandByEvent(event);
    // Passed on from the viewport to the view, where the pop-over filter sees it.
    event->ignore();
    emit mouseMoved();
}

void HandMatrixView::mouseReleaseEvent(QMouseEvent* event) {
    strokeStart_ = true;
    event->accept();
    emit mouseReleased();
}

void HandMatrixView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    auto* delegate = qobject_cast<HandMatrixItemDelegateBase*>(itemDelegate());
    if (delegate != nullptr) {
        // Both values must reach the delegate before the rows and columns are resized below, as
        // the size hints asked for there depend on them.
        delegate->SetWidenedForNames(widenedForNames_);
        delegate->SetViewSize(size());
    }
    resizeRowsToContents();
    resizeColumnsToContents();
    // Square cells need a view no wider than it is high. Widened cells may go beyond that: with a
    // names width of 40, a view 390 high may be 13 * 40 = 520 wide, while one 600 high stays at
    // 600.
    setMaximumWidth(widenedForNames_ && delegate != nullptr
                        ? std::max(height(), 13 * HandMatrixItemDelegateBase::namesCellWidth())
                        : height());
    event->accept();
    emit resized(size());
}

// ---------------------------------------------------------------------------------------------
// SuitTableView

SuitTableView::SuitTableView(QWidget* parent) : QTableView(parent) {
    hideHeaders(*this);
    setMouseTracking(true);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 0, 0, 0);
    setAutoScroll(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QTableView {background-color: transparent; border: none;}"));
}

void SuitTableView::setModel(SuitTableModelBase* model) {
    QTableView::setModel(model);
    if (model != nullptr) {
        // This signal is the view's only way of changing the selection; with a null model there is
        // nothing to connect.
        connect(this, &SuitTableView::selectionChanged, model, &SuitTableModelBase::SetSelection,
                Qt::AutoConnection);
    }
}

void SuitTableView::selectItem(const QModelIndex& index, bool selectPositively) {
    emit selectionChanged(QItemSelection(index, index), selectPositively);
}

// Hinting the current size lets a layout keep the size that resizeEvent worked out from the cells.
QSize SuitTableView::sizeHint() const {
    return size();
}

void SuitTableView::selectSuitByEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || model() == nullptr || event->buttons() == Qt::NoButton) {
        return;
    }
    // The mode is settled at the first cell and reused for the rest of the stroke, with either
    // setting.
    if (strokeStart_) {
        if (settingsHelper::rememberUnselectItemsWithRightMouseButton()) {
            paintMode_ = event->buttons().testFlag(Qt::LeftButton);
        } else {
            if (event->buttons().testFlag(Qt::RightButton)) {
                return;
            }
            // The present state is asked of a SuitSelectionTableModel; with another kind of model
            // this branch emits nothing.
            const auto* pen = qobject_cast<const SuitSelectionTableModel*>(model());
            if (pen == nullptr) {
                return;
            }
            paintMode_ = !pen->IsSelected(index.row(), index.column());
        }
    }
    emit selectionChanged(QItemSelection(index, index), paintMode_);
}

void SuitTableView::mousePressEvent(QMouseEvent* event) {
    selectSuitByEvent(event);
    strokeStart_ = false;
    event->accept();
}

void SuitTableView::mouseMoveEvent(QMouseEvent* event) {
    selectSuitByEvent(event);
    event->accept();
}

void SuitTableView::mouseReleaseEvent(QMouseEvent* event) {
    strokeStart_ = true;
    event->accept();
}

void SuitTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (auto* delegate = qobject_cast<SuitTableItemDelegateBase*>(itemDelegate())) {
        delegate->SetViewSize(event->size());
    }
    resizeRowsToContents();
    resizeColumnsToContents();
    const QMargins margins = contentsMargins();
    // Shrinks or grows the view to exactly its cells, margins and two spare pixels: four columns
    // of 70 without margins give 282. This brings another resize event; a resize to the size
    // already held brings none, which ends the nesting.
    resize(horizontalHeader()->length() + margins.left() + margins.right() + 2,
           verticalHeader()->length() + margins.top() + margins.bottom() + 2);
    event->accept();
}

}  // namespace ui

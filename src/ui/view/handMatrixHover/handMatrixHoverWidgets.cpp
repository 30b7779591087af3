/*
 * Builds and refreshes the contents of two range pop-overs that differ in their base class, some
 * texts and their last line. Each widget holds a HandMatrixHoverContent by value, which creates
 * the matrix view and the labels inside that widget and later rewrites the label texts from the
 * statistics model. This happens once at construction, then on each numbersChanged signal and on
 * palette changes. UpdateView is separate: it applies the matrix size from the settings and then
 * emits contentChanged.
 */
#include "ui/view/handMatrixHover/handMatrixHoverWidgets.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixModelBase.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/styledWidgets/verticalSeparator.h"

namespace ui {

namespace {

// Position of the parent line in the layout: right above the equity or hint line.
constexpr int kParentLabelPosition = 4;

// QString::number ignores the locale, so the decimal sign is a point everywhere; 12.34 becomes
// 12.3.
QString oneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

// The grey of the "undiscounted" figures where it reads as secondary text on both backgrounds a
// content stands on: the window colour (the EV/FE tree's pop-over, a window of its own) and the
// base colour (the pop-over frame of the history rows and the board-hit categories).
QString undiscountedColourName(const QPalette& palette) {
    const QColor grey(0x51, 0x51, 0x51);
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    // One colour has to serve on both backgrounds, so the one with the lower contrast to the grey
    // is passed on; on a tie that is the base colour.
    const QColor harder =
        styleHelper::contrastRatio(grey, window) < styleHelper::contrastRatio(grey, base) ? window
                                                                                          : base;
    return styleHelper::readableNameOn(grey, harder, styleHelper::secondaryTextContrast);
}

QLabel* hoverRichLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set explicitly because a QLabel by default guesses from the text whether it is rich text.
    label->setTextFormat(Qt::RichText);
    return label;
}

}  // namespace

// The owner must already be a constructed widget, which holds for both pop-overs because their
// base class is built before the content_ member. The owner gets the layout and is the parent of
// the view and labels, so this class frees nothing. Either model may be null.
HandMatrixHoverContent::HandMatrixHoverContent(Kind kind, QWidget* owner,
                                               HandMatrixModelBase* model, StatsModel* statsModel,
                                               bool otherGroupsGreyedOut)
    : kind(kind), owner(owner), statsModel(statsModel) {
    layout = new QVBoxLayout(owner);
    view = new HandMatrixView(owner);
    // The cast gives null for a null model as well as for one of another type, so without a model
    // the view is simply left without one.
    if (auto* groupModel = qobject_cast<HandMatrixGroupModel*>(model)) {
        view->setModel(groupModel);
    } else if (model) {
        view->setModelBase(model);
    }
    // A Qt view does not take ownership of the delegate set on it, so the view is passed to the
    // constructor as the parent.
    delegate = new HandMatrixItemGroupDelegate(view);
    delegate->SetOtherGroupsGreyedOut(otherGroupsGreyedOut);
    view->SetOtherGroupsGreyedOut(otherGroupsGreyedOut);
    view->setItemDelegate(delegate);
    separator = new VerticalSeparator(owner);
    combinationsLabel = hoverRichLabel(owner);
    rangeLabel = hoverRichLabel(owner);
    if (kind == Kind::Fast) {
        // The line stays empty until updateStats has an equity. The default text format is enough,
        // since QLabel recognises the bold tag in that text.
        lastLabel = new QLabel(owner);
    } else {
        lastLabel = hoverRichLabel(owner);
        lastLabel->setText(QStringLiteral("<i>") + text("Hold down ALT key to keep hover open") +
                           QStringLiteral("</i>"));
    }
    layout->addWidget(view);
    layout->addWidget(separator);
    layout->addWidget(combinationsLabel);
    layout->addWidget(rangeLabel);
    layout->addWidget(lastLabel);
}

QString HandMatrixHoverContent::text(const char* source) const {
    // The context is part of the translation key. A text missing under the chosen widget's context
    // comes back untranslated, so a text used by both kinds needs an entry in each context.
    return QCoreApplication::translate(
        kind == Kind::Fast ? "ui::HandMatrixHoverFastWidget" : "ui::HandMatrixHoverWidget", source);
}

void HandMatrixHoverContent::updateStats() {
    // Without a statistics model the labels keep what the constructor gave them: empty, apart from
    // the hint.
    if (!statsModel) return;
    if (statsModel->IsParentRangePercentageAvailable()) {
        if (!parentLabel) {
            parentLabel = new QLabel(owner);
            // The view, separator, combinations and range lines take positions 0 to 3, so
            // inserting at 4 pushes the last label down to 5.
            layout->insertWidget(kParentLabelPosition, parentLabel);
        }
        const auto& overriding = statsModel->GetOverridingParentRangePercentageLabel();
        // Only the fast kind honours the overriding label; the hover kind keeps the standard title
        // even if one is set.
        const QString title =
            kind == Kind::Fast && overriding ? *overriding : text("Percentage of Parent");
        // The call with several arguments replaces the markers in one pass, so a percent sign
        // followed by a digit inside the title is not taken for a marker. The model gives a
        // fraction: 0.256 is shown as 25.6%.
        parentLabel->setText(
            QStringLiteral("%1: <b>%2%</b>")
                .arg(title, oneDecimal(statsModel->GetParentRangePercentage() * 100)));
        parentLabel->show();
    } else if (parentLabel) {
        // The label is kept for reuse, so the show call above has to undo this when a parent
        // percentage becomes available again.
        parentLabel->hide();
    }

    // Worked out afresh on each update, because the owner's palette may have changed since the
    // last one.
    const QString grey = undiscountedColourName(owner->palette());
    combinationsLabel->setText(
        QStringLiteral("%1: <b>%2</b> (<span style=\"color:%5\">%3:</span> %4)")
            .arg(text("Combinations"), oneDecimal(statsModel->GetDiscountedCombinations()),
                 text("undiscounted"), oneDecimal(statsModel->GetUndiscountedCombinations()),
                 grey));
    rangeLabel->setText(
        QStringLiteral("%1: <b>%2%</b> (<span style=\"color:%5\">%3:</span> %4%)")
            .arg(kind == Kind::Fast ? text("Range size") : text("Percentage"),
                 oneDecimal(statsModel->GetDiscountedRangePercentage() * 100), text("undiscounted"),
                 oneDecimal(statsModel->GetUndiscountedRangePercentage() * 100), grey));

    if (kind == Kind::Fast) {
        const auto& equity = statsModel->GetEquity();
        // isnormal turns away NaN and infinity but also exactly 0, so an equity of 0 hides the
        // line. A value of 0.525 is shown as 52.50%.
        if (equity && std::isnormal(*equity)) {
            lastLabel->setText(text("Equity against other players: ") + QStringLiteral("<b>") +
                               QString::number(*equity * 100, 'f', 2) + QStringLiteral("%</b>"));
            lastLabel->show();
        } else {
            lastLabel->hide();
        }
    }
}

// ---------------------------------------------------------------------------------------------

HandMatrixHoverFastWidget::HandMatrixHoverFastWidget(HandMatrixModelBase* model,
                                                     StatsModel* statsModel,
                                                     bool otherGroupsGreyedOut, QWidget* parent)
    : InstantOpenWidgetToolTipContentBase(parent),
      content_(HandMatrixHoverContent::Kind::Fast, this, model, statsModel, otherGroupsGreyedOut) {
    connect(content_.view, &HandMatrixView::mouseReleased, this,
            &HandMatrixHoverFastWidget::mouseReleasedOnHandMatrixView);
    if (statsModel) {
        connect(statsModel, &StatsModel::numbersChanged, this,
                &HandMatrixHoverFastWidget::updateStats);
    }
    // The signal reports later changes only, so the first texts have to be written here.
    updateStats();
}

HandMatrixHoverFastWidget::~HandMatrixHoverFastWidget() = default;

void HandMatrixHoverFastWidget::UpdateView(const QRect& /*activeDesktopRect*/) {
    const QSize size = settingsHelper::handMatrixSize();
    // Equal minimum and maximum fix the matrix at this size. adjustSize then fits the widget
    // around the matrix and labels, and contentChanged comes last so that listeners find the new
    // size.
    content_.view->setMinimumSize(size);
    content_.view->setMaximumSize(size);
    adjustSize();
    emit contentChanged();
}

void HandMatrixHoverFastWidget::closeEvent(QCloseEvent* event) {
    // Emitted before the base class handles the event, so directly connected slots run while the
    // widget has not yet been hidden, and whether or not the close is then accepted.
    emit closed();
    InstantOpenWidgetToolTipContentBase::closeEvent(event);
}

void HandMatrixHoverFastWidget::updateStats() {
    content_.updateStats();
}

void HandMatrixHoverFastWidget::changeEvent(QEvent* event) {
    InstantOpenWidgetToolTipContentBase::changeEvent(event);
    // The grey is written into the label texts as a colour name, so a new palette alone would not
    // change it. Rewriting the texts does not touch the palette, so this cannot call itself again.
    if (event->type() == QEvent::PaletteChange) updateStats();
}

// ---------------------------------------------------------------------------------------------

HandMatrixHoverWidget::HandMatrixHoverWidget(HandMatrixModelBase* model, StatsModel* statsModel,
                                             bool otherGroupsGreyedOut, QWidget* parent)
    : WidgetToolTipBase(parent),
      content_(HandMatrixHoverContent::Kind::Hover, this, model, statsModel, otherGroupsGreyedOut) {
    connect(content_.view, &HandMatrixView::mouseReleased, this,
            &HandMatrixHoverWidget::mouseReleasedOnHandMatrixView);
    if (statsModel) {
        connect(statsModel, &StatsModel::numbersChanged, this, &HandMatrixHoverWidget::updateStats);
    }
    updateStats();
}

HandMatrixHoverWidget::~HandMatrixHoverWidget() = default;

void HandMatrixHoverWidget::UpdateView(const QRect& /*activeDesktopRect*/) {
    // Unlike in the fast widget, the size is fixed on the whole pop-over, so the labels take their
    // height out of it and the matrix gets the rest.
    const QSize size = settingsHelper::handMatrixSize();
    setMinimumSize(size);
    setMaximumSize(size);
    emit contentChanged();
}

int HandMatrixHoverWidget::GetLabelSectionHeight() const {
    int spacing = style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Vertical);
    // Styles without per-control spacing answer -1; the layout then uses its own spacing.
    if (spacing < 0) spacing = content_.layout->spacing();
    // The four gaps lie between matrix and separator, separator and first label, and the three
    // labels. Labels of 16 each, a separator of 2 and a spacing of 6 give 50 + 24 = 74. The
    // heights are the current ones, so they mean something only after the layout has run.
    return content_.combinationsLabel->height() + content_.rangeLabel->height() +
           content_.lastLabel->height() + content_.separator->height() + 4 * spacing;
}

void HandMatrixHoverWidget::closeEvent(QCloseEvent* event) {
    emit closed();
    WidgetToolTipBase::closeEvent(event);
}

void HandMatrixHoverWidget::updateStats() {
    content_.updateStats();
}

void HandMatrixHoverWidget::changeEvent(QEvent* event) {
    WidgetToolTipBase::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateStats();
}

}  // namespace ui

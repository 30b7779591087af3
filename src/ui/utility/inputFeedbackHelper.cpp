#include "ui/utility/inputFeedbackHelper.h"

#include <QStyle>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>

#include "ui/utility/textBounds.h"

namespace ui::utility::inputFeedbackHelper {

namespace {

// The reader's message while the field is marked.
constexpr char problemProperty[] = "unreadTextProblem";
// The tip the field shows of itself (setOwnToolTip).
constexpr char ownTipProperty[] = "unreadTextOwnTip";
// The tip last put on the field here.
constexpr char shownTipProperty[] = "unreadTextShownTip";

// The problem first (shown as typed, never read as markup), then the field's own tip.
QString combinedTip(const QString& problem, const QString& own) {
    if (problem.isEmpty()) return own;
    if (own.isEmpty()) return textBounds::wholeToolTip(problem);
    const QString ownMarkup = Qt::mightBeRichText(own) ? own : textBounds::wholeToolTipMarkup(own);
    return QStringLiteral("<p>") + textBounds::wholeToolTipMarkup(problem) +
           QStringLiteral("</p>") + ownMarkup;
}

void showTip(QWidget& field) {
    const QString tip = combinedTip(field.property(problemProperty).toString(),
                                    field.property(ownTipProperty).toString());
    field.setProperty(shownTipProperty, tip);
    field.setToolTip(tip);
}

}  // namespace

void showReadingProblem(QWidget& field, const QString& problem) {
    if (problem.isEmpty()) {
        if (!field.property(unreadTextProperty).toBool()) return;
        field.setProperty(unreadTextProperty, false);
        field.setProperty(problemProperty, QString());
        if (field.toolTip() == field.property(shownTipProperty).toString()) showTip(field);
    } else {
        field.setProperty(unreadTextProperty, true);
        field.setProperty(problemProperty, problem);
        showTip(field);
    }
    // The application's style sheet draws the frame of a marked field (style.qss); the field's
    // own sheet (a range line's padding) stays as it is.
    field.style()->unpolish(&field);
    field.style()->polish(&field);
    field.update();
}

void setOwnToolTip(QWidget& field, const QString& tip) {
    field.setProperty(ownTipProperty, tip);
    showTip(field);
}

QString ownToolTip(const QWidget& field) {
    return field.property(ownTipProperty).toString();
}

}  // namespace ui::utility::inputFeedbackHelper

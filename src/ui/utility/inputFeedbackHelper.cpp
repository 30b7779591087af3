#include "ui/utility/inputFeedbackHelper.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

#include "ui/utility/textBounds.h"

namespace ui::utility::inputFeedbackHelper {

namespace {

constexpr char problemProperty[] = "unreadTextProblem";

}  // namespace

void showReadingProblem(QWidget& field, const QString& problem) {
    const QString shown = field.property(problemProperty).toString();
    if (problem.isEmpty()) {
        if (!field.property(unreadTextProperty).toBool()) return;
        field.setProperty(unreadTextProperty, false);
        field.setProperty(problemProperty, QString());
        if (field.toolTip() == shown) field.setToolTip(QString());
    } else {
        // The problem quotes what was typed: shown as typed, never read as markup.
        const QString tip = textBounds::wholeToolTip(problem);
        field.setProperty(unreadTextProperty, true);
        field.setProperty(problemProperty, tip);
        field.setToolTip(tip);
    }
    // The application's style sheet draws the frame of a marked field (style.qss); the field's
    // own sheet (a range line's padding) stays as it is.
    field.style()->unpolish(&field);
    field.style()->polish(&field);
    field.update();
}

}  // namespace ui::utility::inputFeedbackHelper

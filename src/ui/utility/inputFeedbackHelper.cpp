#include "ui/utility/inputFeedbackHelper.h"

#include <QVariant>
#include <QWidget>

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
        field.setStyleSheet(QString());
        if (field.toolTip() == shown) field.setToolTip(QString());
        return;
    }
    field.setProperty(unreadTextProperty, true);
    field.setProperty(problemProperty, problem);
    // The frame's red reaches 3:1 against the light and the dark base colour alike.
    field.setStyleSheet(QStringLiteral("border: 2px solid #e0302a;"));
    field.setToolTip(problem);
}

}  // namespace ui::utility::inputFeedbackHelper

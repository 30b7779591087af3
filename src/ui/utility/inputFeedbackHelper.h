#pragma once

// The mark of a text field whose submitted text was not taken whole: a red frame, and the reader's
// message as tooltip (before the field's own tip), until the next text that is read whole clears
// both.

#include <QString>

class QWidget;

namespace ui::utility::inputFeedbackHelper {

// The field's dynamic property that says whether it is marked; the application's style sheet
// frames such a field in red.
inline constexpr char unreadTextProperty[] = "unreadText";

// Marks the field with the problem, or clears its mark when the problem is empty. A tooltip the
// field got from elsewhere in the meantime stays.
void showReadingProblem(QWidget& field, const QString& problem);

// Gives the field its own tooltip (rich text or plain). While the field is marked, its tip is the
// problem first and then this tip, so that neither hides the other; the mark cleared, this tip.
void setOwnToolTip(QWidget& field, const QString& tip);
// The tip last given with setOwnToolTip; empty when none was.
QString ownToolTip(const QWidget& field);

}  // namespace ui::utility::inputFeedbackHelper

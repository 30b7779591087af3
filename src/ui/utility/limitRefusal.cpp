/*
 * Builds the refusal text by wrapping a reader's message in a translatable frame.
 */
#include "ui/utility/limitRefusal.h"

#include <QCoreApplication>

namespace ui::limitRefusal {

QString reason(const std::string& problem) {
    QString clause = QString::fromStdString(problem);
    if (clause.endsWith(QLatin1Char('.'))) clause.chop(1);
    return clause;
}

QString sentence(const QString& notDone, const QString& whole, const std::string& problem) {
    // The three-argument arg() fills all places in one pass, so a "%1" within a name stays as
    // typed.
    return QCoreApplication::translate(
               "ui::limitRefusal", "%1: %2 would then be more than the program can read back (%3).")
        .arg(notDone, whole, reason(problem));
}

}  // namespace ui::limitRefusal

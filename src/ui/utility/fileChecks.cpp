/*
 * Asks the backend about a path's encoded name and turns its optional problem text into a yes or
 * no, or into a translated refusal.
 */
#include "ui/utility/fileChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "backend/serialization/boundedFile.h"
#include "ui/utility/textBounds.h"

namespace ui::fileChecks {

namespace {

std::optional<std::string> problemOf(const QString& path) {
    return backend::serialization::regularFileProblem(QFile::encodeName(path).toStdString());
}

}  // namespace

// False does not mean that notRegularFileProblem has a text: an empty path or another problem
// gives none there.
bool isRegularFile(const QString& path) {
    return !path.isEmpty() && !problemOf(path);
}

// The kind of problem is told by comparing its whole text, so the backend must return that
// constant unaltered.
QString notRegularFileProblem(const QString& path) {
    if (path.isEmpty()) return QString();
    const std::optional<std::string> problem = problemOf(path);
    // A path that cannot be looked at goes to its reader, which names the fault.
    if (!problem || *problem != backend::serialization::kNotRegularFileMessage) return QString();
    return QCoreApplication::translate("ui::fileChecks",
                                       "\"%1\" is not a regular file (it is a folder, a pipe or a "
                                       "device) and was not opened.")
        .arg(textBounds::excerpt(QDir::toNativeSeparators(path), textBounds::kLongestShownRun));
}

}  // namespace ui::fileChecks

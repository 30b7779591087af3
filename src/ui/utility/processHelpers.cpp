#include "ui/utility/processHelpers.h"

#include <QDir>
#include <QFile>

namespace ui::processHelpers {

namespace {

bool isNumeric(const QString& entry) {
    if (entry.isEmpty()) {
        return false;
    }
    for (const QChar c : entry) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool processRunning(const QByteArray& name) {
    return processRunning(name, QStringLiteral("/proc"));
}

bool processRunning(const QByteArray& name, const QString& procRoot) {
    if (name.isEmpty()) {
        return false;  // no process has an empty name
    }
    const QDir root(procRoot);
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& entry : entries) {
        if (!isNumeric(entry)) {
            continue;
        }
        QFile comm(root.filePath(entry + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly)) {
            continue;  // the process ended meanwhile, or its entry is not readable
        }
        QByteArray processName = comm.read(64);
        if (processName.endsWith('\n')) {
            processName.chop(1);
        }
        if (processName == name) {
            return true;
        }
    }
    return false;
}

}  // namespace ui::processHelpers

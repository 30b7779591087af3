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

std::optional<unsigned long long> processStartTicks(long long pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return std::nullopt;
    // The name in parentheses may hold blanks and parentheses: the fields follow the last ')'.
    const QByteArray line = stat.read(4096);
    const int nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0) return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // After the name, the start is the 20th field (the 22nd of the line).
    if (fields.size() <= 19) return std::nullopt;
    bool ok = false;
    const unsigned long long ticks = fields.at(19).toULongLong(&ok);
    if (!ok) return std::nullopt;
    return ticks;
}

}  // namespace ui::processHelpers

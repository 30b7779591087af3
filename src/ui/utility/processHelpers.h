#pragma once

#include <QByteArray>
#include <QString>

// Questions about the other processes of the system.
namespace ui::processHelpers {

// True when a running process bears exactly this name (case-sensitive). Reads /proc: the name of
// a process is its comm entry (the kernel keeps at most 15 bytes of it).
bool processRunning(const QByteArray& name);

// The same over another process table laid out like /proc (every numeric folder holds "comm").
// Entries that cannot be read are skipped.
bool processRunning(const QByteArray& name, const QString& procRoot);

}  // namespace ui::processHelpers

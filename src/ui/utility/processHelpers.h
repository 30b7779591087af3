#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Questions about the other processes of the system.
namespace ui::processHelpers {

// True when a running process bears exactly this name (case-sensitive). Reads /proc: the name of
// a process is its comm entry (the kernel keeps at most 15 bytes of it).
bool processRunning(const QByteArray& name);

// The same over another process table laid out like /proc (every numeric folder holds "comm").
// Entries that cannot be read are skipped.
bool processRunning(const QByteArray& name, const QString& procRoot);

// When the process of that id started, in clock ticks after the system's boot (the 22nd field of
// /proc/<pid>/stat); nothing when no such process runs or the system does not say. Two processes
// that bear one id one after the other never share it, and no step of the wall clock changes it.
std::optional<unsigned long long> processStartTicks(long long pid);

}  // namespace ui::processHelpers

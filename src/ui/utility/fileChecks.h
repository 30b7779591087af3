#pragma once

// Only regular files are opened: a FIFO without a writer blocks the opening thread, and a device
// or a FIFO can give bytes without end. A path is checked by its metadata alone, before anything
// opens it. GUI thread or any other.

#include <QString>

namespace ui::fileChecks {

// Whether the path names a regular file (or a link to one); found without opening it.
bool isRegularFile(const QString& path);

// The refusal of a path that exists and is no regular file (a FIFO, a device, a socket, a
// directory), naming the path; empty for a regular file and for a path that does not exist (its
// reader tells that it cannot open it).
QString notRegularFileProblem(const QString& path);

}  // namespace ui::fileChecks

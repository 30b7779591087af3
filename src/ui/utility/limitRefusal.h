#pragma once

// The sentences that tell the user why a change was not made: the value it would have grown
// (a range tree, the analysis, the training sets) would then be beyond what its reader takes.

#include <QString>
#include <string>

namespace ui::limitRefusal {

// The reader's message as a clause: without its full stop.
QString reason(const std::string& problem);

// "<notDone>: <whole> would then be more than the program can read back (<reason>)."
QString sentence(const QString& notDone, const QString& whole, const std::string& problem);

}  // namespace ui::limitRefusal

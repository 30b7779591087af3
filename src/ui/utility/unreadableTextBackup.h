#pragma once

#include <QString>

// A stored text that could not be read is kept for the user before the program starts over
// without it.
namespace ui::unreadableTextBackup {

// Writes the text as UTF-8 to a new file "<stem>-unreadable-<UTC date and time>.<suffix>" in the
// application's data folder (a number is added to the name while such a file exists, so no file
// is ever replaced), committed whole or not at all. Returns the file's path, or the empty text
// when it could not be written.
QString keep(const QString& stem, const QString& suffix, const QString& text);

// The same for a text kept for another reason, in a file "<stem>-<reason>-<UTC date and
// time>.<suffix>".
QString keepAs(const QString& stem, const QString& reason, const QString& suffix,
               const QString& text);

}  // namespace ui::unreadableTextBackup

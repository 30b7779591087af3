#pragma once

// The question "Changed in another Corvane": which of two whole values to keep when another
// running copy of the program stored its own since this copy last read or wrote it.

#include <QString>

namespace ui {

// Another running copy of the program stored a whole value (what: "the range tree", ...) that
// this copy changed as well since it last read or wrote it. Asks (dialogHelper::question) which
// to keep: the other copy's ("Keep the other's", QMessageBox::Discard), this copy's ("Keep
// mine", QMessageBox::Save) or both ("Keep both", QMessageBox::SaveAll; bothText says what that
// does). "Keep both" is the default button, the answer that loses nothing (a stray Return meant
// for another copy's box keeps everything), and a box closed without an answer keeps both too.
// bothRefused, when given, says why both cannot be kept (the limit's sentence): the question
// then offers the two others only, "Keep mine" the default (this window's work is what the user
// sees), and says why first.
enum class KeepChoice { Theirs, Mine, Both };
KeepChoice askWhichToKeep(const QString& what, const QString& bothText,
                          const QString& bothRefused = QString());
// The question's text.
QString whichToKeepText(const QString& what, const QString& bothText,
                        const QString& bothRefused = QString());

}  // namespace ui

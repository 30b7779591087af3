#pragma once

#include <QString>

// Labels of the 13 x 13 hand matrix: row and column 0 are the ace, 12 the deuce; suited classes
// above the diagonal, offsuit below, pairs on it.
namespace ui::utility::labelHelper {

QString getHandIndexLabel(int row, int column);
// The same for index = row * 13 + column.
QString getHandIndexLabel(int index);

// A user's text (a player or range name) made ready for the text of a button, check box, action or
// menu: every "&" is doubled, so it is shown as itself and never turns the next character into an
// underlined keyboard shortcut.
QString escapeMnemonic(const QString& text);

// A player's name as titles, check boxes, menus, buttons and charts show it: a name longer than
// shownNameLength characters keeps its start and end around an ellipsis, so that a long name
// cannot push the controls beside it out of reach. Only the shown text is cut, never the stored
// name; the views give the full name as tooltip.
constexpr int shownNameLength = 24;
QString elidedName(const QString& name);

// A user's name as a menu entry, a submenu's title or a button shows it within its text:
// elidedName, with every "&" escaped (escapeMnemonic).
QString menuName(const QString& name);

// The same rule for any user's text shown where no width is known (a window title, an entry of a
// drop-down list): a text longer than maxCharacters characters keeps its start and end around an
// ellipsis, maxCharacters characters in all. Where the width is known, the widgets elide to it
// (textBounds::elidedToWidth) in the same way.
QString elidedText(const QString& text, int maxCharacters);

// The longest file name a window title shows whole, and the longest path a menu entry shows whole.
constexpr int shownFileNameLength = 60;
constexpr int shownPathLength = 100;

}  // namespace ui::utility::labelHelper

#pragma once

// The Qt side of the text bounds (backend/serialization/textLimits.h): the editors that take a
// range text, a note, a card text or a hand history keep within its bound and say so when they
// cut a paste; the displays (tool tips, labels, message boxes) show a bounded excerpt of any text
// that came from a file or a paste.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "backend/serialization/textLimits.h"

class QAbstractItemView;
class QComboBox;
class QHeaderView;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui::textBounds {

using backend::serialization::TextBound;

// The number of characters (Unicode code points) of the text.
int characters(const QString& text);

// Whether the text has at most the bound's characters.
bool fits(const QString& text, const TextBound& bound);

// The text cut after maxCharacters characters (never within a character).
QString cut(const QString& text, int maxCharacters);

// At most maxCharacters characters of the text followed by an ellipsis when it was cut.
QString excerpt(const QString& text, int maxCharacters);

// The longest part of a text from a file or a paste that a tool tip or a label shows.
inline constexpr int kShownCharacters = 1000;
inline QString shownExcerpt(const QString& text) {
    return excerpt(text, kShownCharacters);
}

// A user's text (a name, a label, a prompt that quotes one) as a display of maxWidth pixels shows
// it in a font of these metrics: a line wider than that gives way to an ellipsis ("…") in its
// middle, so that its start and its end stay (as labelHelper::elidedName does by characters where
// the width is unknown); never cut within a character. Each line of the text on its own.
QString elidedToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The whole text as a tool tip shows it: lines of at most kToolTipLineCharacters characters,
// broken after the line's last blank where it has one, otherwise within a run (never within a
// character), so that the tip of a long name stays within the screen. Nothing is left out: the
// tip without its added line breaks is the text. A text that would read as markup is escaped.
inline constexpr int kToolTipLineCharacters = 80;
QString wholeToolTip(const QString& text);

// The same tip for a screen of maxWidth pixels: a line wider than that in the tip's font (these
// metrics) breaks further, so that a tip of a long name in a wide font still lies on the screen
// whole.
QString wholeToolTip(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The lines wholeToolTip breaks the text into, as they are (not escaped), for a tip that puts
// them into markup of its own.
QStringList wholeToolTipLines(const QString& text);

// The same lines escaped and joined by line breaks of markup ("<br/>"), for a rich-text tip.
QString wholeToolTipMarkup(const QString& text);

// A rich-text tip of the program's own lines (separated by "<br/>", without other markup) that
// quote users' texts: %1 to %9 stand for the quoted texts, which show as typed (escaped, their
// blanks kept, never read as markup), and each line is broken as wholeToolTipLines breaks a text,
// so that the tip of a long name stays within the screen with nothing left out.
QString quotingToolTipMarkup(const QString& lines, const QStringList& quoted);

// Shows the text in the label within maxWidth pixels (elidedToWidth in the label's font); when a
// line was cut, the whole text (wholeToolTip) is the label's tool tip, otherwise it has none.
// Returns whether a line was cut. The label shows plain text.
bool showElided(QLabel& label, const QString& text, int maxWidth);

// Appends a user's text (a schema's or a group's name, a name from a file) to a drop-down list,
// which sizes itself to its longest entry: the entry shows the text shortened as
// labelHelper::elidedName shortens a name, with the whole text (wholeToolTip) as the entry's tool
// tip when it was shortened. The entry's data is the given data.
void addNameItem(QComboBox& box, const QString& text, const QVariant& data = QVariant());

// Lets the closed drop-down list show the tip of its current entry (the whole text of a shortened
// name) as its own tip, following the choice and the entries; where the current entry has no tip,
// the box keeps the tip it had. addNameItem does this for its box.
void showCurrentEntryTip(QComboBox& box);

// Lets the item view (a list, a tree, a table) and its header sections show a user's text that
// is wider than its cell cut in its middle with "…", and the whole text (wholeToolTip) as the
// tip of a cell or section that is cut. Cells that are not cut keep the model's own tips.
void elideInMiddle(QAbstractItemView& view);
void elideInMiddle(QHeaderView& header);

// The text a message box shows: a run without blanks longer than kLongestShownRun characters (a
// quoted token, a path) keeps its first kMaxQuotedCharacters characters and an ellipsis, and the
// whole keeps at most kLongestMessage characters. The program's own texts are far below both.
inline constexpr int kLongestShownRun = 200;
inline constexpr int kLongestMessage = 2000;
QString boundedMessage(const QString& text);

// The bound's refusal ("A note is longer than 10,000 characters."), translated.
QString tooLongText(const TextBound& bound);

// The refusal followed by what was done about it: "... The text was cut at 10,000 characters."
// (translated).
QString cutText(const TextBound& bound);

// Tells the field's user that the bound cut the text: the cut text becomes the field's tool tip
// and is shown at once below the field.
void announceCut(QWidget& field, const TextBound& bound);

// Lets the line edit hold at most the bound's characters (UTF-16 units, never more characters
// than the readers take); when typed or pasted text is cut at the bound, announceCut tells so.
void limit(QLineEdit* editor, const TextBound& bound);

}  // namespace ui::textBounds

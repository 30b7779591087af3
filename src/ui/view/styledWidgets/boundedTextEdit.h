#pragma once

// A plain-text box that never holds more than one bound's characters (ui/utility/textBounds.h):
// a paste or a drop is cut to the room left before it is inserted, and a longer text that comes
// in another way (typed, or set) is cut right after; each cut is said (textCut, and the bound's
// message as the box's tool tip).

#include <QTextEdit>
#include <QTextOption>

#include "backend/serialization/textLimits.h"

namespace ui {

class BoundedTextEdit : public QTextEdit {
    Q_OBJECT

public:
    // A box for one kind of text. wrapMode: how its lines wrap; a box that may hold a long text
    // without blanks (a range text, a hand history) wraps anywhere, which lays out in time linear
    // in the text (breaking at word boundaries falls back to the end of each blank-free run).
    explicit BoundedTextEdit(const backend::serialization::TextBound& bound,
                             QTextOption::WrapMode wrapMode = QTextOption::WrapAnywhere,
                             QWidget* parent = nullptr);

    const backend::serialization::TextBound& GetBound() const { return bound; }

    // Lines longer than this many characters that a paste or SetBoundedPlainText brings are
    // broken into lines of this length (linesBroken says so); 0, the default: lines are kept. The
    // layout of one paragraph of a million characters takes many seconds, whatever its wrapping,
    // so a box for texts of short lines (a hand history) breaks the lines no such text has.
    void SetLongestLine(int characters) { longestLine = characters; }

    // Sets the text cut to the bound (setPlainText cuts as well, after taking the whole);
    // returns false, after saying so, when it was cut.
    bool SetBoundedPlainText(const QString& text);

signals:
    // The box took only a part of a pasted, dropped, typed or set text.
    void textCut();
    // The box broke lines longer than its longest line.
    void linesBroken();

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The text with its long lines broken (brokenLines tells whether any was).
    QString withLinesBroken(const QString& text, bool& brokenLines) const;
    void takeBackExcess();
    void announceCut();

    backend::serialization::TextBound bound;
    bool trimming = false;
    int longestLine = 0;
};

}  // namespace ui

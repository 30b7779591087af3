/*
 * Builds the wrapped message label and fills it from handsInPlay's words, with tip and visibility
 * decided by the whole text, so a cut text still counts as something to tell.
 */
#include "ui/view/equity/noHandLine.h"

#include <QLabel>

#include "ui/utility/textBounds.h"

namespace ui::noHandLine {

QLabel* create(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("noHandMessage"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->hide();
    return label;
}

void show(QLabel& label, const handsInPlay::NoHandWords& words) {
    label.setText(words.shown);
    label.setToolTip(words.whole == words.shown ? QString()
                                                : textBounds::wholeToolTip(words.whole));
    label.setVisible(!words.whole.isEmpty());
}

}  // namespace ui::noHandLine

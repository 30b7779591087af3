#pragma once

// The line below an equity view's figures that names the ticked players left without a hand and
// tells when nothing is calculated (handsInPlay::noHandWords): plain text, wrapped, hidden while
// there is nothing to tell, with the whole words in its tip where a long name is cut.

#include "ui/model/calculation/handsInPlay.h"

class QLabel;
class QWidget;

namespace ui::noHandLine {

// A hidden label, named "noHandMessage".
QLabel* create(QWidget* parent);
// Shows the words, or hides the label when there are none.
void show(QLabel& label, const handsInPlay::NoHandWords& words);

}  // namespace ui::noHandLine

#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The modal message boxes and the text prompt of the application. Every box is built without a
// parent (the parent only lends its window icon), without the context-help button, raised and run
// modally. GUI thread only.
namespace ui::dialogHelper {

// A question with up to three standard buttons, relabelled with the given texts; an empty third
// text keeps the third button's standard label. Returns the standard button that closed the box.
int question(QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButton firstButton, const QString& firstText,
             QMessageBox::StandardButton secondButton, const QString& secondText,
             QMessageBox::StandardButton thirdButton = QMessageBox::NoButton,
             const QString& thirdText = QString());

// A one-line text prompt with the preset text. Returns the dialog's result; on acceptance the
// entered text is written to text, otherwise text is left unchanged.
int textInput(QWidget* parent, const QString& title, const QString& label, QString& text,
              const QString& preset);

// A notice with one Ok button that stays above all windows.
void raisedWarning(QString title, QString text);

}  // namespace ui::dialogHelper

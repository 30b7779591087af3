#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QSaveFile;
class QWidget;

// The modal message boxes and the text prompt of the application. Every box is built without a
// parent (the parent only lends its window icon), without the context-help button, raised and run
// modally. A box's text may quote input (a reader's or a library's error): it shows a bounded
// excerpt of it (textBounds::boundedMessage). GUI thread only.
//
// One box at a time: while a box, prompt or file dialog of these is open, a notice asked for
// meanwhile (warning, critical, raisedWarning: a failed auto-save, a store's notice, from a timer
// or a signal that the open box's event loop delivers) does not come over it to take the click
// meant for it. It waits, and shows once every open one is answered, in the order asked, before
// the call that opened the outermost one returns. A question asked meanwhile shows at once: its
// caller needs the answer.
//
// A close the window system asks for while one of these is open (the user closes a window of
// the program that the open box blocks; the toolkit itself drops such a request) is not lost:
// it is held and carried out once the action that showed the box has finished, back in the event
// loop that ran that action (never inside a later box of the same action, so that the close's
// own question never stands beside the action's), unless a question or file dialog was
// answered with Cancel meanwhile. The close then runs as any other (it may ask about unsaved
// work).
namespace ui::dialogHelper {

// A question with up to three standard buttons, relabelled with the given texts; an empty third
// text keeps the third button's standard label. defaultButton, when given, is the one Return
// presses (otherwise the box's own choice). Returns the standard button that closed the box.
int question(QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButton firstButton, const QString& firstText,
             QMessageBox::StandardButton secondButton, const QString& secondText,
             QMessageBox::StandardButton thirdButton = QMessageBox::NoButton,
             const QString& thirdText = QString(),
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A one-line text prompt with the preset text. Returns the dialog's result; on acceptance the
// entered text is written to text, otherwise text is left unchanged. A name prompt takes no more
// than the names' length (nameEditing.h) and, once a typed or pasted name is cut there, says so
// under its label.
int textInput(QWidget* parent, const QString& title, const QString& label, QString& text,
              const QString& preset, bool isName = false);

// A notice with one Ok button that stays above all windows.
void raisedWarning(QString title, QString text);

// A warning with one Ok button.
void warning(QWidget* parent, const QString& title, const QString& text);

// An error with one Ok button.
void critical(QWidget* parent, const QString& title, const QString& text);

// The file dialogs: modal, with the given caption, start folder (or start file) and filter; a
// name typed without extension gets the default suffix (given without dot; the documents' "cv2"
// unless told). Return the chosen path, empty when cancelled. A path to open that exists and is
// no regular file (a FIFO, a device, a folder) is refused with a warning before anything opens
// it, and gives an empty path as well.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter,
                        const QString& defaultSuffix = QStringLiteral("cv2"));
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter,
                        const QString& defaultSuffix = QStringLiteral("cv2"));

// Commits a file written through QSaveFile (QSaveFile::commit); false when the commit failed and
// the target was left as it was. The last step of fileSaving (ui/utility/fileSaving.h), which
// every writer of a user's file goes through: it flushes and checks the file before.
bool commitFile(QSaveFile& file);

// What a file dialog was asked, for a test that answers it.
struct FileDialogRequest {
    bool save = false;
    QWidget* parent = nullptr;
    QString caption;
    QString folder;
    QString filter;
    QString defaultSuffix;
};

// What a message box (question or warning) was asked, for a test that answers it.
struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    // The button Return presses (NoButton: the box's own choice).
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Tests only: while set, question, warning, critical and raisedWarning show no box and return
// what the answer gives (the standard button that closed the box). The box counts as open while
// the answer runs. An empty function restores the real behaviour.
void setMessageAnswer(std::function<int(const MessageRequest&)> answer);

// Tests only: the window system's names for its close request, as a display that the test does
// not have would give them (X11: the atoms WM_PROTOCOLS and WM_DELETE_WINDOW). Zeros restore
// the display's own.
void setCloseRequestNames(quint32 protocols, quint32 deleteWindow);

// Tests only: while set, the file dialogs are not shown and return what the answer gives, and
// commitFile returns the commit answer (which may commit the file itself or discard it). An empty
// function restores the real behaviour.
void setFileDialogAnswer(std::function<QString(const FileDialogRequest&)> answer);
void setCommitAnswer(std::function<bool(QSaveFile&)> answer);

}  // namespace ui::dialogHelper

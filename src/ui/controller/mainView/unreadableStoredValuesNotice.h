#pragma once

// What the user is told at start when a value the program stores could not be read: the range
// tree, the board-hit schemas, the training sets, the training sessions, and a settings file cut
// short with no earlier copy to put back (settingsHelper::takeStoresCutShort). Each model keeps the
// unreadable text in a file of its own as it reads it, before anything writes the value again,
// and goes on with what it could read (or the built-in value); this tells it all in one box.

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

class MainModelController;

// A child of the main window. Built before the window's views, it takes the models' messages
// (TakeLoadProblem), so that no view tells them again one by one, and once the window has shown,
// tells them in one warning (dialogHelper::warning), whichever part of the window is open. Nothing
// is shown when every value was read. Stored training sets that cannot be read when they are read
// again while the program runs (another copy stored them) are told in the same box then. Stored
// training sets that were all read, but changed by the trainer's rules (TakeLoadChanges), are no
// such problem: they are told in a box of their own, titled as the trainer (changesTitle).
class UnreadableStoredValuesNotice : public QObject {
    Q_OBJECT

public:
    UnreadableStoredValuesNotice(QWidget* window, MainModelController& controller);

    static QString title();
    // The title of the box that tells the changes the trainer's rules made to stored sets.
    static QString changesTitle();
    // The box's text for the models' messages (each names the file that keeps the text).
    static QString text(const QStringList& problems);
    // The message for a settings file cut short (keptIn: the file that keeps what was left of
    // it, empty when none could be written).
    static QString cutShortText(const QString& file, const QString& keptIn);
    // A settings file with lines that ran on into the lines after them (kept whole in keptIn,
    // empty when it could not be kept; mended: the lines were left out of it).
    static QString runOnText(const QString& file, const QString& keptIn, bool mended);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tell();
    // Tells the problems held once the window shows (at once when it is shown).
    void tellOnceShown();

    QWidget* window_;
    QStringList problems_;
    QStringList changes_;
};

}  // namespace ui

/*
 * Runs the key filter, the dialogs, the text shortening and the layout helper of the ui code
 * against real Qt widgets. A dialog helper blocks until its dialog is answered, so a test first
 * registers a callback, with testSupport::whenModalAppears or setMessageAnswer, and then makes the
 * call. The callback copies what the dialog shows into locals of the test and closes it; the
 * checks follow once the helper has returned. Two pieces of state outlast a single test: the
 * application's window icon, set once at the start, and the message answer, which has to be
 * cleared by the test that set it.
 */
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "backend/serialization/nameLimit.h"
#include "support/fileDialogAnswers.h"
#include "support/guardedFifo.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/layoutHelper.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/shortcutToButtonFilter.h"
#include "ui/utility/textBounds.h"

namespace {

// A flat 16x16 square. Icons filled with different colours differ in their pixels, which is how
// the tests tell whose icon a dialog has taken.
QIcon filledIcon(Qt::GlobalColor color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The image of an icon, so that two icons compare by what they show.
QImage iconImage(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

// What a test reads off a message box before answering it.
using ButtonLabels = QMap<int, QString>;

// Holds copies and no pointer to the box, so that the checks can run after the helper has returned
// and the box may be gone. `seen` stays false when no message box was read, which keeps the
// default values from passing as real ones.
struct BoxSeen {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMap<int, QString> labels;  // standard button -> its text
    Qt::WindowFlags flags;
    QImage windowIcon;
    bool modal = false;
};

// Takes whatever modal widget turned up. One that is no QMessageBox gives the default BoxSeen, and
// the QVERIFY(seen.seen) of the calling test then reports it.
BoxSeen readBox(QWidget* widget) {
    BoxSeen seen;
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr) {
        return seen;
    }
    seen.seen = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    // Keyed by standard button, so the comparison does not depend on the order of the buttons in
    // the box, which Qt arranges by platform.
    for (QAbstractButton* button : box->buttons()) {
        seen.labels.insert(box->standardButton(button), button->text());
    }
    seen.flags = box->windowFlags();
    seen.windowIcon = iconImage(box->windowIcon());
    seen.modal = box->isModal();
    return seen;
}

// One key press sent straight to the filter.
bool pressThrough(ui::ShortcutToButtonFilter& filter, int key, Qt::KeyboardModifiers modifiers,
                  QEvent::Type type = QEvent::KeyPress) {
    // Calls eventFilter directly, without an event loop or a focused widget, and returns its
    // verdict: true means the key was consumed, false that it would go on to its target. The
    // target is a bare QObject, so the result cannot come from the kind of widget that receives
    // the key.
    QKeyEvent event(type, key, modifiers);
    QObject target;
    return filter.eventFilter(&target, &event);
}

}  // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills a table for the slot whose
// name it extends; that slot then runs once per row and reads the row with QFETCH, by column name
// and exact type. initTestCase runs once before the others.
class UiHelpersTest : public QObject {
    Q_OBJECT

private slots:
    // Blue stands for the application in the icon checks. The tests that pass a parent with an
    // icon use red or green, so a dialog that took the wrong icon shows up.
    void initTestCase() { QApplication::setWindowIcon(filledIcon(Qt::blue)); }

    // ----- ShortcutToButtonFilter -----

    void filterClicksTheMappedButton_data() {
        // Key and modifiers travel as int, hence the casts in the rows; the test turns the
        // modifiers back into Qt::KeyboardModifiers before it builds the event.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QEvent::Type>("type");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<int>("clicksOfC");
        QTest::addColumn<int>("clicksOf3");
        QTest::newRow("C") << int(Qt::Key_C) << int(Qt::NoModifier) << QEvent::KeyPress << true << 1
                           << 0;
        // Without SetLeavesTypingAlone the modifiers do not matter: Ctrl+C clicks like a plain C.
        // The same press passes on in filterLeavesTypingAlone, where the option is set.
        QTest::newRow("Ctrl held: still C")
            << int(Qt::Key_C) << int(Qt::ControlModifier) << QEvent::KeyPress << true << 1 << 0;
        QTest::newRow("Shift and Alt held")
            << int(Qt::Key_3) << int(Qt::ShiftModifier | Qt::AltModifier) << QEvent::KeyPress
            << true << 0 << 1;
        QTest::newRow("unmapped key")
            << int(Qt::Key_D) << int(Qt::NoModifier) << QEvent::KeyPress << false << 0 << 0;
        // A release is neither consumed nor clicks, so a full key stroke, press and release, gives
        // one click and not two.
        QTest::newRow("key release")
            << int(Qt::Key_C) << int(Qt::NoModifier) << QEvent::KeyRelease << false << 0 << 0;
    }
    void filterClicksTheMappedButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QEvent::Type, type);
        QFETCH(bool, consumed);
        QFETCH(int, clicksOfC);
        QFETCH(int, clicksOf3);
        QPushButton buttonC, button3;
        QSignalSpy spyC(&buttonC, &QPushButton::clicked);
        QSignalSpy spy3(&button3, &QPushButton::clicked);
        ui::ShortcutToButtonFilter filter(nullptr);
        filter.AddMapping(Qt::Key_C, &buttonC);
        // The digit keys have consecutive codes, so Key_0 + 3 is Key_3, the key sent by the row
        // with Shift and Alt held.
        filter.AddMapping(Qt::Key_0 + 3, &button3);
        QCOMPARE(pressThrough(filter, key, Qt::KeyboardModifiers(modifiers), type), consumed);
        QCOMPARE(spyC.count(), clicksOfC);
        QCOMPARE(spy3.count(), clicksOf3);
    }

    void filterKeepsTheFirstMapping() {
        QPushButton first, second;
        QSignalSpy firstSpy(&first, &QPushButton::clicked);
        QSignalSpy secondSpy(&second, &QPushButton::clicked);
        ui::ShortcutToButtonFilter filter(nullptr);
        filter.AddMapping(Qt::Key_1, &first);
        // A key that is already mapped is not mapped again: the single press below gives one click
        // on `first` and none on `second`.
        filter.AddMapping(Qt::Key_1, &second);
        QVERIFY(pressThrough(filter, Qt::Key_1, Qt::NoModifier));
        QCOMPARE(firstSpy.count(), 1);
        QCOMPARE(secondSpy.count(), 0);
    }

    void filterIgnoresADeletedButton() {
        auto button = std::make_unique<QPushButton>();
        ui::ShortcutToButtonFilter filter(nullptr);
        filter.AddMapping(Qt::Key_C, button.get());
        // The filter still has a mapping for C when its button is destroyed. It has to notice that
        // and let the key pass on, not reach for the dead button.
        button.reset();
        QVERIFY(!pressThrough(filter, Qt::Key_C, Qt::NoModifier));
        // The key stays taken: a later mapping of it is still ignored.
        QPushButton later;
        QSignalSpy laterSpy(&later, &QPushButton::clicked);
        filter.AddMapping(Qt::Key_C, &later);
        QVERIFY(!pressThrough(filter, Qt::Key_C, Qt::NoModifier));
        QCOMPARE(laterSpy.count(), 0);
    }

    // While a modal window is open a key clicks no button behind it (the key passes on), but
    // still one inside it; once the modal window has closed the first works again.
    void filterLeavesButtonsBehindAModalWindowAlone() {
        QWidget behind;
        auto* behindButton = new QPushButton(&behind);
        QDialog modal;
        auto* insideButton = new QPushButton(&modal);
        QSignalSpy behindSpy(behindButton, &QPushButton::clicked);
        QSignalSpy insideSpy(insideButton, &QPushButton::clicked);
        ui::ShortcutToButtonFilter filter(nullptr);
        filter.AddMapping(Qt::Key_1, behindButton);
        filter.AddMapping(Qt::Key_2, insideButton);
        behind.show();
        // Has to come before show(): Qt ignores a change of modality on a window that is already
        // visible. show() is used and not exec(), so that the test itself goes on while the window
        // is modal.
        modal.setModal(true);
        modal.show();
        // Makes sure the modality is really in force; otherwise the checks below would say nothing
        // about buttons behind a modal window.
        QCOMPARE(QApplication::activeModalWidget(), &modal);
        QVERIFY(!pressThrough(filter, Qt::Key_1, Qt::NoModifier));
        QCOMPARE(behindSpy.count(), 0);
        QVERIFY(pressThrough(filter, Qt::Key_2, Qt::NoModifier));
        QCOMPARE(insideSpy.count(), 1);
        modal.hide();
        QVERIFY(pressThrough(filter, Qt::Key_1, Qt::NoModifier));
        QCOMPARE(behindSpy.count(), 1);
    }

    void filterOnTheApplicationSeesKeysOfAnyWindow() {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        QPushButton answer;  // a separate window
        QSignalSpy spy(&answer, &QPushButton::clicked);
        ui::ShortcutToButtonFilter filter(nullptr);
        filter.AddMapping(Qt::Key_C, &answer);
        // A filter on the application sees the events of all its objects before they do, so a key
        // sent to `edit` can click a button in another window.
        qApp->installEventFilter(&filter);
        window.show();
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X);
        // Taken off before the checks, because a failing QCOMPARE leaves the function at once and
        // nothing after it would run.
        qApp->removeEventFilter(&filter);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(edit->text(), QStringLiteral("x"));  // C was consumed, X reached the edit
    }

    // With the typing option on, keys meant for typing pass on; a held key clicks once.
    void filterLeavesTypingAlone_data() {
        // An empty `focus` puts the focus on the mapped button itself, which takes no typing; the
        // other values name the widget that has it.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<QString>("focus");  // "", "edit", "readOnlyEdit", "spin"
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<int>("clicks");
        QTest::newRow("plain") << int(Qt::NoModifier) << false << "" << true << 1;
        // Shift alone still clicks, unlike Ctrl, Alt and Meta in the next rows, which make the key
        // pass on.
        QTest::newRow("Shift held") << int(Qt::ShiftModifier) << false << "" << true << 1;
        QTest::newRow("Ctrl held") << int(Qt::ControlModifier) << false << "" << false << 0;
        QTest::newRow("Alt held") << int(Qt::AltModifier) << false << "" << false << 0;
        QTest::newRow("Meta held") << int(Qt::MetaModifier) << false << "" << false << 0;
        // Consumed but without a click: the repeats of a held key must neither click again nor
        // reach the focused widget.
        QTest::newRow("auto-repeat") << int(Qt::NoModifier) << true << "" << true << 0;
        QTest::newRow("line edit focused") << int(Qt::NoModifier) << false << "edit" << false << 0;
        // A read-only edit takes no typing, so the key may click although a line edit has the
        // focus. The row before it differs in nothing but that.
        QTest::newRow("read-only edit focused")
            << int(Qt::NoModifier) << false << "readOnlyEdit" << true << 1;
        QTest::newRow("spin box focused") << int(Qt::NoModifier) << false << "spin" << false << 0;
    }
    void filterLeavesTypingAlone() {
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(QString, focus);
        QFETCH(bool, consumed);
        QFETCH(int, clicks);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("answer"), &window);
        auto* edit = new QLineEdit(&window);
        auto* readOnly = new QLineEdit(&window);
        readOnly->setReadOnly(true);
        auto* spin = new QSpinBox(&window);
        // The casts give the list one element type; with four different widget pointers the braces
        // would have none to deduce.
        for (QWidget* widget : {static_cast<QWidget*>(button), static_cast<QWidget*>(edit),
                                static_cast<QWidget*>(readOnly), static_cast<QWidget*>(spin)}) {
            layout->addWidget(widget);
        }
        window.show();
        // A widget gets the application's focus only in an active window, so the setFocus below
        // would otherwise have no effect yet.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Both branches of a conditional need a common type, and QLineEdit* and QSpinBox* have
        // none, hence the casts to QWidget*.
        QWidget* focused = focus == "edit"           ? static_cast<QWidget*>(edit)
                           : focus == "readOnlyEdit" ? static_cast<QWidget*>(readOnly)
                           : focus == "spin"         ? static_cast<QWidget*>(spin)
                                                     : static_cast<QWidget*>(button);
        focused->setFocus();
        // Polls, since the focus may arrive later than the call. It also shows that the spin box
        // itself counts as the focus widget, not the line edit inside it.
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        QSignalSpy spy(button, &QPushButton::clicked);
        ui::ShortcutToButtonFilter filter(nullptr);
        filter.SetLeavesTypingAlone(true);
        filter.AddMapping(Qt::Key_C, button);
        // Built by hand and not through pressThrough, which has no way to mark a press as
        // auto-repeat and sends it to a plain QObject.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_C, Qt::KeyboardModifiers(modifiers),
                        QStringLiteral("c"), autoRepeat);
        QCOMPARE(filter.eventFilter(focused, &event), consumed);
        QCOMPARE(spy.count(), clicks);
    }

    // ----- dialogHelper -----

    void questionBuildsAndAnswers_data() {
        // The three button and text pairs are the arguments of question(). `clickLabel` picks the
        // button to press by its visible text, and `labels` is the complete set of texts expected
        // in the box.
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<int>("third");
        QTest::addColumn<QString>("thirdText");
        QTest::addColumn<QString>("clickLabel");
        QTest::addColumn<ButtonLabels>("labels");
        ButtonLabels three{
            {QMessageBox::Yes, "Store"}, {QMessageBox::No, "Drop"}, {QMessageBox::Cancel, "Back"}};
        QTest::newRow("three relabelled, second clicked")
            << int(QMessageBox::Yes) << "Store" << int(QMessageBox::No) << "Drop"
            << int(QMessageBox::Cancel) << "Back"
            << "Drop" << three;
        QTest::newRow("three relabelled, third clicked")
            << int(QMessageBox::Yes) << "Store" << int(QMessageBox::No) << "Drop"
            << int(QMessageBox::Cancel) << "Back"
            << "Back" << three;
        ButtonLabels keepsCancel{{QMessageBox::Yes, "Store"},
                                 {QMessageBox::No, "Drop"},
                                 {QMessageBox::Cancel, "Cancel"}};
        // With an empty text the button keeps the label Qt gives it. The map therefore expects
        // Cancel for the third button, while the first two carry the texts passed in.
        QTest::newRow("empty third text keeps the standard label")
            << int(QMessageBox::Yes) << "Store" << int(QMessageBox::No) << "Drop"
            << int(QMessageBox::Cancel) << ""
            << "Cancel" << keepsCancel;
        ButtonLabels two{{QMessageBox::Ok, "Import"}, {QMessageBox::Ignore, "Later"}};
        QTest::newRow("two buttons") << int(QMessageBox::Ok) << "Import" << int(QMessageBox::Ignore)
                                     << "Later" << int(QMessageBox::NoButton) << ""
                                     << "Import" << two;
        // NoButton as the third button means there are two. The expected map has no entry for a
        // third, so a box that still showed Never would fail the comparison.
        QTest::newRow("a text for a missing third button is dropped")
            << int(QMessageBox::Ok) << "Import" << int(QMessageBox::Ignore) << "Later"
            << int(QMessageBox::NoButton) << "Never"
            << "Later" << two;
    }
    void questionBuildsAndAnswers() {
        QFETCH(int, first);
        QFETCH(QString, firstText);
        QFETCH(int, second);
        QFETCH(QString, secondText);
        QFETCH(int, third);
        QFETCH(QString, thirdText);
        QFETCH(QString, clickLabel);
        QFETCH(ButtonLabels, labels);
        QWidget parent;
        parent.setWindowIcon(filledIcon(Qt::red));
        BoxSeen seen;
        int clicked = QMessageBox::NoButton;
        testSupport::whenModalAppears([&](QWidget* modal) {
            seen = readBox(modal);
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == clickLabel) {
                    // Read before the click, because the click closes the box.
                    clicked = box->standardButton(button);
                    button->click();
                    return;
                }
            }
        });
        const int result = ui::dialogHelper::question(
            &parent, "Store range", "Store the range?", QMessageBox::StandardButton(first),
            firstText, QMessageBox::StandardButton(second), secondText,
            QMessageBox::StandardButton(third), thirdText);
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QStringLiteral("Store range"));
        QCOMPARE(seen.text, QStringLiteral("Store the range?"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        // Compares whole maps, so a missing or additional button fails as well as a wrong text.
        QCOMPARE(seen.labels, labels);
        QVERIFY(!(seen.flags & Qt::WindowContextHelpButtonHint));
        QCOMPARE(seen.windowIcon, iconImage(parent.windowIcon()));
        QVERIFY(seen.modal);
        QVERIFY(clicked != QMessageBox::NoButton);
        // The result is the standard button behind the pressed label, not its position: in the row
        // that clicks Drop both sides are QMessageBox::No.
        QCOMPARE(result, clicked);
    }

    // A box quotes names and paths as typed: a text that looks like markup is shown as it is,
    // and no picture it names is loaded.
    void boxesShowAMarkupLikeTextAsTyped_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("question") << 0;
        QTest::newRow("warning") << 1;
        QTest::newRow("critical") << 2;
        QTest::newRow("raised warning") << 3;
    }
    void boxesShowAMarkupLikeTextAsTyped() {
        QFETCH(int, kind);
        // Left to detect the format itself, Qt would take this for rich text: it would print Hero
        // in bold and look for the picture. The checks therefore ask for the plain format and for
        // the text with its tags.
        const QString text = QStringLiteral("<b>Hero</b><img src=\"/nonexistent/shown.png\"> left");
        QString shownText;
        // -1 is no Qt::TextFormat, so both format checks fail if the callback found no box or no
        // label.
        int format = -1;
        int labelFormat = -1;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            format = int(box->textFormat());
            for (QLabel* label : box->findChildren<QLabel*>()) {
                // The label inside the box does the painting, so its format is checked besides
                // that of the box. Qt gives it this object name internally; under another name
                // shownText would stay empty and the test would fail.
                if (label->objectName() == QLatin1String("qt_msgbox_label")) {
                    shownText = label->text();
                    labelFormat = int(label->textFormat());
                }
            }
            // Any button will do, since the test does not look at the answer.
            box->buttons().value(0)->click();
        });
        switch (kind) {
            case 0:
                ui::dialogHelper::question(nullptr, "t", text, QMessageBox::Yes, "A",
                                           QMessageBox::No, "B", QMessageBox::NoButton, "");
                break;
            case 1:
                ui::dialogHelper::warning(nullptr, "t", text);
                break;
            case 2:
                ui::dialogHelper::critical(nullptr, "t", text);
                break;
            // Stands for kind 3. raisedWarning is the one of the four that takes no parent.
            default:
                ui::dialogHelper::raisedWarning("t", text);
                break;
        }
        QCOMPARE(format, int(Qt::PlainText));
        QCOMPARE(labelFormat, int(Qt::PlainText));
        QCOMPARE(shownText, text);
    }

    void questionWithoutParentTakesTheApplicationIcon() {
        BoxSeen seen;
        testSupport::whenModalAppears([&](QWidget* modal) {
            seen = readBox(modal);
            static_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
        });
        const int result =
            ui::dialogHelper::question(nullptr, "t", "x", QMessageBox::Yes, "A", QMessageBox::No,
                                       "B", QMessageBox::NoButton, "");
        QVERIFY(seen.seen);
        // The counterpart to questionBuildsAndAnswers, where the icon has to be that of the
        // parent.
        QCOMPARE(seen.windowIcon, iconImage(QApplication::windowIcon()));
        QCOMPARE(result, int(QMessageBox::No));
    }

    void textInputAcceptedWritesTheText() {
        QWidget parent;
        parent.setWindowIcon(filledIcon(Qt::green));
        QString title, label, preset;
        bool textMode = false, noHelp = false, iconOfParent = false;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            if (dialog == nullptr) return;
            title = dialog->windowTitle();
            label = dialog->labelText();
            textMode = dialog->inputMode() == QInputDialog::TextInput;
            noHelp = !(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
            iconOfParent = iconImage(dialog->windowIcon()) == iconImage(parent.windowIcon());
            auto* edit = dialog->findChild<QLineEdit*>();
            preset = edit->text();
            // Selects the preset so that the typed keys replace it: Player 3 becomes Villain and
            // not a mixture of the two.
            edit->selectAll();
            QTest::keyClicks(edit, "Villain");
            dialog->accept();
        });
        // Text is written by the helper. Its start value differs from the preset, so the check of
        // `preset` shows that the edit is filled from the last argument and not from this
        // variable.
        QString text = "unchanged";
        const int result =
            ui::dialogHelper::textInput(&parent, "Rename player", "Name:", text, "Player 3");
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(text, QStringLiteral("Villain"));
        QCOMPARE(title, QStringLiteral("Rename player"));
        QCOMPARE(label, QStringLiteral("Name:"));
        QCOMPARE(preset, QStringLiteral("Player 3"));
        QVERIFY(textMode);
        QVERIFY(noHelp);
        QVERIFY(iconOfParent);
    }

    // A name prompt (the player rename) cuts a longer name at the names' length and says so
    // under its label, where it stays; a name within the length leaves the label alone.
    void namePromptSaysWhereItCutsAName_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        // Taken from the constant of the serialization code, so the rows follow it: limit + 1 is
        // the shortest name that is cut, limit the longest that is not.
        const int limit = static_cast<int>(backend::serialization::kMaxNameLength);
        QTest::newRow("1,100 characters") << 1100 << true;
        QTest::newRow("one too many") << limit + 1 << true;
        QTest::newRow("at the length") << limit << false;
    }
    void namePromptSaysWhereItCutsAName() {
        QFETCH(int, length);
        QFETCH(bool, cut);
        const int limit = static_cast<int>(backend::serialization::kMaxNameLength);
        QString label;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            if (dialog == nullptr) return;
            auto* edit = dialog->findChild<QLineEdit*>();
            edit->selectAll();
            // Goes in as one piece, like a paste, so the cut has to work on a whole insertion and
            // not just key by key.
            edit->insert(QString(length, QLatin1Char('n')));
            // Read after the insertion and before accept(), as the notice appears in answer to the
            // edit.
            label = dialog->labelText();
            dialog->accept();
        });
        QString text;
        // The tests of name prompts pass true as the last argument; the plain text prompts leave
        // it out.
        const int result = ui::dialogHelper::textInput(
            nullptr, "Change player name", "How should Hero be called?", text, "Hero", true);
        QCOMPARE(result, int(QDialog::Accepted));
        // The letter n takes one UTF-16 unit, so size() is the number of characters here: 1,100
        // typed ones shrink to the limit, and a name at the limit keeps its length.
        QCOMPARE(text.size(), std::min(length, limit));
        // The notice is added to the prompt and does not replace it, hence startsWith and not an
        // exact comparison.
        QVERIFY(label.startsWith(QStringLiteral("How should Hero be called?")));
        QCOMPARE(label.contains(ui::nameEditing::tooLongText()), cut);
    }

    // A name box changes a name only where the user edits it: a name of the names' length in
    // characters but longer in UTF-16 units (characters outside the basic plane), read whole from
    // a document, comes back whole from OK without an edit; an edit that would take it beyond the
    // length is cut where it goes in, the rest of the name kept.
    void nameBoxKeepsWhatTheUserDidNotEdit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");  // inserted at the cursor (the end); empty: no edit
        QTest::addColumn<QString>("kept");
        const int limit = static_cast<int>(backend::serialization::kMaxNameLength);
        // One character, but a surrogate pair in a QString, so it adds 2 to size(). That is what
        // separates a limit in characters from one in UTF-16 units.
        const QString card = QString::fromUcs4(U"\U0001F0A1");
        // 1,000 characters, 61 of them outside the basic plane: 1,061 UTF-16 units.
        QString mixed;
        // Puts a card at index 0, 16, 32 and so on and an n elsewhere. The name has exactly
        // `limit` characters, while its size() is larger by one for each card.
        for (int i = 0; i < limit; ++i) mixed += i % 16 == 0 ? card : QStringLiteral("n");
        QString cards;
        for (int i = 0; i < limit; ++i) cards += card;
        // Cuts off one unit, which is a whole character because the name ends in an n: the last
        // index, 999 for a limit of 1,000, is no multiple of 16. Cutting a card this way would
        // leave half a pair.
        const QString shorter = mixed.left(mixed.size() - 1);  // 999 characters
        QTest::newRow("1,061 units, OK without an edit") << mixed << "" << mixed;
        QTest::newRow("2,000 units, OK without an edit") << cards << "" << cards;
        QTest::newRow("a key beyond the length") << mixed << "x" << mixed;
        // The last card is swapped for an n, so the name is full in characters but one unit
        // shorter than the row of cards. The card typed after it must be refused whole, without
        // leaving half of its pair behind.
        QTest::newRow("a character outside the plane beyond the length")
            << cards.left(cards.size() - 2) + "n" << card << cards.left(cards.size() - 2) + "n";
        // One character is free, so of abc the a goes in and b and c are dropped.
        QTest::newRow("a paste cut at the length") << shorter << "abc" << shorter + "a";
        // The one free place takes a whole card, although that is two units; the second card is
        // dropped.
        QTest::newRow("a paste of cards cut at the length")
            << shorter << card + card << shorter + card;
        QTest::newRow("within the length") << QString("Hero") << " 2" << QString("Hero 2");
    }
    void nameBoxKeepsWhatTheUserDidNotEdit() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // Each name has to fit to begin with, so that a cut can come from the typed text alone.
        QVERIFY(ui::nameEditing::fits(name));
        QString label;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            if (dialog == nullptr) return;
            auto* edit = dialog->findChild<QLineEdit*>();
            if (!typed.isEmpty()) {
                // insert() replaces a selection, so the cursor first goes to the end with nothing
                // selected. Otherwise the typed text could take the place of the preset name.
                edit->end(false);
                edit->insert(typed);
            }
            label = dialog->labelText();
            dialog->accept();
        });
        QString text;
        QCOMPARE(
            ui::dialogHelper::textInput(nullptr, "Change player name", "Name:", text, name, true),
            int(QDialog::Accepted));
        QCOMPARE(text, kept);
        QVERIFY(ui::nameEditing::fits(text));
        // Whatever is missing from name + typed was cut. Hero and " 2" give Hero 2, so no notice
        // is expected; a full name and x give the name alone, so one is.
        const bool cut = kept != name + typed;
        QCOMPARE(label.contains(ui::nameEditing::tooLongText()), cut);

        // The name delegates (range, folder, set and schema names) the same.
        QStandardItemModel model;
        model.appendRow(new QStandardItem(name));
        // Driven without a view: createEditor, setEditorData and setModelData are called by hand
        // in the order in which a view calls them around an edit.
        ui::nameEditing::NameDelegate delegate;
        QWidget parent;
        const QModelIndex index = model.index(0, 0);
        // The editor is a child of `parent` and also owned here. It is declared later and so
        // destroyed first, which takes it off the parent's list of children before the parent
        // deletes those.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, {}, index));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(line != nullptr);
        delegate.setEditorData(line, index);
        if (!typed.isEmpty()) {
            line->end(false);
            line->insert(typed);
        }
        delegate.setModelData(line, &model, index);
        QCOMPARE(index.data().toString(), kept);
    }

    void textInputRejectedKeepsTheText() {
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            if (dialog == nullptr) return;
            QTest::keyClicks(dialog->findChild<QLineEdit*>(), "typed");
            dialog->reject();
        });
        QString text = "unchanged";
        const int result = ui::dialogHelper::textInput(nullptr, "t", "l", text, "preset");
        QCOMPARE(result, int(QDialog::Rejected));
        // Neither the preset nor the typed keys may get into the caller's text when the dialog is
        // rejected.
        QCOMPARE(text, QStringLiteral("unchanged"));
    }

    // A prompt that quotes a user's text (the rename of a player whose name has the names' full
    // length) keeps the dialog and its buttons on the screen: the label is cut in its middle with
    // an ellipsis, so that the prompt's start and end stay, and its tool tip shows it whole.
    void promptQuotingALongNameStaysOnTheScreen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        const int limit = static_cast<int>(backend::serialization::kMaxNameLength);
        // Grows by seven characters at a time until it reaches the limit and is then trimmed to it
        // exactly. The blanks offer places to wrap, which the row with a single run of N lacks.
        QString withBlanks;
        while (withBlanks.size() < limit) withBlanks += QStringLiteral("Nn nnn ");
        withBlanks.truncate(limit);
        QString outsideThePlane;
        // Counts UTF-16 units, two per card, so this name stays within the limit in units and has
        // at most half as many characters.
        while (outsideThePlane.size() + 2 <= limit)
            outsideThePlane += QString::fromUcs4(U"\U0001F0A1");
        QTest::newRow("short name") << "Hero" << false;
        QTest::newRow("names' length") << QString(limit, QLatin1Char('N')) << true;
        QTest::newRow("names' length with blanks") << withBlanks << true;
        // The tag takes 3 characters, so limit - 3 letters bring the name to the full length. The
        // prompt around it must still be shown as plain text.
        QTest::newRow("reads as markup")
            << QStringLiteral("<b>") + QString(limit - 3, QLatin1Char('B')) << true;
        QTest::newRow("characters outside the basic plane") << outsideThePlane << true;
    }
    void promptQuotingALongNameStaysOnTheScreen() {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        const QString prompt = QStringLiteral("How should %1 be called in the future?").arg(name);
        const QRect available = ui::geometryHelper::screenGeometry(nullptr);
        QVERIFY(!available.isEmpty());
        bool seen = false;
        QRect frame;
        QList<QRect> buttons;
        QString shown, tip, labelText;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            if (dialog == nullptr) return;
            seen = true;
            // Includes the window's frame and title bar, so these have to fit on the screen as
            // well as the dialog's contents.
            frame = dialog->frameGeometry();
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                // A button's own position is relative to its parent, hence the mapping to screen
                // coordinates before it is compared with the screen's area. Hidden buttons are
                // left out; the two that remain are counted below.
                if (button->isVisible())
                    buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            }
            auto* label = dialog->findChild<QLabel*>();
            shown = label->text();
            tip = label->toolTip();
            labelText = dialog->labelText();
            dialog->accept();
        });
        QString text;
        const int result =
            ui::dialogHelper::textInput(nullptr, "Change player name", prompt, text, name, true);
        QVERIFY(seen);
        QCOMPARE(result, int(QDialog::Accepted));
        // The cut concerns the label alone: the name in the edit comes back whole in each row.
        QCOMPARE(text, name);
        // Put together before the checks so that each failure prints the dialog's frame and the
        // size of the screen.
        const QByteArray where = QStringLiteral("dialog %1,%2 %3x%4 on %5x%6")
                                     .arg(frame.x())
                                     .arg(frame.y())
                                     .arg(frame.width())
                                     .arg(frame.height())
                                     .arg(available.width())
                                     .arg(available.height())
                                     .toUtf8();
        QVERIFY2(frame.width() <= available.width(), where.constData());
        QVERIFY2(available.contains(frame), where.constData());
        QCOMPARE(buttons.size(), 2);
        for (const QRect& button : buttons) QVERIFY2(available.contains(button), where.constData());
        QCOMPARE(labelText, shown);
        if (!cut) {
            QCOMPARE(shown, prompt);
            QVERIFY(tip.isEmpty());
            return;
        }
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.size() < prompt.size());
        // Two units of the name are enough to show that its start survives, and for the row of
        // cards they are one complete pair.
        QVERIFY(shown.startsWith(QStringLiteral("How should ") + name.left(2)));
        QVERIFY2(shown.endsWith(QStringLiteral(" be called in the future?")), qPrintable(shown));
        // The tip holds the whole prompt, in lines of a bounded length.
        QString tipText = tip;
        // A tool tip that looks like markup is rendered as rich text by Qt. The test reads it the
        // same way and compares the plain text that results, so a tip may come as plain text or as
        // HTML.
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            document.setHtml(tip);
            tipText = document.toPlainText();
        }
        const QStringList tipLines = tipText.split(QLatin1Char('\n'));
        // Joined without a separator, the lines have to give back the prompt exactly: the breaks
        // are added, and no blank or other character is lost to them.
        QCOMPARE(tipLines.join(QString()), prompt);
        for (const QString& line : tipLines)
            QVERIFY(ui::textBounds::characters(line) <= ui::textBounds::kToolTipLineCharacters);
    }

    // The elision and the tool tip of a user's text, on their own: only a line too wide is cut,
    // in its middle, within the width; the tip breaks after a blank where the line has one.
    void elisionKeepsStartAndEndWithinTheWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "Villain" << 400 << false;
        QTest::newRow("empty") << "" << 10 << false;
        QTest::newRow("one long run") << QString(1000, QLatin1Char('N')) << 300 << true;
        // Two lines, of which the second is too wide for 200 pixels. `Name:` has to stay as it is,
        // since the lines are shortened one by one.
        QTest::newRow("second line too wide")
            << QStringLiteral("Name:\n") + QString(500, QLatin1Char('x')) << 200 << true;
    }
    void elisionKeepsStartAndEndWithinTheWidth() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, cut);
        QLabel label;
        // Returns whether a line had to be cut, and leaves both the shown text and the tool tip on
        // the label.
        const bool wasCut = ui::textBounds::showElided(label, text, width);
        QCOMPARE(wasCut, cut);
        QCOMPARE(label.textFormat(), Qt::PlainText);
        const QStringList given = text.split(QLatin1Char('\n'));
        const QStringList shown = label.text().split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), given.size());
        for (int i = 0; i < shown.size(); ++i) {
            // Measured with the label's own font, the one in which the line is painted.
            QVERIFY(label.fontMetrics().horizontalAdvance(shown.at(i)) <= width);
            // An uncut line needs no ellipsis. This also ends the row with the empty text, whose
            // single line has no front() or back() to compare.
            if (shown.at(i) == given.at(i)) continue;
            QVERIFY(shown.at(i).contains(QChar(0x2026)));
            QCOMPARE(shown.at(i).front(), given.at(i).front());
            QCOMPARE(shown.at(i).back(), given.at(i).back());
        }
        // The tool tip is set just when something was cut; for a text shown whole it would repeat
        // the label.
        QCOMPARE(label.toolTip().isEmpty(), !cut);
    }

    void toolTipBreaksLongLinesAndKeepsEveryCharacter() {
        using ui::textBounds::kToolTipLineCharacters;
        using ui::textBounds::wholeToolTip;
        QCOMPARE(wholeToolTip(QStringLiteral("Hero")), QStringLiteral("Hero"));
        // Two full lines and 5 characters more, without a blank: the tip has to break within the
        // run, into lines of kToolTipLineCharacters, kToolTipLineCharacters and 5.
        const QString run(2 * kToolTipLineCharacters + 5, QLatin1Char('r'));
        QCOMPARE(
            wholeToolTip(run).split(QLatin1Char('\n')),
            (QStringList{run.left(kToolTipLineCharacters),
                         run.mid(kToolTipLineCharacters, kToolTipLineCharacters), run.right(5)}));
        // Broken after the last blank that fits.
        const QString words = QString(kToolTipLineCharacters - 10, QLatin1Char('a')) +
                              QStringLiteral(" bbbbbbbbbbbbbbbbbbbb");
        // The letters a and the blank leave 9 places on the first line, too few for the 20 letters
        // b, so the break falls after the blank. The blank stays at the end of its line, which
        // keeps the text complete.
        QCOMPARE(wholeToolTip(words).split(QLatin1Char('\n')),
                 (QStringList{QString(kToolTipLineCharacters - 10, QLatin1Char('a')) + ' ',
                              QStringLiteral("bbbbbbbbbbbbbbbbbbbb")}));
        // Never within a character outside the basic plane.
        QString cards;
        for (int i = 0; i < kToolTipLineCharacters + 1; ++i)
            cards += QString::fromUcs4(U"\U0001F0A1");
        const QStringList cardLines = wholeToolTip(cards).split(QLatin1Char('\n'));
        QCOMPARE(cardLines.size(), 2);
        // The line's length is counted in characters: the first line holds kToolTipLineCharacters
        // cards, twice as many UTF-16 units, and the one card left over goes to the second.
        QCOMPARE(ui::textBounds::characters(cardLines.at(0)), kToolTipLineCharacters);
        QCOMPARE(cardLines.join(QString()), cards);
    }

    void raisedWarningIsAnInformationOnTop() {
        BoxSeen seen;
        testSupport::whenModalAppears([&](QWidget* modal) {
            seen = readBox(modal);
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(QMessageBox::Ok)->click();
        });
        ui::dialogHelper::raisedWarning("Import failed", "The file could not be read.");
        QVERIFY(seen.seen);
        QCOMPARE(seen.title, QStringLiteral("Import failed"));
        QCOMPARE(seen.text, QStringLiteral("The file could not be read."));
        // The icon is Information, not Warning as the helper's name would suggest; warning() is a
        // separate helper.
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(seen.flags & Qt::WindowStaysOnTopHint);
        QVERIFY(seen.flags & Qt::MSWindowsFixedSizeDialogHint);
        QVERIFY(!(seen.flags & Qt::WindowContextHelpButtonHint));
        QCOMPARE(seen.windowIcon, iconImage(QApplication::windowIcon()));
        QVERIFY(seen.modal);
    }

    // A message that quotes input (a library's error with a megabyte token, many long texts)
    // shows an excerpt of it; the message's own words around it stay.
    void messageBoxesShowAnExcerptOfLongInput_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("answered");  // through the tests' answer, else a shown box
        QTest::addColumn<QString>("quoted");
        // A [, a 1 and 1,048,576 zeros without a blank, so there is no place to wrap the text.
        const QString token = QStringLiteral("[1") + QString(1 << 20, QLatin1Char('0'));
        QString manyRuns;
        // 1,000 runs of 150 letters and a blank, 151,000 characters in all. Each run is short
        // beside the token, so the message as a whole has to be bounded and not just its longest
        // word.
        for (int i = 0; i < 1000; ++i) manyRuns += QString(150, QLatin1Char('A')) + ' ';
        for (const char* kind : {"warning", "critical", "question"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, one long token").arg(kind)))
                << kind << false << token;
            QTest::newRow(qPrintable(QStringLiteral("%1 answered, one long token").arg(kind)))
                << kind << true << token;
        }
        QTest::newRow("warning, many runs") << "warning" << false << manyRuns;
        QTest::newRow("raised warning, one long token") << "raisedWarning" << false << token;
    }
    void messageBoxesShowAnExcerptOfLongInput() {
        QFETCH(QString, kind);
        QFETCH(bool, answered);
        QFETCH(QString, quoted);
        const QString text = QStringLiteral("The file could not be read: ") + quoted;
        QString shown;
        bool seen = false;
        if (answered) {
            // The answer takes the place of the box: it receives the request and returns the
            // button as the user's choice. The text has to be shortened by then, since the same
            // bounds apply to r.text as to a shown box.
            ui::dialogHelper::setMessageAnswer([&](const ui::dialogHelper::MessageRequest& r) {
                seen = true;
                shown = r.text;
                return int(QMessageBox::Ok);
            });
        } else {
            testSupport::whenModalAppears([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    seen = true;
                    shown = box->text();
                    box->accept();
                }
            });
        }
        if (kind == "warning") ui::dialogHelper::warning(nullptr, "Import error", text);
        if (kind == "critical") ui::dialogHelper::critical(nullptr, "Import error", text);
        if (kind == "question")
            ui::dialogHelper::question(nullptr, "Import error", text, QMessageBox::Ok, "Ok",
                                       QMessageBox::Cancel, "Cancel");
        if (kind == "raisedWarning") ui::dialogHelper::raisedWarning("Import error", text);
        // The callback refers to locals of this function, so it must not outlive it. It is cleared
        // before the checks, because a failing one returns at once.
        ui::dialogHelper::setMessageAnswer({});
        QVERIFY(seen);
        // The message's own words and the first 50 characters of the quoted input have to survive.
        // The failure output is limited to 200 characters, or it could print a megabyte.
        QVERIFY2(shown.startsWith(QStringLiteral("The file could not be read: ") + quoted.left(50)),
                 qPrintable(shown.left(200)));
        QVERIFY2(shown.size() <= ui::textBounds::kLongestMessage + 1,
                 qPrintable(QString::number(shown.size())));
    }

    // Only regular files are handed out by the dialog to open: a FIFO (opening it would wait
    // for a writer), a device (endless) or a folder is refused with a warning, before anything
    // opens it. A missing file goes to its reader, which says it cannot open it.
    void openDialogRefusesWhatIsNoRegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refused");
        QTest::newRow("FIFO without a writer") << "fifo" << true;
        QTest::newRow("endless device") << "/dev/zero" << true;
        QTest::newRow("empty device") << "/dev/null" << true;
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("regular file") << "file" << false;
        QTest::newRow("link to a regular file") << "link" << false;
        QTest::newRow("missing file") << "missing" << false;
    }
    void openDialogRefusesWhatIsNoRegularFile() {
        QFETCH(QString, kind);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const testSupport::GuardedFifo fifo(dir.filePath("pipe.json"));
        QVERIFY(fifo.isCreated());
        QFile regular(dir.filePath("sets.json"));
        QVERIFY(regular.open(QIODevice::WriteOnly));
        regular.write("[]");
        regular.close();
        QVERIFY(QFile::link(regular.fileName(), dir.filePath("link.json")));
        const QMap<QString, QString> paths{{"fifo", fifo.path},
                                           {"folder", dir.path()},
                                           {"file", regular.fileName()},
                                           {"link", dir.filePath("link.json")},
                                           {"missing", dir.filePath("none.json")}};
        // The device rows have no entry in the map, so their kind falls through as the path
        // itself: /dev/zero stays /dev/zero, while fifo becomes the pipe in the temporary folder.
        const QString chosen = paths.value(kind, kind);
        testSupport::FileDialogAnswers answers;
        // Stands for the user's pick in the file dialog, so that getOpenFileName goes on to judge
        // this path.
        answers.answers << chosen;
        QList<ui::dialogHelper::MessageRequest> told;
        ui::dialogHelper::setMessageAnswer([&](const ui::dialogHelper::MessageRequest& r) {
            told << r;
            return int(QMessageBox::Ok);
        });
        const QString got =
            ui::dialogHelper::getOpenFileName(nullptr, "Open", dir.path(), "(*.json)", "json");
        ui::dialogHelper::setMessageAnswer({});
        // A refused path comes back as a null string, like no choice at all. An accepted one comes
        // back as it was chosen: for the link that is the link's own path, not its target.
        QCOMPARE(got, refused ? QString() : chosen);
        // A refusal is told exactly once; an accepted or missing file gives no message here.
        QCOMPARE(told.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(told[0].icon, QMessageBox::Warning);
            QCOMPARE(told[0].title, QStringLiteral("Open"));
            QVERIFY2(told[0].text.contains(QDir::toNativeSeparators(chosen)),
                     qPrintable(told[0].text));
        }
        // Checked in each row. For the FIFO it shows that the path was turned down without an open
        // that needs a writer.
        QVERIFY(!fifo.writerWasNeeded());
    }

    // ----- layoutHelper -----

    void emptyingALayoutKeepsTheWidgets() {
        QWidget owner;
        auto* layout = new QVBoxLayout(&owner);
        // A QPointer turns null when its widget is deleted, so the test can ask afterwards whether
        // the widgets are still alive without touching freed memory.
        QList<QPointer<QWidget>> widgets;
        for (int i = 0; i < 3; ++i) {
            auto* label = new QLabel(QString::number(i));
            layout->addWidget(label);
            widgets << label;
        }
        layout->addStretch(1);
        auto* nested = new QHBoxLayout;
        auto* inner = new QPushButton("inner");
        // From here on `nested` belongs to the layout of `owner`, so adding `inner` to it also
        // makes `owner` the parent of that button.
        layout->addLayout(nested);
        nested->addWidget(inner);
        widgets << inner;
        // Three labels, the stretch and the nested layout. The inner button counts in `nested` and
        // not here.
        QCOMPARE(layout->count(), 5);

        ui::layoutHelper::removeAllWidgetsFromLayout(layout);

        QCOMPARE(layout->count(), 0);
        for (const QPointer<QWidget>& widget : widgets) {
            QVERIFY(!widget.isNull());
            // The widgets leave the layout but keep their parent, so `owner` still deletes them at
            // the end of the test.
            QCOMPARE(widget->parentWidget(), &owner);
            QCOMPARE(layout->indexOf(widget), -1);
        }
        // They can go back into the layout.
        for (const QPointer<QWidget>& widget : widgets) layout->addWidget(widget);
        // Three labels and the button, now directly in the layout; the stretch and the nested
        // layout have not come back.
        QCOMPARE(layout->count(), 4);
        // A null layout is accepted. There is no result to check: getting past the call is the
        // test.
        ui::layoutHelper::removeAllWidgetsFromLayout(nullptr);
    }
};

// The Q_OBJECT class is declared in a .cpp file, so the code moc generates for it has to be
// included here, after the class. Without it the class has no meta-object and the program does not
// link.
CORVANE_QTEST_MAIN(UiHelpersTest)
#include "uiHelpersTest.moc"

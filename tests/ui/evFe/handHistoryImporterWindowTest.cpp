// The hand-history import window offscreen: paste, a fixture imported into a tree model, the
// error messages, retry and cancel, the stored geometry and hostile pastes.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>
#include <random>
#include <stdexcept>

#include "backend/handHistoryParser/parserExceptions.h"
#include "support/qtTestMain.h"
#include "support/sourceRoot.h"
#include "ui/model/evFe/evFeTreeModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/view/evFe/handHistoryImporterWindow.h"

using ui::HandHistoryImporterWindow;

namespace {

// The tests compare these texts with the error label for equality, so a changed word or full stop
// in the window has to be changed here as well.
const QString kParseErrorWithAddress =
    "Hand history could not be parsed. Please consider sending it to help@example.org, so that "
    "we can include further parse rules for future updates.";
const QString kParseErrorWithoutAddress = "Hand history could not be parsed.";
const QString kPrematureEnd =
    "Hand history could not be parsed because it seems to have ended prematurely.";
// Used in two ways: alone when the parser refuses the text, and followed by a sentence about the
// cut when the text box has shortened it.
const QString kTooLong = "A hand history is longer than 1,048,576 characters.";
// 1 << 20 is 1,048,576, the figure spelled out in kTooLong; the two have to change together.
constexpr int kHandHistoryCharacters = 1 << 20;

// The path is joined by the preprocessor, so CORVANE_HAND_HISTORY_DATA has to be a string literal.
// A file that cannot be opened ends the whole run through qFatal, because a function that returns
// a value cannot use QVERIFY.
QString fixture(const QString& name) {
    QFile file(testSupport::sourceFile(CORVANE_HAND_HISTORY_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Finds the button by its exact text, so a renamed button ends the run here instead of handing a
// null pointer to the caller.
QPushButton* button(HandHistoryImporterWindow& window, const QString& text) {
    for (auto* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->text() == text) return candidate;
    }
    qFatal("no button %s", qPrintable(text));
    return nullptr;
}

// The label is recognised only by "red" in its style sheet, and the first match wins. Another
// label styled with red, or an error label coloured in some other way, would mislead the tests
// that read messages through it.
QLabel* errorLabel(HandHistoryImporterWindow& window) {
    for (auto* label : window.findChildren<QLabel*>()) {
        if (label->styleSheet().contains("red")) return label;
    }
    qFatal("no error label");
    return nullptr;
}

// Gives null when the window has no text edit; the callers use the result unchecked.
QTextEdit* textEdit(HandHistoryImporterWindow& window) {
    return window.findChild<QTextEdit*>();
}

// Pastes the text and clicks Import; the window is shown first.
void importText(HandHistoryImporterWindow& window, const QString& text) {
    // A window left open by a failed attempt is used again as it is, which lets a test import
    // twice in a row. The new text replaces the old one.
    if (!window.isVisible()) window.show();
    textEdit(window)->setPlainText(text);
    QTest::mouseClick(button(window, "Import"), Qt::LeftButton);
}

// Either a tree (window closed, memento loadable) or exactly one message (window open).
void checkTreeOrOneMessage(HandHistoryImporterWindow& window) {
    // A failing QVERIFY returns from this helper only, not from the test that called it, so this
    // is best the last step of a test.
    if (window.GetImportedTree()) {
        QVERIFY(!window.isVisible());
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        model.LoadFromMemento(window.GetImportedTree()->get());
        QVERIFY(model.rowCount() > 1);
    } else {
        QVERIFY(window.isVisible());
        QVERIFY(errorLabel(window)->isVisibleTo(&window));
        QVERIFY(!errorLabel(window)->text().isEmpty());
    }
}

}  // namespace

// Drives the window the way a user does, through its text box and buttons, and reads the outcome
// from GetImportedTree, the error label and the closed signal. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. Tests of single failures put
// their own importer in with SetImporter before clicking Import; the others run the real parser on
// fixture files. Windows are built anew in each test, but the clipboard and the message answer are
// shared by the whole process, so tests that use them set them first.
class HandHistoryImporterWindowTest : public QObject {
    Q_OBJECT

private slots:
    void layoutAndTexts() {
        HandHistoryImporterWindow window;
        QCOMPARE(window.objectName(), QString("handHistoryImportWindow"));
        QVERIFY(!(window.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(!textEdit(window)->acceptRichText());
        QVERIFY(window.findChild<QLabel*>() != nullptr);
        bool instruction = false;
        for (auto* label : window.findChildren<QLabel*>()) {
            instruction = instruction ||
                          label->text() ==
                              "Copy your hand history to the clipboard from another software and "
                              "click on Paste from clipboard and then on Import.";
        }
        QVERIFY(instruction);
        // This window is never shown, so isVisible would be false for any label. isVisibleTo tells
        // whether the label itself is hidden.
        QVERIFY(!errorLabel(window)->isVisibleTo(&window));
        QVERIFY(button(window, "Cancel") != nullptr);
        QVERIFY(!button(window, "Paste from clipboard")->icon().isNull());
        QVERIFY(!button(window, "Import")->icon().isNull());
        QVERIFY(!window.GetImportedTree());
    }

    void pastesTheClipboard() {
        HandHistoryImporterWindow window;
        window.show();
        // The tags show that the paste stays plain: read as rich text, they would be missing from
        // toPlainText.
        QApplication::clipboard()->setText("Seat 1: Ann (100 in chips)\n<b>not bold</b>");
        QTest::mouseClick(button(window, "Paste from clipboard"), Qt::LeftButton);
        QCOMPARE(textEdit(window)->toPlainText(),
                 QString("Seat 1: Ann (100 in chips)\n<b>not bold</b>"));
    }

    void fixtureImportsAndItsRowsAppear() {
        HandHistoryImporterWindow window;
        // The spy has to exist before the import, as the signal comes during the click.
        QSignalSpy closed(&window, &HandHistoryImporterWindow::closed);
        importText(window, fixture("threeHanded.txt"));
        QCOMPARE(closed.count(), 1);
        QVERIFY(!window.isVisible());
        QVERIFY(window.GetImportedTree().has_value());
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        model.LoadFromMemento(window.GetImportedTree()->get());
        // None of the constructor's arguments is 3, so this number can only have come from the
        // loaded hand.
        QCOMPARE(model.GetOrchestrator().tableProperties.numberOfPlayers, 3);
        QStringList types;
        for (int row = 0; row < model.rowCount(); ++row) {
            types << model.data(model.index(row, 0)).toMap().value("type").toString();
        }
        QVERIFY(types.count("player") >= 6);
        QVERIFY(types.contains("board"));
        QVERIFY(types.contains("fold"));
        QVERIFY(types.contains("equityEvaluation"));
    }

    // The failure number picks the exception thrown in messages(). The rows for a premature end
    // and for a too long text set an address although their messages have none: only the parse
    // error quotes it.
    void messages_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("parse error with address")
            << 0 << "help@example.org" << kParseErrorWithAddress;
        QTest::newRow("parse error without address") << 0 << "" << kParseErrorWithoutAddress;
        QTest::newRow("premature end") << 1 << "help@example.org" << kPrematureEnd;
        QTest::newRow("conversion error")
            << 2 << ""
            << "Conversion error: number of found players less than 2";
        // 3 has no case of its own in the switch and falls to the default, a plain
        // std::runtime_error, which gets the same "Conversion error: " prefix as the parser's own
        // conversion error.
        QTest::newRow("other exception") << 3 << ""
                                         << "Conversion error: disk on fire";
        QTest::newRow("too long for the parser") << 4 << "help@example.org" << kTooLong;
    }

    void messages() {
        QFETCH(int, failure);
        QFETCH(QString, address);
        QFETCH(QString, message);
        HandHistoryImporterWindow window;
        window.SetSupportAddress(address);
        // This importer throws whatever the text is, so the message depends on the exception and
        // the address alone.
        window.SetImporter([failure](std::string&, auto&, auto&) {
            switch (failure) {
                case 0:
                    throw backend::handHistoryParser::ParseError();
                case 1:
                    throw backend::handHistoryParser::PrematureEnd();
                case 2:
                    throw backend::handHistoryParser::EvFeConversionError(
                        "number of found players less than 2");
                case 4:
                    throw backend::handHistoryParser::TextTooLong();
                default:
                    throw std::runtime_error("disk on fire");
            }
        });
        importText(window, "anything");
        QVERIFY(window.isVisible());
        QVERIFY(errorLabel(window)->isVisible());
        QCOMPARE(errorLabel(window)->text(), message);
        QVERIFY(!window.GetImportedTree());
    }

    // A hand history beyond its bound is said to be too long, with the bound, not "could not be
    // parsed": the box keeps the bound whichever way the text comes, and says so; the parser's
    // own refusal of a too long text (messages) names the bound as well.
    void tooLongHandHistoryNamesTheBound_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("set in the box") << "set";
        QTest::newRow("pasted") << "paste";
        QTest::newRow("from the clipboard button") << "button";
    }
    void tooLongHandHistoryNamesTheBound() {
        QFETCH(QString, way);
        HandHistoryImporterWindow window;
        window.show();
        // One line has 27 characters, so 40,000 of them make 1,080,000, which is 31,424 over the
        // bound. The lines are short, so the breaking of long lines plays no part here.
        const QString lines = QString("Seat 1: Ann (100 in chips)\n").repeated(40000);
        QVERIFY(lines.size() > kHandHistoryCharacters);
        QApplication::clipboard()->setText(lines);
        if (way == "set")
            textEdit(window)->setPlainText(lines);
        else if (way == "paste")
            textEdit(window)->paste();
        else
            QTest::mouseClick(button(window, "Paste from clipboard"), Qt::LeftButton);
        // The cut is made at the exact character, not at a line end: 38,836 whole lines take
        // 1,048,572 characters, and the last four kept are "Seat" of the next line.
        QCOMPARE(textEdit(window)->toPlainText(), lines.left(kHandHistoryCharacters));
        QVERIFY(errorLabel(window)->isVisibleTo(&window));
        QCOMPARE(errorLabel(window)->text(),
                 kTooLong + " The text was cut at 1,048,576 characters.");
        // The clipboard outlives the test, and later ones should not find a megabyte of text
        // there.
        QApplication::clipboard()->clear();
    }

    // A line far longer than any hand history's is broken into lines of 4,096 characters, and
    // said so: the layout of one paragraph of a million characters takes many seconds.
    void longLinesAreBroken_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("pasted") << "paste";
        QTest::newRow("from the clipboard button") << "button";
    }
    void longLinesAreBroken() {
        QFETCH(QString, way);
        HandHistoryImporterWindow window;
        window.show();
        // 9,000 characters, which makes pieces of 4,096, 4,096 and 808.
        const QString line = QString("AKs").repeated(3000);
        QApplication::clipboard()->setText("Seat 1: Ann\n" + line + "\nSeat 2: Bob");
        if (way == "paste")
            textEdit(window)->paste();
        else
            QTest::mouseClick(button(window, "Paste from clipboard"), Qt::LeftButton);
        // The breaks ignore the content: 4,096 is not a multiple of three, so the first piece ends
        // in the "A" of an "AKs". The short lines before and after stay whole.
        QCOMPARE(textEdit(window)->toPlainText(), "Seat 1: Ann\n" + line.left(4096) + "\n" +
                                                      line.mid(4096, 4096) + "\n" + line.mid(8192) +
                                                      "\nSeat 2: Bob");
        QCOMPARE(errorLabel(window)->text(),
                 QString("Lines longer than 4,096 characters were broken into lines of that "
                         "length."));
        QApplication::clipboard()->clear();
    }

    // No importer is set, so the texts come from the real parser. The second import runs in the
    // same window, and its message has to replace the first one.
    void realParserMessages() {
        HandHistoryImporterWindow window;
        window.SetSupportAddress("help@example.org");
        importText(window, fixture("noSeatLines.txt"));
        QCOMPARE(errorLabel(window)->text(), kParseErrorWithAddress);
        importText(window, fixture("broken/oneSeat.txt"));
        QCOMPARE(errorLabel(window)->text(),
                 QString("Conversion error: number of found players less than 2"));
        QVERIFY(!window.GetImportedTree());
    }

    void labelHiddenOnRetryAndCancelKeepsNothing() {
        HandHistoryImporterWindow window;
        // Starts as true so that the check below fails if the importer never runs. Each attempt
        // overwrites it, so the value checked is that of the second attempt, before which the
        // label was showing.
        bool labelShownDuringAttempt = true;
        int attempts = 0;
        window.SetImporter([&](std::string&, auto&, auto&) {
            labelShownDuringAttempt = errorLabel(window)->isVisible();
            ++attempts;
            throw backend::handHistoryParser::ParseError();
        });
        importText(window, "first");
        QVERIFY(errorLabel(window)->isVisible());
        importText(window, "second");
        QCOMPARE(attempts, 2);
        QVERIFY(!labelShownDuringAttempt);
        // Made only after both failed attempts, so the one signal counted belongs to Cancel.
        QSignalSpy closed(&window, &HandHistoryImporterWindow::closed);
        QTest::mouseClick(button(window, "Cancel"), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.GetImportedTree());
    }

    // A conversion that fills its outputs and then fails leaves the window without a tree.
    // A paste of several hands imports the first one (the tree of that hand alone) and says so
    // in a warning that counts the hands and quotes the first one's first line; a refusal of
    // the first one says which hand was read, and names the line the conversion stopped at.
    void severalHandsInOnePaste_data() {
        // "text" is what is pasted, "first" the hand at its start that should be read, and "count"
        // the number of hands the message should name.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        const QString headsUp = fixture("dollarsHeadsUp.txt");
        const QString threeHanded = fixture("threeHanded.txt");
        // The fixture has to contain this marker: without it indexOf gives -1, left(-1) returns
        // the whole string, and the row would no longer test a cut hand.
        const QString cut = headsUp.left(headsUp.indexOf("*** RIVER"));
        QTest::newRow("one hand") << headsUp << headsUp << 1;
        QTest::newRow("two hands") << headsUp + threeHanded << headsUp << 2;
        QTest::newRow("three hands") << threeHanded + headsUp + headsUp << threeHanded << 3;
        QTest::newRow("a cut hand then a whole one") << cut + threeHanded << cut << 2;
        // Seat lines without "in chips" ("Seat 3: Zoë ($200)").
        const QString zoe = fixture("stacksWithoutInChips.txt");
        QTest::newRow("two hands without \"in chips\"")
            << zoe + fixture("stacksWithoutInChipsShowdown.txt") << zoe << 2;
        QTest::newRow("a refused hand then a whole one")
            << fixture("broken/foldOfAllInPlayer.txt") + threeHanded
            << fixture("broken/foldOfAllInPlayer.txt") << 2;
    }
    void severalHandsInOnePaste() {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(int, count);
        QStringList warnings;
        // Stands in for the user at the message box: it notes the text and answers Ok.
        ui::dialogHelper::setMessageAnswer(
            [&warnings](const ui::dialogHelper::MessageRequest& box) {
                warnings << box.text;
                return int(QMessageBox::Ok);
            });
        // The first hand alone: its tree or its refusal.
        HandHistoryImporterWindow alone;
        // The outcome of the first hand alone is the yardstick for the paste of several, so the
        // table need not say which rows are refused. A single hand must not raise a warning.
        importText(alone, first);
        QVERIFY(warnings.isEmpty());
        HandHistoryImporterWindow window;
        importText(window, text);
        // The answer refers to the local list, so it is taken back once both imports are done.
        ui::dialogHelper::setMessageAnswer(nullptr);
        // The quote ends after 60 characters: a first line of 60 is quoted whole, one of 61 loses
        // its last character and gains "...". The two arg calls fill %1 and %2, and %3 stays open
        // for "read" or "imported" below.
        const QString firstLine = first.left(first.indexOf('\n'));
        const QString said = QString(
                                 "The text holds %1 hand histories; only the first one, which "
                                 "begins with \"%2\", was %3.")
                                 .arg(count)
                                 .arg(firstLine.left(60) + (firstLine.size() > 60 ? "..." : ""));
        // When the first hand is refused, the note about several hands goes into the error label,
        // on a line after the refusal, and no warning box appears.
        if (!alone.GetImportedTree()) {
            QVERIFY(!window.GetImportedTree());
            QVERIFY(warnings.isEmpty());
            // This line is the one at which the refused fixture stops; a new refused row would
            // have to stop at the same text.
            QVERIFY(errorLabel(alone)->text().contains("It stopped at the line \"Ann: folds\"."));
            QCOMPARE(errorLabel(window)->text(),
                     errorLabel(alone)->text() + '\n' + said.arg("read"));
            return;
        }
        QVERIFY(window.GetImportedTree().has_value());
        QCOMPARE(warnings, count > 1 ? QStringList{said.arg("imported")} : QStringList{});
        // Both models are built with the same arguments, so a difference between them can only
        // come from the imported trees.
        ui::EVFETreeModel expected(0.5, 1.0, 2, 0.0, {}, "$");
        expected.LoadFromMemento(alone.GetImportedTree()->get());
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        model.LoadFromMemento(window.GetImportedTree()->get());
        // Compared first, so that each row index in the loop is valid in both models.
        QCOMPARE(model.rowCount(), expected.rowCount());
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row, 0)), expected.data(expected.index(row, 0)));
    }

    void failedConversionKeepsNothing() {
        HandHistoryImporterWindow window;
        window.SetImporter([](std::string& text, auto& memento, auto& trees) {
            // The real importer fills both outputs before the throw, so the test shows that
            // results already handed over are dropped, not merely that none were made.
            HandHistoryImporterWindow::DefaultImporter()(text, memento, trees);
            throw std::runtime_error("late failure");
        });
        importText(window, fixture("threeHanded.txt"));
        QVERIFY(window.isVisible());
        QCOMPARE(errorLabel(window)->text(), QString("Conversion error: late failure"));
        QVERIFY(!window.GetImportedTree());
    }

    void geometryIsRestored() {
        QPoint storedPosition;
        QSize storedSize;
        {
            HandHistoryImporterWindow window;
            window.show();
            window.setGeometry(QRect(40, 50, 420, 330));
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Read back once the window is exposed, because the window system may not grant
            // exactly the geometry asked for. The second window is compared with what the first
            // one really had.
            storedPosition = window.pos();
            storedSize = window.size();
            QTest::mouseClick(button(window, "Cancel"), Qt::LeftButton);
        }
        // The first window is already destroyed, so the geometry must have been kept outside it.
        // This one is never shown, so it has to be restored by the constructor.
        HandHistoryImporterWindow again;
        QCOMPARE(again.size(), storedSize);
        QCOMPARE(again.pos(), storedPosition);
    }

    // Hostile pastes give a tree or one message, never a crash.
    void hostilePastes_data() {
        // The column holds bytes, not a QString, because some rows are not valid UTF-8;
        // hostilePastes decodes them.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        // The length is passed because the array would otherwise end at the NUL, after "Seat 1:
        // A".
        QTest::newRow("NUL and invalid UTF-8")
            << QByteArray("Seat 1: A\0nn (100 in chips)\n\xff\xfe\xc3(\n*** SUMMARY ***", 44);
        // The fixed seed gives the same noise in each run, so a failure can be repeated.
        std::mt19937 random(3);
        QByteArray noise(1 << 20, '\0');
        for (auto& byte : noise) byte = static_cast<char>(random() & 0xff);
        QTest::newRow("1 MB random") << noise;
        const QByteArray hand = fixture("threeHanded.txt").toUtf8();
        const QList<QByteArray> lines = hand.split('\n');
        for (int cut = 1; cut < lines.size(); ++cut) {
            QTest::newRow(qPrintable(QString("cut after line %1").arg(cut)))
                << lines.mid(0, cut).join('\n');
        }
        QTest::newRow("eleven seats") << fixture("broken/elevenSeats.txt").toUtf8();
    }

    void hostilePastes() {
        QFETCH(QByteArray, text);
        HandHistoryImporterWindow window;
        // fromUtf8 puts replacement characters in place of invalid bytes, so the window receives
        // those and not the raw bytes.
        importText(window, QString::fromUtf8(text));
        checkTreeOrOneMessage(window);
    }
};

CORVANE_QTEST_MAIN(HandHistoryImporterWindowTest)
#include "handHistoryImporterWindowTest.moc"

// Range text and percentage-band widgets against the range's text and
// number-input models.

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>
#include <memory>

#include "backend/range/handRange.h"
#include "support/qtTestMain.h"
#include "ui/model/handRange/handRangeNumberInputModel.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/view/cards/cardTextLine.h"
#include "ui/view/rangeInput/handRangeNumberWidgets.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeTree/noteDialog.h"

class RangeTextNumberWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void lineSubmitsOnReturnAlwaysAndOnFocusLossAfterAChange() {
        backend::range::HandRange range;
        ui::HandRangeTextModel model(&range);
        ui::HandRangeLine line;
        line.SetModel(&model);
        QWidget other;
        QSignalSpy submitted(&line, &ui::HandRangeLine::changedTextSubmitted);
        line.QLineEdit::setText("QQ+");
        QTest::keyClick(&line, Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        const QString canonical = model.GetText();
        QCOMPARE(line.text(), canonical);
        QTest::keyClick(&line, Qt::Key_Return);  // unchanged: still submitted
        QCOMPARE(submitted.count(), 2);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&line, &out);  // unchanged: nothing
        QCOMPARE(submitted.count(), 2);
        line.QLineEdit::setText("KK, AA");
        QApplication::sendEvent(&line, &out);
        QCOMPARE(submitted.count(), 3);
        QCOMPARE(line.text(), model.GetText());
        QVERIFY(line.text() != "KK, AA");  // the model's own text is shown
    }

    // A text the reader cannot read whole is taken as before, but the field shows a red frame
    // and the reader's message naming the piece, until a text is read whole.
    void unreadableTextIsShown_data() {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("piece");
        for (bool multi : {false, true}) {
            const char* field = multi ? "box: " : "line: ";
            QTest::newRow(qPrintable(QString(field) + "garbage")) << multi << "AKs,,,++[["
                                                                  << "++[[";
            QTest::newRow(qPrintable(QString(field) + "broken tag")) << multi << "[50]AA[/5]"
                                                                     << "[50]AA[/5]";
            QTest::newRow(qPrintable(QString(field) + "weight 0")) << multi << "[0]KK[/0]"
                                                                   << "[0]KK[/0]";
            QTest::newRow(qPrintable(QString(field) + "dropped token")) << multi << "AKs,XYZ,QQ"
                                                                        << "XYZ";
        }
    }
    void unreadableTextIsShown() {
        QFETCH(bool, multiLine);
        QFETCH(QString, typed);
        QFETCH(QString, piece);
        backend::range::HandRange range;
        ui::HandRangeTextModel model(&range);
        ui::HandRangeLine line;
        ui::HandRangeMultiLine box;
        QWidget* field = multiLine ? static_cast<QWidget*>(&box) : &line;
        line.SetModel(&model);
        box.SetModel(&model);
        const auto submit = [&](const QString& text) {
            if (multiLine) {
                box.setPlainText(text);
                QTest::keyClick(&box, Qt::Key_Return);
            } else {
                line.QLineEdit::setText(text);
                QTest::keyClick(&line, Qt::Key_Return);
            }
        };
        submit("QQ+");
        QVERIFY(!field->property("unreadText").toBool());
        submit(typed);
        QVERIFY(field->property("unreadText").toBool());
        QVERIFY2(field->toolTip().contains("\"" + piece + "\""), qPrintable(field->toolTip()));
        QCOMPARE(model.GetReadingProblem(), field->toolTip());
        // Leaving the field with what it shows now is no new edit: the mark stays.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
        QVERIFY(field->property("unreadText").toBool());
        submit("AKs,QQ");
        QVERIFY(!field->property("unreadText").toBool());
        QCOMPARE(field->toolTip(), QString());
        QCOMPARE(model.GetReadingProblem(), QString());
    }

    void multiLineReturnSubmitsKeypadEnterBreaksTheLine() {
        backend::range::HandRange range;
        ui::HandRangeTextModel model(&range);
        ui::HandRangeMultiLine box;
        box.SetModel(&model);
        QSignalSpy submitted(&box, &ui::HandRangeMultiLine::changedTextSubmitted);
        box.setPlainText("AA");
        QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(submitted.count(), 0);
        QVERIFY(box.toPlainText().contains('\n'));
        box.setPlainText("AA,KK");
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(box.toPlainText(), model.GetText());
        QCOMPARE(box.textCursor().position(), box.toPlainText().size());
        QTest::keyClick(&box, Qt::Key_Return);  // nothing changed: nothing submitted
        QCOMPARE(submitted.count(), 1);
    }

    // The box sets its text once per submission of its own, to the model's text: the model's echo
    // of the typed text, replaced at once, is not laid out first (the layout of one long paragraph
    // takes seconds). A submission from another field reaches the box as before.
    void multiLineSetsItsTextOncePerSubmission() {
        backend::range::HandRange range;
        ui::HandRangeTextModel model(&range);
        ui::HandRangeMultiLine box;
        ui::HandRangeLine line;
        box.SetModel(&model);
        line.SetModel(&model);
        box.setPlainText("KK , AA");
        QSignalSpy echoes(&model, &ui::HandRangeTextModel::textChanged);
        QSignalSpy shown(&box, &QTextEdit::textChanged);
        QTest::keyClick(&box, Qt::Key_Return);
        // The model did echo a text of its own making, other than the one it keeps.
        QCOMPARE(echoes.count(), 1);
        QVERIFY(echoes.at(0).at(0).toString() != model.GetText());
        QVERIFY(echoes.at(0).at(0).toString() != "KK , AA");
        QCOMPARE(shown.count(), 1);
        QCOMPARE(box.toPlainText(), model.GetText());
        QCOMPARE(line.text(), echoes.at(0).at(0).toString());

        line.QLineEdit::setText("QQ");
        QTest::keyClick(&line, Qt::Key_Return);
        QCOMPARE(box.toPlainText(), echoes.last().at(0).toString());
        QCOMPARE(shown.count(), 2);
    }

    // Every text box that takes a paste keeps its kind's bound: a paste beyond the room left is
    // cut to it and the box says so (its tool tip names the bound), and typing at the bound adds
    // nothing.
    void boxesKeepTheirBoundOnPaste_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("kept");  // the box's text before the paste
        QTest::addColumn<int>("bound");
        QTest::addColumn<QString>("message");
        const QString range =
            "A range text is longer than 50,000 characters. The text was cut at "
            "50,000 characters.";
        QTest::newRow("range box") << "range box"
                                   << "" << 50000 << range;
        QTest::newRow("range box with a text") << "range box"
                                               << "QQ+, " << 50000 << range;
        QTest::newRow("range line") << "range line"
                                    << "QQ+, " << 50000 << range;
        QTest::newRow("board line")
            << "card line"
            << "" << 1000
            << "A card text is longer than 1,000 characters. The text was cut at 1,000 "
               "characters.";
        QTest::newRow("note box")
            << "note box"
            << "a note: " << 10000
            << "A note is longer than 10,000 characters. The text was cut at 10,000 characters.";
    }
    void boxesKeepTheirBoundOnPaste() {
        QFETCH(QString, box);
        QFETCH(QString, kept);
        QFETCH(int, bound);
        QFETCH(QString, message);
        std::unique_ptr<QWidget> owner;
        QLineEdit* line = nullptr;
        QTextEdit* edit = nullptr;
        if (box == "range box") {
            owner = std::make_unique<ui::HandRangeMultiLine>();
            edit = static_cast<QTextEdit*>(owner.get());
        } else if (box == "range line") {
            owner = std::make_unique<ui::HandRangeLine>();
            line = static_cast<QLineEdit*>(owner.get());
        } else if (box == "card line") {
            owner = std::make_unique<ui::CardTextLine>();
            line = static_cast<QLineEdit*>(owner.get());
        } else {
            auto dialog = std::make_unique<ui::NoteDialog>(nullptr);
            edit = dialog->GetEditor();
            owner = std::move(dialog);
        }
        const auto text = [&] { return line != nullptr ? line->text() : edit->toPlainText(); };
        QWidget* field = line != nullptr ? static_cast<QWidget*>(line) : edit;
        if (line != nullptr) {
            line->setText(kept);
        } else {
            edit->setPlainText(kept);
            edit->moveCursor(QTextCursor::End);
        }
        // Four times the bound, one paragraph without a blank.
        const QString pasted = QString("AKs,").repeated(bound);
        QApplication::clipboard()->setText(pasted);
        if (line != nullptr)
            line->paste();
        else
            edit->paste();
        QCOMPARE(text().size(), bound);
        QCOMPARE(text(), kept + pasted.left(bound - kept.size()));
        QCOMPARE(field->toolTip(), message);
        field->setToolTip(QString());
        QTest::keyClick(field, Qt::Key_X);
        QCOMPARE(text().size(), bound);
        QCOMPARE(field->toolTip(), message);
        QApplication::clipboard()->clear();
    }

    void bandFollowsTheModelEverywhere() {
        backend::range::HandRange range;
        ui::HandRangeNumberInputModel model(&range);
        ui::HandRangeNumberInput lower(ui::HandRangeNumberInput::Lower);
        ui::HandRangeNumberInput upper(ui::HandRangeNumberInput::Upper);
        ui::HandRangeInputSlider slider;
        lower.SetModel(&model);
        upper.SetModel(&model);
        slider.SetModel(&model);
        QCOMPARE(slider.maximum(), 1000);
        QCOMPARE(slider.tickInterval(), 50);
        model.SetUpperPercentage(0.5);
        model.SetLowerPercentage(0.1234);
        QCOMPARE(slider.lowerValue(), 123);
        QCOMPARE(slider.upperValue(), 500);
        QCOMPARE(upper.value(), 50.0);
        // A handle dragged to 250 sets the fraction while it moves.
        emit slider.lowerPositionChanged(250);
        QCOMPARE(model.GetLowerPercentage(), 0.25);
        QCOMPARE(lower.value(), 25.0);
        // Lower above upper drags the upper bound along; every widget follows.
        upper.setValue(40);
        lower.setValue(60);
        QCOMPARE(model.GetUpperPercentage(), 0.6);
        QCOMPARE(upper.value(), 60.0);
        QCOMPARE(slider.lowerValue(), 600);
        QCOMPARE(slider.upperValue(), 600);
    }

    void settersOfTheSpanSliderEmitNoPositionSignal() {
        ui::HandRangeInputSlider slider;
        QSignalSpy lowerMoved(&slider, &ui::SpanSlider::lowerPositionChanged);
        QSignalSpy upperMoved(&slider, &ui::SpanSlider::upperPositionChanged);
        slider.setUpperValue(700);
        slider.setLowerValue(800);  // never crossing: the upper handle goes along
        QCOMPARE(slider.upperValue(), 800);
        QVERIFY(slider.lowerValue() <= slider.upperValue());
        QCOMPARE(lowerMoved.count() + upperMoved.count(), 0);
    }
};

CORVANE_QTEST_MAIN(RangeTextNumberWidgetsTest)
#include "rangeTextNumberWidgetsTest.moc"

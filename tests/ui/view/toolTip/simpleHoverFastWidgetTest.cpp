// The one-label content of the instant pop-overs: its label and layout, rich text rendered as
// text, and UpdateView sizing it to a changed text so that a shown pop-over follows.

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <memory>

#include "support/qtTestMain.h"
#include "ui/view/toolTip/instantOpenWidgetToolTip.h"
#include "ui/view/toolTip/instantOpenWidgetToolTipManager.h"
#include "ui/view/toolTip/simpleHoverFastWidget.h"

using ui::SimpleHoverFastWidget;

namespace {

// Three <br/> tags give four text lines, the 4 of the rich data row. The joins between the
// literals add no break, and the quotes are part of the text.
const QString kTutorialText = QStringLiteral(
    "<b>Tutorial</b><br/>Click on \"Flush\" to add it to the group<br/>\"Strong hands\". Change "
    "the selection group by clicking<br/>on another one above.");

}  // namespace

class SimpleHoverFastWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void holdsOneLabelWithoutMargins_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("plain") << QStringLiteral("Calculation running, it will finish soon.") << 1;
        QTest::newRow("rich, four lines") << kTutorialText << 4;
        // With 0 lines the size checks are skipped, so this row covers just the structure: an
        // empty text must still give a label and a layout.
        QTest::newRow("empty") << QString() << 0;
    }
    void holdsOneLabelWithoutMargins() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QWidget owner;
        // The owner on the stack deletes the widget as its child, so the test does not.
        auto* widget = new SimpleHoverFastWidget(text, &owner);
        QCOMPARE(widget->parentWidget(), &owner);
        QLabel* label = widget->GetLabel();
        QVERIFY(label != nullptr);
        QCOMPARE(label->parentWidget(), widget);
        QCOMPARE(label->text(), text);
        // findChildren searches all levels, so a second label nested deeper would fail this too.
        QCOMPARE(widget->findChildren<QLabel*>().size(), 1);

        auto* layout = qobject_cast<QHBoxLayout*>(widget->layout());
        QVERIFY(layout != nullptr);
        QCOMPARE(layout->count(), 1);
        QCOMPARE(layout->itemAt(0)->widget(), label);
        QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));

        // Rich text is laid out as text: one line per break, no tags shown.
        const QFontMetrics metrics(label->font());
        const QSize hint = label->sizeHint();
        if (lines > 0) {
            // The height must lie strictly between one line less and one line more than expected:
            // for four lines, between 3 and 5 font heights. Text kept on one line would fall
            // below, and an extra wrapped line would reach the upper bound.
            QVERIFY2(hint.height() > (lines - 1) * metrics.height(),
                     qPrintable(QString::number(hint.height())));
            QVERIFY(hint.height() < (lines + 1) * metrics.height());
            QVERIFY(hint.width() <= metrics.horizontalAdvance(text));
        }
    }

    void updateViewSizesToTheTextAndAnnouncesIt() {
        SimpleHoverFastWidget widget(QStringLiteral("short"));
        // The spy has to be connected before the first UpdateView, or that signal would be missed.
        QSignalSpy changed(&widget, &ui::InstantOpenWidgetToolTipContentBase::contentChanged);
        widget.UpdateView(QRect(0, 0, 1920, 1080));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(widget.size(), widget.sizeHint());
        const QSize small = widget.size();

        widget.GetLabel()->setText(kTutorialText);
        // An empty rectangle must do as well as a real desktop: the expected size is the size hint
        // of the new text alone.
        widget.UpdateView(QRect());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(widget.size(), widget.sizeHint());
        QVERIFY(widget.width() > small.width());
        QVERIFY(widget.height() > small.height());
    }

    // As the board-hit panel uses it: a tutorial pop-over whose text is replaced while shown.
    void aShownPopOverFollowsANewText() {
        QWidget owner;
        owner.setGeometry(50, 50, 400, 300);
        owner.setLayout(new QVBoxLayout);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // The factory parents the content to owner. The manager is declared after owner, so it is
        // destroyed first, while the widget it refers to still exists.
        ui::InstantOpenWidgetToolTipManager manager(
            [&owner]() { return new SimpleHoverFastWidget(QStringLiteral("Tutorial"), &owner); },
            [] { return true; }, owner, nullptr);
        manager.ShowOrMove(owner.mapToGlobal(QPoint(30, 40)));
        auto* content = qobject_cast<SimpleHoverFastWidget*>(manager.GetCurrentContent());
        QVERIFY(content != nullptr);
        QWidget* popOver = manager.GetCurrentContentWidget();
        QVERIFY(popOver->isVisible());
        // Copied as a value, because the same pop-over is resized in place below.
        const QSize before = popOver->size();

        content->GetLabel()->setText(kTutorialText);
        // Changing the label is not the whole protocol; UpdateView announces the change, and the
        // pop-over must have its new size when the call returns.
        content->UpdateView(QRect());
        QCOMPARE(popOver->size(), popOver->sizeHint());
        QVERIFY(popOver->width() > before.width());
        QVERIFY(popOver->height() > before.height());
        manager.Hide();
    }
};

CORVANE_QTEST_MAIN(SimpleHoverFastWidgetTest)
#include "simpleHoverFastWidgetTest.moc"

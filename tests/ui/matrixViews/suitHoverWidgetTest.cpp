// The suit hover: listed combinations, their precision, the totals and the titles of the three
// looks.

#include <QSignalSpy>
#include <QtTest>

#include "support/qtTestMain.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handMatrix/suitHoverWidget.h"

using matrixTest::classIndex;
using matrixTest::Family;
using ui::SuitHoverWidget;

namespace {

// The hover's markup is compared letter for letter, so a change of colour, quoting or symbol there
// has to be repeated here.
const QString kDiamond = QStringLiteral("<span style=\"color:#4f4fef\">\u2666</span>");
const QString kHeart = QStringLiteral("<span style=\"color:#df3f3f\">\u2665</span>");
const QString kSpade = QStringLiteral("<span style=\"color:#4f4f4f\">\u2660</span>");
const QString kClub = QStringLiteral("<span style=\"color:#009030\">\u2663</span>");

// With empty cards the result starts at the colon, and callers pass that to endsWith to check a
// line's numbers without naming its cards. The numbers come in as text because the count of
// decimals shown is part of what is tested.
QString weightLine(const QString& cards, const QString& value, const QString& weight) {
    return cards + ": <b>" + value + "</b> <span style=\"color:#a0a0a0\">(" + weight +
           "% weight)</span>";
}

// A suit info table whose cells the test writes directly.
class WrittenSuitTable : public ui::SuitInfoTableModel {
public:
    // The bit is four times the first card's suit plus the second card's suit, with suits counted
    // d, h, s, c from 0. The cell is stored before the signal goes out; the other way round,
    // listeners would read the old cell.
    void write(int bit, const ui::SuitTableItemInfo& cell) {
        cellOfBit(bit) = cell;
        emitWholeTableChanged();
    }
};

}  // namespace

// Slots that open a hover declare the model before it. Destruction runs in reverse, so the hover
// goes before the model it reads.
class SuitHoverWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void suitSymbols() {
        QCOMPARE(SuitHoverWidget::suitSymbol(QLatin1Char('d')), kDiamond);
        QCOMPARE(SuitHoverWidget::suitSymbol(QLatin1Char('h')), kHeart);
        QCOMPARE(SuitHoverWidget::suitSymbol(QLatin1Char('s')), kSpade);
        QCOMPARE(SuitHoverWidget::suitSymbol(QLatin1Char('c')), kClub);
        // A letter that names no suit gives an empty string, not a substitute symbol.
        QCOMPARE(SuitHoverWidget::suitSymbol(QLatin1Char('x')), QString());
    }

    // A pair in a plain range at one weight: six lines and their total, with the precision the
    // weights need.
    void plainPair_data() {
        QTest::addColumn<QString>("rangeText");
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("total");
        // 6 x 0.5 = 3.0: the total carries as many decimals as the value of a single line, here
        // one.
        QTest::newRow("50 %") << "[50]QQ[/50]"
                              << "" << 6 << "0.5"
                              << "50.0"
                              << "3.0";
        // 6 x 0.25 = 1.5, written 1.50 because 0.25 needs two decimals. The percentage keeps its
        // one decimal.
        QTest::newRow("25 %") << "[25]QQ[/25]"
                              << "" << 6 << "0.25"
                              << "25.0"
                              << "1.50";
        // At full weight the value and the total lose their decimals, while the percentage still
        // reads 100.0.
        QTest::newRow("full") << "QQ"
                              << "" << 6 << "1"
                              << "100.0"
                              << "6";
        // Three combinations hold the board's queen: weight 0, not listed, adding nothing.
        QTest::newRow("blocked") << "[50]QQ[/50]"
                                 << "Qd" << 3 << "0.5"
                                 << "50.0"
                                 << "1.5";
        // With no lines expected, the empty value and weight are never compared; the total of 0
        // is.
        QTest::newRow("not in range") << "AA"
                                      << "" << 0 << ""
                                      << ""
                                      << "0";
    }
    void plainPair() {
        QFETCH(QString, rangeText);
        QFETCH(QString, board);
        QFETCH(int, lines);
        QFETCH(QString, value);
        QFETCH(QString, weight);
        QFETCH(QString, total);
        backend::range::HandRange range;
        matrixTest::setRange(range, rangeText.toStdString());
        ui::SuitInfoTableModel model(&range, classIndex("QQ"));
        if (!board.isEmpty()) {
            // The board goes in and the suits are refreshed before the hover exists, so its first
            // UpdateView already meets the blocked cells.
            model.SetBoard(board.toStdString());
            model.UpdateSuits();
        }
        SuitHoverWidget hover(SuitHoverWidget::Simple, &model, false);
        // Attached before the update: one UpdateView has to report one change of content, not one
        // per line or label.
        QSignalSpy content(&hover, &SuitHoverWidget::contentChanged);
        hover.UpdateView(QRect());
        QCOMPARE(content.count(), 1);
        QCOMPARE(hover.GetTitleText(),
                 QStringLiteral("<b>Weighted and discounted suit combinations</b>"));
        QCOMPARE(hover.GetHintText(),
                 QStringLiteral("<i>Hold down ALT key to keep hover open</i>"));
        const QStringList texts = hover.GetCombinationTexts();
        QCOMPARE(texts.size(), lines);
        for (const QString& text : texts) {
            // The combinations of a row share one weight, so a single ending fits each line.
            QVERIFY2(text.endsWith(weightLine(QString(), value, weight)), qPrintable(text));
            QVERIFY(text.startsWith(QLatin1Char('Q')));
        }
        // Only the unblocked pair starts with diamond and heart. With Qd on the board that
        // combination is gone and three lines remain.
        if (lines == 6) {
            QCOMPARE(texts.first(), weightLine("Q" + kDiamond + "Q" + kHeart, value, weight));
        }
        QCOMPARE(hover.GetCurrentGroupText(), QString());
        QCOMPARE(hover.GetAllGroupsText(), "Selected combinations: <b>" + total + "</b>");
        QCOMPARE(hover.GetSuitTableView()->size(), QSize(300, 186));
    }

    // The hover follows the model: a new cell rebuilds the texts.
    void followsTheModel() {
        backend::range::HandRange range;
        // The two hands differ in count and weight, 6 at 50 % against 4 at 100 %, so anything left
        // over from the old cell shows in the line count, the first line or the total.
        matrixTest::setRange(range, "[100]AKs[/100][50]QQ[/50]");
        ui::SuitInfoTableModel model(&range, classIndex("QQ"));
        SuitHoverWidget hover(SuitHoverWidget::Simple, &model, false);
        hover.UpdateView(QRect());
        QCOMPARE(hover.GetCombinationTexts().size(), 6);
        // Created after the first UpdateView, so it counts only what SetIndex sets off. The check
        // below asks for at least one signal, which leaves the model free to announce the change
        // in several steps.
        QSignalSpy content(&hover, &SuitHoverWidget::contentChanged);
        model.SetIndex(classIndex("AKs"));
        QVERIFY(content.count() >= 1);
        QCOMPARE(hover.GetCombinationTexts().size(), 4);
        QCOMPARE(hover.GetCombinationTexts().first(),
                 weightLine("A" + kDiamond + "K" + kDiamond, "1", "100.0"));
        QCOMPARE(hover.GetAllGroupsText(), QStringLiteral("Selected combinations: <b>4</b>"));
    }

    // Groups: siblings count in the all-groups total but are not listed.
    void groupLook() {
        Family family(2);
        const int aces = classIndex("AA");
        // The masks number the bits as the table does: bits 1 and 2 here are diamond with heart
        // and diamond with spade, bits 3 and 6 below are diamond with club and heart with spade.
        // The groups share no combination, so their sums simply add up.
        family.groups[0]->GetRange().AddSuits(aces, 0x0002 | 0x0004, 500);
        family.groups[1]->GetRange().AddSuits(aces, 0x0008 | 0x0040, 1000);
        // Building the model on the first group makes that one the current group and the other its
        // sibling.
        ui::SuitInfoTableModel model(family.groups[0], aces);
        SuitHoverWidget hover(SuitHoverWidget::Group, &model, false);
        hover.UpdateView(QRect());
        QCOMPARE(hover.GetTitleText(),
                 QStringLiteral("<b>Color group 1: weighted/discounted combinations</b>"));
        // A group name is text, never markup.
        family.groups[0]->ChangeName("<i>A&B</i>");
        hover.UpdateView(QRect());
        QCOMPARE(
            hover.GetTitleText(),
            QStringLiteral("<b>&lt;i&gt;A&amp;B&lt;/i&gt;: weighted/discounted combinations</b>"));
        const QStringList texts = hover.GetCombinationTexts();
        QCOMPARE(texts.size(), 2);
        for (const QString& text : texts) {
            QVERIFY2(text.endsWith(weightLine(QString(), "0.5", "50.0")), qPrintable(text));
        }
        // Two combinations at 0.5 make 1.0 for this group; the sibling's two at 1.0 bring the sum
        // over all groups to 3.0.
        QCOMPARE(hover.GetCurrentGroupText(),
                 QStringLiteral("Selected combinations in current group: <b>1.0</b>"));
        QCOMPARE(hover.GetAllGroupsText(),
                 QStringLiteral("Selected combinations in all groups: <b>3.0</b>"));
    }

    // Equities: only entries with samples are listed; the number and the words are bold.
    void equityLook() {
        WrittenSuitTable model;
        ui::SuitTableItemInfo sampled;
        sampled.firstCard = QStringLiteral("Ah");
        sampled.secondCard = QStringLiteral("Ks");
        sampled.groupWeights = {ui::SuitTableGroupWeight{true, 1.0, QColor(), QColor()}};
        // Wins and splits are added and divided by the samples: (50 + 7.3) / 100 = 57.3 %. The
        // split count enters as it stands, without halving.
        sampled.winCombinations = 50;
        sampled.splitCombinations = 7.3;
        sampled.sampleCombinations = 100;
        // The copy keeps the weight and the counts, so the zero samples decide that this cell is
        // not listed.
        ui::SuitTableItemInfo unsampled = sampled;
        unsampled.firstCard = QStringLiteral("Ad");
        unsampled.sampleCombinations = 0;
        model.write(4 * 1 + 2, sampled);
        model.write(4 * 0 + 2, unsampled);
        SuitHoverWidget hover(SuitHoverWidget::Equity, &model, false);
        hover.UpdateView(QRect());
        QCOMPARE(hover.GetTitleText(),
                 QStringLiteral("<b>Equities for weighted and discounted suits</b>"));
        QCOMPARE(hover.GetCombinationTexts(),
                 QStringList{"A" + kHeart + "K" + kSpade + ": <b>57.3% equity"});
        // Both cells count here with weight 1.0 each: missing samples take a combination off the
        // list, not out of the total.
        QCOMPARE(hover.GetCurrentGroupText(),
                 QStringLiteral("Selected combinations in current group: <b>2</b>"));
    }
};

CORVANE_QTEST_MAIN(SuitHoverWidgetTest)
#include "suitHoverWidgetTest.moc"

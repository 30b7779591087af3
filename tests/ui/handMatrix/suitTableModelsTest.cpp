// The suit tables of one matrix cell (node and plain-range mode) and the suit pen.

#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "support/qtTestMain.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"

using matrixTest::classIndex;
using matrixTest::Family;
using ui::SuitInfoTableModel;
using ui::SuitSelectionTableModel;
using ui::SuitTableItemInfo;

namespace {

// Suit bit of a two-letter text such as "dh".
int bitOf(const char* suits) {
    // The first letter picks the row and the second the column, both in the order d, h, s, c, so
    // "dh" gives 4 * 0 + 1 = 1 and "sc" gives 4 * 2 + 3 = 11. A letter outside those four makes
    // indexOf return -1 and the result is no longer a cell bit, so callers must pass two valid
    // suit letters.
    const QString letters = QStringLiteral("dhsc");
    return 4 * letters.indexOf(QLatin1Char(suits[0])) + letters.indexOf(QLatin1Char(suits[1]));
}

// Returns a reference into the model's own storage, not a copy. What it shows can change with the
// next SetIndex, UpdateSuits or SetRangeNode, so the tests fetch a cell again after such a call.
const SuitTableItemInfo& cellOf(const ui::SuitTableModelBase& model, const char* suits) {
    return model.getSuitInfoForSuits(1 << bitOf(suits));
}

// Takes the path a delegate takes, through data() and a QVariant. The variant yields a null
// pointer when it holds another type, so comparing the result with a real cell address also checks
// the stored type.
const SuitTableItemInfo* viaData(const ui::SuitTableModelBase& model, int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).value<const SuitTableItemInfo*>();
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot it is named after. The slots share no state: each builds its ranges, its model
// and, where structure matters, a tester. The model is handed pointers to ranges, nodes and helper
// models, so these are declared before it and outlive it. Most slots then fill a cell through the
// constructor, SetIndex or UpdateSuits and read it back with cellOf.
class SuitTableModelsTest : public QObject {
    Q_OBJECT

private slots:
    void tableShapeAndRoles() {
        backend::range::HandRange range;
        SuitInfoTableModel model(&range, classIndex("AKo"));
        const auto tester = matrixTest::attachTester(&model);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 4);
        // A table has no children, so asking for the rows below a valid cell must give 0.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        // The lookup goes by name, so it succeeds only if the pointer type was registered under
        // exactly this spelling, namespace and const included.
        QVERIFY(QMetaType::type("const ui::SuitTableItemInfo*") != QMetaType::UnknownType);
        // Cell (r, c) holds bit 4r + c.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Compares addresses, not contents: data() and getSuitInfoForSuits must hand out
                // the very same object for a cell.
                QCOMPARE(viaData(model, row, column),
                         &model.getSuitInfoForSuits(1 << (4 * row + column)));
            }
        }
        QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(1, 1));
        QVERIFY(!model.setData(model.index(0, 0), 1));
        QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // "dh" is bit 1, row 0 and column 1. The row suit belongs to the higher card of AKo and
        // the column suit to the lower one, hence Ad and Kh rather than Ah and Kd.
        QCOMPARE(cellOf(model, "dh").firstCard, QStringLiteral("Ad"));
        QCOMPARE(cellOf(model, "dh").secondCard, QStringLiteral("Kh"));
    }

    // Valid arguments are the sixteen values 1 << 0 to 1 << 15. The rows cover no bit at all, two
    // bits at once (3 is bits 0 and 1), the first bit past the table (0x10000 is bit 16) and a
    // negative value, which has every bit set.
    void onlySingleSuitBitsAreCells_data() {
        QTest::addColumn<int>("suits");
        QTest::newRow("zero") << 0;
        QTest::newRow("two bits") << 3;
        QTest::newRow("beyond sixteen bits") << 0x10000;
        QTest::newRow("negative") << -1;
    }
    void onlySingleSuitBitsAreCells() {
        QFETCH(int, suits);
        SuitSelectionTableModel model;
        try {
            model.getSuitInfoForSuits(suits);
            // QFAIL records the failure and leaves the function, so it is reached only when the
            // call returned normally. The handler takes std::runtime_error alone, which makes the
            // exception type part of the check along with its text.
            QFAIL("no exception");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString(error.what()),
                     QStringLiteral("getSuitInfoForSuits called with invalid suits"));
        }
    }

    // Of the 16 ordered suit pairs of AA, 4 would use the same card twice and 6 only repeat
    // another pair in reverse order, which leaves 6 real combinations and 16 - 6 = 10 impossible
    // cells. The real ones are those whose first suit comes before the second in d, h, s, c, so
    // "dh" counts while its mirror "hd" does not.
    void pairCellHasTenImpossibleSuitPairs() {
        Family family(1);
        matrixTest::setRange(family.groups[0]->GetRange(), "AA");
        SuitInfoTableModel model(family.groups[0], classIndex("AA"));
        int impossible = 0;
        for (int bit = 0; bit < 16; ++bit)
            impossible += model.getSuitInfoForSuits(1 << bit).impossible ? 1 : 0;
        QCOMPARE(impossible, 10);
        for (const char* suits : {"dh", "ds", "dc", "hs", "hc", "sc"}) {
            const SuitTableItemInfo& cell = cellOf(model, suits);
            QVERIFY(!cell.impossible);
            QCOMPARE(cell.firstCard, QStringLiteral("A") + QLatin1Char(suits[0]));
            QCOMPARE(cell.secondCard, QStringLiteral("A") + QLatin1Char(suits[1]));
            QCOMPARE(cell.groupWeights.size(), std::size_t(1));
            QCOMPARE(cell.groupWeights[0].weight, 1.0);
        }
        QVERIFY(cellOf(model, "hd").impossible);
        QVERIFY(cellOf(model, "dd").impossible);
    }

    void blockedCombinationKeepsItsEntryAtZero() {
        Family family(1);
        matrixTest::setRange(family.groups[0]->GetRange(), "[50]AKs[/50]");
        // The model starts with index -1, no cell, so that the SetIndex below computes the table
        // with the board already in place.
        SuitInfoTableModel model(family.groups[0], -1);
        model.SetBoard("Ks");
        model.SetIndex(classIndex("AKs"));
        const SuitTableItemInfo& blocked = cellOf(model, "ss");
        // Ks on the board rules out AsKs, yet its group entry stays and only drops to 0. The
        // cell's own weight still reports what the range holds. The two use different scales:
        // weight is in thousandths (500), an entry's weight is a fraction (0.5).
        QCOMPARE(blocked.groupWeights.size(), std::size_t(1));
        QCOMPARE(blocked.groupWeights[0].weight, 0.0);
        QCOMPARE(blocked.weight, 500);
        QCOMPARE(cellOf(model, "hh").groupWeights[0].weight, 0.5);
        QVERIFY(cellOf(model, "hh").groupWeights[0].isCurrentRange);
        QCOMPARE(cellOf(model, "hh").groupWeights[0].colorFrom, QColor(40, 250, 120));
    }

    void weightColoursComeFromTheWeightGroupModel() {
        Family family(1);
        matrixTest::setRange(family.groups[0]->GetRange(), "[50]AsKs[/50][30]AhKh[/30]");
        ui::HandRangeWeightGroupModel groups(family.groups[0]);
        // The weight-group model must be synchronised first. Without rows for 500 and 300,
        // GetWeightGroupInfo has nothing to return for these weights and the comparisons below
        // would dereference null.
        groups.SynchronizeWeightGroups();
        SuitInfoTableModel model(family.groups[0], -1);
        model.SetWeightGroupModel(&groups);
        model.SetIndex(classIndex("AKs"));
        QCOMPARE(cellOf(model, "ss").weightColorFrom, groups.GetWeightGroupInfo(500)->style.from);
        QCOMPARE(cellOf(model, "hh").weightColorTo, groups.GetWeightGroupInfo(300)->style.to);
        // A weight without row: white and light grey.
        family.groups[0]->GetRange().AddSuits(classIndex("AKs"), 1 << bitOf("dd"), 700);
        model.UpdateSuits();
        QCOMPARE(cellOf(model, "dd").weight, 700);
        QCOMPARE(cellOf(model, "dd").weightColorFrom, QColor(255, 255, 255));
        QCOMPARE(cellOf(model, "dd").weightColorTo, QColor(235, 235, 235));
    }

    void plainRangeCellOutsideEveryGroup() {
        backend::range::HandRange range;
        matrixTest::setRange(range, "[40]AsKs[/40]");
        SuitInfoTableModel model(&range, classIndex("AKs"));
        const auto tester = matrixTest::attachTester(&model);
        const SuitTableItemInfo& none = cellOf(model, "hh");
        // A combination the plain range does not hold reads as weight 1000 with a single group
        // entry of 0. The entry is what tells it apart from a combination really held at 100 %, so
        // weight alone must not be used as a test for membership.
        QCOMPARE(none.weight, 1000);
        QCOMPARE(none.groupWeights.size(), std::size_t(1));
        QCOMPARE(none.groupWeights[0].weight, 0.0);
        QVERIFY(!none.weightColorFrom.isValid());
        QVERIFY(!none.groupWeights[0].colorFrom.isValid());
        const SuitTableItemInfo& held = cellOf(model, "ss");
        QCOMPARE(held.weight, 400);
        QCOMPARE(held.groupWeights[0].weight, 0.4);
        QVERIFY(cellOf(model, "sh").impossible);
        // Every cell keeps exactly one entry, also after another range.
        matrixTest::setRange(range, "AKs");
        model.UpdateSuits();
        // The loop takes in the impossible cells as well. For a suited class only the four on the
        // diagonal are real combinations, and the other twelve keep their one entry too.
        for (int bit = 0; bit < 16; ++bit) {
            QCOMPARE(model.getSuitInfoForSuits(1 << bit).groupWeights.size(), std::size_t(1));
        }
    }

    void noCellMeansNoRecomputation() {
        backend::range::HandRange range;
        SuitInfoTableModel model(&range, classIndex("AKs"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QString before = cellOf(model, "ss").firstCard;
        // Index -1 leaves the previous contents standing instead of clearing them, and stays
        // silent. The spy is created after the constructor has filled the table, so only later
        // changes are counted.
        model.SetIndex(-1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(cellOf(model, "ss").firstCard, before);
        model.SetIndex(classIndex("QJs"));
        QCOMPARE(changed.count(), 1);
        // The whole table is announced, with valid corners.
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(0, 0));
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(3, 3));
        QCOMPARE(cellOf(model, "ss").firstCard, QStringLiteral("Qs"));
    }

    // Under a range parent: combinations outside the parent range show no groups; the others
    // one entry per sibling holding them, in the parent's child order.
    void siblingsUnderARangeParent() {
        Family family(3);
        auto& top = family.top->GetRange();
        // The top range starts with every hand at 100 %, so it is cut down to AKs without clubs.
        // That makes "cc" the one AKs combination outside the parent range, while "dd" stays
        // inside it although no group holds it.
        top.Clear();
        matrixTest::setRange(top, "AKs");
        top.RemoveSuits(classIndex("AKs"), 1 << bitOf("cc"), 1000);
        matrixTest::setRange(family.groups[0]->GetRange(), "AsKs");
        matrixTest::setRange(family.groups[1]->GetRange(), "[60]AsKs,AhKh[/60]");
        matrixTest::setRange(family.groups[2]->GetRange(), "AhKh");
        SuitInfoTableModel model(family.groups[1], classIndex("AKs"));
        const auto tester = matrixTest::attachTester(&model);
        const SuitTableItemInfo& outside = cellOf(model, "cc");
        QVERIFY(outside.outsideParentRange);
        QVERIFY(outside.groupWeights.empty());
        const SuitTableItemInfo& spades = cellOf(model, "ss");
        QVERIFY(!spades.outsideParentRange);
        // AsKs is held by groups 0 and 1, so entry 0 is the sibling at 100 % and entry 1 the shown
        // range at 0.6. AhKh is held by groups 1 and 2, which puts group 2 at entry 1, with red 60
        // * 2 + 40 = 160 and green 250 - 60 * 2 = 130.
        QCOMPARE(spades.groupWeights.size(), std::size_t(2));
        QVERIFY(!spades.groupWeights[0].isCurrentRange);
        QCOMPARE(spades.groupWeights[0].colorFrom, QColor(40, 250, 120));
        QVERIFY(spades.groupWeights[1].isCurrentRange);
        QCOMPARE(spades.groupWeights[1].weight, 0.6);
        QCOMPARE(spades.weight, 600);
        const SuitTableItemInfo& hearts = cellOf(model, "hh");
        QCOMPARE(hearts.groupWeights.size(), std::size_t(2));
        QCOMPARE(hearts.groupWeights[1].colorFrom, QColor(160, 130, 120));
        // No group holds AdKd, so its list is empty as for "cc", but here outsideParentRange is
        // not the reason. An empty list alone does not say which of the two cases applies.
        QVERIFY(cellOf(model, "dd").groupWeights.empty());
        // The top range has no parent range: nothing lies outside.
        model.SetRangeNode(family.top, classIndex("AKs"));
        QVERIFY(!cellOf(model, "cc").outsideParentRange);
    }

    // Under a folder a range is shown alone, as the matrix cell shows it.
    void rangesInAFolderAreShownAlone() {
        backend::range::Tree tree;
        auto* folder = tree.GetRoot().AddChild<backend::range::TreeFolderNode>("Custom Ranges");
        auto* first = folder->AddChild<backend::range::TreeRangeNode>(
            "first", false, matrixTest::colorPair(10, 20, 30));
        auto* second = folder->AddChild<backend::range::TreeRangeNode>(
            "second", false, matrixTest::colorPair(90, 80, 70));
        matrixTest::setRange(first->GetRange(), "AKs");
        matrixTest::setRange(second->GetRange(), "AKs");
        SuitInfoTableModel model(second, classIndex("AKs"));
        const SuitTableItemInfo& cell = cellOf(model, "ss");
        // Both ranges hold AKs at 100 %, but their parent is a folder and not a range. The sibling
        // is therefore left out, and with no parent range to bound it nothing counts as outside.
        QCOMPARE(cell.groupWeights.size(), std::size_t(1));
        QVERIFY(cell.groupWeights[0].isCurrentRange);
        QCOMPARE(cell.groupWeights[0].colorFrom, QColor(90, 80, 70));
        QVERIFY(!cell.outsideParentRange);
    }

    // Below an internal reference the referenced range is the parent range.
    void internalReferenceParentBoundsTheRange() {
        Family family(1);
        auto& referenced = family.groups[0]->GetRange();
        matrixTest::setRange(referenced, "AsKs,AhKh");
        // The reference node sits below the very range it refers to. Its children are bounded by
        // AsKs and AhKh, the contents of that range, so "dd" lies outside for them.
        auto* reference =
            family.groups[0]->AddChild<backend::range::TreeRangeInternalReferenceNode>(
                *family.groups[0]);
        auto* below = reference->AddChild<backend::range::TreeRangeNode>(
            "below", false, matrixTest::colorPair(5, 6, 7));
        auto* beside = reference->AddChild<backend::range::TreeRangeNode>(
            "beside", false, matrixTest::colorPair(8, 9, 10));
        matrixTest::setRange(below->GetRange(), "AsKs");
        matrixTest::setRange(beside->GetRange(), "AsKs,AhKh");
        SuitInfoTableModel model(below, classIndex("AKs"));
        QVERIFY(cellOf(model, "dd").outsideParentRange);
        QVERIFY(!cellOf(model, "ss").outsideParentRange);
        QCOMPARE(cellOf(model, "ss").groupWeights.size(), std::size_t(2));
        // AhKh is held by "beside" only. The single entry therefore belongs to the sibling and not
        // to the range the model shows.
        QCOMPARE(cellOf(model, "hh").groupWeights.size(), std::size_t(1));
        QVERIFY(!cellOf(model, "hh").groupWeights[0].isCurrentRange);
    }

    void equityFiguresPerCombination() {
        backend::intensiveCalculations::EquityTable table;
        // The equity table is indexed by hand number, so the helper scans all 1326 two-card hands
        // (52 * 51 / 2) for the one whose card mask equals the wanted text, and writes its wins
        // and total there.
        const auto put = [&table](const char* text, double win, double total) {
            for (int index = 0; index < 1326; ++index) {
                if (backend::intensiveCalculations::convertBinaryHandToBoardType(index) ==
                    matrixTest::hand(text)) {
                    table.wins[static_cast<std::size_t>(index)] = win;
                    table.total[static_cast<std::size_t>(index)] = total;
                }
            }
        };
        put("AsKs", 3, 4);
        put("AhKh", 1, 4);
        ui::EquityMatrixModel equities;
        equities.SetCombinations(table);
        // AsKs wins 3 of 4, or 75 %, and passes the lower bound of 50. AhKh wins 1 of 4, or 25 %,
        // and falls below it. Table and filter are both set before SetIndex makes the suit table
        // read them.
        equities.SetEquityBestOfFilter(50, 100, 0, 100);
        backend::range::HandRange range;
        SuitInfoTableModel model(&range, -1);
        model.SetEquityMatrixModel(&equities);
        model.SetIndex(classIndex("AKs"));
        QCOMPARE(cellOf(model, "ss").winCombinations, 3.0);
        QCOMPARE(cellOf(model, "ss").sampleCombinations, 4.0);
        // Filtered out by the equity bounds: scaled to 0.
        QCOMPARE(cellOf(model, "hh").winCombinations, 0.0);
        QCOMPARE(cellOf(model, "hh").sampleCombinations, 0.0);
    }

    void suitPenStartsFullAndEmitsNothing() {
        SuitSelectionTableModel model;
        const auto tester = matrixTest::attachTester(&model);
        QCOMPARE(model.GetSuitPen(), 0xFFFF);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) QVERIFY(model.IsSelected(row, column));
        }
        // Row 4 would be bit 16, past the end of the pen, and must read as not selected.
        QVERIFY(!model.IsSelected(4, 0));
        QCOMPARE(viaData(model, 1, 2)->groupWeights.size(), std::size_t(1));
    }

    // A suit's pen is its whole row joined with its whole column, seven cells in all. For
    // diamonds, row 0 is 0x000F and column 0 is bits 0, 4, 8 and 12, or 0x1111, together 0x111F.
    // Hearts are 0x00F0 | 0x2222 = 0x22F2. A suit button is expected to emit the pen three times,
    // the other two buttons once.
    void suitButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("pen");
        QTest::addColumn<int>("penSignals");
        QTest::newRow("diamonds") << 0 << 0x111F << 3;
        QTest::newRow("hearts") << 1 << 0x22F2 << 3;
        QTest::newRow("spades") << 2 << 0x4F44 << 3;
        QTest::newRow("clubs") << 3 << 0xF888 << 3;
        QTest::newRow("all") << 4 << 0xFFFF << 1;
        QTest::newRow("none") << 5 << 0x0000 << 1;
    }
    void suitButtons() {
        QFETCH(int, button);
        QFETCH(int, pen);
        QFETCH(int, penSignals);
        SuitSelectionTableModel model;
        const auto tester = matrixTest::attachTester(&model);
        model.SelectSpades();  // whatever pen was there before
        // Created after the first SelectSpades so that its signals are not counted. In the spades
        // row the pen already has its final value, and the button must still emit three times.
        QSignalSpy penChanged(&model, &SuitSelectionTableModel::suitPenChanged);
        switch (button) {
            case 0:
                model.SelectDiamonds();
                break;
            case 1:
                model.SelectHearts();
                break;
            case 2:
                model.SelectSpades();
                break;
            case 3:
                model.SelectClubs();
                break;
            case 4:
                model.SelectAll();
                break;
            default:
                model.UnselectAll();
                break;
        }
        QCOMPARE(penChanged.count(), penSignals);
        // Only the last signal has to carry the final pen; the values of earlier ones are not
        // fixed here. The count check before it leaves the test on a mismatch, so last() is never
        // called on an empty list.
        QCOMPARE(penChanged.last().at(0).toInt(), pen);
        QCOMPARE(model.GetSuitPen(), pen);
        // Either card of the suit: the pen is exactly the pairs with that suit somewhere.
        if (button < 4) {
            for (int bit = 0; bit < 16; ++bit) {
                const bool hasSuit = bit / 4 == button || bit % 4 == button;
                QCOMPARE(model.IsSelected(bit / 4, bit % 4), hasSuit);
            }
        }
    }

    void selectionSignals() {
        SuitSelectionTableModel model;
        QSignalSpy penChanged(&model, &SuitSelectionTableModel::suitPenChanged);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // An empty selection still reports the unchanged pen but announces no cells, since there
        // is none to repaint.
        model.SetSelection(QItemSelection(), true);
        QCOMPARE(penChanged.count(), 1);
        QCOMPARE(penChanged.at(0).at(0).toInt(), 0xFFFF);
        QCOMPARE(changed.count(), 0);
        model.SetSelection(QItemSelection(model.index(1, 2), model.index(1, 2)), false);
        // Row 1, column 2 is bit 4 * 1 + 2 = 6. With a single cell selected, dataChanged names
        // just that cell.
        QCOMPARE(penChanged.last().at(0).toInt(), 0xFFFF & ~(1 << 6));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).value<QModelIndex>(), model.index(1, 2));
        // Cells (0, 0) and (0, 1) are bits 0 and 1, the mask 0x3. With more than one cell the
        // whole table is announced, and bit 6 from the previous step stays cleared because
        // selections add up.
        model.SetSelection(QItemSelection(model.index(0, 0), model.index(0, 1)), false);
        QCOMPARE(changed.last().at(0).value<QModelIndex>(), model.index(0, 0));
        QCOMPARE(changed.last().at(1).value<QModelIndex>(), model.index(3, 3));
        QCOMPARE(model.GetSuitPen(), 0xFFFF & ~(1 << 6) & ~0x3);
    }
};

CORVANE_QTEST_MAIN(SuitTableModelsTest)
#include "suitTableModelsTest.moc"

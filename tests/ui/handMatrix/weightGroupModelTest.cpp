// The weight-group list: rows follow the weights a range family uses, the selected weight stays
// listed, "New Weight" makes a group of 0.1 %, and changing a group's weight moves its
// combinations and its colour.

#include <QSignalSpy>
#include <QtTest>
#include <vector>

#include "backend/range/tree/weightGroupColorFunctions.h"
#include "support/qtTestMain.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"

using matrixTest::classIndex;
using matrixTest::Family;
using ui::HandRangeWeightGroupInfo;
using ui::HandRangeWeightGroupModel;

namespace {

// Reads every row, the closing "New Weight" included, so one comparison checks the number of rows,
// their order and their text. Weights are stored in thousandths and shown in percent with one
// decimal: 1 reads as "0.1 %", 50 as "5.0 %".
QStringList texts(const HandRangeWeightGroupModel& model) {
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result << model.data(model.index(row, 0), Qt::DisplayRole).toString();
    }
    return result;
}

// Gives a copy taken out of the QVariant, so it keeps its values when the model changes later. If
// the role delivered another type, the result would be a default-constructed info.
HandRangeWeightGroupInfo infoAt(const HandRangeWeightGroupModel& model, int row) {
    return model.data(model.index(row, 0), HandRangeWeightGroupModel::WeightGroupInfoRole)
        .value<HandRangeWeightGroupInfo>();
}

}  // namespace

// The slots build a range or a family, put a model on it and compare the listed rows with texts().
// Edits made directly to a range show up after SynchronizeWeightGroups, while SelectRow and
// SetCurrentWeightGroupWeight change the list at once. A weight change always acts on the current
// row, so the row has to be selected first. Colours are kept on the top range of the family, which
// is why several slots check the tree as well as the model.
class WeightGroupModelTest : public QObject {
    Q_OBJECT

private slots:
    void freshModel() {
        backend::range::HandRange range;
        HandRangeWeightGroupModel model(&range);
        const auto tester = matrixTest::attachTester(&model);
        // The 100 % row is there, and current, before any synchronisation and for an empty range.
        QCOMPARE(texts(model), (QStringList{"100.0 %", "New Weight"}));
        QCOMPARE(model.GetCurrentRow(), 0);
        QCOMPARE(model.GetCurrentWeightGroup()->weight, 1000);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QVERIFY(QMetaType::type("ui::HandRangeWeightGroupInfo") != QMetaType::UnknownType);
        QCOMPARE(infoAt(model, 0).weight, 1000);
        const QPixmap decoration =
            model.data(model.index(0, 0), Qt::DecorationRole).value<QPixmap>();
        // The pixmap is 40 by 14 device pixels at a ratio of 2, so it is drawn as 20 by 7 logical
        // pixels.
        QCOMPARE(decoration.size(), QSize(40, 14));
        QCOMPARE(decoration.devicePixelRatio(), 2.0);
        QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
        // The list has two rows, so row 5 does not exist and must give an invalid variant.
        QVERIFY(!model.data(model.index(5, 0), Qt::DisplayRole).isValid());
    }

    void oneSynchronisationListsEveryUsedWeightInOrder() {
        Family family(1);
        matrixTest::setRange(family.groups[0]->GetRange(), "[50]AA[/50][30]KK[/30][20]QQ[/20]");
        HandRangeWeightGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        QSignalSpy selected(&model, &HandRangeWeightGroupModel::weightGroupSelected);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.SynchronizeWeightGroups();
        // The rows run from the highest weight to the lowest. 100 % is listed although no hand
        // here uses it, and it is the weight reported as selected.
        QCOMPARE(texts(model),
                 (QStringList{"100.0 %", "50.0 %", "30.0 %", "20.0 %", "New Weight"}));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 1000);
        // Each listed weight has its own valid colour, stored on the family's top range.
        // The full-weight row has no colour of its own.
        QVERIFY(!infoAt(model, 0).style.from.isValid());
        std::vector<QColor> colors;
        for (int row = 1; row < 4; ++row) {
            const HandRangeWeightGroupInfo info = infoAt(model, row);
            QVERIFY(info.style.from.isValid());
            // Checks each colour against those of the rows before it, so that no two weights can
            // be confused in the matrix.
            QVERIFY(std::find(colors.begin(), colors.end(), info.style.from) == colors.end());
            colors.push_back(info.style.from);
            QVERIFY(family.top->GetWeightGroupColors().GetColor(info.weight) != nullptr);
        }
        // Nothing to change: no reset the second time.
        model.SynchronizeWeightGroups();
        QCOMPARE(reset.count(), 1);
    }

    void weightsOfTheWholeFamilyAreListed() {
        Family family(2);
        matrixTest::setRange(family.groups[1]->GetRange(), "[40]AKs[/40]");
        // The model stands on the first group, whose own range is empty. The 40 % row can only
        // come from its sibling.
        HandRangeWeightGroupModel model(family.groups[0]);
        model.SynchronizeWeightGroups();
        QCOMPARE(texts(model), (QStringList{"100.0 %", "40.0 %", "New Weight"}));
    }

    void newWeightRowMakesAGroupOfOneThousandth() {
        Family family(1);
        HandRangeWeightGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        model.SynchronizeWeightGroups();
        QSignalSpy selected(&model, &HandRangeWeightGroupModel::weightGroupSelected);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // Row 1 is "New Weight" at this point. Selecting it inserts a row of weight 1 before it
        // and makes that row current, with one insertion and one selection signal.
        model.SelectRow(model.index(1, 0));
        QCOMPARE(texts(model), (QStringList{"100.0 %", "0.1 %", "New Weight"}));
        QCOMPARE(model.GetCurrentRow(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 1);
        const HandRangeWeightGroupInfo fresh = infoAt(model, 1);
        QVERIFY(fresh.style.from.isValid());
        QVERIFY(fresh.style.from != infoAt(model, 0).style.from);
        // The empty new group stays while it is selected, and goes once another row is picked.
        model.SynchronizeWeightGroups();
        QCOMPARE(texts(model), (QStringList{"100.0 %", "0.1 %", "New Weight"}));
        // Picking "New Weight" again selects the listed empty group instead of a second one.
        model.SelectRow(model.index(2, 0));
        QCOMPARE(texts(model), (QStringList{"100.0 %", "0.1 %", "New Weight"}));
        QCOMPARE(model.GetCurrentRow(), 1);
        // Selecting the 100 % row takes away what kept the empty group listed, and the next
        // synchronisation drops it.
        model.SelectRow(model.index(0, 0));
        model.SynchronizeWeightGroups();
        QCOMPARE(texts(model), (QStringList{"100.0 %", "New Weight"}));
    }

    void emptiedGroupDisappearsUnlessSelected() {
        Family family(1);
        auto& range = family.groups[0]->GetRange();
        matrixTest::setRange(range, "[60]AA[/60][30]KK[/30]");
        HandRangeWeightGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        model.SynchronizeWeightGroups();
        model.SelectRow(model.index(1, 0));  // 60 %
        // Both classes are emptied at every weight, so neither 60 % nor 30 % has a combination
        // left. Only the 60 % row survives, because it is selected.
        range.RemoveAllWeightSuits(classIndex("AA"));
        range.RemoveAllWeightSuits(classIndex("KK"));
        model.SynchronizeWeightGroups();
        QCOMPARE(texts(model), (QStringList{"100.0 %", "60.0 %", "New Weight"}));
        QCOMPARE(model.GetCurrentWeightGroup()->weight, 600);
        // The removed weight's colour left the family.
        QVERIFY(family.top->GetWeightGroupColors().GetColor(300) == nullptr);
    }

    void fullGroupMovedToHalfWeight() {
        Family family(1);
        auto& range = family.groups[0]->GetRange();
        matrixTest::setRange(range, "AA,KK");
        HandRangeWeightGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        model.SynchronizeWeightGroups();
        // No row was picked, so the current one is still 100 %, and AA and KK both move from 1000
        // to 500. As a 100 % row must always be listed, a new one appears on top and the moved row
        // becomes row 1.
        model.SetCurrentWeightGroupWeight(500);
        QCOMPARE(texts(model), (QStringList{"100.0 %", "50.0 %", "New Weight"}));
        QCOMPARE(model.GetCurrentRow(), 1);
        // 0x08CE is the full set of six pair combinations: bits 1, 2, 3, 6, 7 and 11, which are
        // dh, ds, dc, hs, hc and sc. The entry for the old weight can still be fetched afterwards,
        // with no suits in it.
        QCOMPARE(range.GetHand(classIndex("AA"), 500)->suits.suits, 0x08CE);
        QCOMPARE(range.GetHand(classIndex("KK"), 1000)->suits.suits, 0);
        // A new 100 % row without colour; the moved row takes the colour of its new weight.
        QVERIFY(!infoAt(model, 0).style.from.isValid());
        QVERIFY(infoAt(model, 1).style.from.isValid());
        QVERIFY(family.top->GetWeightGroupColors().GetColor(500) != nullptr);
        QVERIFY(family.top->GetWeightGroupColors().GetColor(1000) == nullptr);
    }

    void mergingIntoAnExistingWeight() {
        Family family(1);
        auto& range = family.groups[0]->GetRange();
        matrixTest::setRange(range, "[60]AA[/60][30]KK[/30]");
        HandRangeWeightGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        model.SynchronizeWeightGroups();
        // The colour is copied before the change, since row 2 is gone as a 30 % row afterwards.
        const QColor thirtyColor = infoAt(model, 2).style.from;
        model.SelectRow(model.index(2, 0));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // KK moves from 300 to 600 and joins AA there. Two rows would now show the same weight, so
        // one is removed, and the range keeps nothing at 300.
        model.SetCurrentWeightGroupWeight(600);
        QCOMPARE(texts(model), (QStringList{"100.0 %", "60.0 %", "New Weight"}));
        QCOMPARE(model.GetCurrentWeightGroup()->weight, 600);
        QVERIFY(removed.count() >= 1);
        QCOMPARE(range.GetHand(classIndex("AA"), 600)->suits.suits, 0x08CE);
        QCOMPARE(range.GetHand(classIndex("KK"), 600)->suits.suits, 0x08CE);
        QVERIFY(!range.WeightGroupExisting(300));
        // The merged row keeps the colour it had, now stored for 60 %.
        QCOMPARE(infoAt(model, 1).style.from, thirtyColor);
        const backend::range::ColorPair* stored = family.top->GetWeightGroupColors().GetColor(600);
        QVERIFY(stored != nullptr);
        QCOMPARE(QColor(stored->fromRed, stored->fromGreen, stored->fromBlue), thirtyColor);
    }

    void raisedRowMovesToItsPlace() {
        Family family(1);
        matrixTest::setRange(family.groups[0]->GetRange(), "[60]AA[/60][30]KK[/30]");
        HandRangeWeightGroupModel model(family.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        model.SynchronizeWeightGroups();
        model.SelectRow(model.index(2, 0));
        // The 30 % row becomes 80 % and has to pass the 60 % row, from row 2 to row 1. The current
        // row moves along with it, which lets the next call change the same group to 50, or 5 %,
        // and send it back to row 2 without a new selection.
        model.SetCurrentWeightGroupWeight(800);
        QCOMPARE(texts(model), (QStringList{"100.0 %", "80.0 %", "60.0 %", "New Weight"}));
        QCOMPARE(model.GetCurrentRow(), 1);
        model.SetCurrentWeightGroupWeight(50);
        QCOMPARE(texts(model), (QStringList{"100.0 %", "60.0 %", "5.0 %", "New Weight"}));
        QCOMPARE(model.GetCurrentRow(), 2);
    }

    // Valid weights run from 1 to 1000. 0 and 1001 are the values just outside each end.
    void weightsOutsideOneToThousandAreRefused_data() {
        QTest::addColumn<int>("weight");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
        QTest::newRow("above full") << 1001;
    }
    void weightsOutsideOneToThousandAreRefused() {
        QFETCH(int, weight);
        Family family(1);
        matrixTest::setRange(family.groups[0]->GetRange(), "[60]AA[/60]");
        HandRangeWeightGroupModel model(family.groups[0]);
        model.SynchronizeWeightGroups();
        model.SelectRow(model.index(1, 0));
        model.SetCurrentWeightGroupWeight(weight);
        // A refused weight changes nothing: the row keeps its 60 % and all six AA combinations
        // stay at 600.
        QCOMPARE(texts(model), (QStringList{"100.0 %", "60.0 %", "New Weight"}));
        QCOMPARE(family.groups[0]->GetRange().GetHand(classIndex("AA"), 600)->suits.suits, 0x08CE);
    }

    void plainRangeHasRowsWithoutColours() {
        backend::range::HandRange range;
        matrixTest::setRange(range, "[25]AA[/25]");
        HandRangeWeightGroupModel model(&range);
        model.SynchronizeWeightGroups();
        QCOMPARE(texts(model), (QStringList{"100.0 %", "25.0 %", "New Weight"}));
        // A plain range belongs to no tree, so there is no top range that could store colours.
        // GetWeightGroupInfo still finds its rows by weight, and returns null for a weight that is
        // not listed.
        QVERIFY(!infoAt(model, 1).style.from.isValid());
        QCOMPARE(model.GetWeightGroupInfo(250)->weight, 250);
        QVERIFY(model.GetWeightGroupInfo(400) == nullptr);
    }

    void switchingRangesFollowsTheNewFamily() {
        Family first(1);
        Family second(1);
        matrixTest::setRange(first.groups[0]->GetRange(), "[50]AA[/50]");
        matrixTest::setRange(second.groups[0]->GetRange(), "[50]KK[/50]");
        // The second family already keeps another colour for 50 %.
        backend::range::weightGroupColorFunctions::addColor(500, matrixTest::colorPair(1, 2, 3),
                                                            *second.top);
        HandRangeWeightGroupModel model(first.groups[0]);
        const auto tester = matrixTest::attachTester(&model);
        model.SynchronizeWeightGroups();
        // Switching the node refreshes the list by itself, with no synchronisation call in
        // between. Both families use 50 %, so the row text would look right either way; only the
        // colour shows that the second family's stored one is used and not the one the first
        // family was given.
        model.SetRangeNode(second.groups[0]);
        QCOMPARE(texts(model), (QStringList{"100.0 %", "50.0 %", "New Weight"}));
        QCOMPARE(infoAt(model, 1).style.from, QColor(1, 2, 3));
    }
};

CORVANE_QTEST_MAIN(WeightGroupModelTest)
#include "weightGroupModelTest.moc"

/*
 * Checks the list model that shows one player's equity for each of the 52 cards that could come.
 * Update hands it a full set of bars, data() turns a bar into (wins + ties) / total for the
 * display role, and a bar whose total weight is too small reads as an invalid variant. The tests
 * feed bars in through Update and read them back by row.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

#include "support/qtTestMain.h"
#include "ui/model/equity/equityEvolutionPlayerResultModel.h"

using ui::EquityEvolutionPlayerResultModel;
using Bar = backend::intensiveCalculations::EquityEvolutionBarResult;

class EquityEvolutionResultModelTest : public QObject {
    Q_OBJECT

private slots:
    void everyRowIsInvalidBeforeTheFirstUpdate() {
        EquityEvolutionPlayerResultModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 52);
        for (int row = 0; row < 52; ++row) {
            QVERIFY(!model.data(model.index(row)).isValid());
        }
    }

    // The equity of one bar against the threshold of the total weight.
    void equityOfABar_data() {
        QTest::addColumn<double>("wins");
        QTest::addColumn<double>("ties");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("equity");
        // Ties enter the sum as they are, without being halved here: (3 + 1.5) / 9 = 0.5.
        QTest::newRow("wins and ties") << 3.0 << 1.5 << 9.0 << true << 0.5;
        QTest::newRow("never wins") << 0.0 << 0.0 << 7.0 << true << 0.0;
        QTest::newRow("always wins") << 2.0 << 0.0 << 2.0 << true << 1.0;
        // The threshold itself is on the valid side: a total of 0.0001 gives 0.00005 / 0.0001 =
        // 0.5, while 0.0000999 gives no value.
        QTest::newRow("total exactly at the threshold") << 0.00005 << 0.0 << 0.0001 << true << 0.5;
        QTest::newRow("total just below the threshold")
            << 0.00005 << 0.0 << 0.0000999 << false << 0.0;
        QTest::newRow("card on the board (no weight)") << 0.0 << 0.0 << 0.0 << false << 0.0;
        // Ordered comparisons with NaN are false, so a plain test for a total below the threshold
        // would let this bar pass; the model has to reject it.
        QTest::newRow("not a number") << 0.0 << 0.0 << std::nan("") << false << 0.0;
    }
    void equityOfABar() {
        QFETCH(double, wins);
        QFETCH(double, ties);
        QFETCH(double, total);
        QFETCH(bool, valid);
        QFETCH(double, equity);
        EquityEvolutionPlayerResultModel model;
        // Value initialisation leaves the other bars at zero, so row 16 must stay invalid whatever
        // row 17 holds.
        EquityEvolutionPlayerResultModel::Bars bars{};
        bars[17] = Bar{wins, ties, total};
        model.Update(bars);
        const QVariant value = model.data(model.index(17));
        QCOMPARE(value.isValid(), valid);
        if (valid) {
            QCOMPARE(value.userType(), int(QMetaType::Double));
            QVERIFY(std::abs(value.toDouble() - equity) < 1e-12);
        }
        QVERIFY(!model.data(model.index(16)).isValid());
    }

    void onlyTheDisplayRoleOfTheRowsHasValues() {
        EquityEvolutionPlayerResultModel model;
        EquityEvolutionPlayerResultModel::Bars bars{};
        for (auto& bar : bars) {
            // With every bar at 1 / 2, an invalid value below can come only from the role or the
            // index, not from a missing weight.
            bar = Bar{1.0, 0.0, 2.0};
        }
        model.Update(bars);
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toDouble(), 0.5);
        for (int role : {int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::UserRole)}) {
            QVERIFY(!model.data(model.index(0), role).isValid());
        }
        QVERIFY(!model.data(model.index(52)).isValid());
        QVERIFY(!model.data(model.index(-1)).isValid());
        QVERIFY(!model.data(QModelIndex()).isValid());
    }

    void updateSignalsEveryRowOnce() {
        EquityEvolutionPlayerResultModel model;
        // The tester listens to the model's signals and reports inconsistencies as test failures,
        // so it has to be attached before Update runs.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        EquityEvolutionPlayerResultModel::Bars bars{};
        bars[0] = Bar{1.0, 0.0, 4.0};
        bars[51] = Bar{3.0, 0.0, 4.0};
        model.Update(bars);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>(), model.index(0));
        QCOMPARE(changed[0][1].value<QModelIndex>(), model.index(51));
        // An empty role list in dataChanged means that every role may have changed.
        QVERIFY(changed[0][2].value<QVector<int>>().isEmpty());
        QCOMPARE(model.data(model.index(51)).toDouble(), 0.75);
        // A later update replaces every bar, not only the non-zero ones.
        model.Update(EquityEvolutionPlayerResultModel::Bars{});
        QVERIFY(!model.data(model.index(0)).isValid());
        QVERIFY(!model.data(model.index(51)).isValid());
    }
};

CORVANE_QTEST_MAIN(EquityEvolutionResultModelTest)
#include "equityEvolutionResultModelTest.moc"

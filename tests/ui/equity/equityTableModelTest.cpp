// The equity table's rows: initial state, roles and their change signals, renames, and the
// model checker while names change and results stream in.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

#include "support/qtTestMain.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/playerNameModel.h"

using ui::EquityTableModel;

// Drives the equity table through the plain item model interface, with a player name model as the
// source of its names. Writes go in through setData or through a rename, and the tests compare the
// stored value with the dataChanged signal that announces it. Enable, visible, name and equity
// belong to a row, so a value written in one column is read back through another. No thread pool
// or event loop is involved: signals arrive during the call that causes them.
class EquityTableModelTest : public QObject {
    Q_OBJECT

private slots:
    void initialRows() {
        ui::PlayerNameModel names;
        EquityTableModel model(&names);
        // The tester checks the model's consistency on its signals, and in this mode a violation
        // fails the running test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(model.columnCount(), 3);
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 3; ++column) {
                const QModelIndex index = model.index(row, column);
                // Only rows 0 and 1 start out visible and enabled, and all three columns of a row
                // must agree.
                QCOMPARE(index.data(EquityTableModel::VisiblePlayerRole).toBool(), row < 2);
                QCOMPARE(index.data(EquityTableModel::EnablePlayerCalculationRole).toBool(),
                         row < 2);
                QCOMPARE(index.data(EquityTableModel::PlayerNameRole).toString(),
                         names.GetPlayerName(row));
                QCOMPARE(
                    index.data(EquityTableModel::EquityRole).toMap().value("percentage").toDouble(),
                    0.0);
                // The equity value is a map with percentage as its single key; another key added
                // to it has to be reflected here.
                QCOMPARE(index.data(EquityTableModel::EquityRole).toMap().size(), 1);
            }
        }
        // The display role has a name in roleNames but no data here. 260 is the first number after
        // the table's last role, 259.
        QVERIFY(!model.index(0, 0).data(Qt::DisplayRole).isValid());
        QVERIFY(!model.index(0, 0).data(260).isValid());
    }

    void roleNames() {
        ui::PlayerNameModel names;
        EquityTableModel model(&names);
        const auto roles = model.roleNames();
        // The numbers are written out to pin the enum values, since other code uses them directly,
        // as the viewer does with 256. The names are what QML delegates bind to, so a change to
        // either breaks callers without a compile error.
        QCOMPARE(roles.value(256), QByteArray("enablePlayerCalculation"));
        QCOMPARE(roles.value(257), QByteArray("visiblePlayer"));
        QCOMPARE(roles.value(258), QByteArray("playerName"));
        QCOMPARE(roles.value(259), QByteArray("equity"));
        QCOMPARE(roles.value(Qt::DisplayRole),
                 QByteArray("display"));  // the base class's roles stay
    }

    // setData per role: the value stored, the roles signalled, and whether it is accepted.
    void setDataPerRole_data() {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVector<int>>("signalledRoles");
        QTest::addColumn<QVariant>("readBack");
        // The write is accepted and signalled with an empty role list, which in Qt means that any
        // role may have changed.
        QTest::newRow("enable") << 256 << QVariant(false) << true << QVector<int>{}
                                << QVariant(false);
        QTest::newRow("enable from int")
            << 256 << QVariant(0) << true << QVector<int>{} << QVariant(false);
        QTest::newRow("visible") << 257 << QVariant(false) << true << QVector<int>{257}
                                 << QVariant(false);
        QTest::newRow("equity") << 259 << QVariant(42.5) << true << QVector<int>{259}
                                << QVariant(42.5);
        // Text that is no number converts to 0 and is still accepted, not refused.
        QTest::newRow("equity from text")
            << 259 << QVariant("abc") << true << QVector<int>{259} << QVariant(0.0);
        // CO is the default name of row 2, so reading it back shows that the refused write left
        // the name alone.
        QTest::newRow("name is read only")
            << 258 << QVariant("X") << false << QVector<int>{} << QVariant("CO");
        QTest::newRow("unknown role")
            << 300 << QVariant(1) << false << QVector<int>{} << QVariant();
    }
    void setDataPerRole() {
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QVector<int>, signalledRoles);
        QFETCH(QVariant, readBack);
        ui::PlayerNameModel names;
        EquityTableModel model(&names);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Seeds a figure other than the initial 0, so that the 0 expected for the text "abc"
        // proves a write. It comes before the spy, which must not count this change.
        if (role == 259) model.setData(model.index(0, 2), 77.0, 259);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QModelIndex cell = model.index(0, 2);
        QCOMPARE(model.setData(cell, value, role), accepted);
        // A refused write must stay silent; an accepted one signals exactly once.
        QCOMPARE(changed.count(), accepted ? 1 : 0);
        if (accepted) {
            // The signal covers just the cell that was written, although the value then shows in
            // every column of the row.
            QCOMPARE(changed[0][0].toModelIndex(), cell);
            QCOMPARE(changed[0][1].toModelIndex(), cell);
            QCOMPARE(changed[0][2].value<QVector<int>>(), signalledRoles);
        }
        QVariant stored = model.index(0, 0).data(role);  // every column answers for the row
        // Takes the number out of the equity map, so that the data rows can state a plain value
        // for this role too.
        if (role == 259) stored = stored.toMap().value("percentage");
        QCOMPARE(stored, readBack);
    }

    void indexesOutsideTheTableAreIgnored() {
        ui::PlayerNameModel names;
        EquityTableModel model(&names);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // A default index has row and column -1, so the model must turn it down before using the
        // row to look anything up.
        QVERIFY(!model.setData(QModelIndex(), 1.0, 259));
        QVERIFY(!model.data(QModelIndex(), 258).isValid());
        // Rows run from 0 to 9, so asking for row 10 gives an invalid index.
        QVERIFY(!model.index(10, 0).isValid());
        QCOMPARE(changed.count(), 0);
    }

    void renameUpdatesTheRowAtOnce() {
        ui::PlayerNameModel names;
        EquityTableModel model(&names);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        names.SetPlayerName(7, QStringLiteral("Hero"));
        QCOMPARE(model.index(7, 1).data(258).toString(), QStringLiteral("Hero"));
        QCOMPARE(changed.count(), 1);
        // A rename is signalled from column 0 of the row and names only the name role.
        QCOMPARE(changed[0][0].toModelIndex(), model.index(7, 0));
        QCOMPARE(changed[0][2].value<QVector<int>>(), QVector<int>{258});

        // A new name model replaces the old one: its names are taken, the old one is no longer
        // followed.
        ui::PlayerNameModel other;
        // Renamed before the table knows this model, so no rename signal can bring the name over;
        // the table has to read it when the model is set.
        other.SetPlayerName(2, QStringLiteral("Other"));
        model.SetPlayerNameModel(&other);
        QCOMPARE(model.index(2, 0).data(258).toString(), QStringLiteral("Other"));
        // Every row is read afresh: Hero belonged to the old name model, so row 7 falls back to
        // the new model's default name.
        QCOMPARE(model.index(7, 0).data(258).toString(), QStringLiteral("UTG+2"));
        // A connection left over from the old model could put Stale into row 2.
        names.SetPlayerName(2, QStringLiteral("Stale"));
        QCOMPARE(model.index(2, 0).data(258).toString(), QStringLiteral("Other"));
    }

    // The checker watches while renames and streamed results interleave.
    void modelCheckerWhileNamesChangeAndResultsStream() {
        ui::PlayerNameModel names;
        EquityTableModel model(&names);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Fifty steps visit each of the ten rows five times; row 9 comes last at step 49, which is
        // why it ends up named P49.
        for (int step = 0; step < 50; ++step) {
            const int row = step % 10;
            names.SetPlayerName(row, QStringLiteral("P%1").arg(step));
            // The column moves with the step, so writes arrive through all three columns.
            model.setData(model.index(row, step % 3), step * 1.5, 259);
            model.setData(model.index(row, 0), step % 2 == 0, 257);
            // Rows see this flag change between visits: row 0 gets true at steps 0 and 30, and
            // false at steps 10, 20 and 40.
            model.setData(model.index(row, 0), step % 3 == 0, 256);
            // Overwrites the figure from the same step: at step 49, row 9 gets 73.5 and then NaN,
            // which must be stored as it is.
            model.setData(model.index(row, 2), std::nan(""), 259);
        }
        QCOMPARE(model.index(9, 0).data(258).toString(), QStringLiteral("P49"));
        // NaN compares unequal to itself, so only isnan can confirm it.
        QVERIFY(std::isnan(model.index(9, 0).data(259).toMap().value("percentage").toDouble()));
    }
};

CORVANE_QTEST_MAIN(EquityTableModelTest)
#include "equityTableModelTest.moc"

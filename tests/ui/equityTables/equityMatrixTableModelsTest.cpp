// The equity matrix table model and its sort model: rows against the per-hand input (an oracle
// that sums the raw table itself), the model tester through updates, grouping switches and
// sorting, the label and number orders, and the quiet empty table.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <map>
#include <set>

#include "support/qtTestMain.h"
#include "tablesTestSupport.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/equityTables/equityMatrixTableModel.h"
#include "ui/model/equityTables/equityMatrixTableSortModel.h"

using backend::intensiveCalculations::EquityTable;
using ui::EquityMatrixTableModel;
using ui::EquityMatrixTableSortModel;

namespace {

// Reads the rows through the model's own index order, so the same helper gives source order for
// the table model and sorted order for the sort model.
QStringList labelsInOrder(const QAbstractItemModel& model) {
    QStringList labels;
    for (int row = 0; row < model.rowCount(); ++row) {
        labels << model.index(row, 0).data(EquityMatrixTableModel::LabelRole).toString();
    }
    return labels;
}

// The figure roles deliver a map whose "percentage" entry holds the number. A missing entry or a
// non-map value reads as 0 instead of failing, so this does not suit the combinations role, which
// holds a plain number.
double percentageAt(const QAbstractItemModel& model, int row, int role) {
    return model.index(row, 0).data(role).toMap().value(QStringLiteral("percentage")).toDouble();
}

// The 169 class texts from the highest hand down: per first rank the pair, then for each lower
// second rank the suited class before the offsuit one.
QStringList classesHighestFirst() {
    // Position in this string is the rank order, highest first. The loops give 13 pairs and 13 *
    // 12 / 2 = 78 rank combinations in two forms each: 13 + 156 = 169 labels, starting AA, AKs,
    // AKo, AQs.
    const QString ranks = QStringLiteral("AKQJT98765432");
    QStringList labels;
    for (int first = 0; first < 13; ++first) {
        // Wrapping the first character in QString makes + join text; the second operand can then
        // stay a single character.
        labels << QString(ranks[first]) + ranks[first];
        for (int second = first + 1; second < 13; ++second) {
            labels << QString(ranks[first]) + ranks[second] + QLatin1Char('s');
            labels << QString(ranks[first]) + ranks[second] + QLatin1Char('o');
        }
    }
    return labels;
}

// The full chain matrix -> table model -> sort model over one raw table. Grouping is left at the
// table model's default, which is on, so tests that need single combinations switch it off
// themselves.
struct Models {
    explicit Models(const EquityTable& table) {
        matrix.SetCombinations(table);
        tableModel.SetEquityMatrixModel(matrix);
        sortModel.setSourceModel(&tableModel);
    }
    // The declaration order matters: members are destroyed in reverse, so the sort model goes
    // before the table model it reads, and the table model before the matrix.
    ui::EquityMatrixModel matrix;
    EquityMatrixTableModel tableModel;
    EquityMatrixTableSortModel sortModel;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Every test builds its own models, so none depends on what another left
// behind.
class EquityMatrixTableModelsTest : public QObject {
    Q_OBJECT

private slots:
    // Oracle from the raw table: every combination row is an unfiltered weighted hand with its
    // own figures, and every grouped row sums the raw win, tie and sample weights of exactly its
    // class's combination rows.
    void rowsFollowTheRawTable_data() {
        // The limits are in per cent, as the filter takes them; the test divides the equity limits
        // by 100 to compare them with its own fractions.
        QTest::addColumn<double>("equityLow");
        QTest::addColumn<double>("equityHigh");
        QTest::addColumn<double>("bestLow");
        QTest::addColumn<double>("bestHigh");
        // The full ranges also select the completeness check further down: only this row has a
        // best range of 0 to 100 together with a lower equity limit of 0.
        QTest::newRow("no filter") << 0.0 << 100.0 << 0.0 << 100.0;
        QTest::newRow("equity 40 to 60") << 40.0 << 60.0 << 0.0 << 100.0;
        QTest::newRow("best 10 to 30") << 0.0 << 100.0 << 10.0 << 30.0;
    }
    void rowsFollowTheRawTable() {
        QFETCH(double, equityLow);
        QFETCH(double, equityHigh);
        QFETCH(double, bestLow);
        QFETCH(double, bestHigh);
        const EquityTable table = tablesTest::randomTable(5, 0.6);
        ui::EquityMatrixModel matrix;
        // Filter and combinations are both in place before a table model is attached, so the rows
        // are right without a call to UpdateData.
        matrix.SetEquityBestOfFilter(equityLow, equityHigh, bestLow, bestHigh);
        matrix.SetCombinations(table);
        EquityMatrixTableModel single;
        single.SetGroupHands(false);
        single.SetEquityMatrixModel(matrix);
        EquityMatrixTableModel grouped;
        grouped.SetEquityMatrixModel(matrix);

        // Raw weights are summed and divided only at the end. Averaging percentages would differ:
        // 3 of 4 and 1 of 1 give 4 / 5 = 0.8 for the class, while the mean of 0.75 and 1 is 0.875.
        struct Sums {
            double win = 0, tie = 0, sample = 0;
            int count = 0;
        };
        std::map<QString, Sums> classes;
        // Insertion fails on a hand met before, so a combination listed in two rows fails the
        // test.
        std::set<int> seen;
        for (int row = 0; row < single.rowCount(); ++row) {
            const EquityMatrixTableModel::Row& figures = single.GetRow(row);
            const int hand = tablesTest::handIndexOfText(figures.label);
            // Must hold before the index is cast to std::size_t below, where a negative value
            // would become a huge subscript.
            QVERIFY2(hand >= 0, qPrintable(figures.label));
            QVERIFY(seen.insert(hand).second);
            const double win = table.wins[static_cast<std::size_t>(hand)];
            const double tie = table.ties[static_cast<std::size_t>(hand)];
            const double sample = table.total[static_cast<std::size_t>(hand)];
            // Guards the divisions that follow, and states the rule that a hand without sample
            // weight gets no row.
            QVERIFY(sample > 0);
            const double equity = (win + tie) / sample;
            // Both limits are inclusive. With 40 to 60 the equity must lie in 0.4 to 0.6, ties
            // counting in full beside wins. The best-of limits have no such check here; for them
            // only the figures of the rows that remain are compared.
            QVERIFY(equity >= equityLow / 100 && equity <= equityHigh / 100);
            QVERIFY(qAbs(figures.equity - equity) < 1e-12);
            QVERIFY(qAbs(figures.win - win / sample) < 1e-12);
            QVERIFY(qAbs(figures.split - tie / sample) < 1e-12);
            QVERIFY(qAbs(figures.loss - (sample - win - tie) / sample) < 1e-12);
            QCOMPARE(figures.combinations, 1.0);
            // The first combination of a class creates its entry with zeros, so afterwards the map
            // holds exactly the classes with at least one row that passed the filter.
            Sums& sums = classes[tablesTest::classTextOf(hand)];
            sums.win += win;
            sums.tie += tie;
            sums.sample += sample;
            ++sums.count;
        }
        // Keeps the loop above from passing on an empty or nearly empty table.
        QVERIFY(single.rowCount() > 20);
        // Without a filter no weighted hand may be missing. The rows are already known to be
        // distinct and weighted, so an equal count means the two sets are the same.
        if (bestLow == 0 && bestHigh == 100 && equityLow == 0) {
            int weighted = 0;
            for (double sample : table.total) weighted += sample > 0 ? 1 : 0;
            QCOMPARE(single.rowCount(), weighted);
        }

        // A class whose combinations were all filtered out must not appear as a grouped row.
        QCOMPARE(grouped.rowCount(), int(classes.size()));
        for (int row = 0; row < grouped.rowCount(); ++row) {
            const EquityMatrixTableModel::Row& figures = grouped.GetRow(row);
            // Checked before the lookup, because operator[] would silently add an unknown label
            // with zero sums.
            QVERIFY2(classes.count(figures.label) == 1, qPrintable(figures.label));
            const Sums& sums = classes[figures.label];
            // These sums come from the single rows, so the grouped figures cover only combinations
            // that passed the filter, unlike the combinations count below. If 4 combinations of a
            // class have weight and 2 pass, the equity comes from 2 but the count is 4.
            QVERIFY(qAbs(figures.equity - (sums.win + sums.tie) / sums.sample) < 1e-12);
            QVERIFY(qAbs(figures.win - sums.win / sums.sample) < 1e-12);
            QVERIFY(qAbs(figures.split - sums.tie / sums.sample) < 1e-12);
            QVERIFY(qAbs(figures.loss - (sums.sample - sums.win - sums.tie) / sums.sample) < 1e-12);
            // The combinations count every weighted combination of the cell, filtered or not.
            int weighted = 0;
            for (int hand = 0; hand < tablesTest::kHands; ++hand) {
                if (tablesTest::classTextOf(hand) == figures.label &&
                    table.total[static_cast<std::size_t>(hand)] > 0.0001)
                    ++weighted;
            }
            QCOMPARE(figures.combinations, double(weighted));
            // The roles carry the same figures in per cent.
            const QModelIndex index = grouped.index(row, 3);
            // The index is in column 3, yet the label and all figures are read from it: the data
            // depends on the role, not on the column.
            QCOMPARE(index.data(EquityMatrixTableModel::LabelRole).toString(), figures.label);
            const auto percent = [&](int role) {
                return index.data(role).toMap().value(QStringLiteral("percentage")).toDouble();
            };
            // QCOMPARE compares doubles with a relative tolerance, so rounding in the
            // multiplication by 100 does no harm.
            QCOMPARE(percent(EquityMatrixTableModel::EquityRole), figures.equity * 100);
            QCOMPARE(percent(EquityMatrixTableModel::WinPercentageRole), figures.win * 100);
            QCOMPARE(percent(EquityMatrixTableModel::SplitPercentageRole), figures.split * 100);
            QCOMPARE(percent(EquityMatrixTableModel::LossPercentageRole), figures.loss * 100);
            QCOMPARE(index.data(EquityMatrixTableModel::CombinationsRole).toDouble(),
                     figures.combinations);
            // Known roles end at 261. The display role and the first number past the end must both
            // give an invalid QVariant.
            QVERIFY(!index.data(Qt::DisplayRole).isValid());
            QVERIFY(!index.data(262).isValid());
        }
    }

    void shapeAndRoleNames() {
        // Without a matrix there are no rows, but the column count is already fixed.
        EquityMatrixTableModel model;
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 10);
        const auto names = model.roleNames();
        // The role numbers are spelled out because other tests rely on them running without gaps
        // from 256: sort column c goes with role 256 + c.
        const std::map<int, QByteArray> expected{{256, "label"},          {257, "equity"},
                                                 {258, "winPercentage"},  {259, "splitPercentage"},
                                                 {260, "lossPercentage"}, {261, "combinations"}};
        for (const auto& [role, name] : expected) QCOMPARE(names.value(role), name);
        // The names of the base model must survive beside the custom ones.
        QCOMPARE(names.value(Qt::DisplayRole), QByteArray("display"));
        Models models(tablesTest::randomTable(1, 0.5));
        QVERIFY(models.tableModel.rowCount() > 0);
        // The table is flat, so a valid index used as parent has neither rows nor columns.
        QCOMPARE(models.tableModel.rowCount(models.tableModel.index(0, 0)), 0);
        QCOMPARE(models.tableModel.columnCount(models.tableModel.index(0, 0)), 0);
        QVERIFY(!models.tableModel.index(0, 0).data(256).toString().isEmpty());
    }

    // Both models under the model tester: in-place updates, filter changes that change the row
    // count, grouping switches and sorting by every column in both orders.
    void modelTesterThroughUpdatesGroupingAndSorting() {
        Models models(tablesTest::randomTable(2, 0.4));
        // In QtTest mode a broken model rule is reported as a test failure. Both testers are
        // attached before the first change, so they follow every signal from here on.
        QAbstractItemModelTester tableTester(
            &models.tableModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester sortTester(&models.sortModel,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&models.tableModel, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&models.tableModel, &QAbstractItemModel::dataChanged);

        // The first update may replace the rows. The second loads the same table again, so the
        // hands match and the update can signal dataChanged.
        models.matrix.SetCombinations(tablesTest::randomTable(3, 0.4));
        models.tableModel.UpdateData();
        models.matrix.SetCombinations(tablesTest::randomTable(3, 0.4));
        models.tableModel.UpdateData();  // same rows: in place
        QVERIFY(changes.count() >= 1);
        // An update without new data must not reset, since a reset would make attached views drop
        // selection and scroll position.
        const int resetsBefore = resets.count();
        models.tableModel.UpdateData();
        QCOMPARE(resets.count(), resetsBefore);

        // Starts from the grouped default, so each pass is a real switch, and the last one leaves
        // single combinations for the mapping check.
        for (bool group : {false, true, false}) {
            models.tableModel.SetGroupHands(group);
            for (int column = 0; column < 6; ++column) {
                for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                    models.sortModel.sort(column, order);
                    QCOMPARE(models.sortModel.rowCount(), models.tableModel.rowCount());
                }
            }
            // Narrowing and reopening the filter makes rows vanish and return while a sort is
            // active. The open filter at the end gives the next pass the full data.
            models.matrix.SetEquityBestOfFilter(30, 70, 0, 100);
            models.tableModel.UpdateData();
            models.matrix.SetEquityBestOfFilter(0, 100, 0, 100);
            models.tableModel.UpdateData();
        }
        // Every proxy row reads a distinct source row, and maps back to itself.
        std::set<int> sourceRows;
        for (int row = 0; row < models.sortModel.rowCount(); ++row) {
            const QModelIndex source = models.sortModel.mapToSource(models.sortModel.index(row, 2));
            sourceRows.insert(source.row());
            QCOMPARE(models.sortModel.mapFromSource(models.tableModel.index(source.row(), 2)),
                     models.sortModel.index(row, 2));
        }
        // As many distinct source rows as the table has means the sort neither drops nor repeats a
        // row.
        QCOMPARE(int(sourceRows.size()), models.tableModel.rowCount());
        QVERIFY(!models.sortModel.mapToSource(QModelIndex()).isValid());
    }

    // Ascending by label: "AA", "AKs", "AKo", ..., "22"; descending: the reverse.
    void labelOrder() {
        EquityTable full;
        // Equal weight for every combination brings all 169 classes into the grouped table.
        for (auto& sample : full.total) sample = 1.0;
        Models models(full);
        QCOMPARE(models.sortModel.rowCount(), 169);
        models.sortModel.sort(0, Qt::AscendingOrder);
        const QStringList expected = classesHighestFirst();
        QCOMPARE(labelsInOrder(models.sortModel), expected);
        models.sortModel.sort(0, Qt::DescendingOrder);
        // An exact reversal can be expected because no two classes share a key; equal keys would
        // leave their order open.
        QStringList reversed = expected;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(labelsInOrder(models.sortModel), reversed);
        // The keys: a suited class one above its offsuit twin; pairs by their rank.
        QCOMPARE(EquityMatrixTableSortModel::labelKey(QStringLiteral("AKs")) -
                     EquityMatrixTableSortModel::labelKey(QStringLiteral("AKo")),
                 1.0);
        // From AA to an ace with a king the key drops by 100, so the step of 1 between suited and
        // offsuit never outweighs a change of the second rank. A text too short to name two cards
        // gives 0.
        QCOMPARE(EquityMatrixTableSortModel::labelKey(QStringLiteral("AA")), 121200.0);
        QCOMPARE(EquityMatrixTableSortModel::labelKey(QStringLiteral("AhKh")), 121100.0);
        QCOMPARE(EquityMatrixTableSortModel::labelKey(QStringLiteral("A")), 0.0);
        // Single combinations sort by their ranks, too: all four aces pairs come first.
        models.tableModel.SetGroupHands(false);
        // 52 * 51 / 2 = 1326 combinations. The switch happens with the descending sort still set,
        // hence the new sort call.
        QCOMPARE(models.sortModel.rowCount(), 1326);
        models.sortModel.sort(0, Qt::AscendingOrder);
        const QStringList singles = labelsInOrder(models.sortModel);
        // Four aces form 4 * 3 / 2 = 6 pairs, which fill the first six rows. A single label such
        // as "AhKh" has its second rank at position 2.
        for (int row = 0; row < 6; ++row) QVERIFY(singles[row].startsWith(QLatin1Char('A')));
        for (int row = 0; row < 6; ++row) QCOMPARE(singles[row][2], QLatin1Char('A'));
        QCOMPARE(singles.last().left(1), QStringLiteral("2"));
    }

    // Number columns: ascending lists the highest first, descending the lowest first; the
    // combinations column sorts the same way.
    void numberColumnsPutTheHighestFirstWhenAscending_data() {
        QTest::addColumn<int>("column");
        QTest::newRow("equity") << 1;
        QTest::newRow("win") << 2;
        QTest::newRow("split") << 3;
        QTest::newRow("loss") << 4;
        QTest::newRow("combinations") << 5;
    }
    void numberColumnsPutTheHighestFirstWhenAscending() {
        QFETCH(int, column);
        Models models(tablesTest::randomTable(9, 0.5));
        const int role = 256 + column;
        // Reads through the sort model at the time of the call, so the same row number gives
        // another value after each sort.
        const auto valueAt = [&](int row) {
            const QVariant value = models.sortModel.index(row, 0).data(role);
            return column == 5 ? value.toDouble() : percentageAt(models.sortModel, row, role);
        };
        for (bool group : {true, false}) {
            models.tableModel.SetGroupHands(group);
            models.sortModel.sort(column, Qt::AscendingOrder);
            QCOMPARE(models.sortModel.GetSortRole(), role);
            const int rows = models.sortModel.rowCount();
            QVERIFY(rows > 10);
            double highest = -1;
            // Starts below any possible value, so the first row always replaces it.
            for (int row = 0; row < rows; ++row) highest = std::max(highest, valueAt(row));
            QCOMPARE(valueAt(0), highest);
            // Equal neighbours are allowed; in the ungrouped table every combinations value is 1.
            for (int row = 1; row < rows; ++row) QVERIFY(valueAt(row - 1) >= valueAt(row));
            models.sortModel.sort(column, Qt::DescendingOrder);
            for (int row = 1; row < rows; ++row) QVERIFY(valueAt(row - 1) <= valueAt(row));
            // The relation itself, on two source rows.
            const QModelIndex high =
                models.sortModel.mapToSource(models.sortModel.index(rows - 1, 0));
            // Under the descending sort the lowest value is in row 0 and the highest in the last
            // row. Both are mapped to source indexes, which stay valid through the re-sort below
            // because the source does not change.
            const QModelIndex low = models.sortModel.mapToSource(models.sortModel.index(0, 0));
            // With all values equal, as for ungrouped combinations, neither row comes before the
            // other and there is nothing to test.
            if (valueAt(0) < valueAt(rows - 1)) {
                QVERIFY(models.sortModel.unofficialLessThan(low, high));
                models.sortModel.sort(column);  // order defaults to ascending
                QCOMPARE(models.sortModel.GetSortOrder(), Qt::AscendingOrder);
                // The relation follows the current order: after the switch to ascending the higher
                // value counts as the lesser one, which is what puts it first.
                QVERIFY(models.sortModel.unofficialLessThan(high, low));
            }
        }
    }

    // A grouping switch resets both models; the sort model keeps its column and order and the new
    // rows come sorted. New data in place re-sorts.
    void groupingSwitchResetsAndKeepsTheSort() {
        Models models(tablesTest::randomTable(4, 0.5));
        models.sortModel.sort(1, Qt::DescendingOrder);
        // The spies are created after the first sort, so they count only what the grouping switch
        // causes.
        QSignalSpy proxyResets(&models.sortModel, &QAbstractItemModel::modelReset);
        QSignalSpy sourceResets(&models.tableModel, &QAbstractItemModel::modelReset);
        // The rows read right at the proxy's reset are already the new, sorted ones.
        QList<double> atReset;
        connect(&models.sortModel, &QAbstractItemModel::modelReset, this, [&] {
            for (int row = 0; row < models.sortModel.rowCount(); ++row) {
                atReset << percentageAt(models.sortModel, row, 257);
            }
        });
        models.tableModel.SetGroupHands(false);
        QCOMPARE(sourceResets.count(), 1);
        QCOMPARE(proxyResets.count(), 1);
        QCOMPARE(models.sortModel.GetSortRole(), 257);
        QCOMPARE(models.sortModel.GetSortOrder(), Qt::DescendingOrder);
        // The list grows with each reset, so this size also shows that the rows were read in one
        // pass.
        QCOMPARE(atReset.size(), models.tableModel.rowCount());
        // Rising values are right for the descending order, which lists the lowest first in this
        // model.
        QVERIFY(std::is_sorted(atReset.begin(), atReset.end()));

        models.matrix.SetCombinations(tablesTest::randomTable(4, 0.5));  // same hands
        QSignalSpy proxyChanges(&models.sortModel, &QAbstractItemModel::dataChanged);
        // A density of 1.0 gives every hand a weight. The next table is just as full, so the row
        // set stays the same and its update can happen in place.
        models.matrix.SetCombinations(tablesTest::randomTable(40, 1.0));
        models.tableModel.SetGroupHands(false);  // 1326 rows: a reset again
        models.matrix.SetCombinations(tablesTest::randomTable(41, 1.0));
        models.tableModel.UpdateData();  // in place
        QVERIFY(proxyChanges.count() >= 1);
        // The values changed under a standing sort, so this holds only if the sort model reordered
        // its rows on the data change.
        for (int row = 1; row < models.sortModel.rowCount(); ++row) {
            QVERIFY(percentageAt(models.sortModel, row - 1, 257) <=
                    percentageAt(models.sortModel, row, 257));
        }
    }

    // No rows: neither model signals a data change, the sort list is empty.
    void anEmptyTableStaysQuiet() {
        EquityMatrixTableModel tableModel;
        EquityMatrixTableSortModel sortModel;
        sortModel.setSourceModel(&tableModel);
        QSignalSpy tableChanges(&tableModel, &QAbstractItemModel::dataChanged);
        QSignalSpy sortChanges(&sortModel, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&tableModel, &QAbstractItemModel::modelReset);
        // Updating before a matrix is attached must be harmless.
        tableModel.UpdateData();  // no matrix model
        ui::EquityMatrixModel empty;
        tableModel.SetEquityMatrixModel(empty);
        tableModel.SetGroupHands(false);
        tableModel.UpdateData();
        sortModel.sort(2, Qt::DescendingOrder);
        QCOMPARE(tableModel.rowCount(), 0);
        QCOMPARE(sortModel.rowCount(), 0);
        QCOMPARE(tableChanges.count(), 0);
        QCOMPARE(sortChanges.count(), 0);
        // Going from no rows to no rows is not a change, so neither attaching the matrix nor
        // switching the grouping may reset the model.
        QCOMPARE(resets.count(), 0);
        // An empty model returns an invalid index for row 0, and mapping that must give an invalid
        // index again.
        QVERIFY(!sortModel.mapToSource(sortModel.index(0, 0)).isValid());
    }
};

// The class uses Q_OBJECT inside a source file, so the .moc include has to come after its
// definition.
CORVANE_QTEST_MAIN(EquityMatrixTableModelsTest)
#include "equityMatrixTableModelsTest.moc"

// The CSV form of the equity table: the exact layout, a round trip against the table model in
// the sort model's order, the same bytes under a German locale, line counts, and saving through
// a save file that leaves an existing file alone when it fails.

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>

#include "support/qtTestMain.h"
#include "tablesTestSupport.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/equityTables/equityMatrixTableModel.h"
#include "ui/model/equityTables/equityMatrixTableSortModel.h"
#include "ui/view/equityTables/equityTableCsv.h"

using ui::EquityMatrixTableModel;

namespace {

// It ends in a line feed, so an expected file is this constant followed by its rows, and an export
// without rows equals it exactly.
const QByteArray kHeader =
    "\"hand\";\"equity\";\"win percentage\";\"split percentage\";\"loss percentage\";"
    "\"combinations\"\n";

// Chains matrix, table model and sort model as the export needs them. The members refer to each
// other, so their order matters: they are destroyed in reverse, the sort model before its source.
struct CsvModels {
    explicit CsvModels(const backend::intensiveCalculations::EquityTable& table,
                       bool group = true) {
        matrix.SetCombinations(table);
        tableModel.SetGroupHands(group);
        tableModel.SetEquityMatrixModel(matrix);
        sortModel.setSourceModel(&tableModel);
    }
    ui::EquityMatrixModel matrix;
    EquityMatrixTableModel tableModel;
    ui::EquityMatrixTableSortModel sortModel;
};

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

// Each test builds its own models, so a grouping or sort order set in one does not reach the next.
class EquityTableCsvTest : public QObject {
    Q_OBJECT

private slots:
    // One hand with known figures: the exact line, single precision with four decimals.
    void oneRowIsWrittenExactly() {
        backend::intensiveCalculations::EquityTable table;
        const int hand = tablesTest::handIndexOfText(QStringLiteral("AhKh"));
        // Of 3 samples, 2 won and 0.25 tied: win 2/3 = 66.6667, split 0.25/3 = 8.3333, equity
        // 2.25/3 = 75 and loss the remaining 25. The last column is 1, not 3, because it counts
        // combinations and not samples.
        table.total[static_cast<std::size_t>(hand)] = 3.0;
        table.wins[static_cast<std::size_t>(hand)] = 2.0;
        table.ties[static_cast<std::size_t>(hand)] = 0.25;
        CsvModels models(table);
        QCOMPARE(ui::equityTableCsv::toCsv(models.sortModel),
                 kHeader + "\"AKs\";75.0000;66.6667;8.3333;25.0000;1\n");
        // Regrouping the attached model has to reach the sort model. Only the label changes, as
        // AhKh is the only sampled combination of AKs.
        models.tableModel.SetGroupHands(false);
        QCOMPARE(ui::equityTableCsv::toCsv(models.sortModel),
                 kHeader + "\"AhKh\";75.0000;66.6667;8.3333;25.0000;1\n");
    }

    // Round trip: split on LF and ";": the rows come in the sort model's order, labels quoted,
    // every number within 0.0001 of the table model's figures.
    void roundTripFollowsTheSortModel_data() {
        QTest::addColumn<bool>("group");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        // Columns count as in the header: 0 is the label, 1 equity, 2 win percentage.
        QTest::newRow("classes by equity") << true << 1 << int(Qt::AscendingOrder);
        QTest::newRow("combinations by win, descending") << false << 2 << int(Qt::DescendingOrder);
        QTest::newRow("classes by label") << true << 0 << int(Qt::DescendingOrder);
    }
    void roundTripFollowsTheSortModel() {
        QFETCH(bool, group);
        QFETCH(int, column);
        QFETCH(int, order);
        CsvModels models(tablesTest::randomTable(12, 0.7), group);
        models.sortModel.sort(column, static_cast<Qt::SortOrder>(order));
        const QByteArray bytes = ui::equityTableCsv::toCsv(models.sortModel);
        QVERIFY(bytes.endsWith('\n'));
        QVERIFY(!bytes.contains('\r'));
        // The last line feed is cut off first, otherwise split would add an empty element and the
        // line count would be one too high.
        const QList<QByteArray> lines = bytes.left(bytes.size() - 1).split('\n');
        QCOMPARE(lines.size(), models.sortModel.rowCount() + 1);
        QCOMPARE(lines[0] + "\n", kHeader);
        for (int row = 0; row < models.sortModel.rowCount(); ++row) {
            const QList<QByteArray> fields = lines[row + 1].split(';');
            QCOMPARE(fields.size(), 6);
            // Line row + 1 follows the sorted order, while GetRow takes the table model's own row
            // number, hence the mapping.
            const QModelIndex source = models.sortModel.mapToSource(models.sortModel.index(row, 0));
            const EquityMatrixTableModel::Row& figures = models.tableModel.GetRow(source.row());
            QCOMPARE(QString::fromUtf8(fields[0]), '"' + figures.label + '"');
            // The model keeps fractions and the file percentages, so four figures are scaled by
            // 100; the combination count is not.
            const double expected[] = {figures.equity * 100, figures.win * 100, figures.split * 100,
                                       figures.loss * 100, figures.combinations};
            for (int field = 1; field < 6; ++field) {
                bool ok = false;
                const double value = fields[field].toDouble(&ok);
                QVERIFY2(ok, fields[field].constData());
                // Rounding to four decimals costs up to 0.00005; the rest of the tolerance leaves
                // room for single precision.
                QVERIFY2(qAbs(value - expected[field - 1]) < 0.0001, lines[row + 1].constData());
                // The percentages have a point and four digits: "75.0000" has 7 characters with
                // the point at index 2, and 7 - 2 = 5. The combination count, field 5, is exempt.
                if (field < 5) {
                    QCOMPARE(fields[field].size() - fields[field].indexOf('.'), 5);
                }
            }
        }
    }

    // Numbers never take the user's locale: the same bytes under German defaults.
    void germanLocaleWritesTheSameBytes() {
        CsvModels models(tablesTest::randomTable(21, 0.5), false);
        models.sortModel.sort(1, Qt::AscendingOrder);
        const QByteArray plain = ui::equityTableCsv::toCsv(models.sortModel);
        // Without a decimal point in the output the comparison below would prove nothing.
        QVERIFY(plain.contains('.'));

        const QLocale previous;
        // Copied into a string, because a later setlocale call may overwrite the text behind the
        // returned pointer.
        const std::string previousC = std::setlocale(LC_ALL, nullptr);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A null result means the locale is not installed; the C locale then stays as it was.
        const bool cLocaleSet = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        qputenv("LC_ALL", "de_DE.UTF-8");
        const QByteArray german = ui::equityTableCsv::toCsv(models.sortModel);
        // Shows that the German default is really in force, so equal bytes are not just the result
        // of a switch that failed.
        QCOMPARE(QLocale().toString(1.5), QStringLiteral("1,5"));
        if (cLocaleSet) {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f", 1.5);
            QCOMPARE(QByteArray(text), QByteArray("1,5"));
        } else {
            qInfo("de_DE.UTF-8 is not installed here; only the Qt default locale was German");
        }
        qunsetenv("LC_ALL");
        std::setlocale(LC_ALL, previousC.c_str());
        QLocale::setDefault(previous);
        // Compared only after the locales are put back, since a failing QCOMPARE leaves the
        // function at once.
        QCOMPARE(german, plain);
    }

    // 169 classes give 170 lines; an empty table the header only.
    void lineCounts() {
        backend::intensiveCalculations::EquityTable full;
        // A sample alone gives a hand its row; no wins or ties are set.
        for (auto& sample : full.total) sample = 1.0;
        CsvModels models(full);
        QCOMPARE(ui::equityTableCsv::toCsv(models.sortModel).count('\n'), 170);
        // This model never gets an equity matrix, and the export must cope with that.
        EquityMatrixTableModel empty;
        ui::EquityMatrixTableSortModel emptySorted;
        emptySorted.setSourceModel(&empty);
        QCOMPARE(ui::equityTableCsv::toCsv(emptySorted), kHeader);
    }

    // Saving replaces a file whole; a target that cannot be written reports false and leaves
    // what was there.
    void saveReplacesWholeOrNothing() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("table.csv"));
        QVERIFY(ui::equityTableCsv::save(path, "first\n"));
        // The second save meets an existing file; appending would leave both lines in it.
        QVERIFY(ui::equityTableCsv::save(path, "second\n"));
        QCOMPARE(readAll(path), QByteArray("second\n"));
        QVERIFY(
            !ui::equityTableCsv::save(folder.filePath(QStringLiteral("missing/table.csv")), "x"));
        QVERIFY(!ui::equityTableCsv::save(folder.path(), "x"));  // a folder
        // Only where this system file exists: it can be read but not replaced, so the save must
        // fail and the content stay.
        if (QFile::exists(QStringLiteral("/proc/version"))) {
            const QByteArray before = readAll(QStringLiteral("/proc/version"));
            QVERIFY(!ui::equityTableCsv::save(QStringLiteral("/proc/version"), "x"));
            QCOMPARE(readAll(QStringLiteral("/proc/version")), before);
        }
        // An empty path would make QDir list the current directory instead.
        QCOMPARE(folder.path().isEmpty(), false);
        // Neither the successful nor the failed saves may leave a further file, such as a
        // temporary one, beside the table; hidden files are not listed here.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"table.csv"});
    }
};

CORVANE_QTEST_MAIN(EquityTableCsvTest)
#include "equityTableCsvTest.moc"

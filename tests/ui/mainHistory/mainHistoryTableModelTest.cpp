// The main history as a table: rows newest first, the current row after every move, the cells
// against the snapshots they show, and the column-hiding proxy.

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/tree.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "support/qtTestMain.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/model/playerNameModel.h"

using backend::serialization::MainHistorySnapshot;
using ui::MainHistorySortFilterTableModel;
using ui::MainHistoryTableModel;

namespace {

// Builds a tree whose root has one range node filled from the text. Reading a range back goes
// through the root's first child, so this node has to be the first one added.
backend::range::Tree singleRangeTree(const std::string& text) {
    backend::range::Tree tree;
    auto* node = tree.GetRoot().AddChild<backend::range::TreeRangeNode>(
        "range", false, backend::range::TreeRangeNode::StandardColor);
    // The manipulator works on the node's own range through GetRange, so the text ends up in the
    // tree that is returned and not in a separate range object.
    backend::range::HandRangeStringManipulator(node->GetRange()).SetRangeByUserString(text);
    return tree;
}

// The text a player cell must show, computed from the tree the cell names.
QString directText(const backend::range::Tree& tree) {
    // The expected text comes from the same kind of accessor applied to the range, not from the
    // string the test typed in, so a comparison does not depend on how the accessor orders or
    // groups hands.
    return QString::fromStdString(
        backend::range::HandRangeStringAccessor(
            backend::range::getRootsFirstChildAsRangeNode(tree)->GetRange())
            .GetUserString());
}

// Member order matters: the model is built on the name model and the tester on the model, so each
// is constructed after what it uses and destroyed before it. The tester checks the item model
// contract whenever the model signals a change and reports violations as test failures.
struct Fixture {
    ui::PlayerNameModel names;
    MainHistoryTableModel model{names};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

}  // namespace

// QtTest runs each private slot as a separate test. Each slot builds its own Fixture, so no
// history carries over and the order of the slots does not matter. A failing QCOMPARE or QVERIFY
// returns from the slot it stands in, skipping the rest of that test.
class MainHistoryTableModelTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAreNewestFirstAndTheCurrentRowFollowsEveryMove() {
        Fixture f;
        QSignalSpy selected(&f.model, &MainHistoryTableModel::snapshotSelected);
        // Holds addresses of the announced snapshots, not copies. They are read right after the
        // move that announced them, before anything else is pushed or removed.
        std::vector<const MainHistorySnapshot*> changed;
        QObject::connect(&f.model, &MainHistoryTableModel::snapshotChanged,
                         [&changed](const MainHistorySnapshot& s) { changed.push_back(&s); });
        for (const char* board : {"AhKhQh", "2c3c4c", "TsJsQs"}) {
            const MainHistorySnapshot* pushed = f.model.PushBoard(board);
            QCOMPARE(f.model.GetSnapshot(f.model.index(0, 0)), pushed);
            QCOMPARE(f.model.GetBoard(0), QString(board));
            // takeLast also empties the spy when a push selects exactly once. The count of 1
            // checked after the first move below relies on that: a second selection signal from
            // any push would still be in the spy there.
            QCOMPARE(selected.takeLast().at(0).value<QModelIndex>().row(), 0);
        }
        QCOMPARE(f.model.rowCount(), 3);
        QCOMPARE(f.model.GetCurrentIndex().row(), 0);
        // A push reports only through snapshotSelected; snapshotChanged is reserved for moves
        // within the history.
        QVERIFY(changed.empty());

        // Each move: expected current row afterwards; moving past either end stays there and
        // still announces the snapshot.
        struct Move {
            const char* what;
            int row;
        };
        // Undo goes to older rows, that is to higher row numbers. With three rows and the current
        // row at 0, the sequence visits 1, 2, 2 (already the oldest), 1, 0, 0 (already the newest)
        // and 2.
        const Move moves[] = {{"undo", 1},   {"undo", 2}, {"undo", 2},  {"redo", 1},
                              {"select", 0}, {"redo", 0}, {"select", 2}};
        for (const Move& move : moves) {
            const std::string what = move.what;
            if (what == "undo") f.model.Undo();
            if (what == "redo") f.model.Redo();
            // Selects through a cell in column 5, while the announced index is expected in column
            // 0: a selection names a row, and the column it came from is dropped.
            if (what == "select") f.model.SelectSnapshot(f.model.index(move.row, 5));
            QCOMPARE(changed.size(), size_t{1});
            QCOMPARE(selected.count(), 1);
            // The reference comes from the stored pointer, so it stays usable after the vector is
            // cleared for the next move.
            const MainHistorySnapshot& announced = *changed.front();
            changed.clear();
            const QModelIndex row = selected.takeFirst().at(0).value<QModelIndex>();
            QCOMPARE(row.row(), move.row);
            QCOMPARE(row.column(), 0);
            QCOMPARE(f.model.GetCurrentIndex(), row);
            QCOMPARE(QString::fromStdString(announced.boardText), f.model.GetBoard(move.row));
        }
        // The last move selected row 2, the oldest of three, so only newer rows remain to go to.
        QVERIFY(f.model.RedoPossible());
        QVERIFY(!f.model.UndoPossible());
    }

    void cellsShowTheSnapshotOfTheirRow() {
        Fixture f;
        f.model.PushBoardAndDeadcards("AhKhQh", "2c");
        const backend::range::Tree tree = singleRangeTree("AA,KK");
        // Adds a second row that takes over the board and dead cards of the first. Player p is
        // shown in column 3 + p, so player 4 appears in column 7 of row 0, and row 1 has no range
        // there.
        f.model.PushPlayerRange(4, tree);

        const QModelIndex board = f.model.index(0, 1);
        // Board and dead cards are drawn as pictures. The display role stays empty, and the text
        // is offered through the accessibility role instead.
        QVERIFY(f.model.data(board, Qt::DisplayRole).isNull());
        QCOMPARE(f.model.data(board, Qt::AccessibleTextRole).toString(), QString("AhKhQh"));
        QCOMPARE(f.model.data(f.model.index(0, 2), Qt::AccessibleTextRole).toString(),
                 QString("2c"));
        const QPixmap picture = f.model.data(board, Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!picture.isNull());
        // Three board cards need a wider picture than the single dead card.
        QVERIFY(picture.width() >
                f.model.data(f.model.index(0, 2), Qt::DecorationRole).value<QPixmap>().width());

        QCOMPARE(f.model.data(f.model.index(0, 7)).toString(), directText(tree));
        const auto* stored = f.model.data(f.model.index(0, 7), Qt::UserRole)
                                 .value<const backend::serialization::StoredNode*>();
        // The null check comes first so that an empty cell fails the test instead of being
        // dereferenced.
        QVERIFY(stored != nullptr && stored->EqualsResolvingExternalReferences(tree));
        // Looks the type up by its written name and compares it with the compile-time id. This
        // holds only when the pointer type is registered under exactly this spelling, const
        // included.
        QCOMPARE(QMetaType::type("const backend::serialization::StoredNode*"),
                 qMetaTypeId<const backend::serialization::StoredNode*>());
        // No tree pushed for player 3, none at all in the older row; no EV/FE memento anywhere.
        QVERIFY(f.model.data(f.model.index(0, 6)).isNull());
        QVERIFY(f.model.data(f.model.index(0, 6), Qt::UserRole).isNull());
        QVERIFY(f.model.data(f.model.index(1, 7)).isNull());
        for (int column = 13; column <= 16; ++column)
            QVERIFY(f.model.data(f.model.index(0, column)).isNull());
        // A row of -1 gives an invalid index, which has to yield an empty value rather than reach
        // into the history.
        QVERIFY(f.model.data(f.model.index(-1, 0)).isNull());

        // With an EV/FE memento the four figures show; the newer range push keeps them.
        const backend::evFe::TableProperties table{0.5, 1.0, 2, "$"};
        backend::range::Tree second = singleRangeTree("KK");
        const backend::evFe::Tree evFe(&table,
                                       {backend::range::getRootsFirstChildAsRangeNode(tree),
                                        backend::range::getRootsFirstChildAsRangeNode(second)},
                                       {100.0, 100.0}, 1.5);
        f.model.PushEvFeSnapshot(evFe, {&tree, &second});
        f.model.PushBoard("");
        // Row 1 is the EV/FE push and row 0 the board push made on top of it, which carries the
        // figures along. The player range push has moved down to row 2, where they must still be
        // absent.
        for (int row : {0, 1}) {
            QCOMPARE(f.model.data(f.model.index(row, 13)).toDouble(), 2.0);
            QCOMPARE(f.model.data(f.model.index(row, 15)).toDouble(), 0.5);
            QCOMPARE(f.model.data(f.model.index(row, 16)).toDouble(), 1.0);
            // Column 14 is only checked for having a value, since the test does not fix what the
            // built tree should give there.
            QVERIFY(!f.model.data(f.model.index(row, 14)).isNull());
        }
        QVERIFY(f.model.data(f.model.index(2, 13)).isNull());
        QVERIFY(!f.model.data(f.model.index(0, 0)).toString().isEmpty());
    }

    void playerHeadersFollowRenaming() {
        // Has to run before the spy is created: a spy looks up the signal's argument types in its
        // constructor and can record an orientation only if that type is registered.
        qRegisterMetaType<Qt::Orientation>();
        Fixture f;
        QSignalSpy headers(&f.model, &MainHistoryTableModel::headerDataChanged);
        f.names.SetPlayerName(4, "Villain");
        QCOMPARE(headers.count(), 1);
        QCOMPARE(headers.at(0).at(0).value<Qt::Orientation>(), Qt::Horizontal);
        // One rename announces the whole header, sections 0 to 16, and not just section 7, which
        // belongs to player 4.
        QCOMPARE(headers.at(0).at(1).toInt(), 0);
        QCOMPARE(headers.at(0).at(2).toInt(), 16);
        QCOMPARE(f.model.headerData(7, Qt::Horizontal).toString(), QString("Villain"));
        QCOMPARE(f.model.headerData(0, Qt::Horizontal).toString(), QString("Date/Time"));
        QCOMPARE(f.model.headerData(16, Qt::Horizontal).toString(), QString("EV/FE BB"));
        QVERIFY(f.model.headerData(7, Qt::Vertical).isNull());
    }

    void removalsTakeTheRightRowsAndNoStaleRangeText() {
        Fixture f;
        for (int i = 0; i < 6; ++i) f.model.PushBoard("b" + std::to_string(i));
        QSignalSpy removed(&f.model, &MainHistoryTableModel::rowsRemoved);
        // Row 0 is b5, so rows 2 to 4 are b3, b2 and b1. They are adjacent and go in a single
        // removal signal.
        f.model.RemoveSnapshots(f.model.index(2, 0), f.model.index(4, 0));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(f.model.rowCount(), 3);
        // Snapshots 1, 2 and 3 went; 0, 4 and 5 stay, newest first.
        QCOMPARE(f.model.GetBoard(0), QString("b5"));
        QCOMPARE(f.model.GetBoard(1), QString("b4"));
        QCOMPARE(f.model.GetBoard(2), QString("b0"));
        // A range with the current row is refused whole: the history keeps its current snapshot.
        f.model.RemoveSnapshots(f.model.index(0, 0), f.model.index(1, 0));
        QCOMPARE(f.model.rowCount(), 3);
        QCOMPARE(removed.count(), 1);

        // Trees that leave the pool may have their addresses reused: after each removal and new
        // pushes, every player cell shows the text of the tree it names.
        const char* texts[] = {"AA", "KK,QQ", "AKs", "72o", "JJ+", "AQo+", "T9s"};
        // Round 0 starts from three rows and the later rounds from the one row left by the
        // removal, so every round adds new trees after old ones were dropped. The text index runs
        // on across rounds: 0, 1, 2, then 3, 4, 5, then 6, 0, 1.
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 3; ++i) {
                const int player = (round + i) % 10;
                // The tree is a temporary that ends with this statement, so the cells read below
                // depend on what the history itself has stored.
                f.model.PushPlayerRange(player, singleRangeTree(texts[(round * 3 + i) % 7]));
            }
            for (int row = 0; row < f.model.rowCount(); ++row) {
                for (int column = 3; column <= 12; ++column) {
                    const QModelIndex cell = f.model.index(row, column);
                    // The expected text is computed from the tree this very cell hands out, so a
                    // text remembered for another tree at the same address shows up as a mismatch.
                    const auto* tree = f.model.data(cell, Qt::UserRole)
                                           .value<const backend::serialization::StoredNode*>();
                    if (tree == nullptr)
                        QVERIFY(f.model.data(cell).isNull());
                    else
                        QCOMPARE(f.model.data(cell).toString(), directText(tree->Restore()));
                }
            }
            // Removes everything except the current row 0, which is never part of the range and so
            // does not cause a refusal.
            f.model.RemoveSnapshots(f.model.index(1, 0), f.model.index(f.model.rowCount() - 1, 0));
            QCOMPARE(f.model.rowCount(), 1);
        }
    }

    void proxyHidesColumnsAndNamesTheCurrentRow() {
        Fixture f;
        MainHistorySortFilterTableModel::PlayerVisibility players;
        players.fill(true);
        MainHistorySortFilterTableModel proxy({}, players);
        // Attached before the source model is set, so the tester also watches the proxy while it
        // takes on its source.
        QAbstractItemModelTester tester(&proxy,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&f.model);
        QCOMPARE(proxy.GetPlayerStartColumn(), -1);  // empty history

        // Leaves b3, b2, b1, b0 from row 0 to row 3. The checks on row 2 below therefore expect
        // b1.
        for (int i = 0; i < 4; ++i) f.model.PushBoardAndDeadcards("b" + std::to_string(i), "d");
        QCOMPARE(proxy.columnCount(), 17);
        QCOMPARE(proxy.GetPlayerStartColumn(), 3);
        QCOMPARE(proxy.GetPlayerEndColumn(), 12);

        // Hiding the time column: selection still follows with a valid index of the right row.
        proxy.SetTimeColumnVisibility(false);
        QSignalSpy selected(&proxy, &MainHistorySortFilterTableModel::snapshotSelected);
        proxy.SelectSnapshot(proxy.index(2, 3));
        QCOMPARE(selected.count(), 1);
        const QModelIndex announced = selected.at(0).at(0).value<QModelIndex>();
        // The source announces its selection in column 0, which is the hidden time column and has
        // no counterpart in the proxy. Passing that index straight through the mapping would give
        // an invalid one, so the proxy has to name a visible column of the same row.
        QVERIFY(announced.isValid());
        // The index must belong to the proxy, since a view on the proxy cannot use an index of the
        // source model.
        QCOMPARE(announced.model(), &proxy);
        QCOMPARE(announced.row(), 2);
        QCOMPARE(proxy.GetCurrentIndex(), announced);
        QCOMPARE(proxy.GetBoard(2), QString("b1"));
        QCOMPARE(proxy.GetDeadcards(2), QString("d"));

        // Player columns: which are shown -> first and last shown proxy column.
        struct Case {
            std::array<bool, 10> shown;
            int start;
            int end;
        };
        // Time column hidden: source column c (3..12) is proxy column c - 1 when all others show.
        const Case cases[] = {
            {{true, true, true, true, true, true, true, true, true, true}, 2, 11},
            {{false, false, true, false, true, false, false, false, false, false}, 2, 3},
            {{false, false, false, false, false, false, false, false, false, true}, 2, 2},
            {{false, false, false, false, false, false, false, false, false, false}, -1, -1},
        };
        // Board and dead cards occupy proxy columns 0 and 1, so the first shown player is always
        // at 2. With players 2 and 4 shown they close up to columns 2 and 3; with none shown both
        // ends are -1.
        for (const Case& c : cases) {
            for (int player = 0; player < 10; ++player)
                proxy.SetPlayerVisibility(player, c.shown[player]);
            QCOMPARE(proxy.GetPlayerStartColumn(), c.start);
            QCOMPARE(proxy.GetPlayerEndColumn(), c.end);
            for (int player = 0; player < 10; ++player) {
                QCOMPARE(proxy.GetPlayerVisibility(player), c.shown[player]);
                // filterAcceptsColumn takes source column numbers, so the offset is 3 here even
                // though the time column is hidden.
                QCOMPARE(proxy.filterAcceptsColumn(3 + player, {}), c.shown[player]);
            }
        }

        // Every non-player switch hides exactly its column.
        using Setter = void (MainHistorySortFilterTableModel::*)(bool);
        const std::pair<Setter, int> switches[] = {
            {&MainHistorySortFilterTableModel::SetTimeColumnVisibility, 0},
            {&MainHistorySortFilterTableModel::SetBoardColumnVisibility, 1},
            {&MainHistorySortFilterTableModel::SetDeadcardsColumnVisibility, 2},
            {&MainHistorySortFilterTableModel::SetEVFEPlayersVisibility, 13},
            {&MainHistorySortFilterTableModel::SetEVFENodesVisibility, 14},
            {&MainHistorySortFilterTableModel::SetEVFESBVisibility, 15},
            {&MainHistorySortFilterTableModel::SetEVFEBBVisibility, 16},
        };
        // The last case hid all players and the time column is still off. Everything is switched
        // on first so that hiding one column leaves exactly 16 of 17.
        for (int player = 0; player < 10; ++player) proxy.SetPlayerVisibility(player, true);
        for (const auto& [setter, column] : switches) (proxy.*setter)(true);
        for (const auto& [setter, column] : switches) {
            (proxy.*setter)(false);
            QCOMPARE(proxy.columnCount(), 16);
            for (int source = 0; source < 17; ++source)
                QCOMPARE(proxy.filterAcceptsColumn(source, {}), source != column);
            // Includes the case where source column 0 is hidden, so the current index has to stay
            // valid whichever column is missing.
            QVERIFY(proxy.GetCurrentIndex().isValid());
            (proxy.*setter)(true);
        }
        const auto& flags = proxy.GetNonPlayerColumnVisibility();
        QVERIFY(flags.timeVisible && flags.boardVisible && flags.evFeBBVisible);

        // Pushes and undo through the proxy's tester keep rows and current index consistent. The
        // push from the selected older row adds that row's state again below the new one.
        f.model.PushBoard("new");
        QCOMPARE(proxy.rowCount(), 6);
        f.model.Undo();
        QCOMPARE(proxy.GetCurrentIndex().row(), 1);
        QCOMPARE(proxy.GetBoard(1), QString("b1"));
        // Drops the four rows below the current row 1. Nothing above it moves, so the current row
        // keeps its number.
        f.model.RemoveSnapshots(f.model.index(2, 0), f.model.index(5, 0));
        QCOMPARE(proxy.rowCount(), 2);
        QCOMPARE(proxy.GetCurrentIndex().row(), 1);
    }

    // Undo after "undo, then a new edit" returns to the state the edit was made from; the
    // abandoned state stays one row further down. Two rows are announced for such a push.
    void undoAfterAnEditFromAnOlderRowReturnsToItsOrigin() {
        Fixture f;
        QStringList announced;
        QObject::connect(&f.model, &MainHistoryTableModel::snapshotChanged,
                         [&announced](const MainHistorySnapshot& s) {
                             announced << QString::fromStdString(s.boardText);
                         });
        f.model.PushBoard("AhKhQh");  // the user's own state
        f.model.PushBoard("2c3c4c");  // edit A
        f.model.Undo();
        QCOMPARE(announced.takeLast(), QString("AhKhQh"));
        QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy selected(&f.model, &MainHistoryTableModel::snapshotSelected);
        // Made while row 1 is current, so the origin AhKhQh is repeated directly below the new row
        // and the abandoned 2c3c4c moves to row 2.
        const MainHistorySnapshot* b = f.model.PushBoard("TsJsQs");  // edit B
        QCOMPARE(inserted.count(), 1);
        // Both rows arrive in one insertion covering rows 0 to 1, so a view never sees the new row
        // without its origin.
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 1);
        QCOMPARE(selected.takeLast().at(0).value<QModelIndex>().row(), 0);
        // The returned pointer is the new snapshot in row 0, not the repeated origin below it.
        QCOMPARE(f.model.GetSnapshot(f.model.index(0, 0)), b);
        const QStringList boards = {"TsJsQs", "AhKhQh", "2c3c4c", "AhKhQh"};
        QCOMPARE(f.model.rowCount(), boards.size());
        for (int row = 0; row < boards.size(); ++row) QCOMPARE(f.model.GetBoard(row), boards[row]);
        f.model.Undo();
        QCOMPARE(announced.takeLast(), QString("AhKhQh"));
        QCOMPARE(f.model.GetCurrentIndex().row(), 1);
        f.model.Undo();  // A is still reachable
        QCOMPARE(announced.takeLast(), QString("2c3c4c"));
        // From the newest row a push adds one row.
        f.model.SelectSnapshot(f.model.index(0, 0));
        // Drops the two-row insertion recorded earlier, so the count below covers only the next
        // push.
        inserted.clear();
        f.model.PushBoard("9d8d7d");
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 0);
        QCOMPARE(f.model.rowCount(), 5);
    }
};

// The class is declared in a source file, so its generated meta-object code is included below;
// without it the test slots could not be found and the class would not link.
CORVANE_QTEST_MAIN(MainHistoryTableModelTest)
#include "mainHistoryTableModelTest.moc"

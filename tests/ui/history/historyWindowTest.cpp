// The history window: its build and default columns, rows that apply their snapshot when clicked,
// the highlight following undo and redo, the column chooser driving the proxy, the hover models
// and pop-over of player cells (card removal filed under the right player), and closing and
// opening again.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "support/heavyRanges.h"
#include "support/qtTestMain.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/timeHelper.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/handMatrixHover/handMatrixHoverWidgets.h"
#include "ui/view/history/historyViewController.h"
#include "ui/view/history/historyViewControllerPrivate.h"
#include "ui/view/history/mainHistoryTableView.h"
#include "ui/view/rangeTree/customRangeTreeHistoryTableView.h"
#include "ui/view/toolTip/widgetToolTipEventFilter.h"

using backend::range::Tree;
using backend::range::TreeRangeNode;
using backend::serialization::MainHistorySnapshot;
using ui::ColumnSelectionView;
using ui::HistoryViewController;
using ui::MainHistoryTableModel;
using ui::MainHistoryTableView;

namespace {

// Player indexes run from 0 to 9 throughout these tests. The loops that walk the trees, boxes and
// hover entries all stop at this count.
constexpr int kPlayers = 10;
// The source column of player p is this value plus p. Three columns come before it (time, board,
// dead cards), so player 5 sits in source column 8. Proxy columns differ as soon as a box is
// unchecked, so convert with proxyColumnOf before touching the view.
constexpr int kFirstPlayerColumn = MainHistoryTableModel::FIRST_PLAYER_COLUMN;

// Hangs one range node directly under the root, which is where the hover test looks for it with
// getRootsFirstChildAsRangeNode. The range is filled through the node after it has joined the
// tree, so the returned tree carries the parsed text.
Tree treeWithRange(const std::string& text) {
    Tree tree;
    auto* node =
        tree.GetRoot().AddChild<TreeRangeNode>("range", true, TreeRangeNode::StandardColor);
    backend::range::HandRangeStringManipulator(node->GetRange()).SetRangeByUserString(text);
    return tree;
}

// Takes two characters per card and ORs their values, so "2c3c4c9d" passes through the loop four
// times. The bound is written i + 1 < size, because size - 1 would wrap around for an empty text;
// an empty text gives 0.
unsigned long long cardsOf(const std::string& text) {
    unsigned long long mask = 0;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        mask |= backend::intensiveCalculations::getIndexByCards(text.substr(i, 2));
    return mask;
}

// An empty list gives 0, which is what the hover test expects for a player without an entry.
// Because the masks are ORed, neither the order of the list nor a repeated card changes the
// result.
unsigned long long merged(const std::vector<unsigned long long>& cards) {
    unsigned long long mask = 0;
    for (unsigned long long card : cards) mask |= card;
    return mask;
}

// Source columns the proxy shows, in order.
std::vector<int> shownSourceColumns(const QSortFilterProxyModel& proxy) {
    // Each column is traced back through its cell in row 0, so the proxy must have at least one
    // row. Without rows the index would be invalid and each column would come back as -1.
    std::vector<int> columns;
    for (int column = 0; column < proxy.columnCount(); ++column)
        columns.push_back(proxy.mapToSource(proxy.index(0, column)).column());
    return columns;
}

// Proxy column of a source column; -1 when hidden.
int proxyColumnOf(const QSortFilterProxyModel& proxy, int sourceColumn) {
    // The position in the list of shown columns is the proxy column. With time, board and players
    // 0, 2 and 4 shown the list is 0, 1, 3, 5, 7, so source column 7 (player 4) gives proxy column
    // 4.
    const std::vector<int> columns = shownSourceColumns(proxy);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == sourceColumn) return static_cast<int>(i);
    return -1;
}

// selectedRows() lists a row when all its columns are selected, so a partly highlighted row counts
// as no row. The result is -1 for no selection and also for more than one row, which makes a
// comparison with a real row number fail in both cases.
int selectedWindowRow(const QTableView& view) {
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
}

// Looks at the text now on the box, so after a rename a player is found under the new name and no
// longer under the old one. The result is null when no box matches; if two boxes had the same
// text, the first one found would be returned.
QCheckBox* historyBoxWithText(const ColumnSelectionView& view, const QString& text) {
    for (QCheckBox* box : view.findChildren<QCheckBox*>())
        if (box->text() == text) return box;
    return nullptr;
}

// The event goes straight to the target and is handled before this returns, so callers can check
// the hover models on the next line without moving the real cursor. The position is in the
// target's own coordinates; for a table that is the viewport, not the view.
void moveMouse(QWidget* target, QPoint position) {
    QMouseEvent event(QEvent::MouseMove, position, target->mapToGlobal(position), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Row and column are those of the view's model, meaning the proxy, not the history. visualRect
// answers in viewport coordinates, so the click is sent to the viewport as well. The cell has to
// be laid out and visible, which is why the callers show the window first.
void clickCell(QTableView& view, int row, int column) {
    const QPoint centre = view.visualRect(view.model()->index(row, column)).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// A main model controller whose history holds the start row and one row per store below.
struct Analysis {
    ui::MainModelController main;

    // Names and ranges are stored separately and then merged, so the start state is one step. Each
    // later change gets its own store. Rows run from newest to oldest: the board is row 0, players
    // 3 down to 0 are rows 1 to 4, and the start state is row 5.
    Analysis() {
        main.StorePlayerNames();
        main.StoreHandRangeState();
        main.MergeLastMementos(2);
        const char* ranges[] = {"AA", "KK,QQ", "AKs", "22+"};
        for (int player = 0; player < 4; ++player) {
            backend::range::HandRangeStringManipulator(
                main.GetGlobalPlayerRange(player)->GetRange())
                .SetRangeByUserString(ranges[player]);
            // The manipulator writes into the live range and the store follows, so the step holds
            // the new text. Moving the store out of the loop would put all four ranges into one
            // step and break the row numbers the tests use.
            main.StoreHandRangeState(**(main.HandRangeModelControllerBegin() + player));
        }
        main.GetCardsModel()->SetBoardCards("2c3c4c");
        main.StoreCardsState();
    }
    MainHistoryTableModel& history() { return *main.GetMainHistoryTableModel(); }
    // The window works on models owned by this object, so it must be destroyed first. The tests
    // get this by declaring the window after the Analysis, since locals are destroyed in reverse
    // order.
    std::unique_ptr<HistoryViewController> window() {
        auto window = std::make_unique<HistoryViewController>(
            history(), *main.GetCustomRangeTreeModelController()->GetCustomRangeTreeHistoryModel(),
            *main.GetPlayerNameModel());
        // The unique_ptr owns the window. If closing also deleted it, the pointer would delete it
        // a second time at the end of the test. The test of the closing behaviour therefore builds
        // its window with new instead.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }
};

// Empty when the live players, board and dead cards equal the snapshot's; else what differs.
QString differenceToSnapshot(ui::MainModelController& main, const MainHistorySnapshot& snapshot) {
    for (int player = 0; player < kPlayers; ++player) {
        // A missing tree is reported by itself before the comparison below dereferences it. The
        // function returns at the first difference, with the players checked before the board, so
        // the text in a failed comparison names one cause.
        if (snapshot.playerTrees[player] == nullptr) return QString("no tree %1").arg(player);
        if (!snapshot.playerTrees[player]->EqualsResolvingExternalReferences(
                *main.GetGlobalPlayerRangeTree(player)))
            return QString("tree of player %1").arg(player);
    }
    if (main.GetCardsModel()->GetBoardCards() != QString::fromStdString(snapshot.boardText))
        return "board";
    return {};
}

}  // namespace

using EntryMap = std::map<int, std::string>;
// The data-driven tests pass these types through QVariant, which needs them declared as metatypes,
// at global scope and before their first use. The map goes through the alias because the macro
// takes one argument and the comma in std::map<int, std::string> would split it in two.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(EntryMap)

class HistoryWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. A closing window
    // writes its position and state to the settings, so without the clearing one test's window
    // could shape the next one.
    void init() { testSupport::clearSettings(); }

    void buildsTabsDefaultsAndLook() {
        Analysis analysis;
        auto window = analysis.window();
        QCOMPARE(window->objectName(), QString("historyWindow"));
        auto* tabs = qobject_cast<QTabWidget*>(window->centralWidget());
        QVERIFY(tabs != nullptr);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QString("Main &History"));
        QCOMPARE(tabs->tabText(1), QString("&Custom Range Tree History"));
        QVERIFY(!tabs->usesScrollButtons());
        QVERIFY(tabs->widget(0)->isAncestorOf(window->GetMainHistoryView()));
        QVERIFY(tabs->widget(0)->isAncestorOf(window->GetColumnSelectionView()));
        QVERIFY(tabs->widget(1)->isAncestorOf(window->GetCustomRangeTreeHistoryView()));
        // Each page: how far back its history reaches, then the hint.
        const char* const reachNames[] = {"mainHistoryReach", "rangeTreeHistoryReach"};
        for (int page = 0; page < 2; ++page) {
            // findChildren follows the order in which the labels were added, so the front one is
            // the sentence about the history's reach and the back one is the hint. The check for
            // exactly two labels comes first, because front and back would crash on an empty list.
            const auto labels = tabs->widget(page)->findChildren<QLabel*>();
            QCOMPARE(labels.size(), 2);
            QCOMPARE(labels.front()->objectName(), QString(reachNames[page]));
            QCOMPARE(labels.back()->text(),
                     QString("Snapshots are automatically applied when selected."));
        }
        // Analysis::window() switches this attribute off, so its default has to be read from a
        // window built directly. This one is a temporary that is neither shown nor closed, so it
        // ends in the ordinary way.
        QVERIFY(HistoryViewController(analysis.history(),
                                      *analysis.main.GetCustomRangeTreeModelController()
                                           ->GetCustomRangeTreeHistoryModel(),
                                      *analysis.main.GetPlayerNameModel())
                    .testAttribute(Qt::WA_DeleteOnClose));

        // Default columns: time, board, players 0 and 1; the boxes say the same.
        auto* proxy = window->GetMainHistoryProxy();
        QCOMPARE(proxy->sourceModel(), &analysis.history());
        QCOMPARE(shownSourceColumns(*proxy),
                 (std::vector<int>{0, 1, kFirstPlayerColumn, kFirstPlayerColumn + 1}));
        ColumnSelectionView* boxes = window->GetColumnSelectionView();
        // All the boxes exist although most columns start hidden; a box's check mark, not its
        // presence, says whether its column is shown.
        QCOMPARE(boxes->GetMask(), int(ColumnSelectionView::ALL));
        QCOMPARE(boxes->GetNumberOfCheckedPlayers(), 2);
        std::set<QString> checked;
        for (QCheckBox* box : boxes->findChildren<QCheckBox*>())
            if (box->isChecked()) checked.insert(box->text());
        const ui::PlayerNameModel& names = *analysis.main.GetPlayerNameModel();
        QCOMPARE(checked, (std::set<QString>{"Time", "Board", names.GetPlayerName(0),
                                             names.GetPlayerName(1)}));

        // The table's look and the current row highlighted from the start.
        MainHistoryTableView* view = window->GetMainHistoryView();
        QVERIFY(view->verticalHeader()->isHidden());
        QCOMPARE(view->focusPolicy(), Qt::NoFocus);
        QVERIFY(!view->wordWrap());
        QVERIFY(view->hasMouseTracking());
        QVERIFY(view->alternatingRowColors());
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(view->isSortingEnabled());
        // A view picks the palette group from its own state, and this table never takes the focus.
        // The colour is checked in all three groups so that the current row looks the same in an
        // active and an inactive window.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(view->palette().color(group, QPalette::Highlight), QColor(255, 192, 0));
        QCOMPARE(view->horizontalHeader()->styleSheet(), QString("color:palette(text);"));
        // The columns are fitted to their texts and the room (ui/utility/columnFitting.h); the
        // user may still drag them.
        QCOMPARE(view->horizontalHeader()->sectionResizeMode(2), QHeaderView::Interactive);
        QCOMPARE(view->horizontalHeader()->sectionResizeMode(3), QHeaderView::Interactive);
        QCOMPARE(selectedWindowRow(*view), 0);
        // One start row, four range stores and one board store make six. Building the window adds
        // no step.
        QCOMPARE(analysis.history().rowCount(), 6);
    }

    // Every row clicked applies its snapshot to the whole analysis and stays highlighted; undo
    // and redo made elsewhere move the highlight with the current snapshot.
    void clickingRowsAppliesSnapshotsAndHighlightFollows() {
        Analysis analysis;
        auto window = analysis.window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        MainHistoryTableView* view = window->GetMainHistoryView();
        auto* proxy = window->GetMainHistoryProxy();
        std::vector<const MainHistorySnapshot*> applied;
        // The address of the snapshot is kept, not a copy, so the loop below can check that the
        // applied snapshot is the very one the history holds for the clicked row.
        connect(&analysis.main, &ui::MainModelController::snapshotApplied, this,
                [&applied](const MainHistorySnapshot& snapshot) { applied.push_back(&snapshot); });

        const int rows = proxy->rowCount();
        // The list covers the newest row (0), the oldest (5) and a second click on row 1 while it
        // is already current. Applying a snapshot adds no rows, so the numbers keep their meaning
        // from one click to the next.
        for (int row : {3, 0, 5, 1, 1, 4}) {  // also the current row again
            const std::size_t before = applied.size();
            // The clicked column changes with the row: rows 3 and 0 use column 1, rows 1 and 4 use
            // column 2, and row 5 uses column 3. All of them exist in the default four columns,
            // and which one is clicked must make no difference.
            clickCell(*view, row, 1 + row % 3);
            QCOMPARE(applied.size(), before + 1);
            // The proxy row is mapped to the source before the history is asked, because the
            // history knows its own indexes only. An unmapped proxy index would belong to the
            // wrong model.
            const MainHistorySnapshot* snapshot =
                analysis.history().GetSnapshot(proxy->mapToSource(proxy->index(row, 0)));
            QCOMPARE(applied.back(), snapshot);
            QCOMPARE(differenceToSnapshot(analysis.main, *snapshot), QString());
            QCOMPARE(selectedWindowRow(*view), row);
            QCOMPARE(proxy->GetCurrentIndex().row(), row);
        }

        // Now at row 4: undo goes down, redo up, the highlight follows each time.
        analysis.main.Undo();
        QCOMPARE(selectedWindowRow(*view), 5);
        analysis.main.Undo();  // the oldest row: nothing to undo
        QCOMPARE(selectedWindowRow(*view), 5);
        // There are six rows and the highlight is on row 5, so the five redos must visit rows 4,
        // 3, 2, 1 and 0 in turn.
        for (int row = rows - 2; row >= 0; --row) {
            analysis.main.Redo();
            QCOMPARE(selectedWindowRow(*view), row);
        }

        // A new store adds row 0 and highlights it, also with the time column hidden. Made from
        // row 1, it first adds that row's state again (the new row 1, what undo returns to).
        window->GetColumnSelectionView()->SetDateTimeCheckState(false);
        QCOMPARE(proxyColumnOf(*proxy, MainHistoryTableModel::TIME_COLUMN), -1);
        analysis.main.Undo();
        QCOMPARE(selectedWindowRow(*view), 1);
        // The board is remembered before the new store, because that store shifts the rows.
        // Afterwards the same text must be found in the re-added row 1 and, after an undo, on the
        // live board.
        const QString board = proxy->GetBoard(1);
        analysis.main.GetCardsModel()->SetBoardCards("AsKsQs");
        analysis.main.StoreCardsState();
        // Storing after an undo throws no newer step away: the six rows stay and two join them,
        // the repeated state and the new one, which makes eight.
        QCOMPARE(proxy->rowCount(), rows + 2);
        QCOMPARE(selectedWindowRow(*view), 0);
        QCOMPARE(proxy->GetBoard(1), board);
        analysis.main.Undo();
        QCOMPARE(selectedWindowRow(*view), 1);
        QCOMPARE(analysis.main.GetCardsModel()->GetBoardCards(), board);
    }

    // Random toggles of the boxes, by click and by setter: the proxy always shows exactly the
    // columns whose boxes are checked, in source order.
    void columnChooserDrivesTheProxy() {
        Analysis analysis;
        auto window = analysis.window();
        auto* proxy = window->GetMainHistoryProxy();
        // The tester listens to the proxy's signals for the rest of the test and reports
        // inconsistent column changes as test failures. It has to exist before the first toggle to
        // see them all.
        QAbstractItemModelTester tester(proxy,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ColumnSelectionView* boxes = window->GetColumnSelectionView();
        const ui::PlayerNameModel& names = *analysis.main.GetPlayerNameModel();

        // Box text per source column.
        std::vector<QString> textOfColumn{"Time", "Board", "Deadcards"};
        for (int player = 0; player < kPlayers; ++player)
            textOfColumn.push_back(names.GetPlayerName(player));
        for (const char* text : {"EV/FE #players", "EV/FE #nodes", "EV/FE SB", "EV/FE BB"})
            textOfColumn.push_back(text);
        // The place of a text in this list is used as its source column below, so the list must
        // cover the table without gaps: 0 to 2 for time, board and dead cards, 3 to 12 for the
        // players and 13 to 16 for the EV/FE columns, 17 in all.
        QCOMPARE(int(textOfColumn.size()), int(MainHistoryTableModel::COLUMN_COUNT));

        // The fixed seed repeats the same toggles in each run, so a failure can be reproduced. The
        // generator's raw values are defined by the C++ standard, while the results of its
        // distributions may differ between libraries.
        std::mt19937 random(24);
        for (int step = 0; step < 120; ++step) {
            const int column = int(random() % textOfColumn.size());
            QCheckBox* box = historyBoxWithText(*boxes, textOfColumn[column]);
            QVERIFY(box != nullptr);
            // Even steps take the user's path through click(), odd steps set the box from code. Of
            // the 120 steps 60 go each way, and the proxy must end up the same with both.
            if (step % 2 == 0) {
                box->click();
            } else {
                box->setChecked(!box->isChecked());
            }
            // The expectation is read from the boxes after each step and built in ascending source
            // order. A column brought back late must therefore return to its old place and not be
            // appended at the end.
            std::vector<int> expected;
            for (int c = 0; c < int(textOfColumn.size()); ++c)
                if (historyBoxWithText(*boxes, textOfColumn[c])->isChecked()) expected.push_back(c);
            QCOMPARE(shownSourceColumns(*proxy), expected);
            QCOMPARE(proxy->columnCount(), int(expected.size()));
            // The highlight spans the whole current row, also over columns just brought back.
            if (!expected.empty())
                QVERIFY(window->GetMainHistoryView()->selectionModel()->isRowSelected(
                    proxy->GetCurrentIndex().row(), {}));
        }
        // Player 5's box shows model column 8.
        for (int player = 0; player < kPlayers; ++player) boxes->SetPlayerCheckState(player, false);
        // With no player column shown there is no start column, and -1 stands for that. The next
        // step must turn it into a real column again.
        QCOMPARE(proxy->GetPlayerStartColumn(), -1);
        boxes->SetPlayerCheckState(5, true);
        // The random steps leave an unknown set of other columns visible, so the proxy column
        // cannot be a fixed number. This check comes before the comparison below, which would
        // otherwise also pass if both sides were -1.
        QVERIFY(proxyColumnOf(*proxy, 8) >= 0);
        QCOMPARE(proxy->GetPlayerStartColumn(), proxyColumnOf(*proxy, 8));
    }

    // Hovering player cells: the hover models get the cell's range, the row's cards and each
    // other shown player's sure cards under that player's entry, and the pop-over opens only
    // over a player cell with a range.
    void hoverFillsCardRemovalAndPopOver_data() {
        QTest::addColumn<std::vector<int>>("shownPlayers");
        QTest::addColumn<int>("hoveredPlayer");
        // player -> sure cards; an empty map and no pop-over when the hovered player has no tree
        QTest::addColumn<EntryMap>("expectedEntries");
        QTest::addColumn<bool>("popOver");

        // The hovered player is missing from the expected entries, because a range's own cards are
        // not removed from itself. Here player 1's kings stay out while players 0 and 2 each
        // report their two cards.
        QTest::newRow("players 0, 1, 2, hover 1")
            << std::vector<int>{0, 1, 2} << 1
            << std::map<int, std::string>{{0, "AhAd"}, {2, "QsQh"}} << true;
        QTest::newRow("players 0, 1, 2, hover 0")
            << std::vector<int>{0, 1, 2} << 0
            << std::map<int, std::string>{{1, "KcKd"}, {2, "QsQh"}} << true;
        // With player 1 hidden, player 2 moves up to proxy column 3. Filing by position among the
        // shown columns would put the queens under player 1; the entry must stay under player 2.
        QTest::newRow("player 1 hidden between, hover 0")
            << std::vector<int>{0, 2} << 0 << std::map<int, std::string>{{2, "QsQh"}} << true;
        QTest::newRow("players 1 and 3 hidden, hover 4")
            << std::vector<int>{0, 2, 4} << 4
            << std::map<int, std::string>{{0, "AhAd"}, {2, "QsQh"}} << true;
        // TT covers six hands and no single card is in all of them, so player 4 contributes
        // nothing. Player 3 has no tree at all. Both are shown, and both must leave their entries
        // empty without disturbing player 1's.
        QTest::newRow("hover 2, a player without tree and one without sure cards shown")
            << std::vector<int>{1, 2, 3, 4} << 2 << std::map<int, std::string>{{1, "KcKd"}} << true;
        // Players 0 and 1 have sure cards and are shown, yet no entry is expected: without a
        // hovered range there is nothing to remove cards from.
        QTest::newRow("player without a tree")
            << std::vector<int>{0, 1, 3} << 3 << std::map<int, std::string>{} << false;
    }

    void hoverFillsCardRemovalAndPopOver() {
        QFETCH(std::vector<int>, shownPlayers);
        QFETCH(int, hoveredPlayer);
        QFETCH(EntryMap, expectedEntries);
        QFETCH(bool, popOver);

        // Players 0, 1, 2 hold one hand each, player 4 a pair class without sure cards, player 3
        // nothing; the row has board and dead cards.
        ui::PlayerNameModel names;
        MainHistoryTableModel history(names);
        ui::CustomRangeTreeHistoryTableModel rangeTreeHistory;
        const std::map<int, std::string> ranges{{0, "AhAd"}, {1, "KcKd"}, {2, "QsQh"}, {4, "TT"}};
        // Each push adds a row that keeps the earlier players' ranges, so after the board push row
        // 0 holds all four ranges together with the cards. The hover below uses that row.
        for (const auto& [player, text] : ranges)
            history.PushPlayerRange(player, treeWithRange(text));
        history.PushBoardAndDeadcards("2c3c4c", "9d");
        HistoryViewController window(history, rangeTreeHistory, names);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // All ten boxes are set to a definite state, not just the wanted ones, because the window
        // starts with players 0 and 1 checked. Hovering player 4 with player 1 hidden depends on
        // player 1 being switched off here.
        for (int player = 0; player < kPlayers; ++player)
            window.GetColumnSelectionView()->SetPlayerCheckState(
                player, std::count(shownPlayers.begin(), shownPlayers.end(), player) > 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        MainHistoryTableView* view = window.GetMainHistoryView();
        auto* proxy = window.GetMainHistoryProxy();
        const int column = proxyColumnOf(*proxy, kFirstPlayerColumn + hoveredPlayer);
        QVERIFY(column >= 0);
        const QPoint centre = view->visualRect(proxy->index(0, column)).center();
        moveMouse(view->viewport(), centre);

        ui::HandMatrixGroupModel* matrix = view->GetHoverMatrixModel();
        if (ranges.count(hoveredPlayer) > 0) {
            // The hover shows a copy of the stored range: the same name and groups.
            const backend::range::Tree stored =
                history.GetSnapshot(history.index(0, kFirstPlayerColumn + hoveredPlayer))
                    ->playerTrees[hoveredPlayer]
                    ->Restore();
            // The expected node points into the restored tree, so that tree is kept in a named
            // variable. Using the result of Restore() directly would leave this pointer dangling
            // after the statement.
            const TreeRangeNode* expected = backend::range::getRootsFirstChildAsRangeNode(stored);
            const TreeRangeNode* shown = matrix->GetRangeNode();
            QVERIFY(shown != nullptr);
            QCOMPARE(shown->GetName(), expected->GetName());
            QVERIFY(shown->GetRange().compare(expected->GetRange()));
            // The stored range and the shown one are compared by content, as they are separate
            // copies. The two hover models are compared by address, since they must show the same
            // node.
            QCOMPARE(view->GetHoverStatsModel()->GetRangeNode(), shown);
            QCOMPARE(matrix->GetEnvironmentAwareness().GetBoard(), std::string("2c3c4c"));
            QCOMPARE(matrix->GetEnvironmentAwareness().GetDeadcards(), std::string("9d"));
            QCOMPARE(view->GetHoverStatsModel()->GetBoard(), std::string("2c3c4c"));
        } else {
            // Without a tree the hover models are emptied completely: no range, and not even the
            // row's board is passed on.
            QCOMPARE(matrix->GetRangeNode(), nullptr);
            QCOMPARE(view->GetHoverStatsModel()->GetRangeNode(), nullptr);
            QCOMPARE(matrix->GetEnvironmentAwareness().GetBoard(), std::string());
        }

        // There is one entry for each of the ten players, hidden and empty ones included, at the
        // player's index. The ID in an entry counts from 1, so player 0 has ID 1.
        const auto& entries = view->GetHoverDiscountingCards();
        QCOMPARE(int(entries.size()), kPlayers);
        // The merged mask starts with the row's four board and dead cards and collects the other
        // players' sure cards in the loop. For the first data row that makes eight cards: 2c, 3c,
        // 4c, 9d, Ah, Ad, Qs and Qh.
        unsigned long long allExpected = cardsOf("2c3c4c9d");
        for (int player = 0; player < kPlayers; ++player) {
            QCOMPARE(entries[player].playerID, std::uint64_t(player + 1));
            const auto expected = expectedEntries.find(player);
            const unsigned long long cards =
                expected == expectedEntries.end() ? 0 : cardsOf(expected->second);
            QCOMPARE(merged(entries[player].cards), cards);
            allExpected |= cards;
        }
        if (popOver) {
            QCOMPARE(view->GetHoverStatsModel()->GetDiscountingCardsMerged(), allExpected);
            QCOMPARE(matrix->GetEnvironmentAwareness().GetDiscountingCardsMerged(), allExpected);
        }

        // The pop-over, asked for directly and through a tool-tip event over the cell.
        const QPoint inView = view->viewport()->mapTo(view, centre);
        // The direct call takes a point in the view's coordinates, while the event further down
        // uses the viewport's, so the two differ by the headers. Created without a parent, the
        // widget belongs to the test, hence the unique_ptr.
        std::unique_ptr<ui::WidgetToolTipBase> content(view->createToolTipWidget(nullptr, inView));
        QCOMPARE(content != nullptr, popOver);
        if (popOver) QVERIFY(qobject_cast<ui::HandMatrixHoverWidget*>(content.get()) != nullptr);
        content.reset();
        QHelpEvent help(QEvent::ToolTip, centre, view->viewport()->mapToGlobal(centre));
        QApplication::sendEvent(view->viewport(), &help);
        QCOMPARE(view->GetToolTipFilter()->GetCurrentToolTip() != nullptr, popOver);

        // A plain move closes it again; over the board column the hover models stay as they are.
        const auto* before = matrix->GetRangeNode();
        moveMouse(view->viewport(),
                  view->visualRect(proxy->index(0, proxyColumnOf(*proxy, 1))).center());
        QCOMPARE(view->GetToolTipFilter()->GetCurrentToolTip(), nullptr);
        QCOMPARE(matrix->GetRangeNode(), before);
        // The hover models still hold the last range at this point, so a null result over the time
        // column shows that the position decides about the pop-over and not what the models
        // contain.
        QCOMPARE(view->createToolTipWidget(
                     nullptr,
                     view->viewport()->mapTo(view, view->visualRect(proxy->index(0, 0)).center())),
                 nullptr);
    }

    // A tree without a range and no player column at all give no pop-over; removing snapshots
    // clears the hover models so that none of them keeps a range of a removed row.
    void noPlayerColumnsAndRemovedRows() {
        ui::PlayerNameModel names;
        MainHistoryTableModel history(names);
        ui::CustomRangeTreeHistoryTableModel rangeTreeHistory;
        // The four pushes become rows 3, 2, 1 and 0 in this order. Row 2 is the KK push hovered
        // first, and row 0 carries the latest state of both players, including player 1's tree
        // without a range.
        history.PushPlayerRange(0, treeWithRange("AhAd"));
        history.PushPlayerRange(0, treeWithRange("KK"));
        history.PushPlayerRange(1, Tree());  // a tree without any range
        history.PushBoard("2c3c4c");
        HistoryViewController window(history, rangeTreeHistory, names);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainHistoryTableView* view = window.GetMainHistoryView();
        auto* proxy = window.GetMainHistoryProxy();

        const QPoint cell = view->visualRect(proxy->index(2, 2)).center();
        moveMouse(view->viewport(), cell);
        QVERIFY(view->GetHoverMatrixModel()->GetRangeNode() != nullptr);
        QVERIFY(view->GetHoverWeightGroupModel()->rowCount() > 0);

        // The tree without a range shows nothing, like a missing tree.
        const QPoint empty = view->visualRect(proxy->index(0, 3)).center();
        moveMouse(view->viewport(), empty);
        QCOMPARE(view->GetHoverMatrixModel()->GetRangeNode(), nullptr);
        QCOMPARE(view->createToolTipWidget(nullptr, view->viewport()->mapTo(view, empty)), nullptr);
        // Back to the cell with a range, so that the removal below starts from filled hover
        // models. Left on the empty cell, the null checks after the removal would prove nothing.
        moveMouse(view->viewport(), cell);
        QVERIFY(view->GetHoverMatrixModel()->GetRangeNode() != nullptr);

        // Rows 2 and 3 go; the hovered range (row 2) with them.
        history.RemoveSnapshots(history.index(2, 0), history.index(3, 0));
        // No mouse event is sent between the removal and this check, so the removal itself must
        // have emptied the models. Two rows are left, and the old position now lies below the last
        // one.
        QCOMPARE(view->GetHoverMatrixModel()->GetRangeNode(), nullptr);
        QCOMPARE(view->GetHoverStatsModel()->GetRangeNode(), nullptr);
        QCOMPARE(view->createToolTipWidget(nullptr, view->viewport()->mapTo(view, cell)), nullptr);

        window.GetColumnSelectionView()->SetPlayerCheckState(0, false);
        window.GetColumnSelectionView()->SetPlayerCheckState(1, false);
        QCOMPARE(proxy->GetPlayerStartColumn(), -1);
        // Time and board are still shown, so the loop runs over real cells and checks that none of
        // them opens a pop-over.
        for (int column = 0; column < proxy->columnCount(); ++column) {
            const QPoint centre = view->visualRect(proxy->index(0, column)).center();
            moveMouse(view->viewport(), centre);
            QCOMPARE(view->createToolTipWidget(nullptr, view->viewport()->mapTo(view, centre)),
                     nullptr);
        }
    }

    // Renaming a player renames its box; the range-tree tab selects its snapshots the same way.
    void renamesAndRangeTreeTab() {
        Analysis analysis;
        auto window = analysis.window();
        analysis.main.GetPlayerNameModel()->SetPlayerName(3, "Villain");
        QVERIFY(historyBoxWithText(*window->GetColumnSelectionView(), "Villain") != nullptr);

        ui::CustomRangeTreeHistoryTableModel& treeHistory =
            *analysis.main.GetCustomRangeTreeModelController()->GetCustomRangeTreeHistoryModel();
        auto* treeProxy = window->GetCustomRangeTreeHistoryProxy();
        QCOMPARE(treeProxy->sourceModel(), &treeHistory);
        QCOMPARE(treeProxy->rowCount(), treeHistory.rowCount());
        // The push puts the new tree in row 0 above the one the history already had, which gives
        // the click below a row 1 to go to. The highlight must follow even though the window has
        // not been shown yet.
        treeHistory.PushTree(treeWithRange("AA"), "second");
        QCOMPARE(selectedWindowRow(*window->GetCustomRangeTreeHistoryView()), 0);
        // Counting starts after the push, so the signal counted is the one from the click.
        int changed = 0;
        connect(&treeHistory, &ui::CustomRangeTreeHistoryTableModel::snapshotChanged, this,
                [&changed] { ++changed; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The range-tree page is behind the first tab. It is brought to the front before the
        // click, so that its table is visible and laid out.
        qobject_cast<QTabWidget*>(window->centralWidget())->setCurrentIndex(1);
        clickCell(*window->GetCustomRangeTreeHistoryView(), 1, 0);
        QCOMPARE(changed, 1);
        QCOMPARE(selectedWindowRow(*window->GetCustomRangeTreeHistoryView()), 1);
    }

    // Closing saves the appearance under "historyWindow" and destroys the window; the next one
    // restores it from there and starts from the default columns.
    // Beyond their memory budgets both histories drop their oldest rows, each announced as the
    // last row's removal, and the window says how far back each reaches.
    void budgetDropsOldestRowsAndWindowSaysSo() {
        ui::PlayerNameModel names;
        MainHistoryTableModel history(names, nullptr, 48 * 1024);
        ui::CustomRangeTreeHistoryTableModel rangeTreeHistory(nullptr, 48 * 1024);
        QAbstractItemModelTester mainTester(&history);
        QAbstractItemModelTester treeTester(&rangeTreeHistory);
        HistoryViewController window(history, rangeTreeHistory, names);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        auto* mainReach = window.findChild<QLabel*>("mainHistoryReach");
        auto* treeReach = window.findChild<QLabel*>("rangeTreeHistoryReach");
        QVERIFY(mainReach != nullptr && treeReach != nullptr);
        QCOMPARE(mainReach->text(), QString());

        // The text the window shows for a history table: its oldest row's time, the steps that
        // went and the budget.
        const auto expected = [](const QAbstractItemModel& model, int dropped, std::size_t budget) {
            // The oldest row is the last one, and its time is read from the table itself. The
            // label and the table must therefore show the same time in the same format.
            const QString oldest = model.index(model.rowCount() - 1, 0).data().toString();
            if (dropped == 0) return QString("The history holds every step since %1.").arg(oldest);
            return QString(
                       "The history reaches back to %1: %2 older step%3 went to keep it "
                       "within %4 kB.")
                .arg(oldest)
                .arg(dropped)
                .arg(dropped == 1 ? "" : "s")
                .arg(budget / 1024);
        };

        // The signal's arguments are the parent, the first row and the last row, which is why the
        // loop reads positions 1 and 2. The spies are emptied in each round so that they hold the
        // removals of one push.
        QSignalSpy mainRemoved(&history, &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy treeRemoved(&rangeTreeHistory, &QAbstractItemModel::rowsAboutToBeRemoved);
        Tree tree = treeWithRange(testSupport::heavyRangeText(3));
        auto& range = static_cast<TreeRangeNode&>(*tree.GetRoot().GetChildren().front());
        for (int i = 0; i < 120; ++i) {
            // Each round alters the same tree, so consecutive pushes differ in content. The last
            // argument stays between 1 and 999: round 24 gives 985, and round 25 wraps to 27.
            range.GetRange().AddSuits(i % 169, 0xFFFF, 1 + (i * 41) % 999);
            const int mainRows = history.rowCount();
            const int treeRows = rangeTreeHistory.rowCount();
            mainRemoved.clear();
            treeRemoved.clear();
            history.PushPlayerRange(i % kPlayers, tree);
            rangeTreeHistory.PushTree(tree, QString("edit %1").arg(i));
            // Each removal is of the last row at that moment.
            for (const auto* spy : {&mainRemoved, &treeRemoved}) {
                // The new row is inserted before old ones are dropped, so counting starts at the
                // old count plus one. With 5 rows before the push there are 6, and two removals
                // must name row 5 and then row 4. A single removal of both rows would fail here.
                int rows = spy == &mainRemoved ? mainRows + 1 : treeRows + 1;
                for (const QList<QVariant>& removal : *spy) {
                    QCOMPARE(removal.at(1).toInt(), rows - 1);
                    QCOMPARE(removal.at(2).toInt(), rows - 1);
                    --rows;
                }
            }
            QCOMPARE(history.rowCount(), mainRows + 1 - int(mainRemoved.size()));
            QCOMPARE(history.GetCurrentIndex().row(), 0);
            QVERIFY(history.GetHistory().GetHeldBytes() <= 48 * 1024);
            // The label is compared right after the push, without running the event loop, so it
            // must be updated within the push. This also covers the rounds before anything is
            // dropped, where the sentence is a different one.
            QCOMPARE(mainReach->text(),
                     expected(history, history.GetHistory().GetDroppedCount(), 48 * 1024));
            QCOMPARE(treeReach->text(),
                     expected(rangeTreeHistory, rangeTreeHistory.GetHistory().GetDroppedCount(),
                              48 * 1024));
        }
        QVERIFY(history.GetHistory().GetDroppedCount() > 0);
        QVERIFY(rangeTreeHistory.GetHistory().GetDroppedCount() > 0);
        // No step may get lost or be counted twice: what is kept and what was dropped add up to
        // the 120 pushes.
        QCOMPARE(history.rowCount() + history.GetHistory().GetDroppedCount(), 120);
        QVERIFY(mainReach->text().contains(
            QString("%1 older steps went").arg(history.GetHistory().GetDroppedCount())));
        // The oldest row kept holds the push that many steps in.
        const int oldest = history.GetHistory().GetDroppedCount();
        // With d steps dropped, pushes 0 to d - 1 are gone and the last row is push d, made for
        // player d % 10. If d were 37, that row would have to hold a node for player 7, in source
        // column 10.
        const auto* stored =
            history
                .data(history.index(history.rowCount() - 1, kFirstPlayerColumn + oldest % kPlayers),
                      Qt::UserRole)
                .value<const backend::serialization::StoredNode*>();
        QVERIFY(stored != nullptr);
        // The two histories drop independently and can have different counts, so the name of the
        // oldest tree is worked out from the tree history's own count.
        QCOMPARE(rangeTreeHistory.index(rangeTreeHistory.rowCount() - 1, 1).data().toString(),
                 QString("edit %1").arg(rangeTreeHistory.GetHistory().GetDroppedCount()));
    }

    // The sentence under a history says what the history holds: every step, or how many older
    // steps went to keep it within its budget, or, when what it must keep takes more than the
    // budget, which steps those are and what they take (two EV/FE steps of 160 MB each are more
    // than 256 MB, and no older step going would make them less).
    void reachSentenceSaysWhatTheHistoryHolds_data() {
        QTest::addColumn<int>("snapshots");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<qulonglong>("held");
        QTest::addColumn<qulonglong>("budget");
        QTest::addColumn<bool>("currentIsOldest");
        // The @T in these texts is replaced by the formatted time when the row runs.
        QTest::addColumn<QString>("said");
        constexpr qulonglong MB = 1024 * 1024;
        // Nothing was dropped, so the plain sentence is expected even though 300 MB are held
        // against a budget of 256 MB. The dropped count is decided before the sizes.
        QTest::newRow("every step")
            << 5 << 0 << 300 * MB << 256 * MB << false << "The history holds every step since @T.";
        QTest::newRow("within the budget")
            << 40 << 1 << 250 * MB << 256 * MB << false
            << "The history reaches back to @T: 1 older step went to keep it within 256 MB.";
        // A budget below one megabyte is written in kB: 48 * 1024 bytes read as 48 kB.
        QTest::newRow("within the budget, kB")
            << 40 << 7 << qulonglong(40 * 1024) << qulonglong(48 * 1024) << false
            << "The history reaches back to @T: 7 older steps went to keep it within 48 kB.";
        QTest::newRow("two EV/FE steps beyond the budget")
            << 2 << 3 << 320 * MB << 256 * MB << false
            << "The history reaches back to @T: 3 older steps went. It always keeps the current "
               "step and the one before it, which take 320 MB together, more than its 256 MB.";
        // When the current step is the oldest, the sentence speaks of the steps after it, one less
        // than the number of snapshots: two snapshots give "the 1 step", the four in the next row
        // "the 3 steps".
        QTest::newRow("undone to the oldest step")
            << 2 << 1 << 300 * MB << 256 * MB << true
            << "The history reaches back to @T: 1 older step went. It keeps the current step and "
               "the 1 step after it, which take 300 MB together, more than its 256 MB.";
        QTest::newRow("undone to the oldest of four")
            << 4 << 2 << 500 * MB << 256 * MB << true
            << "The history reaches back to @T: 2 older steps went. It keeps the current step and "
               "the 3 steps after it, which take 500 MB together, more than its 256 MB.";
        // Holding exactly the budget still counts as within it; the longer sentence needs more
        // than 256 MB.
        QTest::newRow("at the budget exactly")
            << 2 << 2 << 256 * MB << 256 * MB << false
            << "The history reaches back to @T: 2 older steps went to keep it within 256 MB.";
    }
    void reachSentenceSaysWhatTheHistoryHolds() {
        QFETCH(int, snapshots);
        QFETCH(int, dropped);
        QFETCH(qulonglong, held);
        QFETCH(qulonglong, budget);
        QFETCH(bool, currentIsOldest);
        QFETCH(QString, said);
        // The reach is filled in by hand, so sizes of hundreds of megabytes can be tested without
        // allocating them.
        ui::HistoryReach reach;
        reach.snapshots = snapshots;
        reach.dropped = dropped;
        reach.oldest = std::chrono::system_clock::now();
        reach.heldBytes = held;
        reach.budgetBytes = budget;
        reach.currentIsOldest = currentIsOldest;
        // The expected time comes from the same time point as the reach, so a second passing
        // between the two calls cannot make the texts differ.
        const QString when = ui::timeHelper::formatTime(reach.oldest, "%Y-%m-%d %H:%M:%S");
        QCOMPARE(ui::historyReachText(reach), QString(said).replace("@T", when));
    }

    // A real history whose two kept steps take more than its budget: the window says so, and so
    // after an undo to the oldest step.
    void windowSaysWhatTwoStepsBeyondTheBudgetTake() {
        ui::PlayerNameModel names;
        constexpr std::size_t budget = 4 * 1024;
        MainHistoryTableModel history(names, nullptr, budget);
        ui::CustomRangeTreeHistoryTableModel rangeTreeHistory(nullptr, budget);
        HistoryViewController window(history, rangeTreeHistory, names);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        auto* mainReach = window.findChild<QLabel*>("mainHistoryReach");
        QVERIFY(mainReach != nullptr);
        Tree tree = treeWithRange(testSupport::heavyRangeText(3));
        for (int i = 0; i < 4; ++i) {
            auto& range = static_cast<TreeRangeNode&>(*tree.GetRoot().GetChildren().front());
            range.GetRange().AddSuits(i, 0xFFFF, 100 + i);
            history.PushPlayerRange(i % kPlayers, tree);
        }
        // Four heavy pushes against 4 kB leave the current step and the one before it; these two
        // stay although they exceed the budget together.
        QCOMPARE(history.rowCount(), 2);
        const auto& kept = history.GetHistory();
        QVERIFY(kept.GetHeldBytes() > budget);
        // The lambda reads the history when it is called, so the second use picks up the state
        // after the undo. The held size is shifted right by 10 bits, which rounds down to whole
        // kB.
        const auto said = [&](const QString& whatItKeeps) {
            const QString oldest = history.index(history.rowCount() - 1, 0).data().toString();
            return QString(
                       "The history reaches back to %1: %2 older steps went. %3, which take "
                       "%4 kB together, more than its 4 kB.")
                .arg(oldest)
                .arg(kept.GetDroppedCount())
                .arg(whatItKeeps)
                .arg(kept.GetHeldBytes() >> 10);
        };
        // The expected sentence has a fixed plural "steps", so it fits only when at least two
        // steps were dropped.
        QVERIFY(kept.GetDroppedCount() > 1);
        QCOMPARE(mainReach->text(), said("It always keeps the current step and the one before it"));
        // The undo makes the older of the two rows current. Neither row goes, but the sentence
        // must change from the step before the current one to the step after it.
        history.Undo();
        QCOMPARE(history.rowCount(), 2);
        QCOMPARE(mainReach->text(), said("It keeps the current step and the 1 step after it"));
    }

    void closeDestroysAndNextWindowStartsFresh() {
        Analysis analysis;
        // The window deletes itself when closed, so no smart pointer may own it. The QPointer does
        // not own it either; it turns null once the window is gone, which the test waits for after
        // closing.
        QPointer<HistoryViewController> window = new HistoryViewController(
            analysis.history(),
            *analysis.main.GetCustomRangeTreeModelController()->GetCustomRangeTreeHistoryModel(),
            *analysis.main.GetPlayerNameModel());
        window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        // Both changes depart from the default columns on purpose: the last check shows that a new
        // window does not bring them back, unlike its position and state.
        window->GetColumnSelectionView()->SetDeadcardsCheckState(true);
        window->GetColumnSelectionView()->SetPlayerCheckState(0, false);
        // Position and size are taken before the close, since the window no longer exists when the
        // settings are read. pos() includes the window frame, so this rectangle is not the same as
        // geometry().
        const QRect rect(window->pos(), window->size());
        QVERIFY(window->close());
        // Deletion on close is deferred to the event loop, so the test has to wait for it with
        // events running.
        QTRY_VERIFY(window.isNull());
        {
            QSettings native(ui::settingsHelper::organization, ui::settingsHelper::application);
            QCOMPARE(native.value("historyWindow/rect").toRect(), rect);
            QCOMPARE(native.value("historyWindow/maximized").toBool(), true);
            QVERIFY(native.contains("historyWindow/dockState"));
        }

        auto next = analysis.window();
        // The new window has not been shown yet, so its maximized state can only come from the
        // saved settings.
        QVERIFY(next->windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(shownSourceColumns(*next->GetMainHistoryProxy()),
                 (std::vector<int>{0, 1, kFirstPlayerColumn, kFirstPlayerColumn + 1}));
    }
};

// The test class is declared in a source file, so the code moc generates for it is included after
// the class. Without that include its meta-object would be missing at link time.
CORVANE_QTEST_MAIN(HistoryWindowTest)
#include "historyWindowTest.moc"

/*
 * Tests a table model that shows the 52 cards and marks them as board cards, with a position, or
 * as dead cards. The helpers read the state through two routes, the model's text getters and the
 * marks in its cells, so a disagreement between them shows up as a failure. Fixed examples drive
 * texts and clicks through applyStep, while the deal tests and the seeded random run call the
 * model directly. checkInvariants ties these together by testing the same rules after table rows,
 * deals and random steps. Keyboard modifiers come from a field of the test object, so
 * control-clicks need attachModifiers to have run on the model first.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "support/qtTestMain.h"
#include "ui/model/cards/cardSelectionTableModel.h"

using ui::CardSelectionTableModel;
using ui::CardTableItemInfo;

// QTest::addColumn and QFETCH store values in a QVariant, which needs this declaration for the
// enum.
Q_DECLARE_METATYPE(CardSelectionTableModel::DisplayFormat)

namespace {

// What a step does to the model.
enum class Step { Board, Dead, Click, ControlClick, Unclick, ControlUnclick };

// Searches by card text because a card's row and column depend on the display format. A text that
// matches no cell gives an invalid index.
QModelIndex indexOfCard(const CardSelectionTableModel& model, const QString& card) {
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            if (model.GetCardTableItemInfo(index)->cardText == card) return index;
        }
    }
    return QModelIndex();
}

// Collects the cells row by row. The pointers come from the model and are not owned by the caller;
// snapshotOf copies the values instead, so that it can keep an earlier state.
std::vector<const CardTableItemInfo*> allCells(const CardSelectionTableModel& model) {
    std::vector<const CardTableItemInfo*> cells;
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            cells.push_back(model.GetCardTableItemInfo(model.index(row, column)));
    return cells;
}

// The board cards in the order of their positions ("7c2dAh" for 7c at 0, 2d at 1, Ah at 2).
QString boardByPositions(const CardSelectionTableModel& model) {
    // The map sorts by position. Appending with += keeps two cards that claim the same position
    // both visible in the result, so a clash lengthens the text instead of hiding a card.
    std::map<int, QString> byPosition;
    for (const CardTableItemInfo* cell : allCells(model))
        if (cell->isBoardCard) byPosition[cell->boardPosition] += cell->cardText;
    QString text;
    for (const auto& entry : byPosition) text += entry.second;
    return text;
}

// Dead cells in table order.
QString deadCells(const CardSelectionTableModel& model) {
    QString text;
    // Walks the ranks from ace to two and the suits in the order d, h, s, c, whatever the display
    // format. For k = 5 the rank index is 1 and the suit index is 1, which gives "Kh".
    for (int k = 0; k < 52; ++k) {
        const QString card = QString(QChar("AKQJT98765432"[k / 4])) + QChar("dhsc"[k % 4]);
        if (model.GetCardTableItemInfo(indexOfCard(model, card))->isDeadCard) text += card;
    }
    return text;
}

// Cuts the text into two-character cards and drops order and duplicates. A single character left
// at the end is ignored: "AhKd7" gives Ah and Kd. Callers that care about duplicates compare the
// set's size with the expected count.
std::set<QString> piecesOf(const QString& text) {
    std::set<QString> pieces;
    for (int i = 0; i + 1 < text.size(); i += 2) pieces.insert(text.mid(i, 2));
    return pieces;
}

// Holds copies of the texts and cells, so it still describes the old state after the model is
// edited.
struct Snapshot {
    QString board;
    QString dead;
    std::vector<CardTableItemInfo> cells;
    bool operator==(const Snapshot& other) const {
        if (board != other.board || dead != other.dead) return false;
        // Indexes both lists by the size of this one, so both snapshots must have the same number
        // of cells. That holds for two snapshots of one model in the same display format; after a
        // format switch the cells would be listed in another order.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const CardTableItemInfo& a = cells[i];
            const CardTableItemInfo& b = other.cells[i];
            if (a.cardText != b.cardText || a.isBoardCard != b.isBoardCard ||
                a.isDeadCard != b.isDeadCard || a.boardPosition != b.boardPosition)
                return false;
        }
        return true;
    }
};

Snapshot snapshotOf(const CardSelectionTableModel& model) {
    Snapshot snapshot{model.GetBoardCards(), model.GetDeadcards(), {}};
    for (const CardTableItemInfo* cell : allCells(model)) snapshot.cells.push_back(*cell);
    return snapshot;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// it is named after. QFETCH looks columns up by name, so the names and types in both must agree.
class CardSelectionTableModelTest : public QObject {
    Q_OBJECT

    Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;

    // For Board and Dead the argument is a whole text; for the four click steps it is one card.
    // The modifiers are set before the model is called and cleared afterwards, so a control-click
    // does not leak into the next step.
    void applyStep(CardSelectionTableModel& model, Step step, const QString& argument) {
        modifiers_ = (step == Step::ControlClick || step == Step::ControlUnclick)
                         ? Qt::ControlModifier
                         : Qt::NoModifier;
        const bool positive = step == Step::Click || step == Step::ControlClick;
        switch (step) {
            case Step::Board:
                model.SetBoardCards(argument);
                break;
            case Step::Dead:
                model.SetDeadcards(argument);
                break;
            default:
                // Using the same index for both corners makes a selection of exactly one cell. The
                // flag tells the model whether the cell was selected or deselected.
                model.SetSelection(
                    QItemSelection(indexOfCard(model, argument), indexOfCard(model, argument)),
                    positive);
        }
        modifiers_ = Qt::NoModifier;
    }

    void attachModifiers(CardSelectionTableModel& model) {
        // The lambda reads modifiers_ each time it is called, so a change to the field takes
        // effect without attaching again. It captures this, so the test object must outlive the
        // model's use of it.
        model.SetModifierSource([this] { return modifiers_; });
    }

    // Every rule the model keeps after any edit.
    static void checkInvariants(const CardSelectionTableModel& model) {
        // A failing check macro returns from this function only. The caller carries on unless it
        // asks QTest::currentTestFailed(), as the random run does.
        std::set<int> positions;
        std::set<QString> boardCells;
        std::set<QString> deadCellSet;
        for (const CardTableItemInfo* cell : allCells(model)) {
            QVERIFY2(!(cell->isBoardCard && cell->isDeadCard), qPrintable(cell->cardText));
            // The flag and the position must agree: a negative position means the card is not on
            // the board.
            QCOMPARE(cell->isBoardCard, cell->boardPosition >= 0);
            if (cell->isBoardCard) {
                // The insert reports false when the position is already taken, which catches two
                // cards at one position.
                QVERIFY(positions.insert(cell->boardPosition).second);
                boardCells.insert(cell->cardText);
            }
            if (cell->isDeadCard) deadCellSet.insert(cell->cardText);
        }
        QVERIFY(positions.size() <= 5);
        // The positions are distinct, so a first value of 0 and a last value of size - 1 prove
        // there are no gaps. Positions 0, 1 and 3 fail because the last is 3 and not 2. The guard
        // is needed because an empty set has no first element to read.
        if (!positions.empty()) {
            QCOMPARE(*positions.begin(), 0);
            QCOMPARE(*positions.rbegin(), int(positions.size()) - 1);
        }
        const QString board = model.GetBoardCards();
        // Compares order as well as content, while the set comparison after it also catches a
        // board text that names a card whose cell is not marked.
        QCOMPARE(board, boardByPositions(model));
        QCOMPARE(piecesOf(board), boardCells);
        QCOMPARE(piecesOf(model.GetDeadcards()), deadCellSet);
        for (const QString& dead : piecesOf(model.GetDeadcards()))
            QVERIFY2(!boardCells.count(dead), qPrintable(dead));
    }

private slots:
    void modelContract_data() {
        QTest::addColumn<CardSelectionTableModel::DisplayFormat>("format");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // The cell at row 2, column 1 tells the two layouts apart: it is the third suit with the
        // second rank in one, and the third rank with the second suit in the other.
        QTest::addColumn<QString>("cardAt2x1");
        QTest::newRow("suits in rows") << CardSelectionTableModel::SuitsInRows << 4 << 13 << "Ks";
        QTest::newRow("ranks in rows") << CardSelectionTableModel::RanksInRows << 13 << 4 << "Qh";
    }
    void modelContract() {
        QFETCH(CardSelectionTableModel::DisplayFormat, format);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QString, cardAt2x1);
        CardSelectionTableModel model(format);
        // The tester follows the model's signals for as long as it lives and reports breaches of
        // the item model contract as test failures, so it also covers the edits made further down.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(model.columnCount(), columns);
        // Cells of a table have no children, so asking with a valid parent must give zero rows and
        // columns.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.columnCount(model.index(0, 0)), 0);

        // Every card once; the text of each cell as its tool tip.
        std::set<QString> cards;
        for (const CardTableItemInfo* cell : allCells(model)) {
            QVERIFY(cell != nullptr);
            cards.insert(cell->cardText);
            QCOMPARE(cell->boardPosition, -1);
            QVERIFY(!cell->isBoardCard && !cell->isDeadCard);
        }
        // Both layouts have 4 x 13 = 52 cells, so 52 distinct texts mean that no card is missing
        // or repeated.
        QCOMPARE(int(cards.size()), 52);
        const QModelIndex index = model.index(2, 1);
        QCOMPARE(model.data(index, Qt::ToolTipRole).toString(), cardAt2x1);
        // The default display role carries a pointer to the cell's data, not text. An invalid
        // index must give a null pointer.
        QCOMPARE(model.data(index).value<const CardTableItemInfo*>()->cardText, cardAt2x1);
        QVERIFY(model.data(QModelIndex()).value<const CardTableItemInfo*>() == nullptr);
        QVERIFY(!model.data(index, Qt::EditRole).isValid());
        QCOMPARE(model.flags(index), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QVERIFY(!model.setData(index, QStringLiteral("x")));
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(1, 1));
        QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
        // The lookup by name must find the same id as the lookup by type, so the pointer type has
        // to be registered under its fully qualified name.
        QCOMPARE(QMetaType::type("const ui::CardTableItemInfo*"),
                 qMetaTypeId<const CardTableItemInfo*>());

        // The format switch is a reset; the cells keep their marks.
        model.SetBoardCards(QStringLiteral("AhKd7c"));
        // Created after the board is set, so that only the format switch can be counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        const auto other = format == CardSelectionTableModel::SuitsInRows
                               ? CardSelectionTableModel::RanksInRows
                               : CardSelectionTableModel::SuitsInRows;
        model.SetDisplayFormat(other);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.GetDisplayFormat(), other);
        QCOMPARE(model.rowCount(), columns);
        // Kd was second in the text, so it holds position 1. It is looked up again by its text
        // because the switch moved it to another row and column.
        QCOMPARE(model.GetCardTableItemInfo(indexOfCard(model, "Kd"))->boardPosition, 1);
    }

    // One table over the board text forms, the dead-card text and clicks. Each row starts from a
    // model holding startBoard and startDead, applies one or two steps and reads the texts, the
    // cells (board cards in position order, dead cells in table order) and the signals of the
    // last step.
    void examples_data() {
        QTest::addColumn<CardSelectionTableModel::DisplayFormat>("format");
        QTest::addColumn<QString>("startBoard");
        QTest::addColumn<QString>("startDead");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("dead");
        QTest::addColumn<int>("cardsChanged");
        QTest::addColumn<int>("dataChanged");

        // The steps travel as plain integers because QList<int> is already known to QVariant;
        // examples() casts them back to Step.
        const int board = int(Step::Board);
        const int dead = int(Step::Dead);
        const int click = int(Step::Click);
        const int controlClick = int(Step::ControlClick);
        const int unclick = int(Step::Unclick);
        const int controlUnclick = int(Step::ControlUnclick);
        // The rows below fill these fields by position, so a new field must go in at the same
        // place in every row.
        struct Row {
            const char* name;
            QString startBoard, startDead;
            QList<int> steps;
            QStringList arguments;
            // board is the text the model returns, while positions is rebuilt from the cells.
            // Clicks put the first three cards in descending rank order and leave later ones in
            // place: 7c2dAhKs5h becomes Ah7c2dKs5h even when a sixth card is refused. Removing a
            // card closes the gap, so control-clicking Kd in AhKd7c2s3h moves 2s from position 3
            // to 2.
            QString board, positions, dead;
            // Clicks announce cardsChanged even when they alter nothing, but setting the same
            // board again or changing only the dead text does not. dataChanged is expected once in
            // every row.
            int cardsChanged, dataChanged;
        };
        // A filled starting board makes a refused text visible: the board is cleared and
        // cardsChanged fires once. From an empty board the same refusal gives no cardsChanged.
        const QString some = QStringLiteral("2c3c4c");
        // A closing suit letter applies to all the ranks before it, while r, x and z deal out
        // mixed suits: AK72Tx gives h, c, d, s and h again. Only the last five ranks count, so
        // AKQJT9h starts at the king. A repeated card refuses the whole text, as in AAAz, where
        // the second and third ace would both be spades. Two cards are refused too, unless the
        // text equals the current board: after clicking Kd and Ah, AhKd is kept but KdAh clears
        // it.
        const std::vector<Row> rows = {
            {"lower-case ranks", "", "", {board}, {"ahkd7c"}, "AhKd7c", "AhKd7c", "", 1, 1},
            {"shorthand r", "", "", {board}, {"AK7r"}, "AdKh7c", "AdKh7c", "", 1, 1},
            {"shorthand z", "", "", {board}, {"AK7z"}, "AcKs7s", "AcKs7s", "", 1, 1},
            {"shorthand x, five",
             "",
             "",
             {board},
             {"AK72Tx"},
             "AhKc7d2sTh",
             "AhKc7d2sTh",
             "",
             1,
             1},
            {"one suit", "", "", {board}, {"QJTs"}, "QsJsTs", "QsJsTs", "", 1, 1},
            {"shorthand inside text",
             "",
             "",
             {board},
             {"board AK7x"},
             "AhKc7d",
             "AhKc7d",
             "",
             1,
             1},
            {"two cards", some, "", {board}, {"AhKh"}, "", "", "", 1, 1},
            {"blanks", some, "", {board}, {"Ah Kh 7h"}, "", "", "", 1, 1},
            {"six cards", some, "", {board}, {"AhKh7h2c3c4c"}, "", "", "", 1, 1},
            {"upper-case suit", some, "", {board}, {"AH"}, "", "", "", 1, 1},
            {"six ranks and a suit",
             "",
             "",
             {board},
             {"AKQJT9h"},
             "KhQhJhTh9h",
             "KhQhJhTh9h",
             "",
             1,
             1},
            {"a card twice", some, "", {board}, {"AAAz"}, "", "", "", 1, 1},
            {"a card twice in full", some, "", {board}, {"AhAh7c"}, "", "", "", 1, 1},
            {"same board again", "AhKd7c", "", {board}, {"AhKd7c"}, "AhKd7c", "AhKd7c", "", 0, 1},
            {"two clicked cards set again",
             "",
             "",
             {click, click, board},
             {"Kd", "Ah", "AhKd"},
             "AhKd",
             "AhKd",
             "",
             0,
             1},
            {"two typed cards",
             "",
             "",
             {click, click, board},
             {"Kd", "Ah", "KdAh"},
             "",
             "",
             "",
             1,
             1},
            {"empty stays empty", "", "", {board}, {"xyz"}, "", "", "", 0, 1},
            {"text keeps its order",
             "",
             "",
             {board},
             {"7c2dAhKs5h"},
             "7c2dAhKs5h",
             "7c2dAhKs5h",
             "",
             1,
             1},
            {"then a click rewrites it",
             "",
             "",
             {board, click},
             {"7c2dAhKs5h", "Qd"},
             "Ah7c2dKs5h",
             "Ah7c2dKs5h",
             "",
             1,
             1},
            {"click adds at the next position",
             "7c2dAh",
             "",
             {click},
             {"Ks"},
             "Ah7c2dKs",
             "Ah7c2dKs",
             "",
             1,
             1},
            {"control-click a flop card",
             "AhKd7c2s3h",
             "",
             {controlClick},
             {"Kd"},
             "Ah7c2s3h",
             "Ah7c2s3h",
             "Kd",
             1,
             1},
            {"control-click a free card",
             "AhKd7c",
             "",
             {controlClick},
             {"Qs"},
             "AhKd7c",
             "AhKd7c",
             "Qs",
             1,
             1},
            {"control-unclick a free card",
             "AhKd7c",
             "",
             {controlUnclick},
             {"Qs"},
             "AhKd7c",
             "AhKd7c",
             "Qs",
             1,
             1},
            {"unclick a dead card",
             "AhKd7c",
             "Qs2c",
             {unclick},
             {"Qs"},
             "AhKd7c",
             "AhKd7c",
             "2c",
             1,
             1},
            {"unclick a free card", "AhKd7c", "", {unclick}, {"Qs"}, "AhKd7c", "AhKd7c", "", 1, 1},
            {"unclick the turn",
             "AhKd7c2s3h",
             "",
             {unclick},
             {"2s"},
             "AhKd7c3h",
             "AhKd7c3h",
             "",
             1,
             1},
            {"unclick a flop card",
             "AhKd7c2s3h",
             "",
             {unclick},
             {"Ah"},
             "Kd7c2s3h",
             "Kd7c2s3h",
             "",
             1,
             1},
            {"click a sixth card",
             "AhKd7c2s3h",
             "",
             {click},
             {"Qs"},
             "AhKd7c2s3h",
             "AhKd7c2s3h",
             "",
             1,
             1},
            {"click a dead card", "AhKd7c", "Qs", {click}, {"Qs"}, "AhKd7c", "AhKd7c", "Qs", 1, 1},
            {"click a board card", "AhKd7c", "", {click}, {"Kd"}, "AhKd7c", "AhKd7c", "", 1, 1},
            {"click the turn", "AhKd7c", "", {click}, {"2s"}, "AhKd7c2s", "AhKd7c2s", "", 1, 1},
            {"dead text upper-cased", "", "", {dead}, {"ahkd"}, "", "", "AhKd", 0, 1},
            {"dead text leaves board cards out",
             "AhKd7c",
             "",
             {dead},
             {"AhQs"},
             "AhKd7c",
             "AhKd7c",
             "Qs",
             0,
             1},
            {"bad dead text", "", "Qs", {dead}, {"Qs2"}, "", "", "", 0, 1},
            {"upper-case suit in dead text", "", "Qs", {dead}, {"QS"}, "", "", "", 0, 1},
            {"board drops its cards from the dead text",
             "",
             "Qs2c",
             {board},
             {"QsJsTs"},
             "QsJsTs",
             "QsJsTs",
             "2c",
             1,
             1},
        };
        // Runs every row in both layouts with the same expectations, since texts, positions and
        // signal counts must not depend on the layout. The suffix keeps the row names distinct.
        for (const auto format :
             {CardSelectionTableModel::SuitsInRows, CardSelectionTableModel::RanksInRows}) {
            for (const Row& row : rows) {
                QTest::addRow("%s, %s", row.name,
                              format == CardSelectionTableModel::SuitsInRows ? "suits" : "ranks")
                    << format << row.startBoard << row.startDead << row.steps << row.arguments
                    << row.board << row.positions << row.dead << row.cardsChanged
                    << row.dataChanged;
            }
        }
    }
    void examples() {
        QFETCH(CardSelectionTableModel::DisplayFormat, format);
        QFETCH(QString, startBoard);
        QFETCH(QString, startDead);
        QFETCH(QList<int>, steps);
        QFETCH(QStringList, arguments);
        QFETCH(QString, board);
        QFETCH(QString, positions);
        QFETCH(QString, dead);
        QFETCH(int, cardsChanged);
        QFETCH(int, dataChanged);

        CardSelectionTableModel model(format);
        attachModifiers(model);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The board goes in first because a dead text leaves out cards that are on the board. The
        // two comparisons that follow make sure the step really begins from the state named in the
        // row.
        model.SetBoardCards(startBoard);
        model.SetDeadcards(startDead);
        QCOMPARE(model.GetBoardCards(), startBoard);
        QCOMPARE(model.GetDeadcards(), startDead);

        for (int i = 0; i < steps.size(); ++i) {
            // New spies for each step mean the counts cover that step alone; earlier steps only
            // prepare the state and are not checked.
            QSignalSpy cardsSpy(&model, &CardSelectionTableModel::cardsChanged);
            QSignalSpy dataSpy(&model, &QAbstractItemModel::dataChanged);
            applyStep(model, Step(steps[i]), arguments.value(i));
            if (i + 1 < steps.size()) continue;

            QCOMPARE(model.GetBoardCards(), board);
            QCOMPARE(boardByPositions(model), positions);
            QCOMPARE(model.GetDeadcards(), dead);
            QCOMPARE(deadCells(model), dead);
            QCOMPARE(cardsSpy.count(), cardsChanged);
            QCOMPARE(dataSpy.count(), dataChanged);
            // With no signal expected the spy is empty, and last() on an empty list is not
            // allowed.
            if (cardsChanged > 0) {
                QCOMPARE(cardsSpy.last().at(0).toString(), board);
                QCOMPARE(cardsSpy.last().at(1).toString(), dead);
            }
            // dataChanged covers the whole table with valid corners.
            const QModelIndex topLeft = dataSpy.last().at(0).toModelIndex();
            const QModelIndex bottomRight = dataSpy.last().at(1).toModelIndex();
            QCOMPARE(topLeft, model.index(0, 0));
            QCOMPARE(bottomRight, model.index(model.rowCount() - 1, model.columnCount() - 1));
        }
        checkInvariants(model);
    }

    // Clicks emit cardsChanged before dataChanged, so listeners of either see the new texts.
    void clickSignalOrder() {
        CardSelectionTableModel model;
        QStringList order;
        // Model and test object live in the same thread, so both lambdas run inside SetSelection
        // and the list is complete when it returns.
        connect(&model, &CardSelectionTableModel::cardsChanged, this,
                [&order] { order << QStringLiteral("cards"); });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&order] { order << QStringLiteral("data"); });
        const QModelIndex ah = indexOfCard(model, QStringLiteral("Ah"));
        model.SetSelection(QItemSelection(ah, ah), true);
        QCOMPARE(order, QStringList({"cards", "data"}));
    }

    // A deal gives three to five distinct cards, none of them dead, in the order they were drawn;
    // other counts change nothing.
    void dice_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expectedCards");
        QTest::newRow("five") << 5 << 5;
        QTest::newRow("four") << 4 << 4;
        QTest::newRow("three") << 3 << 3;
        // Refused counts are expected to leave the board of a new model empty, hence zero cards.
        // The negative count and the one larger than the deck test both ends.
        QTest::newRow("two: nothing") << 2 << 0;
        QTest::newRow("six: nothing") << 6 << 0;
        QTest::newRow("minus one: nothing") << -1 << 0;
        QTest::newRow("53: nothing") << 53 << 0;
    }
    void dice() {
        QFETCH(int, count);
        QFETCH(int, expectedCards);
        // 45 dead cards leave exactly seven to deal from.
        const QString live = QStringLiteral("AhKd7c2s3h4d5c");
        QString deadText;
        for (int k = 0; k < 52; ++k) {
            const QString card = QString(QChar("AKQJT98765432"[k / 4])) + QChar("dhsc"[k % 4]);
            if (!piecesOf(live).count(card)) deadText += card;
        }
        // One deal shows only one outcome, so the checks are repeated. A new model each time keeps
        // the board empty beforehand and lets the refused counts be checked against an empty text.
        for (int round = 0; round < 40; ++round) {
            CardSelectionTableModel model;
            QAbstractItemModelTester tester(&model,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            model.SetDeadcards(deadText);
            QSignalSpy cardsSpy(&model, &CardSelectionTableModel::cardsChanged);
            model.DiceCards(count);
            const QString board = model.GetBoardCards();
            // Each card takes two characters. The length fixes the number of cards, and the set
            // size in the next check shows that they are distinct.
            QCOMPARE(board.size(), 2 * expectedCards);
            QCOMPARE(int(piecesOf(board).size()), expectedCards);
            for (const QString& card : piecesOf(board)) QVERIFY(piecesOf(live).count(card));
            QCOMPARE(boardByPositions(model), board);
            QCOMPARE(cardsSpy.count(), expectedCards > 0 ? 1 : 0);
            QCOMPARE(model.GetDeadcards(), deadText);
            checkInvariants(model);
        }
    }

    // With only the four aces live, five cards cannot be dealt; three come from the aces.
    void diceWithTooFewLiveCards() {
        CardSelectionTableModel model;
        QString allButTheAces;
        // Values 0 to 3 are the aces in this numbering, so starting at 4 marks the other 48 cards
        // dead.
        for (int k = 4; k < 52; ++k)
            allButTheAces += QString(QChar("AKQJT98765432"[k / 4])) + QChar("dhsc"[k % 4]);
        model.SetDeadcards(allButTheAces);
        QSignalSpy cardsSpy(&model, &CardSelectionTableModel::cardsChanged);
        // Five cards are more than the four live ones, so the deal must be refused as a whole: no
        // partial board and no signal.
        model.DiceCards(5);
        QCOMPARE(model.GetBoardCards(), QString());
        QCOMPARE(cardsSpy.count(), 0);
        model.DiceCards(3);
        QCOMPARE(model.GetBoardCards().size(), 6);
        // The even places in the text hold the ranks, so three aces show up at 0, 2 and 4.
        for (int i = 0; i < 6; i += 2) QCOMPARE(model.GetBoardCards()[i], QChar('A'));
        QCOMPARE(model.GetDeadcards(), allButTheAces);
    }

    // Seeded random clicks, control-clicks, texts and deals; the rules hold after every step and
    // setting the board to its own text changes nothing.
    void randomEditsKeepTheRules_data() {
        QTest::addColumn<CardSelectionTableModel::DisplayFormat>("format");
        QTest::addColumn<unsigned>("seed");
        // Three seeds in two layouts give six runs. The seed is part of the row name, so a failing
        // run can be picked out and repeated.
        for (unsigned seed : {1u, 2u, 3u}) {
            QTest::addRow("suits in rows, seed %u", seed)
                << CardSelectionTableModel::SuitsInRows << seed;
            QTest::addRow("ranks in rows, seed %u", seed)
                << CardSelectionTableModel::RanksInRows << seed;
        }
    }
    void randomEditsKeepTheRules() {
        QFETCH(CardSelectionTableModel::DisplayFormat, format);
        QFETCH(unsigned, seed);
        std::mt19937 random(seed);
        // Reduces a random number to the range 0 to n - 1, so n must be greater than zero.
        const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        // The letter ranks appear in both cases because the model accepts lower-case ranks; suits
        // stay in lower case, as upper-case ones are refused.
        const QString ranks = QStringLiteral("23456789TJQKAtjqka");
        const QString suits = QStringLiteral("dhsc");
        const auto randomCard = [&] { return QString(ranks[pick(ranks.size())]) + suits[pick(4)]; };
        const auto randomText = [&]() -> QString {
            QString text;
            switch (pick(4)) {
                case 0:  // cards in full, sometimes too few or too many
                    // Gives one to six cards that may repeat, so the texts include ones the board
                    // must refuse for their count or for a duplicate.
                    for (int n = 1 + pick(6); n > 0; --n) text += randomCard();
                    return text;
                case 1:  // shorthand, with noise in front
                    if (pick(2)) text += QStringLiteral("board ");
                    // Draws two to six ranks, which goes below and above the three to five cards
                    // of a full board text.
                    for (int n = 2 + pick(5); n > 0; --n) text += ranks[pick(ranks.size())];
                    text += QStringLiteral("dhscrxyzq")[pick(9)];
                    return text;
                case 2:  // any characters
                    // Takes zero to eleven characters; 13 is the length of the string drawn from
                    // and must change with it.
                    for (int n = pick(12); n > 0; --n)
                        text += QStringLiteral("AKT2hdsc xrz1")[pick(13)];
                    return text;
                default:
                    return QString();
            }
        };

        CardSelectionTableModel model(format);
        attachModifiers(model);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int i = 0; i < 1500; ++i) {
            // Half of the steps are clicks, a fifth set the board text, a fifth set the dead text
            // and a tenth deal cards.
            const int action = pick(10);
            if (action < 5) {
                const QModelIndex index =
                    model.index(pick(model.rowCount()), pick(model.columnCount()));
                // One click in four holds control, and two in three select the cell instead of
                // deselecting it.
                modifiers_ = pick(4) == 0 ? Qt::ControlModifier : Qt::NoModifier;
                model.SetSelection(QItemSelection(index, index), pick(3) != 0);
                modifiers_ = Qt::NoModifier;
            } else if (action < 7) {
                model.SetBoardCards(randomText());
            } else if (action < 9) {
                model.SetDeadcards(randomText());
            } else {
                // Asks for two to six cards, so the refused counts 2 and 6 turn up among the valid
                // ones.
                model.DiceCards(2 + pick(5));
            }
            checkInvariants(model);
            // checkInvariants cannot end this test by itself. Stopping here reports the first
            // broken step together with its texts, before later steps overwrite that state.
            if (QTest::currentTestFailed()) {
                qWarning("after step %d (action %d): board %s, dead %s", i, action,
                         qPrintable(model.GetBoardCards()), qPrintable(model.GetDeadcards()));
                return;
            }

            // Taken after the random step, so the comparison below covers only the effect of
            // setting the board to its own text. Clicks can leave one or two cards on the board,
            // and these must survive as well, although such a text is otherwise refused.
            const Snapshot before = snapshotOf(model);
            QSignalSpy cardsSpy(&model, &CardSelectionTableModel::cardsChanged);
            model.SetBoardCards(model.GetBoardCards());
            QCOMPARE(cardsSpy.count(), 0);
            QVERIFY2(snapshotOf(model) == before, qPrintable(model.GetBoardCards()));
        }
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
CORVANE_QTEST_MAIN(CardSelectionTableModelTest)
#include "cardSelectionTableModelTest.moc"

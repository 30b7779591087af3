// The hand-strength selector view: its buttons and menu entries apply the row to the edited range
// exactly as the selector model does with the expected comparison and action (checked on a copy
// of the range), the combinations mode, and which rows carry buttons.

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "backend/range/handRange.h"
#include "support/qtTestMain.h"
#include "ui/model/handRange/handStrengthSelectorTreeModel.h"
#include "ui/rangeManipulation/popupMenus.h"
#include "ui/rangeModels/rangeModelsTestSupport.h"
#include "ui/view/handStrength/handStrengthSelectorTreeView.h"

using backend::range::HandRange;
using ui::HandStrengthSelectorTreeModel;
using ui::HandStrengthSelectorTreeView;
namespace types = ui::HandStrengthSelectorTypes;
using Row = HandStrengthSelectorTreeModel::RowInformation;

// QTest::addColumn and QFETCH carry the two enums through Qt's meta-type system, so both must be
// declared here, at global scope and before the data functions that use them.
Q_DECLARE_METATYPE(types::Comparator)
Q_DECLARE_METATYPE(types::Operator)

namespace {

constexpr int kWeight = 750;
// AA and KK are named twice, in the bracketed group and again through QQ+. The comparisons do not
// depend on how that is resolved, because both sides parse this same text.
const char* const kStartRange = "[40]AA,KK,76s[/40]QQ+,AKs,AQo,KJs,T9s,98o,A5s,44,72o";

// Walks down from the root, matching one label per level in column 0. A missing label at any level
// gives an invalid index, and so does an empty path, since the root itself is invalid.
QModelIndex find(const QAbstractItemModel& model, const QStringList& path) {
    QModelIndex parent;
    for (const QString& label : path) {
        QModelIndex found;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex candidate = model.index(row, 0, parent);
            // The scan does not stop at a match, so among siblings with equal labels the last one
            // wins.
            if (candidate.data().toString() == label) found = candidate;
        }
        if (!found.isValid()) return {};
        parent = found;
    }
    return parent;
}

// Appends in pre-order, each row ahead of its children, and does not clear out first.
void allRows(const QAbstractItemModel& model, const QModelIndex& parent, QList<QModelIndex>& out) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        out.append(index);
        allRows(model, index, out);
    }
}

// The result is null when the role holds no Row pointer; callers dereference it unchecked, so pass
// only indexes of the selector model.
const Row* rowAt(const QModelIndex& index) {
    return index.data(Qt::UserRole).value<Row*>();
}

// One shown view on its own model and range. Clicks on the view change range through the model,
// and expected() works out the same change on a separate range for comparison. The member order
// matters: the model keeps a pointer to range, and the tester and view use the model, so they are
// declared later and destroyed first.
struct Selector {
    explicit Selector(const std::string& board, const std::string& start = kStartRange)
        : range(rangeTest::rangeOf(start)), board(board) {
        model = std::make_unique<HandStrengthSelectorTreeModel>(&range);
        model->GetEnvironmentAwareness().SetBoard(board);
        model->SetWeight(kWeight);
        // Checks the model's consistency on its signals for the rest of the test and reports any
        // breach as a test failure.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        view.setModel(model.get());
        view.resize(520, 900);
        // Needs the model to be set already. Rows under a collapsed parent have no visual
        // rectangle, so the label clicks depend on this expansion.
        view.expandAll();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    // Null when the cell has no widget or one that is not a push button, as on heading rows; index
    // may be in any column of the row.
    QPushButton* button(const QModelIndex& index, int column) const {
        return qobject_cast<QPushButton*>(view.indexWidget(index.sibling(index.row(), column)));
    }
    // The combination row is the last top-level row.
    QModelIndex combinationRow() const { return model->index(model->rowCount() - 1, 0); }
    // The range the model's own Select gives on a copy of the start range.
    HandRange expected(const QList<QModelIndex>& rows, types::Comparator comparator,
                       types::Operator op, bool asList) const {
        // The copy starts from kStartRange whatever start the constructor was given, so compare
        // only with selectors built with the default start.
        HandRange copy = rangeTest::rangeOf(kStartRange);
        HandStrengthSelectorTreeModel oracle(&copy);
        oracle.GetEnvironmentAwareness().SetBoard(board);
        oracle.SetWeight(kWeight);
        QList<QModelIndex> mapped;
        // An index is valid only in the model that made it, so each row is looked up again in the
        // oracle by its position.
        for (const QModelIndex& row : rows)
            mapped << oracle.index(row.row(), 0, mapIndex(oracle, row.parent()));
        // The list form takes several rows, or none, as one combined selection. The single form
        // reads front(), so rows must not be empty when asList is false.
        if (asList) {
            oracle.Select(mapped, comparator, op);
        } else {
            oracle.Select(mapped.front(), comparator, op);
        }
        return copy;
    }
    // Rebuilds the index in the other model from its row numbers, parents first; the invalid root
    // ends the recursion. Both models must have the same row layout, which is why the oracle gets
    // the same board.
    static QModelIndex mapIndex(const HandStrengthSelectorTreeModel& other,
                                const QModelIndex& index) {
        if (!index.isValid()) return {};
        return other.index(index.row(), 0, mapIndex(other, index.parent()));
    }
    void clickRowLabel(const QModelIndex& index) {
        // Scrolling comes first, because the rectangle of a row outside the visible area would put
        // the click outside the viewport. visualRect is in viewport coordinates, so the event goes
        // to the viewport and not to the view.
        view.scrollTo(index);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
    }

    HandRange range;
    std::string board;
    std::unique_ptr<HandStrengthSelectorTreeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    HandStrengthSelectorTreeView view;
};

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own Selector, so no range, selection or mode carries
// over.
class HandStrengthSelectorViewTest : public QObject {
    Q_OBJECT

private slots:
    void buttonsSitOnCategoryRowsOnly() {
        Selector selector("AhKd7c");
        QList<QModelIndex> rows;
        allRows(*selector.model, {}, rows);
        // The 112 rows take in all levels: 110 with buttons, the combination row among them, and 2
        // headings.
        QCOMPARE(rows.size(), 112);
        int withButtons = 0;
        for (const QModelIndex& index : rows) {
            const Row* row = rowAt(index);
            for (int column = 1; column <= 4; ++column) {
                QPushButton* button = selector.button(index, column);
                QCOMPARE(button != nullptr, !row->isHeader);
                if (button != nullptr) {
                    QVERIFY(button->isFlat());
                    // The view starts in fast mode, where the combination row has its buttons but
                    // they are disabled.
                    QCOMPARE(button->isEnabled(), !row->isCombinationRow);
                }
            }
            if (!row->isHeader) ++withButtons;
        }
        QCOMPARE(withButtons, 110);
        for (const char* heading : {"Made Hands", "Draws"}) {
            QVERIFY(selector.button(find(*selector.model, {heading}), 1) == nullptr);
        }
        QCOMPARE(selector.view.GetCombinationModeButton()->text(), QString("Combinations Mode"));
        // In column 0 the combination row holds the mode button.
        QCOMPARE(selector.view.indexWidget(selector.combinationRow()),
                 selector.view.GetCombinationModeButton());
        QVERIFY(selector.view.header()->isHidden());
        QCOMPARE(selector.view.selectionMode(), QAbstractItemView::NoSelection);
        QCOMPARE(selector.view.focusPolicy(), Qt::NoFocus);
        for (int column = 1; column <= 4; ++column) {
            QCOMPARE(selector.view.header()->sectionResizeMode(column), QHeaderView::Fixed);
        }
    }

    // Each row with each button and menu entry, against the model's Select on a copy with the
    // comparison and action that the entry stands for.
    void actionsApplyTheRowLikeTheModel_data() {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("action");  // "#1".."#3": the buttons of columns 1 to 3
        QTest::addColumn<types::Comparator>("comparator");
        QTest::addColumn<types::Operator>("op");
        // A text starting with # names a button by its column; any other text is an entry of the
        // menu opened from column 4.
        struct Action {
            const char* text;
            types::Comparator comparator;
            types::Operator op;
        };
        // 18 actions: 3 buttons and 15 menu entries. The buttons cover the plain Exactly cases, so
        // the menu entries listed here are the Above and Below cases and all the inverse ones.
        const Action actions[] = {
            {"#1", types::Exactly, types::Add},
            {"#2", types::Exactly, types::Overwrite},
            {"#3", types::Exactly, types::Remove},
            {"Overwrite Exactly and Above", types::ExactlyAndAbove, types::Overwrite},
            {"Overwrite Exactly and Below", types::ExactlyAndBelow, types::Overwrite},
            {"Add Exactly and Above", types::ExactlyAndAbove, types::Add},
            {"Add Exactly and Below", types::ExactlyAndBelow, types::Add},
            {"Remove Exactly and Above", types::ExactlyAndAbove, types::Remove},
            {"Remove Exactly and Below", types::ExactlyAndBelow, types::Remove},
            {"Overwrite Inversely Exactly", types::Exactly, types::OverwriteInversely},
            {"Overwrite Inversely Exactly and Above", types::ExactlyAndAbove,
             types::OverwriteInversely},
            {"Overwrite Inversely Exactly and Below", types::ExactlyAndBelow,
             types::OverwriteInversely},
            {"Add Inversely Exactly", types::Exactly, types::AddInversely},
            {"Add Inversely Exactly and Above", types::ExactlyAndAbove, types::AddInversely},
            {"Add Inversely Exactly and Below", types::ExactlyAndBelow, types::AddInversely},
            {"Remove Inversely Exactly", types::Exactly, types::RemoveInversely},
            {"Remove Inversely Exactly and Above", types::ExactlyAndAbove, types::RemoveInversely},
            {"Remove Inversely Exactly and Below", types::ExactlyAndBelow, types::RemoveInversely},
        };
        // The paths run from one to three levels deep. With the 18 actions they give 90 test rows,
        // and each must change the start range, as the test's last check demands.
        const QStringList rows[] = {{"Pair", "Top Pair"},
                                    {"Trips", "Set"},
                                    {"Pair", "Top Pair", "Top Kicker"},
                                    {"Highcard"},
                                    {"Backdoor Flushdraw", "To Nuts", "With Two Cards"}};
        for (const QStringList& path : rows) {
            for (const Action& action : actions) {
                QTest::addRow("%s | %s", qPrintable(path.join('/')), action.text)
                    << path << QString(action.text) << action.comparator << action.op;
            }
        }
    }
    void actionsApplyTheRowLikeTheModel() {
        QFETCH(QStringList, path);
        QFETCH(QString, action);
        QFETCH(types::Comparator, comparator);
        QFETCH(types::Operator, op);

        Selector selector("AhKd7c");
        const QModelIndex index = find(*selector.model, path);
        QVERIFY(index.isValid());
        // The spy must exist before the click or it would miss the signal.
        QSignalSpy changed(selector.model.get(),
                           &HandStrengthSelectorTreeModel::rangeChangedBySelection);
        if (action.startsWith('#')) {
            // For "#2", mid(1) is "2", so the button in column 2 is clicked.
            selector.button(index, action.mid(1).toInt())->click();
        } else {
            // Stays false if no menu appears or if the text comparison fails, since QCOMPARE then
            // returns from the lambda alone; the check after the click turns both into a failure.
            bool found = false;
            // Set up before the click, because found is read as soon as click() returns and the
            // menu must have been dealt with by then.
            rangeManipulationTest::whenMenuAppears([&](QMenu* menu) {
                QCOMPARE(rangeManipulationTest::actionTexts(menu),
                         HandStrengthSelectorTreeView::MenuActionTexts());
                found = rangeManipulationTest::chooseAction(menu, action);
            });
            selector.button(index, 4)->click();
            QVERIFY(found);
        }
        // One action must announce itself once, however many hands it changes.
        QCOMPARE(changed.count(), 1);
        const HandRange expected = selector.expected({index}, comparator, op, false);
        QVERIFY(selector.range == expected);
        // Not a trivial agreement: the action changed the start range.
        QVERIFY(selector.range != rangeTest::rangeOf(kStartRange));
    }

    void checkButtonClickedWithTheMouse() {
        Selector selector("AhKd7c");
        const QModelIndex topPair = find(*selector.model, {"Pair", "Top Pair"});
        selector.view.scrollTo(topPair);
        QPushButton* check = selector.button(topPair, 2);
        // Waits while events are processed, since a mouse event needs the button really on screen;
        // click() in the other tests does not.
        QTRY_VERIFY(check->isVisible());
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(selector.range ==
                selector.expected({topPair}, types::Exactly, types::Overwrite, false));
        // Only top pairs, all at the current weight: AQo stays, KK (no top pair) is gone.
        const auto held = rangeTest::heldHands(selector.range);
        QVERIFY(!held.empty());
        for (const auto hand : held) QCOMPARE(rangeTest::weightOf(selector.range, hand), kWeight);
        // As pairs the Ah on the board, which is top pair. KsKc makes three kings with the Kd, so
        // the overwrite takes it out although KK was in the start range.
        QCOMPARE(rangeTest::weightOf(selector.range, rangeTest::cardsMask("AsQc")), kWeight);
        QCOMPARE(rangeTest::weightOf(selector.range, rangeTest::cardsMask("KsKc")), 0);
    }

    // Goes from fast mode to combinations mode and back. On 9h8h2c a hand can hold a flush draw
    // and an open-ended straight draw together, so the two chosen rows have hands in common.
    void combinationsModeAppliesTheCommonHands() {
        Selector selector("9h8h2c");
        const QModelIndex flushdraw = find(*selector.model, {"Flushdraw"});
        const QModelIndex oesd = find(*selector.model, {"OESD"});
        const QModelIndex combination = selector.combinationRow();
        QPushButton* mode = selector.view.GetCombinationModeButton();

        // Fast mode: clicking a label selects nothing.
        selector.clickRowLabel(flushdraw);
        QVERIFY(selector.view.selectionModel()->selectedIndexes().isEmpty());

        mode->click();
        QVERIFY(selector.view.IsCombinationMode());
        // The button's text names the mode that a click would switch to, not the current one.
        QCOMPARE(mode->text(), QString("Fast Selection Mode"));
        QCOMPARE(selector.view.selectionMode(), QAbstractItemView::MultiSelection);
        // The enabled states swap: the combination row's buttons work and those of the ordinary
        // rows do not, at the top level and deeper down.
        for (int column = 1; column <= 4; ++column) {
            QVERIFY(selector.button(combination, column)->isEnabled());
            QVERIFY(!selector.button(flushdraw, column)->isEnabled());
            QVERIFY(
                !selector.button(find(*selector.model, {"Pair", "Top Pair", "Top Kicker"}), column)
                     ->isEnabled());
        }

        // Headings cannot be selected.
        selector.clickRowLabel(find(*selector.model, {"Draws"}));
        QVERIFY(selector.view.selectionModel()->selectedIndexes().isEmpty());
        selector.clickRowLabel(flushdraw);
        // With MultiSelection a click toggles its own row alone, so the flush draw row stays
        // selected.
        selector.clickRowLabel(oesd);
        selector.button(combination, 2)->click();

        const HandRange expected =
            selector.expected({flushdraw, oesd}, types::Exactly, types::Overwrite, true);
        QVERIFY(selector.range == expected);
        // Independent check: the common hands of the two rows overwritten one by one.
        const auto both = [&] {
            // An exact overwrite leaves only the row's own hands, so the held hands of each result
            // are the full set for that row, and their intersection is what the combination should
            // give.
            auto a = rangeTest::heldHands(
                selector.expected({flushdraw}, types::Exactly, types::Overwrite, false));
            auto b = rangeTest::heldHands(
                selector.expected({oesd}, types::Exactly, types::Overwrite, false));
            std::set<unsigned long long> out;
            for (auto hand : a)
                if (b.count(hand)) out.insert(hand);
            return out;
        }();
        QVERIFY(!both.empty());
        // The overwrite also brings in hands that the start range lacks: T7s is not in it, yet
        // Th7h must be held afterwards.
        QCOMPARE(rangeTest::heldHands(selector.range), both);
        // Th7h has both draws.
        QCOMPARE(rangeTest::weightOf(selector.range, rangeTest::cardsMask("Th7h")), kWeight);

        // Leaving: selection cleared, combination row disabled, the rows' own buttons back.
        mode->click();
        QVERIFY(!selector.view.IsCombinationMode());
        QCOMPARE(mode->text(), QString("Combinations Mode"));
        QVERIFY(selector.view.selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(selector.view.selectionMode(), QAbstractItemView::NoSelection);
        for (int column = 1; column <= 4; ++column) {
            QVERIFY(!selector.button(combination, column)->isEnabled());
            QVERIFY(selector.button(flushdraw, column)->isEnabled());
        }
    }

    // With no row selected the combination matches no hand: overwriting leaves nothing, adding or
    // removing changes nothing, and the inverse covers every hand.
    void combinationWithNothingSelected_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("emptyAfter");
        QTest::newRow("overwrite empties") << "#2" << true;
        QTest::newRow("add keeps") << "#1" << false;
        QTest::newRow("remove keeps") << "#3" << false;
        QTest::newRow("overwrite inversely fills all") << "Overwrite Inversely Exactly" << false;
    }
    void combinationWithNothingSelected() {
        QFETCH(QString, action);
        QFETCH(bool, emptyAfter);
        Selector selector("9h8h2c");
        selector.view.GetCombinationModeButton()->click();
        const QModelIndex combination = selector.combinationRow();
        if (action.startsWith('#')) {
            selector.button(combination, action.mid(1).toInt())->click();
        } else {
            rangeManipulationTest::whenMenuAppears(
                [&](QMenu* menu) { QVERIFY(rangeManipulationTest::chooseAction(menu, action)); });
            selector.button(combination, 4)->click();
        }
        // Any action without a # counts as OverwriteInversely, so a new menu entry in the data
        // needs its own case here. The last argument must be true, because the list of rows is
        // empty.
        const HandRange expected = selector.expected({}, types::Exactly,
                                                     action == "#1"   ? types::Add
                                                     : action == "#2" ? types::Overwrite
                                                     : action == "#3" ? types::Remove
                                                                      : types::OverwriteInversely,
                                                     true);
        QVERIFY(selector.range == expected);
        QCOMPARE(selector.range.GetCombinations() == 0.0, emptyAfter);
        if (action.startsWith("Overwrite Inversely")) {
            // 1326 is 52 * 51 / 2, every two-card hand. Hands that share a card with the board are
            // included; without them it would be 49 * 48 / 2 = 1176.
            QCOMPARE(selector.range.GetCombinations(), 1326.0 * kWeight / 1000.0);
        }
    }
};

CORVANE_QTEST_MAIN(HandStrengthSelectorViewTest)
#include "handStrengthSelectorViewTest.moc"

// The hand-strength selector tree: its fixed rows, the selections they send to the engine, the
// six actions on the edited range and the hands that are classified; checked against selections
// of single rows and against all 1326 combinations.

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>
#include <QtTest>
#include <set>

#include "backend/range/handRange.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "support/qtTestMain.h"
#include "ui/model/handRange/handStrengthSelectorTreeModel.h"
#include "ui/rangeModels/rangeModelsTestSupport.h"

using backend::range::HandRange;
using backend::range::TreeRangeNode;
using ui::HandStrengthSelectorTreeModel;
namespace types = ui::HandStrengthSelectorTypes;
using Row = HandStrengthSelectorTreeModel::RowInformation;
using Hands = std::set<unsigned long long>;
using Settings = QVector<QPair<int, int>>;

using rangeTest::rangeOf;

namespace {

// The index of the row reached by the labels, from the top level down.
QModelIndex find(const QAbstractItemModel& model, const QStringList& path) {
    // Walks one level per label, and the first row whose text matches wins. Labels are compared
    // only among the children of the row found so far, so {"Trips", "Trips"} means the child Trips
    // inside the top-level Trips. A label that matches nothing gives an invalid index; so does an
    // empty path, since the invalid index is also how Qt names the top level.
    QModelIndex parent;
    for (const QString& label : path) {
        QModelIndex found;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex candidate = model.index(row, 0, parent);
            if (candidate.data().toString() == label) {
                found = candidate;
                break;
            }
        }
        if (!found.isValid()) return {};
        parent = found;
    }
    return parent;
}

// The model hands out its row description as a raw pointer under Qt::UserRole. QVariant::value
// gives null when the data has another type or is missing, as it is for an invalid index, so
// callers that dereference the result must pass an index that was found.
const Row* rowAt(const QModelIndex& index) {
    return index.data(Qt::UserRole).value<Row*>();
}

// Counts the rows below parent at every depth, without parent itself: each child adds 1 plus
// whatever its own subtree returns. Children are looked up through column 0, the column they hang
// from.
int countRows(const QAbstractItemModel& model, const QModelIndex& parent) {
    int rows = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        rows += 1 + countRows(model, model.index(row, 0, parent));
    }
    return rows;
}

// Appends the rows in display order, each row directly before its own children. The collected
// indexes are plain, not persistent, so they hold only while the model lives and keeps its shape.
void allRows(const QAbstractItemModel& model, const QModelIndex& parent, QList<QModelIndex>& out) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        out.append(index);
        allRows(model, index, out);
    }
}

// Overwrites a fresh full-weight range with the row's hands on the board and returns them.
Hands selectOn(const QStringList& path, const std::string& board, types::Comparator comparator,
               types::Operator op = types::Overwrite) {
    // The range is declared before the model because the model works on it through a pointer and
    // must be destroyed first. No weight is set, so the selection goes in at the model's initial
    // weight. Since every call builds its own pair, the results of several calls can be compared
    // without one affecting another.
    HandRange range;
    HandStrengthSelectorTreeModel model(&range);
    model.GetEnvironmentAwareness().SetBoard(board);
    model.Select(find(model, path), comparator, op);
    return rangeTest::heldHands(range);
}

// Takes a copy of the first set and inserts the second. Hands in both sets count once, so the size
// of a union shows whether two selections overlap.
Hands unite(const Hands& a, const Hands& b) {
    Hands out = a;
    out.insert(b.begin(), b.end());
    return out;
}

// (value, comparison) of every option, in the selector's field order.
QVector<QPair<int, int>> options(const backend::selectors::Selection& s) {
    // The order of the add calls defines the field numbers used by the expected tables: handValue
    // is 0, pairValue 2, kickerValue 3, and so on up to straightDrawValue at 15. Moving or
    // inserting a line shifts those numbers, and the tables and the length of 16 in
    // selections_data must then change too.
    QVector<QPair<int, int>> out;
    // The lambda is generic so that it takes every setting that has a value and a comparator,
    // whatever their enum types are; both are reduced to int so that settings of different types
    // fit into one vector.
    auto add = [&out](const auto& setting) {
        out.append({static_cast<int>(setting.value), static_cast<int>(setting.comparator)});
    };
    add(s.handValue);
    add(s.highcardValue);
    add(s.pairValue);
    add(s.kickerValue);
    add(s.twopairValue);
    add(s.tripsTripsValue);
    add(s.pocketPairTwopairValue);
    add(s.twoCardTwopairValue);
    add(s.oneCardTwopairValue);
    add(s.tripsValue);
    add(s.flushValue);
    add(s.flushDrawCardNumberValue);
    add(s.straightDrawCardNumberValue);
    add(s.flushDrawValue);
    add(s.flushDrawStrength);
    add(s.straightDrawValue);
    return out;
}

// Ordered from strongest to weakest. The union test depends on this order: for index i, the
// entries 0 to i are "and above" and the entries i to the end are "and below". The labels must
// also match the texts of the top-level rows, as they are used as paths.
const QStringList kMadeHands{"Straight Flush", "Four of a Kind", "Full House",
                             "Flush",          "Straight",       "Trips",
                             "Two Pair",       "Pair",           "Highcard"};

}  // namespace

// Qt Test runs each private slot as one test and calls the slot of the same name ending in _data
// first to obtain its table of rows. The slots share no members: each builds its own range and
// model, so they can run alone or in any order.
class HandStrengthSelectorTest : public QObject {
    Q_OBJECT

private slots:
    void treeShape() {
        HandRange range;
        HandStrengthSelectorTreeModel model(&range);
        // The tester checks the model's index, parent and row count rules as soon as it is
        // attached and reports a violation as a failure of this test, so the counts below are
        // taken from a consistent tree.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // 112 counts the rows of all levels, while the 20 below are the top level alone, headings
        // and the combination row included. A row added anywhere changes the first number, and one
        // added at the top level also moves the positions 10 and 19 that other tests use.
        QCOMPARE(countRows(model, QModelIndex()), 112);
        QCOMPARE(model.rowCount(), 20);
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.index(0, 0).data().toString(), QString("Made Hands"));
        QCOMPARE(model.index(10, 0).data().toString(), QString("Draws"));
        QCOMPARE(model.index(19, 0).data().toString(), QString("Combination of Selected Rows"));
        QVERIFY(rowAt(model.index(19, 0))->isCombinationRow);
        QCOMPARE(model.rowCount(find(model, {"Backdoor Flushdraw", "To 3rd Nuts"})), 2);
        QCOMPARE(model.rowCount(find(model, {"Trips", "Trips"})), 4);
        // Only column 0 has children. The Pair row has some there, but asking its neighbour in
        // column 1 must give 0, or a view would show the subtree once per column.
        QCOMPARE(model.rowCount(find(model, {"Pair"}).siblingAtColumn(1)), 0);
        QVERIFY(!model.index(1, 1).data().isValid());
    }

    void rowsLookAndAct_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("bold");
        QTest::newRow("heading") << 0 << false << true;
        QTest::newRow("ordinary") << 1 << true << false;
        QTest::newRow("combination") << 19 << true << true;
    }
    void rowsLookAndAct() {
        QFETCH(int, row);
        QFETCH(bool, enabled);
        QFETCH(bool, bold);
        HandRange range;
        HandStrengthSelectorTreeModel model(&range);
        // The flags are checked in all five columns because a heading must not become clickable
        // through one of its other cells.
        for (int column = 0; column < 5; ++column) {
            const Qt::ItemFlags flags = model.flags(model.index(row, column));
            QCOMPARE(flags.testFlag(Qt::ItemIsEnabled), enabled);
            QCOMPARE(flags.testFlag(Qt::ItemIsSelectable), enabled);
        }
        QCOMPARE(model.index(row, 0).data(Qt::FontRole).value<QFont>().bold(), bold);
        // The text colour is asked for explicitly and is black for a heading as well, even though
        // a heading is disabled.
        QCOMPARE(model.index(row, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    }

    void selections_data() {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("comparator");
        QTest::addColumn<Settings>("expected");
        // Starts with 16 options at {0, 0}, the state of an option that the row leaves alone, and
        // replaces the listed ones. The length has to equal the number of options() entries,
        // otherwise no comparison could match.
        auto with = [](std::initializer_list<std::pair<int, QPair<int, int>>> set) {
            QVector<QPair<int, int>> all(16, {0, 0});
            for (const auto& [field, setting] : set) all[field] = setting;
            return all;
        };
        // Field numbers: HandValue 0, PairValue 2, KickerValue 3, FlushDrawStrength 14,
        // FlushDrawCardNumberValue 11, FlushDrawValue 13.
        QTest::newRow("Top Pair, exactly")
            << QStringList{"Pair", "Top Pair"} << 0 << with({{0, {2, 0}}, {2, {8, 0}}});
        // The comparison is carried by every option that the path sets, not just by the last one:
        // hand value 2 and pair value 8 both get 1 here, while the other 14 options stay at {0,
        // 0}.
        QTest::newRow("Top Pair, and above")
            << QStringList{"Pair", "Top Pair"} << 1 << with({{0, {2, 1}}, {2, {8, 1}}});
        QTest::newRow("Top Pair, and below")
            << QStringList{"Pair", "Top Pair"} << 2 << with({{0, {2, 2}}, {2, {8, 2}}});
        // Each level of the path adds its own option to those of its parents: Pair gives field 0,
        // Top Pair field 2 and Top Kicker field 3. Selecting the innermost row therefore still
        // asks for a pair and for top pair.
        QTest::newRow("Top Kicker") << QStringList{"Pair", "Top Pair", "Top Kicker"} << 0
                                    << with({{0, {2, 0}}, {2, {8, 0}}, {3, {4, 0}}});
        QTest::newRow("backdoor, 2nd nuts, one card")
            << QStringList{"Backdoor Flushdraw", "To 2nd Nuts", "With One Card"} << 1
            << with({{13, {1, 1}}, {14, {5, 1}}, {11, {1, 1}}});
    }
    void selections() {
        QFETCH(QStringList, path);
        QFETCH(int, comparator);
        QFETCH(Settings, expected);
        HandRange range;
        HandStrengthSelectorTreeModel model(&range);
        model.GetEnvironmentAwareness().SetBoard("AhKd7c");
        model.GetEnvironmentAwareness().SetDeadcards("2s");
        const QModelIndex index = find(model, path);
        // Must come before the row pointer is dereferenced: a label that is not found would give
        // an invalid index and no row description.
        QVERIFY(index.isValid());
        const auto selection =
            model.GetSelection(*rowAt(index), static_cast<types::Comparator>(comparator));
        QVERIFY(selection);
        QCOMPARE(options(*selection), expected);
        // All 1326 combinations are passed on, including those that hold Ah, Kd, 7c or the dead
        // 2s. Board and dead cards travel beside the hands as masks, and the model does not filter
        // the hands itself.
        QCOMPARE(selection->hands.size(), std::size_t{1326});
        QCOMPARE(selection->board, rangeTest::cardsMask("AhKd7c"));
        QCOMPARE(selection->deadCards, rangeTest::cardsMask("2s"));
    }

    // On a three-heart flop any two further hearts make a flush; no straight flush is possible.
    void flushAmongAllHandsOrAmongTheParents_data() {
        QTest::addColumn<int>("parentKind");  // 0 none, 1 folder, 2 range
        QTest::addColumn<int>("expected");
        // With Ah, Kh and 7h on the board ten hearts remain, which makes 10 * 9 / 2 = 45 flushes.
        // A folder holds no range and so does not narrow this down. Under the range parent only
        // QhJh qualifies, because QsJs and 22 make no flush on this board.
        QTest::newRow("no node") << 0 << 45;
        QTest::newRow("under a folder") << 1 << 45;
        QTest::newRow("under a range") << 2 << 1;
    }
    void flushAmongAllHandsOrAmongTheParents() {
        QFETCH(int, parentKind);
        QFETCH(int, expected);
        backend::range::Tree tree;
        TreeRangeNode* node = nullptr;
        if (parentKind == 1) {
            auto* folder = tree.GetRoot().AddChild<backend::range::TreeFolderNode>("F");
            node = folder->AddChild<TreeRangeNode>("C", false, matrixTest::colorPair(1, 1, 1));
        } else if (parentKind == 2) {
            auto* parent =
                tree.GetRoot().AddChild<TreeRangeNode>("P", false, matrixTest::colorPair(1, 1, 1));
            parent->GetRange() = rangeOf("QhJh,QsJs,22");
            node = parent->AddChild<TreeRangeNode>("C", false, matrixTest::colorPair(2, 2, 2));
        }
        HandRange plain = rangeOf("55");
        HandStrengthSelectorTreeModel model(&plain);
        // From here on the node's range is edited in place of the plain one given to the
        // constructor. The constructor's range still has to outlive the model, which is why both
        // are declared in this order.
        if (node != nullptr) model.SetRangeNode(node);
        model.GetEnvironmentAwareness().SetBoard("AhKh7h");
        QSignalSpy changed(&model, &HandStrengthSelectorTreeModel::rangeChangedBySelection);
        model.Select(find(model, {"Flush"}), types::Exactly, types::Overwrite);
        QCOMPARE(changed.count(), 1);
        const HandRange& edited = node != nullptr ? node->GetRange() : plain;
        const Hands held = rangeTest::heldHands(edited);
        QCOMPARE(static_cast<int>(held.size()), expected);
        for (const unsigned long long hand : held) {
            // The shift binds more tightly than the &, so the mask covers the 13 bits from 13 to
            // 25. Both cards of each selected hand must lie there, which means that both are
            // hearts.
            QCOMPARE(backend::intensiveCalculations::getNumberOfSetBits(hand & 0x1FFFULL << 13), 2);
        }
        if (parentKind == 2) QVERIFY(held.count(matrixTest::hand("QhJh")) == 1);
    }

    void addAndRemoveRespectWeightGroups() {
        HandRange range = rangeOf("[40]AhQh,22[/40]KK");
        HandStrengthSelectorTreeModel model(&range);
        model.GetEnvironmentAwareness().SetBoard("AhKh7h");
        // The weight is in thousandths: 700 is 70 %, and the [40] group of the text above is held
        // at 400. Adding puts the flushes in at 700 and leaves the hands of the other groups at
        // their own weights.
        model.SetWeight(700);
        model.Select(find(model, {"Flush"}), types::Exactly, types::Add);
        QCOMPARE(range.GetWeightOfHand(matrixTest::hand("QhJh")), 700);
        QCOMPARE(range.GetWeightOfHand(matrixTest::hand("2h3h")), 700);
        QCOMPARE(range.GetWeightOfHand(matrixTest::hand("2c2d")), 400);
        QCOMPARE(range.GetWeightOfHand(matrixTest::hand("KsKc")), 1000);
        // The added flushes go as well, since a flush is above a pair. So do the pocket twos at
        // 400 and the kings without Kh at 1000, which shows that a removal ignores the weight set
        // in the model.
        model.Select(find(model, {"Pair"}), types::ExactlyAndAbove, types::Remove);
        // Every pair or better leaves every group; what stays holds a board card and is never
        // classified.
        const Hands expected{matrixTest::hand("AhQh"), matrixTest::hand("KhKs"),
                             matrixTest::hand("KhKc"), matrixTest::hand("KhKd")};
        QVERIFY2(rangeTest::heldHands(range) == expected, rangeTest::userText(range).c_str());
        QCOMPARE(range.GetWeightOfHand(matrixTest::hand("AhQh")), 400);
    }

    void overwriteUsesTheWeight() {
        HandRange range = rangeOf("KK");
        HandStrengthSelectorTreeModel model(&range);
        model.GetEnvironmentAwareness().SetBoard("AhKh7h");
        model.SetWeight(250);
        model.Select(find(model, {"Flush"}), types::Exactly, types::Overwrite);
        // The kings held before are gone because Overwrite drops whatever the row does not select.
        // Add, in the test above, left them in place.
        QCOMPARE(range.GetWeightOfHand(matrixTest::hand("KsKc")), 0);
        QCOMPARE(range.GetWeightOfHand(matrixTest::hand("QhJh")), 250);
        QCOMPARE(rangeTest::heldHands(range).size(), std::size_t{45});
    }

    void overwriteInverselyHighcardKeepsBoardCards() {
        const Hands highcards = selectOn({"Highcard"}, "AhKd7c", types::Exactly);
        const Hands inverse =
            selectOn({"Highcard"}, "AhKd7c", types::Exactly, types::OverwriteInversely);
        QVERIFY(!highcards.empty());
        // AhAs is in neither the high cards nor any other hand class, because Ah lies on the
        // board. The inverse is everything outside the selection, so such hands land there and the
        // two sizes still add up to 1326.
        QCOMPARE(highcards.size() + inverse.size(), std::size_t{1326});
        QVERIFY(inverse.count(matrixTest::hand("AhAs")) == 1);  // holds a board card
        QVERIFY(inverse.count(matrixTest::hand("QsJc")) == 0);  // plain high card
    }

    void combinationOfRows() {
        const std::string board = "9h8h2c";
        const Hands flushDraws = selectOn({"Flushdraw"}, board, types::Exactly);
        const Hands oesd = selectOn({"OESD"}, board, types::Exactly);
        // Builds the expected result by hand as the intersection of the two single-row selections.
        // Th7h on 9h8h2c is in both: four hearts, and 7-8-9-T open at both ends.
        Hands both;
        for (const auto hand : flushDraws) {
            if (oesd.count(hand) != 0) both.insert(hand);
        }
        QVERIFY(!both.empty());
        QVERIFY(both.count(matrixTest::hand("Th7h")) == 1);

        HandRange range;
        HandStrengthSelectorTreeModel model(&range);
        model.GetEnvironmentAwareness().SetBoard(board);
        // Several rows given together narrow each other down: a hand must satisfy every one of
        // them. The result has to equal the intersection built above.
        model.Select(QList<QModelIndex>{find(model, {"Flushdraw"}), find(model, {"OESD"})},
                     types::Exactly, types::Overwrite);
        QCOMPARE(rangeTest::heldHands(range), both);

        QSignalSpy changed(&model, &HandStrengthSelectorTreeModel::rangeChangedBySelection);
        // An empty list of rows is still a selection, one that holds no hands. Overwriting with it
        // empties the range and is announced once, unlike a heading or an invalid index, which
        // leave the range alone.
        model.Select(QList<QModelIndex>{}, types::Exactly, types::Overwrite);
        QVERIFY(range.IsEmpty());
        QCOMPARE(changed.count(), 1);
    }

    void headingsAndTheCombinationRowSelectNothingAlone() {
        HandRange range = rangeOf("KK");
        HandStrengthSelectorTreeModel model(&range);
        QSignalSpy changed(&model, &HandStrengthSelectorTreeModel::rangeChangedBySelection);
        model.Select(model.index(0, 0), types::Exactly, types::Overwrite);
        model.Select(model.index(19, 0), types::Exactly, types::Overwrite);
        model.Select(QModelIndex(), types::Exactly, types::Overwrite);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(rangeTest::heldHands(range).size(), std::size_t{6});
    }

    // A parent reference whose target is gone: no selection, no change, no signal.
    void referenceWithoutTargetChangesNothing() {
        backend::range::Tree tree;
        auto* top =
            tree.GetRoot().AddChild<TreeRangeNode>("T", false, matrixTest::colorPair(1, 1, 1));
        top->GetRange() = rangeOf("AA,KK");
        auto* reference = top->AddChild<backend::range::TreeRangeInternalReferenceNode>(*top);
        auto* node = reference->AddChild<TreeRangeNode>("C", false, matrixTest::colorPair(2, 2, 2));
        node->GetRange() = rangeOf("AA");
        // Taking the reference out of the tree leaves it without a target, yet node is still its
        // child. The returned owner must be kept until the end of the test, because letting it go
        // would destroy node and the range that the model edits.
        const auto released = top->releaseChild(reference);
        HandStrengthSelectorTreeModel model(&node->GetRange());
        model.SetRangeNode(node);
        QSignalSpy changed(&model, &HandStrengthSelectorTreeModel::rangeChangedBySelection);
        // Relies on the operators being consecutive values from Overwrite to RemoveInversely. The
        // empty row list is tried as well because it would otherwise empty the range on Overwrite;
        // here AA must keep its six combinations.
        for (int op = types::Overwrite; op <= types::RemoveInversely; ++op) {
            model.Select(find(model, {"Pair"}), types::Exactly, static_cast<types::Operator>(op));
            model.Select(QList<QModelIndex>{}, types::Exactly, static_cast<types::Operator>(op));
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(rangeTest::heldHands(node->GetRange()).size(), std::size_t{6});
    }

    // "And above" is the union of "exactly" over the row and the stronger rows of its level,
    // "and below" over the row and the weaker ones.
    void comparisonsAreUnionsOfExactRows_data() {
        QTest::addColumn<QString>("board");
        QTest::newRow("rainbow flop") << "AhKd7c";
        QTest::newRow("paired two-tone flop") << "9h9d5h";
        QTest::newRow("turn") << "Ts9s8d2s";
    }
    void comparisonsAreUnionsOfExactRows() {
        QFETCH(QString, board);
        std::vector<Hands> exactly;
        for (const QString& row : kMadeHands) {
            exactly.push_back(selectOn({row}, board.toStdString(), types::Exactly));
        }
        for (int i = 0; i < kMadeHands.size(); ++i) {
            Hands stronger;
            Hands weaker;
            // Row i belongs to both unions. For Pair, i is 7: the stronger set joins Straight
            // Flush to Pair, the weaker one Pair and Highcard.
            for (int j = 0; j <= i; ++j) stronger = unite(stronger, exactly[j]);
            for (int j = i; j < kMadeHands.size(); ++j) weaker = unite(weaker, exactly[j]);
            QCOMPARE(selectOn({kMadeHands[i]}, board.toStdString(), types::ExactlyAndAbove),
                     stronger);
            QCOMPARE(selectOn({kMadeHands[i]}, board.toStdString(), types::ExactlyAndBelow),
                     weaker);
        }
    }

    // A row overwritten and overwritten inversely splits the 1326 combinations in two.
    void overwriteAndInverseOverwritePartition() {
        HandRange probe;
        HandStrengthSelectorTreeModel model(&probe);
        QList<QModelIndex> rows;
        allRows(model, QModelIndex(), rows);
        for (const QModelIndex& index : rows) {
            const Row* row = rowAt(index);
            // These rows select nothing on their own, so the range would stay empty after both
            // calls and the sizes could not add up to 1326.
            if (row->isHeader || row->isCombinationRow) continue;
            for (const auto comparator : {types::Exactly, types::ExactlyAndBelow}) {
                HandRange range;
                HandStrengthSelectorTreeModel selector(&range);
                selector.GetEnvironmentAwareness().SetBoard("QhJh4s");
                // An index belongs to the model that created it, so the one collected from the
                // probe cannot be given to this selector. The row numbers of its ancestors are
                // gathered on the way up, outermost first, and followed down again in the other
                // model. For a top-level row the list is empty and the parent stays invalid.
                const QModelIndex same = selector.index(index.row(), 0, [&] {
                    // the same position in the other model
                    QList<int> positions;
                    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
                        positions.prepend(up.row());
                    }
                    QModelIndex parent;
                    for (const int position : positions)
                        parent = selector.index(position, 0, parent);
                    return parent;
                }());
                selector.Select(same, comparator, types::Overwrite);
                const Hands selected = rangeTest::heldHands(range);
                selector.Select(same, comparator, types::OverwriteInversely);
                const Hands inverse = rangeTest::heldHands(range);
                // The two checks work together. A sum of 1326 alone could hide one hand counted
                // twice and another missing; with the union at 1326 as well, no hand is in both
                // sets and none is left out.
                QCOMPARE(selected.size() + inverse.size(), std::size_t{1326});
                QCOMPARE(unite(selected, inverse).size(), std::size_t{1326});
            }
        }
    }
};

// The Q_OBJECT class is defined in this source file, so the code that moc generates for it has to
// be included here, after the class is complete.
CORVANE_QTEST_MAIN(HandStrengthSelectorTest)
#include "handStrengthSelectorTest.moc"

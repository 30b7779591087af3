// Range statistics: weighted and live combination counts, shares of all combinations and of
// the parent range, overrides and signals; checked against a hand-by-hand count.

#include <QSignalSpy>
#include <QtTest>
#include <random>

#include "backend/range/handRange.h"
#include "backend/range/handRangeElementConversion.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "support/qtTestMain.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/rangeModels/rangeModelsTestSupport.h"

using backend::range::HandRange;
using backend::range::TreeRangeNode;
using ui::StatsModel;

using rangeTest::rangeOf;

// Drives StatsModel through its setters and compares each getter with figures worked out
// independently of it. The table-driven slots use small ranges whose counts can be checked on
// paper, and the last slot uses random ranges with rangeTest's brute-force count as the oracle. A
// model built on a bare range has no parent to compare with, so the parent share tests build a
// Tree and hand the model a node instead. Every slot makes its own ranges and models, so the slots
// share no state and can run in any order.
class StatsModelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with counts() by name and runs that slot once per row, so the column
    // names and types here must match its QFETCH lines.
    void counts_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("board");
        QTest::addColumn<double>("undiscounted");
        QTest::addColumn<double>("discounted");
        // The only combination uses the As on the board, so the live count falls to 0 while the
        // undiscounted count stays 1.
        QTest::newRow("AsKs on As7c2d") << "AsKs"
                                        << "As7c2d" << 1.0 << 0.0;
        QTest::newRow("full range") << "rnd"
                                    << "" << 1326.0 << 1326.0;
        // Three known cards leave 49, which make 49 * 48 / 2 = 1176 combinations.
        QTest::newRow("full range on a flop") << "rnd"
                                              << "As7c2d" << 1326.0 << 1176.0;
        // AA has 6 combinations, and at weight 0.5 they count as 3.
        QTest::newRow("AA at 50 %") << "[50]AA[/50]"
                                    << "" << 3.0 << 3.0;
        // Without the Ah three aces remain, giving 3 pairs at weight 0.5, so 1.5.
        QTest::newRow("AA at 50 % on an ace") << "[50]AA[/50]"
                                              << "Ah" << 3.0 << 1.5;
        QTest::newRow("empty") << ""
                               << "KhKd" << 0.0 << 0.0;
    }
    void counts() {
        QFETCH(QString, range);
        QFETCH(QString, board);
        QFETCH(double, undiscounted);
        QFETCH(double, discounted);
        const HandRange hands = rangeOf(range.toStdString());
        StatsModel model(&hands);
        model.SetBoard(board.toStdString());
        QCOMPARE(model.GetUndiscountedCombinations(), undiscounted);
        QCOMPARE(model.GetDiscountedCombinations(), discounted);
        // Both percentages are fractions of all 1326 combinations, even with a board set: the full
        // range on a flop gives 1176 / 1326, not 1.
        QCOMPARE(model.GetUndiscountedRangePercentage(), undiscounted / 1326.0);
        QCOMPARE(model.GetDiscountedRangePercentage(), discounted / 1326.0);
        QVERIFY(!model.IsParentRangePercentageAvailable());
        QCOMPARE(model.GetParentRangePercentage(), 0.0);
    }

    void overridesAndEquity() {
        const HandRange hands = rangeOf("AA");
        StatsModel model(&hands);
        // The spy is attached after construction, so only signals from the calls below are
        // counted.
        QSignalSpy changed(&model, &StatsModel::numbersChanged);
        // AA alone would give 6, so a result of 12 can only come from the override.
        model.SetOverridingDiscountedCombinations(12);
        QCOMPARE(model.GetDiscountedCombinations(), 12.0);
        QCOMPARE(model.GetDiscountedRangePercentage(), 12.0 / 1326.0);
        // Removing the range empties the undiscounted count, but the override does not depend on a
        // range and stays in force.
        model.SetRange(nullptr);
        QCOMPARE(model.GetDiscountedCombinations(), 12.0);
        QCOMPARE(model.GetUndiscountedCombinations(), 0.0);
        model.SetOverridingParentPercentage(0.25);
        model.SetOverridingParentPercentageLabel("of the opening range");
        QVERIFY(model.IsParentRangePercentageAvailable());
        QCOMPARE(model.GetParentRangePercentage(), 0.25);
        QCOMPARE(*model.GetOverridingParentRangePercentageLabel(), QString("of the opening range"));
        model.SetEquity(0.61);
        QCOMPARE(*model.GetEquity(), 0.61);
        model.ClearEquity();
        QVERIFY(!model.GetEquity());
        // Overrides, the equity set and the range set signal; the parent figures and clearing
        // the equity do not.
        QCOMPARE(changed.count(), 3);
        // The spy is not reset, so the expected 7 is the earlier 3 plus one signal for each of
        // these four calls.
        model.Update();
        model.SetBoard("2c");
        model.SetDeadcards("3c");
        model.SetDiscountingRange({{2, {matrixTest::card("4c")}}});
        QCOMPARE(changed.count(), 7);
    }

    void parentShare_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("board");
        QTest::addColumn<bool>("available");
        QTest::addColumn<double>("share");
        QTest::newRow("child equal to parent") << "QQ+,AKs"
                                               << "QQ+,AKs"
                                               << "" << true << 1.0;
        // The board leaves 3 QQ, 6 KK, 3 AA and 3 AKs, so 15 of 22. Both sides must be discounted
        // to give 15 / 15; dividing by the undiscounted parent would give 15 / 22.
        QTest::newRow("child equal to parent on a board") << "QQ+,AKs"
                                                          << "QQ+,AKs"
                                                          << "AhQd4c" << true << 1.0;
        QTest::newRow("half of the parent") << "KK+"
                                            << "AA"
                                            << "" << true << 0.5;
        // Only AsAc is left of the aces, beside 6 combinations of KK, so the share is 1 / 7.
        QTest::newRow("aces removed by the board") << "KK+"
                                                   << "AA"
                                                   << "AhAd" << true << 1.0 / 7.0;
        // Every parent combination touches a known card: no division by zero.
        QTest::newRow("parent removed entirely") << "AsAh"
                                                 << "AsAh"
                                                 << "As" << true << 0.0;
        // Unlike the row above, where the parent holds a hand that the board removes, a parent
        // with no hands at all makes the share unavailable.
        QTest::newRow("empty parent") << ""
                                      << ""
                                      << "" << false << 0.0;
    }
    void parentShare() {
        QFETCH(QString, parent);
        QFETCH(QString, child);
        QFETCH(QString, board);
        QFETCH(bool, available);
        QFETCH(double, share);
        backend::range::Tree tree;
        auto* top =
            tree.GetRoot().AddChild<TreeRangeNode>("P", false, matrixTest::colorPair(1, 1, 1));
        top->GetRange() = rangeOf(parent.toStdString());
        auto* node = top->AddChild<TreeRangeNode>("C", false, matrixTest::colorPair(2, 2, 2));
        node->GetRange() = rangeOf(child.toStdString());
        // The model gets the node rather than its range, because the parent can only be reached
        // through the node.
        StatsModel model(static_cast<const TreeRangeNode*>(node));
        model.SetBoard(board.toStdString());
        QCOMPARE(model.IsParentRangePercentageAvailable(), available);
        // An absolute tolerance also works for an expected 0, and a NaN from 0 / 0 would fail here
        // because comparisons with NaN are false.
        QVERIFY(qAbs(model.GetParentRangePercentage() - share) < 1e-12);
        QVERIFY(std::isfinite(model.GetParentRangePercentage()));

        // The top range hangs directly under the root, so having a child of its own gives it no
        // parent share.
        StatsModel topModel(static_cast<const TreeRangeNode*>(top));
        QVERIFY(!topModel.IsParentRangePercentageAvailable());
        QCOMPARE(topModel.GetParentRangePercentage(), 0.0);
    }

    void rangeUnderAFolderHasNoParentShare() {
        backend::range::Tree tree;
        // The direct parent is a folder, which offers no range to divide by.
        auto* folder = tree.GetRoot().AddChild<backend::range::TreeFolderNode>("F");
        auto* node = folder->AddChild<TreeRangeNode>("C", false, matrixTest::colorPair(2, 2, 2));
        node->GetRange() = rangeOf("AA");
        StatsModel model(static_cast<const TreeRangeNode*>(node));
        QVERIFY(!model.IsParentRangePercentageAvailable());
        QCOMPARE(model.GetParentRangePercentage(), 0.0);
    }

    // Random weighted ranges and random known cards against the hand-by-hand count.
    void countsEqualTheHandByHandCount() {
        // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
        std::mt19937 random(20261213);
        // Weights are in thousandths, so 5 means half a percent.
        const std::vector<int> weights{1000, 750, 500, 250, 5};
        for (int round = 0; round < 40; ++round) {
            backend::range::Tree tree;
            auto* top =
                tree.GetRoot().AddChild<TreeRangeNode>("P", false, matrixTest::colorPair(1, 1, 1));
            top->GetRange() = rangeTest::randomRange(random, 0.6, weights);
            auto* node = top->AddChild<TreeRangeNode>("C", false, matrixTest::colorPair(2, 2, 2));
            // Drawn independently of the parent, so the child can hold hands the parent lacks; the
            // expected share is a plain ratio of the two live totals.
            node->GetRange() = rangeTest::randomRange(random, 0.5, weights);

            const int boardCount = std::uniform_int_distribution<int>(0, 5)(random);
            const auto board = rangeTest::randomCards(random, boardCount);
            // Collects every card dealt so far and is passed on as the cards to avoid, so board,
            // dead cards and players' cards never overlap.
            unsigned long long known =
                backend::range::handRangeElementConversion::mergeCards(board);
            const auto dead = rangeTest::randomCards(random, round % 3, known);
            known |= backend::range::handRangeElementConversion::mergeCards(dead);
            ui::EnvironmentAwareness::PlayerToCardsMap others;
            // Each of the three players gets 0, 1 or 2 cards depending on the round, which also
            // covers players without cards and incomplete hands.
            for (std::uint64_t player = 2; player <= 4; ++player) {
                const auto cards = rangeTest::randomCards(random, round % 3, known);
                known |= backend::range::handRangeElementConversion::mergeCards(cards);
                others.push_back({player, cards});
            }

            StatsModel model(static_cast<const TreeRangeNode*>(node));
            model.SetBoard(rangeTest::cardText(board));
            model.SetDeadcards(rangeTest::cardText(dead));
            model.SetDiscountingRange(others);

            const double live = rangeTest::bruteLiveCombinations(node->GetRange(), known);
            // A mask of 0 excludes nothing, so this is the full weighted count.
            const double all = rangeTest::bruteLiveCombinations(node->GetRange(), 0);
            const double parentLive = rangeTest::bruteLiveCombinations(top->GetRange(), known);
            QVERIFY(qAbs(model.GetDiscountedCombinations() - live) < 1e-9);
            QVERIFY(qAbs(model.GetUndiscountedCombinations() - all) < 1e-9);
            QVERIFY(qAbs(model.GetDiscountedRangePercentage() - live / 1326.0) < 1e-12);
            QVERIFY(model.IsParentRangePercentageAvailable());
            const double share = parentLive > 0 ? live / parentLive : 0.0;
            QVERIFY(qAbs(model.GetParentRangePercentage() - share) < 1e-9);
        }
    }
};

// The generated moc file is included after the class because it needs the complete definition of a
// Q_OBJECT class declared in a source file.
CORVANE_QTEST_MAIN(StatsModelTest)
#include "statsModelTest.moc"

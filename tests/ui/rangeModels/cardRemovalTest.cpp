// Card removal between players, the multi-range model and the player-range converters: which
// cards a range holds for sure, who receives them, and how ranges edited side by side keep each
// other's views current.

#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <random>

#include "backend/range/handRange.h"
#include "backend/range/handRangeElementConversion.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "support/qtTestMain.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixSimpleModel.h"
#include "ui/model/handRange/discountingCardsHelper.h"
#include "ui/model/handRange/handRangeManipulationFunctionModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/multiHandRangeModel.h"
#include "ui/model/handRange/playerRangeConverters.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/rangeModels/rangeModelsTestSupport.h"

using backend::range::HandRange;
using backend::range::TreeRangeNode;
using ui::HandRangeModelController;
using Cards = std::set<unsigned long long>;
namespace helper = ui::discountingCardsHelper;

using rangeTest::rangeOf;

namespace {

// Ten players, each a tree with one range, and their controllers in player order.
struct Table {
    // Declared before the controllers, so it is destroyed after them: members go in reverse order,
    // and each controller is built on a node that its tree owns.
    std::vector<std::unique_ptr<backend::range::Tree>> trees;
    // Borrowed pointers into the trees. The tests write ranges straight through them, and nothing
    // reaches the other players until one of the distribute helpers is called.
    std::vector<TreeRangeNode*> nodes;
    std::vector<std::unique_ptr<HandRangeModelController>> owned;
    // The same controllers as plain pointers, in the form the distribute helpers take. The
    // position in this list is the player's index from 0, while the node names count from 1.
    std::vector<HandRangeModelController*> controllers;

    explicit Table(int players = 10) {
        for (int player = 0; player < players; ++player) {
            trees.push_back(std::make_unique<backend::range::Tree>());
            nodes.push_back(trees.back()->GetRoot().AddChild<TreeRangeNode>(
                "Player " + std::to_string(player + 1), false, TreeRangeNode::StandardColor));
            owned.push_back(std::make_unique<HandRangeModelController>(*nodes.back()));
            controllers.push_back(owned.back().get());
        }
    }
};

// The cards a player's stats model currently leaves out of its count. Going through a set makes
// comparisons ignore the order and any card listed twice.
Cards known(const HandRangeModelController& controller) {
    const auto& cards = controller.GetStatsModel()->GetDiscountingCards();
    return Cards(cards.begin(), cards.end());
}

// The cards common to every combination of the range's 100 % group, hand by hand.
Cards bruteSureCards(const HandRange& range) {
    // Starts with all bits set because each hand is ANDed in. AsKs followed by AsQs leaves just
    // the As bit.
    unsigned long long common = ~0ULL;
    // Tells a range without any 100 % hand from one with common cards. Without it the untouched
    // mask would come back as 64 cards.
    bool any = false;
    for (int hand = 0; hand < rangeTest::kAllHands; ++hand) {
        const unsigned long long mask = rangeTest::handMask(hand);
        // Weights are in thousandths, so 1000 is 100 %. A hand at 50 % neither counts as sure nor
        // narrows what the others share.
        if (range.GetWeightOfHand(mask) != 1000) continue;
        common &= mask;
        any = true;
    }
    Cards cards;
    if (!any) return cards;
    // Splits the mask into one value per card, each with a single bit set, the same form the stats
    // model's cards are compared in.
    for (int bit = 0; bit < 64; ++bit) {
        if ((common >> bit) & 1ULL) cards.insert(1ULL << bit);
    }
    return cards;
}

// A 100 % group that holds for sure no card, one card or two cards, and some 50 % hands.
HandRange randomPlayerRange(std::mt19937& random) {
    // The background hands weigh 500, that is 50 %, so they must not influence the sure cards
    // whichever case follows.
    HandRange range = rangeTest::randomRange(random, 0.02, {500});
    // Kinds 0 to 2 add 100 % hands that share two cards, one card or none. Kind 3 falls to the
    // default and leaves the 100 % group empty, which also gives no sure card.
    const int kind = std::uniform_int_distribution<int>(0, 3)(random);
    const auto cards = rangeTest::randomCards(random, 4);
    switch (kind) {
        case 0:
            rangeTest::addHand(range, cards[0] | cards[1], 1000);
            break;
        case 1:
            rangeTest::addHand(range, cards[0] | cards[1], 1000);
            // Both hands contain cards[0] and differ in the other card, so exactly one card is
            // sure. This counts on the drawn cards being different.
            rangeTest::addHand(range, cards[0] | cards[2], 1000);
            break;
        case 2:
            rangeTest::addHand(range, cards[0] | cards[1], 1000);
            // Two hands without a common card: the 100 % group is not empty, yet nothing in it is
            // sure.
            rangeTest::addHand(range, cards[2] | cards[3], 1000);
            break;
        default:
            break;
    }
    return range;
}

// Offers just the one method the converter calls. It has no base class, so the converter has to
// accept it by its shape, which spares the test a whole main model controller.
struct FakeMainModelController {
    std::vector<TreeRangeNode*> nodes;
    TreeRangeNode* GetGlobalPlayerRange(int player) {
        return nodes[static_cast<std::size_t>(player)];
    }
};

}  // namespace

// Each slot builds its own table or tree, so the slots do not depend on each other's order. A slot
// ending in _data feeds the rows to the slot of the same name without that ending.
class CardRemovalTest : public QObject {
    Q_OBJECT

private slots:
    void sureCards_data() {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("sure");
        QTest::newRow("AsKs") << "AsKs"
                              << "AsKs";
        QTest::newRow("AsKs and AsQs") << "AsKs,AsQs"
                                       << "As";
        // One hand is enough to lose a card: the first two share As, but AhJd has neither As nor
        // any other card of theirs.
        QTest::newRow("a third without a common card") << "AsKs,AsQs,AhJd"
                                                       << "";
        // The four suited combinations use four different aces and kings, so the range is narrow
        // but no single card is certain.
        QTest::newRow("all suited AK") << "AKs"
                                       << "";
        // Without the weight this would be the first row again. At 50 % the player may hold
        // something else, so nothing is sure.
        QTest::newRow("one combination at 50 %") << "[50]AsKs[/50]"
                                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void sureCards() {
        QFETCH(QString, range);
        QFETCH(QString, sure);
        const auto cards = helper::getSureCards(rangeOf(range.toStdString()));
        // Checked twice: here against the slow hand-by-hand search, and below against the cards
        // written in the row, so that an error shared by helper and search would still show.
        QCOMPARE(Cards(cards.begin(), cards.end()), bruteSureCards(rangeOf(range.toStdString())));
        const unsigned long long expected = rangeTest::cardsMask(sure.toStdString());
        QCOMPARE(backend::range::handRangeElementConversion::mergeCards(cards), expected);
    }

    void aPlayersSureCardsLeaveTheOthersCounts() {
        Table table(3);
        // The others get the full range of 1326 combinations, which has no card in common. They
        // therefore send nothing, and any card player 0 learned would be an error.
        for (auto* node : table.nodes) node->GetRange() = HandRange::CreateRandomRange();
        table.nodes[0]->GetRange() = rangeOf("AsKs");
        helper::distributeAllDiscountingRangeCards(table.controllers);
        QCOMPARE(known(*table.controllers[1]),
                 (Cards{matrixTest::card("As"), matrixTest::card("Ks")}));
        QCOMPARE(known(*table.controllers[0]), Cards{});
        // As and Ks are each in 51 combinations, and AsKs is counted in both: 51 + 51 - 1 = 101
        // drop out, leaving 1225, the number of hands from the remaining 50 cards.
        QCOMPARE(table.controllers[1]->GetStatsModel()->GetDiscountedCombinations(),
                 1326.0 - 101.0);

        // Ks is no longer certain. The new entry has to replace the old one, since merely adding
        // to it would keep Ks removed for the others.
        table.nodes[0]->GetRange() = rangeOf("AsKs,AsQs");
        helper::distributeDiscountingRangeCards(table.controllers, table.controllers[0]);
        QCOMPARE(known(*table.controllers[2]), Cards{matrixTest::card("As")});
        table.nodes[0]->GetRange() = rangeOf("AsKs,AsQs,AhJd");
        helper::distributeDiscountingRangeCards(table.controllers, table.controllers[0]);
        QCOMPARE(known(*table.controllers[2]), Cards{});
        // With no sure card left the earlier removal is undone completely, and the count is back
        // at the full 1326.
        QCOMPARE(table.controllers[2]->GetStatsModel()->GetDiscountedCombinations(), 1326.0);
    }

    // Storing one player's range sends only that player's entry; other players' cards stay.
    void storingOnePlayerKeepsTheOthersCards() {
        Table table(3);
        table.nodes[0]->GetRange() = rangeOf("AsKs");
        table.nodes[1]->GetRange() = rangeOf("QdQh");
        helper::distributeAllDiscountingRangeCards(table.controllers);
        // Changed after the full distribution, so the others still know QdQh until player 1 is
        // distributed again.
        table.nodes[1]->GetRange() = rangeOf("JcTc");
        // The spies start after the first distribution, so they count just the signals of the
        // single-player update below.
        QSignalSpy zeroChanged(table.controllers[0]->GetStatsModel(),
                               &ui::StatsModel::numbersChanged);
        QSignalSpy twoChanged(table.controllers[2]->GetStatsModel(),
                              &ui::StatsModel::numbersChanged);
        QSignalSpy oneChanged(table.controllers[1]->GetStatsModel(),
                              &ui::StatsModel::numbersChanged);
        helper::distributeDiscountingRangeCards(table.controllers, table.controllers[1]);
        // Player 0's As and Ks survive although only player 1 was sent, and QdQh has given way to
        // JcTc.
        QCOMPARE(known(*table.controllers[2]),
                 (Cards{matrixTest::card("As"), matrixTest::card("Ks"), matrixTest::card("Jc"),
                        matrixTest::card("Tc")}));
        QCOMPARE(known(*table.controllers[0]),
                 (Cards{matrixTest::card("Jc"), matrixTest::card("Tc")}));
        // A player's own cards are not sent back to it: player 1 still knows player 0's cards
        // alone, and its stats model stays silent.
        QCOMPARE(known(*table.controllers[1]),
                 (Cards{matrixTest::card("As"), matrixTest::card("Ks")}));
        // Once for the new cards, once for the announcement after the matrix recomputed.
        QCOMPARE(zeroChanged.count(), 2);
        QCOMPARE(twoChanged.count(), 2);
        QCOMPARE(oneChanged.count(), 0);

        Table strangers(1);
        // A controller that is not in the list, and a null one, have no entry to send. Both calls
        // must return without a signal to player 1.
        helper::distributeDiscountingRangeCards(table.controllers, strangers.controllers[0]);
        helper::distributeDiscountingRangeCards(table.controllers, nullptr);
        QCOMPARE(oneChanged.count(), 0);
    }

    void entriesWithoutAPlayer() {
        // Despite its name the type is a sequence that may hold a player more than once. Removing
        // player 1 has to drop both of its entries and keep 3 and 5 in order.
        const ui::EnvironmentAwareness::PlayerToCardsMap entries{
            {1, {1}}, {3, {2}}, {1, {4}}, {5, {8}}};
        const auto rest = helper::getPlayerToCardsMapWithoutPlayer(1, entries);
        QCOMPARE(rest.size(), std::size_t{2});
        QCOMPARE(rest[0].playerID, std::uint64_t{3});
        QCOMPARE(rest[1].playerID, std::uint64_t{5});
        // Removing a player without an entry leaves all four in place.
        QCOMPARE(helper::getPlayerToCardsMapWithoutPlayer(7, entries).size(), std::size_t{4});
    }

    // Random ten-player tables: every player knows exactly the other players' sure cards, after
    // a full distribution and after single players' edits.
    void everyPlayerKnowsExactlyTheOthersSureCards() {
        // A fixed seed, so that a failing round can be repeated.
        std::mt19937 random(1213);
        for (int round = 0; round < 8; ++round) {
            Table table;
            for (auto* node : table.nodes) node->GetRange() = randomPlayerRange(random);
            helper::distributeAllDiscountingRangeCards(table.controllers);
            for (int edit = 0; edit < 4; ++edit) {
                // The same player can be drawn again, so an entry may be replaced several times
                // within a round.
                const auto player = std::uniform_int_distribution<std::size_t>(0, 9)(random);
                table.nodes[player]->GetRange() = randomPlayerRange(random);
                helper::distributeDiscountingRangeCards(table.controllers,
                                                        table.controllers[player]);
            }
            for (std::size_t i = 0; i < 10; ++i) {
                // Rebuilt from the ranges as they are now, not from what was sent. A card left
                // over from an earlier edit therefore shows up as a difference.
                Cards expected;
                for (std::size_t j = 0; j < 10; ++j) {
                    if (j == i) continue;
                    const Cards sure = bruteSureCards(table.nodes[j]->GetRange());
                    expected.insert(sure.begin(), sure.end());
                }
                QCOMPARE(known(*table.controllers[i]), expected);
                // The matrix takes its discounting cards from its own environment, so it is
                // compared as well: it must agree with the stats model's count.
                const auto& matrixCards = table.controllers[i]
                                              ->GetMatrixGroupModel()
                                              ->GetEnvironmentAwareness()
                                              .GetDiscountingCards();
                QCOMPARE(Cards(matrixCards.begin(), matrixCards.end()), expected);
            }
        }
    }

    // ----- Several ranges side by side -----

    void multiModelRefreshesTheOtherControllers_data() {
        QTest::addColumn<bool>("exclusive");
        QTest::newRow("siblings") << false;
        QTest::newRow("exclusive siblings") << true;
    }

    void multiModelRefreshesTheOtherControllers() {
        QFETCH(bool, exclusive);
        backend::range::Tree tree;
        auto* top =
            tree.GetRoot().AddChild<TreeRangeNode>("P", false, matrixTest::colorPair(1, 1, 1));
        top->GetRange() = HandRange::CreateRandomRange();
        std::vector<TreeRangeNode*> nodes;
        for (int i = 0; i < 3; ++i) {
            nodes.push_back(top->AddChild<TreeRangeNode>("R" + std::to_string(i), exclusive,
                                                         matrixTest::colorPair(10 * i, 5, 5)));
        }
        // Written directly to the node before the multi model is built, so no view has to be told
        // about it.
        nodes[1]->GetRange() = rangeOf("QQ");
        ui::MultiHandRangeModel multi(nodes);
        // Index 3 is one past the last range. The getters answer with an empty result there, which
        // is why the valid ones are dereferenced twice.
        QVERIFY(!multi.GetHandRangeModelController(3));
        QVERIFY(!multi.GetTextModel(3));
        QVERIFY(!multi.GetManipulationModel(3));
        QCOMPARE((*multi.GetHandRangeModelController(1))->GetRangeNode(), nodes[1]);

        std::vector<std::unique_ptr<QSignalSpy>> refreshed;
        // Watches the matrix of each controller, as its dataChanged shows whether that controller
        // was refreshed.
        for (unsigned long i = 0; i < 3; ++i) {
            refreshed.push_back(std::make_unique<QSignalSpy>(
                (*multi.GetHandRangeModelController(i))->GetMatrixSimpleModel(),
                &QAbstractItemModel::dataChanged));
        }
        QSignalSpy changed(&multi, &ui::MultiHandRangeModel::rangeChanged);
        (*multi.GetTextModel(0))->SetText("QQ+");
        // The edited controller is not refreshed as one of the others, and each neighbour is
        // refreshed exactly once. The exact counts are checked for plain siblings only.
        if (!exclusive) {
            QCOMPARE(refreshed[0]->count(), 0);
            QCOMPARE(refreshed[1]->count(), 1);
            QCOMPARE(refreshed[2]->count(), 1);
        }
        QVERIFY(changed.count() >= 3);
        // Exclusive siblings give way: QQ left the second range, whose views show it.
        const int queens = matrixTest::classIndex("QQ");
        auto* second = *multi.GetHandRangeModelController(1);
        // The text must match the node's range in both rows: QQ remains for plain siblings, while
        // the exclusive rule has taken it away through the edit of the first range.
        QCOMPARE(second->GetTextModel()->GetText(),
                 QString::fromStdString(rangeTest::userText(nodes[1]->GetRange())));
        QCOMPARE(second->GetMatrixSimpleModel()
                     ->GetItem(matrixTest::rowOf(queens), matrixTest::columnOf(queens))
                     .weight,
                 exclusive ? 0 : 1000);
        // Four queens make six pairs, so QQ counts 6 combinations, or 0 once the first range has
        // claimed them.
        QCOMPARE(second->GetStatsModel()->GetUndiscountedCombinations(), exclusive ? 0.0 : 6.0);

        // Drops the counts of the first edit, so that the numbers below belong to the clearing
        // alone.
        for (auto& spy : refreshed) spy->clear();
        (*multi.GetManipulationModel(1))->Clear();
        QVERIFY(refreshed[0]->count() >= 1);
        QVERIFY(refreshed[2]->count() >= 1);
        // The cleared range's text changed as well, which refreshes the others a second time.
        if (!exclusive) {
            QCOMPARE(refreshed[0]->count(), 2);
            QCOMPARE(refreshed[1]->count(), 0);
            QCOMPARE(refreshed[2]->count(), 2);
        }

        QSignalSpy undo(&multi, &ui::MultiHandRangeModel::undoTriggered);
        QSignalSpy redo(&multi, &ui::MultiHandRangeModel::redoTriggered);
        // Sent from two different controllers, neither of them the one edited last: the multi
        // model has to pass on a request from whichever range it comes from, once each.
        emit(*multi.GetHandRangeModelController(2))->undoTriggered();
        emit(*multi.GetHandRangeModelController(0))->redoTriggered();
        QCOMPARE(undo.count(), 1);
        QCOMPARE(redo.count(), 1);
    }

    void playerRangeConverters() {
        Table table;
        FakeMainModelController owner{table.nodes};
        // Player 1 is listed as hidden and most players are not listed at all. Both lead to a null
        // range, and the result still has an entry for all ten players.
        const auto ranges = ui::converters::createPlayerToRangeMapFromGlobalRanges(
            {{0, true}, {1, false}, {5, true}}, owner);
        QCOMPARE(ranges.size(), std::size_t{10});
        for (int player = 0; player < 10; ++player) {
            const HandRange* expected =
                player == 0 || player == 5
                    ? &table.nodes[static_cast<std::size_t>(player)]->GetRange()
                    : nullptr;
            // Compares addresses: the map must point at the range inside the player's node, not at
            // a copy of it.
            QCOMPARE(ranges.at(player), expected);
        }
        std::vector<bool> visible(10, false);
        visible[0] = visible[5] = true;
        QCOMPARE(ui::converters::getVisibilitiesFromPlayerToRangeMap(ranges), visible);
        // Even an empty map gives ten entries, all false, so the result can be indexed by player.
        QCOMPARE(ui::converters::getVisibilitiesFromPlayerToRangeMap({}),
                 std::vector<bool>(10, false));
    }
};

// The class is declared in a source file, so its moc output is included right below. Without that
// include the meta object that finds and runs the slots would be undefined.
CORVANE_QTEST_MAIN(CardRemovalTest)
#include "cardRemovalTest.moc"

// Every cell of the group matrix model and every cell of its suit table, for seeded random range
// families and random known cards, against a count over the 1326 two-card hands made here.

#include <QtTest>
#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "support/qtTestMain.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixSimpleModel.h"
#include "ui/model/handMatrix/suitTableModels.h"

using backend::range::TreeRangeNode;
using ui::HandMatrixItemInfo;
using ui::SuitTableItemInfo;

namespace {

// The smallest weight step is 1/1000, so a cell that misses or double-counts a hand is off by at
// least 0.001. This bound absorbs only floating-point rounding in the sums.
constexpr double kTolerance = 1e-9;

// One two-card hand in three forms: a 52-bit card mask for lookups and known-card tests, a class
// index from 0 to 168, and a suit-pair number from 0 to 15 that is used as a shift count for suit
// masks.
struct Hand {
    unsigned long long cards = 0;
    int classIndex = 0;
    int suitBit = 0;
};

// The 1326 hands with their class and suit-pair bit, worked out from the two cards: the first
// card is the higher rank (in a pair the lower suit).
const std::vector<Hand>& allHands() {
    // Built on the first call and shared by reference afterwards. Both tests and RandomFamily walk
    // this one list, so its order also decides which random draw goes to which hand.
    static const std::vector<Hand> hands = [] {
        std::vector<Hand> result;
        for (int a = 0; a < 52; ++a) {
            for (int b = a + 1; b < 52; ++b) {
                // A card number is 13 * suit + rank, so card 24 is rank 11 of suit 1.
                const int rankA = a % 13, suitA = a / 13, rankB = b % 13, suitB = b / 13;
                const bool aFirst = rankA > rankB || (rankA == rankB && suitA < suitB);
                const int high = aFirst ? rankA : rankB, low = aFirst ? rankB : rankA;
                const int firstSuit = aFirst ? suitA : suitB, secondSuit = aFirst ? suitB : suitA;
                Hand hand;
                hand.cards = (1ULL << a) | (1ULL << b);
                // The two suits are ordered, first card's suit times four plus the second's. Cards
                // 12 and 24 (rank 12 suit 0, rank 11 suit 1) give 4 * 0 + 1 = 1; with the suits
                // swapped the result would be 4.
                hand.suitBit = 4 * firstSuit + secondSuit;
                // Classes fill a 13 by 13 grid: pairs on the diagonal, suited hands at 13 * high +
                // low, offsuit hands mirrored at 13 * low + high. For ranks 12 and 11 that is 167
                // suited and 155 offsuit, and a pair of rank 12 is 168.
                if (high == low) {
                    hand.classIndex = 14 * high;
                } else if (firstSuit == secondSuit) {
                    hand.classIndex = 13 * high + low;
                } else {
                    hand.classIndex = 13 * low + high;
                }
                result.push_back(hand);
            }
        }
        return result;
    }();
    return hands;
}

// A family: a parent range and three colour groups of one to four weight groups each.
struct RandomFamily {
    matrixTest::Family family{3};
    std::vector<unsigned long long> known;
    std::vector<unsigned long long> board, dead;
    std::vector<ui::EnvironmentAwareness::PlayerAndCards> players;

    explicit RandomFamily(unsigned seed) {
        // One generator feeds every choice below in sequence, so adding, removing or reordering a
        // draw changes all later data for the same seed.
        std::mt19937 random(seed);
        auto& top = family.top->GetRange();
        top.Clear();
        // The parent holds about 70 % of the hands, at full or 80 % weight.
        for (const Hand& hand : allHands()) {
            // Rolls 0 to 4 store full weight 1000, 5 and 6 store 800, and 7 to 9 leave the hand
            // out, which gives the cells hands outside the parent range to deal with.
            const int roll = static_cast<int>(random() % 10);
            if (roll < 5)
                top.AddSuits(hand.classIndex, 1 << hand.suitBit, 1000);
            else if (roll < 7)
                top.AddSuits(hand.classIndex, 1 << hand.suitBit, 800);
        }
        for (TreeRangeNode* group : family.groups) {
            const int groupCount = 1 + static_cast<int>(random() % 4);
            std::vector<int> weights;
            // Repeated values are rejected so that the group really gets groupCount different
            // weights. The loop ends because at most four are needed out of 1000 possible ones.
            while (static_cast<int>(weights.size()) < groupCount) {
                const int weight = 1 + static_cast<int>(random() % 1000);
                if (std::find(weights.begin(), weights.end(), weight) == weights.end()) {
                    weights.push_back(weight);
                }
            }
            for (const Hand& hand : allHands()) {
                // Each group takes about a third of the hands without looking at the parent or the
                // other groups. Groups can therefore overlap and can hold hands that the parent
                // lacks, and the tests depend on both cases turning up.
                if (random() % 3 != 0) continue;
                group->GetRange().AddSuits(hand.classIndex, 1 << hand.suitBit,
                                           weights[random() % weights.size()]);
            }
        }
        // Known cards: 0 to 5 board cards, 0 to 2 dead cards, up to 2 cards of two other players.
        std::vector<int> deck(52);
        for (int card = 0; card < 52; ++card) deck[static_cast<std::size_t>(card)] = card;
        std::shuffle(deck.begin(), deck.end(), random);
        std::size_t next = 0;
        // Cards come off the shuffled deck through the shared position next, so no card can appear
        // twice among board, dead cards and players. At most 5 + 2 + 2 + 2 = 11 of the 52 are
        // used.
        const auto draw = [&](std::size_t count) {
            std::vector<unsigned long long> cards;
            for (std::size_t i = 0; i < count; ++i) cards.push_back(1ULL << deck[next++]);
            return cards;
        };
        board = draw(random() % 6);
        dead = draw(random() % 3);
        players.push_back({2, draw(random() % 3)});
        players.push_back({7, draw(random() % 3)});
        // The list takes pointers to elements of players, so it has to come after both push_back
        // calls; a later one could reallocate the vector and leave them dangling.
        for (const auto* list : {&board, &dead, &players[0].cards, &players[1].cards}) {
            known.insert(known.end(), list->begin(), list->end());
        }
    }

    // Joins the card strings without a separator; an empty list gives an empty string, which is
    // how a family without board or dead cards reaches the models.
    static std::string text(const std::vector<unsigned long long>& cards) {
        std::string result;
        for (const auto card : cards) result += backend::intensiveCalculations::getCardString(card);
        return result;
    }

    // All known cards as one mask, so a single AND with a hand's mask tells whether any of its
    // cards is taken.
    unsigned long long knownMask() const {
        unsigned long long mask = 0;
        for (const auto card : known) mask |= card;
        return mask;
    }
};

// What a cell should show for the model's node, counted hand by hand.
struct ExpectedCell {
    std::vector<double> shares;  // per colour group
    long long weightSum = 0;
    int count = 0;
    bool parentHoldsAny = false;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the slot of the same name. Every row builds a new family and model, so no state passes from one
// seed to the next.
class HandMatrixOracleTest : public QObject {
    Q_OBJECT

private slots:
    void cellsEqualTheHandByHandCount_data() {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("ownGroup");
        for (unsigned seed = 1; seed <= 12; ++seed) {
            // The remainder of the seed picks the group the model is built on, so over twelve
            // seeds each of the three groups is the own group four times.
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << int(seed % 3);
        }
    }
    void cellsEqualTheHandByHandCount() {
        QFETCH(unsigned, seed);
        QFETCH(int, ownGroup);
        // Declared before the model because the model works on a node inside this family; locals
        // are destroyed in reverse order, so the node outlives it.
        RandomFamily random(seed);
        TreeRangeNode* own = random.family.groups[static_cast<std::size_t>(ownGroup)];
        ui::HandMatrixGroupModel model(own);
        const auto tester = matrixTest::attachTester(&model);
        const auto suitTester = matrixTest::attachTester(model.GetSuitInfoTableModel());
        model.SetBoard(RandomFamily::text(random.board));
        model.SetDeadcards(RandomFamily::text(random.dead));
        model.SetDiscountingCards(random.players);
        model.UpdateRangeNode();
        const unsigned long long known = random.knownMask();

        std::vector<ExpectedCell> expected(169);
        for (auto& cell : expected) cell.shares.assign(3, 0.0);
        for (const Hand& hand : allHands()) {
            ExpectedCell& cell = expected[static_cast<std::size_t>(hand.classIndex)];
            // This check comes before the known-card skip: a class whose parent hands are all
            // blocked by known cards still counts as inside the parent range.
            if (random.family.top->GetRange().GetWeightOfHand(hand.cards) > 0) {
                cell.parentHoldsAny = true;
            }
            if ((hand.cards & known) != 0) continue;
            for (int group = 0; group < 3; ++group) {
                const int weight = random.family.groups[static_cast<std::size_t>(group)]
                                       ->GetRange()
                                       .GetWeightOfHand(hand.cards);
                // The parent is not consulted here, so a group's hand adds to the matrix cell even
                // when the parent lacks that hand. The suit table treats this case differently, as
                // checked further down.
                cell.shares[static_cast<std::size_t>(group)] += weight / 1000.0;
                if (group == ownGroup && weight > 0) {
                    cell.weightSum += weight;
                    ++cell.count;
                }
            }
        }

        double ownTotal = 0;
        for (int row = 0; row < 13; ++row) {
            for (int column = 0; column < 13; ++column) {
                const HandMatrixItemInfo* item =
                    model.data(model.index(row, column)).value<const HandMatrixItemInfo*>();
                // The expected cell is found through the class the item reports, so this loop
                // assumes nothing about which row and column a class sits in.
                const ExpectedCell& cell = expected[static_cast<std::size_t>(item->handIndex)];
                QCOMPARE(item->outsideParentRange, !cell.parentHoldsAny);
                // The item lists only groups with a share, in group order, so entry moves on
                // separately from group. If groups 0 and 2 have shares, group 2 is found at entry
                // 1.
                std::size_t entry = 0;
                for (int group = 0; group < 3; ++group) {
                    const double share = cell.shares[static_cast<std::size_t>(group)];
                    // One live hand of the lowest weight already gives 0.001, so this threshold
                    // drops just the groups without a live hand.
                    if (share <= 0.0001) continue;
                    // A failing QVERIFY returns from the test function, which keeps the index on
                    // the next line in range. The size comparison after the loop catches surplus
                    // entries.
                    QVERIFY(entry < item->groupWeights.size());
                    const auto& got = item->groupWeights[entry++];
                    QVERIFY(qAbs(got.weight - share) < kTolerance);
                    QCOMPARE(got.isCurrentRange, group == ownGroup);
                    if (group == ownGroup) ownTotal += got.weight;
                }
                QCOMPARE(item->groupWeights.size(), entry);
                // The cell weight is the own group's average over its live hands, cut to an
                // integer: weights 500 and 333 give 833 / 2 = 416. With no live hand it is 0.
                QCOMPARE(item->weight, cell.count > 0 ? int(cell.weightSum / cell.count) : 0);
            }
        }
        // The cells together must match the range's own combination count. The bound is wider than
        // for one cell because up to 169 errors below 1e-9 can add up, to about 1.7e-7.
        QVERIFY(qAbs(ownTotal - backend::range::getCombinationsDiscountedByCards(
                                    &own->GetRange(), random.known)) < 1e-6);

        // The suit table of every cell.
        const ui::SuitInfoTableModel& suits = *model.GetSuitInfoTableModel();
        // Maps class and suit pair to the hand's cards. A missing key means the pair cannot occur:
        // pairs have 6 entries, suited classes 4 and offsuit classes 12 of the 16.
        std::map<std::pair<int, int>, unsigned long long> handOf;
        for (const Hand& hand : allHands()) handOf[{hand.classIndex, hand.suitBit}] = hand.cards;
        for (int classIndex = 0; classIndex < 169; ++classIndex) {
            // Hovering a matrix cell selects the class the suit table describes. The same table
            // object is read again after each call, so stale contents from the previous class
            // would fail the checks below.
            model.SetHoveredItem(
                model.index(matrixTest::rowOf(classIndex), matrixTest::columnOf(classIndex)));
            for (int bit = 0; bit < 16; ++bit) {
                const SuitTableItemInfo& cell = suits.getSuitInfoForSuits(1 << bit);
                const auto found = handOf.find({classIndex, bit});
                QCOMPARE(cell.impossible, found == handOf.end());
                if (found == handOf.end()) continue;
                const unsigned long long cards = found->second;
                // The two cards are joined into one mask before comparing, so their order in the
                // cell does not matter here.
                QVERIFY((matrixTest::card(cell.firstCard.toStdString()) |
                         matrixTest::card(cell.secondCard.toStdString())) == cards);
                const bool outside = random.family.top->GetRange().GetWeightOfHand(cards) == 0;
                QCOMPARE(cell.outsideParentRange, outside);
                // A hand the parent lacks must show no group entries, even if a colour group holds
                // it.
                if (outside) {
                    QVERIFY(cell.groupWeights.empty());
                    continue;
                }
                // A known card sets the share to zero but keeps the entry, unlike in the matrix
                // cell. A blocked hand of weight 400 is still listed, with share 0.0, and the cell
                // weight stays 400.
                const double live = (cards & known) != 0 ? 0.0 : 1.0;
                std::size_t entry = 0;
                // 1000 is the weight expected when the own group does not hold the hand; otherwise
                // the loop replaces it with the stored weight.
                int ownWeight = 1000;
                for (int group = 0; group < 3; ++group) {
                    const int weight = random.family.groups[static_cast<std::size_t>(group)]
                                           ->GetRange()
                                           .GetWeightOfHand(cards);
                    if (weight == 0) continue;
                    QVERIFY(entry < cell.groupWeights.size());
                    const auto& got = cell.groupWeights[entry++];
                    QVERIFY(qAbs(got.weight - weight * live / 1000.0) < kTolerance);
                    QCOMPARE(got.isCurrentRange, group == ownGroup);
                    if (group == ownGroup) ownWeight = weight;
                }
                QCOMPARE(cell.groupWeights.size(), entry);
                QCOMPARE(cell.weight, ownWeight);
            }
        }
    }

    // The plain model and the plain-range suit table against the same count.
    void plainRangeCellsEqualTheHandByHandCount_data() {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 101; seed <= 108; ++seed) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    void plainRangeCellsEqualTheHandByHandCount() {
        QFETCH(unsigned, seed);
        RandomFamily random(seed);  // its known cards; the range is a copy of one colour group
        // The model receives a pointer to this range, so the range is declared first and outlives
        // it.
        backend::range::HandRange range;
        range = random.family.groups[seed % 3]->GetRange();
        ui::HandMatrixSimpleModel model(&range);
        const auto tester = matrixTest::attachTester(&model);
        const auto suitTester = matrixTest::attachTester(model.GetSuitInfoTableModel());
        model.SetBoard(RandomFamily::text(random.board));
        model.SetDeadcards(RandomFamily::text(random.dead));
        model.SetDiscountingCards(random.players);
        model.UpdateHandRange();
        const unsigned long long known = random.knownMask();

        std::vector<double> shares(169, 0.0);
        std::vector<long long> sums(169, 0);
        std::vector<int> counts(169, 0);
        for (const Hand& hand : allHands()) {
            const int weight = range.GetWeightOfHand(hand.cards);
            // Blocked hands and hands of weight zero are both left out, so neither can pull down
            // the average taken from sums and counts.
            if ((hand.cards & known) != 0 || weight == 0) continue;
            shares[static_cast<std::size_t>(hand.classIndex)] += weight / 1000.0;
            sums[static_cast<std::size_t>(hand.classIndex)] += weight;
            ++counts[static_cast<std::size_t>(hand.classIndex)];
        }
        double total = 0;
        for (int cell = 0; cell < 169; ++cell) {
            const HandMatrixItemInfo* item =
                model.data(model.index(cell / 13, cell % 13)).value<const HandMatrixItemInfo*>();
            const auto index = static_cast<std::size_t>(item->handIndex);
            // The plain model gives exactly one entry per cell, even for a class without live
            // hands, where its weight is 0. The group model drops such entries.
            QCOMPARE(item->groupWeights.size(), std::size_t(1));
            QVERIFY(qAbs(item->groupWeights[0].weight - shares[index]) < kTolerance);
            QCOMPARE(item->weight, counts[index] > 0 ? int(sums[index] / counts[index]) : 0);
            total += item->groupWeights[0].weight;
        }
        QVERIFY(qAbs(total - backend::range::getCombinationsDiscountedByCards(
                                 &range, random.known)) < 1e-6);

        std::map<std::pair<int, int>, unsigned long long> handOf;
        for (const Hand& hand : allHands()) handOf[{hand.classIndex, hand.suitBit}] = hand.cards;
        const ui::SuitInfoTableModel& suits = *model.GetSuitInfoTableModel();
        for (int classIndex = 0; classIndex < 169; ++classIndex) {
            model.SetHoveredItem(
                model.index(matrixTest::rowOf(classIndex), matrixTest::columnOf(classIndex)));
            for (int bit = 0; bit < 16; ++bit) {
                const SuitTableItemInfo& cell = suits.getSuitInfoForSuits(1 << bit);
                const auto found = handOf.find({classIndex, bit});
                QCOMPARE(cell.impossible, found == handOf.end());
                // Checked before impossible suit pairs are skipped, because those cells carry one
                // entry too.
                QCOMPARE(cell.groupWeights.size(), std::size_t(1));
                if (found == handOf.end()) continue;
                const int weight = range.GetWeightOfHand(found->second);
                const double live = (found->second & known) != 0 ? 0.0 : 1.0;
                // A hand missing from the range shows 1000, and a known card does not change this
                // number; it only brings the share on the next line to zero.
                QCOMPARE(cell.weight, weight == 0 ? 1000 : weight);
                QVERIFY(qAbs(cell.groupWeights[0].weight - weight * live / 1000.0) < kTolerance);
            }
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the definition, for its meta-object code to be compiled in.
CORVANE_QTEST_MAIN(HandMatrixOracleTest)
#include "handMatrixOracleTest.moc"

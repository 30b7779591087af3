/*
 * Checks the exact equity engine against a slow, separate count. Some tests feed finished boards
 * to the per-board functions and compare with answers worked out by hand; others run getEquity
 * over boards, hand lists and dead cards and compare it with bruteForce, which walks the boards
 * itself and ranks hands with the reference evaluator. Results hold wins and tie shares for ten
 * seats plus one shared total. A zero mask stands for an empty seat in the per-board calls.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/referenceEvaluator.h"
#include "support/engineTestSupport.h"

using namespace backend::intensiveCalculations;

namespace {

using namespace engineTest;

// Independent count: every completion of the board for one hand per player, by brute force with
// the reference evaluator; tie shares split evenly.
MultiEquityEvaluation bruteForce(const std::vector<std::vector<CardMask>>& hands, CardMask board,
                                 CardMask dead) {
    MultiEquityEvaluation r{};
    const std::size_t players = hands.size();
    // Works like an odometer: pick[p] is the chosen hand of player p, and the last player turns
    // fastest. Each list must hold at least one hand, since position 0 is read at once.
    std::vector<std::size_t> pick(players, 0);
    std::vector<std::uint64_t> v(players);  // strengths on one board, filled anew for each
    while (true) {
        CardMask used = 0;
        bool ok = true;
        for (std::size_t p = 0; p < players; ++p) {
            const CardMask h = hands[p][pick[p]];
            ok = ok && (used & h) == 0;
            used |= h;
        }
        if (ok && (used & board) == 0) {
            std::vector<int> free;
            for (int c = 0; c < 52; ++c)
                if (!((board | dead | used) >> c & 1)) free.push_back(c);
            // On a river board need is 0: idx stays empty, the one showdown is counted, and i
            // starts at -1, which ends the loop.
            const int need = 5 - __builtin_popcountll(board);
            std::vector<int> idx(need);
            for (int i = 0; i < need; ++i) idx[i] = i;
            while (true) {
                CardMask full = board;
                for (int i : idx) full |= CardMask{1} << free[i];
                std::uint64_t best = 0;
                for (std::size_t p = 0; p < players; ++p) {
                    v[p] = testing_reference::evaluate(full | hands[p][pick[p]]);
                    best = std::max(best, v[p]);
                }
                int k = 0;
                for (auto x : v) k += x == best;
                // The shares of one board add up to 1: a sole winner takes 1 win, three tied
                // players take 1/3 each as ties.
                for (std::size_t p = 0; p < players; ++p) {
                    if (v[p] != best) continue;
                    if (k == 1)
                        r.wins[p] += 1;
                    else
                        r.ties[p] += 1.0 / k;
                }
                r.total += 1;
                // Steps to the next ascending combination. Index i can go no higher than
                // free.size() - need + i: with 45 free cards and two to come, the limits are 43
                // and 44. The rightmost index below its limit goes up by one and the later ones
                // follow directly, so no set of cards comes twice.
                int i = need - 1;
                while (i >= 0 && idx[i] == static_cast<int>(free.size()) - need + i) --i;
                if (i < 0) break;
                ++idx[i];
                for (int j = i + 1; j < need; ++j) idx[j] = idx[j - 1] + 1;
            }
        }
        // The loop leaves p at the player whose pick moved on, or wraps it to the largest size_t
        // once every pick has rolled over to 0, which means all deals are done.
        std::size_t p = players;
        while (p-- > 0) {
            if (++pick[p] < hands[p].size()) break;
            pick[p] = 0;
        }
        if (p == static_cast<std::size_t>(-1)) break;
    }
    return r;
}

// The tolerance grows with the total, as rounded tie shares such as 1/3 add up over many boards.
// All ten seats are compared, so a count on an empty seat fails too.
void expectSameEquity(const MultiEquityEvaluation& a, const MultiEquityEvaluation& b) {
    EXPECT_NEAR(a.total, b.total, 1e-9 * (1 + b.total));
    for (int p = 0; p < 10; ++p) {
        EXPECT_NEAR(a.wins[p], b.wins[p], 1e-9 * (1 + b.total)) << p;
        EXPECT_NEAR(a.ties[p], b.ties[p], 1e-9 * (1 + b.total)) << p;
    }
}

}  // namespace

TEST(EquityCore, BestStrengthScan) {
    std::uint64_t best, tie;
    int index;
    // The index is that of the first hand with the best strength. In the second call 7 leads at
    // first; 9 must replace it and leave no tie behind.
    getBestHandStrength({5, 7, 7}, best, tie, index);
    EXPECT_EQ(best, 7u);
    EXPECT_EQ(tie, 7u);
    EXPECT_EQ(index, 1);
    getBestHandStrength({7, 5, 9}, best, tie, index);
    EXPECT_EQ(best, 9u);
    EXPECT_EQ(tie, 0u);
    EXPECT_EQ(index, 2);
}

TEST(EquityCore, OneShowdown) {
    const CardMask board = cards("2c7d9hJsQd");
    MultiEquityEvaluation r{};
    getEquityCore({cards("AhAs"), 0, 0}, board, 0, 1.0, r);
    EXPECT_EQ(r.total, 0.0);  // one hand: nothing counted
    getEquityCore({cards("AhAs"), 0, cards("KhKs")}, board, 0, 2.0, r);
    EXPECT_EQ(r.wins[0], 2.0);
    EXPECT_EQ(r.total, 2.0);
    // Two of three tie for best on a board that plays: each gets half as tie share.
    MultiEquityEvaluation t{};
    getEquityCore({cards("2h3h"), cards("2s3s"), cards("2d4h")}, cards("AcKcQcJcTd"), 0, 1.0, t);
    // The ace-high straight on the board plays for all three hands, so the check is on the sum of
    // the shares, which must come back to the weight of 1.
    EXPECT_EQ(t.ties[0] + t.ties[1] + t.ties[2] + t.wins[0] + t.wins[1] + t.wins[2], 1.0);
    MultiEquityEvaluation u{};
    getEquityCore({cards("AhAs"), cards("AdAc"), cards("2d3h")}, cards("KcQs7h5d9c"), 0, 1.0, u);
    EXPECT_EQ(u.ties[0], 0.5);
    EXPECT_EQ(u.ties[1], 0.5);
    EXPECT_EQ(u.ties[2], 0.0);
    EXPECT_EQ(u.total, 1.0);
    const auto& strengths = getHandStrengths({cards("AhAs"), 0}, cards("KcQs7h5d9c"), 0, 1.0);
    ASSERT_EQ(strengths.size(), 2u);
    EXPECT_EQ(strengths[1], 0u);
    EXPECT_EQ(strengths[0], testing_reference::evaluate(cards("AhAsKcQs7h5d9c")));
}

TEST(EquityCore, FinishingRanksAreDense) {
    MultiRankEvaluation r{};
    std::vector<CardMask> hands(10, 0);
    hands[0] = cards("AhAs");
    hands[3] = cards("AdAc");
    hands[5] = cards("2d3h");
    hands[7] = cards("KhKd");
    // Equal hands share a rank and the next rank follows without a gap: both pairs of aces finish
    // at 0, the kings at 1 and not 2, three-two at 2. The first index of ranks is the rank, the
    // second the seat.
    getRanksCore(hands, cards("Qc8s7h5d9c"), 0, 1.0, r);
    EXPECT_EQ(r.total, 1.0);
    EXPECT_EQ(r.ranks[0][0], 1.0);
    EXPECT_EQ(r.ranks[0][3], 1.0);
    EXPECT_EQ(r.ranks[1][7], 1.0);
    EXPECT_EQ(r.ranks[2][5], 1.0);
    MultiRankEvaluation single{};
    std::vector<CardMask> one(10, 0);
    one[4] = cards("AhAs");
    // Unlike in the equity core, a lone hand is counted here and finishes first with the full
    // weight.
    getRanksCore(one, cards("Qc8s7h5d9c"), 0, 2.0, single);
    EXPECT_EQ(single.total, 2.0);
    EXPECT_EQ(single.ranks[0][4], 2.0);
}

TEST(EquityEnumeration, AcesAgainstKingsPreflopMatchesBruteForce) {
    std::atomic<bool> abort{false};
    const std::vector<std::vector<CardMask>> hands = {{cards("AhAs")}, {cards("KdKc")}};
    const auto r = getEquity(hands, 0, 0, abort);
    // The two hands leave 48 cards, and choosing 5 of them gives 1,712,304 boards.
    EXPECT_EQ(r.total, 1712304.0);
    expectSameEquity(r, bruteForce(hands, 0, 0));
}

TEST(EquityEnumeration, ListsBoardsAndDeadCardsMatchBruteForce) {
    std::atomic<bool> abort{false};
    struct Case {
        std::vector<std::string> lists;
        std::string board, dead;
    };
    // In the third row six players with six pairs each make 6^6 = 46,656 picks, each with 36
    // rivers.
    const std::vector<Case> cases = {
        {{"AhKh,QQ", "JTs", "22,AdKd"}, "Kh9d4c", ""},
        {{"AK", "QQ,JJ", "76s", "AhAd"}, "Kh9d4c2s", "Qc"},
        {{"AA", "KK", "QQ", "JJ", "TT", "99"}, "2c3d4h5s", ""},
        {{"AhKh", "QdQs"}, "2c3d4h5s6s", ""},
        {{"AhKh", "QdQs", "JcTc"}, "2c3d4h", "9c8c7c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        const CardMask board = cards(c.board), dead = cards(c.dead);
        std::vector<std::vector<CardMask>> hands;
        // bruteForce keeps dead cards off the board but does not look for them in the hands, so
        // hands holding one have to be gone from the lists before it runs.
        for (const auto& l : c.lists) hands.push_back(getCardsInOne(l, board | dead));
        expectSameEquity(getEquity(hands, board, dead, abort), bruteForce(hands, board, dead));
        expectSameEquity(getEquity(c.lists, c.board, c.dead, abort),
                         bruteForce(hands, board, dead));
    }
}

// Three or more cards to come: counted by the added ranks with the possible flushes listed
// apart. Cases cover ties between equal ranks, flushes possible in one suit or several (with a
// suited board, where most completions allow one), four players and lists of hands.
TEST(EquityEnumeration, ThreeOrMoreCardsToComeMatchBruteForce) {
    std::atomic<bool> abort{false};
    struct Case {
        std::vector<std::string> lists;
        std::string board, dead;
    };
    const std::string lowRanks = "2d3d4d5d6d2h3h4h5h6h2s3s4s5s6s2c3c4c5c6c";
    // The dead cards thin the deck to keep brute force affordable: in the first row 24 dead cards
    // and three hands leave 22 cards, so 26,334 boards instead of 1,370,754.
    const std::vector<Case> cases = {
        {{"AhKh", "AdKd", "AsKc"}, "", lowRanks + "7d7h7s7c"},
        {{"AhAs", "KdKc", "8c7c"}, "", "2d3d4d5d6d2h3h4h5h6h2s3s4s5s6s2c3c"},
        {{"7h6h", "QhJh", "2c2d", "AsKs"}, "Th", "3d4d5d3s4s5s3c4c5c8d9d8s9s"},
        {{"9s8s", "AhQc", "5d5c"}, "2s3h", "TdJdQdKdTcJcKcAc"},
        {{"9s8s", "AsQs", "5d5c"}, "2s3s", "TdJdQdKdTcJcKcAc"},
        {{"AhAs,AdAc", "KdKc,KhKs", "Td9d,Tc9c"}, "", lowRanks + "7d7h7s7c8d8h8s8cQdQhQsQc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lists[0] + " " + c.board);
        const CardMask board = c.board.empty() ? 0 : cards(c.board), dead = cards(c.dead);
        std::vector<std::vector<CardMask>> hands;
        for (const auto& l : c.lists) hands.push_back(getCardsInOne(l, board | dead));
        expectSameEquity(getEquity(hands, board, dead, abort), bruteForce(hands, board, dead));
    }
}

TEST(EquityEnumeration, NoPlayersAbortAndBadHands) {
    std::atomic<bool> abort{false};
    const auto one = getEquity(std::vector<std::vector<CardMask>>{{cards("AhAs")}}, 0, 0, abort);
    EXPECT_EQ(one.total, 0.0);
    abort = true;
    const auto stopped = getEquity({{cards("AhAs")}, {cards("KdKc")}}, 0, 0, abort);
    EXPECT_EQ(stopped.total, 0.0);
    EXPECT_EQ(stopped.wins[0], 0.0);
    abort = false;
    // An explicit hand holding a dead card is no candidate; a hand naming one card twice neither.
    const auto withDead =
        getEquity(std::vector<std::string>{"AhKh,QdQc", "JsTs"}, "2c3d4h", "Kh", abort);
    const auto without = getEquity(std::vector<std::string>{"QdQc", "JsTs"}, "2c3d4h", "Kh", abort);
    expectSameEquity(withDead, without);
    const auto repeated =
        getEquity(std::vector<std::string>{"AhAh,QdQc", "JsTs"}, "2c3d4h", "", abort);
    expectSameEquity(repeated,
                     getEquity(std::vector<std::string>{"QdQc", "JsTs"}, "2c3d4h", "", abort));
    // The same hand for both players shares cards: nothing is counted.
    EXPECT_EQ(getEquity(std::vector<std::string>{"AdKd", "AdKd"}, "", "", abort).total, 0.0);
}

TEST(SuitOrder, SortsSuitsByCountThenMask) {
    CardMask m = cards("AcKcQh");
    // The suit with the most cards becomes diamonds, the next hearts, then spades. The argument is
    // rewritten in place as well as returned, hence the second check on m.
    EXPECT_EQ(sortSuitsByAmount(m), cards("AdKdQh"));
    EXPECT_EQ(m, cards("AdKdQh"));
    CardMask n = cards("2c3s4s5h");
    // The two spades move to diamonds. Hearts and clubs hold one card each; the five goes ahead of
    // the two, so it stays in hearts and the two lands in spades.
    EXPECT_EQ(sortSuitsByAmount(n), cards("3d4d5h2s"));
}

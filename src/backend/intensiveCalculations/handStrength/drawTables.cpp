// The six straight-draw tables, generated at compile time from their rules.
//
// Terms, for a 13-bit rank set m (bit 0 the deuce, bit 12 the ace):
// - an out rank of m is a rank r not in m such that m + r holds five consecutive ranks, the
//   ace-to-five run included;
// - a two-rank completion of m is an unordered pair of ranks, neither in m, such that m plus
//   both holds five consecutive ranks other than the ace-to-five run alone.
//
// oesdByMask: sets of up to six ranks without a straight that have at least two out ranks, not
//   counting an ace that completes only ace-to-five; the six-rank sets shaped "two adjacent, gap,
//   two adjacent, gap, two adjacent" (9-8-6-5-3-2 up to A-K-J-T-8-7, and 8-7-5-4-2-A) are 0.
// gutshotByMask: sets of up to six ranks without a straight that have an out rank (the wheel's
//   ace counted) and are not in oesdByMask.
// backdoorStraight1..4ByMask: sets without a straight that lie in neither straight-draw table,
//   classed by their two-rank completions: three or more (class 1), two sharing a rank
//   (class 2), two sharing none (class 3), one (class 4); the classes are exclusive. On top of
//   the rule, the 111 three- to five-rank sets listed below hold fixed classes.
//
// Decisions on entries the rule leaves open:
// - Sets of six to eight ranks follow the same completion rule as smaller sets, except
//   K-Q-J-8-7-4-3-2, which is class 2 (the rule would give class 1). The classification never
//   consults them: turn and river boards take no backdoor straight draw from all ranks, and the
//   flush-draw road looks up the suit's own four ranks.
// - Sets that lie in a straight-draw table, or hold a straight, are 0 in every backdoor table: a
//   hand that already draws to a straight (or holds one) has no backdoor straight draw.
// - Sets of nine or more ranks are 0 in every table.

#include <array>
#include <iterator>
#include <string_view>

#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/intensiveCalculations/handStrength/handStrengthCategories.h"

namespace backend::intensiveCalculations {

namespace {

constexpr int kWheel = 0x100F;  // A-5-4-3-2

constexpr bool holdsNonWheelRun(int m) {
    for (int low = 0; low <= 8; ++low) {
        const int run = 0x1F << low;
        if ((m & run) == run) return true;
    }
    return false;
}

constexpr bool holdsRun(int m) {
    return holdsNonWheelRun(m) || (m & kWheel) == kWheel;
}

// "A-7-5-4" -> rank mask.
constexpr int parseRankSet(std::string_view text) {
    int m = 0;
    for (char c : text)
        if (c != '-') m |= 1 << rankOfLetter(c);
    return m;
}

constexpr std::string_view kNoClassSets[] = {
    "4-3-2",     "A-K-Q-2",   "A-K-J-2",   "A-Q-J-2",   "A-7-4-3",   "K-Q-J-2",   "K-4-3-2",
    "Q-4-3-2",   "J-4-3-2",   "T-4-3-2",   "9-4-3-2",   "8-4-3-2",   "7-4-3-2",   "A-K-Q-9-2",
    "A-K-Q-8-2", "A-K-Q-7-2", "A-K-Q-6-2", "A-K-Q-5-2", "A-K-Q-4-3", "A-K-J-9-2", "A-K-J-8-7",
    "A-K-J-8-2", "A-K-J-7-2", "A-K-J-6-2", "A-K-J-5-2", "A-K-J-4-3", "A-K-T-8-7", "A-K-T-4-3",
    "A-K-T-4-2", "A-K-T-3-2", "A-K-7-4-3", "A-Q-J-9-2", "A-Q-J-8-7", "A-Q-J-8-2", "A-Q-J-7-2",
    "A-Q-J-6-2", "A-Q-J-5-2", "A-Q-J-4-3", "A-Q-T-8-7", "A-Q-T-4-3", "A-Q-T-4-2", "A-Q-T-3-2",
    "A-Q-7-4-3", "A-J-T-4-3", "A-J-T-4-2", "A-J-T-3-2", "A-J-7-4-3", "A-T-7-4-3", "A-9-7-4-3",
    "A-8-7-4-3", "A-8-7-4-2", "K-Q-J-8-2", "K-Q-J-7-2", "K-Q-J-6-2", "K-Q-J-5-2", "K-Q-J-4-2",
    "K-Q-J-3-2", "K-Q-T-7-6", "K-Q-9-7-6", "K-Q-4-3-2", "K-J-T-7-6", "K-J-9-7-6", "K-J-4-3-2",
    "K-T-4-3-2", "K-9-4-3-2", "K-8-4-3-2", "K-7-4-3-2", "Q-J-9-6-5", "Q-J-8-6-5", "Q-J-4-3-2",
    "Q-T-9-6-5", "Q-T-8-6-5", "Q-T-4-3-2", "Q-9-4-3-2", "Q-8-4-3-2", "Q-7-4-3-2", "J-T-8-5-4",
    "J-T-7-5-4", "J-T-4-3-2", "J-9-8-5-4", "J-9-7-5-4", "J-9-4-3-2", "J-8-4-3-2", "J-7-4-3-2",
    "T-9-7-4-3", "T-9-6-4-3", "T-9-4-3-2", "T-8-7-4-3", "T-8-6-4-3", "T-8-4-3-2", "T-7-4-3-2",
    "9-8-6-3-2", "9-8-5-3-2", "9-8-4-3-2", "9-7-6-3-2", "9-7-5-3-2", "9-7-4-3-2", "8-7-4-3-2",
};
constexpr std::string_view kClass1Sets[] = {"A-7-5-4",   "A-K-7-5-4", "A-Q-7-5-4", "A-J-7-5-4",
                                            "A-T-7-5-4", "A-9-7-5-4", "A-9-7-5-3", "A-8-7-5-3"};
constexpr std::string_view kClass2Sets[] = {"A-7-5-3", "A-K-7-5-3", "A-Q-7-5-3", "A-J-7-5-3",
                                            "A-T-7-5-3"};
static_assert(std::size(kNoClassSets) == 98);
static_assert(std::size(kClass1Sets) == 8);
static_assert(std::size(kClass2Sets) == 5);

// The six-rank sets with two out ranks that are not open-ended: two adjacent ranks, a gap, two
// adjacent ranks, a gap, two adjacent ranks (the ace may stand below the deuce).
constexpr bool isSplitSixRankSet(int m) {
    for (int top = 6; top <= 12; ++top) {
        int shape = 0;
        for (int offset : {0, 1, 3, 4, 6, 7}) {
            const int r = top - offset;
            shape |= 1 << (r >= 0 ? r : 12);
        }
        if (shape == m) return true;
    }
    return false;
}

// 0 no draw, 1 open-ended, 2 gutshot.
constexpr int straightDrawKind(int m) {
    if (__builtin_popcount(static_cast<unsigned>(m)) > 6 || holdsRun(m)) return 0;
    int outs = 0, outsWithoutWheelAce = 0;
    for (int r = 0; r < 13; ++r) {
        if (m >> r & 1) continue;
        const int with = m | 1 << r;
        if (!holdsRun(with)) continue;
        ++outs;
        if (r != 12 || holdsNonWheelRun(with)) ++outsWithoutWheelAce;
    }
    if (outsWithoutWheelAce >= 2 && !isSplitSixRankSet(m)) return 1;
    return outs >= 1 ? 2 : 0;
}

// 0 none, 1 to 4 the backdoor class by the completion rule.
constexpr int backdoorClassByRule(int m) {
    int completions[78][2] = {};
    int count = 0;
    for (int x = 0; x < 13; ++x) {
        if (m >> x & 1) continue;
        for (int y = x + 1; y < 13; ++y) {
            if (m >> y & 1) continue;
            if (holdsNonWheelRun(m | 1 << x | 1 << y)) {
                completions[count][0] = x;
                completions[count][1] = y;
                ++count;
            }
        }
    }
    if (count >= 3) return 1;
    if (count == 2) {
        const bool share =
            completions[0][0] == completions[1][0] || completions[0][0] == completions[1][1] ||
            completions[0][1] == completions[1][0] || completions[0][1] == completions[1][1];
        return share ? 2 : 3;
    }
    return count == 1 ? 4 : 0;
}

struct DrawTables {
    RankMaskTable oesd{}, gutshot{};
    RankMaskTable backdoor[4]{};

    constexpr DrawTables() {
        std::array<int, 8192> backdoorClass{};
        for (int m = 0; m < 8192; ++m) {
            const int kind = straightDrawKind(m);
            oesd[m] = kind == 1;
            gutshot[m] = kind == 2;
            const int ranks = __builtin_popcount(static_cast<unsigned>(m));
            if (kind == 0 && !holdsRun(m) && ranks <= 8) backdoorClass[m] = backdoorClassByRule(m);
        }
        for (std::string_view set : kNoClassSets) backdoorClass[parseRankSet(set)] = 0;
        for (std::string_view set : kClass1Sets) backdoorClass[parseRankSet(set)] = 1;
        for (std::string_view set : kClass2Sets) backdoorClass[parseRankSet(set)] = 2;
        backdoorClass[parseRankSet("K-Q-J-8-7-4-3-2")] = 2;
        for (int m = 0; m < 8192; ++m)
            if (backdoorClass[m] != 0) backdoor[backdoorClass[m] - 1][m] = 1;
    }
};

// Built at compile time, so the tables are ready before any code runs.
constexpr DrawTables kDrawTables;

// Every fixed class belongs to a set of three to five ranks without a straight or straight draw.
constexpr bool fixedSetsAreBackdoorCandidates() {
    for (const auto* list : {&kClass1Sets[0], &kClass2Sets[0], &kNoClassSets[0]}) {
        const std::size_t size = list == &kClass1Sets[0]   ? std::size(kClass1Sets)
                                 : list == &kClass2Sets[0] ? std::size(kClass2Sets)
                                                           : std::size(kNoClassSets);
        for (std::size_t i = 0; i < size; ++i) {
            const int m = parseRankSet(list[i]);
            const int ranks = __builtin_popcount(static_cast<unsigned>(m));
            if (ranks < 3 || ranks > 5 || holdsRun(m) || straightDrawKind(m) != 0) return false;
        }
    }
    return true;
}
static_assert(fixedSetsAreBackdoorCandidates());

}  // namespace

constexpr RankMaskTable oesdByMask = kDrawTables.oesd;
constexpr RankMaskTable gutshotByMask = kDrawTables.gutshot;
constexpr RankMaskTable backdoorStraight1ByMask = kDrawTables.backdoor[0];
constexpr RankMaskTable backdoorStraight2ByMask = kDrawTables.backdoor[1];
constexpr RankMaskTable backdoorStraight3ByMask = kDrawTables.backdoor[2];
constexpr RankMaskTable backdoorStraight4ByMask = kDrawTables.backdoor[3];

}  // namespace backend::intensiveCalculations

/*
 * Counts showdowns exactly and files them per hand and player, with a different method for each
 * situation. exactPerHand chooses: two seats use the preflop tables, the flop situation cache or a
 * strength sweep over all completions, while three or more seats are dealt out combination by
 * combination and counted through TupleCounter. All roads add into the caller's EquityTables,
 * which they never clear, so results of several calls pile up. Range weights are in thousandths,
 * so each heads-up road divides the product of two weights by a million, either per pair or once
 * at the end.
 */
#include "backend/intensiveCalculations/equityViews/perHandEquity.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/preflop/preflopEquityTables.h"
#include "backend/intensiveCalculations/suitRules/headsUpFlopEquity.h"
#include "backend/intensiveCalculations/suitRules/suitCanonicalKeys.h"

namespace backend::intensiveCalculations::detail {

namespace {

// Slots are numbered from 0, so -1 can mark a hand that has none yet.
constexpr int kNoSlot = -1;

}  // namespace

SeatHands seatHandsOf(const WeightedRanges& ranges, std::size_t position, CardMask excluded) {
    // The qualified name is needed: unqualified, the call would find this very function and
    // recurse. Hands of weight zero go because they would cost work and add nothing.
    SeatHands seat = intensiveCalculations::seatHandsOf(ranges, position, excluded);
    dropZeroWeights(seat);
    return seat;
}

SeatedRanges seatRanges(const WeightedRanges& ranges, CardMask excluded) {
    SeatedRanges seated = intensiveCalculations::seatRanges(ranges, excluded);
    dropZeroWeights(seated);
    return seated;
}

WeightedRanges samplingRanges(const WeightedRanges& ranges, CardMask excluded) {
    // Positions from kViewPlayers on are cut off, since the tables have no place for them.
    WeightedRanges result(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                               ranges.size(), kViewPlayers)));
    for (auto& range : result) {
        bool possible = false;
        for (const auto& group : range)
            possible = possible || !dealableHands(group.hands, excluded).empty();
        // Cleared rather than erased, so that the ranges behind it keep their position index.
        if (!possible) range.clear();
    }
    return result;
}

// ----- TupleCounter -----

bool TupleCounter::count(const CardMask* hands, std::size_t n, TupleCounts& counts,
                         const std::atomic<bool>* abort) {
    // True means that the count was not aborted, not that something was counted; counts stays as
    // it was here.
    if (!possible() || n < 2) return true;
    if (tabulated()) {
        counts += counter_.count(hands, n);
        return true;
    }
    // Without tabulated strengths every completion is evaluated anew, which can take long, so this
    // branch alone gets the abort flag.
    return countTupleDirectly(hands, n, board_, dead_, counts, abort);
}

// Adds the outcome of one set of disjoint hands over all completions of the board to counts. n
// must not exceed kViewPlayers, the size of the local arrays. The result of forEachFullBoard is
// passed on, and multiwayPerHand stops dealing when it is false.
bool countTupleDirectly(const CardMask* hands, std::size_t n, CardMask board, CardMask dead,
                        TupleCounts& counts, const std::atomic<bool>* abort) {
    if (n < 2 || __builtin_popcountll(board) > 5) return true;
    if (n == 2 && board == 0 && dead == 0) {
        const auto r = preflopEquityTables::getWinsSplitsSample(hands[0], hands[1]);
        // The table gives wins and ties of the first hand; the rest are its losses: 100 samples
        // with 60 wins and 4 ties make 36.
        counts += ShowdownCounts::headsUp(r.wins, r.samples - r.wins - r.ties, r.ties);
        return true;
    }
    CardMask used = 0;
    std::uint64_t packed[kViewPlayers];
    for (std::size_t s = 0; s < n; ++s) {
        // The hands' own cards must not come on the board, so they join the dead cards below.
        // Packing each hand once lets the loop form seven cards with a single addition.
        used |= hands[s];
        packed[s] = packCards(hands[s]);
    }
    return forEachFullBoard(board, dead | used, abort,
                            [&](CardMask completion, std::uint64_t completionPacked) {
                                std::uint32_t strengths[kViewPlayers];
                                for (std::size_t s = 0; s < n; ++s)
                                    strengths[s] = evaluateSevenPackedCompressed(
                                        completion | hands[s], completionPacked + packed[s]);
                                counts.score(strengths, n);
                            });
}

// ----- HeadsUpSweep -----

HeadsUpSweep::HeadsUpSweep(const SeatHands& a, const SeatHands& b)
    : positionA_(a.position), positionB_(b.position) {
    // Maps a hand index to its slot, so that a hand held by both players, or listed twice by one,
    // shares a single slot.
    std::vector<int> slotOf(kNumberOfHands, kNoSlot);
    const auto slotFor = [&](CardMask hand) -> Slot& {
        int& slot = slotOf[static_cast<std::size_t>(convertBoardTypeToBinaryHand(hand))];
        if (slot == kNoSlot) {
            // slots_ must grow in step with the sweep's own slots, because run uses the slot
            // numbers of sweep_ to index slots_.
            slot = static_cast<int>(sweep_.addSlot(hand));
            slots_.push_back({hand, __builtin_ctzll(hand), 63 - __builtin_clzll(hand), 0.0, 0.0});
        }
        return slots_[static_cast<std::size_t>(slot)];
    };
    // Weights add up per slot: a hand with 500 in A and 1000 in B ends as one slot with weightA
    // 500 and weightB 1000. The returned reference is used at once, as the next new slot may move
    // the vector.
    for (std::size_t i = 0; i < a.hands.size(); ++i) slotFor(a.hands[i]).weightA += a.weights[i];
    for (std::size_t i = 0; i < b.hands.size(); ++i) slotFor(b.hands[i]).weightB += b.weights[i];
    const std::size_t n = slots_.size();
    // Sized only now, when the number of distinct hands is known.
    for (auto* v : {&winsA_, &tiedA_, &totalA_, &winsB_, &tiedB_, &totalB_}) v->assign(n, 0.0);
}

HeadsUpSweep::Sums HeadsUpSweep::run(CardMask completion, std::uint64_t packedCompletion,
                                     bool perHand) {
    Sums sums;
    double totalA = 0, totalB = 0;
    // Weight per single card, from which the sweep works out how much of the opponent's range a
    // hand blocks.
    std::array<double, kNumberOfCards> cardA{}, cardB{};
    for (const Slot& slot : slots_) {
        // A hand holding a board card cannot be dealt on this completion and must stay out of the
        // totals and card sums.
        if (slot.mask & completion) continue;
        totalA += slot.weightA;
        cardA[slot.first] += slot.weightA;
        cardA[slot.second] += slot.weightA;
        totalB += slot.weightB;
        cardB[slot.first] += slot.weightB;
        cardB[slot.second] += slot.weightB;
    }
    // With one side fully blocked there is no showdown, so the costly ranking is skipped.
    if (totalA == 0 || totalB == 0) return sums;
    sweep_.rank(completion, packedCompletion);

    // Column 0 holds A's weights, column 1 B's.
    const auto weightOf = [&](std::size_t s, std::size_t column) {
        return column == 0 ? slots_[s].weightA : slots_[s].weightB;
    };
    const auto every = [](std::size_t) { return true; };
    sweep_.sweep(2, weightOf, every, [&](std::size_t s, const auto& below, const auto& upTo) {
        const Slot& slot = slots_[s];
        if (slot.weightA != 0) {
            // B's weight that this hand beats; what upTo adds to it is the weight of equal
            // strength, the ties.
            const double lower = below(1);
            const double level = upTo(1) - lower;
            // B's weight that shares no card with this hand. The identical hand is in both card
            // sums and was subtracted twice, so it is added back: total 10, card sums 3 and 4,
            // same hand 2 give 5.
            const double meets = totalB - cardB[slot.first] - cardB[slot.second] + slot.weightB;
            sums.winsA += slot.weightA * lower;
            sums.tied += slot.weightA * level;
            sums.total += slot.weightA * meets;
            if (perHand) {
                // Kept without the hand's own weight, which addPerHandTo multiplies in once at the
                // end.
                winsA_[s] += lower;
                tiedA_[s] += level;
                totalA_[s] += meets;
            }
        }
        // B's figures mirror A's with the columns swapped. They do not enter sums, which already
        // holds every pairing from A's side.
        if (perHand && slot.weightB != 0) {
            const double lower = below(0);
            winsB_[s] += lower;
            tiedB_[s] += upTo(0) - lower;
            totalB_[s] += totalA - cardA[slot.first] - cardA[slot.second] + slot.weightA;
        }
    });
    // Grows on every counted run, the per-hand arrays only with perHand; the two agree only if
    // perHand is set on each run.
    grandTotal_ += sums.total;
    return sums;
}

// Adds the sums of all runs so far, so call it once, after the last completion. The tied weight is
// halved here because heads-up each player takes half of a tie.
void HeadsUpSweep::addPerHandTo(EquityTables& tables, double scale) const {
    EquityTable& a = tables.tables[positionA_];
    EquityTable& b = tables.tables[positionB_];
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        const Slot& slot = slots_[s];
        const auto i = static_cast<std::size_t>(convertBoardTypeToBinaryHand(slot.mask));
        if (slot.weightA != 0) {
            const double w = slot.weightA * scale;
            a.wins[i] += winsA_[s] * w;
            a.ties[i] += tiedA_[s] * w * 0.5;
            a.total[i] += totalA_[s] * w;
        }
        if (slot.weightB != 0) {
            const double w = slot.weightB * scale;
            b.wins[i] += winsB_[s] * w;
            b.ties[i] += tiedB_[s] * w * 0.5;
            b.total[i] += totalB_[s] * w;
        }
    }
    tables.total += grandTotal_ * scale;
}

// ----- Per-hand roads -----

void headsUpPreflopPerHand(const SeatHands& a, const SeatHands& b, double scale,
                           EquityTables& tables) {
    EquityTable& ta = tables.tables[a.position];
    EquityTable& tb = tables.tables[b.position];
    for (std::size_t i = 0; i < a.hands.size(); ++i) {
        const auto ia = static_cast<std::size_t>(convertBoardTypeToBinaryHand(a.hands[i]));
        for (std::size_t j = 0; j < b.hands.size(); ++j) {
            // Two hands sharing a card cannot be dealt together.
            if (a.hands[i] & b.hands[j]) continue;
            const auto r = preflopEquityTables::getWinsSplitsSample(a.hands[i], b.hands[j]);
            if (r.samples == 0) continue;
            const auto ib = static_cast<std::size_t>(convertBoardTypeToBinaryHand(b.hands[j]));
            // Weights are in thousandths: 500 against 1000 with scale 1 gives 0.5.
            const double w = a.weights[i] / 1000.0 * b.weights[j] / 1000.0 * scale;
            const double samples = static_cast<double>(r.samples);
            const double share = static_cast<double>(r.ties) * 0.5 * w;
            ta.wins[ia] += static_cast<double>(r.wins) * w;
            ta.ties[ia] += share;
            ta.total[ia] += samples * w;
            // What A neither wins nor ties is B's win, so one lookup serves both players.
            tb.wins[ib] += static_cast<double>(r.samples - r.wins - r.ties) * w;
            tb.ties[ib] += share;
            tb.total[ib] += samples * w;
            tables.total += samples * w;
        }
    }
}

namespace {

// 0 to 90: a pair's rank, or 13 + the index of a two-rank set.
std::uint32_t rankSetIndex(CardMask hand) {
    // Sets of two ranks are numbered by the higher rank, then the lower: ranks 2 and 5 give 13 +
    // 10 + 2 = 25, and the highest set, 11 and 12, gives 13 + 66 + 11 = 90.
    const unsigned ranks = rankSet(hand);
    const unsigned low = static_cast<unsigned>(__builtin_ctz(ranks));
    const unsigned high = 31u - static_cast<unsigned>(__builtin_clz(ranks));
    return low == high ? low : 13 + high * (high - 1) / 2 + low;
}

// Outcome counts of two disjoint hands over the completions, from their tabulated strengths
// (0 where a completion holds a card of the hand).
CachedEquityResult countFromRows(const std::uint32_t* a, const std::uint32_t* b,
                                 std::size_t completions) {
    std::uint32_t wins = 0, ties = 0, total = 0;
    for (std::size_t k = 0; k < completions; ++k) {
        const std::uint32_t x = a[k], y = b[k];
        // The comparisons yield 0 or 1 and are added without branching. The mask is essential: two
        // blocked hands both read 0 and would otherwise count as a tie.
        const std::uint32_t both = (x != 0) & (y != 0);
        wins += both & (x > y);
        ties += both & (x == y);
        total += both;
    }
    return {static_cast<double>(wins), static_cast<double>(ties), static_cast<double>(total)};
}

}  // namespace

void headsUpFlopCachePerHand(const SeatHands& a, const SeatHands& b, CardMask flop, double scale,
                             const std::atomic<bool>* abort, EquityTables& tables) {
    if (a.hands.empty() || b.hands.empty()) return;
    // Hand pairs with the same flop cache key (both rank sets and the suit-relation class) have
    // the same counts: each such situation is counted once, on its first pair, from the hands'
    // strengths on every completion, and stored with the reversed pair's situation.
    TupleCounter counter(flop, 0);
    const std::size_t completions = counter.completions().size();
    FlopCacheKeys keys(flop);
    // The key table has 91 x 91 x 64 = 529984 entries; kUnknown marks a key that no pair has
    // reached yet.
    constexpr std::uint32_t kRankSets = 91, kClasses = 64, kUnknown = 0xFFFFFFFF;
    // Per key (rank set of A, rank set of B, class + 1): situation * 2, + 1 when read reversed.
    std::vector<std::uint32_t> situationOf(kRankSets * kRankSets * kClasses, kUnknown);
    std::vector<CachedEquityResult> situations;
    const auto slotOf = [&](std::uint32_t ranksA, std::uint32_t ranksB, int rule) {
        assert(rule >= -1 && rule + 1 < static_cast<int>(kClasses));
        // The class starts at -1, hence the + 1: rank sets 2 and 5 with class -1 give (2 x 91 + 5)
        // x 64 = 11968.
        return (ranksA * kRankSets + ranksB) * kClasses + static_cast<std::uint32_t>(rule + 1);
    };
    struct HandCode {
        std::uint32_t ranks;
        int suits;
    };
    const auto codesOf = [](const std::vector<CardMask>& hands) {
        std::vector<HandCode> codes;
        codes.reserve(hands.size());
        for (const CardMask hand : hands)
            codes.push_back({rankSetIndex(hand), FlopCacheKeys::suitCode(hand)});
        return codes;
    };
    // Rank and suit codes are worked out once per hand, not once per pair in the nested loop
    // below.
    const std::vector<HandCode> codesA = codesOf(a.hands), codesB = codesOf(b.hands);

    EquityTable& ta = tables.tables[a.position];
    EquityTable& tb = tables.tables[b.position];
    for (std::size_t i = 0; i < a.hands.size(); ++i) {
        // Read once per hand of A, so on abort the tables hold complete rows for the hands already
        // done.
        if (abort && abort->load(std::memory_order_relaxed)) return;
        const CardMask handA = a.hands[i];
        const HandCode codeA = codesA[i];
        const auto ia = static_cast<std::size_t>(convertBoardTypeToBinaryHand(handA));
        for (std::size_t j = 0; j < b.hands.size(); ++j) {
            const CardMask handB = b.hands[j];
            if (handA & handB) continue;
            const HandCode codeB = codesB[j];
            std::uint32_t& slot =
                situationOf[slotOf(codeA.ranks, codeB.ranks,
                                   keys.ruleIdxOfCodes(codeA.suits, codeB.suits, handA, handB))];
            if (slot == kUnknown) {
                // Taken before the push, the size is the index of the new entry; doubling leaves
                // the low bit free for the reversed flag.
                slot = static_cast<std::uint32_t>(situations.size() * 2);
                situations.push_back(
                    countFromRows(counter.row(handA), counter.row(handB), completions));
                std::uint32_t& reversed = situationOf[slotOf(
                    codeB.ranks, codeA.ranks,
                    keys.ruleIdxOfCodes(codeB.suits, codeA.suits, handB, handA))];
                // If the swapped pair has the same key, its entry was just set through slot and
                // stays unreversed; a reversed entry set earlier is kept as well.
                if (reversed == kUnknown) reversed = slot + 1;
            }
            CachedEquityResult c = situations[slot / 2];
            // Read from the other side, wins and losses change places: total 990, wins 600, ties
            // 30 give 360. c is a copy, so the stored situation stays untouched.
            if (slot & 1) c.wins = c.total - c.wins - c.ties;
            const auto ib = static_cast<std::size_t>(convertBoardTypeToBinaryHand(handB));
            const double w = a.weights[i] / 1000.0 * b.weights[j] / 1000.0 * scale;
            const double share = c.ties * w * 0.5;
            ta.wins[ia] += c.wins * w;
            ta.ties[ia] += share;
            ta.total[ia] += c.total * w;
            tb.wins[ib] += (c.total - c.wins - c.ties) * w;
            tb.ties[ib] += share;
            tb.total[ib] += c.total * w;
            tables.total += c.total * w;
        }
    }
}

void headsUpSweepPerHand(const SeatHands& a, const SeatHands& b, CardMask board, CardMask dead,
                         double scale, const std::atomic<bool>* abort, EquityTables& tables) {
    if (a.hands.empty() || b.hands.empty()) return;
    HeadsUpSweep sweep(a, b);
    // The completions leave out board and dead cards only; run itself drops the hands that a
    // completion blocks. After an abort the completions already swept are still added below.
    forEachFullBoard(board, dead, abort, [&](CardMask completion, std::uint64_t packed) {
        sweep.run(completion, packed, true);
    });
    // The sweep multiplies raw weights in thousandths, so the product of two needs 1e6: 500 x 1000
    // / 1e6 = 0.5.
    sweep.addPerHandTo(tables, scale / 1e6);
}

void addTupleCounts(const TupleCounts& counts, const CardMask* hands, const std::size_t* positions,
                    std::size_t n, double w, EquityTables& tables) {
    assert(n <= kViewPlayers);
    if (counts.total == 0) return;
    const double total = static_cast<double>(counts.total) * w;
    // Once per combination, while each hand below gets the same total in its own table.
    tables.total += total;
    for (std::size_t s = 0; s < n; ++s) {
        assert(positions[s] < kViewPlayers);
        EquityTable& table = tables.tables[positions[s]];
        const auto i = static_cast<std::size_t>(convertBoardTypeToBinaryHand(hands[s]));
        table.wins[i] += static_cast<double>(counts.wins[s]) * w;
        // Tie shares are counted as whole multiples of 1 / kTieUnit; the division turns them back
        // into fractions of a showdown.
        table.ties[i] +=
            static_cast<double>(counts.tieUnits[s]) / static_cast<double>(kTieUnit) * w;
        table.total[i] += total;
    }
}

void multiwayPerHand(const SeatedRanges& seated, CardMask board, CardMask dead,
                     const std::atomic<bool>* abort, EquityTables& tables) {
    const std::size_t n = seated.seats.size();
    if (n < 2) return;
    TupleCounter counter(board, dead);
    if (!counter.possible()) return;
    std::size_t positions[kViewPlayers];
    for (std::size_t s = 0; s < n && s < kViewPlayers; ++s) positions[s] = seated.seats[s].position;
    TupleCounts counts;
    forEachSeatedDeal(seated, [&](const CardMask* hands, double w) {
        if (abort && abort->load(std::memory_order_relaxed)) return false;
        // The counter adds to counts, so without this each deal would carry the outcomes of those
        // before it.
        counts.clear();
        // A deal interrupted halfway is dropped whole, so after an abort the tables contain only
        // fully counted deals. Returning false ends the dealing.
        if (!counter.count(hands, n, counts, abort)) return false;
        addTupleCounts(counts, hands, positions, n, w, tables);
        return true;
    });
}

// Picks the road by the number of seats, the board and the dead cards. cacheReadsAbort tells
// whether the flop cache road may stop early; the preflop road never gets the flag.
void exactPerHand(const SeatedRanges& seated, CardMask board, CardMask dead,
                  const std::atomic<bool>* abort, bool cacheReadsAbort, EquityTables& tables) {
    if (seated.seats.size() < 2) return;
    if (seated.seats.size() > 2) {
        multiwayPerHand(seated, board, dead, abort, tables);
        return;
    }
    const SeatHands& a = seated.seats[0];
    const SeatHands& b = seated.seats[1];
    // Both must be empty: the preflop tables know no dead cards, so a dead card before the flop
    // leads to the sweep over full boards.
    if (board == 0 && dead == 0) {
        headsUpPreflopPerHand(a, b, seated.scale, tables);
    } else if (dead == 0 && __builtin_popcountll(board) == 3) {
        headsUpFlopCachePerHand(a, b, board, seated.scale, cacheReadsAbort ? abort : nullptr,
                                tables);
    } else {
        headsUpSweepPerHand(a, b, board, dead, seated.scale, abort, tables);
    }
}

}  // namespace backend::intensiveCalculations::detail

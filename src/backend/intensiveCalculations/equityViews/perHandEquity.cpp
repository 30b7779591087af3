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

constexpr int kNoSlot = -1;

// Hands of one group that can be dealt: two cards, none of them excluded.
std::vector<CardMask> possibleHands(const std::string& text, CardMask excluded) {
    std::vector<CardMask> hands = getCardsInOne(text, excluded);
    hands.erase(std::remove_if(hands.begin(), hands.end(),
                               [&](CardMask h) {
                                   return __builtin_popcountll(h) != 2 || (h & excluded) != 0 ||
                                          (h & ~kAllCardsMask) != 0;
                               }),
                hands.end());
    return hands;
}

}  // namespace

SeatHands seatHandsOf(const WeightedRanges& ranges, std::size_t position, CardMask excluded) {
    SeatHands seat;
    seat.position = position;
    if (position >= ranges.size() || position >= kViewPlayers) return seat;
    std::vector<int> slotOf(kNumberOfHands, kNoSlot);
    for (const auto& group : ranges[position]) {
        for (const CardMask hand : possibleHands(group.hands, excluded)) {
            seat.possible = true;
            int& slot = slotOf[static_cast<std::size_t>(convertBoardTypeToBinaryHand(hand))];
            if (slot == kNoSlot) {
                slot = static_cast<int>(seat.hands.size());
                seat.hands.push_back(hand);
                seat.weights.push_back(0.0);
            }
            seat.weights[static_cast<std::size_t>(slot)] += group.weight;
        }
    }
    // Hands of weight 0 count nothing.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < seat.hands.size(); ++i) {
        if (seat.weights[i] == 0.0) continue;
        seat.hands[kept] = seat.hands[i];
        seat.weights[kept] = seat.weights[i];
        ++kept;
    }
    seat.hands.resize(kept);
    seat.weights.resize(kept);
    return seat;
}

SeatedRanges seatRanges(const WeightedRanges& ranges, CardMask excluded) {
    SeatedRanges seated;
    const std::size_t positions = std::min(ranges.size(), kViewPlayers);
    for (std::size_t p = 0; p < positions; ++p) {
        if (ranges[p].empty()) continue;
        SeatHands seat = seatHandsOf(ranges, p, excluded);
        if (seat.possible) {
            seated.seats.push_back(std::move(seat));
        } else {
            double sum = 0;
            for (const auto& group : ranges[p]) sum += group.weight / 1000.0;
            seated.scale *= sum;
        }
    }
    return seated;
}

WeightedRanges samplingRanges(const WeightedRanges& ranges, CardMask excluded) {
    WeightedRanges result(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                               ranges.size(), kViewPlayers)));
    for (auto& range : result) {
        bool possible = false;
        for (const auto& group : range)
            possible = possible || !possibleHands(group.hands, excluded).empty();
        if (!possible) range.clear();
    }
    return result;
}

// ----- TupleCounter -----

bool TupleCounter::count(const CardMask* hands, std::size_t n, TupleCounts& counts,
                         const std::atomic<bool>* abort) {
    if (!possible() || n < 2) return true;
    if (tabulated()) {
        counts += counter_.count(hands, n);
        return true;
    }
    return countTupleDirectly(hands, n, board_, dead_, counts, abort);
}

bool countTupleDirectly(const CardMask* hands, std::size_t n, CardMask board, CardMask dead,
                        TupleCounts& counts, const std::atomic<bool>* abort) {
    if (n < 2 || __builtin_popcountll(board) > 5) return true;
    if (n == 2 && board == 0 && dead == 0) {
        const auto r = preflopEquityTables::getWinsSplitsSample(hands[0], hands[1]);
        counts.total += r.samples;
        counts.wins[0] += r.wins;
        counts.wins[1] += r.samples - r.wins - r.ties;
        counts.tieUnits[0] += r.ties * (kTieUnit / 2);
        counts.tieUnits[1] += r.ties * (kTieUnit / 2);
        return true;
    }
    CardMask used = 0;
    std::uint64_t packed[kViewPlayers];
    for (std::size_t s = 0; s < n; ++s) {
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
    std::vector<int> slotOf(kNumberOfHands, kNoSlot);
    const auto slotFor = [&](CardMask hand) -> Slot& {
        int& slot = slotOf[static_cast<std::size_t>(convertBoardTypeToBinaryHand(hand))];
        if (slot == kNoSlot) {
            slot = static_cast<int>(slots_.size());
            slots_.push_back({hand, packCards(hand), __builtin_ctzll(hand),
                              63 - __builtin_clzll(hand), 0.0, 0.0});
        }
        return slots_[static_cast<std::size_t>(slot)];
    };
    for (std::size_t i = 0; i < a.hands.size(); ++i) slotFor(a.hands[i]).weightA += a.weights[i];
    for (std::size_t i = 0; i < b.hands.size(); ++i) slotFor(b.hands[i]).weightB += b.weights[i];
    const std::size_t n = slots_.size();
    order_.reserve(n);
    for (auto* v : {&lowerA_, &lowerB_, &winsA_, &tiedA_, &totalA_, &winsB_, &tiedB_, &totalB_})
        v->assign(n, 0.0);
}

HeadsUpSweep::Sums HeadsUpSweep::run(CardMask completion, std::uint64_t packedCompletion,
                                     bool perHand) {
    Sums sums;
    order_.clear();
    double totalA = 0, totalB = 0;
    std::array<double, kNumberOfCards> cardA{}, cardB{};
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        const Slot& slot = slots_[s];
        if (slot.mask & completion) continue;
        const std::uint32_t strength =
            evaluateSevenPackedCompressed(completion | slot.mask, packedCompletion + slot.packed);
        order_.push_back(static_cast<std::uint64_t>(strength) << 11 | s);
        totalA += slot.weightA;
        cardA[slot.first] += slot.weightA;
        cardA[slot.second] += slot.weightA;
        totalB += slot.weightB;
        cardB[slot.first] += slot.weightB;
        cardB[slot.second] += slot.weightB;
    }
    if (totalA == 0 || totalB == 0) return sums;
    std::sort(order_.begin(), order_.end());

    double belowA = 0, belowB = 0;
    std::array<double, kNumberOfCards> belowCardA{}, belowCardB{};
    const std::size_t size = order_.size();
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start + 1;
        while (end < size && (order_[end] >> 11) == (order_[start] >> 11)) ++end;
        // The opponent's hands strictly below, sharing no card.
        for (std::size_t k = start; k < end; ++k) {
            const std::size_t s = order_[k] & 0x7FF;
            const Slot& slot = slots_[s];
            lowerA_[s] = belowB - belowCardB[slot.first] - belowCardB[slot.second];
            lowerB_[s] = belowA - belowCardA[slot.first] - belowCardA[slot.second];
        }
        for (std::size_t k = start; k < end; ++k) {
            const Slot& slot = slots_[order_[k] & 0x7FF];
            belowA += slot.weightA;
            belowCardA[slot.first] += slot.weightA;
            belowCardA[slot.second] += slot.weightA;
            belowB += slot.weightB;
            belowCardB[slot.first] += slot.weightB;
            belowCardB[slot.second] += slot.weightB;
        }
        // Up to this level; the same hand in the opponent's range was taken off twice.
        for (std::size_t k = start; k < end; ++k) {
            const std::size_t s = order_[k] & 0x7FF;
            const Slot& slot = slots_[s];
            if (slot.weightA != 0) {
                const double upTo =
                    belowB - belowCardB[slot.first] - belowCardB[slot.second] + slot.weightB;
                const double level = upTo - lowerA_[s];
                const double meets = totalB - cardB[slot.first] - cardB[slot.second] + slot.weightB;
                sums.winsA += slot.weightA * lowerA_[s];
                sums.tied += slot.weightA * level;
                sums.total += slot.weightA * meets;
                if (perHand) {
                    winsA_[s] += lowerA_[s];
                    tiedA_[s] += level;
                    totalA_[s] += meets;
                }
            }
            if (perHand && slot.weightB != 0) {
                const double upTo =
                    belowA - belowCardA[slot.first] - belowCardA[slot.second] + slot.weightA;
                winsB_[s] += lowerB_[s];
                tiedB_[s] += upTo - lowerB_[s];
                totalB_[s] += totalA - cardA[slot.first] - cardA[slot.second] + slot.weightA;
            }
        }
        start = end;
    }
    grandTotal_ += sums.total;
    return sums;
}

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
            if (a.hands[i] & b.hands[j]) continue;
            const auto r = preflopEquityTables::getWinsSplitsSample(a.hands[i], b.hands[j]);
            if (r.samples == 0) continue;
            const auto ib = static_cast<std::size_t>(convertBoardTypeToBinaryHand(b.hands[j]));
            const double w = a.weights[i] / 1000.0 * b.weights[j] / 1000.0 * scale;
            const double samples = static_cast<double>(r.samples);
            const double share = static_cast<double>(r.ties) * 0.5 * w;
            ta.wins[ia] += static_cast<double>(r.wins) * w;
            ta.ties[ia] += share;
            ta.total[ia] += samples * w;
            tb.wins[ib] += static_cast<double>(r.samples - r.wins - r.ties) * w;
            tb.ties[ib] += share;
            tb.total[ib] += samples * w;
            tables.total += samples * w;
        }
    }
}

void headsUpFlopCachePerHand(const SeatHands& a, const SeatHands& b, CardMask flop, double scale,
                             const std::atomic<bool>* abort, EquityTables& tables) {
    if (a.hands.empty() || b.hands.empty()) return;
    const BoardList list = getBoards(flop, 0, 5);
    const std::vector<std::uint64_t> completions(list.begin(), list.end());
    HeadsUpFlopCache cache;
    cache.max_load_factor(1.0);
    // One pass over all pairs fills the cache with every situation that occurs (each computed
    // once, the reversed pair stored with it); the second files each pair by its entry.
    std::atomic<bool> never{false};
    getEquityTwoPlayersOnFlop(std::vector<std::vector<std::uint64_t>>{a.hands, b.hands}, {0, 1},
                              flop, completions, cache, never);

    EquityTable& ta = tables.tables[a.position];
    EquityTable& tb = tables.tables[b.position];
    for (std::size_t i = 0; i < a.hands.size(); ++i) {
        if (abort && abort->load(std::memory_order_relaxed)) return;
        const CardMask handA = a.hands[i];
        const auto ia = static_cast<std::size_t>(convertBoardTypeToBinaryHand(handA));
        for (std::size_t j = 0; j < b.hands.size(); ++j) {
            const CardMask handB = b.hands[j];
            if (handA & handB) continue;
            const std::uint64_t key = createUniqueHand(handA, handB, flop);
            auto found = cache.find(key);
            if (found == cache.end()) {
                // Not met by the first pass (cannot happen); counted here and kept.
                CachedEquityResult counts;
                const std::uint64_t pa = packCards(handA), pb = packCards(handB);
                for (const std::uint64_t completion : completions) {
                    if (completion & (handA | handB)) continue;
                    const std::uint64_t pc = packCards(completion);
                    const auto sa = evaluateSevenPackedCompressed(completion | handA, pc + pa);
                    const auto sb = evaluateSevenPackedCompressed(completion | handB, pc + pb);
                    counts.wins += sa > sb;
                    counts.ties += sa == sb;
                    counts.total += 1;
                }
                found = cache.emplace(key, counts).first;
            }
            const CachedEquityResult& c = found->second;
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
    forEachFullBoard(board, dead, abort, [&](CardMask completion, std::uint64_t packed) {
        sweep.run(completion, packed, true);
    });
    sweep.addPerHandTo(tables, scale / 1e6);
}

void addTupleCounts(const TupleCounts& counts, const CardMask* hands, const std::size_t* positions,
                    std::size_t n, double w, EquityTables& tables) {
    assert(n <= kViewPlayers);
    if (counts.total == 0) return;
    const double total = static_cast<double>(counts.total) * w;
    tables.total += total;
    for (std::size_t s = 0; s < n; ++s) {
        assert(positions[s] < kViewPlayers);
        EquityTable& table = tables.tables[positions[s]];
        const auto i = static_cast<std::size_t>(convertBoardTypeToBinaryHand(hands[s]));
        table.wins[i] += static_cast<double>(counts.wins[s]) * w;
        table.ties[i] +=
            static_cast<double>(counts.tieUnits[s]) / static_cast<double>(kTieUnit) * w;
        table.total[i] += total;
    }
}

void multiwayPerHand(const SeatedRanges& seated, CardMask board, CardMask dead,
                     const std::atomic<bool>* abort, EquityTables& tables) {
    const std::size_t n = seated.seats.size();
    if (n < 2) return;
    for (const auto& seat : seated.seats)
        if (seat.hands.empty()) return;
    TupleCounter counter(board, dead);
    if (!counter.possible()) return;
    std::size_t positions[kViewPlayers];
    for (std::size_t s = 0; s < n; ++s) positions[s] = seated.seats[s].position;
    std::vector<std::size_t> pick(n, 0);
    CardMask tuple[kViewPlayers];
    TupleCounts counts;
    while (true) {
        if (abort && abort->load(std::memory_order_relaxed)) return;
        CardMask used = 0;
        bool disjoint = true;
        double w = seated.scale;
        for (std::size_t s = 0; s < n; ++s) {
            tuple[s] = seated.seats[s].hands[pick[s]];
            disjoint = disjoint && (used & tuple[s]) == 0;
            used |= tuple[s];
            w *= seated.seats[s].weights[pick[s]] / 1000.0;
        }
        if (disjoint) {
            counts.clear();
            if (!counter.count(tuple, n, counts, abort)) return;
            addTupleCounts(counts, tuple, positions, n, w, tables);
        }
        // Odometer, the first seat turning fastest.
        std::size_t s = 0;
        while (s < n && ++pick[s] == seated.seats[s].hands.size()) pick[s++] = 0;
        if (s == n) return;
    }
}

void exactPerHand(const SeatedRanges& seated, CardMask board, CardMask dead,
                  const std::atomic<bool>* abort, bool cacheReadsAbort, EquityTables& tables) {
    if (seated.seats.size() < 2) return;
    if (seated.seats.size() > 2) {
        multiwayPerHand(seated, board, dead, abort, tables);
        return;
    }
    const SeatHands& a = seated.seats[0];
    const SeatHands& b = seated.seats[1];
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

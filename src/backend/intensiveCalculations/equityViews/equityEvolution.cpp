/*
 * Splits showdown equity by the cards that complete a three- or four-card board. Two roads fill a
 * map from completed board to win, tie and total weights: enumeration, with a sweep for two seats
 * and strength rows for more, and sampling, which first counts in a flat array. orderResult then
 * folds the map into one bar per player and added card, for interim and final results alike. The
 * board check and the seating come before any counting, and an aborted run folds whatever it has
 * summed so far.
 */
#include "backend/intensiveCalculations/equityViews/equityEvolution.h"

#include <algorithm>
#include <cassert>

#include "backend/intensiveCalculations/equityViews/perHandEquity.h"
#include "backend/intensiveCalculations/monteCarloSampler.h"

namespace backend::intensiveCalculations {

namespace {

// The mask is counted, so a card entered twice counts once. Both roads return zero bars when this
// is false.
bool evolutionBoard(CardMask board) {
    const int cards = __builtin_popcountll(board);
    return cards == 3 || cards == 4;
}

// Two seated players: the sweep gives each completion's sums directly.
void enumerateHeadsUp(const detail::SeatedRanges& seated, CardMask board, CardMask dead,
                      std::atomic<bool>& abort, EquityEvolutionUnorderedResult& result) {
    const detail::SeatHands& a = seated.seats[0];
    const detail::SeatHands& b = seated.seats[1];
    if (a.hands.empty() || b.hands.empty()) return;
    const double scale = seated.scale / 1e6;
    detail::HeadsUpSweep sweep(a, b);
    detail::forEachFullBoard(board, dead, &abort, [&](CardMask completion, std::uint64_t packed) {
        const auto sums = sweep.run(completion, packed, false);
        // A completion without any weight gets no map entry.
        if (sums.total == 0) return;
        MultiEquityEvaluation& entry = result.boards[completion];
        entry.total += sums.total * scale;
        entry.wins[a.position] += sums.winsA * scale;
        // The sweep gives seat a's wins and the ties, and seat b gets the remainder. With total
        // 10, winsA 6 and tied 1, b wins 3 and each seat gets half a tie, so wins and ties add up
        // to 10 again.
        entry.wins[b.position] += (sums.total - sums.winsA - sums.tied) * scale;
        entry.ties[a.position] += sums.tied * 0.5 * scale;
        entry.ties[b.position] += sums.tied * 0.5 * scale;
    });
}

// Three or more seated players: every combination of hands over every completion, with each
// hand's strengths on the completions evaluated once.
void enumerateMultiway(const detail::SeatedRanges& seated, CardMask board, CardMask dead,
                       std::atomic<bool>& abort, EquityEvolutionUnorderedResult& result) {
    const std::size_t n = seated.seats.size();
    detail::TupleCounter counter(board, dead);
    if (!counter.possible() || !counter.tabulated()) return;
    const std::vector<CardMask>& completions = counter.completions();
    // Runs parallel to completions, so the inner loop adds by index and the map is touched only
    // once per completion, at the end.
    std::vector<MultiEquityEvaluation> perCompletion(completions.size());
    const std::uint32_t* rows[kViewPlayers];
    forEachSeatedDeal(seated, [&](const CardMask* hands, double w) {
        // Read once per combination of hands, so a combination is counted on all its completions
        // or on none. Returning false ends the walk.
        if (abort.load(std::memory_order_relaxed)) return false;
        for (std::size_t s = 0; s < n; ++s) rows[s] = counter.row(hands[s]);
        for (std::size_t i = 0; i < completions.size(); ++i) {
            // One pass finds the top strength and how many seats hold it. For strengths 5, 9, 9
            // holders goes 1, 1, 2 and best ends at 9. A strength of 0 means the hand cannot go
            // with this completion: the pass stops and the completion is skipped for the whole
            // deal.
            std::uint32_t best = 0;
            int holders = 0;
            std::size_t bestSeat = 0;
            bool meets = true;
            for (std::size_t s = 0; s < n && meets; ++s) {
                const std::uint32_t v = rows[s][i];
                meets = v != 0;
                if (v > best) {
                    best = v;
                    holders = 1;
                    bestSeat = s;
                } else if (v == best) {
                    ++holders;
                }
            }
            if (!meets) continue;
            MultiEquityEvaluation& entry = perCompletion[i];
            entry.total += w;
            if (holders == 1) {
                entry.wins[seated.seats[bestSeat].position] += w;
                continue;
            }
            // Tied seats share the weight: a three-way tie at w = 1 gives each of them 1/3. The
            // strengths are read again because the first pass kept only the number of holders.
            for (std::size_t s = 0; s < n; ++s)
                if (rows[s][i] == best) entry.ties[seated.seats[s].position] += w / holders;
        }
        return true;
    });
    for (std::size_t i = 0; i < completions.size(); ++i)
        if (perCompletion[i].total != 0) result.boards[completions[i]] = perCompletion[i];
}

// Running counts of the sampling road per completed board, indexed by the added cards.
class SampledBoards {
public:
    // A full square of cells, addressed by the lowest and highest added card. With 52 cards, cards
    // 3 and 10 share cell 3 * 52 + 10 = 166, whichever of them came first.
    explicit SampledBoards(CardMask board)
        : board_(board), counts_(kNumberOfCards * kNumberOfCards) {}

    detail::TupleCounts& at(CardMask completion) {
        const CardMask added = completion & ~board_;
        // One or two added cards (a turn, or a turn and a river).
        assert(added != 0 && __builtin_popcountll(added) <= 2);
        // A single added card gives low == high, a cell on the diagonal. added must not be 0,
        // because both builtins are undefined for it.
        const int low = __builtin_ctzll(added);
        const int high = 63 - __builtin_clzll(added);
        return counts_[static_cast<std::size_t>(low * kNumberOfCards + high)];
    }

    // Visits only cells with low <= high, the ones at() can address. positions must follow the
    // seat order used for scoring, since seat s is written to positions[s].
    EquityEvolutionUnorderedResult unordered(const std::size_t* positions, std::size_t n) const {
        EquityEvolutionUnorderedResult result;
        for (int low = 0; low < kNumberOfCards; ++low) {
            for (int high = low; high < kNumberOfCards; ++high) {
                const detail::TupleCounts& c =
                    counts_[static_cast<std::size_t>(low * kNumberOfCards + high)];
                if (c.total == 0) continue;
                // On the diagonal both shifts give the same bit, so the board gains one card, not
                // two.
                MultiEquityEvaluation& entry =
                    result.boards[board_ | CardMask{1} << low | CardMask{1} << high];
                entry.total = static_cast<double>(c.total);
                for (std::size_t s = 0; s < n; ++s) {
                    entry.wins[positions[s]] = static_cast<double>(c.wins[s]);
                    entry.ties[positions[s]] =
                        static_cast<double>(c.tieUnits[s]) / static_cast<double>(detail::kTieUnit);
                }
            }
        }
        return result;
    }

private:
    CardMask board_;
    std::vector<detail::TupleCounts> counts_;
};

}  // namespace

void getEquityEvolutionCore(const std::vector<CardMask>& hands, CardMask completedBoard,
                            CardMask excluded, double weight,
                            EquityEvolutionUnorderedResult& result) {
    // The check comes before the map lookup because operator[] would create an entry for a board
    // without a showdown.
    const auto present =
        std::count_if(hands.begin(), hands.end(), [](CardMask h) { return h != 0; });
    if (present < 2) return;
    MultiEquityEvaluation& entry = result.boards[completedBoard];
    // This refers to the thread's shared buffer, so it must be read before another evaluation on
    // this thread overwrites it.
    const std::vector<std::uint64_t>& strengths =
        getHandStrengths(hands, completedBoard, excluded, weight);
    std::uint64_t best = 0, tie = 0;
    int index = 0;
    getBestHandStrength(strengths, best, tie, index);
    const std::size_t positions = std::min(strengths.size(), kViewPlayers);
    if (tie == best) {
        // k counts all seats at the top, also those past the last view position, so each share
        // stays weight / k.
        const auto k = std::count(strengths.begin(), strengths.end(), best);
        for (std::size_t p = 0; p < positions; ++p)
            if (strengths[p] == best) entry.ties[p] += weight / static_cast<double>(k);
    } else if (static_cast<std::size_t>(index) < positions) {
        entry.wins[index] += weight;
    }
    entry.total += weight;
}

EquityEvolutionResult orderResult(const EquityEvolutionUnorderedResult& unordered,
                                  const std::string& board) {
    return orderResult(unordered, getBoardFromNonSeperatedString(board));
}

// A board that adds two cards goes in full into the bars of both. From a flop, a showdown of
// weight 1 with turn X and river Y adds 1 to bar X and 1 to bar Y, so a player's bar totals sum to
// twice the showdown weight. From a turn there is one added card and no doubling.
EquityEvolutionResult orderResult(const EquityEvolutionUnorderedResult& unordered,
                                  CardMask boardMask) {
    EquityEvolutionResult result{};
    for (const auto& [completion, evaluation] : unordered.boards) {
        CardMask added = completion & ~boardMask & kAllCardsMask;
        while (added) {
            const int card = __builtin_ctzll(added);
            // Clears the lowest set bit, so the loop runs once per added card.
            added &= added - 1;
            for (std::size_t p = 0; p < kViewPlayers; ++p) {
                EquityEvolutionBarResult& bar = result[p][static_cast<std::size_t>(card)];
                bar.wins += evaluation.wins[p];
                bar.ties += evaluation.ties[p];
                // The total belongs to the board, so a position without a hand gets it too, with
                // zero wins and ties.
                bar.total += evaluation.total;
            }
        }
    }
    return result;
}

EquityEvolutionResult getEquityEvolutionViaEnumerateAll(const WeightedRanges& ranges,
                                                        const std::string board,
                                                        const std::string dead,
                                                        int /*targetCardCount*/,
                                                        std::atomic<bool>& abort) {
    EquityEvolutionUnorderedResult accumulator;
    const TableCards cards = readTableCards(board, dead);
    const CardMask boardMask = cards.board;
    const CardMask deadMask = cards.dead;
    if (!evolutionBoard(boardMask)) return orderResult(accumulator, boardMask);
    // Fewer than two seats leave the accumulator empty, and the bars come out zero.
    const detail::SeatedRanges seated = detail::seatRanges(ranges, boardMask | deadMask);
    if (seated.seats.size() == 2) {
        enumerateHeadsUp(seated, boardMask, deadMask, abort, accumulator);
    } else if (seated.seats.size() > 2) {
        enumerateMultiway(seated, boardMask, deadMask, abort, accumulator);
    }
    return orderResult(accumulator, boardMask);
}

namespace detail {

EquityEvolutionResult getEquityEvolutionViaMonteCarloSeeded(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const EquityEvolutionResult&)> interim,
    const SamplingSchedule& schedule) {
    const TableCards cards = readTableCards(board, dead);
    const CardMask boardMask = cards.board;
    const CardMask deadMask = cards.dead;
    if (!evolutionBoard(boardMask)) return EquityEvolutionResult{};
    const std::vector<bool> empty = getEmptyRanges(ranges);
    if (std::find(empty.begin(), empty.end(), false) == empty.end()) return EquityEvolutionResult{};

    // A report on every 10th tick (about once a second); the steady clock is read every 256
    // steps.
    SamplingPacer pacer(schedule, 10, 256);
    const WeightedRanges sampled = samplingRanges(ranges, boardMask | deadMask);
    DealSampler sampler(sampled, boardMask, deadMask, pacer.seed());
    const std::size_t n = sampler.seatCount();
    assert(n <= kViewPlayers);
    std::size_t positions[kViewPlayers] = {};
    // Counts are kept by seat number but results by player position, so the mapping is fixed once
    // before sampling.
    for (std::size_t s = 0; s < n; ++s) positions[s] = sampler.seatPosition(s);
    SampledBoards boards(boardMask);
    // Each report folds the running counts afresh and leaves them unchanged, so sampling can go on
    // after it.
    const auto report = [&] { return orderResult(boards.unordered(positions, n), boardMask); };

    if (!sampler.valid() || n < 2) {
        pacer.idle(abort, [&] { interim(report()); });
        return report();
    }
    while (!abort.load(std::memory_order_relaxed)) {
        if (sampler.next()) {
            const CardMask full = sampler.fullBoard();
            const std::uint64_t packed = sampler.fullBoardPacked();
            std::uint32_t strengths[kViewPlayers];
            // The mask and the packed form must describe the same seven cards. Board and hand are
            // joined by OR in one and by addition in the other, which agree because the two share
            // no card.
            for (std::size_t s = 0; s < n; ++s)
                strengths[s] = evaluateSevenPackedCompressed(full | sampler.hand(s),
                                                             packed + sampler.handPacked(s));
            boards.at(full).score(strengths, n);
            // Only a successful draw counts towards the budget. A failed one still reaches the
            // report check below.
            if (pacer.counted()) break;
        }
        if (pacer.reportDue()) interim(report());
    }
    return report();
}

}  // namespace detail

// Without a sample budget, the abort flag is what ends the sampling.
EquityEvolutionResult getEquityEvolutionViaMonteCarlo(
    const WeightedRanges& ranges, const std::string board, const std::string dead,
    int /*targetCardCount*/, std::atomic<bool>& abort,
    std::function<void(const EquityEvolutionResult&)> interim) {
    return detail::getEquityEvolutionViaMonteCarloSeeded(
        ranges, board, dead, abort, std::move(interim), detail::SamplingSchedule::untilAborted());
}

}  // namespace backend::intensiveCalculations

#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"

#include <algorithm>
#include <memory>
#include <random>

#include "backend/intensiveCalculations/boardEnumeration.h"
#include "backend/intensiveCalculations/monteCarloHelper.h"
#include "backend/intensiveCalculations/monteCarloSampler.h"
#include "backend/intensiveCalculations/preflop/preflopEquityTables.h"
#include "backend/intensiveCalculations/seatedRanges.h"
#include "backend/intensiveCalculations/showdownCounter.h"
#include "backend/intensiveCalculations/weakestFirstSweep.h"

namespace backend::intensiveCalculations {

namespace {

constexpr std::size_t kPlayers = kBoardHitPlayers;
using Result = MultiPlayerDetailHandEvaluationsWithCustomSums;

template <typename Evaluation>
void clearFigures(Evaluation& e) {
    e.hitWeights.fill(0);
    e.winShares.fill(0);
    e.tieShares.fill(0);
    for (auto& hands : e.hands) {
        hands.clear();
        hands.shrink_to_fit();
    }
}

// The categories and custom sums of the caller with every figure at 0: only keys, labels and
// order are kept.
Result prepareResult(MultiPlayerDetailHandEvaluations categories,
                     std::vector<BoardHitCustomSum> customSums) {
    Result result;
    result.evaluations = std::move(categories.evaluations);
    result.customSums = std::move(customSums);
    for (auto& e : result.evaluations) clearFigures(e);
    for (auto& g : result.customSums) clearFigures(g);
    return result;
}

// Finds the categories and custom sums that a flag word falls into: every matching category;
// every custom sum but the last when one of its keys matches, and the last one (the remainder)
// when no other sum took the hand.
class CategoryMatcher {
public:
    explicit CategoryMatcher(const Result& result) {
        for (const auto& e : result.evaluations) {
            adds_.push_back(e.key.add);
            excludes_.push_back(e.key.exclude);
        }
        for (const auto& g : result.customSums) {
            std::vector<std::pair<std::uint64_t, std::uint64_t>> keys;
            for (const auto& k : g.keys) keys.emplace_back(k.add, k.exclude);
            groups_.push_back(std::move(keys));
        }
    }

    template <typename OnCategory, typename OnGroup>
    void forEachMatch(std::uint64_t flags, OnCategory&& onCategory, OnGroup&& onGroup) const {
        for (std::size_t c = 0; c < adds_.size(); ++c)
            if ((flags & adds_[c]) == adds_[c] && (flags & excludes_[c]) == 0) onCategory(c);
        if (groups_.empty()) return;
        bool matched = false;
        for (std::size_t g = 0; g + 1 < groups_.size(); ++g) {
            for (const auto& [add, exclude] : groups_[g]) {
                if ((flags & add) == add && (flags & exclude) == 0) {
                    onGroup(g);
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) onGroup(groups_.size() - 1);
    }

    std::size_t categoryCount() const { return adds_.size(); }
    std::size_t groupCount() const { return groups_.size(); }

private:
    std::vector<std::uint64_t> adds_, excludes_;
    std::vector<std::vector<std::pair<std::uint64_t, std::uint64_t>>> groups_;
};

// Per-position sums by hand index (1326 entries each), the only per-hand state of both roads.
struct HandSums {
    std::vector<double> hit, win, tie;  // counted deals: weight, weight x win and tie shares
    // Card removal: weight of the counted deals; the other positions' weight product of the
    // counted deals and of the deals in which this hand shared a card with another position's.
    std::vector<double> validWeight, validOccurrences, blockedOccurrences;
    std::vector<std::uint8_t> dealt;

    HandSums()
        : hit(kNumberOfHands),
          win(kNumberOfHands),
          tie(kNumberOfHands),
          validWeight(kNumberOfHands),
          validOccurrences(kNumberOfHands),
          blockedOccurrences(kNumberOfHands),
          dealt(kNumberOfHands) {}

    // Weighted combinations after card removal: per hand, its weight times the weighted share
    // of its deals that were not blocked.
    double playerCombinations() const {
        double sum = 0;
        for (int k = 0; k < kNumberOfHands; ++k) {
            const double occurrences = validOccurrences[k] + blockedOccurrences[k];
            if (occurrences > 0) sum += validWeight[k] / occurrences;
        }
        return sum;
    }
};

// A seat's share of the showdowns counted for one deal: wins and tie shares as fractions of all
// showdowns, 0 when nothing was counted.
double winShare(const detail::ShowdownCounts& counts, std::size_t seat) {
    return counts.total > 0 ? static_cast<double>(counts.wins[seat]) / counts.total : 0.0;
}
double tieShare(const detail::ShowdownCounts& counts, std::size_t seat) {
    return counts.total > 0 ? static_cast<double>(counts.tieUnits[seat]) /
                                  static_cast<double>(detail::kShareUnit) / counts.total
                            : 0.0;
}

// Equity counts of single deals on one fixed board over its completions to five cards; two hands
// without board or dead cards read the preflop tables.
class DealEquity {
public:
    DealEquity(CardMask board, CardMask dead)
        : counter_(board, dead), preflop_(board == 0 && dead == 0) {}

    // Hands pairwise disjoint and off the board and the dead cards.
    const detail::ShowdownCounts& compute(const CardMask* hands, std::size_t n) {
        tableCounts_.clear();
        if (n < 2 || !counter_.possible()) return tableCounts_;
        if (n == 2 && preflop_) {
            const auto r = preflopEquityTables::getWinsSplitsSample(hands[0], hands[1]);
            tableCounts_ =
                detail::ShowdownCounts::headsUp(r.wins, r.samples - r.wins - r.ties, r.ties);
            return tableCounts_;
        }
        return counter_.count(hands, n);
    }

private:
    detail::ShowdownCounter counter_;
    bool preflop_;
    detail::ShowdownCounts tableCounts_;
};

// One seated position of the enumeration: its distinct candidate hands with their summed
// group weights (weight / 1000).
struct Seat {
    std::size_t position = 0;
    std::vector<CardMask> hands;
    std::vector<int> index;
    std::vector<double> weight;
};

// Heads-up equity shares of every pair of one hand of each seat, summed per hand, on a board of
// three to five cards. Every pair of hands that share no card meets the same number of
// completions, so each pair's shares are its counts over that number, and the counts can be
// summed per completion: all hands are evaluated and sorted once per completion, and a sweep
// from the weakest up gives each hand the weight of the other seat's hands below and level with
// it, less those that share a card with it (the weakest-first sweep of weakestFirstSweep.h).
// Returns false when aborted.
bool addHeadsUpShares(const Seat& a, const Seat& b, CardMask board, CardMask dead, double factor,
                      HandSums& sumsA, HandSums& sumsB, std::atomic<bool>& abort) {
    const int cardsToAdd = 5 - __builtin_popcountll(board);
    const CardMask freeCards = kAllCardsMask & ~(board | dead);
    const int freeCount = __builtin_popcountll(freeCards);
    double perPair = 1;  // completions met by every pair
    for (int i = 0; i < cardsToAdd; ++i) perPair = perPair * (freeCount - 4 - i) / (i + 1);
    if (perPair <= 0) return true;

    // The union of both seats' hands.
    std::vector<double> weightA(kNumberOfHands, 0), weightB(kNumberOfHands, 0);
    std::vector<int> slots;
    std::vector<std::uint8_t> inSlots(kNumberOfHands, 0);
    for (std::size_t k = 0; k < a.hands.size(); ++k) {
        weightA[a.index[k]] += a.weight[k];
        if (!inSlots[a.index[k]]) slots.push_back(a.index[k]), inSlots[a.index[k]] = 1;
    }
    for (std::size_t k = 0; k < b.hands.size(); ++k) {
        weightB[b.index[k]] += b.weight[k];
        if (!inSlots[b.index[k]]) slots.push_back(b.index[k]), inSlots[b.index[k]] = 1;
    }
    const std::size_t n = slots.size();
    detail::WeakestFirstSweep<double, 2> sweep;
    std::vector<double> wA(n), wB(n);
    for (std::size_t s = 0; s < n; ++s) {
        sweep.addSlot(convertBinaryHandToBoardType(slots[s]));
        wA[s] = weightA[slots[s]];
        wB[s] = weightB[slots[s]];
    }
    // Per slot: summed opponent weight below (wins) and level (ties) over all completions.
    std::vector<double> winsA(n, 0), tiesA(n, 0), winsB(n, 0), tiesB(n, 0);
    // Column 0 holds A's weights, column 1 B's.
    const auto weightOf = [&](std::size_t s, std::size_t column) {
        return column == 0 ? wA[s] : wB[s];
    };
    const auto every = [](std::size_t) { return true; };
    bool aborted = false;
    detail::forEachCompletion(board, freeCards, cardsToAdd, [&](CardMask c, std::uint64_t cp) {
        if (aborted || abort.load(std::memory_order_relaxed)) {
            aborted = true;
            return;
        }
        sweep.rank(c, cp);
        sweep.sweep(2, weightOf, every, [&](std::size_t s, const auto& below, const auto& upTo) {
            if (wA[s] != 0) {
                const double lower = below(1);
                winsA[s] += lower;
                tiesA[s] += upTo(1) - lower;
            }
            if (wB[s] != 0) {
                const double lower = below(0);
                winsB[s] += lower;
                tiesB[s] += upTo(0) - lower;
            }
        });
    });
    if (aborted) return false;
    for (std::size_t s = 0; s < n; ++s) {
        const int k = slots[s];
        if (wA[s] != 0) {
            sumsA.win[k] += factor * wA[s] * winsA[s] / perPair;
            sumsA.tie[k] += factor * wA[s] * 0.5 * tiesA[s] / perPair;
        }
        if (wB[s] != 0) {
            sumsB.win[k] += factor * wB[s] * winsB[s] / perPair;
            sumsB.tie[k] += factor * wB[s] * 0.5 * tiesB[s] / perPair;
        }
    }
    return true;
}

// Files every dealt hand of one position, with its summed figures, under its categories and
// custom sums; hand lists come out in ascending order.
void foldHandSums(Result& result, const CategoryMatcher& matcher, CardMask board,
                  unsigned int boardCardCount, std::size_t position, const HandSums& sums) {
    for (int k = 0; k < kNumberOfHands; ++k) {
        if (!sums.dealt[k]) continue;
        const CardMask hand = convertBinaryHandToBoardType(k);
        const std::uint64_t flags = getHandStrengthFlags(board, hand, boardCardCount);
        const auto record = [&](auto& e) {
            e.hitWeights[position] += sums.hit[k];
            e.winShares[position] += sums.win[k];
            e.tieShares[position] += sums.tie[k];
            e.hands[position].push_back(hand);
        };
        matcher.forEachMatch(
            flags, [&](std::size_t c) { record(result.evaluations[c]); },
            [&](std::size_t g) { record(result.customSums[g]); });
    }
}

}  // namespace

// ----- Enumeration -----

MultiPlayerDetailHandEvaluationsWithCustomSums getMultiPlayerHitEvaluationViaEnumerateAll(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    MultiPlayerDetailHandEvaluations categories, std::vector<BoardHitCustomSum> customSums,
    bool withEquity, std::atomic<bool>& abort) {
    Result result = prepareResult(std::move(categories), std::move(customSums));
    if (abort.load(std::memory_order_relaxed)) return result;

    const TableCards cards = readTableCards(board, dead);

    const CardMask boardMask = cards.board;

    const CardMask deadMask = cards.dead;
    const auto boardCardCount = static_cast<unsigned int>(__builtin_popcountll(boardMask));
    const CardMask excluded = boardMask | deadMask;

    // Seats by the engine's seating rule: a position without any dealable hand takes no part,
    // its groups' weights still scale every deal. Hands of weight 0 are dealt (and listed) too.
    const SeatedRanges seated = seatRanges(ranges, excluded);
    const double factor = seated.scale;
    std::vector<Seat> seats;
    for (const SeatHands& shared : seated.seats) {
        Seat seat;
        seat.position = shared.position;
        seat.hands = shared.hands;
        for (std::size_t i = 0; i < shared.hands.size(); ++i) {
            seat.index.push_back(convertBoardTypeToBinaryHand(shared.hands[i]));
            seat.weight.push_back(shared.weights[i] / 1000.0);
        }
        seats.push_back(std::move(seat));
    }
    if (seats.empty()) return result;

    const std::size_t n = seats.size();
    std::vector<HandSums> sums(n);
    const bool headsUpSweep = withEquity && n == 2 && boardCardCount >= 3 && boardCardCount <= 5;
    const bool perDealEquity = withEquity && n >= 2 && !headsUpSweep;
    std::unique_ptr<DealEquity> dealEquity;
    if (perDealEquity) dealEquity = std::make_unique<DealEquity>(boardMask, deadMask);

    // Every combination of one hand per seat, seat 0 turning fastest.
    std::vector<std::size_t> pick(n, 0);
    CardMask hands[kPlayers];
    double weights[kPlayers], prefix[kPlayers + 1], suffix[kPlayers + 1];
    bool aborted = false;
    while (true) {
        if (abort.load(std::memory_order_relaxed)) {
            aborted = true;
            break;
        }
        CardMask used = 0, shared = 0;
        for (std::size_t s = 0; s < n; ++s) {
            hands[s] = seats[s].hands[pick[s]];
            weights[s] = seats[s].weight[pick[s]];
            shared |= used & hands[s];
            used |= hands[s];
        }
        prefix[0] = factor;
        for (std::size_t s = 0; s < n; ++s) prefix[s + 1] = prefix[s] * weights[s];
        suffix[n] = 1.0;
        for (std::size_t s = n; s-- > 0;) suffix[s] = suffix[s + 1] * weights[s];
        const double w = prefix[n];
        if (shared != 0) {
            for (std::size_t s = 0; s < n; ++s)
                if (hands[s] & shared)
                    sums[s].blockedOccurrences[seats[s].index[pick[s]]] +=
                        prefix[s] * suffix[s + 1];
        } else {
            result.totalWeight += w;
            const detail::ShowdownCounts* shares =
                perDealEquity ? &dealEquity->compute(hands, n) : nullptr;
            for (std::size_t s = 0; s < n; ++s) {
                const int k = seats[s].index[pick[s]];
                HandSums& h = sums[s];
                h.dealt[k] = 1;
                h.hit[k] += w;
                h.validWeight[k] += w;
                h.validOccurrences[k] += prefix[s] * suffix[s + 1];
                if (shares != nullptr && shares->total > 0) {
                    h.win[k] += w * winShare(*shares, s);
                    h.tie[k] += w * tieShare(*shares, s);
                }
            }
        }
        std::size_t s = 0;
        while (s < n && ++pick[s] == seats[s].hands.size()) pick[s++] = 0;
        if (s == n) break;
    }

    if (headsUpSweep && !aborted)
        addHeadsUpShares(seats[0], seats[1], boardMask, deadMask, factor, sums[0], sums[1], abort);

    const CategoryMatcher matcher(result);
    for (std::size_t s = 0; s < n; ++s) {
        foldHandSums(result, matcher, boardMask, boardCardCount, seats[s].position, sums[s]);
        result.playerCombinations[seats[s].position] = sums[s].playerCombinations();
    }
    return result;
}

// ----- Sampling -----

namespace {

// Presence of each hand index, one bit per hand.
using HandBits = std::array<std::uint64_t, (kNumberOfHands + 63) / 64>;

class BoardHitSampler {
public:
    BoardHitSampler(Result prepared, const WeightedRanges& ranges, CardMask board, CardMask dead,
                    int targetBoardSize, bool withEquity)
        : work_(std::move(prepared)),
          matcher_(work_),
          ranges_(ranges),
          dead_(dead),
          withEquity_(withEquity) {
        positions_ = std::min(ranges.size(), kPlayers);
        const int boardCards = __builtin_popcountll(board);
        const int target = std::min(5, std::max(targetBoardSize, boardCards));
        completions_ = getBoards(board, dead, target);
        boardCardCount_ = completions_.empty()
                              ? static_cast<unsigned int>(target)
                              : static_cast<unsigned int>(__builtin_popcountll(completions_[0]));
        fixedBoard_ = completions_.size() == 1;
        categoryBits_.assign(matcher_.categoryCount() * kPlayers, HandBits{});
        groupBits_.assign(matcher_.groupCount() * kPlayers, HandBits{});
        sums_.resize(positions_);
    }

    // Sets up the positions that draw hands; false when there are none.
    bool prepare(std::uint64_t seed) {
        const std::vector<bool> empty = getEmptyRanges(ranges_);
        monteCarloHelper::details::createMonteCarloStructures(weights_, groupHands_, cumulative_,
                                                              ranges_, positions_);
        for (std::size_t p = 0; p < positions_; ++p) {
            if (empty[p] || cumulative_[p].empty() || cumulative_[p].back() == 0) continue;
            active_.push_back(p);
            distributions_.emplace_back(0, cumulative_[p].back() - 1);
        }
        generator_.seed(static_cast<std::mt19937::result_type>(seed));
        if (!completions_.empty())
            boardDistribution_ =
                std::uniform_int_distribution<std::size_t>(0, completions_.size() - 1);
        if (fixedBoard_) flagCache_.assign(kNumberOfHands, kNoFlags);
        return !active_.empty();
    }

    bool canSample() const { return !completions_.empty() && !active_.empty(); }

    // Draws one deal; true when it was counted (its hands fit each other, the board and the dead
    // cards).
    bool sample() {
        const CardMask board = completions_[boardDistribution_(generator_)];
        const std::size_t n = active_.size();
        CardMask hands[kPlayers];
        double ownWeight[kPlayers];
        CardMask used = 0, shared = 0;
        bool valid = true;
        for (std::size_t s = 0; s < n; ++s) {
            const std::size_t p = active_[s];
            unsigned long group = 0;
            hands[s] = monteCarloHelper::details::getRandomHand(
                cumulative_[p], groupHands_[p], generator_, distributions_[s], group);
            ownWeight[s] = ranges_[p][group].weight / 1000.0;
            valid = valid && isDealable(hands[s], 0);
            shared |= used & hands[s];
            used |= hands[s];
        }
        // Hands that touch the dealt board or the dead cards are not dealt at all, so that the
        // card removal between the players is measured on this board only.
        if (!valid || (used & (board | dead_))) return false;
        if (shared != 0) {
            for (std::size_t s = 0; s < n; ++s)
                if (hands[s] & shared)
                    sums_[active_[s]].blockedOccurrences[convertBoardTypeToBinaryHand(hands[s])] +=
                        1;
            return false;
        }

        work_.totalWeight += 1;
        detail::ShowdownCounts shares;
        if (withEquity_ && n >= 2) computeShares(board, hands, n, shares);
        for (std::size_t s = 0; s < n; ++s) {
            const std::size_t p = active_[s];
            const int k = convertBoardTypeToBinaryHand(hands[s]);
            HandSums& h = sums_[p];
            h.validWeight[k] += ownWeight[s];
            h.validOccurrences[k] += 1;
            const double win = winShare(shares, s);
            const double tie = tieShare(shares, s);
            const std::uint64_t flags = flagsOf(board, hands[s], k);
            const auto record = [&](auto& e, HandBits& bits) {
                e.hitWeights[p] += 1;
                e.winShares[p] += win;
                e.tieShares[p] += tie;
                bits[static_cast<std::size_t>(k) / 64] |= std::uint64_t{1} << (k % 64);
            };
            matcher_.forEachMatch(
                flags,
                [&](std::size_t c) {
                    record(work_.evaluations[c], categoryBits_[c * kPlayers + p]);
                },
                [&](std::size_t g) { record(work_.customSums[g], groupBits_[g * kPlayers + p]); });
        }
        return true;
    }

    // A copy of the running result with hand lists and combinations: bounded by the categories,
    // the positions and 1326 hands, however long the sampling has run.
    Result snapshot() const {
        Result copy = work_;
        const auto fill = [](auto& e, const HandBits* bits) {
            for (std::size_t p = 0; p < kPlayers; ++p) {
                auto& list = e.hands[p];
                for (std::size_t word = 0; word < bits[p].size(); ++word) {
                    std::uint64_t w = bits[p][word];
                    while (w) {
                        const int k = static_cast<int>(word * 64) + __builtin_ctzll(w);
                        list.push_back(convertBinaryHandToBoardType(k));
                        w &= w - 1;
                    }
                }
            }
        };
        for (std::size_t c = 0; c < copy.evaluations.size(); ++c)
            fill(copy.evaluations[c], &categoryBits_[c * kPlayers]);
        for (std::size_t g = 0; g < copy.customSums.size(); ++g)
            fill(copy.customSums[g], &groupBits_[g * kPlayers]);
        for (std::size_t p = 0; p < positions_; ++p)
            copy.playerCombinations[p] = sums_[p].playerCombinations();
        return copy;
    }

private:
    static constexpr std::uint64_t kNoFlags = ~std::uint64_t{0};

    std::uint64_t flagsOf(CardMask board, CardMask hand, int k) {
        if (!fixedBoard_) return getHandStrengthFlags(board, hand, boardCardCount_);
        std::uint64_t& cached = flagCache_[static_cast<std::size_t>(k)];
        if (cached == kNoFlags) cached = getHandStrengthFlags(board, hand, boardCardCount_);
        return cached;
    }

    // Every completion of the sampled board to five cards.
    void computeShares(CardMask board, const CardMask* hands, std::size_t n,
                       detail::ShowdownCounts& shares) {
        CardMask used = 0;
        std::uint64_t packed[kPlayers];
        for (std::size_t s = 0; s < n; ++s) {
            used |= hands[s];
            packed[s] = detail::packCards(hands[s]);
        }
        std::uint32_t strengths[kPlayers];
        detail::forEachCompletion(
            board, kAllCardsMask & ~(board | dead_ | used), 5 - __builtin_popcountll(board),
            [&](CardMask m, std::uint64_t pm) {
                for (std::size_t s = 0; s < n; ++s)
                    strengths[s] =
                        detail::evaluateSevenPackedCompressed(m | hands[s], pm + packed[s]);
                shares.score(strengths, n);
            });
    }

    Result work_;  // running figures; hand lists stay empty (kept as bits)
    CategoryMatcher matcher_;
    const WeightedRanges& ranges_;
    CardMask dead_;
    bool withEquity_;
    std::size_t positions_ = 0;
    BoardList completions_;
    unsigned int boardCardCount_ = 0;
    bool fixedBoard_ = false;
    std::vector<std::uint64_t> flagCache_;
    std::vector<HandBits> categoryBits_, groupBits_;  // [category or group x 10 + position]
    std::vector<HandSums> sums_;

    std::vector<std::vector<int>> weights_;
    std::vector<std::vector<std::vector<CardMask>>> groupHands_;
    std::vector<std::vector<std::uint64_t>> cumulative_;
    std::vector<std::size_t> active_;
    std::vector<std::uniform_int_distribution<std::uint64_t>> distributions_;
    std::uniform_int_distribution<std::size_t> boardDistribution_;
    std::mt19937 generator_;
};

}  // namespace

namespace detail {

MultiPlayerDetailHandEvaluationsWithCustomSums getMultiPlayerHitEvaluationViaMonteCarloSeeded(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    MultiPlayerDetailHandEvaluations categories, std::vector<BoardHitCustomSum> customSums,
    std::atomic<bool>& abort, BoardHitInterim interim, int targetBoardSize, bool withEquity,
    const SamplingSchedule& schedule) {
    Result prepared = prepareResult(std::move(categories), std::move(customSums));
    const TableCards cards = readTableCards(board, dead);
    const CardMask boardMask = cards.board;
    const CardMask deadMask = cards.dead;
    const WeightedRanges seated(
        ranges.begin(),
        ranges.begin() + static_cast<std::ptrdiff_t>(std::min(ranges.size(), kBoardHitPlayers)));
    BoardHitSampler sampler(prepared, seated, boardMask, deadMask, targetBoardSize, withEquity);
    // A report on every tick; the steady clock is read on every step.
    SamplingPacer pacer(schedule, 1, 1);
    if (!sampler.prepare(pacer.seed())) return prepared;

    if (!sampler.canSample()) {
        // Nothing can be dealt (the board conflicts with the dead cards): zeros until stopped.
        pacer.idle(abort, [&] { interim(sampler.snapshot()); });
        return sampler.snapshot();
    }
    while (!abort.load(std::memory_order_relaxed)) {
        if (sampler.sample() && pacer.counted()) break;
        if (pacer.reportDue()) interim(sampler.snapshot());
    }
    return sampler.snapshot();
}

}  // namespace detail

MultiPlayerDetailHandEvaluationsWithCustomSums getMultiPlayerHitEvaluationViaMonteCarlo(
    const WeightedRanges& ranges, const std::string& board, const std::string& dead,
    MultiPlayerDetailHandEvaluations categories, std::vector<BoardHitCustomSum> customSums,
    std::atomic<bool>& abort, BoardHitInterim interim, int targetBoardSize, bool withEquity) {
    // The panel shows nothing until the first result: the first one comes after a short first
    // tick, the later ones on the regular ticks.
    detail::SamplingSchedule schedule = detail::SamplingSchedule::untilAborted();
    schedule.firstTick = kBoardHitFirstReport;
    return detail::getMultiPlayerHitEvaluationViaMonteCarloSeeded(
        ranges, board, dead, std::move(categories), std::move(customSums), abort,
        std::move(interim), targetBoardSize, withEquity, schedule);
}

}  // namespace backend::intensiveCalculations

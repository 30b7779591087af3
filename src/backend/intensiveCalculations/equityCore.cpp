/*
 * Scores hands against each other and adds the outcome to running totals of wins, ties or
 * finishing ranks. getEquityCore and getRanksCore settle one given board with a weight, while
 * getEquity walks through the combinations of one hand per player and has a ShowdownCounter count
 * each of them. The text overload of getEquity only parses and expands its input before calling
 * the mask overload. A hand mask of 0 stands for an empty seat, so positions in the results stay
 * the positions of the input.
 */
#include "backend/intensiveCalculations/equityCore.h"

#include <algorithm>
#include <array>

#include "backend/intensiveCalculations/showdownCounter.h"

namespace backend::intensiveCalculations {

namespace {

// One buffer per thread, reused so that scoring board after board need not allocate each time.
std::vector<std::uint64_t>& strengthBuffer() {
    thread_local std::vector<std::uint64_t> buffer;
    return buffer;
}

}  // namespace

// The returned reference points into the thread's buffer: the next call on the same thread
// overwrites it, so copy what must outlive that. Entry i belongs to hands[i], and an empty seat
// gets 0. The dead cards and the weight have no influence.
const std::vector<std::uint64_t>& getHandStrengths(const std::vector<CardMask>& hands,
                                                   CardMask board, CardMask /*dead*/,
                                                   double /*weight*/) {
    auto& buffer = strengthBuffer();
    buffer.resize(hands.size());
    for (std::size_t i = 0; i < hands.size(); ++i) {
        buffer[i] = hands[i] != 0 ? evaluateBoard(hands[i] | board, 7) : 0;
    }
    return buffer;
}

// tie receives the latest strength that equalled the leader of that moment and is kept when a
// stronger hand follows: 5, 5, 7 gives best 7, tie 5, index 2. A nonzero best is therefore shared
// only if tie == best. index is the first holder of the best.
void getBestHandStrength(const std::vector<std::uint64_t>& strengths, std::uint64_t& best,
                         std::uint64_t& tie, int& index) {
    best = 0;
    tie = 0;
    index = 0;
    for (std::size_t i = 0; i < strengths.size(); ++i) {
        if (strengths[i] > best) {
            best = strengths[i];
            index = static_cast<int>(i);
        } else if (strengths[i] == best) {
            tie = strengths[i];
        }
    }
}

void getEquityCore(const std::vector<CardMask>& hands, CardMask board, CardMask dead, double weight,
                   MultiEquityEvaluation& result) {
    std::size_t present = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < hands.size(); ++i) {
        if (hands[i] == 0) continue;
        if (present == 0) first = i;
        last = i;
        ++present;
    }
    // With fewer than two hands there is no contest, and not even the total grows.
    if (present < 2) return;
    // Two hands are compared directly, without the buffer. first and last are then exactly the two
    // occupied seats, whatever empty ones lie around them.
    if (present == 2) {
        const std::uint64_t a = evaluateBoard(hands[first] | board, 7);
        const std::uint64_t b = evaluateBoard(hands[last] | board, 7);
        if (a > b) {
            result.wins[first] += weight;
        } else if (b > a) {
            result.wins[last] += weight;
        } else {
            result.ties[first] += 0.5 * weight;
            result.ties[last] += 0.5 * weight;
        }
        result.total += weight;
        return;
    }
    const auto& strengths = getHandStrengths(hands, board, dead, weight);
    std::uint64_t best = 0;
    std::size_t bestIndex = 0;
    int holders = 0;
    for (std::size_t i = 0; i < strengths.size(); ++i) {
        if (strengths[i] > best) {
            best = strengths[i];
            bestIndex = i;
            holders = 1;
        } else if (strengths[i] == best && best != 0) {
            ++holders;
        }
    }
    if (holders == 1) {
        result.wins[bestIndex] += weight;
    } else {
        // Tied hands split the weight evenly: three holders at weight 1 get 1/3 each. Wins and
        // ties added for a board thus sum to the weight added to the total.
        const double share = weight / holders;
        for (std::size_t i = 0; i < strengths.size(); ++i)
            if (strengths[i] == best) result.ties[i] += share;
    }
    result.total += weight;
}

void getRanksCore(const std::vector<CardMask>& hands, CardMask board, CardMask dead, double weight,
                  MultiRankEvaluation& result) {
    int present = 0;
    std::size_t only = 0;
    for (std::size_t i = 0; i < hands.size(); ++i) {
        if (hands[i] != 0) {
            ++present;
            only = i;
        }
    }
    // Unlike in getEquityCore, a single remaining hand counts: it takes first place with the full
    // weight.
    if (present < 2) {
        if (present == 1 && only < kMaxPlayers) {
            result.total += weight;
            result.ranks[0][only] += weight;
        }
        return;
    }
    const auto& strengths = getHandStrengths(hands, board, dead, weight);
    const std::size_t seats = std::min<std::size_t>(strengths.size(), kMaxPlayers);
    std::array<std::size_t, kMaxPlayers> order{};
    for (std::size_t i = 0; i < seats; ++i) order[i] = i;
    // Sorts seat numbers, not strengths, from strongest to weakest. Only the first kMaxPlayers
    // seats take part, as order has no room for more.
    std::stable_sort(order.begin(), order.begin() + seats,
                     [&](std::size_t a, std::size_t b) { return strengths[a] > strengths[b]; });
    result.total += weight;
    int rank = 0;
    for (std::size_t k = 0; k < seats; ++k) {
        const std::size_t position = order[k];
        // Empty seats have strength 0 and sort to the end, so the first one met finishes the
        // ranking.
        if (hands[position] == 0) break;
        // Equal strengths share a rank and the next weaker hand gets the following number without
        // a gap: 9, 9, 5 gives ranks 0, 0, 1.
        if (k > 0 && strengths[position] < strengths[order[k - 1]]) ++rank;
        result.ranks[rank][position] += weight;
    }
}

// Weights every combination equally. Fewer than two players, an empty hand list or a counter that
// reports impossible gives an all-zero result. The check for empty lists also guarantees that
// index 0 exists for each player when the walk starts.
MultiEquityEvaluation getEquity(const std::vector<std::vector<CardMask>>& hands, CardMask board,
                                CardMask dead, std::atomic<bool>& abort) {
    MultiEquityEvaluation result{};
    const std::size_t players = hands.size();
    if (players <= 1) return result;
    for (const auto& list : hands)
        if (list.empty()) return result;
    detail::ShowdownCounter counter(board, dead);
    if (!counter.possible()) return result;

    std::vector<std::size_t> pick(players, 0);
    std::vector<std::size_t> seated;
    std::vector<CardMask> tuple;
    for (std::size_t h0 = 0; h0 < hands[0].size(); ++h0) {
        // The flag is polled once per hand of the first player; on abort the result holds what was
        // counted up to then.
        if (abort.load(std::memory_order_relaxed)) break;
        pick[0] = h0;
        std::fill(pick.begin() + 1, pick.end(), 0);
        while (true) {
            CardMask used = 0;
            bool disjoint = true;
            seated.clear();
            tuple.clear();
            for (std::size_t p = 0; p < players; ++p) {
                const CardMask hand = hands[p][pick[p]];
                if (hand == 0) continue;  // an empty seat
                disjoint = disjoint && (used & hand) == 0;
                used |= hand;
                // tuple holds only the occupied hands, and seated remembers which player each
                // belongs to, so that addTo can credit the right positions.
                seated.push_back(p);
                tuple.push_back(hand);
            }
            // A hand on the board meets no completion.
            if (disjoint && seated.size() >= 2 && (used & board) == 0) {
                counter.count(tuple.data(), tuple.size())
                    .addTo(result, seated.data(), seated.size(), 1.0);
            }
            // Odometer: the last player turns fastest.
            std::size_t p = players - 1;
            // With 2 and 3 hands for players 1 and 2, the picks run (0,0), (0,1), (0,2), (1,0) and
            // so on. Reaching p == 0 means all of them have wrapped round, and the outer loop
            // moves player 0 on.
            while (p >= 1) {
                if (++pick[p] < hands[p].size()) break;
                pick[p] = 0;
                --p;
            }
            if (p == 0) break;
        }
    }
    return result;
}

MultiEquityEvaluation getEquity(std::vector<std::string> handLists, const std::string& board,
                                const std::string& dead, std::atomic<bool>& abort) {
    const TableCards cards = readTableCards(board, dead);
    const CardMask boardMask = cards.board;
    const CardMask deadMask = cards.dead;
    std::vector<std::vector<CardMask>> hands;
    hands.reserve(handLists.size());
    for (const auto& list : handLists) {
        // Class tokens such as "AKs" already lose the hands that touch the board or a dead card
        // here.
        std::vector<CardMask> masks = getCardsInOne(list, boardMask | deadMask);
        // Explicit hands pass the expansion unchecked; one holding a dead card is no candidate.
        masks.erase(std::remove_if(masks.begin(), masks.end(),
                                   [&](CardMask hand) { return (hand & deadMask) != 0; }),
                    masks.end());
        hands.push_back(std::move(masks));
    }
    return getEquity(hands, boardMask, deadMask, abort);
}

// Renames the suits so that the fullest comes first, equal counts being ordered by the larger rank
// mask. Card sets that differ only in suit names end up as the same mask: Ad 2h 3h becomes 2d 3d
// Ah. The argument is overwritten as well as returned.
CardMask sortSuitsByAmount(CardMask& cards) {
    std::array<unsigned, 4> suits{};
    for (int s = 0; s < 4; ++s) suits[s] = suitField(cards, s);
    std::sort(suits.begin(), suits.end(), [](unsigned a, unsigned b) {
        const int ca = __builtin_popcount(a), cb = __builtin_popcount(b);
        return ca != cb ? ca > cb : a > b;
    });
    CardMask sorted = 0;
    for (int s = 0; s < 4; ++s) sorted |= static_cast<CardMask>(suits[s]) << (13 * s);
    cards = sorted;
    return sorted;
}

}  // namespace backend::intensiveCalculations

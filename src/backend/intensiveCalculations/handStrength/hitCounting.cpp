/*
 * Runs hands through an ordered category list and tallies the hits, for one player or for two
 * players' hand pairs. One-player calls end in a single template loop that clears old results,
 * classifies each hand once and passes its flag word to a counting callable, whose return value
 * decides whether later categories are tried. The text overloads turn cards into masks and forward
 * to the mask overloads. Two-player runs count pairs first, then rerun the one-player path on a
 * copy to fill the hand lists. Callers set up the category keys beforehand; results are written
 * into the same objects. The last function is separate and averages weights per position.
 */
#include "backend/intensiveCalculations/handStrength/hitCounting.h"

#include <algorithm>

namespace backend::intensiveCalculations {

namespace {

// Empties every category's results (counts and hand lists of both players).
void resetCategories(DetailHandEvaluations& evaluations) {
    // Only results are cleared. The keys and their order stay, so the caller's category list
    // survives from run to run.
    evaluations.numberOfHands = 0;
    for (DetailHandEvaluation& e : evaluations.evaluations) {
        e.count = 0;
        e.hands.clear();
        e.secondCount = 0;
        e.secondHands.clear();
    }
}

// The one-player loop with any counting callable.
template <typename Count>
void evaluateOnePlayer(const std::vector<std::uint64_t>& hands, std::uint64_t board,
                       DetailHandEvaluations& evaluations, unsigned int boardCardCount,
                       Count&& countHit) {
    // Must precede the loop, because the counting callables only increment and append.
    resetCategories(evaluations);
    for (const std::uint64_t hand : hands) {
        // A hand sharing a card with the board is impossible, and evaluateHandInDetail requires
        // disjoint cards. Such hands are left out of numberOfHands too.
        if (hand & board) continue;
        const std::uint64_t flags = getHandStrengthFlags(board, hand, boardCardCount);
        // List order matters as soon as the callable can return false: a broad category placed
        // before a narrow one then takes the narrow one's hands.
        for (DetailHandEvaluation& e : evaluations.evaluations)
            if (!countHit(e, flags, hand)) break;
        // Counts hands that matched no category as well, so the category counts need not add up to
        // this number. A hand listed twice counts twice.
        ++evaluations.numberOfHands;
    }
}

std::uint64_t maskOf(const std::string& cards) {
    return getBoardFromNonSeperatedString(cards);
}

// Relies on two characters per card with no separators: "AhKd7c" has 6 characters and gives 3. An
// empty board gives 0.
unsigned int boardCardCountOf(const std::string& board) {
    return static_cast<unsigned int>(board.size() / 2);
}

// The two-player variants: counts over the hand pairs that share no card; hand lists from each
// player's own evaluation.
void evaluateTwoPlayers(const std::string& handList1, const std::string& handList2,
                        const std::string& board, const std::string& dead,
                        DetailHandEvaluations& evaluations, bool firstHitOnly) {
    const std::uint64_t boardMask = maskOf(board);
    const std::uint64_t deadMask = maskOf(dead);
    const unsigned int boardCards = boardCardCountOf(board);
    resetCategories(evaluations);

    const std::vector<std::uint64_t> first = getCardsInOne(handList1, boardMask | deadMask);
    const std::vector<std::uint64_t> second = getCardsInOne(handList2, boardMask | deadMask);
    // Each hand is classified once.
    std::vector<std::uint64_t> firstFlags(first.size()), secondFlags(second.size());
    // Flags depend only on the hand and the board, not on the opponent, so 100 hands against 200
    // need 300 classifications instead of 20,000 pairs' worth. Index i here must keep matching
    // first[i].
    for (std::size_t i = 0; i < first.size(); ++i)
        firstFlags[i] = getHandStrengthFlags(boardMask, first[i], boardCards);
    for (std::size_t j = 0; j < second.size(); ++j)
        secondFlags[j] = getHandStrengthFlags(boardMask, second[j], boardCards);

    for (std::size_t i = 0; i < first.size(); ++i) {
        for (std::size_t j = 0; j < second.size(); ++j) {
            const std::uint64_t a = first[i], b = second[j];
            // Two players can't hold the same card, so such a pair is skipped entirely. With AsKs
            // against the list AsQs, QhJh on 2c7d9h, only the pair with QhJh is counted.
            if ((a & b) || ((a | b) & boardMask)) continue;
            // Both stay false unless firstHitOnly is set, so in the other mode every category is
            // tried for both players. In first-hit mode each player stops separately: if the first
            // matches category 0 and the second category 2, the loop ends after category 2.
            bool firstDone = false, secondDone = false;
            for (DetailHandEvaluation& e : evaluations.evaluations) {
                if (!firstDone && e.key.matches(firstFlags[i])) {
                    ++e.count;
                    firstDone = firstHitOnly;
                }
                if (!secondDone && e.key.matches(secondFlags[j])) {
                    ++e.secondCount;
                    secondDone = firstHitOnly;
                }
                if (firstDone && secondDone) break;
            }
            // Counts pairs here, not hands, and includes pairs in which neither player hit a
            // category.
            ++evaluations.numberOfHands;
        }
    }

    // The one-player runs reset whatever they are given, so they work on a copy to keep the pair
    // counts intact. The copy has the same categories in the same order, which lets the results be
    // moved back by index.
    DetailHandEvaluations own = evaluations;
    const auto evaluateAlone = [&](const std::string& list) {
        if (firstHitOnly)
            getHitEvaluationForOnePlayerUsingOr(list, board, dead, own);
        else
            getHitEvaluationForOnePlayer(list, board, dead, own);
    };
    // The hand lists come from each range alone, so a hand appears once per listing however many
    // opposing hands it was paired with. The size of hands therefore generally differs from count.
    evaluateAlone(handList1);
    for (std::size_t c = 0; c < evaluations.evaluations.size(); ++c)
        evaluations.evaluations[c].hands = std::move(own.evaluations[c].hands);
    // Reuses the copy whose lists were just moved out. That works because the run clears each list
    // before appending. The second player's hands also land in the copy's hands field, since
    // one-player runs never fill secondHands.
    evaluateAlone(handList2);
    for (std::size_t c = 0; c < evaluations.evaluations.size(); ++c)
        evaluations.evaluations[c].secondHands = std::move(own.evaluations[c].hands);
}

}  // namespace

// Always asks for the next category, so one hand can raise several counts.
bool countHitNormally(DetailHandEvaluation& evaluation, const std::uint64_t& flags,
                      const std::uint64_t& hand) {
    if (evaluation.key.matches(flags)) {
        ++evaluation.count;
        evaluation.hands.push_back(hand);
    }
    return true;
}

// Returning false on a hit ends the category loop for this hand, which keeps the counts disjoint:
// their sum can't exceed numberOfHands.
bool countOnlyFirstHit(DetailHandEvaluation& evaluation, const std::uint64_t& flags,
                       const std::uint64_t& hand) {
    if (!evaluation.key.matches(flags)) return true;
    ++evaluation.count;
    evaluation.hands.push_back(hand);
    return false;
}

// Any extra flag prevents a hit. With add 0x280 (Pair and Rank1), the flag word 0x40280, which
// also has TopKicker, matches normally but not here. Since flags must equal add, the exclude test
// only rejects keys whose two words overlap.
bool countExactHit(DetailHandEvaluation& evaluation, const std::uint64_t& flags,
                   const std::uint64_t& hand) {
    if (flags != evaluation.key.add || (flags & evaluation.key.exclude) != 0) return true;
    ++evaluation.count;
    evaluation.hands.push_back(hand);
    return false;
}

// Takes the counting rule at run time through std::function; the two fixed variants below pass
// lambdas straight to the template and avoid that indirect call.
void getHitEvaluationForOnePlayerPrivate(std::vector<std::uint64_t> hands, std::uint64_t board,
                                         DetailHandEvaluations& evaluations,
                                         unsigned int boardCardCount,
                                         const CountingFunction& countingFunction) {
    evaluateOnePlayer(hands, board, evaluations, boardCardCount,
                      [&](DetailHandEvaluation& e, std::uint64_t flags, std::uint64_t hand) {
                          return countingFunction(e, flags, hand);
                      });
}

void getHitEvaluationForOnePlayer(std::vector<std::uint64_t> hands, std::uint64_t board,
                                  DetailHandEvaluations& evaluations, unsigned int boardCardCount) {
    evaluateOnePlayer(hands, board, evaluations, boardCardCount,
                      [](DetailHandEvaluation& e, std::uint64_t flags, std::uint64_t hand) {
                          return countHitNormally(e, flags, hand);
                      });
}

void getHitEvaluationForOnePlayerUsingOr(std::vector<std::uint64_t> hands, std::uint64_t board,
                                         DetailHandEvaluations& evaluations,
                                         unsigned int boardCardCount) {
    evaluateOnePlayer(hands, board, evaluations, boardCardCount,
                      [](DetailHandEvaluation& e, std::uint64_t flags, std::uint64_t hand) {
                          return countOnlyFirstHit(e, flags, hand);
                      });
}

// The board mask serves twice, once combined with the dead cards to expand the list and once alone
// for classification. Dead cards never influence the flag word.
void getHitEvaluationForOnePlayerPrivate(const std::string handList, const std::string board,
                                         const std::string dead, DetailHandEvaluations& evaluations,
                                         const CountingFunction& countingFunction) {
    const std::uint64_t boardMask = maskOf(board);
    getHitEvaluationForOnePlayerPrivate(getCardsInOne(handList, boardMask | maskOf(dead)),
                                        boardMask, evaluations, boardCardCountOf(board),
                                        countingFunction);
}

void getHitEvaluationForOnePlayer(const std::string handList, const std::string board,
                                  const std::string dead, DetailHandEvaluations& evaluations) {
    const std::uint64_t boardMask = maskOf(board);
    getHitEvaluationForOnePlayer(getCardsInOne(handList, boardMask | maskOf(dead)), boardMask,
                                 evaluations, boardCardCountOf(board));
}

void getHitEvaluationForOnePlayerUsingOr(const std::string handList, const std::string board,
                                         const std::string dead,
                                         DetailHandEvaluations& evaluations) {
    const std::uint64_t boardMask = maskOf(board);
    getHitEvaluationForOnePlayerUsingOr(getCardsInOne(handList, boardMask | maskOf(dead)),
                                        boardMask, evaluations, boardCardCountOf(board));
}

// Both players' hits are counted in every matching category, so one pair can raise several counts
// on each side.
void getHitEvaluationClassical(const std::string handList1, const std::string handList2,
                               const std::string board, const std::string dead, int /*boardSize*/,
                               DetailHandEvaluations& evaluations) {
    evaluateTwoPlayers(handList1, handList2, board, dead, evaluations, false);
}

void getHitEvaluationUsingOr(const std::string handList1, const std::string handList2,
                             const std::string board, const std::string dead, int /*boardSize*/,
                             DetailHandEvaluations& evaluations) {
    evaluateTwoPlayers(handList1, handList2, board, dead, evaluations, true);
}

void getHitEvaluation(const std::string handList1, const std::string handList2,
                      const std::string board, const std::string dead, int boardSize,
                      const DetailHandEvaluations& /*categories*/) {
    (void)getRangeOverlapsWithCombinations(handList1, handList2);
    DetailHandEvaluations scratch;
    getHitEvaluationClassical(handList1, handList2, board, dead, boardSize, scratch);
}

void addOnePlayerHitEvaluationsConcerningOverlaps(const std::string /*handList1*/,
                                                  const std::string /*handList2*/,
                                                  const std::string /*board*/,
                                                  const std::string /*dead*/,
                                                  DetailHandEvaluations& /*evaluations*/,
                                                  const std::vector<std::uint64_t>& /*overlaps*/) {}

// Divides each hand's weight sum by its occurrences in both maps. A weight sum of 3.0 with 2 valid
// and 1 blocked occurrence adds 3.0 / 3 = 1.0. The weight sum in blocked is not read, and a hand
// found only there adds nothing.
std::array<double, 10> aggregatePlayerCombinationsCombinations(
    const PlayerCombinationMaps& valid, const PlayerCombinationMaps& blocked) {
    std::array<double, 10> result{};
    // Stops at the shorter of 10 and the size of valid; positions not reached keep the 0 from the
    // initialisation.
    for (std::size_t i = 0; i < result.size() && i < valid.size(); ++i) {
        for (const auto& [hand, sums] : valid[i]) {
            double occurrences = sums.second;
            if (i < blocked.size()) {
                // Uses find because blocked is const and a hand may be absent there, in which case
                // only the valid occurrences count.
                const auto found = blocked[i].find(hand);
                if (found != blocked[i].end()) occurrences += found->second.second;
            }
            // Guards the division, so a hand with no occurrences can't turn the position's total
            // into infinity or NaN.
            if (occurrences > 0) result[i] += sums.first / occurrences;
        }
    }
    return result;
}

}  // namespace backend::intensiveCalculations

/*
 * Builds compact keys that make hands and flops with the same suit relations comparable. One kind
 * joins the rank sets of both hands with a rule class that depends on the flop, either directly in
 * createUniqueHand or through a FlopCacheKeys object tied to one flop. The other kind, from
 * createSuits, packs the suits of all seven cards into 14 bits and can map them through a table to
 * a relabelled pattern. createUniqueSuitLookup derives that table by relabelling the suits of
 * random hands on unpaired flops.
 */
#include "backend/intensiveCalculations/suitRules/suitCanonicalKeys.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/suitRules/suitRelationLookups.h"

namespace backend::intensiveCalculations {

namespace {

// Writes the suit numbers of the cards of a mask, highest rank first and equal ranks in the
// suit order d, h, s, c, into the fields first, first + 1, ... (at most count fields).
int suitFieldsByRank(std::uint64_t cards, int firstField, int count) {
    // Order value of a card: higher for a higher rank, then for a lower suit number.
    assert(__builtin_popcountll(cards) <= 7);
    // One number carries both sort criteria: rank 12 in suit 1 gives 12 * 4 + (3 - 1) = 50, and 3
    // - 50 % 4 gives suit 1 back when the key is built.
    int order[7];
    int n = 0;
    while (cards && n < 7) {
        const int bit = __builtin_ctzll(cards);
        cards &= cards - 1;
        order[n++] = (bit % 13) * 4 + (3 - bit / 13);
    }
    // Insertion sort into descending order, at most seven elements long.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && order[j] > order[j - 1]; --j) std::swap(order[j], order[j - 1]);
    int key = 0;
    for (int i = 0; i < n && i < count; ++i) key |= (3 - order[i] % 4) << (2 * (firstField + i));
    return key;
}

// The mask of count cards written from position start of a card text made of valid cards.
std::uint64_t cardsOfText(const std::string& text, std::size_t start, int count) {
    // The bit of a card is 13 * suit + rank. The caller must supply at least start + 2 * count
    // characters.
    std::uint64_t cards = 0;
    for (int i = 0; i < count; ++i) {
        const int rank = rankOfLetter(text[start + 2 * i]);
        const int suit = suitOfLetter(text[start + 2 * i + 1]);
        if (rank == kNoLetter || suit == kNoLetter) throw std::runtime_error("Invalid card.");
        cards |= std::uint64_t{1} << (13 * suit + rank);
    }
    return cards;
}

// For a flop of three cards, false means three different suits. The result selects between the
// rainbow and the no-rainbow lookup, so both key builders have to use this same test.
bool repeatsASuit(std::uint64_t flop) {
    for (int suit = 0; suit < 4; ++suit)
        if (suitRelation::bitCountByMask[suitField(flop, suit)] >= 2) return true;
    return false;
}

}  // namespace

// Hand 1's ranks fill bits 0 to 12 and hand 2's bits 13 to 25, with the class bits combined on
// top. FlopCacheKeys::key uses the same layout, and a change to one must be made in the other.
std::uint64_t createUniqueHand(std::uint64_t hand1, std::uint64_t hand2, std::uint64_t flop) {
    const int ruleIdx = repeatsASuit(flop)
                            ? findRuleIdxForHandsAndBoardNoRainbow(hand1, hand2, flop)
                            : findRuleIdxForHandsAndBoardRainbow(hand1, hand2, flop);
    return std::uint64_t{rankSet(hand1)} | (std::uint64_t{rankSet(hand2)} << 13) |
           flopCacheKeyClassBits(ruleIdx);
}

// The suit test runs once here because the flop stays the same for the object's lifetime; findRule
// then only picks the lookup.
FlopCacheKeys::FlopCacheKeys(std::uint64_t flop) : flop_(flop), repeatsSuit_(repeatsASuit(flop)) {
    rules_.fill(kUnknown);
}

// Bits 0 and 1 hold the suit of the higher card, bits 2 and 3 that of the lower one, and 16 marks
// a pair, giving values from 0 to 31. Rank 12 in suit 1 with rank 11 in suit 0 gives 1; with the
// suits swapped it gives 4. The hand must hold two cards, since the bit scans are undefined for an
// empty mask.
int FlopCacheKeys::suitCode(std::uint64_t hand) {
    const int low = __builtin_ctzll(hand), high = 63 - __builtin_clzll(hand);
    const int lowRank = low % 13, highRank = high % 13;
    const int lowSuit = low / 13, highSuit = high / 13;
    // A pair: the card of the lower bit has the lower suit.
    if (lowRank == highRank) return lowSuit | highSuit << 2 | 16;
    return highRank > lowRank ? highSuit | lowSuit << 2 : lowSuit | highSuit << 2;
}

int FlopCacheKeys::findRule(std::uint64_t hand1, std::uint64_t hand2) const {
    return repeatsSuit_ ? findRuleIdxForHandsAndBoardNoRainbow(hand1, hand2, flop_)
                        : findRuleIdxForHandsAndBoardRainbow(hand1, hand2, flop_);
}

std::uint64_t FlopCacheKeys::key(std::uint64_t hand1, std::uint64_t hand2) {
    return std::uint64_t{rankSet(hand1)} | (std::uint64_t{rankSet(hand2)} << 13) |
           flopCacheKeyClassBits(ruleIdx(hand1, hand2));
}

// Hand 1 fills bits 0 to 3, hand 2 bits 4 to 7 and the flop bits 8 to 13. AhKd, QsJc and 9h6d3s
// have the suits 1, 0, 2, 3, 1, 0, 2 and give 1 + 32 + 192 + 256 + 8192 = 8673.
int createSuits(std::uint64_t hand1, std::uint64_t hand2, std::uint64_t flop, bool lookup) {
    const int key = suitFieldsByRank(hand1, 0, 2) | suitFieldsByRank(hand2, 2, 2) |
                    suitFieldsByRank(flop, 4, 3);
    return lookup ? uniqueSuitsHUForBoard[key] : key;
}

// Renames suits in order of first appearance to d, h, s, c, so texts that differ only by a swap of
// suits become equal. AhKdQsJc9h6d3s becomes AdKhQsJc9d6h3s. Suits are expected at odd positions,
// so the text must have no spaces.
std::string convertTwoHandBoardStringSuits(const std::string& cards) {
    static constexpr char kLabels[] = "dhsc";
    std::string result = cards;
    char seen[4] = {};
    int distinct = 0;
    for (std::size_t i = 1; i < result.size(); i += 2) {
        const char suit = cards[i];
        int label = 0;
        while (label < distinct && seen[label] != suit) ++label;
        if (label == distinct) {
            // A text names at most four suits; anything beyond keeps its character.
            if (distinct == 4) continue;
            seen[distinct++] = suit;
        }
        result[i] = kLabels[label];
    }
    return result;
}

bool createUniqueSuitLookup(const std::string& outputPath, std::ostream& log) {
    // Fail before the long derivation when the output cannot be written; appending leaves an
    // existing file as it is until the table is complete.
    if (!std::ofstream(outputPath, std::ios::out | std::ios::app).is_open()) {
        log << "Cannot open " << outputPath << " for writing.\n";
        return false;
    }

    // One entry for each 14-bit key, with -1 for a pattern not met yet.
    std::vector<int> table(16384, -1);

    std::vector<std::uint64_t> allFlops;
    getBoardsLoop(allFlops, 0, 0, 0, 3);
    std::vector<std::uint64_t> flops;
    std::vector<std::string> flopTexts;
    for (std::uint64_t flop : allFlops) {
        // Keeps flops of three different ranks. Equal ranks are ordered by suit number, so
        // relabelling could swap their fields; noPair excludes paired hands below for the same
        // reason.
        if (suitRelation::bitCountByMask[rankSet(flop)] != 3) continue;
        flops.push_back(flop);
        flopTexts.push_back(getCardStringValuesFirstClubFirst(flop));
    }

    const auto rankOf = [](int card) { return card % 13; };
    long drawsWithTwoCards = 0;
    for (;;) {
        int cards[4];
        for (int& card : cards) card = std::rand() % 52;

        bool complete = false;
        // Counting open entries scans the whole table, so it is done only on every hundredth draw
        // whose first two cards differ.
        if (cards[0] != cards[1] && ++drawsWithTwoCards % 100 == 0) {
            const auto left = std::count(table.begin(), table.end(), -1);
            log << "draw " << drawsWithTwoCards << ": " << left << " entries left\n";
            complete = left == 0;
        }

        const bool distinctCards = cards[0] != cards[1] && cards[0] != cards[2] &&
                                   cards[0] != cards[3] && cards[1] != cards[2] &&
                                   cards[1] != cards[3] && cards[2] != cards[3];
        const bool noPair =
            rankOf(cards[0]) != rankOf(cards[1]) && rankOf(cards[2]) != rankOf(cards[3]);
        if (distinctCards && noPair) {
            const std::uint64_t hand1 =
                (std::uint64_t{1} << cards[0]) | (std::uint64_t{1} << cards[1]);
            const std::uint64_t hand2 =
                (std::uint64_t{1} << cards[2]) | (std::uint64_t{1} << cards[3]);
            const std::string handsText =
                getCardStringValuesFirstClubFirst(hand1) + getCardStringValuesFirstClubFirst(hand2);
            // Flops that share a card with the hands are not skipped: only the suits enter the
            // key, and each mask is read separately.
            for (std::size_t f = 0; f < flops.size(); ++f) {
                const std::string text = handsText + flopTexts[f];
                const int key = createSuits(hand1, hand2, flops[f], false);
                // Hands and flop are relabelled as one text, so a suit they share keeps a common
                // label. The offsets 0, 4 and 8 then split it back into its three parts.
                const std::string relabelled = convertTwoHandBoardStringSuits(text);
                const int value =
                    createSuits(cardsOfText(relabelled, 0, 2), cardsOfText(relabelled, 4, 2),
                                cardsOfText(relabelled, 8, 3), false);
                // Many rank combinations reach the same key and must agree on its value. A
                // disagreement ends the run before the output file is truncated.
                if (table[key] != -1 && table[key] != value) {
                    log << "Inconsistent suit pattern " << key << " for " << text << ": "
                        << table[key] << " and " << value << "\n";
                    return false;
                }
                table[key] = value;
            }
        }
        if (complete) break;
    }

    std::ofstream out(outputPath, std::ios::out | std::ios::trunc);
    if (!out.is_open()) {
        log << "Cannot open " << outputPath << " for writing.\n";
        return false;
    }
    out << "static const short uniqueSuitsHUForBoard[] {\n";
    for (int value : table) out << value << ",\n";
    out << "};\n";
    // Closing flushes the buffer, so a write error that appears only then is still caught by the
    // check after it.
    out.close();
    if (out.fail()) {
        log << "Cannot write " << outputPath << ".\n";
        return false;
    }
    log << std::count(table.begin(), table.end(), -1) << " not set.";
    return true;
}

}  // namespace backend::intensiveCalculations

/*
 * Converts between card text and bit masks, expands hand lists into concrete two-card hands,
 * numbers hands and hand classes, and enumerates boards. Card text is decoded in cardOf, which
 * throws on a letter it cannot read. Hand lists are split by forEachToken and expanded by
 * expandToken, whose callback decides whether the two cards are merged into one mask or kept as a
 * pair. Board requests run through a recursive completion, except for five cards from an empty
 * table: these get a view of one shared list, built on first use under a mutex and published
 * through an atomic flag.
 */
#include "backend/intensiveCalculations/cards.h"

#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "backend/algorithms/textPieces.h"
#include "backend/intensiveCalculations/cardLetters.h"

namespace backend::intensiveCalculations {

namespace {

[[noreturn]] void throwInvalidCard() {
    throw std::runtime_error("Invalid card.");
}

// "Ah" decodes to rank 12 and suit 1, hence bit 13 * 1 + 12 = 25. Lower-case ranks and upper-case
// suits are unreadable and throw.
CardMask cardOf(char rank, char suit) {
    const int r = rankOfLetter(rank);
    const int s = suitOfLetter(suit);
    if (r == kNoLetter || s == kNoLetter) throwInvalidCard();
    return CardMask{1} << (13 * s + r);
}

// Calls visit(token) for each comma-separated token; empty tokens stand for nothing.
template <typename Visit>
void forEachToken(const std::string& list, Visit visit) {
    backend::algorithms::forEachNonEmptyPiece(
        list, ',', [&](std::string_view token) { visit(std::string(token)); });
}

// Expands one token of a hand list; emit(first card, second card) per kept combination.
template <typename Emit>
void expandToken(const std::string& token, CardMask dead, Emit emit) {
    const std::size_t length = token.size();
    // Four characters name two exact cards. They are emitted without a look at dead, so a caller
    // that must exclude dead cards has to filter these hands itself.
    if (length == 4) {
        const CardMask first = cardOf(token[0], token[1]);
        const CardMask second = cardOf(token[2], token[3]);
        // A hand that names one card twice is no hand.
        if (first != second) emit(first, second);
        return;
    }
    // Tokens of any other length yield no hand and do not throw.
    if (length != 2 && length != 3) return;
    const char x = token[0];
    const char y = token[1];
    // Equal ranks are handled before the third character is looked at, so "AAs" expands like "AA".
    // The table holds each unordered pair of suits once, giving six hands; with one ace dead,
    // three remain.
    if (x == y) {
        static constexpr int kPairSuits[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
        for (const auto& suits : kPairSuits) {
            const CardMask first = cardOf(x, kSuitLetters[suits[0]]);
            if (first & dead) continue;
            const CardMask second = cardOf(y, kSuitLetters[suits[1]]);
            if (second & dead) continue;
            emit(first, second);
        }
        return;
    }
    const bool all = length == 2;
    // Any third character other than s or S means offsuit.
    const bool suited = length == 3 && (token[2] == 's' || token[2] == 'S');
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // "AKs" keeps the 4 cases with i == j, "AKo" the other 12, and "AK" all 16.
            if (!all && (i == j) != suited) continue;
            const CardMask first = cardOf(x, kSuitLetters[i]);
            if (first & dead) continue;
            const CardMask second = cardOf(y, kSuitLetters[j]);
            if (second & dead) continue;
            emit(first, second);
        }
    }
}

// Storage behind getAllPossibleBoards. It may be read only once allPossibleBoardsReady is true,
// because the vector grows while it is being built.
std::vector<CardMask>& allPossibleBoards() {
    static std::vector<CardMask> boards;
    return boards;
}

// Set once, after the last board has been stored, and never reset.
std::atomic<bool>& allPossibleBoardsReady() {
    static std::atomic<bool> ready{false};
    return ready;
}

// Walks the bits in the given order and appends the two-character text of each card present, so
// order alone decides the sequence. It must hold all 52 bit numbers, each once, or cards go
// missing or repeat.
std::string cardsInOrder(CardMask cards, const int* order) {
    std::string text;
    for (int i = 0; i < kNumberOfCards; ++i) {
        const int bit = order[i];
        if (cards & (CardMask{1} << bit)) text.append(kAllCardTexts + 2 * bit, 2);
    }
    return text;
}

// Three permutations of the bit numbers, computed at compile time for cardsInOrder. Descending
// starts with the ace of clubs (bit 51) and runs through the clubs first; valuesFirstClubFirst
// runs through the ranks from the ace down and through c, s, h, d within a rank, so it starts 51,
// 38, 25, 12.
struct CardOrders {
    int ascending[kNumberOfCards];
    int descending[kNumberOfCards];
    int valuesFirstClubFirst[kNumberOfCards];
    constexpr CardOrders() : ascending(), descending(), valuesFirstClubFirst() {
        for (int i = 0; i < kNumberOfCards; ++i) {
            ascending[i] = i;
            descending[i] = kNumberOfCards - 1 - i;
        }
        int n = 0;
        for (int rank = 12; rank >= 0; --rank)
            for (int suit = 3; suit >= 0; --suit) valuesFirstClubFirst[n++] = 13 * suit + rank;
    }
};
constexpr CardOrders kCardOrders;

}  // namespace

CardMask getIndexByCards(const std::string& card) {
    if (card.size() != 2) throwInvalidCard();
    return cardOf(card[0], card[1]);
}

std::string getCardByIndex(CardMask card) {
    // Clearing the lowest set bit leaves something only if there were several, so this accepts
    // exactly one card of the deck.
    if (card == 0 || (card & (card - 1)) != 0 || (card & ~kAllCardsMask) != 0) throwInvalidCard();
    const int bit = __builtin_ctzll(card);
    return std::string(kAllCardTexts + 2 * bit, 2);
}

// Returns the bit number, -1 for an empty mask; with several cards in the mask, that of the
// highest.
int getIndexByCard(CardMask card) {
    if (card == 0) return -1;
    return 63 - __builtin_clzll(card);
}

// Text of the hand with the lower bit first. A mask without any deck card gives an empty text
// instead of an error; otherwise exactly two bits must be set, and a bit above 51 makes
// getCardByIndex throw.
std::string getHandByIndex(CardMask hand) {
    if ((hand & kAllCardsMask) == 0) return std::string();
    if (__builtin_popcountll(hand) != 2) throwInvalidCard();
    // Two's complement arithmetic isolates the lowest set bit; the XOR below then leaves the other
    // card.
    const CardMask low = hand & (~hand + 1);
    return getCardByIndex(low) + getCardByIndex(hand ^ low);
}

// A card named twice sets the same bit, so the board can hold fewer cards than the list has
// entries.
CardMask createBoard(const std::vector<std::string>& cards) {
    CardMask board = 0;
    for (const auto& card : cards) board |= getIndexByCards(card);
    return board;
}

// Cuts without checking the letters. An odd length leaves a last piece of one character, which
// getIndexByCards would reject.
std::vector<std::string> getCardVectorFromNonSeperatedString(const std::string& text) {
    std::vector<std::string> pieces;
    pieces.reserve((text.size() + 1) / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) pieces.push_back(text.substr(i, 2));
    return pieces;
}

CardMask getBoardFromNonSeperatedString(const std::string& text) {
    CardMask board = 0;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // A lone last character is an error here, unlike in the plain cutting above. Empty text
        // gives the empty mask.
        if (i + 1 >= text.size()) throwInvalidCard();
        board |= cardOf(text[i], text[i + 1]);
    }
    return board;
}

TableCards readTableCards(const std::string& board, const std::string& dead) {
    return {getBoardFromNonSeperatedString(board), getBoardFromNonSeperatedString(dead)};
}

// True when a holds all cards of b, but false for an empty b, although the empty set is formally a
// subset.
bool containsBoard(CardMask a, CardMask b) {
    return b != 0 && (a & b) == b;
}

bool containsNoCard(CardMask a, CardMask b) {
    return (a & b) == 0;
}

int getNumberOfSetBits(CardMask mask) {
    return __builtin_popcountll(mask);
}

int getValueNumber(char rank) {
    return highFirstRankOfLetter(rank);
}

// Cell of the class in a 13 by 13 grid with aces at 0: pairs on the diagonal, suited hands above
// it, offsuit hands mirrored below. "AKs" is 13 * 0 + 1 = 1 and "AKo" is 13 * 1 + 0 = 13. The
// higher rank must come first, since "KAs" would land on 13 as well. Text shorter than two
// characters gives -1.
int getHandNumber(const std::string& classText) {
    if (classText.size() < 2) return -1;
    const int x = getValueNumber(classText[0]);
    const int y = getValueNumber(classText[1]);
    if (classText.size() > 2 && (classText[2] == 'o' || classText[2] == 'O')) return 13 * y + x;
    return 13 * x + y;
}

// Numbers an unordered pair of the 169 classes by its place in a triangular table, then doubles
// it. Row m follows rows of length 169, 168 and so on, together m * (339 - m) / 2 entries; classes
// 1 and 3 give 2 * (169 + 2) = 342. The flag is false when the two were swapped, so the caller
// knows whose side the entry describes.
std::pair<bool, int> getPrecalcWinIndex(const std::string& first, const std::string& second) {
    int m = getHandNumber(first);
    int big = getHandNumber(second);
    const bool inOrder = m <= big;
    if (!inOrder) std::swap(m, big);
    return {inOrder, 2 * (m * (339 - m) / 2 + big - m)};
}

// Takes four bit numbers and describes their suit pattern independently of the actual suits. Each
// digit is the position of the earliest card with the same suit: 2d 3d 2h 2s gives "1134", and
// suits alternating d h d h give "1212".
std::string getSuitNumber(int c0, int c1, int c2, int c3) {
    const auto suitOf = [](int bit) { return getCardByIndex(CardMask{1} << bit)[1]; };
    const char s0 = suitOf(c0), s1 = suitOf(c1), s2 = suitOf(c2), s3 = suitOf(c3);
    std::string text = "1";
    text += s1 == s0 ? '1' : '2';
    text += s2 == s0 ? '1' : s2 == s1 ? '2' : '3';
    text += s3 == s0 ? '1' : s3 == s1 ? '2' : s3 == s2 ? '3' : '4';
    return text;
}

std::string getCardString(CardMask cards) {
    return cardsInOrder(cards, kCardOrders.ascending);
}

std::string getCardStringAceClubFirst(CardMask cards) {
    return cardsInOrder(cards, kCardOrders.descending);
}

std::string getCardStringValuesFirstClubFirst(CardMask cards) {
    return cardsInOrder(cards, kCardOrders.valuesFirstClubFirst);
}

// Hands follow the order of the tokens, and tokens that overlap contribute the same hand more than
// once.
std::vector<CardMask> getCardsInOne(const std::string& handList, CardMask dead) {
    std::vector<CardMask> hands;
    forEachToken(handList, [&](const std::string& token) {
        expandToken(token, dead, [&](CardMask a, CardMask b) { hands.push_back(a | b); });
    });
    return hands;
}

// Appends to out without clearing it, which lets getCards gather all tokens in one vector. The
// token must be a single one; commas are not split here.
void getCardsFromSingleHand(const std::string& token,
                            std::vector<std::pair<CardMask, CardMask>>& out, CardMask dead) {
    expandToken(token, dead, [&](CardMask a, CardMask b) { out.emplace_back(a, b); });
}

std::vector<std::pair<CardMask, CardMask>> getCards(const std::string& handList, CardMask dead) {
    std::vector<std::pair<CardMask, CardMask>> hands;
    forEachToken(handList,
                 [&](const std::string& token) { getCardsFromSingleHand(token, hands, dead); });
    return hands;
}

int getCombinations(const std::string& classText) {
    if (classText.size() == 2) return 6;
    if (classText.size() > 2 && (classText[2] == 'o' || classText[2] == 'O')) return 12;
    if (classText.size() > 2 && (classText[2] == 's' || classText[2] == 'S')) return 4;
    return 1;
}

// Counts the ways to deal both classes at once without sharing a card. With no common rank nothing
// can collide, so the counts simply multiply.
int getCombinations(const std::string& first, const std::string& second) {
    const int c1 = getCombinations(first);
    const int c2 = getCombinations(second);
    const auto ranksOf = [](const std::string& t) { return t.substr(0, 2); };
    const std::string r1 = ranksOf(first), r2 = ranksOf(second);
    bool common = false;
    for (char a : r1)
        for (char b : r2) common = common || a == b;
    if (!common) return c1 * c2;
    const bool pair1 = first.size() == 2, pair2 = second.size() == 2;
    // Pairs with a common rank are the same pair: each of its 6 hands leaves exactly one other
    // from the remaining two cards.
    if (pair1 && pair2) return 6;
    // The unpaired hand takes one card of the pair's rank; the three left form 3 pairs. "AA"
    // against "AKs" gives 3 * 4 = 12.
    if (pair1) return 3 * c2;
    if (pair2) return 3 * c1;
    const bool sameRanks =
        r1.size() == 2 && r2.size() == 2 &&
        ((r1[0] == r2[0] && r1[1] == r2[1]) || (r1[0] == r2[1] && r1[1] == r2[0]));
    if (sameRanks) {
        const bool suited1 = c1 == 4, suited2 = c2 == 4;
        // Same two ranks. Suited against suited leaves 3 other suits, 4 * 3 = 12. A suited hand
        // leaves 3 * 3 - 3 = 6 offsuit ones, 4 * 6 = 24. An offsuit hand leaves 3 * 3 - 2 = 7
        // offsuit ones, 12 * 7 = 84.
        if (suited1 && suited2) return 12;
        if (suited1 != suited2) return 24;
        return 84;
    }
    // One shared rank collides in a quarter of the pairings, namely when both hands use the same
    // suit for it: "AKs" against "AQs" gives 3 * 4 * 4 / 4 = 12. Multiplying before dividing keeps
    // the integer result exact.
    return 3 * c1 * c2 / 4;
}

int getCombinationsPerRange(const std::string& handList) {
    int count = 0;
    forEachToken(handList, [&](const std::string& token) { count += getCombinations(token); });
    return count;
}

std::vector<std::string> getSeparatedHands(const std::string& handList) {
    std::vector<std::string> kept;
    std::vector<std::string> expanded;
    if (handList.empty()) return kept;
    backend::algorithms::forEachPiece(handList, ',', [&](std::string_view piece) {
        const std::string token(piece);
        // An unpaired class without suffix is split into its offsuit and suited halves, which are
        // collected apart and end up behind all other tokens: "AK,QQ" becomes QQ, AKo, AKs.
        if (token.size() == 2 && token[0] != token[1]) {
            expanded.push_back(token + "o");
            expanded.push_back(token + "s");
        } else {
            kept.push_back(token);
        }
    });
    kept.insert(kept.end(), expanded.begin(), expanded.end());
    return kept;
}

std::vector<CardMask> getRangeOverlapsWithCombinations(const std::string& first,
                                                       const std::string& second) {
    std::cout << "Start" << std::endl;
    (void)getCardsInOne(first, 0);
    (void)getCardsInOne(second, 0);
    std::cout << "End" << std::endl;
    return {};
}

CardMask convertBinaryHandToBoardType(int index) {
    assert(index >= 0 && index < kNumberOfHands);
    // Inverts lo + hi * (hi - 1) / 2 by finding the largest b with b * (b + 1) / 2 <= index. Index
    // 4 gives sqrt(8.25) - 0.5 = 2.37, so b = 2, hi = 3, lo = 4 - 3 = 1. Where a new hi begins,
    // the radicand is an exact square, (b + 0.5) squared, so truncation does not fall one short.
    const int b = static_cast<int>(std::sqrt(2.0 * index + 0.25) - 0.5);
    const int hi = b + 1;
    const int lo = index - b * (b + 1) / 2;
    return (CardMask{1} << hi) | (CardMask{1} << lo);
}

// Each level only picks bits above the one chosen before, so every set of added cards appears
// once, in lexicographic order. Boards are appended to the vector; if too few free cards remain, a
// branch adds nothing.
void getBoardsLoop(std::vector<CardMask>& boards, CardMask board, CardMask dead, int firstBit,
                   int cardsToAdd) {
    if (cardsToAdd <= 0) return;
    const CardMask taken = board | dead;
    for (int bit = firstBit; bit < kNumberOfCards; ++bit) {
        const CardMask card = CardMask{1} << bit;
        if (taken & card) continue;
        if (cardsToAdd == 1) {
            boards.push_back(board | card);
        } else {
            getBoardsLoop(boards, board | card, dead, bit + 1, cardsToAdd - 1);
        }
    }
}

namespace {
BoardList completions(CardMask board, CardMask dead, int count, int targetCardCount) {
    // The loop adds nothing for zero missing cards, so a board that is already complete is
    // returned here as the only entry. A target below count gives an empty list.
    if (targetCardCount == count) return BoardList(std::vector<CardMask>{board});
    std::vector<CardMask> boards;
    getBoardsLoop(boards, board, dead, 0, targetCardCount - count);
    return BoardList(std::move(boards));
}
}  // namespace

BoardList getBoards(const std::string& board, const std::string& dead, int targetCardCount) {
    // The view avoids enumerating and copying about 2.6 million masks.
    if (board.empty() && dead.empty() && targetCardCount == 5) {
        return BoardList::viewOf(getAllPossibleBoards());
    }
    const CardMask boardMask = getBoardFromNonSeperatedString(board);
    const CardMask deadMask = getBoardFromNonSeperatedString(dead);
    return completions(boardMask, deadMask, static_cast<int>(board.size() / 2), targetCardCount);
}

BoardList getBoards(CardMask board, CardMask dead, int targetCardCount) {
    if (board == 0 && dead == 0 && targetCardCount == 5) {
        return BoardList::viewOf(getAllPossibleBoards());
    }
    return completions(board, dead, __builtin_popcountll(board), targetCardCount);
}

void initializeAllBoardsIfNecessary() {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // A relaxed load is enough under the lock: a thread that built the list earlier released the
    // same mutex.
    if (allPossibleBoardsReady().load(std::memory_order_relaxed)) return;
    auto& boards = allPossibleBoards();
    // Reserving up front means that no later push_back allocates. If the reservation throws, the
    // list is still empty and the flag false, so the next call can start afresh.
    boards.reserve(kNumberOfAllBoards);
    for (int i = 0; i < kNumberOfCards; ++i)
        for (int j = i + 1; j < kNumberOfCards; ++j)
            for (int k = j + 1; k < kNumberOfCards; ++k)
                for (int l = k + 1; l < kNumberOfCards; ++l)
                    for (int m = l + 1; m < kNumberOfCards; ++m)
                        boards.push_back((CardMask{1} << i) | (CardMask{1} << j) |
                                         (CardMask{1} << k) | (CardMask{1} << l) |
                                         (CardMask{1} << m));
    // The release pairs with the acquire in getAllPossibleBoards: a thread that sees true also
    // sees the finished list. Setting the flag any earlier would expose a growing vector.
    allPossibleBoardsReady().store(true, std::memory_order_release);
}

const std::vector<CardMask>& getAllPossibleBoards() {
    if (!allPossibleBoardsReady().load(std::memory_order_acquire)) initializeAllBoardsIfNecessary();
    return allPossibleBoards();
}

// Only asks; it does not trigger the building.
bool allPossibleBoardsInitialized() {
    return allPossibleBoardsReady().load(std::memory_order_acquire);
}

void outputHandStrength(std::uint64_t strength) {
    const char* name = "Highcards";
    // Matches bare category values, a single bit from 26 to 33. Any other value, including one
    // with further bits set, prints as Highcards.
    switch (strength) {
        case 0x4000000:
            name = "Pair";
            break;
        case 0x8000000:
            name = "Twopair";
            break;
        case 0x10000000:
            name = "Trips";
            break;
        case 0x20000000:
            name = "Straight";
            break;
        case 0x40000000:
            name = "Flush";
            break;
        case 0x80000000:
            name = "Fullhouse";
            break;
        case 0x100000000:
            name = "Quads";
            break;
        case 0x200000000:
            name = "Straightflush";
            break;
        default:
            break;
    }
    std::cout << name;
}

// The highest bit comes first: character 0 is bit 51 (Ac), character 51 is bit 0 (2d).
// getBoardByBinary reads the same layout back.
std::string bin(CardMask mask) {
    std::string text(kNumberOfCards, '0');
    for (int i = 0; i < kNumberOfCards; ++i)
        if (mask & (CardMask{1} << (51 - i))) text[i] = '1';
    return text;
}

void outputBoard(CardMask mask) {
    for (int bit = 0; bit < kNumberOfCards; ++bit)
        if (mask & (CardMask{1} << bit))
            std::cout << std::string(kAllCardTexts + 2 * bit, 2) << ' ';
}

CardMask getBoardByBinary(const std::string& text) {
    CardMask mask = 0;
    // Short text fills the mask from bit 51 downwards, so "1" alone is Ac. Characters after the
    // 52nd are ignored, and anything but '1' counts as 0.
    for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(kNumberOfCards); ++i)
        if (text[i] == '1') mask |= CardMask{1} << (51 - i);
    return mask;
}

}  // namespace backend::intensiveCalculations

#pragma once

// Card, hand and board encodings shared by the whole engine.
//
// A card is one bit of a 64-bit mask: bit = 13 * suit + rank, suits d, h, s, c as 0 to 3 and
// ranks 2 to A as 0 to 12. Hands, boards and dead cards are OR-ed masks. Every invalid card text
// or mask given to these conversions throws std::runtime_error("Invalid card.").

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace backend::intensiveCalculations {

using CardMask = std::uint64_t;

inline constexpr char kAllCardTexts[] =
    "2d3d4d5d6d7d8d9dTdJdQdKdAd2h3h4h5h6h7h8h9hThJhQhKhAh"
    "2s3s4s5s6s7s8s9sTsJsQsKsAs2c3c4c5c6c7c8c9cTcJcQcKcAc";
inline constexpr int kNumberOfCards = 52;
inline constexpr int kNumberOfHands = 1326;
inline constexpr std::size_t kNumberOfAllBoards = 2598960;
inline constexpr CardMask kAllCardsMask = (CardMask{1} << 52) - 1;

// The 13-bit rank mask of one suit (0 d, 1 h, 2 s, 3 c) of a card mask.
constexpr unsigned suitField(CardMask cards, int suit) {
    return static_cast<unsigned>((cards >> (13 * suit)) & 0x1FFF);
}
// OR of the four suit fields: the ranks present.
constexpr unsigned rankSet(CardMask cards) {
    return suitField(cards, 0) | suitField(cards, 1) | suitField(cards, 2) | suitField(cards, 3);
}

// A list of board masks. Either owns its boards or views the process-wide list of all
// five-card boards, which is built once and never changes, so handing it out costs nothing.
class BoardList {
public:
    BoardList() = default;
    explicit BoardList(std::vector<CardMask> owned) : owned_(std::move(owned)) {}
    static BoardList viewOf(const std::vector<CardMask>& shared) {
        BoardList list;
        list.shared_ = &shared;
        return list;
    }

    const CardMask* begin() const { return data(); }
    const CardMask* end() const { return data() + size(); }
    const CardMask* data() const { return shared_ ? shared_->data() : owned_.data(); }
    std::size_t size() const { return shared_ ? shared_->size() : owned_.size(); }
    bool empty() const { return size() == 0; }
    CardMask operator[](std::size_t i) const { return data()[i]; }
    bool isSharedView() const { return shared_ != nullptr; }
    std::vector<CardMask> toVector() const { return std::vector<CardMask>(begin(), end()); }

private:
    std::vector<CardMask> owned_;
    const std::vector<CardMask>* shared_ = nullptr;
};

// The board and the dead cards of an entry point, each read once from its text (cards as rank and
// suit letters without separators, "AhKd7c") and passed down as masks. Invalid text throws
// std::runtime_error("Invalid card.").
struct TableCards {
    CardMask board = 0;
    CardMask dead = 0;
};
TableCards readTableCards(const std::string& board, const std::string& dead);

// Cards and masks.
CardMask getIndexByCards(const std::string& card);
std::string getCardByIndex(CardMask card);
int getIndexByCard(CardMask card);
std::string getHandByIndex(CardMask hand);
CardMask createBoard(const std::vector<std::string>& cards);
std::vector<std::string> getCardVectorFromNonSeperatedString(const std::string& text);
CardMask getBoardFromNonSeperatedString(const std::string& text);
bool containsBoard(CardMask a, CardMask b);
bool containsNoCard(CardMask a, CardMask b);
int getNumberOfSetBits(CardMask mask);
int getValueNumber(char rank);
int getHandNumber(const std::string& classText);
std::pair<bool, int> getPrecalcWinIndex(const std::string& first, const std::string& second);
std::string getSuitNumber(int c0, int c1, int c2, int c3);

// Card strings.
std::string getCardString(CardMask cards);
std::string getCardStringAceClubFirst(CardMask cards);
std::string getCardStringValuesFirstClubFirst(CardMask cards);

// Hand lists.
std::vector<CardMask> getCardsInOne(const std::string& handList, CardMask dead);
std::vector<std::pair<CardMask, CardMask>> getCards(const std::string& handList, CardMask dead);
void getCardsFromSingleHand(const std::string& token,
                            std::vector<std::pair<CardMask, CardMask>>& out, CardMask dead);
int getCombinations(const std::string& classText);
int getCombinations(const std::string& first, const std::string& second);
int getCombinationsPerRange(const std::string& handList);
std::vector<std::string> getSeparatedHands(const std::string& handList);
std::vector<CardMask> getRangeOverlapsWithCombinations(const std::string& first,
                                                       const std::string& second);

// A hand that can be dealt: exactly two cards of the deck, none of them excluded (the board and
// the dead cards).
constexpr bool isDealable(CardMask hand, CardMask excluded) {
    return __builtin_popcountll(hand) == 2 && (hand & excluded) == 0 &&
           (hand & ~kAllCardsMask) == 0;
}

// Hand index 0 to 1325 of a two-card mask (2d3d is 0, KcAc is 1325) and back.
constexpr int convertBoardTypeToBinaryHand(CardMask hand) {
    assert(__builtin_popcountll(hand) == 2 && (hand & ~kAllCardsMask) == 0);
    const int lo = __builtin_ctzll(hand);
    const int hi = 63 - __builtin_clzll(hand);
    return lo + hi * (hi - 1) / 2;
}
CardMask convertBinaryHandToBoardType(int index);

// Boards.
void getBoardsLoop(std::vector<CardMask>& boards, CardMask board, CardMask dead, int firstBit,
                   int cardsToAdd);
BoardList getBoards(const std::string& board, const std::string& dead, int targetCardCount);
BoardList getBoards(CardMask board, CardMask dead, int targetCardCount);
void initializeAllBoardsIfNecessary();
// The process-wide list of all 2,598,960 five-card boards in lexicographic bit order.
const std::vector<CardMask>& getAllPossibleBoards();
bool allPossibleBoardsInitialized();

// Developer printers.
void outputHandStrength(std::uint64_t strength);
std::string bin(CardMask mask);
void outputBoard(CardMask mask);
CardMask getBoardByBinary(const std::string& text);

}  // namespace backend::intensiveCalculations

#pragma once

// Range text of one weight group in its two syntaxes, and typed-text normalisation.
//
// Technical text: comma-separated tokens, one per class or explicit hand, nothing compressed
// (AKs, AKo, AA, AK for both classes of two ranks, AdKh). The engine reads it.
// User text: the same hands compressed (QQ+, 77-TT, ATs+, K8s-KTs) and explicit hands with
// wildcards (AxKx, XhXs). Users see and type it; documents store it.
//
// Conversions of stored forms throw std::runtime_error("Invalid value description.") for a
// malformed token. Typed text goes through validateText, which never throws: unreadable pieces
// are dropped.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace backend::range::rangeStringOperations {

using TokenIterator = std::vector<std::string>::iterator;

// ----- Conversions between the syntaxes -----

// User text of one group expanded to technical text.
std::string getTechnicalStringFromUserString(const std::string& userText);
// Technical text of one group compressed to user text.
std::string getUserStringFromTechnicalString(const std::string& technicalText);
// Write a finished chain of pairs (or of non-pair class tokens) and restart it at next.
void handlePairChainEnded(TokenIterator& chainStart, TokenIterator& chainEnd, TokenIterator next,
                          std::string& out);
void handleNonPairChainEnded(TokenIterator& chainStart, TokenIterator& chainEnd, TokenIterator next,
                             std::string& out);
// Every token replaced by its explicit hands (AKs,QQ gives AdKd,AhKh,AsKs,AcKc,QdQh,...).
std::string explodeTechnicalHands(const std::string& technicalText);
// Appends first rank, first suit, second rank, second suit and "," for each suit pair.
void joinExplodedHands(std::string& out, char firstRank, char secondRank,
                       const std::vector<std::string>& suitPairs);

// ----- Token orders -----

// Pairs (higher first), then two-character tokens, then class tokens by ranks (suited before
// offsuit on equal ranks), then explicit hands.
bool compareHandTokens(const std::string& a, const std::string& b);
// As above, but all suited class tokens before all offsuit ones.
bool compareHandTokensSuitsFirst(const std::string& a, const std::string& b);
void sortHands(std::vector<std::string>& tokens);
void sortHandsBySuitsFirst(std::vector<std::string>& tokens);

// ----- Ranks and suits -----

// Next higher rank character; the character 0 after 'A'.
char getNextValue(char rank);
// Next lower rank character; the character 0 after '2'.
char getPreviousValue(char rank);
bool isHigherValueThan(char a, char b);
bool isLowerValueThan(char a, char b);
// Suit order c > s > h > d > x.
bool isHigherSuitThan(char a, char b);
bool isLowerSuitThan(char a, char b);

// ----- Character predicates ("card" means a rank character) -----

bool isValidCardCaseSensitive(char c);
bool isValidCardCaseSensitiveOrWildcard(char c);
bool isValidCardCaseInsensitive(char c);
bool isValidCardCaseInsensitiveOrWildcard(char c);
bool isValidSuitClassCaseSensitive(char c);
bool isValidSuitClassCaseInsensitive(char c);
bool isValidSuitCaseSensitive(char c);
bool isValidSuitCaseInsensitive(char c);
bool isValidSuitCaseSensitiveOrWildcard(char c);
bool isValidSuitCaseInsensitiveOrWildcard(char c);

// ----- Typed text -----

// Rewrites typed text into canonical user text; drops what it cannot read. Text with weight tags
// (or a hand-with-weight list) becomes tagged groups followed by "[100]" leftover "[/100]" and a
// line feed.
void validateText(std::string& text);
// What validateText would drop of typed text: the first piece it cannot read (a token, a weight
// tag, a hand-with-weight piece, or a tag of weight 0 that would empty its hands), empty when all
// of it can be read. Typed text is still read as before; this only tells the user.
std::string firstUnreadablePiece(const std::string& text);
// "AA:1,KK:0.5" becomes "[50.0]KK,[/50.0][100.0]AA,[/100.0]". Weights are rounded to the
// nearest thousandth; pieces whose weight cannot be read or lies outside 0 to 100 % are dropped.
void transformPIORange(std::string& text);
// One comma-separated hand list without tags, rewritten canonically and sorted when anything
// had to change.
void normalizeHandList(std::string& text);
// Appends the technical tokens of the classes from `from` to `to` percent of the preflop order.
void selectPercentageRange(std::vector<std::string>& tokens, double from, double to);
// Two rank characters (any case), optionally followed by a class letter (any case). Only the
// first three characters are looked at.
bool isValidThreeCardHandCaseInsensitive(const std::string& token);
bool isValidThreeCardHandCaseSensitive(const std::string& token);
// One canonicalising step on a short hand token; true when it changed the token.
bool correctThreeCardMaxHand(std::string& token);
// Combination count of technical text and its fraction of 1326.
std::pair<unsigned, float> calculateRangeNumbersByTechnicalTextRange(const std::string& text);
// Whether two card strings (two characters per card) share a card.
bool overlappingCards(const std::string& a, const std::string& b);

// ----- Weight tags -----

// One well-formed weight group "[w]hands[/w]" of weighted text.
struct WeightTag {
    std::size_t position = 0;  // of the opening "["
    std::size_t length = 0;    // of the whole group
    std::string weightText;    // w as written
    std::string hands;         // the text between the tags
};

// Every weight group, left to right and without overlap: an opening tag of one to three digits,
// an optional point and further digits, a hand list of the characters
// "0-9AKQJTakqjtsoxdhc+, -" (and "%" when allowPercent), and a closing tag repeating the
// opening text exactly. A linear scan; it never recurses.
std::vector<WeightTag> findWeightTags(const std::string& text, bool allowPercent);
// The weight in thousandths of a tag text (percent), rounded to the nearest thousandth; -1 when
// it lies above 100 %.
int tagTextToWeight(const std::string& weightText);
// Weight w in thousandths as percent with one decimal (500 gives "50.0", 333 gives "33.3").
std::string weightToTagText(int weight);

}  // namespace backend::range::rangeStringOperations

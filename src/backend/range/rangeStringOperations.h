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
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend::range::rangeStringOperations {

using TokenIterator = std::vector<std::string>::iterator;

// ----- Conversions between the syntaxes -----

// User text of one group expanded to technical text.
std::string getTechnicalStringFromUserString(const std::string& userText);
// The same for the text's tokens (the text split at ",").
std::string getTechnicalStringFromUserTokens(std::vector<std::string> tokens);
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

// Rewrites typed text into canonical user text; drops what it cannot read. A plain hand list is
// normalised (normalizeHandList). Any other text (weight tags, hands with fractions, or both) is
// read with readRangeText and written as one tagged group per weight, ascending (each tag as first
// typed, "[57.5]" for a weight given as a fraction), followed by "[100]", the hands of full weight,
// "[/100]" and a line feed.
void validateText(std::string& text);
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

// ----- Numbers -----

// Every number of range text (a percentage, a band's end, a fraction, a tag's weight) is a plain
// decimal: digits with at most one point, at least one digit ("5", "0.25", ".5", "5."). Nothing
// else is one: no sign, exponent, white space, hexadecimal form, "nan" or "inf", and nothing after
// it. Both readers take the whole text.
// The value; false when the text is no plain decimal. A plain decimal too long for a double reads
// as the largest double (or 0 when it has no digit above 0 before the point).
bool readPlainDecimal(std::string_view text, double& value);
// The value times 10 to the power decimals (0 to 6), rounded half up, computed exactly from the
// digits; -1 when the text is no plain decimal or the result lies above limit.
long long readPlainDecimalScaled(std::string_view text, int decimals, long long limit);

// ----- Reading range text -----

// The one reading of range text, in every form it is typed or stored: hand lists in any letter
// case with x wildcards and percentages ("15%", "10%-25%", "10-25%"; each number a plain decimal;
// a band reads either way round; a piece with more after its number and "%", or a band that
// selects no class, is unreadable); the keyword "random" ("rnd", "rand") as the whole text, an
// unreadable piece anywhere else; weight groups "[w]hands[/w]"; hands with fractions "AA:0.5,KK:1"
// (a plain decimal up to 1 that ends its piece; 1 is full weight, rounded to the nearest
// thousandth); and any mixture of these. White space is ignored. Pieces outside tags are of full
// weight; a fraction gives its own hand its weight, inside a tag as well. Every readable hand is
// read at its weight; what cannot be read is left out and named.
struct RangeTextReading {
    // Canonical hand list (normalizeHandList) of each weight, in thousandths from 0 to 1000;
    // the full weight's group is always there, empty when no hand is given it.
    std::map<int, std::string> groups;
    // The pieces given a weight of 0 (a range may hold them; typed text leaves them out).
    std::vector<std::string> zeroWeight;
    // Each piece that could not be read, as written (white space removed), left to right: a hand
    // token, a hand with a fraction whose hand or fraction cannot be read, a tag group whose
    // weight lies above 100 %, or a piece holding a tag that is not closed.
    std::vector<std::string> unreadable;
    // The tag text first written for a weight ("50" for "[50]"), for validateText.
    std::map<int, std::string> tagTexts;
    // With asTokens: each weight's hand list as its tokens, in place of groups.
    std::map<int, std::vector<std::string>> groupTokens;

    // Whether any hand was read at a weight of at least minWeight.
    bool givesHands(int minWeight = 0) const;
    // The one meaning of "nothing read", for the library and the range lines alike: the text
    // held pieces that give no hand (unreadable, or at a weight of 0) and not one piece that
    // gives a hand a weight above 0. Setting or extending a range from such a text changes
    // nothing; the empty text is no such text.
    bool readNothing() const {
        return (!unreadable.empty() || !zeroWeight.empty()) && !givesHands(1);
    }
};
RangeTextReading readRangeText(std::string_view text, bool asTokens = false);

// The weight groups a range built from the text by readRangeText holds at most: one for the full
// weight and one for each other weight (0 included) that the text gives a piece or a tag. Linear in
// the text; it reads the weights the way readRangeText does, without reading the hands.
std::int64_t weightGroupsOfRangeText(std::string_view text);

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
// The weight in thousandths of a tag text (percent, a plain decimal), rounded to the nearest
// thousandth; -1 when it is no plain decimal or lies above 100 %.
int tagTextToWeight(const std::string& weightText);
// Weight w in thousandths as percent with one decimal (500 gives "50.0", 333 gives "33.3").
std::string weightToTagText(int weight);

}  // namespace backend::range::rangeStringOperations

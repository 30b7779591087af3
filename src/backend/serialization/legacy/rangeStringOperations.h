#pragma once
// Range text of the previous generation's range model.
//
// Technical text: comma-separated tokens, one per class (AA, AKs, AKo; AK for both classes) or
// single combination (AhKd, AdAh). User text: the compact form with chains written low end
// first (QQ+, 66-77, ATs+, K8s-KTs) and, in typed text, wildcards (AhXx). validateText turns
// typed text into canonical user text and never fails; the conversions of unvalidated text fail
// with std::runtime_error "Invalid value description." where a walk leaves the ranks.
#include <string>
#include <utility>
#include <vector>

namespace backend::serialization::legacy {

class RangeStringOperations {
public:
    using TokenIterator = std::vector<std::string>::iterator;

    static std::string getTechnicalStringFromUserString(const std::string& userText);
    static std::string getUserStringFromTechnicalString(const std::string& technicalText);
    static void handlePairChainEnded(TokenIterator& chainStart, TokenIterator& chainEnd,
                                     const TokenIterator& current, std::string& out);
    static void handleNonPairChainEnded(TokenIterator& chainStart, TokenIterator& chainEnd,
                                        const TokenIterator& current, std::string& out);

    // Values-first order (suited before offsuit at equal ranks) and suits-first order (every
    // suited token before every offsuit one).
    static bool compareHandStrings(const std::string& a, const std::string& b);
    static bool compareHandStringsSuitsFirst(const std::string& a, const std::string& b);
    static void sortHands(std::vector<std::string>& tokens);
    static void sortHandsBySuitsFirst(std::vector<std::string>& tokens);

    static bool isHigherValueThan(char a, char b);
    static bool isLowerValueThan(char a, char b);
    // Next higher rank; character 0 for A.
    static char getNextValue(char c);
    // Next lower rank; character 0 for 2.
    static char getPreviousValue(char c);
    // Suit order x < d < h < s < c.
    static bool isHigherSuitThan(char a, char b);
    static bool isLowerSuitThan(char a, char b);

    static std::pair<unsigned, float> calculateRangeNumbersByTechnicalTextRange(
        const std::string& text);
    static bool overlappingCards(const std::string& a, const std::string& b);

    // Typed user text to canonical user text, in place.
    static void validateText(std::string& text);
    static bool isValidThreeCardHandCaseInsensitive(const std::string& text);
    static bool isValidThreeCardHandCaseSensitive(const std::string& text);
    static bool correctThreeCardMaxHand(std::string& text);

    static bool isValidCardCaseSensitive(char c);
    static bool isValidCardCaseInsensitive(char c);
    static bool isValidCardCaseSensitiveOrWildcard(char c);
    static bool isValidCardCaseInsensitiveOrWildcard(char c);
    static bool isValidSuitCaseSensitive(char c);
    static bool isValidSuitCaseInsensitive(char c);
    static bool isValidSuitCaseSensitiveOrWildcard(char c);
    static bool isValidSuitCaseInsensitiveOrWildcard(char c);
    static bool isValidSuitClassCaseSensitive(char c);
    static bool isValidSuitClassCaseInsensitive(char c);
};

}  // namespace backend::serialization::legacy

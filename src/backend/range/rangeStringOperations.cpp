/*
 * Reads range text as users write it, brings its tokens into one canonical spelling and converts
 * between that form and the expanded technical form. Typed text is cut into weighted pieces by
 * forEachWeightedPiece; a hand token then goes through examineToken, which makes one correction at
 * a time and is called again until the token is kept, dropped or replaced by others. The expansion
 * to technical text relies on such canonical tokens, so normalising has to come first. Apart from
 * constant tables nothing is kept between calls; percentage bands are cached within one run only.
 */
#include "backend/range/rangeStringOperations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "backend/algorithms/textPieces.h"
#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/range/cardAttributes.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/preflopOrder.h"

namespace backend::range::rangeStringOperations {

namespace {

using backend::intensiveCalculations::highFirstRankOfLetter;
using backend::intensiveCalculations::kNoLetter;
using backend::intensiveCalculations::suitOfLetter;

constexpr const char* kRanksLowFirst = backend::intensiveCalculations::kRankLetters;
constexpr char kWildcardSuits[] = "dhcs";

[[noreturn]] void throwInvalidValue() {
    throw std::runtime_error("Invalid value description.");
}

using backend::algorithms::splitCompressed;
using backend::algorithms::splitKeepingEmpty;

std::string join(const std::vector<std::string>& tokens, const char* separator) {
    std::size_t size = 0;
    for (const auto& token : tokens) size += token.size() + 1;
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) out += separator;
        out += tokens[i];
    }
    return out;
}

char toUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char toLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Position in "AKQJT98765432X" of a canonical rank character or 'X'; -1 otherwise.
int rankValue(char c) {
    // X ranks one place below the 2 (position 12), so a wildcard card is put second when a hand is
    // ordered: "XdAh" becomes "AhXd".
    if (c == 'X') return 13;
    return highFirstRankOfLetter(c);
}

// Canonical ranks (and 'X', the lowest) only.
bool rankHigher(char a, char b) {
    return rankValue(a) < rankValue(b);
}

// d 0, h 1, s 2, c 3; 4 for anything else.
int suitNumber(char c) {
    const int suit = suitOfLetter(c);
    return suit == kNoLetter ? 4 : suit;
}

// c > s > h > d > x; -1 for other characters.
int suitOrder(char c) {
    switch (c) {
        case 'x':
            return 0;
        case 'd':
            return 1;
        case 'h':
            return 2;
        case 's':
            return 3;
        case 'c':
            return 4;
        default:
            return -1;
    }
}

bool isPairToken(const std::string& token) {
    // Looks at the first two characters only, so "JJ+", "22-66" and "AAs" count as pairs too. A
    // caller that needs a bare pair has to check the length as well.
    return token.size() >= 2 && token[0] == token[1];
}
bool isExplicitToken(const std::string& token) {
    // "ATs+" has four characters as well; the plus sign is what tells it from a hand of two named
    // cards such as "AhKd".
    return token.size() == 4 && token.find('+') == std::string::npos;
}

// Sort key of a hand token; throws "Invalid value description." for a character that is no rank
// where a rank is read.
std::array<int, 4> tokenKey(const std::string& token, bool suitsFirst) {
    auto value = [](char c) { return static_cast<int>(getValueFromDescription(c)); };
    if (token.size() < 2) throwInvalidValue();
    // The first number separates the kinds: pairs, then two-character hands such as "AK", then
    // classes with a letter, then explicit hands. Unused places are 0, so keys of one kind differ
    // only in what was read. Suits of an explicit hand are not part of its key; such hands tie and
    // keep their order.
    if (isPairToken(token)) return {0, value(token[0]), 0, 0};
    if (token.size() == 2) return {1, value(token[0]), value(token[1]), 0};
    if (isExplicitToken(token)) return {3, value(token[0]), value(token[2]), 0};
    // Two-character tokens have returned by now, so the third character exists. With suitsFirst
    // the class letter outweighs the ranks: AKs, AQs, KQs, AKo. Without it the ranks lead: AKs,
    // AKo, AQs.
    const int classKey = token[2] == 's' ? 0 : 1;
    if (suitsFirst) return {2, classKey, value(token[0]), value(token[1])};
    return {2, value(token[0]), value(token[1]), classKey};
}

void sortByKeys(std::vector<std::string>& tokens, bool suitsFirst) {
    // The position breaks ties, so the order is that of a stable sort. Keys are computed (and
    // may throw) before anything moves.
    std::vector<std::pair<std::array<int, 4>, std::size_t>> keys;
    keys.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        keys.emplace_back(tokenKey(tokens[i], suitsFirst), i);
    }
    std::sort(keys.begin(), keys.end());
    // Apply the permutation in place, cycle by cycle: position i receives token keys[i].second.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // With tokens c, a, b the sorted sources are 1, 2, 0. Starting at position 0, the swap
        // with 1 gives a, c, b and the swap with 2 gives a, b, c; then the source equals the start
        // and the cycle closes. Each finished position is set to point at itself, so a later start
        // there does nothing.
        std::size_t current = i;
        while (keys[current].second != i) {
            const std::size_t next = keys[current].second;
            std::swap(tokens[current], tokens[next]);
            keys[current].second = current;
            current = next;
        }
        keys[current].second = current;
    }
}

// White space as the C library classifies it in the "C" locale.
bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void removeWhiteSpace(std::string& text) {
    text.erase(std::remove_if(text.begin(), text.end(), isWhiteSpace), text.end());
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The parts of a plain decimal: its digits before and after the point.
struct PlainDecimalParts {
    std::string_view whole;
    std::string_view decimals;
};

// Whether the whole text is a plain decimal, with its parts.
bool splitPlainDecimal(std::string_view text, PlainDecimalParts& parts) {
    std::size_t point = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDigit(text[i])) continue;
        // A sign, an exponent, letters or a second point end the reading here, which keeps forms
        // such as "nan" or "1e1" away from the number conversion.
        if (text[i] != '.' || point != std::string_view::npos) return false;
        point = i;
    }
    parts.whole = text.substr(0, point);
    parts.decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // One side may be missing, so "5." and ".5" pass, but a lone point or empty text does not.
    return !parts.whole.empty() || !parts.decimals.empty();
}

// The keyword that stands for every hand (in lower case only).
bool isRandomKeyword(std::string_view text) {
    return text == "rnd" || text == "random" || text == "rand";
}

// ----- User text to technical text -----

void expandWildcardHand(const std::string& token, std::vector<std::string>& out) {
    // Each wildcard position is replaced by its full list and a fixed one by a list of one
    // character, so the same four loops serve every mix. "AhXx" runs through 1 * 1 * 13 * 4 = 52
    // combinations and yields 51 hands, because the ace of hearts cannot go with itself.
    const std::string allRanks = kRanksLowFirst;
    const std::string allSuits = kWildcardSuits;
    const std::string firstRanks = token[0] == 'X' ? allRanks : std::string(1, token[0]);
    const std::string firstSuits = token[1] == 'x' ? allSuits : std::string(1, token[1]);
    const std::string secondRanks = token[2] == 'X' ? allRanks : std::string(1, token[2]);
    const std::string secondSuits = token[3] == 'x' ? allSuits : std::string(1, token[3]);
    for (const char r1 : firstRanks) {
        for (const char s1 : firstSuits) {
            for (const char r2 : secondRanks) {
                for (const char s2 : secondSuits) {
                    if (r1 == r2 && s1 == s2) continue;
                    std::string hand{r1, s1, r2, s2};
                    // Hands are written with the higher rank first and, for equal ranks, with the
                    // suits in the order d, h, s, c. For "AxAx" this maps both orders of two cards
                    // onto one spelling, so its 12 entries are six hands, each of them twice.
                    if (isHigherValueThan(r2, r1)) {
                        hand = {r2, s2, r1, s1};
                    } else if (r1 == r2 && suitNumber(s2) < suitNumber(s1)) {
                        hand = {r1, s2, r2, s1};
                    }
                    out.push_back(std::move(hand));
                }
            }
        }
    }
}

// Expects a normalised range, lower end first. Five characters are a pair range and seven a class
// range; the length alone decides which character is read as the last rank, so an unnormalised
// "A2-A5" must not get here.
void expandRangeToken(const std::string& token, std::vector<std::string>& out) {
    if (token.size() == 5) {
        std::string current = token.substr(0, 2);
        const char last = token[3];
        out.push_back(current);
        // Both ranks climb together: "22-55" gives 22, 33, 44, 55. The end is tested before the
        // step, so the upper end is included and the walk stops there. With the ends reversed the
        // walk would climb away from its target.
        while (current[0] != last) {
            current[0] = getNextValue(current[0]);
            current[1] = getNextValue(current[1]);
            out.push_back(current);
        }
        return;
    }
    if (token.size() < 6) throwInvalidValue();
    std::string current = token.substr(0, 3);
    const char last = token[5];
    out.push_back(current);
    // Only the second rank moves: in "A2s-A5s" the character at index 5 is the 5, and the result
    // is A2s, A3s, A4s, A5s. The first card and the class letter stay as they are in the lower
    // end.
    while (current[1] != last) {
        current[1] = getNextValue(current[1]);
        out.push_back(current);
    }
}

// Three characters are a pair and upwards, four a class and upwards. The two stop at different
// places: a pair climbs to the aces, a class only until its second card would equal the first.
void expandPlusToken(const std::string& token, std::vector<std::string>& out) {
    if (token.size() == 3) {
        std::string current = token.substr(0, 2);
        out.push_back(current);
        while (true) {
            const char first = getNextValue(current[0]);
            const char second = getNextValue(current[1]);
            // getNextValue answers 0 above the ace, which ends the walk: "QQ+" gives QQ, KK, AA.
            if (first == 0 || second == 0) break;
            current = {first, second};
            out.push_back(current);
        }
        return;
    }
    if (token.size() < 3) throwInvalidValue();
    std::string current = token.substr(0, 3);
    out.push_back(current);
    while (true) {
        current[1] = getNextValue(current[1]);
        // "KTs+" gives KTs, KJs, KQs; the next step would make the second card a king, which is a
        // pair and no longer this class. This needs the higher rank first, as normalising leaves
        // it.
        if (current[1] == current[0]) break;
        out.push_back(current);
    }
}

// ----- Typed hand lists -----

enum class Outcome { Keep, Drop, Rewrite, Replace };

// The length is checked here because the validity check looks at no more than the first three
// characters and would accept a longer token.
bool isShortHandToken(const std::string& part) {
    return (part.size() == 2 || part.size() == 3) && isValidThreeCardHandCaseInsensitive(part);
}

bool isCanonicalRank(char c) {
    return isValidCardCaseSensitive(c);
}
bool isAnyRank(char c) {
    return isValidCardCaseInsensitive(c);
}

// Percentage bands already read during one normalisation, so that repeated tokens cost nothing.
using PercentageCache = std::map<std::pair<double, double>, std::vector<std::string>>;

// Appends the classes of the band; false when it holds none.
bool addPercentageBand(std::vector<std::string>& added, double from, double to,
                       PercentageCache& cache) {
    // The ends come from readPlainDecimal, which takes digits and a point only, so a key is never
    // NaN and the map's ordering holds. An empty band is cached as well and is not computed again.
    const auto key = std::make_pair(from, to);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::vector<std::string> tokens;
        selectPercentageRange(tokens, from, to);
        it = cache.emplace(key, std::move(tokens)).first;
    }
    added.insert(added.end(), it->second.begin(), it->second.end());
    return !it->second.empty();
}

// The first two characters, both ranks, in capitals; whether either was not.
bool capitalizeRanks(std::string& token) {
    // Has to run before putHigherRankFirst, since the rank comparison knows capital letters only.
    if (isCanonicalRank(token[0]) && isCanonicalRank(token[1])) return false;
    token[0] = toUpperAscii(token[0]);
    token[1] = toUpperAscii(token[1]);
    return true;
}

// The higher of the first two characters' ranks first; whether they were swapped.
bool putHigherRankFirst(std::string& token) {
    // Equal ranks are not swapped, so a pair reports no change and the caller's loop can end.
    if (!rankHigher(token[1], token[0])) return false;
    std::swap(token[0], token[1]);
    return true;
}

// A single number is the upper end of a band from 0, so "10%" reads as "0%-10%". The token is
// always resolved in one step: it is replaced by the classes of the band or dropped, never
// rewritten.
Outcome examinePercentage(const std::string& token, std::vector<std::string>& added,
                          PercentageCache& cache) {
    // A percentage that cannot be read yields nothing: it is dropped (and named as unreadable).
    // Each end is a plain decimal and at most its "%" sign: "5%AKs", "0%jj-44", "nan%" or "1e1%"
    // is no percentage.
    std::vector<std::string> parts = splitCompressed(token, '-');
    // Tested before the percent signs are taken off, so that a missing end is seen: "-10%" is
    // dropped here. A lone "%" passes and fails below, where its remaining empty text is no
    // number.
    if (parts.size() > 2 || parts[0].empty() || (parts.size() == 2 && parts[1].empty())) {
        return Outcome::Drop;
    }
    for (auto& part : parts) {
        // Takes one sign only; in "5%%" the second one stays and the number is refused. The sign
        // is optional at each end, as long as the token holds one somewhere.
        if (!part.empty() && part.back() == '%') part.pop_back();
    }
    double from = 0.0;
    double to = 0.0;
    if (parts.size() == 1) {
        if (!readPlainDecimal(parts[0], to)) return Outcome::Drop;
    } else if (!readPlainDecimal(parts[0], from) || !readPlainDecimal(parts[1], to)) {
        return Outcome::Drop;
    }
    // A band reads either way round, as a band of hands does ("10-5%" is "5%-10%").
    if (from > to) std::swap(from, to);
    // A band that selects no class gives nothing: it is named like a piece that cannot be read.
    std::vector<std::string> band;
    if (!addPercentageBand(band, from, to, cache)) return Outcome::Drop;
    added.insert(added.end(), std::make_move_iterator(band.begin()),
                 std::make_move_iterator(band.end()));
    return Outcome::Replace;
}

// Each call makes the first correction that applies and returns, so the tests further down can
// rely on the earlier ones having found nothing. "5a-2a" goes through "5A-2a", "A5-2a", "A5-2A",
// "A5-A2" and "A2-A5" before it is replaced by its suited and offsuit ranges.
Outcome examineRangeToken(std::string& token, std::vector<std::string>& added) {
    if (token.find('-') == std::string::npos) return Outcome::Drop;
    const std::vector<std::string> parts = splitCompressed(token, '-');
    if (parts.size() != 2) return Outcome::Drop;
    std::string first = parts[0];
    std::string second = parts[1];
    // This also guards the correction below: correctThreeCardMaxHand reports a change each time
    // for a third character that is no class letter, so such a token would be rewritten until the
    // step bound is reached.
    if (!isShortHandToken(first) || !isShortHandToken(second)) return Outcome::Drop;
    // Several adjacent "-" are written as one.
    if (token != first + "-" + second) {
        token = first + "-" + second;
        return Outcome::Rewrite;
    }
    // When the first end was corrected the second is not looked at in this call; its turn comes
    // when the token is examined again.
    if (correctThreeCardMaxHand(first) || correctThreeCardMaxHand(second)) {
        token = first + "-" + second;
        return Outcome::Rewrite;
    }
    // Equal ends are a single hand, so "AKs-AKs" becomes "AKs". It then has fewer than five
    // characters and is examined as a class token next time.
    if (first == second) {
        token = first;
        return Outcome::Rewrite;
    }
    // Both ends must be written alike: "A2-A5s" mixes lengths and "A2s-A5o" mixes classes, and
    // neither names a clear band.
    if (first.size() != second.size() || (first.size() == 3 && first[2] != second[2])) {
        return Outcome::Drop;
    }
    const bool firstPair = isPairToken(first);
    const bool secondPair = isPairToken(second);
    // A pair end with a class letter, or a pair joined to a non-pair, has no expansion.
    if (firstPair != secondPair || (firstPair && first.size() == 3)) return Outcome::Drop;
    // Outside pairs only the second card may vary. "KTs-ATs" is dropped, because the expansion
    // moves the second rank and could never reach the other end.
    if (first[0] != second[0] && !(firstPair && secondPair)) return Outcome::Drop;
    // The lower end goes first, as expandRangeToken climbs. For pairs whole ends are exchanged
    // ("AA-TT" to "TT-AA"); for the rest the first cards are equal, so exchanging the second ranks
    // is enough.
    if (rankHigher(first[1], second[1])) {
        if (firstPair) {
            std::swap(first, second);
        } else {
            std::swap(first[1], second[1]);
        }
        token = first + "-" + second;
        return Outcome::Rewrite;
    }
    // A range without class letters stands for both classes: "A2-A5" adds "A2s-A5s" and "A2o-A5o".
    // Both are canonical already, so they need no further examination.
    if (first.size() == 2 && !firstPair) {
        added.push_back(first + "s-" + second + "s");
        added.push_back(first + "o-" + second + "o");
        return Outcome::Replace;
    }
    return Outcome::Keep;
}

// Takes a class and upwards such as "ATs+". The plus sign must be last, and a pair with a class
// letter is refused. Characters are corrected one per call; the ranks are put in order only once
// both are capitals.
Outcome examineFourCharacterPlus(std::string& token) {
    if (token[3] != '+' || token[0] == token[1]) return Outcome::Drop;
    if (!isAnyRank(token[0]) || !isAnyRank(token[1]) ||
        !isValidSuitClassCaseInsensitive(token[2])) {
        return Outcome::Drop;
    }
    if (!isCanonicalRank(token[0])) {
        token[0] = toUpperAscii(token[0]);
        return Outcome::Rewrite;
    }
    if (!isCanonicalRank(token[1])) {
        token[1] = toUpperAscii(token[1]);
        return Outcome::Rewrite;
    }
    if (!isValidSuitClassCaseSensitive(token[2])) {
        token[2] = toLowerAscii(token[2]);
        return Outcome::Rewrite;
    }
    if (putHigherRankFirst(token)) return Outcome::Rewrite;
    return Outcome::Keep;
}

Outcome examineExplicitHand(std::string& token) {
    if (!isValidCardCaseInsensitiveOrWildcard(token[0]) ||
        !isValidSuitCaseInsensitiveOrWildcard(token[1]) ||
        !isValidCardCaseInsensitiveOrWildcard(token[2]) ||
        !isValidSuitCaseInsensitiveOrWildcard(token[3])) {
        return Outcome::Drop;
    }
    // One card twice; with a wildcard rank or suit (AxAx: two aces) the token stands for the
    // hands of two different cards.
    const auto wildcard = [](char c) { return c == 'x' || c == 'X'; };
    // Compares the characters as typed, so "AsaS" passes here, is rewritten to "AsAs" and is
    // dropped when it is examined again.
    if (token[0] == token[2] && token[1] == token[3] && !wildcard(token[0]) &&
        !wildcard(token[1])) {
        return Outcome::Drop;
    }
    if (!isValidCardCaseSensitiveOrWildcard(token[0]) ||
        !isValidSuitCaseSensitiveOrWildcard(token[1]) ||
        !isValidCardCaseSensitiveOrWildcard(token[2]) ||
        !isValidSuitCaseSensitiveOrWildcard(token[3])) {
        // All four are set at once. A wildcard follows its place: as a rank it becomes "X", as a
        // suit "x", so "aHxX" turns into "AhXx".
        token[0] = toUpperAscii(token[0]);
        token[1] = toLowerAscii(token[1]);
        token[2] = toUpperAscii(token[2]);
        token[3] = toLowerAscii(token[3]);
        return Outcome::Rewrite;
    }
    if (rankHigher(token[2], token[0])) {
        token = {token[2], token[3], token[0], token[1]};
        return Outcome::Rewrite;
    }
    // With equal ranks the lower suit goes first, in the order x, d, h, s, c: "AcAd" becomes
    // "AdAc". Each hand thus has one spelling, whichever card was typed first.
    if (token[0] == token[2] && isHigherSuitThan(token[1], token[3])) {
        std::swap(token[1], token[3]);
        return Outcome::Rewrite;
    }
    return Outcome::Keep;
}

// Takes a pair or two ranks with a plus and no class letter. "QQ+" is kept as it is, while "AT+"
// is replaced by "ATs+" and "ATo+", since expandPlusToken moves the second rank only in the form
// with a class letter.
Outcome examineThreeCharacterPlus(std::string& token, std::vector<std::string>& added) {
    if (token[2] != '+') return Outcome::Drop;
    if (!isAnyRank(token[0]) || !isAnyRank(token[1])) return Outcome::Drop;
    if (capitalizeRanks(token)) return Outcome::Rewrite;
    if (putHigherRankFirst(token)) return Outcome::Rewrite;
    if (token[0] == token[1]) return Outcome::Keep;
    added.push_back(token.substr(0, 2) + "s+");
    added.push_back(token.substr(0, 2) + "o+");
    return Outcome::Replace;
}

// "AAs" is dropped, as a pair has no class. The comparison is on the typed characters, so "aAs" is
// first rewritten to "AAs" and then dropped.
Outcome examineClassToken(std::string& token) {
    if (!isAnyRank(token[0]) || !isAnyRank(token[1]) || token[0] == token[1]) {
        return Outcome::Drop;
    }
    if (capitalizeRanks(token)) return Outcome::Rewrite;
    if (!isValidSuitClassCaseInsensitive(token[2])) return Outcome::Drop;
    if (!isValidSuitClassCaseSensitive(token[2])) {
        token[2] = toLowerAscii(token[2]);
        return Outcome::Rewrite;
    }
    if (putHigherRankFirst(token)) return Outcome::Rewrite;
    return Outcome::Keep;
}

// Two ranks without a class letter are canonical as they stand: "AK" is kept and covers suited and
// offsuit hands together.
Outcome examineTwoCharacterToken(std::string& token) {
    if (!isAnyRank(token[0]) || !isAnyRank(token[1])) return Outcome::Drop;
    if (capitalizeRanks(token)) return Outcome::Rewrite;
    if (putHigherRankFirst(token)) return Outcome::Rewrite;
    return Outcome::Keep;
}

// Chooses the reader by the percent sign, the length and the plus sign. Keep means the token is
// canonical, Drop that it cannot be read, Rewrite that it was changed and must be examined again,
// and Replace that its substitutes were put into added and the token itself goes.
Outcome examineToken(std::string& token, std::vector<std::string>& added, PercentageCache& cache) {
    // Comes before the length limits, because a percentage band such as "12.5%-17.5%" may be
    // longer than any hand token.
    if (token.find('%') != std::string::npos) return examinePercentage(token, added, cache);
    const std::size_t size = token.size();
    if (size < 2 || size > 7) return Outcome::Drop;
    if (size >= 5) return examineRangeToken(token, added);
    const bool plus = token.find('+') != std::string::npos;
    if (size == 4) return plus ? examineFourCharacterPlus(token) : examineExplicitHand(token);
    if (size == 3) return plus ? examineThreeCharacterPlus(token, added) : examineClassToken(token);
    return examineTwoCharacterToken(token);
}

// The characters a hand list between weight tags may hold.
bool isTagHandCharacter(char c, bool allowPercent) {
    static constexpr std::string_view kHandCharacters = "0123456789AKQJTakqjtsoxdhc+, -";
    return kHandCharacters.find(c) != std::string_view::npos || (allowPercent && c == '%');
}

// One to three digits, an optional point and further digits; without a point any number of
// digits (the optional point matches nothing and the rest counts as further digits).
bool isTagNumber(const std::string& text) {
    std::size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits])) ++digits;
    if (digits == 0) return false;
    if (digits == text.size()) return true;
    // The limit of three digits holds only when a point follows: "100.0" passes, "1000.5" does
    // not, and "1000" was accepted above.
    if (text[digits] != '.' || digits > 3) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits) + 1, text.end(), isDigit);
}

}  // namespace

// ===== Numbers =====

bool readPlainDecimal(std::string_view text, double& value) {
    PlainDecimalParts parts;
    // std::from_chars alone would also take a minus sign, "inf" or "nan"; the split admits digits
    // and one point only.
    if (!splitPlainDecimal(text, parts)) return false;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // In this case from_chars leaves value untouched, so it has to be set here. The text is still
    // a valid number, and a percentage made from it is limited to the full range later.
    if (result.ec == std::errc::result_out_of_range) {
        // Too many digits for a double: the largest one when a digit before the point is not 0,
        // else 0.
        const bool large = parts.whole.find_first_not_of('0') != std::string_view::npos;
        value = large ? std::numeric_limits<double>::max() : 0.0;
        return true;
    }
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Computes in whole numbers to avoid binary rounding: "33.35" with one decimal gives 333, and the
// following 5 raises it to 334. The answer -1 stands for unreadable text, for a result above limit
// and for arguments outside their range.
long long readPlainDecimalScaled(std::string_view text, int decimals, long long limit) {
    PlainDecimalParts parts;
    if (!splitPlainDecimal(text, parts) || decimals < 0 || decimals > 6 || limit < 0) return -1;
    // Leading zeros are removed before the length is judged, so they do not count towards the 12
    // digits. With at most six decimals the value then stays below about 10^18, which fits a long
    // long.
    const std::size_t first = parts.whole.find_first_not_of('0');
    const std::string_view whole =
        first == std::string_view::npos ? std::string_view() : parts.whole.substr(first);
    // Beyond 12 digits before the point the value lies above any limit a caller can give here.
    if (whole.size() > 12) return -1;
    long long value = 0;
    for (const char c : whole) value = value * 10 + (c - '0');
    for (int i = 0; i < decimals; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        // Missing decimals count as zeros: "0.5" with three decimals becomes 500.
        value = value * 10 + (at < parts.decimals.size() ? parts.decimals[at] - '0' : 0);
    }
    const std::size_t next = static_cast<std::size_t>(decimals);
    // Only the first digit beyond the kept ones decides the rounding. The limit is tested after
    // it, so for a tag "100.04" gives 1000 and is accepted, while "100.05" gives 1001 and is
    // refused.
    if (next < parts.decimals.size() && parts.decimals[next] >= '5') ++value;
    return value > limit ? -1 : value;
}

// ===== Conversions =====

std::string getTechnicalStringFromUserString(const std::string& userText) {
    if (userText.empty()) return userText;
    return getTechnicalStringFromUserTokens(splitCompressed(userText, ','));
}

// Expects normalised tokens; plain ones are passed on unexamined. They are packed at the front and
// the expansions follow, so the typed order is not kept: "AKs,TT+,22" becomes
// "AKs,22,TT,JJ,QQ,KK,AA". Repeated hands are not removed.
std::string getTechnicalStringFromUserTokens(std::vector<std::string> tokens) {
    std::vector<std::string> expansions;
    std::size_t staying = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        const bool wildcard = token.find_first_of("xX") != std::string::npos;
        const bool range = token.find('-') != std::string::npos;
        const bool plus = token.find('+') != std::string::npos;
        if (!wildcard && !range && !plus) {
            // The guard avoids moving a string onto itself, which could lose its text.
            if (staying != i) tokens[staying] = std::move(tokens[i]);
            ++staying;
        } else if (wildcard) {
            // A wildcard has a meaning only in a four-character hand; a token of another length
            // that holds an x is left out without an error.
            if (token.size() == 4) expandWildcardHand(token, expansions);
        } else if (range) {
            expandRangeToken(token, expansions);
        } else {
            expandPlusToken(token, expansions);
        }
    }
    tokens.resize(staying);
    tokens.insert(tokens.end(), std::make_move_iterator(expansions.begin()),
                  std::make_move_iterator(expansions.end()));
    return join(tokens, ",");
}

// Tokens arrive from high to low, so chainStart is the highest pair and chainEnd the lowest. A run
// that reaches the aces is written with a plus (AA, KK, QQ give "QQ+"), any other from its low end
// ("JJ-KK"). Both iterators then move to next, where the following chain begins.
void handlePairChainEnded(TokenIterator& chainStart, TokenIterator& chainEnd, TokenIterator next,
                          std::string& out) {
    if (chainStart == chainEnd) {
        out += *chainStart;
    } else if ((*chainStart)[0] == 'A') {
        out += *chainEnd;
        out += '+';
    } else {
        out += *chainEnd;
        out += '-';
        out += *chainStart;
    }
    out += ',';
    chainStart = next;
    chainEnd = next;
}

// The open end differs from that of pairs: a class run can be written with a plus when its highest
// second card lies just below the first card. AKs, AQs, AJs give "AJs+", whereas AQs, AJs give
// "AJs-AQs".
void handleNonPairChainEnded(TokenIterator& chainStart, TokenIterator& chainEnd, TokenIterator next,
                             std::string& out) {
    if (chainStart == chainEnd) {
        out += *chainStart;
    } else if ((*chainStart)[0] == getNextValue((*chainStart)[1])) {
        out += *chainEnd;
        out += '+';
    } else {
        out += *chainEnd;
        out += '-';
        out += *chainStart;
    }
    out += ',';
    chainStart = next;
    chainEnd = next;
}

std::string getUserStringFromTechnicalString(const std::string& technicalText) {
    if (technicalText.empty()) return technicalText;
    std::vector<std::string> tokens = splitCompressed(technicalText, ',');
    // tokenKey throws for a token of fewer than two characters, so empty ones have to go before
    // sorting.
    tokens.erase(std::remove(tokens.begin(), tokens.end(), std::string()), tokens.end());
    if (tokens.empty()) return "";
    // Sorting by class first puts AKs, AQs, AJs next to one another without their offsuit
    // counterparts between them. The single pass below finds runs only among neighbours.
    sortHandsBySuitsFirst(tokens);

    std::string out;
    out.reserve(technicalText.size());
    TokenIterator start = tokens.begin();
    TokenIterator end = tokens.begin();
    for (TokenIterator q = tokens.begin() + 1; q != tokens.end(); ++q) {
        // Explicit hands sort last, so once start stands on one all the rest are explicit too.
        // start stays on the first of them while the others are written here; that first one is
        // written after the loop, so each appears once.
        if (start->size() == 4) {
            out += *q;
            out += ',';
        } else if (isPairToken(*end)) {
            if (isPairToken(*q) && (*q)[0] == getPreviousValue((*end)[0])) {
                end = q;
            } else {
                handlePairChainEnded(start, end, q, out);
            }
        } else {
            // Pairs have the lowest key, so none can follow another kind in sorted tokens. The
            // throw protects the chain logic if that order should ever change.
            if (isPairToken(*q))
                throw std::runtime_error("String has to be sorted to be processed.");
            // An explicit hand or a two-character hand such as "AK" cannot extend a run, because
            // both sides need a class letter to compare.
            if (q->size() == 4 || q->size() < 3 || end->size() < 3) {
                handleNonPairChainEnded(start, end, q, out);
            } else if ((*q)[0] == (*end)[0] && (*q)[2] == (*end)[2] &&
                       (*q)[1] == getPreviousValue((*end)[1])) {
                end = q;
            } else {
                handleNonPairChainEnded(start, end, q, out);
            }
        }
    }
    // The loop writes a chain only when a token breaks it, so the last chain is still open here.
    // tokens is not empty, hence at least one comma has been written and can be taken off the end.
    if (start->size() == 4) {
        out += *start;
        out += ',';
    } else if (isPairToken(*start)) {
        handlePairChainEnded(start, end, tokens.end(), out);
    } else {
        handleNonPairChainEnded(start, end, tokens.end(), out);
    }
    out.pop_back();
    return out;
}

void joinExplodedHands(std::string& out, char firstRank, char secondRank,
                       const std::vector<std::string>& suitPairs) {
    for (const auto& pair : suitPairs) {
        out += firstRank;
        out += pair[0];
        out += secondRank;
        out += pair[1];
        out += ',';
    }
}

// Writes each class as its single hands: 12 for "AKo", 4 for "AKs", 6 for "AA" and 16 for "AK".
// Four-character tokens are copied as they are, and tokens of any other form are left out
// silently.
std::string explodeTechnicalHands(const std::string& technicalText) {
    static const std::vector<std::string> offsuit = {"dh", "ds", "dc", "hd", "hs", "hc",
                                                     "sd", "sh", "sc", "cd", "ch", "cs"};
    static const std::vector<std::string> suited = {"dd", "hh", "ss", "cc"};
    // A pair lists each two suits once, in the order d, h, s, c. For two different ranks "dh" and
    // "hd" are different hands, which is why the offsuit table holds both.
    static const std::vector<std::string> pair = {"dh", "ds", "dc", "hs", "hc", "sc"};
    static const std::vector<std::string> both = {"dd", "dh", "ds", "dc", "hd", "hh", "hs", "hc",
                                                  "sd", "sh", "ss", "sc", "cd", "ch", "cs", "cc"};
    std::string out;
    backend::algorithms::forEachNonEmptyPiece(technicalText, ',', [&](std::string_view token) {
        if (token.size() == 3 && token[2] == 'o') {
            joinExplodedHands(out, token[0], token[1], offsuit);
        } else if (token.size() == 3 && token[2] == 's') {
            joinExplodedHands(out, token[0], token[1], suited);
        } else if (token.size() == 2 && token[0] == token[1]) {
            joinExplodedHands(out, token[0], token[1], pair);
        } else if (token.size() == 2) {
            joinExplodedHands(out, token[0], token[1], both);
        } else if (token.size() == 4) {
            out += token;
            out += ',';
        }
    });
    if (!out.empty()) out.pop_back();
    return out;
}

// ===== Token orders =====

bool compareHandTokens(const std::string& a, const std::string& b) {
    return tokenKey(a, false) < tokenKey(b, false);
}

bool compareHandTokensSuitsFirst(const std::string& a, const std::string& b) {
    return tokenKey(a, true) < tokenKey(b, true);
}

void sortHands(std::vector<std::string>& tokens) {
    sortByKeys(tokens, false);
}

void sortHandsBySuitsFirst(std::vector<std::string>& tokens) {
    sortByKeys(tokens, true);
}

// ===== Ranks and suits =====

char getNextValue(char rank) {
    const int value = static_cast<int>(getValueFromDescription(rank));
    // A smaller value is a higher card and the ace is 0, so the next value is one less. The null
    // character returned above the ace is the stop sign for expandPlusToken and matches no rank.
    if (value == 0) return 0;
    return getDescriptionFromValue(static_cast<Value>(value - 1));
}

char getPreviousValue(char rank) {
    const int value = static_cast<int>(getValueFromDescription(rank));
    // The 2 has the value 12 and nothing below it; the null character keeps a chain from being
    // continued past it.
    if (value >= 12) return 0;
    return getDescriptionFromValue(static_cast<Value>(value + 1));
}

bool isHigherValueThan(char a, char b) {
    // The comparison looks reversed because values count down from the ace: the higher card has
    // the smaller number.
    return static_cast<int>(getValueFromDescription(a)) <
           static_cast<int>(getValueFromDescription(b));
}

bool isLowerValueThan(char a, char b) {
    return static_cast<int>(getValueFromDescription(a)) >
           static_cast<int>(getValueFromDescription(b));
}

bool isHigherSuitThan(char a, char b) {
    return suitOrder(a) > suitOrder(b);
}

bool isLowerSuitThan(char a, char b) {
    return suitOrder(a) < suitOrder(b);
}

// ===== Character predicates =====

bool isValidCardCaseSensitive(char c) {
    return (c >= '2' && c <= '9') || c == 'T' || c == 'J' || c == 'Q' || c == 'K' || c == 'A';
}
bool isValidCardCaseSensitiveOrWildcard(char c) {
    return isValidCardCaseSensitive(c) || c == 'X';
}
bool isValidCardCaseInsensitive(char c) {
    return isValidCardCaseSensitive(c) || c == 't' || c == 'j' || c == 'q' || c == 'k' || c == 'a';
}
bool isValidCardCaseInsensitiveOrWildcard(char c) {
    return isValidCardCaseInsensitive(c) || c == 'X' || c == 'x';
}
bool isValidSuitClassCaseSensitive(char c) {
    return c == 'o' || c == 's';
}
bool isValidSuitClassCaseInsensitive(char c) {
    return c == 'o' || c == 's' || c == 'O' || c == 'S';
}
bool isValidSuitCaseSensitive(char c) {
    return c == 'c' || c == 'd' || c == 'h' || c == 's';
}
bool isValidSuitCaseInsensitive(char c) {
    return isValidSuitCaseSensitive(c) || c == 'C' || c == 'D' || c == 'H' || c == 'S';
}
bool isValidSuitCaseSensitiveOrWildcard(char c) {
    return isValidSuitCaseSensitive(c) || c == 'x';
}
bool isValidSuitCaseInsensitiveOrWildcard(char c) {
    return isValidSuitCaseInsensitive(c) || c == 'x' || c == 'X';
}

// ===== Typed text =====

void validateText(std::string& text) {
    if (text.empty()) return;
    removeWhiteSpace(text);
    // Text without tags or fractions stays a plain list and gets no tags around it. Text of white
    // space only takes the other way and becomes an empty full-weight group.
    if (!text.empty() && text.find_first_of("[:") == std::string::npos) {
        normalizeHandList(text);
        return;
    }
    const RangeTextReading reading = readRangeText(text);
    std::string out;
    for (const auto& [weight, hands] : reading.groups) {
        // Full weight is held back so that it comes last and under the fixed tag "100".
        // "AA,KK:0.5" becomes "[50.0]KK[/50.0][100]AA[/100]" and a line break; a weight that was
        // typed as a tag keeps its typed spelling.
        if (weight == HandRange::FULL_WEIGHT_NUMBER) continue;
        const auto tag = reading.tagTexts.find(weight);
        const std::string tagText =
            tag != reading.tagTexts.end() ? tag->second : weightToTagText(weight);
        out += '[';
        out += tagText;
        out += ']';
        out += hands;
        out += "[/";
        out += tagText;
        out += ']';
    }
    out += "[100]";
    // The lookup cannot fail, because readRangeText creates the full-weight group even when no
    // hand belongs to it.
    out += reading.groups.at(HandRange::FULL_WEIGHT_NUMBER);
    out += "[/100]\n";
    text = std::move(out);
}

// Gathers "hand:fraction" pieces by weight and writes one tag group for each, lowest weight first.
// "AA:1,KK:0.5,QQ" becomes "[50.0]KK,[/50.0][100.0]AA,QQ,[/100.0]". Hands are not examined here,
// and each list keeps its closing comma.
void transformPIORange(std::string& text) {
    std::map<int, std::string> groups;
    for (const std::string& piece : splitKeepingEmpty(text, ',')) {
        const std::size_t colon = piece.find(':');
        if (colon == std::string::npos) {
            groups[HandRange::FULL_WEIGHT_NUMBER] += piece + ",";
            continue;
        }
        // The fraction is the rest of the piece, a plain decimal of at most 1; anything else is
        // unreadable.
        const long long weight = readPlainDecimalScaled(std::string_view(piece).substr(colon + 1),
                                                        3, HandRange::FULL_WEIGHT_NUMBER);
        if (weight < 0) continue;
        groups[static_cast<int>(weight)] += piece.substr(0, colon) + ",";
    }
    std::string out;
    for (const auto& [weight, hands] : groups) {
        const std::string tag = weightToTagText(weight);
        out += "[" + tag + "]" + hands + "[/" + tag + "]";
    }
    text = std::move(out);
}

// Kept tokens are packed at the front while replacements gather in added. If all tokens were
// canonical already, the text keeps its typed order; a single change leads to sorting the whole
// list.
void normalizeHandList(std::string& text) {
    if (text.empty()) return;
    removeWhiteSpace(text);
    // Only the whole text counts as the keyword. The order list consists of canonical tokens, so
    // it passes through unchanged and stays in preflop order instead of being sorted.
    if (isRandomKeyword(text)) text = kPreflopOrder;
    std::vector<std::string> tokens = splitCompressed(text, ',');
    std::vector<std::string> added;
    std::size_t kept = 0;
    PercentageCache cache;
    bool changed = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::string& token = tokens[i];
        // Every rewrite moves the token towards its canonical form; the bound is a safety net.
        for (int step = 0;; ++step) {
            if (step > 32) {
                changed = true;
                break;
            }
            const Outcome outcome = examineToken(token, added, cache);
            if (outcome == Outcome::Keep) {
                if (kept != i) tokens[kept] = std::move(token);
                ++kept;
                break;
            }
            changed = true;
            if (outcome != Outcome::Rewrite) break;
        }
    }
    if (!changed) return;
    tokens.resize(kept);
    tokens.insert(tokens.end(), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    sortHands(tokens);
    text = join(tokens, ",");
}

// Takes percent, whereas the band takes fractions, hence the division by 100. The classes are set
// in a temporary range at full weight and read back as technical text, so the tokens are spelled
// the way the accessor writes a range. They are appended to what tokens already holds.
void selectPercentageRange(std::vector<std::string>& tokens, double from, double to) {
    HandRange scratch;
    for (const Element& element : classesInPercentageBand(from / 100.0, to / 100.0))
        scratch.SetSuits(element.index, element.suits.maxSuits, HandRange::FULL_WEIGHT_NUMBER);
    const std::string technical = HandRangeStringAccessor(scratch).GetTechnicalString();
    // Leaves tokens as they were for an empty band, so the caller can recognise it by the missing
    // tokens.
    if (technical.empty()) return;
    for (std::string& token : splitKeepingEmpty(technical, ',')) tokens.push_back(std::move(token));
}

bool isValidThreeCardHandCaseInsensitive(const std::string& token) {
    if (token.size() < 2) return false;
    if (!isValidCardCaseInsensitive(token[0]) || !isValidCardCaseInsensitive(token[1])) {
        return false;
    }
    // Nothing after the third character is examined; callers that need an exact hand must limit
    // the length themselves.
    return token.size() == 2 || isValidSuitClassCaseInsensitive(token[2]);
}

bool isValidThreeCardHandCaseSensitive(const std::string& token) {
    if (token.size() < 2) return false;
    if (!isValidCardCaseSensitive(token[0]) || !isValidCardCaseSensitive(token[1])) return false;
    return token.size() == 2 || isValidSuitClassCaseSensitive(token[2]);
}

// Makes one kind of correction per call, letter case before rank order, and reports whether it
// did. "ka" needs two calls, first to "KA" and then to "AK"; a third answers false. Callers
// therefore repeat until nothing changes.
bool correctThreeCardMaxHand(std::string& token) {
    if (token.size() < 2) return false;
    if (isValidCardCaseSensitive(token[0]) && isValidCardCaseSensitive(token[1]) &&
        (token.size() == 2 || token[2] == 'o' || token[2] == 's')) {
        if (!rankHigher(token[1], token[0])) return false;
        std::swap(token[0], token[1]);
        return true;
    }
    token[0] = toUpperAscii(token[0]);
    token[1] = toUpperAscii(token[1]);
    if (token.size() == 3) token[2] = toLowerAscii(token[2]);
    return true;
}

// Counts combinations by the form of the token: "AA,AKs,KQ,AhKd" gives 6 + 4 + 16 + 1 = 27, about
// 0.02 of all 1326. Repeated or overlapping tokens are counted each time, and unknown forms add
// nothing.
std::pair<unsigned, float> calculateRangeNumbersByTechnicalTextRange(const std::string& text) {
    if (text.empty()) return {0u, 0.0f};
    unsigned count = 0;
    for (const std::string& token : splitCompressed(text, ',')) {
        if (token.size() == 4) {
            count += 1;
        } else if (token.size() == 2) {
            count += token[0] == token[1] ? 6 : 16;
        } else if (token.size() == 3 && token[2] == 's') {
            count += 4;
        } else if (token.size() == 3 && token[2] == 'o') {
            count += 12;
        }
    }
    return {count, static_cast<float>(count) / 1326.0f};
}

// Both texts are read as cards of two characters without separators, so "AhKd" and "KdQs" share a
// card. Letter case matters, and an empty text on either side shares nothing.
bool overlappingCards(const std::string& a, const std::string& b) {
    if (a.empty()) return false;
    for (std::size_t i = 0; i < a.size(); i += 2) {
        const std::string card = a.substr(i, 2);
        for (std::size_t j = 0; j < b.size(); j += 2) {
            if (b.compare(j, 2, card) == 0) return true;
        }
    }
    return false;
}

// ===== Weight tags =====

std::vector<WeightTag> findWeightTags(const std::string& text, bool allowPercent) {
    std::vector<WeightTag> tags;
    const std::size_t size = text.size();
    std::size_t position = text.find('[');
    while (position != std::string::npos) {
        // The number runs up to the first character that is neither digit nor point; it must be
        // followed by "]".
        std::size_t numberEnd = position + 1;
        while (numberEnd < size && (isDigit(text[numberEnd]) || text[numberEnd] == '.')) {
            ++numberEnd;
        }
        if (numberEnd < size && text[numberEnd] == ']') {
            std::string weightText = text.substr(position + 1, numberEnd - position - 1);
            if (isTagNumber(weightText)) {
                // The hand list cannot hold "[", so the longest run is the only candidate.
                std::size_t handsEnd = numberEnd + 1;
                while (handsEnd < size && isTagHandCharacter(text[handsEnd], allowPercent)) {
                    ++handsEnd;
                }
                // The closing tag is the number plus the three characters "[/" and "]". Testing
                // the length first keeps the index reads after it inside the text.
                const std::size_t closingLength = weightText.size() + 3;
                if (handsEnd + closingLength <= size && text[handsEnd] == '[' &&
                    text[handsEnd + 1] == '/' &&
                    text.compare(handsEnd + 2, weightText.size(), weightText) == 0 &&
                    text[handsEnd + 2 + weightText.size()] == ']') {
                    WeightTag tag;
                    tag.position = position;
                    tag.length = handsEnd + closingLength - position;
                    tag.hands = text.substr(numberEnd + 1, handsEnd - numberEnd - 1);
                    tag.weightText = std::move(weightText);
                    tags.push_back(std::move(tag));
                    // The search goes on behind the closing tag, so the groups found never overlap
                    // and come in text order.
                    position = text.find('[', handsEnd + closingLength);
                    continue;
                }
            }
        }
        // A bracket that opens no group is skipped alone, so a group starting right behind it is
        // still found: in "[5][50]AA[/50]" the second bracket opens one.
        position = text.find('[', position + 1);
    }
    return tags;
}

// Percent with one decimal gives thousandths: "50" becomes 500 and "33.3" becomes 333. A tag above
// 100 gives -1.
int tagTextToWeight(const std::string& weightText) {
    return static_cast<int>(readPlainDecimalScaled(weightText, 1, HandRange::FULL_WEIGHT_NUMBER));
}

namespace {

constexpr int kUnreadableWeight = -1;

// The weight in thousandths of the fraction after a hand's ":" (1 is full weight), rounded to
// the nearest thousandth; kUnreadableWeight when the rest of the piece is not a plain decimal or
// lies above 1.
int fractionToWeight(std::string_view text) {
    const long long weight = readPlainDecimalScaled(text, 3, HandRange::FULL_WEIGHT_NUMBER);
    return weight < 0 ? kUnreadableWeight : static_cast<int>(weight);
}

// A weight group "[w]hands[/w]" starting at the "[" at position: w as written and the hands;
// length 0 when no group starts there. The hands run to the next "[", which must open the
// closing tag repeating w exactly.
struct TagGroup {
    std::size_t length = 0;
    std::string_view weightText;
    std::string_view hands;
};

TagGroup tagGroupAt(std::string_view text, std::size_t position) {
    const std::size_t size = text.size();
    std::size_t numberEnd = position + 1;
    while (numberEnd < size && (isDigit(text[numberEnd]) || text[numberEnd] == '.')) ++numberEnd;
    if (numberEnd >= size || text[numberEnd] != ']') return {};
    const std::string_view weightText = text.substr(position + 1, numberEnd - position - 1);
    if (!isTagNumber(std::string(weightText))) return {};
    // Unlike findWeightTags, this accepts any characters between the tags. A wrong token inside
    // then spoils only itself and not the whole group.
    std::size_t handsEnd = text.find('[', numberEnd + 1);
    if (handsEnd == std::string_view::npos) return {};
    const std::size_t closingLength = weightText.size() + 3;
    // The spelling must match, not just the value: "[50]AA[/50.0]" is no group although both
    // numbers mean the same weight.
    if (handsEnd + closingLength > size || text[handsEnd + 1] != '/' ||
        text.substr(handsEnd + 2, weightText.size()) != weightText ||
        text[handsEnd + 2 + weightText.size()] != ']') {
        return {};
    }
    TagGroup group;
    group.length = handsEnd + closingLength - position;
    group.weightText = weightText;
    group.hands = text.substr(numberEnd + 1, handsEnd - numberEnd - 1);
    return group;
}

// The segmentation of range text (white space already removed) that readRangeText and
// weightGroupsOfRangeText share: visit(weight, hand, written) for every non-empty piece, where
// hand is the piece without its fraction and weight the weight the text gives it
// (kUnreadableWeight: the piece cannot be read, hand is empty); openTag(weight, tagText, group)
// for every tag group of a readable weight, before its pieces. Linear in the text.
template <typename Visit, typename OpenTag>
void forEachWeightedPiece(std::string_view text, Visit&& visit, OpenTag&& openTag) {
    auto piece = [&](std::string_view written, int weight) {
        // One pass over the piece: a bracket makes it unreadable, the first colon starts its
        // fraction.
        std::size_t colon = std::string_view::npos;
        for (std::size_t i = 0; i < written.size(); ++i) {
            const char c = written[i];
            if (c == '[' || c == ']') {
                visit(kUnreadableWeight, std::string_view(), written);
                return;
            }
            if (c == ':' && colon == std::string_view::npos) colon = i;
        }
        if (colon == std::string_view::npos) {
            visit(weight, written, written);
            return;
        }
        // A fraction of its own wins over the weight of the surrounding tag: in
        // "[50]AA,KK:0.2[/50]" AA has 500 and KK 200. Everything after the first colon must be the
        // number, so "AA:0.5:1" cannot be read.
        const int own = fractionToWeight(written.substr(colon + 1));
        const std::string_view hand = written.substr(0, colon);
        if (own == kUnreadableWeight || hand.empty()) {
            visit(kUnreadableWeight, std::string_view(), written);
        } else {
            visit(own, hand, written);
        }
    };
    auto pieces = [&](std::string_view list, int weight) {
        backend::algorithms::forEachNonEmptyPiece(
            list, ',', [&](std::string_view written) { piece(written, weight); });
    };
    std::size_t cursor = 0;
    std::size_t position = text.find('[');
    while (position != std::string_view::npos) {
        const TagGroup group = tagGroupAt(text, position);
        if (group.length == 0) {
            // cursor stays where it is, so the stray bracket remains in the running text and makes
            // only its own piece unreadable: "AA[5,KK" loses "AA[5" and keeps KK.
            position = text.find('[', position + 1);
            continue;
        }
        // Text in front of a group has full weight. It is handed out before the group is opened,
        // so pieces are visited in the order of the text.
        pieces(text.substr(cursor, position - cursor), HandRange::FULL_WEIGHT_NUMBER);
        const int weight = tagTextToWeight(std::string(group.weightText));
        if (weight < 0) {
            // A well-formed group with a weight above 100 is reported as one unreadable piece; its
            // hands are not read at any weight.
            visit(kUnreadableWeight, std::string_view(), text.substr(position, group.length));
        } else {
            openTag(weight, group.weightText, text.substr(position, group.length));
            pieces(group.hands, weight);
        }
        cursor = position + group.length;
        position = text.find('[', cursor);
    }
    pieces(text.substr(cursor), HandRange::FULL_WEIGHT_NUMBER);
}

// The canonical tokens of one typed hand token, appended to out; false when it cannot be read.
// changed is set when the token was not canonical already.
bool readHandToken(std::string token, std::vector<std::string>& out, PercentageCache& cache,
                   bool& changed) {
    // Substitutes are collected apart from out and handed over only on success, so a token that
    // fails leaves out untouched.
    std::vector<std::string> added;
    // Every rewrite moves the token towards its canonical form; the bound is a safety net.
    for (int step = 0; step <= 32; ++step) {
        const Outcome outcome = examineToken(token, added, cache);
        if (outcome == Outcome::Keep) {
            out.push_back(std::move(token));
            return true;
        }
        changed = true;
        if (outcome == Outcome::Drop) return false;
        if (outcome == Outcome::Replace) {
            out.insert(out.end(), std::make_move_iterator(added.begin()),
                       std::make_move_iterator(added.end()));
            return true;
        }
    }
    changed = true;
    return false;
}

// The hands read for one weight: their tokens in reading order, and whether any was not
// canonical (the list is then sorted, as normalizeHandList does).
struct GroupTokens {
    std::vector<std::string> tokens;
    bool changed = false;
};

}  // namespace

bool RangeTextReading::givesHands(int minWeight) const {
    // A reading fills either the texts or the token lists, depending on how it was asked for, so
    // both are searched. Groups can exist without hands and do not count; with a minWeight of 1,
    // hands of weight 0 do not count either.
    for (const auto& [weight, hands] : groups) {
        if (weight >= minWeight && !hands.empty()) return true;
    }
    for (const auto& [weight, tokens] : groupTokens) {
        if (weight >= minWeight && !tokens.empty()) return true;
    }
    return false;
}

RangeTextReading readRangeText(std::string_view typed, bool asTokens) {
    std::string text(typed);
    removeWhiteSpace(text);
    // The keyword stands for every hand only as the whole text, as normalizeHandList reads it;
    // beside other pieces it is a piece that cannot be read.
    const bool keyword = isRandomKeyword(text);
    RangeTextReading reading;
    std::map<int, GroupTokens> read;
    // Creates the full-weight group in advance, so a result always holds one, possibly empty.
    read[HandRange::FULL_WEIGHT_NUMBER];
    PercentageCache cache;
    int lastWeight = kUnreadableWeight;
    // The pointer may be kept while other weights are added, because inserting into a std::map
    // does not move its existing entries. lastWeight starts with a value that no readable piece
    // has, so the first one always looks its group up.
    GroupTokens* last = nullptr;
    forEachWeightedPiece(
        text,
        [&](int weight, std::string_view hand, std::string_view written) {
            if (weight == kUnreadableWeight) {
                reading.unreadable.emplace_back(written);
                return;
            }
            // A tag of weight 0 is named whole when it opens.
            if (weight == 0 && written.find(':') != std::string_view::npos) {
                reading.zeroWeight.emplace_back(written);
            }
            // Pieces of one weight mostly follow one another: the group is looked up once for
            // them.
            if (weight != lastWeight) {
                last = &read[weight];
                lastWeight = weight;
            }
            GroupTokens& group = *last;
            if (keyword) {
                // These tokens are canonical and changed stays false, so the group keeps the
                // preflop order.
                backend::algorithms::forEachNonEmptyPiece(
                    kPreflopOrder, ',',
                    [&](std::string_view token) { group.tokens.emplace_back(token); });
                return;
            }
            if (!readHandToken(std::string(hand), group.tokens, cache, group.changed)) {
                // The piece is reported as typed, with its fraction. Its weight group already
                // exists at this point and remains, even if it ends up without hands.
                reading.unreadable.emplace_back(written);
            }
        },
        [&](int weight, std::string_view tagText, std::string_view group) {
            if (weight == 0) reading.zeroWeight.emplace_back(group);
            // Opening the tag creates its group, so "[50][/50]" yields an empty group of weight
            // 500 and does not vanish.
            read[weight];
            // emplace keeps the first spelling: if "[50]" and "[50.0]" both occur, weight 500
            // stays with "50".
            reading.tagTexts.emplace(weight, tagText);
        });
    for (auto& [weight, group] : read) {
        // The same rule as in normalizeHandList: a list that was canonical throughout keeps its
        // typed order.
        if (group.changed) sortHands(group.tokens);
        if (asTokens) {
            reading.groupTokens.emplace(weight, std::move(group.tokens));
        } else {
            reading.groups.emplace(weight, join(group.tokens, ","));
        }
    }
    return reading;
}

// Gives the number of groups readRangeText would create, without reading a single hand.
// "AA,KK:0.5,QQ:0.5,JJ:0.25" gives 3: full weight, 500 and 250.
std::int64_t weightGroupsOfRangeText(std::string_view typed) {
    std::string text;
    text.reserve(typed.size());
    for (const char c : typed) {
        if (!isWhiteSpace(c)) text += c;
    }
    std::vector<bool> seen(HandRange::FULL_WEIGHT_NUMBER + 1, false);
    // Starts at 1 for the full-weight group, which a reading always has; count therefore skips
    // that weight along with unreadable pieces.
    std::int64_t groups = 1;
    auto count = [&](int weight) {
        if (weight < 0 || weight >= HandRange::FULL_WEIGHT_NUMBER || seen[weight]) return;
        seen[weight] = true;
        ++groups;
    };
    forEachWeightedPiece(
        text, [&](int weight, std::string_view, std::string_view) { count(weight); },
        [&](int weight, std::string_view, std::string_view) { count(weight); });
    return groups;
}

std::string weightToTagText(int weight) {
    const long long value = weight;
    // Works on the magnitude and writes the sign apart, since -5 / 10 is 0 and would lose it; -5
    // gives "-0.5" and 333 gives "33.3". The wider type lets even the smallest int be negated.
    const long long magnitude = value < 0 ? -value : value;
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    text += '.';
    text += std::to_string(magnitude % 10);
    return text;
}

}  // namespace backend::range::rangeStringOperations

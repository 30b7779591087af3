/*
 * Converts between the short range notation users type (chains, plus signs, wildcards) and the
 * technical list of single hands and classes, and repairs typed text. Validation strips white
 * space, then passes each piece through small examiners that correct one aspect at a time until
 * the piece is accepted or dropped. Expansion relies on the order this leaves, since its loops
 * climb from the lower end. The way back sorts the tokens and folds neighbouring ones into chains.
 * Character tests and orderings are forwarded to the current model.
 */
#include "backend/serialization/legacy/rangeStringOperations.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "backend/algorithms/textPieces.h"
#include "backend/range/rangeStringOperations.h"
#include "backend/serialization/legacy/cardAttributes.h"

namespace backend::serialization::legacy {

// Character tests, rank and suit orders, token orders and counting are the same in both
// generations and come from the current model.
namespace current = backend::range::rangeStringOperations;
using backend::algorithms::splitCompressed;

namespace {

// Puts commas between tokens but not after the last; no tokens give an empty string.
std::string join(const std::vector<std::string>& tokens) {
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i != 0) out += ',';
        out += tokens[i];
    }
    return out;
}

// Changes just the letters a to z, independent of the locale; digits, signs and upper-case letters
// come back as they are.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Looks at the first two characters alone, so AA and AA+ count. A combination such as AhAd does
// not, because its second character is a suit.
bool isPair(const std::string& token) {
    return token.size() >= 2 && token[0] == token[1];
}

// Position of a suit letter in the order d, h, s, c (unknown letters last).
int suitRank(char c) {
    static const std::string order = "dhsc";
    const auto position = order.find(c);
    return position == std::string::npos ? 4 : static_cast<int>(position);
}

// Calls piece(text) for every comma-separated piece of the text, as splitCompressed gives them
// (inner empty pieces left out), without holding them all.
template <typename Piece>
void forEachPiece(const std::string& text, Piece piece) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        // Just a piece with a comma on both sides may be left out when empty. ",AA,,KK," gives "",
        // AA, KK and "", and an empty text gives one empty piece.
        const bool inner = start != 0 && comma != std::string::npos;
        if (!inner || end != start) piece(text.substr(start, end - start));
        if (comma == std::string::npos) return;
        start = comma + 1;
    }
}

// Reads four characters without a check, so the caller must pass exactly a card-card token. A
// fixed character becomes a list of one, which lets the same four loops serve every mix of
// wildcards.
void expandWildcards(const std::string& token, std::vector<std::string>& out) {
    static const std::string anyRank = "23456789TJQKA";
    static const std::string anySuit = "dhcs";
    const std::string r1 = token[0] == 'X' || token[0] == 'x' ? anyRank : std::string(1, token[0]);
    const std::string s1 = token[1] == 'x' || token[1] == 'X' ? anySuit : std::string(1, token[1]);
    const std::string r2 = token[2] == 'X' || token[2] == 'x' ? anyRank : std::string(1, token[2]);
    const std::string s2 = token[3] == 'x' || token[3] == 'X' ? anySuit : std::string(1, token[3]);
    for (char a : r1) {
        for (char sa : s1) {
            for (char b : r2) {
                for (char sb : s2) {
                    // Writes the higher rank first, or for equal ranks the suit that comes earlier
                    // in d, h, s, c. Ah with Ad becomes AdAh, so both ways of reaching a
                    // combination give one spelling and the caller's set can drop the repeat.
                    const bool swap = a == b ? suitRank(sb) < suitRank(sa)
                                             : RangeStringOperations::isHigherValueThan(b, a);
                    out.push_back(swap ? std::string{b, sb, a, sa} : std::string{a, sa, b, sb});
                }
            }
        }
    }
}

// The lower end must come first and differ from the upper one, because the loops stop only on
// meeting the upper rank. examineRange establishes that order.
void expandRange(const std::string& token, std::vector<std::string>& out) {
    if (token.size() == 5) {
        char rank = token[0];
        while (true) {
            out.push_back(std::string{rank, rank});
            rank = RangeStringOperations::getNextValue(rank);
            // For 22-44 this writes 22 and 33; then rank equals token[3], and 44 is added as the
            // last pair.
            if (rank == token[3]) {
                out.push_back(std::string{rank, rank});
                return;
            }
        }
    }
    // A non-pair range reads its sixth character; a shorter token names nothing.
    if (token.size() < 6) return;
    std::string hand = token.substr(0, 3);
    while (true) {
        out.push_back(hand);
        // Only the second card climbs. A2s-A5s starts at A2s and stops when the second rank meets
        // the 5 at index 5, giving four classes.
        hand[1] = RangeStringOperations::getNextValue(hand[1]);
        if (hand[1] == token[5]) {
            out.push_back(hand);
            return;
        }
    }
}

void expandPlus(const std::string& token, std::vector<std::string>& out) {
    if (token.size() == 3) {
        // Both characters climb together up to the aces (a non-pair gives itself alone).
        std::string hand = token.substr(0, 2);
        while (true) {
            out.push_back(hand);
            // Tested after the push so that the aces are included: QQ+ gives QQ, KK and AA.
            if (hand[0] == 'A') return;
            hand[0] = RangeStringOperations::getNextValue(hand[0]);
            hand[1] = RangeStringOperations::getNextValue(hand[1]);
        }
    }
    if (token.size() < 3) return;
    std::string hand = token.substr(0, 3);
    // The second card climbs until it would equal the first: ATs+ gives ATs, AJs, AQs and AKs. The
    // first rank must be the higher one, or the two would not meet on the way up.
    while (hand[1] != hand[0]) {
        out.push_back(hand);
        hand[1] = RangeStringOperations::getNextValue(hand[1]);
    }
}

}  // namespace

std::string RangeStringOperations::getTechnicalStringFromUserString(const std::string& userText) {
    if (userText.empty()) return "";
    // Every token once, at its first place: a text that repeats a wildcard or a chain gives the
    // 1,326 combinations or 169 classes at most, whatever its length.
    std::vector<std::string> kept;
    std::vector<std::string> expansions;
    std::unordered_set<std::string> seenKept;
    std::unordered_set<std::string> seenExpansions;
    std::unordered_set<std::string> expandedTokens;
    std::vector<std::string> expanded;
    forEachPiece(userText, [&](const std::string& token) {
        // Decided before the other signs, so a token with an x is handled as a wildcard even if it
        // also holds a minus or plus.
        const bool wildcard = token.find_first_of("xX") != std::string::npos;
        if (!wildcard && token.find('-') == std::string::npos &&
            token.find('+') == std::string::npos) {
            // insert reports true just for the first occurrence, which keeps the order of the
            // text.
            if (seenKept.insert(token).second) kept.push_back(token);
            return;
        }
        // A token expands to the same hands each time.
        if (!expandedTokens.insert(token).second) return;
        expanded.clear();
        if (wildcard) {
            // A wildcard token of another length adds nothing.
            if (token.size() == 4) expandWildcards(token, expanded);
        } else if (token.find('-') != std::string::npos) {
            expandRange(token, expanded);
        } else {
            expandPlus(token, expanded);
        }
        for (std::string& hand : expanded)
            if (seenExpansions.insert(hand).second) expansions.push_back(std::move(hand));
    });
    // Plain tokens come before all expanded ones: "A5s,22-44,KQs" becomes "A5s,KQs,22,33,44".
    kept.insert(kept.end(), expansions.begin(), expansions.end());
    return join(kept);
}

// Tokens arrive from high to low, so chainStart is the highest pair and chainEnd the lowest. AA
// down to QQ is written QQ+, 77 down to 55 is written 55-77, and a lone pair stands as it is.
// Afterwards a new chain begins at current.
void RangeStringOperations::handlePairChainEnded(TokenIterator& chainStart, TokenIterator& chainEnd,
                                                 const TokenIterator& current, std::string& out) {
    if (chainStart == chainEnd) {
        out += *chainStart + ",";
    } else if (*chainStart == "AA") {
        out += *chainEnd + "+,";
    } else {
        out += *chainEnd + "-" + *chainStart + ",";
    }
    chainStart = current;
    chainEnd = current;
}

void RangeStringOperations::handleNonPairChainEnded(TokenIterator& chainStart,
                                                    TokenIterator& chainEnd,
                                                    const TokenIterator& current,
                                                    std::string& out) {
    if (chainStart == chainEnd) {
        // Single combinations also come through here; they do not join chains, so start and end
        // are the same token.
        out += *chainStart + ",";
    } else if ((*chainStart)[1] == getPreviousValue((*chainStart)[0])) {
        out += *chainEnd + "+,";
    } else {
        out += *chainEnd + "-" + *chainStart + ",";
    }
    chainStart = current;
    chainEnd = current;
}

std::string RangeStringOperations::getUserStringFromTechnicalString(
    const std::string& technicalText) {
    if (technicalText.empty()) return "";
    std::vector<std::string> tokens = splitCompressed(technicalText, ',');
    // An empty token would break the character access in the chain tests below.
    tokens.erase(std::remove(tokens.begin(), tokens.end(), std::string()), tokens.end());
    if (tokens.empty()) return "";
    // Chains are found by comparing neighbours only, so members of a chain must stand next to each
    // other in falling order.
    sortHandsBySuitsFirst(tokens);

    auto isCombination = [](const std::string& t) { return t.size() == 4; };
    std::string out;
    TokenIterator start = tokens.begin();
    TokenIterator end = tokens.begin();
    auto writeChain = [&](const TokenIterator& next) {
        if (isPair(*start) && !isCombination(*start)) {
            handlePairChainEnded(start, end, next, out);
        } else {
            handleNonPairChainEnded(start, end, next, out);
        }
    };
    for (TokenIterator current = tokens.begin() + 1; current != tokens.end(); ++current) {
        bool continues = false;
        // Tested first, because the tests below read the second character as a rank and in a
        // combination it is a suit.
        if (isCombination(*end) || isCombination(*current)) {
            continues = false;
        } else if (isPair(*end)) {
            continues = isPair(*current) && current->size() == end->size() &&
                        (*current)[0] == getPreviousValue((*end)[0]);
        } else {
            if (isPair(*current)) {
                // Pairs are expected ahead of the unpaired classes; one that directly follows an
                // unpaired class stops the conversion with an exception.
                throw std::runtime_error("String has to be sorted to be processed.");
            }
            // The next token must have the same suffix, the same first card and a second card one
            // rank lower. AQs continues AKs, but AQo and AJs do not.
            continues = current->size() == end->size() && end->size() <= 3 &&
                        (end->size() == 2 || (*current)[2] == (*end)[2]) &&
                        (*current)[0] == (*end)[0] && (*current)[1] == getPreviousValue((*end)[1]);
        }
        if (continues) {
            end = current;
        } else {
            writeChain(current);
        }
    }
    // The last chain is still open when the loop ends. start and end then become tokens.end(),
    // which is not read any more.
    writeChain(tokens.end());
    // The chain writers end each entry with a comma; at least one entry exists here, so there is
    // one to remove.
    out.pop_back();
    return out;
}

bool RangeStringOperations::compareHandStrings(const std::string& a, const std::string& b) {
    return current::compareHandTokens(a, b);
}
bool RangeStringOperations::compareHandStringsSuitsFirst(const std::string& a,
                                                         const std::string& b) {
    return current::compareHandTokensSuitsFirst(a, b);
}
void RangeStringOperations::sortHands(std::vector<std::string>& tokens) {
    current::sortHands(tokens);
}
void RangeStringOperations::sortHandsBySuitsFirst(std::vector<std::string>& tokens) {
    current::sortHandsBySuitsFirst(tokens);
}

bool RangeStringOperations::isHigherValueThan(char a, char b) {
    return current::isHigherValueThan(a, b);
}
bool RangeStringOperations::isLowerValueThan(char a, char b) {
    return current::isLowerValueThan(a, b);
}
char RangeStringOperations::getNextValue(char c) {
    return current::getNextValue(c);
}
char RangeStringOperations::getPreviousValue(char c) {
    return current::getPreviousValue(c);
}
bool RangeStringOperations::isHigherSuitThan(char a, char b) {
    return current::isHigherSuitThan(a, b);
}
bool RangeStringOperations::isLowerSuitThan(char a, char b) {
    return current::isLowerSuitThan(a, b);
}

std::pair<unsigned, float> RangeStringOperations::calculateRangeNumbersByTechnicalTextRange(
    const std::string& text) {
    return current::calculateRangeNumbersByTechnicalTextRange(text);
}
bool RangeStringOperations::overlappingCards(const std::string& a, const std::string& b) {
    return current::overlappingCards(a, b);
}

bool RangeStringOperations::isValidThreeCardHandCaseInsensitive(const std::string& text) {
    return current::isValidThreeCardHandCaseInsensitive(text);
}
bool RangeStringOperations::isValidThreeCardHandCaseSensitive(const std::string& text) {
    return current::isValidThreeCardHandCaseSensitive(text);
}
// May rewrite the text in place; examineRange takes true to mean that it did.
bool RangeStringOperations::correctThreeCardMaxHand(std::string& text) {
    return current::correctThreeCardMaxHand(text);
}

bool RangeStringOperations::isValidCardCaseSensitive(char c) {
    return current::isValidCardCaseSensitive(c);
}
bool RangeStringOperations::isValidCardCaseInsensitive(char c) {
    return current::isValidCardCaseInsensitive(c);
}
bool RangeStringOperations::isValidCardCaseSensitiveOrWildcard(char c) {
    return current::isValidCardCaseSensitiveOrWildcard(c);
}
bool RangeStringOperations::isValidCardCaseInsensitiveOrWildcard(char c) {
    return current::isValidCardCaseInsensitiveOrWildcard(c);
}
bool RangeStringOperations::isValidSuitCaseSensitive(char c) {
    return current::isValidSuitCaseSensitive(c);
}
bool RangeStringOperations::isValidSuitCaseInsensitive(char c) {
    return current::isValidSuitCaseInsensitive(c);
}
bool RangeStringOperations::isValidSuitCaseSensitiveOrWildcard(char c) {
    return current::isValidSuitCaseSensitiveOrWildcard(c);
}
bool RangeStringOperations::isValidSuitCaseInsensitiveOrWildcard(char c) {
    return current::isValidSuitCaseInsensitiveOrWildcard(c);
}
bool RangeStringOperations::isValidSuitClassCaseSensitive(char c) {
    return current::isValidSuitClassCaseSensitive(c);
}
bool RangeStringOperations::isValidSuitClassCaseInsensitive(char c) {
    return current::isValidSuitClassCaseInsensitive(c);
}

// ----- Validation -----

namespace {

using Ops = RangeStringOperations;

// After correct the token has been rewritten and must be examined again. With remove the token
// itself is dropped, though an examiner may have put replacement pieces into its extra list first.
enum class Verdict { accept, correct, remove };

bool isRank(char c) {
    return Ops::isValidCardCaseInsensitive(c);
}
// A rank that passes the test ignoring case but fails the strict one is in the wrong case.
bool isLowerCaseRank(char c) {
    return isRank(c) && !Ops::isValidCardCaseSensitive(c);
}

// Handles tokens of five to seven characters. Later tests rely on the earlier ones, so each
// correction returns at once and the next round starts again from the top.
Verdict examineRange(std::string& token, std::vector<std::string>& extra) {
    if (token.find('-') == std::string::npos) return Verdict::remove;
    std::vector<std::string> ends = splitCompressed(token, '-');
    if (ends.size() != 2) return Verdict::remove;
    for (const auto& end : ends) {
        if (end.size() < 2 || end.size() > 3 || !Ops::isValidThreeCardHandCaseInsensitive(end)) {
            return Verdict::remove;
        }
    }
    std::string& first = ends[0];
    std::string& second = ends[1];
    // If the first end is corrected, the second is not looked at in this round; it gets its turn
    // in the next.
    if (Ops::correctThreeCardMaxHand(first) || Ops::correctThreeCardMaxHand(second)) {
        token = first + "-" + second;
        return Verdict::correct;
    }
    // A chain of one is just that hand: QQ-QQ becomes QQ and is then examined as a two-character
    // token.
    if (first == second) {
        token = first;
        return Verdict::correct;
    }
    if (first.size() != second.size()) return Verdict::remove;
    if (first.size() == 3 && first[2] != second[2]) return Verdict::remove;
    // Unpaired chains must share the first card, so AKs-KQs is dropped; between pairs, as in
    // 22-55, the first card may differ.
    if (first[0] != second[0] && !(isPair(first) && isPair(second))) return Verdict::remove;
    if (Ops::isHigherValueThan(first[1], second[1])) {
        // Must be read before the swap: in 55-22, exchanging the second characters alone turns the
        // first end into 52, which no longer looks like a pair.
        const bool pairs = isPair(first);
        std::swap(first[1], second[1]);
        if (pairs) std::swap(first[0], second[0]);
        token = first + "-" + second;
        return Verdict::correct;
    }
    if (first.size() == 2 && !isPair(first)) {
        // A chain without suffixes covers both classes, so A2-A5 is replaced by A2s-A5s and
        // A2o-A5o. By now the ends are in order, so the new pieces need no further examination.
        extra.push_back(first + "s-" + second + "s");
        extra.push_back(first + "o-" + second + "o");
        return Verdict::remove;
    }
    return Verdict::accept;
}

// Fixes one character or the order per round: aqS+ becomes AqS+, then AQS+, then AQs+, and is
// accepted in the fourth round. Pairs are dropped here, as their plus form has no suffix.
Verdict examinePlusOfFour(std::string& token) {
    if (token[3] != '+' || token[0] == token[1]) return Verdict::remove;
    if (!isRank(token[0]) || !isRank(token[1]) || !Ops::isValidSuitClassCaseInsensitive(token[2])) {
        return Verdict::remove;
    }
    if (isLowerCaseRank(token[0])) {
        token[0] = upper(token[0]);
        return Verdict::correct;
    }
    if (isLowerCaseRank(token[1])) {
        token[1] = upper(token[1]);
        return Verdict::correct;
    }
    if (token[2] == 'O' || token[2] == 'S') {
        token[2] = lower(token[2]);
        return Verdict::correct;
    }
    if (Ops::isHigherValueThan(token[1], token[0])) {
        std::swap(token[0], token[1]);
        return Verdict::correct;
    }
    return Verdict::accept;
}

Verdict examineCardForm(std::string& token) {
    if (!Ops::isValidCardCaseInsensitiveOrWildcard(token[0]) ||
        !Ops::isValidCardCaseInsensitiveOrWildcard(token[2]) ||
        !Ops::isValidSuitCaseInsensitiveOrWildcard(token[1]) ||
        !Ops::isValidSuitCaseInsensitiveOrWildcard(token[3])) {
        return Verdict::remove;
    }
    if (!Ops::isValidCardCaseSensitiveOrWildcard(token[0]) ||
        !Ops::isValidCardCaseSensitiveOrWildcard(token[2]) ||
        !Ops::isValidSuitCaseSensitiveOrWildcard(token[1]) ||
        !Ops::isValidSuitCaseSensitiveOrWildcard(token[3])) {
        // Wildcards follow the same rule as the letters around them: X in a rank place, x in a
        // suit place.
        token[0] = upper(token[0]);
        token[2] = upper(token[2]);
        token[1] = lower(token[1]);
        token[3] = lower(token[3]);
        return Verdict::correct;
    }
    if (Ops::isHigherValueThan(token[2], token[0])) {
        // The cards change places together with their suits: KdAh becomes AhKd, not AdKh.
        token = std::string{token[2], token[3], token[0], token[1]};
        return Verdict::correct;
    }
    if (token[0] != token[2]) return Verdict::accept;
    if (token[1] == token[3]) return Verdict::accept;
    // With equal ranks the suits decide the order, so both spellings of a pair combination end as
    // the same token and count as a repeat later.
    if (Ops::isHigherSuitThan(token[1], token[3])) {
        std::swap(token[1], token[3]);
        return Verdict::correct;
    }
    return Verdict::accept;
}

Verdict examinePlusOfThree(std::string& token, std::vector<std::string>& extra) {
    if (token[2] != '+' || !isRank(token[0]) || !isRank(token[1])) return Verdict::remove;
    if (isLowerCaseRank(token[0]) || isLowerCaseRank(token[1])) {
        token[0] = upper(token[0]);
        token[1] = upper(token[1]);
        return Verdict::correct;
    }
    if (Ops::isHigherValueThan(token[1], token[0])) {
        std::swap(token[0], token[1]);
        return Verdict::correct;
    }
    // A pair needs no suffix and stays whole. Other hands are split by class: AT+ is replaced by
    // ATs+ and ATo+.
    if (token[0] == token[1]) return Verdict::accept;
    extra.push_back(token.substr(0, 2) + "s+");
    extra.push_back(token.substr(0, 2) + "o+");
    return Verdict::remove;
}

Verdict examineClassHand(std::string& token) {
    if (!isRank(token[0]) || !isRank(token[1])) return Verdict::remove;
    // A pair cannot carry a class suffix. Comparing in upper case also catches aAs before its case
    // is mended.
    if (upper(token[0]) == upper(token[1])) return Verdict::remove;
    if (isLowerCaseRank(token[0]) || isLowerCaseRank(token[1])) {
        token[0] = upper(token[0]);
        token[1] = upper(token[1]);
        return Verdict::correct;
    }
    if (!Ops::isValidSuitClassCaseInsensitive(token[2])) return Verdict::remove;
    if (token[2] == 'O' || token[2] == 'S') {
        token[2] = lower(token[2]);
        return Verdict::correct;
    }
    if (Ops::isHigherValueThan(token[1], token[0])) {
        std::swap(token[0], token[1]);
        return Verdict::correct;
    }
    return Verdict::accept;
}

// Needs up to two corrections: ka becomes KA, then AK. A pair such as QQ is accepted as it is.
Verdict examineTwo(std::string& token) {
    if (!isRank(token[0]) || !isRank(token[1])) return Verdict::remove;
    if (isLowerCaseRank(token[0]) || isLowerCaseRank(token[1])) {
        token[0] = upper(token[0]);
        token[1] = upper(token[1]);
        return Verdict::correct;
    }
    if (Ops::isHigherValueThan(token[1], token[0])) {
        std::swap(token[0], token[1]);
        return Verdict::correct;
    }
    return Verdict::accept;
}

// The length picks the examiner, which may then index up to that length without checks. The
// shortest form is AK with two characters, the longest A2s-A5s with seven.
Verdict examine(std::string& token, std::vector<std::string>& extra) {
    const std::size_t size = token.size();
    if (size < 2 || size > 7) return Verdict::remove;
    const bool plus = token.find('+') != std::string::npos;
    if (size >= 5) return examineRange(token, extra);
    if (size == 4) return plus ? examinePlusOfFour(token) : examineCardForm(token);
    if (size == 3) return plus ? examinePlusOfThree(token, extra) : examineClassHand(token);
    return examineTwo(token);
}

}  // namespace

void RangeStringOperations::validateText(std::string& text) {
    if (text.empty()) return;
    // Done before splitting, so white space inside a token goes as well and "A K s" is read as
    // AKs.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) {
                                  return c == ' ' || c == '\t' || c == '\n' || c == '\v' ||
                                         c == '\f' || c == '\r';
                              }),
               text.end());
    // Every accepted token once: a text that repeats tokens keeps the distinct ones, so that the
    // memory stays bounded whatever its length.
    std::vector<std::string> tokens;
    std::unordered_set<std::string> seen;
    std::vector<std::string> extra;
    std::unordered_set<std::string> seenExtra;
    std::vector<std::string> found;
    bool changed = false;
    // The piece is taken by value because the examiners rewrite it.
    forEachPiece(text, [&](std::string token) {
        // Each correction brings the token closer to its canonical form; a handful suffice.
        Verdict verdict = Verdict::correct;
        found.clear();
        // A token still being corrected after 16 rounds is not accepted and falls out like a
        // removed one.
        for (int step = 0; step < 16 && verdict == Verdict::correct; ++step) {
            verdict = examine(token, found);
            if (verdict == Verdict::correct) changed = true;
        }
        for (std::string& more : found)
            if (seenExtra.insert(more).second) extra.push_back(std::move(more));
        if (verdict != Verdict::accept) {
            changed = true;
        } else if (seen.insert(token).second) {
            tokens.push_back(std::move(token));
        } else {
            // A repeat counts as a change, so the text is rebuilt without it.
            changed = true;
        }
    });
    // Text with nothing to correct keeps its own token order; just the white space is gone.
    if (!changed) return;
    // A piece split off a token may equal a token of the text: kept once, as the next reading
    // would keep it.
    for (std::string& more : extra)
        if (seen.insert(more).second) tokens.push_back(std::move(more));
    // Split-off pieces were added at the end, so the list is sorted before joining. If no token
    // survived, the text becomes empty.
    sortHands(tokens);
    text = join(tokens);
}

}  // namespace backend::serialization::legacy

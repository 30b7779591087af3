/*
 * Tests suit rules by brute force: it deals the given ranks in the suit assignments a pattern
 * admits, computes each result and looks for groups whose members differ.
 * createHandBoardCasesWithEquity produces the cases and sortedCases orders them for both checkers.
 * checkStringRuleSystem groups them by the predicates of each rule, while checkBinaryRuleSystem
 * groups them by the class number a lookup returns. Both read suits and cards from fixed positions
 * of the case string, so its layout must not change on one side only.
 */
#include "backend/intensiveCalculations/suitRules/ruleCheckers.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/suitRules/headsUpFlopEquity.h"

namespace backend::intensiveCalculations {

namespace {

// The ASCII escape character, which starts the terminal colour sequences below.
constexpr char kEscape = 27;

// Counts the suits by adding one for each card whose suit has not appeared before it. Suits {0, 1,
// 0} give 1 + 1 + 0 = 2, a two-tone flop.
bool admitted(BoardPattern pattern, const int suits[3], const std::string& flopTemplate) {
    const int distinct =
        1 + (suits[1] != suits[0]) + (suits[2] != suits[0] && suits[2] != suits[1]);
    switch (pattern) {
        case BoardPattern::Rainbow:
            return distinct == 3;
        case BoardPattern::TwoTone:
            return distinct == 2;
        case BoardPattern::Monotone:
            return distinct == 1;
        case BoardPattern::FixedSuits:
            return kSuitLetters[suits[0]] == flopTemplate[1] &&
                   kSuitLetters[suits[1]] == flopTemplate[3] &&
                   kSuitLetters[suits[2]] == flopTemplate[5];
    }
    return true;
}

std::vector<HandBoardCase> sortedCases(const std::string& hand1Ranks, const std::string& hand2Ranks,
                                       const std::string& flopTemplate, BoardPattern pattern) {
    auto cases = createHandBoardCasesWithEquity(hand1Ranks, hand2Ranks, flopTemplate, pattern);
    // Case strings are unique, so the last comparison makes the order total. That fixes which
    // unclassified case checkBinaryRuleSystem prints: the one with the most wins for hand 1 comes
    // first.
    std::sort(cases.begin(), cases.end(), [](const HandBoardCase& a, const HandBoardCase& b) {
        if (a.wins != b.wins) return a.wins > b.wins;
        if (a.tieShare != b.tieShare) return a.tieShare > b.tieShare;
        return a.caseString < b.caseString;
    });
    return cases;
}

bool sameResult(const HandBoardCase& a, const HandBoardCase& b) {
    return a.wins == b.wins && a.tieShare == b.tieShare;
}

void reportWrong(std::ostream& out, int wrong) {
    if (wrong > 0) out << kEscape << "[91m" << wrong << " wrong rules used." << kEscape << "[0m";
}

}  // namespace

// Reads two characters per card and writes the rank before the colour starts, so only the symbol
// is coloured. An unknown suit letter is dropped, and a trailing rank without a suit is kept.
std::string colorCards(std::string cards) {
    std::string text;
    for (std::size_t i = 0; i < cards.size(); i += 2) {
        text += cards[i];
        const char suit = i + 1 < cards.size() ? cards[i + 1] : '\0';
        switch (suit) {
            case 'c':
                text += std::string{kEscape} + "[92m\u2663";
                break;
            case 'd':
                text += std::string{kEscape} + "[1;94m\u2666";
                break;
            case 'h':
                text += std::string{kEscape} + "[91m\u2665";
                break;
            case 's':
                text += std::string{kEscape} + "[1;95m\u2660";
                break;
            default:
                break;
        }
        text += std::string{kEscape} + "[0m";
    }
    return text;
}

std::vector<HandBoardCase> createHandBoardCasesWithEquity(const std::string& hand1Ranks,
                                                          const std::string& hand2Ranks,
                                                          std::string flopTemplate,
                                                          BoardPattern pattern) {
    if (hand1Ranks.size() != 2 || hand2Ranks.size() != 2 || flopTemplate.size() != 6)
        throw std::runtime_error("Invalid card.");
    // Every rank (and, for fixed suits, every template card) must name cards.
    for (char rank : hand1Ranks + hand2Ranks) getIndexByCards(std::string{rank, 'd'});
    for (int i = 0; i < 6; i += 2)
        getIndexByCards(std::string{
            flopTemplate[i], pattern == BoardPattern::FixedSuits ? flopTemplate[i + 1] : 'd'});

    std::vector<HandBoardCase> cases;
    const auto card = [](char rank, int suit) { return std::string{rank, kSuitLetters[suit]}; };
    // Suits in the order d, h, s, c for hand 1's first card (outermost), its second card, hand 2's
    // two cards and the three flop cards (innermost): the digits of a base-4 counter.
    for (int code = 0; code < 1 << 14; ++code) {
        int s[7];
        // Seven base-4 digits give 4^7 = 16384 codes. Code 1 sets only s[6], the last flop card,
        // to 1, while code 4096 sets only s[0].
        for (int i = 0; i < 7; ++i) s[i] = (code >> (2 * (6 - i))) & 3;
        // A pair dealt in one suit would be the same card twice.
        if (hand1Ranks[0] == hand1Ranks[1] && s[0] == s[1]) continue;
        if (hand2Ranks[0] == hand2Ranks[1] && s[2] == s[3]) continue;
        if (!admitted(pattern, s + 4, flopTemplate)) continue;
        std::string flop = flopTemplate;
        for (int i = 0; i < 3; ++i) flop[2 * i + 1] = kSuitLetters[s[4 + i]];
        // Equal flop ranks need different suits for the same reason. Cards shared between the
        // hands, or between a hand and the flop, are not tested in this loop; they are passed on
        // to the evaluation.
        if ((flop[0] == flop[2] && s[4] == s[5]) || (flop[0] == flop[4] && s[4] == s[6]) ||
            (flop[2] == flop[4] && s[5] == s[6]))
            continue;
        const std::string hand1 = card(hand1Ranks[0], s[0]) + card(hand1Ranks[1], s[1]);
        const std::string hand2 = card(hand2Ranks[0], s[2]) + card(hand2Ranks[1], s[3]);
        const MultiEquityEvaluation result = getEquitySimple(hand1, hand2, flop, false);
        // A deal without any completion has no result to compare and is left out.
        if (result.total == 0) continue;
        cases.push_back({hand1 + " " + hand2 + " " + flop,
                         static_cast<std::int32_t>(result.wins[0]),
                         static_cast<std::int32_t>(result.ties[0])});
    }
    return cases;
}

bool checkStringRuleSystem(const std::string& hand1Ranks, const std::string& hand2Ranks,
                           const std::string& flopTemplate, const std::vector<CompositeRule>& rules,
                           BoardPattern pattern, std::ostream& out) {
    const auto cases = sortedCases(hand1Ranks, hand2Ranks, flopTemplate, pattern);

    struct Prepared {
        std::string text;  // rank characters replaced by rank numbers
        char missing, repeated, other;
    };
    std::vector<Prepared> prepared;
    prepared.reserve(cases.size());
    for (const HandBoardCase& c : cases) {
        const std::string& t = c.caseString;
        const char flopSuits[3] = {t[11], t[13], t[15]};
        // Predicates receive this copy, with suit letters still in place and ranks as numbers that
        // can be compared. The three suit characters are computed once per case because every rule
        // reads the same ones.
        Prepared p{t, 0, 0, 0};
        // Takes the first absent suit in the order c, d, h, s. A two-tone flop lacks two suits, so
        // 9h6h3s yields c although d is absent as well.
        for (char suit : std::string("cdhs"))
            if (!p.missing && std::count(flopSuits, flopSuits + 3, suit) == 0) p.missing = suit;
        // The suit the flop holds twice (its one suit on a monotone flop) and its other suit;
        // on a rainbow flop the first and the second card's suits, which no predicate reads.
        p.repeated = flopSuits[0];
        p.other = flopSuits[1];
        // On 9h6h3s both start as h; the first loop keeps h as the repeated suit and the second
        // sets other to s, the suit that occurs once.
        for (int i = 0; i < 3; ++i)
            if (std::count(flopSuits, flopSuits + 3, flopSuits[i]) >= 2) p.repeated = flopSuits[i];
        for (int i = 0; i < 3; ++i)
            if (std::count(flopSuits, flopSuits + 3, flopSuits[i]) == 1 &&
                std::count(flopSuits, flopSuits + 3, p.repeated) >= 2)
                p.other = flopSuits[i];
        if (std::count(flopSuits, flopSuits + 3, p.repeated) == 3) p.other = p.repeated;
        // These are the rank positions of a string such as "AhKd QsJc 9h6d3s". Rank numbers start
        // at 0, so the text can contain null characters and has to be read by index.
        for (int pos : {0, 2, 5, 7, 10, 12, 14})
            p.text[pos] = static_cast<char>(rankOfLetter(t[pos]));
        prepared.push_back(p);
    }

    int wrong = 0;
    // Each rule is judged on its own, so a case may count for several rules, and a case that no
    // rule admits is not reported here. A rule that matches no case counts as consistent.
    for (const CompositeRule& rule : rules) {
        const HandBoardCase* first = nullptr;
        bool consistent = true;
        for (std::size_t i = 0; i < cases.size() && consistent; ++i) {
            const Prepared& p = prepared[i];
            const bool holds =
                std::all_of(rule.parts.begin(), rule.parts.end(), [&](const auto& part) {
                    return part.predicate(p.text, p.missing, p.repeated, p.other);
                });
            if (!holds) continue;
            // The first matching case is the reference. Comparing the others with it is enough,
            // since equal results are transitive, and the first mismatch ends the scan.
            if (!first)
                first = &cases[i];
            else if (!sameResult(*first, cases[i]))
                consistent = false;
        }
        wrong += !consistent;
    }
    reportWrong(out, wrong);
    return wrong == 0;
}

bool checkBinaryRuleSystem(const std::string& hand1Ranks, const std::string& hand2Ranks,
                           const std::string& flopTemplate, SuitRelationLookup lookup,
                           BoardPattern pattern, std::ostream& out) {
    const auto cases = sortedCases(hand1Ranks, hand2Ranks, flopTemplate, pattern);
    // The pointers refer to elements of cases, which is const and outlives the map. An entry is
    // created only when a case is added, so members[0] exists in every class.
    std::map<int, std::vector<const HandBoardCase*>> classes;
    for (const HandBoardCase& c : cases) {
        // Hand 1 takes characters 0 to 3, hand 2 takes 5 to 8 and the flop 10 to 15; the
        // separating spaces at 4 and 9 are skipped.
        const std::uint64_t hand1 = getBoardFromNonSeperatedString(c.caseString.substr(0, 4));
        const std::uint64_t hand2 = getBoardFromNonSeperatedString(c.caseString.substr(5, 4));
        const std::uint64_t flop = getBoardFromNonSeperatedString(c.caseString.substr(10, 6));
        const int cls = lookup(hand1, hand2, flop);
        // Returns before any class is compared, so no count of wrong rules is printed in this
        // case.
        if (cls == -1) {
            out << hand1 << " vs " << hand2 << " on " << flop << " had no rule.";
            return false;
        }
        classes[cls].push_back(&c);
    }
    int wrong = 0;
    for (const auto& entry : classes) {
        const auto& members = entry.second;
        const HandBoardCase& first = *members[0];
        wrong += std::any_of(members.begin(), members.end(),
                             [&](const HandBoardCase* c) { return !sameResult(first, *c); });
    }
    reportWrong(out, wrong);
    return wrong == 0;
}

}  // namespace backend::intensiveCalculations

// The console checkers of the rule lists and lookups.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/suitRules/compositeRules.h"
#include "backend/intensiveCalculations/suitRules/ruleCheckers.h"
#include "backend/intensiveCalculations/suitRules/suitRelationLookups.h"

namespace ic = backend::intensiveCalculations;
using ic::BoardPattern;

namespace {

// Being a std::string, it lets the expected texts below start a chain of + next to plain literals,
// which cannot be added to each other.
const std::string kEsc(1, '\x1b');

// Distinct suits of the flop in a case text. In "AhKh QsJs Th9h2c" the flop starts at position 10,
// so its suits stand at 11, 13 and 15 (h, h, c). The set merges equal suits, giving size 2 here, 1
// for a monotone flop and 3 for a rainbow one. The text must have all 16 characters.
std::set<char> flopSuits(const std::string& caseString) {
    return {caseString[11], caseString[13], caseString[15]};
}

// Lookup that puts all cases into class 0, so that cases with different results share one class.
int alwaysZero(const std::uint64_t&, const std::uint64_t&, const std::uint64_t&) {
    return 0;
}
// Lookup that answers -1, the value that stands for no class.
int neverAClass(const std::uint64_t&, const std::uint64_t&, const std::uint64_t&) {
    return -1;
}

}  // namespace

// Each rank is kept as written and its suit letter becomes a colour sequence, the suit symbol and
// a reset sequence.
TEST(RuleCheckers, ColorCardsRendersSuitSymbols) {
    EXPECT_EQ(ic::colorCards("AhKd"), "A" + kEsc + "[91m\u2665" + kEsc + "[0m" + "K" + kEsc +
                                          "[1;94m\u2666" + kEsc + "[0m");
    EXPECT_EQ(ic::colorCards("2c3s"), "2" + kEsc + "[92m\u2663" + kEsc + "[0m" + "3" + kEsc +
                                          "[1;95m\u2660" + kEsc + "[0m");
    // An unknown suit letter yields neither colour nor symbol, but the reset is still written.
    EXPECT_EQ(ic::colorCards("Ax"), "A" + kEsc + "[0m");
    // A rank without a suit letter renders the same way as one with an unknown suit.
    EXPECT_EQ(ic::colorCards("A"), "A" + kEsc + "[0m");
    // With no card there is no reset sequence either.
    EXPECT_EQ(ic::colorCards(""), "");
}

TEST(RuleCheckers, CasesFollowThePatternAndNeverRepeatACard) {
    const struct {
        const char *hand1, *hand2, *flop;
        BoardPattern pattern;
        std::size_t flopSuitCount;  // 0: the template's own suits
    } inputs[] = {
        {"AA", "KQ", "9h6d3s", BoardPattern::Rainbow, 3},
        {"AK", "AQ", "9h6d3s", BoardPattern::Monotone, 1},
        {"AK", "QJ", "9h6d3s", BoardPattern::TwoTone, 2},
        {"AK", "QJ", "9h6d3s", BoardPattern::FixedSuits, 0},
    };
    for (const auto& in : inputs) {
        const auto cases =
            ic::createHandBoardCasesWithEquity(in.hand1, in.hand2, in.flop, in.pattern);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(cases.empty());
        for (const auto& c : cases) {
            const std::string& t = c.caseString;
            // Asserted rather than expected, since the lines below read fixed positions of the
            // text.
            ASSERT_EQ(t.size(), 16u);
            EXPECT_EQ(t[4], ' ');
            EXPECT_EQ(t[9], ' ');
            // Joins the three groups without their blanks. The result holds one bit for each card,
            // so a card dealt twice would leave fewer than the seven bits expected next.
            const std::uint64_t all = ic::getBoardFromNonSeperatedString(
                t.substr(0, 4) + t.substr(5, 4) + t.substr(10, 6));
            EXPECT_EQ(__builtin_popcountll(all), 7) << t;
            EXPECT_EQ(t.substr(0, 1) + t.substr(2, 1), in.hand1);
            // Patterns with a count assign the flop suits anew, so only the number of distinct
            // suits is fixed. With 0 the flop must come back exactly as the template has it.
            if (in.flopSuitCount)
                EXPECT_EQ(flopSuits(t).size(), in.flopSuitCount) << t;
            else
                EXPECT_EQ(t.substr(10), in.flop);
        }
    }
    // AK against QJ with fixed flop suits: every one of the 16 x 16 hand suit assignments.
    EXPECT_EQ(
        ic::createHandBoardCasesWithEquity("AK", "QJ", "9h6d3s", BoardPattern::FixedSuits).size(),
        256u);
    // Any other pattern value admits every flop suit assignment, 64 for three ranks; a pair's two
    // cards are assigned suits in both orders, 12 per pair.
    EXPECT_EQ(ic::createHandBoardCasesWithEquity("22", "33", "AhKhQh", static_cast<BoardPattern>(7))
                  .size(),
              12u * 12u * 64u);
}

// Recomputes two cases by brute force. Seven known cards leave 45, so each case is counted over 45
// * 44 / 2 = 990 turn and river pairs.
TEST(RuleCheckers, CaseResultsAreExact) {
    const auto cases =
        ic::createHandBoardCasesWithEquity("AK", "QJ", "Th9h2c", BoardPattern::FixedSuits);
    int checked = 0;
    for (const auto& c : cases) {
        // Only a suited and an offsuit example are recomputed; the other cases are skipped.
        if (c.caseString != "AhKh QsJs Th9h2c" && c.caseString != "AdKc QhJh Th9h2c") continue;
        const std::uint64_t a = ic::getBoardFromNonSeperatedString(c.caseString.substr(0, 4));
        const std::uint64_t b = ic::getBoardFromNonSeperatedString(c.caseString.substr(5, 4));
        const std::uint64_t flop = ic::getBoardFromNonSeperatedString("Th9h2c");
        int wins = 0, ties = 0;
        // The river index starts above the turn index, so each unordered pair is counted once.
        for (int t = 0; t < 52; ++t)
            for (int r = t + 1; r < 52; ++r) {
                const std::uint64_t turnRiver = (1ULL << t) | (1ULL << r);
                // A run-out that reuses a card of either hand or of the flop cannot be dealt.
                if (turnRiver & (a | b | flop)) continue;
                const auto sa = ic::evaluateBoard(a | flop | turnRiver, 7);
                const auto sb = ic::evaluateBoard(b | flop | turnRiver, 7);
                wins += sa > sb;
                ties += sa == sb;
            }
        EXPECT_EQ(c.wins, wins) << c.caseString;
        // The tie share is half the ties in whole numbers: 5 ties would give 2.
        EXPECT_EQ(c.tieShare, ties / 2) << c.caseString;
        ++checked;
    }
    // Both texts must have been found; otherwise a change in the case text would make the loop
    // skip everything and still pass.
    EXPECT_EQ(checked, 2);
}

// Runs the real rule lists and the real lookups through the two checkers, which must return true
// and write nothing.
TEST(RuleCheckers, SoundListsAndLookupsPassQuietly) {
    const struct {
        const char *hand1, *hand2, *flop;
        BoardPattern pattern;
        // Selects the list and the lookup. It has to agree with the flop suits that the pattern
        // produces: 7h7d2s with fixed suits has three suits, so it needs the rainbow pair.
        bool rainbow;
    } inputs[] = {
        {"AK", "QJ", "9h6d3s", BoardPattern::Rainbow, true},
        {"KQ", "KJ", "7h7d2s", BoardPattern::FixedSuits, true},
        {"AK", "T9", "8h5h2h", BoardPattern::Monotone, false},
        {"AK", "QJ", "9h6h3d", BoardPattern::FixedSuits, false},
    };
    for (const auto& in : inputs) {
        // A new stream for each input, so that the final comparison covers just the output of its
        // two checks.
        std::ostringstream out;
        const auto rules = in.rainbow ? ic::getRainbowStringCompositeRules()
                                      : ic::getNoRainbowStringCompositeRules();
        EXPECT_TRUE(ic::checkStringRuleSystem(in.hand1, in.hand2, in.flop, rules, in.pattern, out))
            << in.hand1 << " " << in.hand2 << " " << in.flop << ": " << out.str();
        const ic::SuitRelationLookup lookup = in.rainbow
                                                  ? &ic::findRuleIdxForHandsAndBoardRainbow
                                                  : &ic::findRuleIdxForHandsAndBoardNoRainbow;
        EXPECT_TRUE(
            ic::checkBinaryRuleSystem(in.hand1, in.hand2, in.flop, lookup, in.pattern, out));
        EXPECT_EQ(out.str(), "");
    }
}

// A class is inconsistent when it collects cases whose results differ. Rules and classes that are
// too coarse must be counted and reported.
TEST(RuleCheckers, ReportInconsistentRulesAndClasses) {
    std::ostringstream out;
    const auto always = [](const std::string&, char, char, char) { return true; };
    // Both rules hold for all cases. The expected count of 2 shows that the second rule is checked
    // too, although the first has already matched the same cases, and that rules are counted, not
    // cases.
    const std::vector<ic::CompositeRule> coarse{{"everything", {{"1", always}}},
                                                {"again", {{"1", always}}}};
    EXPECT_FALSE(
        ic::checkStringRuleSystem("AK", "QJ", "9h6d3s", coarse, BoardPattern::Rainbow, out));
    EXPECT_EQ(out.str(), kEsc + "[91m2 wrong rules used." + kEsc + "[0m");

    // The stream is reused and the whole text is compared, so the earlier message has to go first.
    out.str("");
    // All cases fall into the single class 0, hence a count of 1.
    EXPECT_FALSE(
        ic::checkBinaryRuleSystem("AK", "QJ", "9h6d3s", &alwaysZero, BoardPattern::Rainbow, out));
    EXPECT_EQ(out.str(), kEsc + "[91m1 wrong rules used." + kEsc + "[0m");

    // A rule that never holds collects nothing and is not inconsistent.
    out.str("");
    const auto never = [](const std::string&, char, char, char) { return false; };
    EXPECT_TRUE(ic::checkStringRuleSystem("AK", "QJ", "9h6d3s", {{"none", {{"0", never}}}},
                                          BoardPattern::FixedSuits, out));
    EXPECT_EQ(out.str(), "");
}

TEST(RuleCheckers, StopAtTheFirstCaseWithoutAClass) {
    std::ostringstream out;
    EXPECT_FALSE(ic::checkBinaryRuleSystem("AK", "QJ", "9h6d3s", &neverAClass,
                                           BoardPattern::FixedSuits, out));
    // Cases are sorted by hand 1's wins first: the first one reported is the best for hand 1.
    const std::string text = out.str();
    EXPECT_NE(text.find(" vs "), std::string::npos);
    EXPECT_NE(text.find(" on "), std::string::npos);
    // The message must end the output; 13 is the length of " had no rule.".
    EXPECT_EQ(text.substr(text.size() - 13), " had no rule.");
    // First and last occurrence coincide, so the message appears once although none of the 256
    // cases has a class.
    EXPECT_EQ(text.find("had no rule."), text.rfind("had no rule."));
    // The flop is printed as its decimal card mask, not as card text.
    const std::string flopMask = std::to_string(ic::getBoardFromNonSeperatedString("9h6d3s"));
    EXPECT_NE(text.find(" on " + flopMask + " had"), std::string::npos);
}

// Bad ranks, bad suits and wrong card counts must throw from the case builder and also through
// both checkers, instead of producing an empty or partial result.
TEST(RuleCheckers, RejectTextsThatNameNoCard) {
    const auto rules = ic::getRainbowStringCompositeRules();
    std::ostringstream out;
    // X is not a rank.
    EXPECT_THROW(ic::createHandBoardCasesWithEquity("AX", "QJ", "9h6d3s", BoardPattern::Rainbow),
                 std::runtime_error);
    // The flop has two cards instead of three.
    EXPECT_THROW(ic::createHandBoardCasesWithEquity("AK", "QJ", "9h6d", BoardPattern::Rainbow),
                 std::runtime_error);
    // Hand 1 is valid here; hand 2 has one rank only.
    EXPECT_THROW(ic::checkStringRuleSystem("AK", "Q", "9h6d3s", rules, BoardPattern::Rainbow, out),
                 std::runtime_error);
    // The bad character is a suit this time, and the fixed pattern is the one that keeps the
    // template's suits.
    EXPECT_THROW(
        ic::checkBinaryRuleSystem("AK", "QJ", "9x6d3s", &ic::findRuleIdxForHandsAndBoardRainbow,
                                  BoardPattern::FixedSuits, out),
        std::runtime_error);
}

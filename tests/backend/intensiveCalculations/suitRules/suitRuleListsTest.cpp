// The two rule lists: their shape, the code written from them, and their conditions against
// their predicates.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/suitRules/compositeRules.h"
#include "backend/intensiveCalculations/suitRules/suitRelationLookups.h"
#include "caseSupport.h"
#include "conditionInterpreter.h"
#include "support/sourceRoot.h"

namespace ic = backend::intensiveCalculations;
using suitRuleTest::allSuitCases;
using suitRuleTest::Condition;
using suitRuleTest::SuitCase;
using suitRuleTest::Terms;

namespace {

// Whole content of a file, read in binary so that line ends are compared as stored. A file that
// cannot be opened gives an empty text, just as an empty file does.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A path in a fresh temporary folder; the folder is removed with the object.
class TempPath {
public:
    // Creates the folder but not the file. mkdtemp writes the final name over the X characters, so
    // it needs a writable array and not a literal.
    explicit TempPath(const std::string& fileName) {
        char dir[] = "/tmp/suitRulesTestXXXXXX";
        dir_ = mkdtemp(dir);
        path_ = dir_ + "/" + fileName;
    }
    // The file goes first because rmdir removes only empty folders. The result of remove is
    // ignored, so a file that was never written does no harm.
    ~TempPath() {
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string dir_, path_;
};

// Compares the names and the condition texts in order; the predicates are not compared. The sizes
// are checked first, which keeps the index valid for both rules.
bool sameParts(const ic::CompositeRule& a, const ic::CompositeRule& b) {
    if (a.name != b.name || a.parts.size() != b.parts.size()) return false;
    for (std::size_t i = 0; i < a.parts.size(); ++i)
        if (a.parts[i].condition != b.parts[i].condition) return false;
    return true;
}

// Number of parts of each rule in list order, so that the shape of a list can be compared in one
// step.
std::vector<int> partCounts(const std::vector<ic::CompositeRule>& rules) {
    std::vector<int> counts;
    for (const auto& r : rules) counts.push_back(static_cast<int>(r.parts.size()));
    return counts;
}

}  // namespace

// Pins the list by position, because a rule's index is the class number the lookup returns.
// Inserting, removing or moving a rule renumbers the classes after it.
TEST(SuitRuleLists, NoRainbowListHasItsRepeatsAndShape) {
    const auto rules = ic::getNoRainbowStringCompositeRules();
    ASSERT_EQ(rules.size(), 58u);
    std::set<std::string> names;
    for (const auto& r : rules) names.insert(r.name);
    // 58 rules less the 14 repeats checked below.
    EXPECT_EQ(names.size(), 44u);
    // Rules 16 to 25 repeat 6 to 15.
    for (int i = 16; i <= 25; ++i) EXPECT_TRUE(sameParts(rules[i], rules[i - 10])) << i;
    // Rules 32 to 35 repeat 9 to 12, so those four occur three times in the list: rule 9 is also
    // 19 and 32.
    for (int i = 32; i <= 35; ++i) EXPECT_TRUE(sameParts(rules[i], rules[i - 23])) << i;

    int four = 0, five = 0;
    std::set<std::string> conditions;
    for (const auto& r : rules) {
        four += r.parts.size() == 4;
        five += r.parts.size() == 5;
        for (const auto& p : r.parts) conditions.insert(p.condition);
    }
    // 33 and 25 add up to 58, so no rule has any other number of parts.
    EXPECT_EQ(four, 33);
    EXPECT_EQ(five, 25);
    EXPECT_EQ(conditions.size(), 24u);

    EXPECT_EQ(rules[0].name, "A-sui-FD-B-sui-FD");
    // Each !! turns a term into 0 or 1, so the sum counts the terms that are not zero, and the
    // condition asks for exactly one.
    EXPECT_EQ(rules[0].parts[0].condition, "!!h1D + !!h1H + !!h1S + !!h1C == 1");
    EXPECT_EQ(rules[48].name, "A-off-B-sui-noBDFD-A-NoBDFD");
    EXPECT_EQ(rules[57].name, "A-off-B-off-A-noBDFD-B-noBDFD");
}

TEST(SuitRuleLists, RainbowListHasDistinctNamesAndShape) {
    const auto rules = ic::getRainbowStringCompositeRules();
    ASSERT_EQ(rules.size(), 37u);
    std::set<std::string> names;
    std::set<std::string> conditions;
    for (const auto& r : rules) {
        names.insert(r.name);
        for (const auto& p : r.parts) conditions.insert(p.condition);
    }
    EXPECT_EQ(names.size(), 37u);
    EXPECT_EQ(conditions.size(), 21u);

    // Five parts is the normal shape; the lines below set the exceptions, rules 21, 25, 35 and 36.
    std::vector<int> expected(37, 5);
    expected[25] = 4;
    expected[21] = expected[35] = 3;
    expected[36] = 2;
    EXPECT_EQ(partCounts(rules), expected);

    EXPECT_EQ(rules[0].name, "A-sui-BDFD-B-off-noSuitOfA-BDFDlowestBoardSuit");
    EXPECT_EQ(rules[26].name, "A-off-B-sui-BDFD-BDFDlowBoardSuit-noSuitOfB-A-noSuitOfB");
    // Written as tabled, blanks included.
    EXPECT_EQ(rules[9].parts[2].condition, " !!h2D + !!h2H + !!h2S + !!h2C == 1 ");
    // The double blank before || has to stay: the condition text is copied into the generated
    // chain, which another test compares byte for byte with the committed file.
    EXPECT_NE(rules[3].parts[3].condition.find("h2High))  || (!!h1C"), std::string::npos);
}

TEST(SuitRuleLists, EveryRuleOwnsItsParts) {
    auto rules = ic::getRainbowStringCompositeRules();
    // Taken as a copy, not a reference, so that it keeps the old text if the change below were to
    // reach rule 1.
    const std::string original = rules[1].parts[0].condition;
    rules[0].parts[0].condition = "changed";
    EXPECT_EQ(rules[1].parts[0].condition, original);
    // Every call builds a new list.
    EXPECT_EQ(ic::getRainbowStringCompositeRules()[0].parts[0].condition, original);
}

// The committed rule chains are exactly what the writer produces from the lists.
TEST(SuitRuleCode, CommittedChainsEqualRegeneratedOnes) {
    // Each rule list with the file that holds its chain. After a change to a list, its file has to
    // be written again with outputRuleCode or this test fails.
    const struct {
        std::vector<ic::CompositeRule> rules;
        const char* file;
    } chains[] = {
        {ic::getNoRainbowStringCompositeRules(), "noRainbowRuleChain.inc"},
        {ic::getRainbowStringCompositeRules(), "rainbowRuleChain.inc"},
    };
    for (const auto& chain : chains) {
        TempPath output(chain.file);
        ASSERT_TRUE(ic::outputRuleCode(chain.rules, output.path()));
        // Opened separately because readFile returns the same empty text for a missing file as for
        // an empty one.
        std::ifstream written(output.path(), std::ios::binary);
        ASSERT_TRUE(written.good()) << "no file written for " << chain.file;
        const std::string regenerated = readFile(output.path());
        ASSERT_FALSE(regenerated.empty());
        // The committed file is read from the source tree, not from the temporary folder.
        const std::string committed =
            readFile(testSupport::sourcePath(SUIT_RULES_SOURCE_DIR) + "/" + chain.file);
        // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both chains in
        // full.
        EXPECT_TRUE(regenerated == committed)
            << chain.file << " differs from the chain written from its rule list";
    }
}

// The first rule opens with if and later ones with else if, which makes the chain take the first
// match. Each condition gets its own parentheses, so "(c & d)" ends up with two pairs, and &&
// joins all but the last. The index is the position in the list: two rules with the same name
// still get 1 and 2.
TEST(SuitRuleCode, WritesTheChainLayout) {
    // Fills the predicate of each part; the expected text is built from names and conditions
    // alone.
    const auto yes = [](const std::string&, char, char, char) { return true; };
    const std::vector<ic::CompositeRule> rules{
        {"first", {{"a == 1", yes}, {"b", yes}, {"(c & d)", yes}}},
        {"second", {{"x", yes}}},
        {"second", {{"x", yes}}},
    };
    TempPath output("chain.inc");
    ASSERT_TRUE(ic::outputRuleCode(rules, output.path()));
    EXPECT_EQ(readFile(output.path()),
              "// first\n"
              "if(\n"
              "\t(a == 1) &&\n"
              "\t(b) &&\n"
              "\t((c & d))\n"
              "\t){\n"
              "\t\truleIdx = 0;\n"
              "\t}\n"
              "// second\n"
              "else if(\n"
              "\t(x)\n"
              "\t){\n"
              "\t\truleIdx = 1;\n"
              "\t}\n"
              "// second\n"
              "else if(\n"
              "\t(x)\n"
              "\t){\n"
              "\t\truleIdx = 2;\n"
              "\t}\n");
}

TEST(SuitRuleCode, EmptyListReplacesContentWithNothing) {
    TempPath output("empty.inc");
    { std::ofstream(output.path()) << "old content"; }
    // Having nothing to write still counts as success, and the old content must be gone.
    ASSERT_TRUE(ic::outputRuleCode({}, output.path()));
    EXPECT_EQ(readFile(output.path()), "");
}

TEST(SuitRuleCode, ReportsAFileThatCannotBeOpened) {
    // TempPath creates its own folder but not the one inside this name, so the file cannot be
    // opened for writing.
    TempPath output("missing-folder/chain.inc");
    EXPECT_FALSE(ic::outputRuleCode(ic::getRainbowStringCompositeRules(), output.path()));
    EXPECT_FALSE(std::ifstream(output.path()).good());
}

namespace {

// Conditions and predicates of one list, evaluated per entry on each case.
class ListReading {
public:
    // Builds each condition once, since it is evaluated on thousands of cases. The loop reads
    // rules_, because the parameter has been moved from by then.
    explicit ListReading(std::vector<ic::CompositeRule> rules) : rules_(std::move(rules)) {
        for (const auto& r : rules_) {
            conditions_.emplace_back();
            for (const auto& p : r.parts) conditions_.back().emplace_back(p.condition);
        }
    }
    std::size_t size() const { return rules_.size(); }

    // A rule holds when all its parts hold; the first one that fails ends the check.
    bool byConditions(std::size_t entry, const Terms& terms) const {
        for (const auto& c : conditions_[entry])
            if (!c.evaluate(terms)) return false;
        return true;
    }
    // Same reading through the predicates, which work on the text and the suit letters of the case
    // instead of on terms. The missing, repeated and other suits must be set in the case
    // beforehand.
    bool byPredicates(std::size_t entry, const SuitCase& c) const {
        const std::string text = withRankNumbers(c.text);
        for (const auto& p : rules_[entry].parts)
            if (!p.predicate(text, c.missing, c.repeated, c.other)) return false;
        return true;
    }
    // Index of the first rule that holds, as the generated if / else if chain would choose it, or
    // -1 if none does.
    int firstByConditions(const Terms& terms) const {
        for (std::size_t i = 0; i < size(); ++i)
            if (byConditions(i, terms)) return static_cast<int>(i);
        return -1;
    }
    // Counterpart of firstByConditions for the predicates, with the same order and the same -1.
    int firstByPredicates(const SuitCase& c) const {
        for (std::size_t i = 0; i < size(); ++i)
            if (byPredicates(i, c)) return static_cast<int>(i);
        return -1;
    }

private:
    // The checkers hand the predicates rank numbers in place of rank characters.
    static std::string withRankNumbers(std::string text) {
        // These are the rank positions in "AhKh QsJs Th9h2c". Each becomes its raw number, 0 for
        // 2, 8 for T and 12 for A, so that ranks compare correctly; as characters, A would sort
        // below K.
        for (int pos : {0, 2, 5, 7, 10, 12, 14})
            text[pos] = static_cast<char>(std::string("23456789TJQKA").find(text[pos]));
        return text;
    }

    std::vector<ic::CompositeRule> rules_;
    // Runs parallel to rules_: conditions_[i][j] belongs to rules_[i].parts[j].
    std::vector<std::vector<Condition>> conditions_;
};

// Ranks of hand 1, hand 2 and the flop, each group written from its highest card down. Suits are
// added later by allSuitCases.
struct RankSet {
    int a1, b1, a2, b2, f0, f1, f2;
};

// Rank situations: unrelated ranks, shared ranks between the hands and with the flop, paired
// and trips flops; ranks 12 = A down to 0 = 2.
const RankSet kUnpairedRanks[] = {
    {12, 11, 10, 9, 7, 4, 1},    // AK QJ on 963
    {12, 11, 12, 10, 11, 5, 0},  // AK AQ on K72
    {12, 11, 11, 10, 5, 5, 0},   // AK KQ on 772
    {8, 7, 6, 5, 5, 5, 5},       // T9 87 on 777
    {3, 0, 12, 1, 12, 3, 0},     // 52 A3 on A52
};
// Kept apart from the unpaired ranks because checkList does not compare these entry by entry. The
// last row uses all four sevens.
const RankSet kPairedRanks[] = {
    {12, 12, 11, 11, 7, 4, 1},  // AA KK on 963
    {10, 10, 12, 11, 7, 4, 1},  // QQ AK on 963
    {12, 11, 10, 10, 5, 5, 0},  // AK QQ on 772
    {5, 5, 12, 5, 5, 3, 0},     // 77 A7 on 752
};

// Checks conditions against predicates entry by entry (unpaired hands written higher card
// first), and the compiled lookup against first-match use of the conditions on every case.
void checkList(const ListReading& list, bool rainbowList,
               int (*lookup)(const std::uint64_t&, const std::uint64_t&, const std::uint64_t&)) {
    // Counts the cases that get past the flop filter, for the check at the end.
    int compared = 0;
    std::vector<std::pair<RankSet, bool>> rankSets;  // (ranks, a hand is paired)
    for (const RankSet& r : kUnpairedRanks) rankSets.emplace_back(r, false);
    for (const RankSet& r : kPairedRanks) rankSets.emplace_back(r, true);
    {
        for (const auto& [r, paired] : rankSets) {
            for (const SuitCase& c : allSuitCases(r.a1, r.b1, r.a2, r.b2, r.f0, r.f1, r.f2)) {
                // Skips flops of the other kind: the rainbow list is used only on flops without a
                // repeated suit, the other list only on flops with one.
                if (suitRuleTest::repeatsSuit(c.flop) == rainbowList) continue;
                const Terms terms(c.hand1, c.hand2, c.flop);
                const int first = list.firstByConditions(terms);
                // Ties the compiled lookup to the list. Both the conditions and their order
                // matter, since the first rule that holds decides.
                ASSERT_EQ(lookup(c.hand1, c.hand2, c.flop), first) << c.text;
                // The lookup and the list could agree on -1, so a case without a class has to be
                // ruled out separately.
                ASSERT_NE(first, -1) << c.text;
                ++compared;
                // The predicates read a pair's cards in written order, which the conditions do not
                // know, so the two may differ here.
                if (paired) continue;
                // Compares all entries and not just the first match, so that a difference in a
                // rule hidden behind an earlier match still shows.
                for (std::size_t e = 0; e < list.size(); ++e)
                    ASSERT_EQ(list.byConditions(e, terms), list.byPredicates(e, c))
                        << "entry " << e << " on " << c.text;
            }
        }
    }
    // Makes sure the loops did real work; a filter that skipped everything would otherwise pass.
    EXPECT_GT(compared, 10000);
}

}  // namespace

// The flag, the list and the lookup must belong to the same kind of flop.
TEST(SuitRuleLists, NoRainbowConditionsMatchPredicatesAndLookup) {
    checkList(ListReading(ic::getNoRainbowStringCompositeRules()), false,
              &ic::findRuleIdxForHandsAndBoardNoRainbow);
}

TEST(SuitRuleLists, RainbowConditionsMatchPredicatesAndLookup) {
    checkList(ListReading(ic::getRainbowStringCompositeRules()), true,
              &ic::findRuleIdxForHandsAndBoardRainbow);
}

// Makes the comparison that checkList leaves out for pairs, here for AA against KK on 963 and for
// the rainbow list only.
TEST(SuitRuleLists, RainbowPredicatesAgreeForTwoPairedHands) {
    const ListReading list(ic::getRainbowStringCompositeRules());
    for (const SuitCase& c : allSuitCases(12, 12, 11, 11, 7, 4, 1)) {
        if (suitRuleTest::repeatsSuit(c.flop)) continue;
        const Terms terms(c.hand1, c.hand2, c.flop);
        for (std::size_t e = 0; e < list.size(); ++e)
            ASSERT_EQ(list.byConditions(e, terms), list.byPredicates(e, c)) << e << " " << c.text;
    }
}

// With a pair whose first card is not the one of the other hand's suit, the predicates read a
// different card than the conditions.
TEST(SuitRuleLists, PairsWrittenInTheOtherOrderCanDiffer) {
    // Builds a case from a text such as "AhKh QdQh 9h6d3s", with the groups starting at 0, 5 and
    // 10. The suit letters are not filled in here; callers set the ones the predicates need.
    const auto caseOf = [](const std::string& text) {
        SuitCase c;
        c.text = text;
        c.hand1 = ic::getBoardFromNonSeperatedString(text.substr(0, 4));
        c.hand2 = ic::getBoardFromNonSeperatedString(text.substr(5, 4));
        c.flop = ic::getBoardFromNonSeperatedString(text.substr(10, 6));
        return c;
    };
    const ListReading rainbow(ic::getRainbowStringCompositeRules());
    SuitCase c = caseOf("AhKh QdQh 9h6d3s");
    // The flop has hearts, diamonds and spades, so clubs are missing.
    c.missing = 'c';
    EXPECT_EQ(rainbow.firstByConditions(Terms(c.hand1, c.hand2, c.flop)), 5);
    // QdQh and QhQd have the same mask, so the conditions give 5 for both. The predicates go by
    // the card written first and give 8 when that is the diamond.
    EXPECT_EQ(rainbow.firstByPredicates(c), 8);
    c = caseOf("AhKh QhQd 9h6d3s");
    c.missing = 'c';
    EXPECT_EQ(rainbow.firstByPredicates(c), 5);

    const ListReading noRainbow(ic::getNoRainbowStringCompositeRules());
    // Hearts are repeated on this flop and the spade is the other suit.
    c = caseOf("AdAh KdQc 2h3h4s");
    c.missing = 'c';
    c.repeated = 'h';
    c.other = 's';
    EXPECT_EQ(noRainbow.firstByConditions(Terms(c.hand1, c.hand2, c.flop)), 55);
    EXPECT_EQ(noRainbow.firstByPredicates(c), 56);
    c = caseOf("AhAd KdQc 2h3h4s");
    // caseOf returned a new case, so the three suit letters have to be set again.
    c.missing = 'c';
    c.repeated = 'h';
    c.other = 's';
    // With the heart written first, the predicates agree with the conditions on 55; with the
    // diamond first they gave 56.
    EXPECT_EQ(noRainbow.firstByPredicates(c), 55);
}

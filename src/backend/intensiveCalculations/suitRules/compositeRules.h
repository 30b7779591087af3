#pragma once

// Suit-relation rules as data.
//
// Each lookup that classifies two hands on a flop by suit relation is first written down as an
// ordered list of composite rules. Every part of a rule states its test twice: as condition text
// over the lookup's terms (h1D, boardD2, h2High, boardSMid, ...), from which outputRuleCode writes
// the lookup's if / else-if chain, and as a predicate over a case string, with which the rule
// checkers classify generated cases without the generated code.
//
// Case string: 16 characters "AhKd QsJc 9h6d3s": hand 1's two cards, a blank, hand 2's two cards,
// a blank, the three flop cards. The predicates read only the suit positions 1, 3 (hand 1's first
// and second card), 6, 8 (hand 2), 11, 13, 15 (the flop's high, middle and low card) and three
// suit characters: a suit the flop lacks, the suit the flop holds twice and the flop's other suit.

#include <functional>
#include <string>
#include <vector>

namespace backend::intensiveCalculations {

// Predicate of one rule part: (case string, missing suit, repeated suit, other suit) -> holds.
using CaseStringPredicate = std::function<bool(const std::string&, char, char, char)>;

// One test of a rule: the condition written into the generated lookup and the same test on a
// case string.
struct StringRule {
    std::string condition;
    CaseStringPredicate predicate;
};

// A named rule that holds when all its parts hold.
struct CompositeRule {
    std::string name;
    std::vector<StringRule> parts;
};

// The rule list for flops on which one suit occurs two or three times (58 rules).
std::vector<CompositeRule> getNoRainbowStringCompositeRules();

// The rule list for flops of three different suits (37 rules).
std::vector<CompositeRule> getRainbowStringCompositeRules();

// Writes the if / else-if chain of a rule list to the named file, replacing its content. The
// code around the chain declares `int ruleIdx = -1`, computes the terms and returns ruleIdx.
// Returns false, without writing anything, when the file cannot be opened, and false when
// writing fails.
bool outputRuleCode(const std::vector<CompositeRule>& rules, const std::string& fileName);

}  // namespace backend::intensiveCalculations

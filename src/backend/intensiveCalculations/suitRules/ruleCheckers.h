#pragma once

// Console checkers of the suit-relation rules.
//
// For two hands given by their ranks and a flop given by its ranks, they generate every
// assignment of suits, compute each case's exact heads-up result, classify the cases with the
// predicates of a rule list or with a generated lookup, and report the rules or classes that
// hold cases of different results. Cases of different flops with the same suit pattern relative
// to the flop fall into one group, so a two-tone pattern can report rules of the repeated-suit
// list as inconsistent although each flop on its own is classified soundly.

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/suitRules/compositeRules.h"

namespace backend::intensiveCalculations {

// Which suit assignments of the flop are generated; any other value generates all of them.
enum class BoardPattern : int {
    Rainbow = 0,     // three different suits
    TwoTone = 1,     // exactly two suits
    Monotone = 2,    // one suit
    FixedSuits = 3,  // only the suits written in the flop template
};

// One generated case: the case string ("AhKd QsJc 9h6d3s"), the completions hand 1 wins and half
// the completions that tie, truncated.
struct HandBoardCase {
    std::string caseString;
    std::int32_t wins = 0;
    std::int32_t tieShare = 0;
};

using SuitRelationLookup = int (*)(const std::uint64_t&, const std::uint64_t&,
                                   const std::uint64_t&);

// Card text rendered for a colour console: each suit letter becomes its coloured symbol.
std::string colorCards(std::string cards);

// Every suit assignment of the hands' ranks (two characters each, higher rank first) and the flop
// template (rank, suit, rank, suit, rank, suit, ranks from the highest down) that the pattern
// admits, with its exact heads-up result. Throws std::runtime_error("Invalid card.") for a rank
// text or template that names no card.
std::vector<HandBoardCase> createHandBoardCasesWithEquity(const std::string& hand1Ranks,
                                                          const std::string& hand2Ranks,
                                                          std::string flopTemplate,
                                                          BoardPattern pattern);

// Classifies the cases with the predicates of every rule of the list; a rule is inconsistent
// when its cases do not all have the same result. Prints the number of inconsistent rules (when
// there are any) to out; returns true when there are none.
bool checkStringRuleSystem(const std::string& hand1Ranks, const std::string& hand2Ranks,
                           const std::string& flopTemplate, const std::vector<CompositeRule>& rules,
                           BoardPattern pattern, std::ostream& out = std::cout);

// Classifies the cases with a lookup; returns false at the first case without a class (printed
// to out) or when some class holds cases of different results (their number is printed).
bool checkBinaryRuleSystem(const std::string& hand1Ranks, const std::string& hand2Ranks,
                           const std::string& flopTemplate, SuitRelationLookup lookup,
                           BoardPattern pattern, std::ostream& out = std::cout);

}  // namespace backend::intensiveCalculations

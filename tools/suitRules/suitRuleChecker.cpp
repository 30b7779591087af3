// Checks a suit-relation rule list, or the lookup generated from it, on every suit assignment of
// two hands' ranks and a flop template.
//
// Usage: suit_rule_checker <rules|lookup> <norainbow|rainbow> <hand 1 ranks> <hand 2 ranks>
//                          <flop template> [rainbow|twotone|monotone|fixed|all]
// Example: suit_rule_checker lookup rainbow AK QJ 9h6d3s rainbow
// Exits with 0 when everything is consistent, 1 when not, 2 on bad arguments.

#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

#include "backend/intensiveCalculations/suitRules/compositeRules.h"
#include "backend/intensiveCalculations/suitRules/ruleCheckers.h"
#include "backend/intensiveCalculations/suitRules/suitRelationLookups.h"

namespace ic = backend::intensiveCalculations;

namespace {

int usage(const char* program) {
    std::cerr << "Usage: " << program
              << " <rules|lookup> <norainbow|rainbow> <hand 1 ranks> <hand 2 ranks> <flop template>"
                 " [rainbow|twotone|monotone|fixed|all]\n"
                 "Hand ranks are two characters, higher rank first (AK, QQ); the flop template is"
                 " three cards from the highest rank down (9h6d3s).\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) return usage(argv[0]);
    const std::string mode = argv[1], list = argv[2];
    const std::string hand1 = argv[3], hand2 = argv[4], flop = argv[5];
    const std::map<std::string, ic::BoardPattern> patterns{
        {"rainbow", ic::BoardPattern::Rainbow},     {"twotone", ic::BoardPattern::TwoTone},
        {"monotone", ic::BoardPattern::Monotone},   {"fixed", ic::BoardPattern::FixedSuits},
        {"all", static_cast<ic::BoardPattern>(-1)},
    };
    const std::string patternName = argc == 7 ? argv[6] : "all";
    if ((mode != "rules" && mode != "lookup") || (list != "norainbow" && list != "rainbow") ||
        !patterns.count(patternName))
        return usage(argv[0]);
    const ic::BoardPattern pattern = patterns.at(patternName);

    try {
        bool consistent;
        if (mode == "rules") {
            const auto rules = list == "rainbow" ? ic::getRainbowStringCompositeRules()
                                                 : ic::getNoRainbowStringCompositeRules();
            consistent = ic::checkStringRuleSystem(hand1, hand2, flop, rules, pattern);
        } else {
            const ic::SuitRelationLookup lookup = list == "rainbow"
                                                      ? &ic::findRuleIdxForHandsAndBoardRainbow
                                                      : &ic::findRuleIdxForHandsAndBoardNoRainbow;
            consistent = ic::checkBinaryRuleSystem(hand1, hand2, flop, lookup, pattern);
        }
        std::cout << (consistent ? "consistent" : "\ninconsistent") << "\n";
        return consistent ? 0 : 1;
    } catch (const std::runtime_error& error) {
        std::cerr << error.what() << " Check the ranks and the flop template.\n";
        return 2;
    }
}

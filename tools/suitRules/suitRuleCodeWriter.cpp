// Writes the if / else-if chain of one of the two suit-relation rule lists to a file.
//
// Usage: suit_rule_code_writer <norainbow|rainbow> <output file>

#include <iostream>
#include <string>

#include "backend/intensiveCalculations/suitRules/compositeRules.h"

namespace ic = backend::intensiveCalculations;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: " << argv[0] << " <norainbow|rainbow> <output file>\n";
        return 2;
    }
    const std::string list = argv[1];
    const std::string output = argv[2];
    if (list != "norainbow" && list != "rainbow") {
        std::cerr << "Unknown rule list \"" << list << "\": use norainbow or rainbow.\n";
        return 2;
    }
    const auto rules = list == "norainbow" ? ic::getNoRainbowStringCompositeRules()
                                           : ic::getRainbowStringCompositeRules();
    if (!ic::outputRuleCode(rules, output)) {
        std::cerr << "Cannot write " << output << ".\n";
        return 1;
    }
    std::cout << rules.size() << " rules written to " << output << "\n";
    return 0;
}

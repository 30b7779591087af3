/*
 * Prints a rule list as one if / else-if chain in which a rule's list position becomes its
 * ruleIdx, so reordering the list renumbers the results.
 */
#include "backend/intensiveCalculations/suitRules/compositeRules.h"

#include <fstream>

namespace backend::intensiveCalculations {

bool outputRuleCode(const std::vector<CompositeRule>& rules, const std::string& fileName) {
    std::ofstream out(fileName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out.is_open()) return false;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const CompositeRule& rule = rules[i];
        out << "// " << rule.name << "\n";
        // The name comment stands between a closing brace and this else, which C++ permits.
        if (i != 0) out << "else ";
        out << "if(\n";
        for (std::size_t p = 0; p < rule.parts.size(); ++p) {
            out << "\t(" << rule.parts[p].condition << ")";
            if (p + 1 != rule.parts.size()) out << " &&";
            out << "\n";
        }
        out << "\t){\n\t\truleIdx = " << i << ";\n\t}\n";
    }
    out.close();
    // close flushes the buffer, so a late write error shows only now.
    return !out.fail();
}

}  // namespace backend::intensiveCalculations

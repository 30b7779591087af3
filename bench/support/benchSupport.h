#pragma once

// Inputs shared by the benchmarks.

#include <string>

namespace benchSupport {

// Technical text of every starting-hand class: all 1326 hands.
inline std::string allClasses() {
    const std::string ranks = "AKQJT98765432";
    std::string text;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        for (std::size_t j = i; j < ranks.size(); ++j) {
            if (!text.empty()) text += ',';
            if (i == j) {
                text += std::string{ranks[i], ranks[i]};
            } else {
                text += std::string{ranks[i], ranks[j], 's'} + ',' +
                        std::string{ranks[i], ranks[j], 'o'};
            }
        }
    }
    return text;
}

}  // namespace benchSupport

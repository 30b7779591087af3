#pragma once

// Heavily weighted ranges: every one of the 169 starting-hand classes in a weight group of its
// own, the costliest shape of a range (169 groups of 169 classes each).

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace testSupport {

// The class names in grid-index order (pair 14 l, suited 13 h + l, offsuit 13 l + h).
inline std::vector<std::string> heavyRangeClassNames() {
    const std::string ranks = "23456789TJQKA";
    std::vector<std::string> names;
    for (int i = 0; i < 13; ++i) {
        for (int j = 0; j < 13; ++j) {
            if (i == j) {
                names.push_back(std::string{ranks[i], ranks[i]});
            } else if (i < j) {
                names.push_back(std::string{ranks[j], ranks[i], 's'});
            } else {
                names.push_back(std::string{ranks[i], ranks[j], 'o'});
            }
        }
    }
    return names;
}

// User range text with every class at a weight of its own (distinct weights from 0.1 % to
// 99.9 %, drawn from the seed), groups in descending weight as the range writes them.
inline std::string heavyRangeText(unsigned seed = 0) {
    std::vector<int> weights(999);
    std::iota(weights.begin(), weights.end(), 1);
    std::mt19937 random(seed);
    std::shuffle(weights.begin(), weights.end(), random);
    const std::vector<std::string> names = heavyRangeClassNames();
    std::vector<std::pair<int, std::string>> groups;
    for (std::size_t i = 0; i < names.size(); ++i) groups.emplace_back(weights[i], names[i]);
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string text;
    for (const auto& [weight, name] : groups) {
        const std::string tag = std::to_string(weight / 10) + '.' + std::to_string(weight % 10);
        text += '[' + tag + ']' + name + "[/" + tag + ']';
    }
    return text;
}

// The same classes all at full weight.
inline std::string heavyRangeClassesAtOneWeight() {
    std::string text;
    for (const std::string& name : heavyRangeClassNames()) {
        if (!text.empty()) text += ',';
        text += name;
    }
    return text;
}

// The largest count from low to high that beyond(count) finds within a limit (beyond grows with
// the count; low is within), found by halving: the count at which one more goes beyond.
template <typename Beyond>
int largestWithin(int low, int high, Beyond&& beyond) {
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (beyond(middle)) {
            high = middle - 1;
        } else {
            low = middle;
        }
    }
    return low;
}

}  // namespace testSupport

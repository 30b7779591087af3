#pragma once

// Heavily weighted ranges: every one of the 169 starting-hand classes in a weight group of its
// own, the costliest shape of a range (169 groups of 169 classes each).

#include <algorithm>
#include <cctype>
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

// The same text with every weight group "[w]hands[/w]" written as hands with fractions, the form
// solvers export ("[50.0]AA,KK[/50.0]" becomes "AA:0.500,KK:0.500"); the rest stays as it is.
// Applied to whole files, it rewrites each range text they hold.
inline std::string inFractionsForm(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t i = 0;
    bool afterGroup = false;
    while (i < text.size()) {
        const std::size_t close = text[i] == '[' ? text.find(']', i) : std::string::npos;
        if (close == std::string::npos || text.compare(i, 2, "[/") == 0) {
            out += text[i++];
            afterGroup = false;
            continue;
        }
        const std::string weight = text.substr(i + 1, close - i - 1);
        const std::string closing = "[/" + weight + "]";
        const std::size_t end = text.find(closing, close);
        if (weight.empty() || weight.find_first_not_of("0123456789.") != std::string::npos ||
            end == std::string::npos) {
            out += text[i++];
            afterGroup = false;
            continue;
        }
        const int thousandths = static_cast<int>(std::stod(weight) * 10.0 + 0.5);
        std::string fraction = "1";
        if (thousandths < 1000) {
            const std::string digits = std::to_string(1000 + thousandths);
            fraction = "0." + digits.substr(1);
        }
        const std::string hands = text.substr(close + 1, end - close - 1);
        std::size_t start = 0;
        while (start <= hands.size()) {
            std::size_t comma = hands.find(',', start);
            if (comma == std::string::npos) comma = hands.size();
            if (comma > start) {
                const bool handBefore =
                    !out.empty() &&
                    (std::isalnum(static_cast<unsigned char>(out.back())) || out.back() == '+');
                if (afterGroup || handBefore) out += ',';
                out += hands.substr(start, comma - start) + ':' + fraction;
                afterGroup = true;
            }
            start = comma + 1;
        }
        i = end + closing.size();
    }
    return out;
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

#pragma once

// The costliest ranges a file can hold: every one of the 169 hand classes in a weight group of
// its own (as ranges exported by a solver come), and files made of them for the readers'
// benchmarks.

#include <algorithm>
#include <string>
#include <vector>

#include "support/heavyRanges.h"

namespace benchSupport {

// A weight in thousandths as the weighted range text tags it ("40.3").
inline std::string heavyRangeTag(int thousandths) {
    return std::to_string(thousandths / 10) + "." + std::to_string(thousandths % 10);
}

// User range text: class k at the weight base + step * ((k + shift) % 169) thousandths, each in a
// group of its own when step is not 0 (base + 168 * step must stay within 1 to 999). Ranges of
// other shifts or bases have other texts, so that no reader can take one for another.
inline std::string heavyRangeTextOfWeights(int base, int step, int shift = 0) {
    std::string text;
    const std::vector<std::string> classes = testSupport::heavyRangeClassNames();
    const int count = static_cast<int>(classes.size());
    for (int k = 0; k < count; ++k) {
        const std::string tag = heavyRangeTag(base + step * ((k + shift) % count));
        text += "[" + tag + "]" + classes[static_cast<std::size_t>(k)] + "[/" + tag + "]";
    }
    return text;
}

// Training sets of `ranges` such ranges, in scenarios of five (the range to train, the reaction
// tree's range and three reaction ranges that together fit it), 100 scenarios a set.
inline std::string heavyTrainingSetsText(int ranges) {
    std::string text = "[";
    int scenarios = 0;
    int written = 0;
    int set = 0;
    while (written < ranges) {
        if (scenarios % 100 == 0) {
            if (set > 0) text += "]},";
            text += R"({"identifier":"{set)" + std::to_string(set) + R"(}","label":"Heavy )" +
                    std::to_string(set) + R"(","trainingScenarios":[)";
            ++set;
        } else {
            text += ',';
        }
        const int children = std::min(3, std::max(0, ranges - written - 2));
        // Texts of their own: the shift runs through the classes, the base through what is left.
        const int shift = scenarios % 169;
        const int offset = scenarios / 169;
        const std::string trained = heavyRangeTextOfWeights(100 + offset % 50, 5, shift);
        const std::string reactionRoot = heavyRangeTextOfWeights(400 + offset % 80, 3, shift);
        const std::string reactionChild = R"({"children":null,"range":")" +
                                          heavyRangeTextOfWeights(100 + offset % 20, 1, shift) +
                                          R"("})";
        std::string actions;
        std::string childTexts;
        for (int c = 0; c < children; ++c) {
            actions += std::string(c > 0 ? "," : "") + (c % 2 == 0 ? R"("RAISE")" : R"("FOLD")");
            childTexts += std::string(c > 0 ? "," : "") + reactionChild;
        }
        text += R"({"actionForReactionRangeIndex":)" +
                (children > 0 ? "[" + actions + "]" : std::string("null")) +
                R"(,"identifier":"{scenario)" + std::to_string(scenarios) +
                R"(}","position":"BTN","previousActions":null,)"
                R"("rangeToTrain":{"children":null,"range":")" +
                trained + R"("},"reactionRangeTree":{"children":)" +
                (children > 0 ? "[" + childTexts + "]" : std::string("null")) + R"(,"range":")" +
                reactionRoot + R"("}})";
        written += 2 + children;
        ++scenarios;
    }
    return text + "]}]";
}

// A range-tree exchange file: one folder of `ranges` such ranges.
inline std::string heavyRangeTreeText(int ranges) {
    std::string text = "<CorvaneTree version=\"2.0\">\n<folder name=\"Heavy\">\n";
    for (int i = 0; i < ranges; ++i) {
        text += R"(<range name="Range )" + std::to_string(i) + R"(" text=")" +
                heavyRangeTextOfWeights(100 + (i / 169) % 50, 5, i % 169) +
                R"(" usesColor="false" exclusive="false"/>)" + "\n";
    }
    return text + "</folder>\n</CorvaneTree>\n";
}

}  // namespace benchSupport

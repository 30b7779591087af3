#pragma once

// Small builders shared by the hand-matrix model tests: cards by text, cells by label, range
// families of a parent range with colour groups.

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/element.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"

namespace matrixTest {

inline unsigned long long card(const std::string& text) {
    return backend::intensiveCalculations::getIndexByCards(text);
}

// The two-card mask of a hand text such as "AsKs".
inline unsigned long long hand(const std::string& text) {
    return card(text.substr(0, 2)) | card(text.substr(2, 2));
}

// Grid index of a class text such as "AKs", "AKo" or "AA".
inline int classIndex(const std::string& text) {
    const auto suitClass = text.size() == 2 ? backend::range::Element::Suits::pair
                           : text[2] == 's' ? backend::range::Element::Suits::suited
                                            : backend::range::Element::Suits::offsuit;
    return backend::range::Element(text[0], text[1], suitClass).index;
}

// Matrix row and column of a grid index.
inline int rowOf(int index) {
    return (168 - index) / 13;
}
inline int columnOf(int index) {
    return (168 - index) % 13;
}

inline backend::range::ColorPair colorPair(int red, int green, int blue) {
    return backend::range::ColorPair{red, green, blue, red / 2, green / 2, blue / 2, true};
}

inline void setRange(backend::range::HandRange& range, const std::string& userText) {
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(userText);
}

// A tree with one top range (everything at 100 %) and the given number of colour groups below it.
struct Family {
    backend::range::Tree tree;
    backend::range::TreeRangeNode* top = nullptr;
    std::vector<backend::range::TreeRangeNode*> groups;

    explicit Family(int groupCount, bool exclusive = false) {
        top = tree.GetRoot().AddChild<backend::range::TreeRangeNode>(
            "Player 1 opening range", false, colorPair(200, 200, 200));
        top->GetRange() = backend::range::HandRange::CreateRandomRange();
        for (int group = 0; group < groupCount; ++group) {
            groups.push_back(top->AddChild<backend::range::TreeRangeNode>(
                "Color group " + std::to_string(group + 1), exclusive,
                colorPair(60 * group + 40, 250 - 60 * group, 120)));
        }
    }
};

// Checks the model's structure now and on every later signal.
inline std::unique_ptr<QAbstractItemModelTester> attachTester(QAbstractItemModel* model) {
    return std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

}  // namespace matrixTest

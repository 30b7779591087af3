/*
 * Parses the comma-separated class list into elements with combination counts, then answers
 * percentage bands by walking it from the strongest class and adding up combinations. The parsed
 * list is a function-local static: the first request builds it and later ones only read it.
 */
#include "backend/range/preflopOrder.h"

#include <cmath>
#include <string_view>

#include "backend/algorithms/textPieces.h"

namespace backend::range {

namespace {

struct OrderedClass {
    Element element;
    int combinations;
};

std::vector<OrderedClass> buildOrder() {
    std::vector<OrderedClass> order;
    order.reserve(169);
    backend::algorithms::forEachPiece(kPreflopOrder, ',', [&](std::string_view text) {
        if (text.size() < 2) return;
        if (text[0] == text[1]) {
            order.push_back({Element(text[0], text[1], Element::Suits::pair), 6});
        } else if (text.size() > 2 && text[2] == 's') {
            order.push_back({Element(text[0], text[1], Element::Suits::suited), 4});
        } else {
            order.push_back({Element(text[0], text[1], Element::Suits::offsuit), 12});
        }
    });
    return order;
}

const std::vector<OrderedClass>& preflopClasses() {
    static const std::vector<OrderedClass> order = buildOrder();
    return order;
}

double clampFraction(double value) {
    if (std::isnan(value) || value < 0.0) return 0.0;
    return value > 1.0 ? 1.0 : value;
}

}  // namespace

std::vector<Element> classesInPercentageBand(double from, double to) {
    from = clampFraction(from);
    to = clampFraction(to);
    const int upper = static_cast<int>(to * 1326.0 + 0.5);
    const int lower = static_cast<int>(from * 1326.0 + 0.5);
    std::vector<Element> band;
    int cumulative = 0;
    // For 0.05 to 0.1 the rounded bounds are 66 and 133: 88 is the first class to reach the lower
    // one (running count 70), A9s ends at 130, and 77 at 136 stops the walk.
    for (const OrderedClass& entry : preflopClasses()) {
        cumulative += entry.combinations;
        if (cumulative > upper) break;
        if (cumulative >= lower) band.push_back(entry.element);
    }
    return band;
}

}  // namespace backend::range

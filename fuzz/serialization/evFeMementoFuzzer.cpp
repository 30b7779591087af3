// An EV/FE memento from outside (an analysis file, a converted hand history) loaded into a live
// orchestrator against the range trees of a known line.
//
// Loading may fail with an exception; then the live tree must be exactly as before. When it
// succeeds, the loaded tree is written again and must read back to the same value: the same
// elements and attributes, every text the same (a name or label the writer could not write as
// read, such as one with a character XML cannot hold, would read back as another text), numbers
// within the writer's six decimals; its memento then settles after one more reading, and its
// first line must be prunable (pruning destroys the range nodes the memento's paths chose). A
// crash, a sanitizer report or a broken check is a finding.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/rapidXml.h"
#include "evFeTestSupport.h"

namespace {

using serializationTest::mementoOf;
using serializationTest::Orchestrator;

[[noreturn]] void fail(const char* what, const std::string& document) {
    std::fprintf(stderr, "%s\n%s\n", what, document.c_str());
    std::abort();
}

using Element = rapidxml::xml_node<>;

// A number as the writer prints amounts and counts, or nothing.
bool numberOf(std::string_view text, double& value) {
    if (text.empty() || text.size() > 64) return false;
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(value);
}

// Whether two mementos hold the same value: elements and attributes alike, texts equal, numbers
// equal to six decimals of their size.
bool sameValue(const Element* a, const Element* b) {
    if (a == nullptr || b == nullptr) return a == b;
    const auto text = [](const char* data, std::size_t size) {
        return std::string_view(data, size);
    };
    if (a->type() != b->type() ||
        text(a->name(), a->name_size()) != text(b->name(), b->name_size()))
        return false;
    const auto sameText = [](std::string_view x, std::string_view y) {
        if (x == y) return true;
        double u = 0.0;
        double v = 0.0;
        return numberOf(x, u) && numberOf(y, v) &&
               std::fabs(u - v) <= 1e-6 * std::max(1.0, std::max(std::fabs(u), std::fabs(v)));
    };
    if (!sameText(text(a->value(), a->value_size()), text(b->value(), b->value_size())))
        return false;
    const auto* x = a->first_attribute();
    const auto* y = b->first_attribute();
    for (; x != nullptr && y != nullptr; x = x->next_attribute(), y = y->next_attribute()) {
        if (text(x->name(), x->name_size()) != text(y->name(), y->name_size()) ||
            !sameText(text(x->value(), x->value_size()), text(y->value(), y->value_size())))
            return false;
    }
    if (x != nullptr || y != nullptr) return false;
    const Element* c = a->first_node();
    const Element* d = b->first_node();
    for (; c != nullptr && d != nullptr; c = c->next_sibling(), d = d->next_sibling())
        if (!sameValue(c, d)) return false;
    return c == nullptr && d == nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<Orchestrator> source = serializationTest::twoPlayerLine();
    const std::string input(reinterpret_cast<const char*>(data), size);
    auto live = serializationTest::twoPlayerLine();
    const std::string before = mementoOf(*live).ToText();
    try {
        const auto memento =
            backend::serialization::mementoFromText(input, serializationTest::pointersTo(*source));
        live->LoadFromMemento(memento);
    } catch (const std::exception&) {
        if (mementoOf(*live).ToText() != before) fail("a failed load changed the live tree", input);
        return 0;
    }
    const std::string written = mementoOf(*live).ToText();
    auto again = std::make_unique<Orchestrator>(1.0, 2.0, 2, 0.0, "");
    try {
        again->LoadFromMemento(mementoOf(*live));
    } catch (const std::exception& error) {
        fail(error.what(), written);
    }
    const auto written1 = mementoOf(*live);
    const auto read1 = mementoOf(*again);
    if (!sameValue(written1.GetRootElement(), read1.GetRootElement()))
        fail("a loaded tree reads back as another value", written);
    // Amounts settle after one reading (six decimals); the structure must not change.
    auto settled = std::make_unique<Orchestrator>(1.0, 2.0, 2, 0.0, "");
    settled->LoadFromMemento(mementoOf(*again));
    if (mementoOf(*settled).ToText() != mementoOf(*again).ToText())
        fail("a loaded tree reads back differently", written);
    if (!live->tree.GetRoot()->GetChildren().empty())
        live->GetNode(*live->tree.GetRoot()->GetChildren()[0]).RemoveNode();
    return 0;
}

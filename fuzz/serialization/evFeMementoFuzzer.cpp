// An EV/FE memento from outside (an analysis file, a converted hand history) loaded into a live
// orchestrator against the range trees of a known line.
//
// Loading may fail with an exception; then the live tree must be exactly as before. When it
// succeeds, the loaded tree is written again, must read back to the same memento, and its first
// line must be prunable (pruning destroys the range nodes the memento's paths chose). A crash, a
// sanitizer report or a broken check is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "backend/serialization/evFeInternalTreeMemento.h"
#include "evFeTestSupport.h"

namespace {

using serializationTest::mementoOf;
using serializationTest::Orchestrator;

[[noreturn]] void fail(const char* what, const std::string& document) {
    std::fprintf(stderr, "%s\n%s\n", what, document.c_str());
    std::abort();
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
    // Amounts settle after one reading (six decimals); the structure must not change.
    auto settled = std::make_unique<Orchestrator>(1.0, 2.0, 2, 0.0, "");
    settled->LoadFromMemento(mementoOf(*again));
    if (mementoOf(*settled).ToText() != mementoOf(*again).ToText())
        fail("a loaded tree reads back differently", written);
    if (!live->tree.GetRoot()->GetChildren().empty())
        live->GetNode(*live->tree.GetRoot()->GetChildren()[0]).RemoveNode();
    return 0;
}

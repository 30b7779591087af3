// Previous-generation analysis files from outside: the reader on any bytes, then every variant of
// every line converted into an EV/FE tree on the board cut to its street. Only the reader's and the
// converter's own error types may escape; a failed read leaves the list as it was; every converted
// tree's memento reads back to the same memento.

#include <boost/lexical_cast.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/exception/exception.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/legacy/scenarioSerializer.h"
#include "ui/exception/exceptions.h"
#include "ui/utility/legacyCVAToEVMementoConverter.h"

namespace {

// Aborts instead of throwing, so a check that fails inside a try block cannot be swallowed by the
// handlers around it.
[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// Compares text with text: the tree is written to a memento, poured into empty properties, tree
// and range trees, and a second memento built from those must give the same text. What the first
// memento loses or alters on reading therefore shows up as a difference.
void checkMementoReadsBack(const backend::evFe::Orchestrator& orchestrator) {
    using namespace backend::serialization;
    RangeTreePointers pointers;
    for (const auto& tree : orchestrator.rangeTrees) pointers.push_back(&tree);
    const EvFeInternalTreeMemento memento(orchestrator.tree, pointers);
    backend::evFe::TableProperties properties;
    backend::evFe::Tree tree;
    std::vector<backend::range::Tree> trees;
    try {
        memento.Outpour(properties, tree, trees);
    } catch (const std::exception& error) {
        fail("converted tree does not read back", error.what());
    }
    // The second memento has to point at the range trees just read, not at the orchestrator's, or
    // the comparison would not cover them.
    RangeTreePointers readPointers;
    for (const auto& read : trees) readPointers.push_back(&read);
    if (EvFeInternalTreeMemento(tree, readPointers).ToText() != memento.ToText())
        fail("memento changed on reading back", memento.ToText());
}

// A variant may be refused in two ways: with LegacyCVAImportError, or with a runtime error that
// says exactly "Invalid card.". Exceptions that match no handler here leave the fuzz target and
// end the run.
void convert(const LineVariant& variant, const std::string& board) {
    try {
        const auto orchestrator =
            ui::legacyCVAToEVMementoConverter::createOrchestrator(variant, board);
        if (orchestrator == nullptr) fail("no orchestrator and no error", board);
        checkMementoReadsBack(*orchestrator);
    } catch (const ui::LegacyCVAImportError&) {
    } catch (const backend::exception::Exception& error) {
        fail("unexpected error type", error.what());
    } catch (const std::runtime_error& error) {
        // The type alone is too broad to accept, so the message decides.
        if (std::string(error.what()) != "Invalid card.") fail("unexpected error", error.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // One marked entry stands in the list beforehand, so that a failed read which cleared,
    // replaced or extended it can be told from one that left it alone.
    std::vector<ScenarioSerializer::Scenario> scenarios(1);
    scenarios[0].name = "before";
    std::istringstream stream(input);
    bool failed = true;
    try {
        stream >> scenarios;
        // Reached only when the extraction did not throw; the handlers below need no code of their
        // own.
        failed = false;
    } catch (const boost::bad_lexical_cast&) {
    } catch (const rapidxml::parse_error&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    } catch (const std::runtime_error&) {
    }
    if (failed) {
        if (scenarios.size() != 1 || scenarios[0].name != "before") fail("half a read", input);
        return 0;
    }
    for (const auto& scenario : scenarios) {
        for (const Line& line : scenario.lines) {
            if (line.street == Line::Street::Preflop) fail("preflop line kept", line.name);
            // The board depends on the line's street alone, so its variants share it.
            const std::string board =
                ui::legacyCVAToEVMementoConverter::boardOfStreet(scenario.board, line.street);
            for (const LineVariant& variant : line.variants) convert(variant, board);
        }
    }
    return 0;
}

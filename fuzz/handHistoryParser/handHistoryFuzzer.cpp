// Pasted text against the hand-history import: parse, convert into a memento and read the memento
// back into an orchestrator. Only the parser's two exception types and the conversion error may
// leave parse and conversion; anything else, a crash, a hang or a sanitizer report is a finding.
// A converted hand must come back from its memento with the same number of players.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/handHistoryParser/mainParser.h"
#include "backend/handHistoryParser/parserExceptions.h"
#include "backend/serialization/evFeInternalTreeMemento.h"

namespace {

using namespace backend::handHistoryParser;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ParsedHandHistory record;
    std::unique_ptr<backend::serialization::EvFeInternalTreeMemento> memento;
    std::vector<backend::range::Tree> rangeTrees;
    try {
        mainParser::parseHandHistory(text, record);
        record.ConvertToEVFEMemento(memento, rangeTrees);
    } catch (const ParseError&) {
        return 0;
    } catch (const PrematureEnd&) {
        return 0;
    } catch (const EvFeConversionError&) {
        return 0;
    }
    if (!memento || rangeTrees.size() != record.seats.size())
        fail("a conversion without exception gave no memento");
    backend::evFe::Orchestrator loaded(1, 2, 2, 0, "");
    loaded.LoadFromMemento(*memento);
    if (loaded.tableProperties.numberOfPlayers != static_cast<int>(record.seats.size()))
        fail("the memento does not give back the table");
    return 0;
}

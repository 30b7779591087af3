// The range trainer's training sets and sessions from JSON text (an imported file of sets, the
// stored sets and sessions).
//
// Reading may throw only the readers' own errors (invalid values, the JSON library's exceptions).
// What is read is written and read again and must give the same text. A crash, a sanitizer
// report, another exception or a broken check is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/serialization/trainerJson.h"

namespace {

using namespace backend::rangeTrainer;
using namespace backend::serialization;

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", what, text.c_str());
    std::abort();
}

template <typename Read>
bool readOrRefuse(Read read) {
    try {
        read();
        return true;
    } catch (const JSONFileContainsInvalidValues&) {
    } catch (const nlohmann::json::exception&) {
    }
    return false;
}

std::string writeSessions(const std::vector<std::unique_ptr<TrainingSession>>& sessions) {
    std::vector<TrainingSession> copies;
    for (const auto& session : sessions) copies.push_back(*session);
    const std::string text = writeTrainingSessions(copies);
    if (text != dumpTrainerJson(toJson(sessions))) fail("the two session writers differ", text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::unique_ptr<TrainingSet>> noSets;

    std::vector<TrainingSet> sets;
    if (readOrRefuse([&] { sets = readTrainingSets(input); })) {
        const std::string written = dumpTrainerJson(toJson(sets));
        std::vector<TrainingSet> again;
        if (!readOrRefuse([&] { again = readTrainingSets(written); })) {
            fail("written sets do not read back", written);
        }
        if (dumpTrainerJson(toJson(again)) != written) fail("sets read back differently", written);
    }

    std::vector<std::unique_ptr<TrainingSession>> sessions;
    if (readOrRefuse([&] { sessions = readTrainingSessions(input, noSets); })) {
        const std::string written = writeSessions(sessions);
        std::vector<std::unique_ptr<TrainingSession>> again;
        if (!readOrRefuse([&] { again = readTrainingSessions(written, noSets); })) {
            fail("written sessions do not read back", written);
        }
        if (writeSessions(again) != written) fail("sessions read back differently", written);
    }
    return 0;
}

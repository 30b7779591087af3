// Writes large trainer JSON files and reads them in a process of their own, so that the time and
// the peak memory of one read can be taken with /usr/bin/time:
//
//   trainer_json_run reactions <count> <file> [range]  one set with one scenario of <count>
//                                                      reaction ranges (default range "AA")
//   trainer_json_run sets <megabytes> <file>           copies of the built-in set
//   trainer_json_run heavy-sets <ranges> <file>        sets of <ranges> ranges, each with every
//                                                      class in a weight group of its own
//   trainer_json_run sessions <count> <file>           sessions of 20 items each
//   trainer_json_run import <file>                     reads training sets as "Import all" does
//   trainer_json_run store <file>                      reads them as the start-up reads the store
//   trainer_json_run read-sessions <file>              reads sessions as the start-up does
//
// A read prints what it read (or the error), its wall time and the peak resident memory.

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "backend/serialization/boundedFile.h"
#include "backend/serialization/trainerJson.h"
#include "storedSessions.h"
#include "support/heavyFiles.h"
#include "support/isolatedFolders.h"
#include "support/storedSharedValues.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/settingsHelper.h"

namespace {

using namespace backend::rangeTrainer;

long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

bool writeFile(const char* path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

std::string reactionsText(int count, const std::string& range) {
    const std::string all =
        "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,J2o+,"
        "T2o+,92o+,82o+,72o+,62o+,52o+,42o+,32o";
    std::string children;
    std::string actions;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            children += ',';
            actions += ',';
        }
        children += R"({"children":null,"range":")" + range + R"("})";
        actions += i % 2 == 0 ? R"("RAISE")" : R"("FOLD")";
    }
    return R"([{"identifier":"{s}","label":"reactions","trainingScenarios":[)"
           R"({"actionForReactionRangeIndex":[)" +
           actions +
           R"(],"identifier":"{r}","position":"BTN","previousActions":null,)"
           R"("rangeToTrain":{"children":null,"range":")" +
           all + R"("},"reactionRangeTree":{"children":[)" + children + R"(],"range":")" + all +
           R"("}}]}])";
}

std::string setsText(double megabytes) {
    std::string set = ui::settingsHelper::builtInTrainingSets().toStdString();
    // The built-in text is a list of one set: its element.
    set = set.substr(1, set.size() - 2);
    const auto bytes = static_cast<std::size_t>(megabytes * 1e6);
    std::string text = "[";
    while (text.size() + set.size() + 1 < bytes) {
        if (text.size() > 1) text += ',';
        text += set;
    }
    return text + "]";
}

int usage() {
    std::fprintf(stderr,
                 "usage: trainer_json_run reactions <count> <file> [range] | sets <MB> <file> | "
                 "heavy-sets <ranges> <file> | "
                 "sessions <count> <file> | import <file> | store <file> | read-sessions <file>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    testSupport::IsolatedFolders isolatedFolders;
    QCoreApplication application(argc, argv);
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    if (mode == "reactions" && argc >= 4) {
        return writeFile(argv[3], reactionsText(std::atoi(argv[2]), argc > 4 ? argv[4] : "AA")) ? 0
                                                                                                : 1;
    }
    if (mode == "sets" && argc >= 4)
        return writeFile(argv[3], setsText(std::atof(argv[2]))) ? 0 : 1;
    if (mode == "heavy-sets" && argc >= 4) {
        return writeFile(argv[3], benchSupport::heavyTrainingSetsText(std::atoi(argv[2]))) ? 0 : 1;
    }
    if (mode == "sessions" && argc >= 4) {
        return writeFile(argv[3], benchSupport::storedSessionsText(std::atoi(argv[2]))) ? 0 : 1;
    }
    if (mode != "import" && mode != "store" && mode != "read-sessions") return usage();

    const auto start = std::chrono::steady_clock::now();
    QString outcome;
    if (mode == "import") {
        testSupport::storeTrainingSetsText(QStringLiteral("null"));
        ui::TrainingSetModel sets;
        try {
            // As the dashboard's import: a regular file up to the import limit, up to its first
            // zero byte.
            std::string text = backend::serialization::readBoundedFile(argv[2]);
            const std::size_t end = text.find('\0');
            if (end != std::string::npos) text.resize(end);
            // Without a pool, the import reads the text at once.
            QString problem;
            QObject::connect(&sets, &ui::TrainingSetModel::importFinished,
                             [&problem](const QString& why) { problem = why; });
            sets.StartImport(std::move(text));
            std::size_t scenarios = 0;
            for (const auto& set : sets.GetTrainingSets())
                scenarios += set->trainingScenarios.size();
            outcome =
                problem.isEmpty()
                    ? QStringLiteral("%1 sets, %2 scenarios").arg(sets.rowCount()).arg(scenarios)
                    : QStringLiteral("refused: ") + problem;
        } catch (const std::exception& error) {
            outcome = QStringLiteral("refused: ") + QString::fromStdString(error.what());
        }
    } else if (mode == "store") {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly)) return 1;
        testSupport::storeTrainingSetsText(QString::fromUtf8(file.readAll()));
        const auto readStart = std::chrono::steady_clock::now();
        ui::TrainingSetModel sets;
        std::size_t scenarios = 0;
        for (const auto& set : sets.GetTrainingSets()) scenarios += set->trainingScenarios.size();
        outcome = QStringLiteral("%1 sets, %2 scenarios (read %3 ms)")
                      .arg(sets.rowCount())
                      .arg(scenarios)
                      .arg(std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - readStart)
                               .count());
        const QString problem = sets.TakeLoadProblem();
        if (!problem.isEmpty()) outcome += QStringLiteral("; ") + problem;
    } else {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly)) return 1;
        ui::settingsHelper::memorizeTrainingSessions(QString::fromUtf8(file.readAll()));
        testSupport::storeTrainingSetsText(QStringLiteral("null"));
        ui::TrainingSetModel sets;
        const auto readStart = std::chrono::steady_clock::now();
        ui::TrainingSessionModel sessions(sets);
        outcome = QStringLiteral("%1 sessions (read %2 ms)")
                      .arg(sessions.rowCount())
                      .arg(std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - readStart)
                               .count());
        const QString problem = sessions.TakeLoadProblem();
        if (!problem.isEmpty()) outcome += QStringLiteral("; ") + problem;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s\nwall %.3f s, peak resident %ld kB\n", outcome.toLocal8Bit().constData(),
                seconds, peakResidentKilobytes());
    return 0;
}

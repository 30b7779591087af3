// The analysis document: Save writes the current snapshot on the GUI thread, the auto-save on a
// worker after a change (checked every 15 s by default), and opening a file reads, checks and
// pushes it on the GUI thread. A typical analysis
// (ten players' trees with nested groups, an EV/FE tree) is written to text, written atomically to
// a file, and read back into a history. Target: well under one frame (16 ms) for the auto-save.
//
// The same for the tree of a long hand history (ten players, $1,000,000 stacks, blinds $1/$2, N
// preflop raises each followed by eight calls, later streets checked; and the four-street line of
// about 2,000 nodes): the document check an import makes, Save, and the auto-save (the GUI
// thread's part, which starts the write, and the whole write, made on a worker). Each under 1 s;
// the document's bytes per node ("bytes_per_node") stay flat as the line grows.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "backend/evFe/tree.h"
#include "backend/handHistoryParser/longLines.h"
#include "backend/handHistoryParser/mainParser.h"
#include "backend/handHistoryParser/parsedHandHistory.h"
#include "qtBenchmarkMain.h"
#include "ui/file/documentTestSupport.h"
#include "ui/model/file/corvaneDocument.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/playerNameModel.h"

namespace {

struct Analysis {
    Analysis() {
        std::vector<backend::range::Tree> start;
        for (int player = 0; player < 10; ++player)
            start.push_back(documentTest::standardPlayerTree(player));
        model.PushAllPlayerRanges(documentTest::pointers(start));
        analysis = documentTest::RandomAnalysisMaker(7).make();
        analysis.evFe = serializationTest::RandomEvFeTreeMaker(7).make(120);
        documentTest::push(model, analysis);
    }
    const backend::serialization::MainHistorySnapshot& current() const {
        return *model.GetSnapshot(model.GetCurrentIndex());
    }

    documentTest::Analysis analysis;
    ui::PlayerNameModel names;
    ui::MainHistoryTableModel model{names};
    ui::CorvaneFileModel file{&model};
};

void BM_WriteDocumentText(benchmark::State& state) {
    Analysis a;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = ui::corvaneDocument::write(a.current());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteDocumentText)->Unit(benchmark::kMicrosecond);

// What the auto-save does: the text and the atomic file write, on its worker, waited for. Two
// files in turn: the auto-save writes only what changed since its last write.
void BM_AutoSaveToFile(benchmark::State& state) {
    Analysis a;
    QTemporaryDir folder;
    const QString paths[] = {folder.filePath(QStringLiteral("autosave.cv2")),
                             folder.filePath(QStringLiteral("autosave-2.cv2"))};
    int turn = 0;
    for (auto _ : state) {
        if (a.file.StartAutoSave(paths[turn++ % 2]) !=
            ui::CorvaneFileModel::AutoSaveStart::Started) {
            state.SkipWithError("the auto-save wrote nothing");
            break;
        }
        a.file.WaitForAutoSave();
    }
}
BENCHMARK(BM_AutoSaveToFile)->Unit(benchmark::kMicrosecond);

void BM_ReadDocumentText(benchmark::State& state) {
    Analysis a;
    const QByteArray text = QByteArray::fromStdString(ui::corvaneDocument::write(a.current()));
    for (auto _ : state) {
        const ui::corvaneDocument::Content content = ui::corvaneDocument::read(text);
        benchmark::DoNotOptimize(content.evFe.get());
    }
}
BENCHMARK(BM_ReadDocumentText)->Unit(benchmark::kMicrosecond);

// Opening a file into a history: read, check, push, merge, select.
void BM_LoadFromFile(benchmark::State& state) {
    Analysis a;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("analysis.cv2"));
    a.file.SaveToFile(path);
    for (auto _ : state) a.file.LoadFromFile(path);
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMicrosecond);

// A history whose current snapshot holds the tree of a long line.
struct LongLine {
    explicit LongLine(const longLines::RaisesPerStreet& raises) {
        std::vector<backend::range::Tree> start;
        for (int player = 0; player < 10; ++player)
            start.push_back(documentTest::standardPlayerTree(player));
        model.PushAllPlayerRanges(documentTest::pointers(start));
        backend::handHistoryParser::ParsedHandHistory record;
        std::string text = longLines::tenPlayerLine(raises);
        backend::handHistoryParser::mainParser::parseHandHistory(text, record);
        orchestrator = record.ConvertToEVFEOrchestrator();
        nodes = static_cast<double>(backend::evFe::countTreeNodes(*orchestrator->tree.GetRoot()));
        model.PushEvFeSnapshot(orchestrator->tree, serializationTest::pointersTo(*orchestrator));
    }
    const backend::serialization::MainHistorySnapshot& current() const {
        return *model.GetSnapshot(model.GetCurrentIndex());
    }
    void count(benchmark::State& state, const QString& path) const {
        const double bytes = static_cast<double>(QFileInfo(path).size());
        state.counters["nodes"] = nodes;
        state.counters["bytes"] = bytes;
        state.counters["bytes_per_node"] = bytes / nodes;
    }

    std::unique_ptr<backend::evFe::Orchestrator> orchestrator;
    double nodes = 0.0;
    ui::PlayerNameModel names;
    ui::MainHistoryTableModel model{names};
    ui::CorvaneFileModel file{&model};
};

// Raises preflop (the argument), or the four-street line (0).
longLines::RaisesPerStreet longLineOf(const benchmark::State& state) {
    if (state.range(0) == 0) return longLines::kNearTheNodeLimit;
    return {static_cast<int>(state.range(0)), 0, 0, 0};
}

void longLineArguments(benchmark::internal::Benchmark* bench) {
    for (const int raises : {5, 11, 16, 20, 28, 0}) bench->Arg(raises);
    bench->Unit(benchmark::kMillisecond);
}

// The check an import makes of the document it would give (corvaneDocument::limitProblem).
void BM_LongLineDocumentCheck(benchmark::State& state) {
    LongLine line(longLineOf(state));
    std::vector<backend::range::Tree> restored;
    const ui::corvaneDocument::State document =
        ui::corvaneDocument::stateOf(line.current(), restored);
    bool refused = false;
    for (auto _ : state) refused = ui::corvaneDocument::limitProblem(document).has_value();
    state.counters["refused"] = refused ? 1.0 : 0.0;
    state.counters["nodes"] = line.nodes;
}
BENCHMARK(BM_LongLineDocumentCheck)->Apply(longLineArguments);

// File > Save.
void BM_LongLineSave(benchmark::State& state) {
    LongLine line(longLineOf(state));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("line.cv2"));
    bool refused = false;
    for (auto _ : state) {
        try {
            line.file.SaveToFile(path);
        } catch (const std::exception&) {
            refused = true;
        }
    }
    state.counters["refused"] = refused ? 1.0 : 0.0;
    line.count(state, path);
}
BENCHMARK(BM_LongLineSave)->Apply(longLineArguments);

// Auto-saves of a change each: the change is not timed; the GUI thread's part (the start of the
// write) is, and the write on the worker up to its report when the whole is timed.
void autoSaveRounds(benchmark::State& state, bool whole) {
    LongLine line(longLineOf(state));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("autosave.cv2"));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        line.model.PushBoard(++round % 2 == 0 ? "AhKhQh" : "2c3c4c");
        state.ResumeTiming();
        line.file.StartAutoSave(path);
        if (!whole) state.PauseTiming();
        line.file.WaitForAutoSave();
        if (!whole) state.ResumeTiming();
    }
    line.count(state, path);
}

void BM_LongLineAutoSaveOnTheGuiThread(benchmark::State& state) {
    autoSaveRounds(state, false);
}
BENCHMARK(BM_LongLineAutoSaveOnTheGuiThread)->Apply(longLineArguments);

void BM_LongLineAutoSaveWrite(benchmark::State& state) {
    autoSaveRounds(state, true);
}
BENCHMARK(BM_LongLineAutoSaveWrite)->Apply(longLineArguments);

// An auto-save when nothing changed: nothing to write.
void BM_LongLineAutoSaveUnchanged(benchmark::State& state) {
    LongLine line(longLineOf(state));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("autosave.cv2"));
    line.file.StartAutoSave(path);
    line.file.WaitForAutoSave();
    for (auto _ : state) line.file.StartAutoSave(path);
    line.count(state, path);
}
BENCHMARK(BM_LongLineAutoSaveUnchanged)->Apply(longLineArguments);

// Undo and redo of the import: the tree's snapshot applied again (the views are not part here).
void BM_LongLineUndoRedo(benchmark::State& state) {
    LongLine line(longLineOf(state));
    for (auto _ : state) {
        line.model.Undo();
        line.model.Redo();
    }
    state.counters["nodes"] = line.nodes;
}
BENCHMARK(BM_LongLineUndoRedo)->Apply(longLineArguments);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}

// The analysis document on the GUI thread: the auto-save writes the current snapshot at every
// timeout (default every 15 s), and opening a file reads, checks and pushes it. A typical analysis
// (ten players' trees with nested groups, an EV/FE tree) is written to text, written atomically to
// a file, and read back into a history. Target: well under one frame (16 ms) for the auto-save.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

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

// What the auto-save does: the text and the atomic file write.
void BM_AutoSaveToFile(benchmark::State& state) {
    Analysis a;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("autosave.cv2"));
    for (auto _ : state) a.file.SaveToFileSilently(path);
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

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}

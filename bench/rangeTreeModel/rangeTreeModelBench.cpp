// The personal range tree on a 2,000-node library: applying a history snapshot (the write to the
// settings that follows on the next event-loop turn is measured on its own), importing the library
// from a file, and dropping a range with 20 groups into a folder.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <sstream>
#include <string>

#include "backend/range/tree/tree.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/treeHistory.h"
#include "qtBenchmarkMain.h"
#include "support/storedSharedValues.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/utility/settingsHelper.h"

namespace {

// Indexed by (folder + range) % 4, so neighbouring ranges differ and each folder starts one text
// further on: folder 1, range 3 takes entry 0 again.
const char* hands[] = {"AA,KK,QQ,AKs", "JJ,TT,AQs,KQs", "99,88,AJs,KJs,QJs", "77,66,ATs,KTs"};

// 40 folders of 25 ranges, each range with one group: 2,040 nodes.
std::string libraryXml() {
    // The predefined folder and its range come on top of the 2,040 generated nodes. It takes
    // top-level row 0, so F0 is row 1 and the benchmarks' row numbers depend on it.
    std::string xml =
        "<CorvaneTree version=\"2.0\"><folder name=\"Predefined Patterns\">"
        "<range name=\"P\" text=\"AA\" usesColor=\"false\" exclusive=\"false\"/></folder>";
    for (int folder = 0; folder < 40; ++folder) {
        xml += "<folder name=\"F" + std::to_string(folder) + "\">";
        for (int range = 0; range < 25; ++range) {
            const std::string text = hands[(folder + range) % 4];
            xml += "<range name=\"R" + std::to_string(range) + "\" text=\"" + text +
                   "\" usesColor=\"true\" colorFrom=\"10,20,30\" colorTo=\"40,50,60\" "
                   "exclusive=\"false\">"
                   "<range name=\"G\" text=\"AA\" usesColor=\"true\" colorFrom=\"200,0,0\" "
                   "colorTo=\"100,0,0\" exclusive=\"true\"/></range>";
        }
        xml += "</folder>";
    }
    return xml + "</CorvaneTree>";
}

// A range with 20 groups.
std::string twentyGroupsXml() {
    static const char* classes[] = {"AA",  "KK",  "QQ",  "JJ",  "TT",  "99", "88",
                                    "77",  "66",  "55",  "44",  "33",  "22", "AKs",
                                    "AQs", "AJs", "ATs", "KQs", "KJs", "QJs"};
    std::string all;
    // The separator is empty only before the first class. The joined text makes the parent range
    // hold exactly the hands of its 20 groups.
    for (const char* c : classes) all += std::string(all.empty() ? "" : ",") + c;
    std::string xml =
        "<CorvaneTree version=\"2.0\"><folder name=\"Source\"><range name=\"Big\" text=\"" + all +
        "\" usesColor=\"true\" colorFrom=\"1,2,3\" colorTo=\"4,5,6\" exclusive=\"false\">";
    for (int g = 0; g < 20; ++g) {
        // The group number sets the colors, so no two groups look alike: group 3 runs from 30,0,0
        // to 0,30,0, and group 19 reaches 190, still inside the 0 to 255 range.
        xml += "<range name=\"G" + std::to_string(g) + "\" text=\"" + classes[g] +
               "\" usesColor=\"true\" colorFrom=\"" + std::to_string(10 * g) +
               ",0,0\" colorTo=\"0," + std::to_string(10 * g) + ",0\" exclusive=\"true\"/>";
    }
    return xml + "</range></folder></CorvaneTree>";
}

// The operator is called by its qualified name because it lives in backend::serialization, while
// Tree belongs to backend::range, where a plain >> would look.
backend::range::Tree readTree(const std::string& xml) {
    backend::range::Tree tree;
    std::istringstream input(xml);
    backend::serialization::operator>>(input, tree);
    return tree;
}

void BM_ApplySnapshot(benchmark::State& state) {
    // The text has to be stored before the controller is constructed, since nothing later in this
    // function hands it the library.
    testSupport::storeRangeTreeText(QString::fromStdString(libraryXml()));
    ui::CustomRangeTreeModelController controller;
    auto* model = controller.GetCustomRangeTreeModel();
    model->MoveDown(model->index(1, 0));
    // Gives the first Undo a move to take back. From then on Undo and Redo alternate between the
    // same two states, so the history never runs out and the reported time averages both
    // directions.
    controller.StoreState("moved");
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            controller.Undo();
        else
            controller.Redo();
        undo = !undo;
    }
}
BENCHMARK(BM_ApplySnapshot)->Unit(benchmark::kMillisecond);

// The parts of an apply: the tree rebuilt from the snapshot, and the text written to the settings.
void BM_SnapshotCreateTree(benchmark::State& state) {
    // The snapshot is a plain pointer obtained from the history, so the history stays in scope for
    // the whole loop.
    backend::serialization::TreeHistory history;
    const auto* snapshot = history.PushTree(readTree(libraryXml()), "x");
    for (auto _ : state) benchmark::DoNotOptimize(snapshot->CreateTree());
}
BENCHMARK(BM_SnapshotCreateTree)->Unit(benchmark::kMillisecond);

void BM_WriteLibraryToSettings(benchmark::State& state) {
    // Parsed once, outside the timing. An iteration covers printing the tree, converting the text
    // to a QString and storing it.
    const backend::range::Tree tree = readTree(libraryXml());
    for (auto _ : state) {
        std::ostringstream output;
        backend::serialization::operator<<(output, tree);
        testSupport::storeRangeTreeText(QString::fromStdString(output.str()));
    }
}
BENCHMARK(BM_WriteLibraryToSettings)->Unit(benchmark::kMillisecond);

void BM_ImportLibrary(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("library.cvt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(libraryXml()));
    // Closing flushes QFile's buffer, so the import finds the complete text on disk. The directory
    // object must outlive the loop, as its destructor deletes the file.
    file.close();
    backend::range::Tree tree;
    ui::HandRangeTreeModel model(tree);
    for (auto _ : state) {
        // Nothing empties the model between iterations, so each later import runs on what the one
        // before it left.
        const auto error = model.ImportTreeFromFile(path);
        if (error) state.SkipWithError(error->c_str());
    }
}
BENCHMARK(BM_ImportLibrary)->Unit(benchmark::kMillisecond);

void BM_DropRangeWithTwentyGroups(benchmark::State& state) {
    backend::range::Tree library = readTree(libraryXml());
    backend::range::Tree source = readTree(twentyGroupsXml());
    ui::HandRangeTreeModel target(library);
    target.SetFirstFolderConstant(true);
    ui::HandRangeTreeModel sourceModel(source);
    // Row 20 is F19, because the predefined folder is row 0. Drops and removals happen beneath
    // this folder, so its own row stays put and the index can be reused.
    const QModelIndex folder = target.index(20, 0);
    // The inner index is the folder "Source", the outer one its range "Big". The caller owns what
    // mimeData returns, and a drop does not take it over, so one payload serves every iteration.
    std::unique_ptr<QMimeData> payload(
        sourceModel.mimeData({sourceModel.index(0, 0, sourceModel.index(0, 0))}));
    for (auto _ : state) {
        // Row -1 with a valid parent is Qt's way of saying that the drop landed on the folder
        // itself, not between two of its children.
        if (!target.dropMimeData(payload.get(), Qt::CopyAction, -1, 0, folder)) {
            state.SkipWithError("drop refused");
        }
        // Untimed reset: events queued by the drop run first, then the last child is removed. This
        // relies on the drop appending its range: 25 ranges become 26, row 25 goes, and the next
        // drop meets 25 again.
        state.PauseTiming();
        QCoreApplication::processEvents();
        target.removeRows(target.rowCount(folder) - 1, 1, folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropRangeWithTwentyGroups)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}

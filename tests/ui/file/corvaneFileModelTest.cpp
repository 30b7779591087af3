// The analysis document: round trips of random analyses, the golden file, broken documents
// (all or nothing), partial documents, atomic writes and the document's state and signals.

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>

#include "backend/evFe/tree.h"
#include "backend/exception/exception.h"
#include "backend/handHistoryParser/longLines.h"
#include "backend/handHistoryParser/mainParser.h"
#include "backend/handHistoryParser/parsedHandHistory.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/textLimits.h"
#include "backend/serialization/xmlCharacters.h"
#include "backend/serialization/xmlTextBounds.h"
#include "support/fullDisk.h"
#include "support/heavyRanges.h"
#include "support/hiddenNesting.h"
#include "support/qtTestMain.h"
#include "support/sourceRoot.h"
#include "ui/exception/exceptions.h"
#include "ui/file/documentTestSupport.h"
#include "ui/file/fileBytes.h"
#include "ui/model/file/corvaneDocument.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"

using backend::serialization::MainHistorySnapshot;
using ui::CorvaneFileModel;
using ui::MainHistoryTableModel;

namespace {

using TreeRangeNodeRef = backend::range::TreeRangeNode&;
using documentTest::contentsOf;
using documentTest::writeFile;

QString documentsDir() {
    return testSupport::sourceFile(CORVANE_DOCUMENTS_DIR);
}

// A main history whose oldest snapshot is a start state of ten standard players, with the file
// model on it.
struct Fixture {
    Fixture() {
        std::vector<backend::range::Tree> trees;
        for (int player = 0; player < 10; ++player)
            trees.push_back(documentTest::standardPlayerTree(player));
        model.PushAllPlayerRanges(documentTest::pointers(trees));
        file.ForceSetUnsavedChangesFlag(false);
    }

    const MainHistorySnapshot* current() const {
        return model.GetSnapshot(model.GetCurrentIndex());
    }

    std::vector<const MainHistorySnapshot*> rows() const {
        std::vector<const MainHistorySnapshot*> result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.push_back(model.GetSnapshot(model.index(row, 0)));
        return result;
    }

    ui::PlayerNameModel names;
    MainHistoryTableModel model{names};
    CorvaneFileModel file{&model};
};

// Calls the function with every range below the range-tree node (the node itself among them),
// in pre-order.
template <typename Function>
void corvaneFileModelTestEachRange(backend::range::TreeNode& node, const Function& function) {
    if (auto* range = dynamic_cast<backend::range::TreeRangeNode*>(&node)) function(*range);
    for (const auto& child : node.GetChildren()) corvaneFileModelTestEachRange(*child, function);
}

// The weight groups the analysis of the snapshot holds, counted on its ranges as they are (one
// for full weight and one for each other weight that holds a hand).
std::int64_t heldWeightGroups(const MainHistorySnapshot& snapshot) {
    std::vector<backend::range::Tree> restored;
    const ui::corvaneDocument::State state = ui::corvaneDocument::stateOf(snapshot, restored);
    std::vector<backend::range::Tree> trees;
    for (const backend::range::Tree* tree : state.playerTrees)
        if (tree != nullptr) trees.push_back(*tree);
    if (state.evFeMemento != nullptr)
        for (const backend::range::Tree* tree : state.evFeMemento->GetRangeTrees())
            trees.push_back(*tree);
    std::int64_t groups = 0;
    for (backend::range::Tree& tree : trees)
        corvaneFileModelTestEachRange(tree.GetRoot(), [&groups](TreeRangeNodeRef range) {
            groups += backend::serialization::weightGroupsOfRange(range.GetRange());
        });
    return groups;
}

// The weight groups of a document counted on its range texts, as its reader counts them.
std::int64_t textWeightGroups(const QByteArray& document) {
    static const QRegularExpression rangeText(QStringLiteral("<range [^>]*?text=\"([^\"]*)\""));
    std::int64_t groups = 0;
    for (auto match = rangeText.globalMatch(QString::fromUtf8(document)); match.hasNext();)
        groups +=
            backend::serialization::weightGroupsOfRangeText(match.next().captured(1).toStdString());
    return groups;
}

// Which exception a load ended with.
enum class Failure { FileRead, RangeSerialize, OtherStd };

// The auto-save's write, made now: started on its worker and waited for. Its failure as the
// auto-save reports it (empty: written); "<not started>" when nothing was to be written.
QString corvaneFileModelTestAutoSave(CorvaneFileModel& file, const QString& path) {
    QSignalSpy finished(&file, &CorvaneFileModel::autoSaveFinished);
    if (file.StartAutoSave(path) != CorvaneFileModel::AutoSaveStart::Started)
        return QStringLiteral("<not started>");
    file.WaitForAutoSave();
    return finished.isEmpty() ? QStringLiteral("<no report>") : finished.first().at(0).toString();
}

}  // namespace

class CorvaneFileModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp;

    QString tempPath(const QString& name) const { return temp.filePath(name); }

private slots:
    void cleanup() {
        ui::dialogHelper::setCommitAnswer({});
        ui::fileSaving::setWriteHook({});
    }

    void randomAnalysesSurviveSaveAndLoad() {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            const documentTest::Analysis analysis = documentTest::RandomAnalysisMaker(seed).make();
            Fixture saved;
            documentTest::push(saved.model, analysis);
            const QString path = tempPath(QStringLiteral("random%1.cv2").arg(seed));
            saved.file.SaveToFile(path);
            QCOMPARE(saved.file.GetFilePath().value_or(QString()), path);
            QVERIFY(!saved.file.AreThereUnsavedChanges());

            Fixture loaded;
            loaded.model.PushBoard("2c3c4c");  // a second row that the load removes
            int changed = 0;
            QObject::connect(&loaded.model, &MainHistoryTableModel::snapshotChanged,
                             [&changed] { ++changed; });
            loaded.file.LoadFromFile(path);
            const std::string diff = documentTest::difference(*saved.current(), *loaded.current());
            if (!diff.empty())
                QFAIL(qPrintable(
                    QStringLiteral("seed %1: %2").arg(seed).arg(QString::fromStdString(diff))));
            QCOMPARE(loaded.model.rowCount(), 1);
            QCOMPARE(loaded.model.GetCurrentIndex().row(), 0);
            QCOMPARE(changed, 1);  // the loaded snapshot, applied once
            QVERIFY(!loaded.file.AreThereUnsavedChanges());
            QCOMPARE(loaded.file.GetFilePath().value_or(QString()), path);
            // Writing the loaded snapshot again gives the same bytes.
            QCOMPARE(QByteArray::fromStdString(ui::corvaneDocument::write(*loaded.current())),
                     contentsOf(path));

            // After an edit and its undo a save writes the current (older) snapshot, not the
            // newest.
            loaded.model.PushBoard("2c3c4c");
            loaded.model.Undo();
            const QString undone = tempPath(QStringLiteral("undone%1.cv2").arg(seed));
            loaded.file.SaveToFile(undone);
            QCOMPARE(contentsOf(undone), QByteArray::fromStdString(ui::corvaneDocument::write(
                                             *loaded.model.GetSnapshot(loaded.model.index(1, 0)))));
            QCOMPARE(contentsOf(undone), contentsOf(path));
        }
    }

    // A colour group that is not exclusive, given what an exclusive group after it holds (an edit
    // that lowers nobody): the document opens with the ranges it was saved with, and is written
    // again as the same bytes.
    void overlappingGroupsSurviveSaveAndLoad() {
        documentTest::Analysis analysis;
        analysis.names.fill("P");
        for (int player = 0; player < 10; ++player)
            analysis.trees.push_back(documentTest::standardPlayerTree(player, "22+,AKs"));
        const auto& groups = analysis.trees[0].GetRoot().GetChildren().front()->GetChildren();
        auto& notExclusive = static_cast<backend::range::TreeRangeNode&>(*groups[0]);
        auto& exclusive = static_cast<backend::range::TreeRangeNode&>(*groups[1]);
        notExclusive.SetExclusive(false);
        backend::range::HandRangeStringManipulator(exclusive.GetRange())
            .SetRangeByUserString("22+");
        backend::range::HandRangeStringManipulator(notExclusive.GetRange())
            .SetRangeByUserString("22+");
        QCOMPARE(backend::range::HandRangeStringAccessor(exclusive.GetRange()).GetUserString(),
                 std::string("22+"));
        Fixture saved;
        documentTest::push(saved.model, analysis);
        const QString path = tempPath(QStringLiteral("overlappingGroups.cv2"));
        saved.file.SaveToFile(path);

        Fixture loaded;
        loaded.file.LoadFromFile(path);
        QCOMPARE(
            QString::fromStdString(documentTest::difference(*saved.current(), *loaded.current())),
            QString());
        QCOMPARE(QByteArray::fromStdString(ui::corvaneDocument::write(*loaded.current())),
                 contentsOf(path));
    }

    // Ten players, every raise answered by eight calls: the document grows with the tree's nodes
    // (each node names its players' range nodes below those of the node above), not with the
    // nodes times their depth, and every line the limits admit is saved and opens as it was. So
    // does an older document, whose nodes name their range nodes' whole paths.
    void longLinesGrowWithTheirNodesAndOpenEqual() {
        Fixture withoutTree;
        const QString basePath = tempPath(QStringLiteral("withoutTree.cv2"));
        withoutTree.file.SaveToFile(basePath);
        const double base = contentsOf(basePath).size();
        double fewest = std::numeric_limits<double>::max();
        double most = 0.0;
        const std::vector<longLines::RaisesPerStreet> lines{
            {5, 0, 0, 0},  {11, 0, 0, 0}, {16, 0, 0, 0},
            {20, 0, 0, 0}, {28, 0, 0, 0}, longLines::kNearTheNodeLimit};
        for (const longLines::RaisesPerStreet& raises : lines) {
            backend::handHistoryParser::ParsedHandHistory record;
            std::string text = longLines::tenPlayerLine(raises);
            backend::handHistoryParser::mainParser::parseHandHistory(text, record);
            const auto orchestrator = record.ConvertToEVFEOrchestrator();
            const double nodes =
                static_cast<double>(backend::evFe::countTreeNodes(*orchestrator->tree.GetRoot()));
            Fixture saved;
            saved.model.PushEvFeSnapshot(orchestrator->tree,
                                         serializationTest::pointersTo(*orchestrator));
            const QString path = tempPath(QStringLiteral("line%1.cv2").arg(nodes));
            saved.file.SaveToFile(path);
            const double perNode = (contentsOf(path).size() - base) / nodes;
            fewest = std::min(fewest, perNode);
            most = std::max(most, perNode);

            Fixture loaded;
            loaded.file.LoadFromFile(path);
            QCOMPARE(QString::fromStdString(
                         documentTest::difference(*saved.current(), *loaded.current())),
                     QString());
        }
        QVERIFY2(most < 1.25 * fewest,
                 qPrintable(QStringLiteral("%1 to %2 bytes a node").arg(fewest).arg(most)));
    }

    // Heavily weighted EV/FE ranges (every class at a weight of its own) over children whose
    // texts give every hand at full weight: read within their parents, the children hold the
    // parents' weights, so the analysis holds far more weight groups than the file's texts. The
    // file's texts are within the limit either way; the analysis read is what counts: within
    // the limit it opens as the lowered analysis, is saved and opens again equal, with the same
    // count at open, on the saved text and on the ranges; beyond, the open is refused with the
    // limit's sentence and the analysis shown stays as it was.
    void documentsOpenOnlyAsFarAsTheyCanBeSaved() {
        backend::handHistoryParser::ParsedHandHistory record;
        std::string line = longLines::tenPlayerLine({28, 0, 0, 0});
        backend::handHistoryParser::mainParser::parseHandHistory(line, record);
        std::string everyHand;
        for (const std::string& name : testSupport::heavyRangeClassNames())
            everyHand += (everyHand.empty() ? "" : ",") + name;
        // The analysis with the first `heavy` players' EV/FE base ranges heavy, as it is held
        // once read (the tree's rules lower every range below them), and the file that gives
        // those base ranges the heavy texts and every other range every hand at full weight.
        struct Made {
            std::unique_ptr<Fixture> lowered = std::make_unique<Fixture>();
            QByteArray file;
        };
        const auto make = [&](int heavy) {
            Made made;
            documentTest::Analysis analysis;
            analysis.names.fill("P");
            for (int player = 0; player < 10; ++player)
                analysis.trees.push_back(documentTest::standardPlayerTree(player, "22+"));
            analysis.evFe = record.ConvertToEVFEOrchestrator();
            for (auto& tree : analysis.evFe->rangeTrees)
                corvaneFileModelTestEachRange(tree.GetRoot(), [&](TreeRangeNodeRef range) {
                    backend::range::HandRangeStringManipulator(range.GetRange())
                        .SetRangeByUserString(everyHand);
                });
            Fixture plain;
            documentTest::push(plain.model, analysis);
            std::string file = ui::corvaneDocument::write(*plain.current());
            // The base ranges are the outermost ranges of the EV/FE part's range trees.
            std::size_t at = file.find("<evFe><ranges>");
            if (at == std::string::npos) return made;
            at += std::strlen("<evFe><ranges>");
            int depth = 0;
            int base = 0;
            while ((at = file.find('<', at)) != std::string::npos &&
                   file.compare(at, 9, "</ranges>") != 0) {
                const std::size_t close = file.find('>', at);
                if (file.compare(at, 2, "</") == 0) {
                    --depth;
                } else {
                    const bool selfClosing = file[close - 1] == '/';
                    if (depth == 0 && file.compare(at, 7, "<range ") == 0 && base < heavy) {
                        auto& range = *backend::range::getRootsFirstChildAsRangeNode(
                            analysis.evFe->rangeTrees[static_cast<std::size_t>(base)]);
                        backend::range::HandRangeStringManipulator(range.GetRange())
                            .SetRangeByUserString(
                                testSupport::heavyRangeText(static_cast<unsigned>(base)));
                        const std::string text =
                            backend::range::HandRangeStringAccessor(range.GetRange())
                                .GetUserString();
                        const std::size_t from = file.find(" text=\"", at) + 7;
                        file.replace(from, file.find('"', from) - from, text);
                        ++base;
                    }
                    if (!selfClosing) ++depth;
                }
                at = file.find('>', at) + 1;
            }
            documentTest::push(made.lowered->model, analysis);
            made.file = QByteArray::fromStdString(file);
            return made;
        };
        const auto held = [](const Made& made) {
            return heldWeightGroups(*made.lowered->current());
        };
        // The fewest heavy players whose analysis goes beyond the limit.
        int beyond = 1;
        Made made = make(beyond);
        while (held(made) <= backend::serialization::kMaxWeightGroups) {
            QVERIFY(beyond < 10);
            made = make(++beyond);
        }
        QVERIFY(beyond >= 2);
        QVERIFY(textWeightGroups(made.file) < backend::serialization::kMaxWeightGroups / 4);
        // The file alone is within every limit of its reader's first look.
        QVERIFY(!backend::serialization::documentLimitProblem(made.file.toStdString()));
        // And the analysis held would be refused by Save.
        {
            std::vector<backend::range::Tree> restored;
            QCOMPARE(QString::fromStdString(
                         ui::corvaneDocument::limitProblem(
                             ui::corvaneDocument::stateOf(*made.lowered->current(), restored))
                             .value_or(std::string())),
                     QString(backend::serialization::kTooManyWeightGroupsMessage));
        }

        // Beyond: refused, nothing replaced.
        {
            const QString path = tempPath(QStringLiteral("heavyBeyond.cv2"));
            writeFile(path, made.file);
            Fixture shown;
            shown.model.PushBoard("2c3c4c");
            const QString before =
                QString::fromStdString(ui::corvaneDocument::write(*shown.current()));
            const int rows = shown.model.rowCount();
            QString message;
            try {
                shown.file.LoadFromFile(path);
            } catch (const ui::exception::FileReadError& error) {
                message = QString::fromUtf8(error.what());
            }
            QCOMPARE(message, QString(backend::serialization::kTooManyWeightGroupsMessage));
            QCOMPARE(QString::fromStdString(ui::corvaneDocument::write(*shown.current())), before);
            QCOMPARE(shown.model.rowCount(), rows);
            QVERIFY(!shown.file.GetFilePath());
        }
        // Within: one heavy player fewer.
        made = make(beyond - 1);
        QVERIFY(held(made) <= backend::serialization::kMaxWeightGroups);
        QVERIFY(textWeightGroups(made.file) < held(made));
        const QString path = tempPath(QStringLiteral("heavyWithin.cv2"));
        writeFile(path, made.file);
        Fixture opened;
        opened.file.LoadFromFile(path);
        QCOMPARE(QString::fromStdString(
                     documentTest::difference(*made.lowered->current(), *opened.current())),
                 QString());
        const std::int64_t atOpen = heldWeightGroups(*opened.current());
        QCOMPARE(atOpen, held(made));
        const QString savedPath = tempPath(QStringLiteral("heavyWithinSaved.cv2"));
        opened.file.SaveToFile(savedPath);
        QCOMPARE(textWeightGroups(contentsOf(savedPath)), atOpen);
        Fixture reopened;
        reopened.file.LoadFromFile(savedPath);
        QCOMPARE(QString::fromStdString(
                     documentTest::difference(*opened.current(), *reopened.current())),
                 QString());
        QCOMPARE(heldWeightGroups(*reopened.current()), atOpen);
        QCOMPARE(QByteArray::fromStdString(ui::corvaneDocument::write(*reopened.current())),
                 contentsOf(savedPath));
    }

    // The weight groups an opened analysis holds are those its saved document holds, counted
    // on its texts as every reader counts them: 50 random analyses (nested weighted groups,
    // EV/FE trees).
    void theCountAtOpenIsTheCountAtSave() {
        for (unsigned seed = 1; seed <= 50; ++seed) {
            const documentTest::Analysis analysis = documentTest::RandomAnalysisMaker(seed).make();
            Fixture made;
            documentTest::push(made.model, analysis);
            const QString path = tempPath(QStringLiteral("count%1.cv2").arg(seed));
            made.file.SaveToFile(path);
            Fixture opened;
            opened.file.LoadFromFile(path);
            const std::int64_t atOpen = heldWeightGroups(*opened.current());
            const QString savedPath = tempPath(QStringLiteral("countSaved%1.cv2").arg(seed));
            opened.file.SaveToFile(savedPath);
            QCOMPARE(textWeightGroups(contentsOf(savedPath)), atOpen);
            QCOMPARE(heldWeightGroups(*made.current()), atOpen);
        }
    }

    void olderDocumentOpensAsTheGoldenOne() {
        const documentTest::Analysis analysis = documentTest::goldenAnalysis();
        Fixture f;
        documentTest::push(f.model, analysis);
        Fixture loaded;
        loaded.file.LoadFromFile(documentsDir() + QStringLiteral("/goldenWholePaths.cv2"));
        QCOMPARE(QString::fromStdString(documentTest::difference(*f.current(), *loaded.current())),
                 QString());
    }

    // The auto-save writes what changed since its last write, on a worker thread, one write at
    // a time; a failed one is written again at the next; a model that goes finishes its write.
    void autoSaveWritesChangesOnAWorker() {
        using Start = CorvaneFileModel::AutoSaveStart;
        const QString path = tempPath(QStringLiteral("auto.cv2"));
        std::mutex mutex;
        std::vector<QThread*> writers;
        ui::fileSaving::setWriteHook([&](const QString&) {
            const std::lock_guard<std::mutex> lock(mutex);
            writers.push_back(QThread::currentThread());
        });
        const auto writes = [&] {
            const std::lock_guard<std::mutex> lock(mutex);
            return writers.size();
        };
        Fixture f;
        const auto written = [&f] {
            return QByteArray::fromStdString(
                ui::corvaneDocument::write(*f.current(), std::string()));
        };
        QSignalSpy finished(&f.file, &CorvaneFileModel::autoSaveFinished);
        QCOMPARE(f.file.StartAutoSave(path), Start::Started);
        QCOMPARE(f.file.StartAutoSave(path), Start::Busy);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), QString());
        QCOMPARE(contentsOf(path), written());
        QCOMPARE(writes(), std::size_t(1));
        QVERIFY(writers.at(0) != QThread::currentThread());

        // Nothing changed: nothing written, nothing reported.
        QCOMPARE(f.file.StartAutoSave(path), Start::Unchanged);
        QCOMPARE(writes(), std::size_t(1));
        // An edit, its undo, another file: each written.
        f.model.PushBoard("AhKhQh");
        QCOMPARE(f.file.StartAutoSave(path), Start::Started);
        f.file.WaitForAutoSave();
        QCOMPARE(finished.count(), 2);
        QCOMPARE(contentsOf(path), written());
        f.model.Undo();
        QCOMPARE(f.file.StartAutoSave(path), Start::Started);
        f.file.WaitForAutoSave();
        QCOMPARE(contentsOf(path), written());
        const QString elsewhere = tempPath(QStringLiteral("elsewhere.cv2"));
        QCOMPARE(f.file.StartAutoSave(elsewhere), Start::Started);
        f.file.WaitForAutoSave();
        QCOMPARE(contentsOf(elsewhere), written());
        QCOMPARE(writes(), std::size_t(4));
        QCOMPARE(f.file.StartAutoSave(elsewhere), Start::Unchanged);

        // A write that failed is made again, though nothing changed since.
        const QByteArray before = contentsOf(elsewhere);
        f.model.PushBoard("2c3c4c");
        {
            testSupport::FullDisk full;
            QCOMPARE(f.file.StartAutoSave(elsewhere), Start::Started);
            f.file.WaitForAutoSave();
        }
        QVERIFY(!finished.last().at(0).toString().isEmpty());
        QCOMPARE(contentsOf(elsewhere), before);
        QCOMPARE(f.file.StartAutoSave(elsewhere), Start::Started);
        f.file.WaitForAutoSave();
        QCOMPARE(finished.last().at(0).toString(), QString());
        QCOMPARE(contentsOf(elsewhere), written());
        for (QThread* writer : writers) QVERIFY(writer != QThread::currentThread());

        // A model that goes while its auto-save is written finishes the file first; the report
        // that comes after it is dropped.
        const QString last = tempPath(QStringLiteral("last.cv2"));
        QByteArray expected;
        {
            Fixture g;
            g.model.PushBoard("5d6d7d");
            expected =
                QByteArray::fromStdString(ui::corvaneDocument::write(*g.current(), std::string()));
            QCOMPARE(g.file.StartAutoSave(last), Start::Started);
        }
        QCOMPARE(contentsOf(last), expected);
        QCoreApplication::processEvents();
        ui::fileSaving::setWriteHook({});
    }

    void goldenFileIsWrittenByteForByteAndReadBack() {
        const documentTest::Analysis analysis = documentTest::goldenAnalysis();
        Fixture f;
        documentTest::push(f.model, analysis);
        const QString golden = documentsDir() + QStringLiteral("/golden.cv2");
        const QString path = tempPath(QStringLiteral("golden.cv2"));
        f.file.SaveToFile(path);
        if (contentsOf(path) != contentsOf(golden))
            QFAIL(qPrintable(QStringLiteral("%1 differs from %2").arg(path, golden)));

        Fixture loaded;
        loaded.file.LoadFromFile(golden);
        QCOMPARE(QString::fromStdString(documentTest::difference(*f.current(), *loaded.current())),
                 QString());
    }

    void brokenDocumentsChangeNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* file, Failure failure, const char* message) {
            QTest::newRow(file) << QString(file) << static_cast<int>(failure) << QString(message);
        };
        row("doesNotExist.cv2", Failure::FileRead, "File could not be opened for reading.");
        row("empty.cv2", Failure::FileRead, "File could not be parsed.");
        row("whiteSpace.cv2", Failure::FileRead, "File could not be parsed.");
        row("unclosed.cv2", Failure::FileRead, "File could not be parsed.");
        row("misnestedTags.cv2", Failure::FileRead, "File could not be parsed.");
        row("wrongRoot.cv2", Failure::FileRead, "Invalid file format.");
        row("rootWithoutChildren.cv2", Failure::FileRead, "Invalid file format.");
        row("negativeBlind.cv2", Failure::FileRead, "Invalid file format.");
        row("negativePlayers.cv2", Failure::FileRead, "Invalid file format.");
        row("noCurrency.cv2", Failure::FileRead, "Invalid file format.");
        row("currencyEmpty.cv2", Failure::FileRead, "Invalid file format.");
        row("nineNames.cv2", Failure::FileRead, "Number of players names is not 10.");
        row("elevenNames.cv2", Failure::FileRead, "Number of players names is not 10.");
        row("nineRanges.cv2", Failure::FileRead, "Number of global players is not 10.");
        row("elevenRangesNoNames.cv2", Failure::FileRead, "Number of global players is not 10.");
        row("evFeWithoutRanges.cv2", Failure::FileRead, "EV/FE tree does not contain ranges.");
        row("evFeWithoutRoot.cv2", Failure::FileRead,
            "EV/FE tree does not contain actual EV tree.");
        // Board and dead cards the program would never write.
        for (const char* file : {"badBoardCard.cv2", "oddBoardText.cv2", "boardCardTwice.cv2",
                                 "sixBoardCards.cv2", "deadCardOnBoard.cv2", "badDeadCard.cv2"})
            row(file, Failure::FileRead, "Invalid file format.");
        row("nonNumericBlind.cv2", Failure::RangeSerialize,
            "The bigBlind amount is not a plain decimal number: \"one\".");
        row("brokenRange.cv2", Failure::RangeSerialize, "weightGroup has invalid weight");
        row("brokenEvFeTree.cv2", Failure::RangeSerialize, "first child of root not stackSizes");
        row("nestedTooDeeply.cv2", Failure::RangeSerialize, "document nested too deeply");
        // Levels behind markup that a naive depth count misreads, one over the limit and a
        // million over it (the parser would overflow its stack on those).
        int shapeNumber = 0;
        for (const hiddenNesting::Shape& shape : hiddenNesting::shapes()) {
            ++shapeNumber;
            const int atLimit =
                hiddenNesting::levelsFor(shape, backend::serialization::kMaxNestingDepth);
            for (const int levels :
                 hiddenNesting::levelsToTry(shape, backend::serialization::kMaxNestingDepth)) {
                if (levels == atLimit) continue;
                const QString path =
                    tempPath(QStringLiteral("hidden%1-%2.cv2").arg(shapeNumber).arg(levels));
                writeFile(path, QByteArray::fromStdString(
                                    hiddenNesting::document(shape, levels, "Corvane2")));
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2 levels").arg(shape.name).arg(levels)))
                    << path << static_cast<int>(Failure::RangeSerialize)
                    << QStringLiteral("document nested too deeply");
            }
        }
        // Wide documents: one player range with more children than a file may bring, and a file
        // over the size limit (sparse: it takes no room on the disk).
        // before: an element put before each child range.
        const auto wideDocument = [](int children, const char* childText, bool exclusive,
                                     const char* before = "") {
            QByteArray text =
                "<Corvane2><board></board><deadCards></deadCards><globalPlayers><names>";
            for (int player = 0; player < 10; ++player) text += "<name>P</name>";
            text += "</names><range name=\"P\" text=\"AA\">";
            for (int i = 0; i < children; ++i) {
                text += before;
                text += QByteArray("<range name=\"c\" text=\"") + childText + "\" exclusive=\"" +
                        (exclusive ? "true" : "false") + "\"/>";
            }
            text += "</range>";
            for (int player = 1; player < 10; ++player) text += "<range name=\"P\" text=\"AA\"/>";
            return text + "</globalPlayers><evFe/></Corvane2>";
        };
        const QString manyRanges = tempPath(QStringLiteral("manyRanges.cv2"));
        writeFile(manyRanges, wideDocument(backend::serialization::kMaxRangesPerFile, "", false));
        QTest::newRow("more ranges than a file may bring")
            << manyRanges << static_cast<int>(Failure::FileRead)
            << QString(backend::serialization::kTooManyRangesMessage);
        const QString manyElements = tempPath(QStringLiteral("manyElements.cv2"));
        writeFile(manyElements, "<Corvane2>" +
                                    QByteArray("<x/>").repeated(
                                        static_cast<int>(backend::serialization::kMaxMarkupItems)) +
                                    "</Corvane2>");
        QTest::newRow("more elements than a file may bring")
            << manyElements << static_cast<int>(Failure::FileRead)
            << QString(backend::serialization::kTooManyMarkupItemsMessage);
        // The golden document with one name too long, and with an EV/FE tree of more nodes
        // than a tree may hold (end nodes side by side under its root).
        QFile goldenFile(documentsDir() + QStringLiteral("/golden.cv2"));
        QVERIFY(goldenFile.open(QIODevice::ReadOnly));
        const QByteArray golden = goldenFile.readAll();
        const QByteArray tooLong(static_cast<int>(backend::serialization::kMaxNameLength) + 1, 'n');
        const auto variant = [&](const char* name, const QByteArray& from, const QByteArray& to,
                                 const char* message) {
            QVERIFY2(golden.contains(from), name);
            QByteArray text = golden;
            const int at = text.indexOf(from);
            text.replace(at, from.size(), to);
            const QString path =
                tempPath(QString::fromLatin1(name).replace(QLatin1Char('/'), QLatin1Char('-')) +
                         QStringLiteral(".cv2"));
            writeFile(path, text);
            QTest::newRow(name) << path << static_cast<int>(Failure::FileRead) << QString(message);
        };
        variant("player name too long", "<name>Hero</name>", "<name>" + tooLong + "</name>",
                backend::serialization::kNameTooLongMessage);
        variant("range name too long", "name=\"Player 0 opening range\"",
                "name=\"" + tooLong + "\"", backend::serialization::kNameTooLongMessage);
        variant("range name of 20 MB", "name=\"Player 0 opening range\"",
                "name=\"" + QByteArray(20 * 1000 * 1000, 'n') + "\"",
                backend::serialization::kNameTooLongMessage);
        variant("EV/FE player name too long", "<player id=\"0\" name=\"\">",
                "<player id=\"0\" name=\"" + tooLong + "\">",
                backend::serialization::kNameTooLongMessage);
        variant("EV/FE tree of 20,000 end nodes", "</stackSizes>",
                "</stackSizes>" + QByteArray("<equityEvaluation/>").repeated(20000),
                backend::evFe::kTooManyTreeNodesMessage);
        // Ranges whose every class has a weight of its own, written with fractions as solvers
        // export them ("AKs:0.011"): one more weight group than a document may bring, under a
        // player's range and in the EV/FE tree's ranges.
        const std::string fractions = testSupport::inFractionsForm(testSupport::heavyRangeText(9));
        const int heavyRanges =
            static_cast<int>(backend::serialization::kMaxWeightGroups / 170) + 1;
        const QString heavyPlayers = tempPath(QStringLiteral("heavyPlayers.cv2"));
        writeFile(heavyPlayers, wideDocument(heavyRanges, fractions.c_str(), false));
        QTest::newRow("player ranges with fractions beyond the weight-group limit")
            << heavyPlayers << static_cast<int>(Failure::FileRead)
            << QString(backend::serialization::kTooManyWeightGroupsMessage);
        variant("EV/FE ranges with fractions beyond the weight-group limit", "<ranges>",
                "<ranges>" + (R"(<range name="h" text=")" + QByteArray::fromStdString(fractions) +
                              R"(" exclusive="false"/>)")
                                 .repeated(heavyRanges),
                backend::serialization::kTooManyWeightGroupsMessage);
        const QString large = tempPath(QStringLiteral("large.cv2"));
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly) &&
                file.resize(backend::serialization::kMaxImportFileBytes + 1));
        file.close();
        QTest::newRow("over the size limit")
            << large << static_cast<int>(Failure::FileRead) << QStringLiteral("File is too large.");
    }

    // Both stored forms (a child index per player, and the older whole paths): each attribute of
    // each element given twice makes the document malformed, told with the element and the
    // attribute; the document itself reads.
    void everyRepeatedAttributeIsRefused() {
        for (const char* name : {"/golden.cv2", "/goldenWholePaths.cv2"}) {
            QFile file(documentsDir() + QString::fromLatin1(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const std::string text = file.readAll().toStdString();
            ui::corvaneDocument::read(QByteArray::fromStdString(text));
            const std::regex attribute("\\s([A-Za-z]+)=\"[^\"]*\"");
            int tried = 0;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute);
                 it != std::sregex_iterator(); ++it, ++tried) {
                const std::size_t at = static_cast<std::size_t>(it->position(0));
                const std::size_t open = text.rfind('<', at);
                const std::string element =
                    text.substr(open + 1, text.find_first_of(" \t\n/>", open + 1) - open - 1);
                std::string doubled = text;
                doubled.insert(at + static_cast<std::size_t>(it->length(0)), it->str(0));
                QString refusal;
                try {
                    ui::corvaneDocument::read(QByteArray::fromStdString(doubled));
                } catch (const backend::exception::RangeSerializeError& error) {
                    refusal = QString::fromUtf8(error.what());
                }
                QCOMPARE(refusal,
                         QString::fromStdString(backend::serialization::repeatedAttributeMessage(
                             element, (*it)[1].str())));
            }
            QVERIFY2(tried > 40, name);
        }
    }

    void brokenDocumentsChangeNothing() {
        QFETCH(QString, file);
        QFETCH(int, failure);
        QFETCH(QString, message);

        // A history of three rows with the middle one current, a path and the unsaved flag set:
        // all of it must survive the failed load.
        Fixture f;
        documentTest::push(f.model, documentTest::goldenAnalysis());
        const QString path = tempPath(QStringLiteral("before.cv2"));
        f.file.SaveToFile(path);
        f.model.PushBoard("Qs");
        f.model.Undo();
        QVERIFY(f.file.AreThereUnsavedChanges());
        const auto rowsBefore = f.rows();
        const int currentBefore = f.model.GetCurrentIndex().row();
        int changed = 0;
        QObject::connect(&f.model, &MainHistoryTableModel::snapshotChanged,
                         [&changed] { ++changed; });
        QSignalSpy selected(&f.model, &MainHistoryTableModel::snapshotSelected);
        QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy state(&f.file, &CorvaneFileModel::fileStateChanged);

        int caught = -1;
        QString what;
        try {
            f.file.LoadFromFile(QFileInfo(file).isAbsolute()
                                    ? file
                                    : documentsDir() + QStringLiteral("/broken/") + file);
        } catch (const ui::exception::FileReadError& e) {
            caught = static_cast<int>(Failure::FileRead);
            what = QString::fromStdString(e.what());
        } catch (const backend::exception::RangeSerializeError& e) {
            caught = static_cast<int>(Failure::RangeSerialize);
            what = QString::fromStdString(e.what());
        } catch (const std::exception& e) {
            caught = static_cast<int>(Failure::OtherStd);
        }
        QCOMPARE(caught, failure);
        QCOMPARE(what, message);
        QVERIFY(f.rows() == rowsBefore);
        QCOMPARE(f.model.GetCurrentIndex().row(), currentBefore);
        QCOMPARE(changed + selected.count() + inserted.count() + state.count(), 0);
        QCOMPARE(f.file.GetFilePath().value_or(QString()), path);
        QVERIFY(f.file.AreThereUnsavedChanges());
    }

    // Every text of the document: a value of its bound's number of characters (two bytes each)
    // is not refused for its length; one of ten megabytes is refused with the bound's message,
    // and nothing changes.
    void everyTextHoldsToItsBound_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("hole");  // "@@" where the value goes
        QTest::addColumn<int>("bound");        // index in kTextBounds
        const auto bound = [](const backend::serialization::TextBound& kind) {
            for (int i = 0; i < static_cast<int>(std::size(backend::serialization::kTextBounds));
                 ++i)
                if (backend::serialization::kTextBounds[i] == &kind) return i;
            return -1;
        };
        using namespace backend::serialization;
        const auto row = [&](const char* name, const char* from, const char* hole,
                             const TextBound& kind) {
            QTest::newRow(name) << QByteArray(from) << QByteArray(hole) << bound(kind);
        };
        row("board", "<board>AhKd7c</board>", "<board>@@</board>", kCardsTextBound);
        row("dead cards", "<deadCards>2s</deadCards>", "<deadCards>@@</deadCards>",
            kCardsTextBound);
        row("version", "<version>2.3.1</version>", "<version>@@</version>", kOtherTextBound);
        row("player name", "<name>Hero</name>", "<name>@@</name>", kNameBound);
        row("range name", "name=\"Player 0 opening range\"", "name=\"@@\"", kNameBound);
        row("range text", "text=\"[100.0]KK+[/100.0][50.0]QQ,AKs[/50.0]\"", "text=\"@@\"",
            kRangeTextBound);
        row("note", "note=\"note &amp; more\"", "note=\"@@\"", kNoteBound);
        row("colour", "colorFrom=\"0,0,255\"", "colorFrom=\"@@\"", kOtherTextBound);
        row("weight", "weight=\"50.0%\"", "weight=\"@@\"", kOtherTextBound);
        row("reference", "stepsUpward=\"2\"", "stepsUpward=\"@@\"", kOtherTextBound);
        row("EV/FE board cards", "boardCards=\"KdAh7c\"", "boardCards=\"@@\"", kCardsTextBound);
        row("EV/FE currency", "currencySymbol=\"$\"", "currencySymbol=\"@@\"", kOtherTextBound);
        row("EV/FE player name", "<player id=\"0\" name=\"\">", "<player id=\"0\" name=\"@@\">",
            kNameBound);
    }
    void everyTextHoldsToItsBound() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, hole);
        QFETCH(int, bound);
        const backend::serialization::TextBound& kind = *backend::serialization::kTextBounds[bound];
        QFile goldenFile(documentsDir() + QStringLiteral("/golden.cv2"));
        QVERIFY(goldenFile.open(QIODevice::ReadOnly));
        const QByteArray golden = goldenFile.readAll();
        QVERIFY(golden.contains(from));
        QByteArray inside;
        for (std::size_t i = 0; i < kind.maxCharacters; ++i) inside += "\xC3\xA9";
        for (const QByteArray& value : {inside, QByteArray(10 << 20, 'a')}) {
            QByteArray text = golden;
            QByteArray filled = hole;
            filled.replace("@@", value);
            text.replace(text.indexOf(from), from.size(), filled);
            const QString path = tempPath(QStringLiteral("bounded.cv2"));
            writeFile(path, text);
            Fixture f;
            const int rowsBefore = f.model.rowCount();
            QString refusal;
            try {
                f.file.LoadFromFile(path);
            } catch (const std::exception& error) {
                refusal = QString::fromUtf8(error.what());
            }
            if (value == inside) {
                QVERIFY2(refusal != QString(kind.tooLongMessage), qPrintable(refusal));
            } else {
                QCOMPARE(refusal, QString(kind.tooLongMessage));
                QCOMPARE(f.model.rowCount(), rowsBefore);
            }
        }
    }

    // What is not a regular file is refused before it is opened: a FIFO without a writer would
    // hold the load in its open for ever.
    void onlyRegularFilesAreOpened() {
        const QString fifo = tempPath(QStringLiteral("x.cv2"));
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString& path : {fifo, QStringLiteral("/dev/zero"), temp.path()}) {
            Fixture f;
            try {
                f.file.LoadFromFile(path);
                QFAIL("read");
            } catch (const ui::exception::FileReadError& error) {
                QCOMPARE(QString(error.what()), QStringLiteral("This is not a regular file."));
            }
            QVERIFY(!f.file.GetFilePath());
        }
    }

    // A document opened over another: each part the file does not hold is the new analysis's
    // (the oldest snapshot's; without an EV/FE tree there, none), never the previous document's.
    // The trainer's scenario ranges, which no document holds, stay as they were.
    void partialDocumentsTakeTheNewAnalysisForWhatTheyDoNotHold_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("fromStart");
        QTest::addColumn<bool>("startHasEvFe");
        // Element removed from a full document -> parts of the loaded snapshot that are the new
        // analysis's.
        QTest::newRow("version") << "version" << QStringList{} << true;
        QTest::newRow("board") << "board" << QStringList{"board"} << true;
        QTest::newRow("deadCards") << "deadCards" << QStringList{"deadCards"} << true;
        QTest::newRow("globalPlayers") << "globalPlayers" << QStringList{"names", "trees"} << true;
        QTest::newRow("evFe content") << "evFe content" << QStringList{"evFe"} << true;
        QTest::newRow("evFe") << "evFe" << QStringList{"evFe"} << true;
        QTest::newRow("evFe content, start without")
            << "evFe content" << QStringList{"evFe"} << false;
        QTest::newRow("evFe, start without") << "evFe" << QStringList{"evFe"} << false;
    }

    void partialDocumentsTakeTheNewAnalysisForWhatTheyDoNotHold() {
        QFETCH(QString, removed);
        QFETCH(QStringList, fromStart);
        QFETCH(bool, startHasEvFe);

        Fixture source;
        documentTest::push(source.model, documentTest::goldenAnalysis());
        QString text = QString::fromStdString(ui::corvaneDocument::write(*source.current()));
        const QString element = removed.section(' ', 0, 0);
        const int start = text.indexOf(QStringLiteral("<") + element);
        QVERIFY(start >= 0);
        const QString close = QStringLiteral("</%1>").arg(element);
        int end = text.indexOf(close, start);
        end = end < 0 ? text.indexOf(QStringLiteral("/>"), start) + 2 : end + close.size();
        // Elements in another order load the same: the board goes to the end.
        const int boardStart = text.indexOf(QStringLiteral("\t<board"));
        if (removed.endsWith(QStringLiteral("content")))
            text.replace(start, end - start, QStringLiteral("<%1/>").arg(element));
        else
            text.remove(start, end - start);
        if (removed != QStringLiteral("board")) {
            const int boardEnd = text.indexOf('\n', boardStart) + 1;
            const QString board = text.mid(boardStart, boardEnd - boardStart);
            text.remove(boardStart, boardEnd - boardStart);
            text.insert(text.lastIndexOf(QStringLiteral("</Corvane2>")), board);
        }
        const QString path = tempPath(QStringLiteral("partial.cv2"));
        writeFile(path, text.toUtf8());

        // The new analysis: the one oldest snapshot of a history, an analysis of its own.
        ui::PlayerNameModel names;
        MainHistoryTableModel model{names};
        CorvaneFileModel file{&model};
        documentTest::Analysis fresh = documentTest::RandomAnalysisMaker(7).make();
        fresh.board = "Qs";
        fresh.deadCards = "3h";
        fresh.evFe.reset();
        if (startHasEvFe) fresh.evFe = serializationTest::RandomEvFeTreeMaker(11).make(20);
        documentTest::push(model, fresh);
        model.RemoveSnapshots(model.index(1, 0), model.index(model.rowCount() - 1, 0));
        QCOMPARE(model.rowCount(), 1);
        // The opened document's history no longer holds the start state: the expected one lives in
        // a history of its own.
        ui::PlayerNameModel keptNames;
        MainHistoryTableModel kept{keptNames};
        documentTest::push(kept, fresh);
        const MainHistorySnapshot startState = *kept.GetSnapshot(kept.GetCurrentIndex());
        QVERIFY(
            documentTest::difference(*model.GetSnapshot(model.index(0, 0)), startState).empty());

        // The previous document, with an EV/FE tree of its own, and a scenario range the trainer
        // stored meanwhile.
        documentTest::Analysis other = documentTest::RandomAnalysisMaker(99).make();
        other.evFe = serializationTest::RandomEvFeTreeMaker(5).make(30);
        documentTest::push(model, other);
        backend::range::HandRange trained;
        backend::range::HandRangeStringManipulator(trained).SetRangeByUserString("QQ+,AKs");
        model.PushTrainingScenarioRangeToTrainSnapshot("scenario 1", trained);
        const MainHistorySnapshot before = *model.GetSnapshot(model.GetCurrentIndex());
        const MainHistorySnapshot& inFile = *source.current();
        // Each part differs between the three, so that the comparisons below tell them apart.
        for (const MainHistorySnapshot* a : {&startState, &before}) {
            QVERIFY(a->boardText != inFile.boardText);
            QVERIFY(a->deadcardsText != inFile.deadcardsText);
            QVERIFY(a->playerNames != inFile.playerNames);
            QVERIFY(!a->playerTrees[0]->EqualsResolvingExternalReferences(*inFile.playerTrees[0]));
        }
        QVERIFY(startState.playerNames != before.playerNames);
        QVERIFY(before.evFeMemento->ToText() != inFile.evFeMemento->ToText());

        file.LoadFromFile(path);
        const MainHistorySnapshot& after = *model.GetSnapshot(model.GetCurrentIndex());
        const auto from = [&](const QString& part) -> const MainHistorySnapshot& {
            return fromStart.contains(part) ? startState : inFile;
        };
        QCOMPARE(after.boardText, from("board").boardText);
        QCOMPARE(after.deadcardsText, from("deadCards").deadcardsText);
        QVERIFY(after.playerNames == from("names").playerNames);
        for (int player = 0; player < 10; ++player)
            QVERIFY(after.playerTrees[player]->EqualsResolvingExternalReferences(
                *from("trees").playerTrees[player]));
        const MainHistorySnapshot& evFe = from("evFe");
        QCOMPARE(after.evFeMemento != nullptr, evFe.evFeMemento != nullptr);
        if (evFe.evFeMemento != nullptr)
            QCOMPARE(after.evFeMemento->ToText(), evFe.evFeMemento->ToText());
        QCOMPARE(after.trainingScenarioIdentifier, std::string("scenario 1"));
        QVERIFY(*after.rangeToTrain == trained);
        // The document alone remains; a new document brings the start back whole.
        QCOMPARE(model.rowCount(), 1);
        file.CreateNewFile();
        QVERIFY(documentTest::difference(*model.GetSnapshot(model.GetCurrentIndex()), startState)
                    .empty());
    }

    void writeFailuresLeaveTheOldFileAndState_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        // Each with the system's word for the cause.
        QTest::newRow("parent is a file")
            << "parent"
            << "File could not be opened for writing: " + documentTest::systemCause(ENOTDIR) + ".";
        QTest::newRow("commit fails") << "commit"
                                      << "File could not be written.";
        QTest::newRow("player without tree") << "tree"
                                             << "File could not be written.";
        // The document fits the write buffer: only the flush before the commit fails.
        QTest::newRow("disk full")
            << "full"
            << "File could not be written: " + documentTest::systemCause(EFBIG) + ".";
        // The players' trees together hold more ranges than the reader takes from one file.
        QTest::newRow("beyond the reader's limits")
            << "ranges"
            << QString("File could not be written: ") +
                   backend::serialization::kTooManyRangesMessage;
    }

    void writeFailuresLeaveTheOldFileAndState() {
        QFETCH(QString, failure);
        QFETCH(QString, message);

        ui::PlayerNameModel names;
        MainHistoryTableModel model{names};
        CorvaneFileModel file{&model};
        const documentTest::Analysis analysis = documentTest::goldenAnalysis();
        if (failure == QStringLiteral("tree")) {
            // Nine players only: such a document would not load again.
            std::vector<backend::range::Tree> nine;
            for (int player = 0; player < 9; ++player)
                nine.push_back(documentTest::standardPlayerTree(player));
            model.PushAllPlayerRanges(documentTest::pointers(nine));
        } else if (failure == QStringLiteral("ranges")) {
            std::vector<backend::range::Tree> trees;
            for (int player = 0; player < 10; ++player)
                trees.push_back(documentTest::standardPlayerTree(player));
            for (int player = 0; player < 2; ++player) {
                auto& range = *trees[static_cast<std::size_t>(player)].GetRoot().GetChildren()[0];
                for (int i = 0; i < backend::serialization::kMaxRangesPerFile / 2; ++i) {
                    range.AddChild<backend::range::TreeRangeNode>(
                        "g", true, backend::range::TreeRangeNode::StandardColor);
                }
            }
            model.PushAllPlayerRanges(documentTest::pointers(trees));
        } else {
            documentTest::push(model, analysis);
        }
        const QString remembered = tempPath(QStringLiteral("remembered.cv2"));
        writeFile(remembered, "remembered");
        if (failure != QStringLiteral("tree") && failure != QStringLiteral("ranges"))
            file.SaveToFile(remembered);
        model.PushBoard("Td");
        QVERIFY(file.AreThereUnsavedChanges());
        const auto pathBefore = file.GetFilePath();

        QString target = tempPath(QStringLiteral("target.cv2"));
        const QByteArray old = "old document, must survive";
        writeFile(target, old);
        if (failure == QStringLiteral("parent")) target += QStringLiteral("/inside.cv2");
        if (failure == QStringLiteral("commit"))
            ui::dialogHelper::setCommitAnswer([](QSaveFile& saveFile) {
                saveFile.cancelWriting();
                return saveFile.commit();
            });

        QSignalSpy state(&file, &CorvaneFileModel::fileStateChanged);
        for (bool silently : {false, true}) {
            // The test's commit answer is the GUI thread's: the auto-save's worker commits on
            // its own.
            if (silently && failure == QStringLiteral("commit")) continue;
            QString what;
            try {
                std::optional<testSupport::FullDisk> full;
                if (failure == QStringLiteral("full")) full.emplace();
                if (silently)
                    what = corvaneFileModelTestAutoSave(file, target);
                else
                    file.SaveToFile(target);
            } catch (const ui::exception::FileWriteError& e) {
                what = QString::fromStdString(e.what());
            }
            QCOMPARE(what, message);
            QCOMPARE(contentsOf(tempPath(QStringLiteral("target.cv2"))), old);
            QCOMPARE(QDir(temp.path()).entryList(QDir::Files).filter("target").size(), 1);
            QVERIFY(file.GetFilePath() == pathBefore);
            QVERIFY(file.AreThereUnsavedChanges());
            QCOMPARE(state.count(), 0);
        }
    }

    // An opened document starts its history: after edits of the start state, or of another
    // document, the opened one is the only step; undo changes nothing and a save writes the file
    // as it was. A new document is the start state again, and so after every later open.
    void openingStartsTheDocumentsHistory() {
        Fixture f;
        // The start state as the program makes it: the players' ranges and an EV/FE tree, in one
        // row.
        const auto line = serializationTest::twoPlayerLine();
        f.model.PushEvFeSnapshot(line->tree, serializationTest::pointersTo(*line));
        f.model.RemoveSnapshots(f.model.index(1, 0), f.model.index(1, 0));
        const std::string start = ui::corvaneDocument::write(*f.current());
        documentTest::push(f.model, documentTest::RandomAnalysisMaker(3).make());
        f.model.PushBoard("AhKd7c");
        QVERIFY(f.model.UndoPossible());

        Fixture source;
        documentTest::push(source.model, documentTest::goldenAnalysis());
        const QString path = tempPath(QStringLiteral("opened.cv2"));
        source.file.SaveToFile(path);
        const QByteArray saved = contentsOf(path);

        for (int round = 0; round < 2; ++round) {
            f.file.LoadFromFile(path);
            QCOMPARE(f.model.rowCount(), 1);
            QVERIFY(!f.model.UndoPossible());
            QVERIFY(!f.model.RedoPossible());
            QVERIFY(!f.file.AreThereUnsavedChanges());
            const MainHistorySnapshot* opened = f.current();
            f.model.Undo();
            QCOMPARE(f.current(), opened);
            f.file.SaveToFile(*f.file.GetFilePath());
            QCOMPARE(contentsOf(path), saved);

            // An edit is undone back to the opened document, and no further.
            f.model.PushPlayerName(0, "edited");
            QVERIFY(f.model.UndoPossible());
            f.model.Undo();
            QVERIFY(!f.model.UndoPossible());
            QVERIFY(documentTest::difference(*f.current(), *source.current()).empty());

            // A new document: the start state, with nothing to undo, and no path.
            f.file.CreateNewFile();
            QCOMPARE(f.model.rowCount(), 1);
            QVERIFY(!f.model.UndoPossible());
            QVERIFY(!f.file.GetFilePath());
            QCOMPARE(ui::corvaneDocument::write(*f.current()), start);
        }
    }

    // A character XML 1.0 cannot hold, as a character reference or a raw byte, in any text of a
    // document: refused with its message, and nothing changes; the characters around that range
    // (tab, U+E000, the last code point) are read.
    void charactersXmlCannotHoldAreRefusedInEveryText_data() { everyTextHoldsToItsBound_data(); }
    void charactersXmlCannotHoldAreRefusedInEveryText() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, hole);
        QFile goldenFile(documentsDir() + QStringLiteral("/golden.cv2"));
        QVERIFY(goldenFile.open(QIODevice::ReadOnly));
        const QByteArray golden = goldenFile.readAll();
        const QString message = QString(backend::serialization::kUnwritableCharacterMessage);
        const struct {
            QByteArray value;
            bool refused;
        } values[] = {
            {"a&#0;b", true},       {"&#1;", true},      {"a\x01", true},
            {"&#x1F;", true},       {"&#xB;", true},     {"&#xD800;", true},
            {"\xED\xA0\x80", true}, {"&#xFFFE;", true},  {"\xEF\xBF\xBF", true},
            {"a&#9;b", false},      {"&#xE000;", false}, {"&#x10FFFF;", false},
        };
        for (const auto& v : values) {
            QByteArray text = golden;
            QByteArray filled = hole;
            filled.replace("@@", v.value);
            text.replace(text.indexOf(from), from.size(), filled);
            const QString path = tempPath(QStringLiteral("characters.cv2"));
            writeFile(path, text);
            Fixture f;
            const int rowsBefore = f.model.rowCount();
            const MainHistorySnapshot* before = f.current();
            QString refusal;
            try {
                f.file.LoadFromFile(path);
            } catch (const std::exception& error) {
                refusal = QString::fromUtf8(error.what());
            }
            if (v.refused) {
                QVERIFY2(refusal == message, qPrintable(refusal + " for " + v.value));
                QCOMPARE(f.model.rowCount(), rowsBefore);
                QCOMPARE(f.current(), before);
            } else {
                QVERIFY2(refusal != message, v.value.constData());
            }
        }
    }

    // Generated names and range texts, characters XML cannot hold among them:
    // - from the analysis, the document written reads back, as the analysis without those
    //   characters (they are never written);
    // - from a document holding the texts as character references, the reader admits exactly the
    //   texts of XML's characters, and what it admits is written and read back the same.
    void generatedTextsReadBackAsWritten() {
        // Code points at the edges of XML's characters, markup and letters.
        const char32_t points[] = {0x0,    0x1,    0x8,    0x9,    0xA,    0xB,     0xD,
                                   0x1F,   0x20,   '&',    '<',    '>',    '"',     '\'',
                                   ']',    'a',    0x7F,   0xE9,   0x8303, 0xD7FF,  0xD800,
                                   0xDFFF, 0xE000, 0xFFFD, 0xFFFE, 0xFFFF, 0x10000, 0x10FFFF};
        const auto xmlChar = [](char32_t c) {
            return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                   (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        };
        // UTF-8 of any code point (surrogates too, as three bytes).
        const auto utf8 = [](const std::u32string& text) {
            std::string out;
            for (const char32_t c : text) {
                if (c < 0x80) {
                    out += static_cast<char>(c);
                } else if (c < 0x800) {
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else if (c < 0x10000) {
                    out += static_cast<char>(0xE0 | (c >> 12));
                    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    out += static_cast<char>(0xF0 | (c >> 18));
                    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                }
            }
            return out;
        };
        const auto kept = [&](const std::u32string& text) {
            std::u32string result;
            for (const char32_t c : text)
                if (xmlChar(c)) result += c;
            return result;
        };
        std::mt19937 rng(1217);
        const auto generated = [&] {
            std::u32string text;
            const int length = static_cast<int>(rng() % 7);
            for (int i = 0; i < length; ++i) text += points[rng() % std::size(points)];
            return text;
        };
        // Texts compared as bytes, which a failure shows.
        const auto bytes = [](const std::string& text) {
            return QByteArray::fromStdString(text).toHex(' ');
        };
        // The name and note of the player's range in a history snapshot.
        const auto baseTexts = [](const backend::serialization::StoredTreePtr& stored) {
            const backend::range::Tree tree = stored->Restore();
            const auto* base = static_cast<const backend::range::TreeRangeNode*>(
                tree.GetRoot().GetChildren().front().get());
            return std::make_pair(base->GetName(), base->GetNote());
        };

        for (int round = 0; round < 40; ++round) {
            documentTest::Analysis analysis = documentTest::RandomAnalysisMaker(round + 1).make();
            std::array<std::u32string, 10> names;
            std::array<std::u32string, 10> rangeNames;
            std::array<std::u32string, 10> notes;
            for (std::size_t p = 0; p < 10; ++p) {
                names[p] = generated();
                // The first name is the one made references below: never printed empty.
                if (p == 0) names[p] += U'x';
                rangeNames[p] = generated();
                notes[p] = generated();
                analysis.names[p] = utf8(names[p]);
                backend::range::Tree tree;
                auto* base =
                    serializationTest::addRange(tree.GetRoot(), utf8(rangeNames[p]), "AA,KK", false,
                                                backend::range::TreeRangeNode::StandardColor);
                base->SetNote(utf8(notes[p]));
                analysis.trees[p] = std::move(tree);
            }
            Fixture written;
            documentTest::push(written.model, analysis);
            const QString path = tempPath(QStringLiteral("generated.cv2"));
            written.file.SaveToFile(path);
            Fixture read;
            try {
                read.file.LoadFromFile(path);
            } catch (const std::exception& error) {
                QFAIL(qPrintable(QStringLiteral("round %1: a written document is refused: %2")
                                     .arg(round)
                                     .arg(error.what())));
            }
            for (std::size_t p = 0; p < 10; ++p) {
                const MainHistorySnapshot& snapshot = *read.current();
                QCOMPARE(bytes(snapshot.playerNames[p]), bytes(utf8(kept(names[p]))));
                QCOMPARE(bytes(baseTexts(snapshot.playerTrees[p]).first),
                         bytes(utf8(kept(rangeNames[p]))));
                QCOMPARE(bytes(baseTexts(snapshot.playerTrees[p]).second),
                         bytes(utf8(kept(notes[p]))));
            }

            // The same texts as character references in a document of the program's own.
            QByteArray text = contentsOf(path);
            bool admitted = true;
            const auto references = [&](const std::u32string& value) {
                QByteArray result;
                for (const char32_t c : value) {
                    result += "&#" + QByteArray::number(static_cast<uint>(c)) + ";";
                    admitted = admitted && xmlChar(c);
                }
                return result;
            };
            const int nameAt = text.indexOf("<name>") + 6;
            text.replace(nameAt, text.indexOf("</name>", nameAt) - nameAt, references(names[0]));
            const int rangeNameAt = text.indexOf("<range name=\"") + 13;
            text.replace(rangeNameAt, text.indexOf('"', rangeNameAt) - rangeNameAt,
                         references(rangeNames[0]));
            writeFile(path, text);
            Fixture again;
            QString refusal;
            try {
                again.file.LoadFromFile(path);
            } catch (const std::exception& error) {
                refusal = QString::fromUtf8(error.what());
            }
            if (!admitted) {
                QCOMPARE(refusal, QString(backend::serialization::kUnwritableCharacterMessage));
                continue;
            }
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(bytes(again.current()->playerNames[0]), bytes(utf8(names[0])));
            QCOMPARE(bytes(baseTexts(again.current()->playerTrees[0]).first),
                     bytes(utf8(rangeNames[0])));
            const QString rewritten = tempPath(QStringLiteral("rewritten.cv2"));
            again.file.SaveToFile(rewritten);
            Fixture last;
            last.file.LoadFromFile(rewritten);
            const std::string diff = documentTest::difference(*again.current(), *last.current());
            QVERIFY2(diff.empty(), diff.c_str());
        }
    }

    void documentStateAndDisplayName() {
        Fixture f;
        QSignalSpy state(&f.file, &CorvaneFileModel::fileStateChanged);
        const auto last = [&state] {
            const QList<QVariant> arguments = state.takeLast();
            state.clear();
            return arguments.at(0).toString() + (arguments.at(1).toBool() ? "*" : "");
        };
        // Every push, undo, redo and selection sets the flag, each time with a signal.
        f.model.PushBoard("Ah");
        f.model.PushBoard("Kh");
        QCOMPARE(state.count(), 2);
        QCOMPARE(last(), QString("newAnalysis.cv2*"));
        f.file.ForceSetUnsavedChangesFlag(false);
        QCOMPARE(last(), QString("newAnalysis.cv2"));
        f.file.ForceSetUnsavedChangesFlag(false);
        QCOMPARE(state.count(), 1);  // also when nothing changed
        state.clear();
        f.model.Undo();
        QCOMPARE(last(), QString("newAnalysis.cv2*"));

        const QString path = tempPath(QStringLiteral("a folder.d/name with space.cv2"));
        QVERIFY(QDir().mkpath(tempPath(QStringLiteral("a folder.d"))));
        f.file.SaveToFile(path);
        QCOMPARE(last(), QString("name with space.cv2"));
        f.model.Redo();
        QCOMPARE(last(), QString("name with space.cv2*"));
        // A silent save changes neither path nor flag and says nothing.
        QCOMPARE(corvaneFileModelTestAutoSave(f.file, tempPath(QStringLiteral("silent.cv2"))),
                 QString());
        QCOMPARE(state.count(), 0);
        QCOMPARE(f.file.GetFilePath().value_or(QString()), path);
        f.file.ForceClearFilePath();
        QCOMPARE(state.count(), 0);
        f.file.ForceSetUnsavedChangesFlag(true);
        QCOMPARE(last(), QString("newAnalysis.cv2*"));

        // A new document: back to the oldest snapshot, applied, the rest removed.
        const MainHistorySnapshot* oldest = f.model.GetSnapshot(f.model.index(2, 0));
        int changed = 0;
        QObject::connect(&f.model, &MainHistoryTableModel::snapshotChanged,
                         [&changed] { ++changed; });
        f.file.SaveToFile(path);
        f.file.CreateNewFile();
        QCOMPARE(f.model.rowCount(), 1);
        QCOMPARE(f.current(), oldest);
        QCOMPARE(changed, 1);
        QVERIFY(!f.file.GetFilePath());
        QCOMPARE(last(), QString("newAnalysis.cv2"));
    }

    // The auto-save names the document the analysis belongs to; a recovery from it is titled
    // after that document, without a path (Save asks for one), and unsaved. A name the document
    // cannot carry back whole is left out: the recovery is then a new analysis's.
    void recoveryNamesTheDocumentOfTheAutoSave_data() {
        QTest::addColumn<QString>("belongsTo");  // the document's path; empty: a new analysis
        QTest::addColumn<QString>("recoveredFrom");
        const QString longest = QStringLiteral("/") + QString(4095, QLatin1Char('x'));
        QTest::newRow("new analysis") << QString() << QString();
        QTest::newRow("plain") << "/home/u/A.cv2"
                               << "/home/u/A.cv2";
        QTest::newRow("markup and ampersand") << "/tmp/<b>A & B</b>.cv2"
                                              << "/tmp/<b>A & B</b>.cv2";
        QTest::newRow("as long as a path may be") << longest << longest;
        QTest::newRow("longer") << longest + "y" << QString();
        QTest::newRow("line break") << "/tmp/a\nb.cv2" << QString();
    }
    void recoveryNamesTheDocumentOfTheAutoSave() {
        QFETCH(QString, belongsTo);
        QFETCH(QString, recoveredFrom);
        const QString autoSave = tempPath(QStringLiteral("autosave.cv2"));
        {
            Fixture f;
            f.model.PushBoard("AhKh");
            if (!belongsTo.isEmpty()) {
                // The auto-save of a document at that path, recovered and auto-saved again.
                writeFile(autoSave, QByteArray::fromStdString(ui::corvaneDocument::write(
                                        *f.current(), belongsTo.toStdString())));
                Fixture g;
                g.file.RecoverFromFile(autoSave);
                QCOMPARE(corvaneFileModelTestAutoSave(g.file, autoSave), QString());
            } else {
                QCOMPARE(corvaneFileModelTestAutoSave(f.file, autoSave), QString());
            }
        }
        Fixture r;
        QSignalSpy state(&r.file, &CorvaneFileModel::fileStateChanged);
        r.file.RecoverFromFile(autoSave);
        QVERIFY(r.file.IsRecovered());
        QCOMPARE(r.file.RecoveredFrom(), recoveredFrom);
        QVERIFY(!r.file.GetFilePath());
        QVERIFY(r.file.AreThereUnsavedChanges());
        const QString shown = recoveredFrom.isEmpty()
                                  ? QStringLiteral("newAnalysis.cv2")
                                  : recoveredFrom.mid(recoveredFrom.lastIndexOf('/') + 1);
        QCOMPARE(state.last().at(0).toString(), shown);
        QCOMPARE(r.current()->boardText, std::string("AhKh"));
        // Saved or replaced, it is no longer recovered.
        r.file.SaveToFile(tempPath(QStringLiteral("saved.cv2")));
        QVERIFY(!r.file.IsRecovered());
        QCOMPARE(state.last().at(0).toString(), QString("saved.cv2"));
        r.file.RecoverFromFile(autoSave);
        r.file.CreateNewFile();
        QVERIFY(!r.file.IsRecovered());
        QCOMPARE(state.last().at(0).toString(), QString("newAnalysis.cv2"));
    }

    void withoutHistoryNothingHappens() {
        CorvaneFileModel file(nullptr);
        QSignalSpy state(&file, &CorvaneFileModel::fileStateChanged);
        const QString path = tempPath(QStringLiteral("nothing.cv2"));
        file.SaveToFile(path);
        QCOMPARE(corvaneFileModelTestAutoSave(file, path), QStringLiteral("<not started>"));
        file.LoadFromFile(tempPath(QStringLiteral("doesNotExist.cv2")));
        file.CreateNewFile();
        QVERIFY(!QFile::exists(path));
        QVERIFY(!file.GetFilePath());
        QCOMPARE(state.count(), 0);
        // An empty history has no current snapshot: nothing is written either.
        ui::PlayerNameModel names;
        MainHistoryTableModel model{names};
        CorvaneFileModel empty(&model);
        empty.SaveToFile(path);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!empty.GetFilePath());
    }
};

CORVANE_QTEST_MAIN(CorvaneFileModelTest)
#include "corvaneFileModelTest.moc"

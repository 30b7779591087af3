// The previous generation's stored range tree: found in its INI store (in the isolated settings
// folder), read only, converted to range-tree XML that the personal tree reads with the same
// shape, names, flags, colours and hands; offered once at start-up and on request from the File
// menu; a damaged store shows the error box and leaves the personal tree and both settings files
// as they were.

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <random>
#include <sstream>

#include "backend/exception/exception.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/legacy/handRange.h"
#include "backend/serialization/legacy/storedTreeWriter.h"
#include "backend/serialization/serializer.h"
#include "globals/buildInfo.h"
#include "support/qtTestMain.h"
#include "ui/mainView/mainViewTestSupport.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/utility/corvane1TreeImporter.h"
#include "ui/utility/settingsHelper.h"

using mainViewTest::MainWindow;
using namespace storedTreeTest;

namespace {

// QSettings can be neither copied nor moved, so this return by value relies on the object being
// built directly in the caller. Keep it a single return of a temporary; a named local would not
// compile.
QSettings corvane1Store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                     QStringLiteral("Corvane"));
}

// The path is spelled out by hand so that the file can be looked at without a QSettings object.
// importerFindsTheStore checks it against the name QSettings itself reports.
QString corvane1File() {
    return testSupport::isolatedFolder() + QStringLiteral("/settings/Velmora/Corvane.ini");
}

// The organisation folder differs from the older store's only in the case of its first letter, so
// the spelling of both paths matters.
QString corvane2File() {
    return testSupport::isolatedFolder() + QStringLiteral("/settings/velmora/Corvane2.ini");
}

// The size is passed along because the blob contains zero bytes, and a plain C string would end at
// the first one. The sync puts the value on disk before the caller reads the file's bytes and time
// or starts an import.
void storeBlob(const std::string& blob) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                    QStringLiteral("Corvane"));
    store.setValue(QStringLiteral("HandSelection/HandSelectionTreeNew"),
                   QByteArray(blob.data(), static_cast<int>(blob.size())));
    store.sync();
}

void removeStore() {
    QDir(testSupport::isolatedFolder() + QStringLiteral("/settings/Velmora")).removeRecursively();
}

// A file that cannot be opened gives the same empty array as an empty file, so a before-and-after
// comparison also holds when the file is missing both times.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kQuestion = QStringLiteral(
    "We have found a Corvane1 tree. Would you like to import it into Corvane2? It will still be "
    "available in Corvane1.");
// Appended to kQuestion when the import is asked for from the menu; the start-up offer shows
// kQuestion alone.
const QString kOverwrite = QStringLiteral(" But it will OVERWRITE your current tree in Corvane2.");
const QString kNotFound = QStringLiteral(
    "No Corvane1 instance was found on your system. If you would like to import a cvt file, "
    "please open one Player's range window, and click the import button at the bottom right of "
    "the window.");

// The expected text comes from the importer's own formatter, so the box tests check which error
// reaches the user, while errorText pins the wording itself.
QString errorBoxText(const QString& error) {
    return ui::corvane1TreeImporter::importErrorText(
        error, QString::fromUtf8(globals::buildInfo::supportEmailText));
}

// Records every message box while it lives and answers each with the button of the next text
// (Ok when none is left).
class Boxes {
public:
    struct Seen {
        QString title;
        QString text;
    };

    // The parameter hides the member of the same name and is moved from here, which is why the
    // lambda reads this->answers. The lambda captures this, so the object must stay where it was
    // built; the connection ends with poll, which is a member.
    explicit Boxes(QStringList answers = {}) : answers(std::move(answers)) {
        // With interval 0 the timer fires whenever the event loop is idle. A modal box runs its
        // own nested loop, so the poll still fires while the code that opened the box is blocked
        // waiting for an answer.
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // One box can be seen by several polls before it closes, and last keeps it from being
            // recorded and answered twice. As a QPointer it turns null when the box is destroyed,
            // so a later box at the same address still counts as new.
            if (box == nullptr || !box->isVisible() || box == last) return;
            last = box;
            seen.push_back({box->windowTitle(), box->text()});
            // One answer is used up per box, in the order the boxes appear. With answers {"Yes"}
            // and two boxes, the first gets Yes and the second OK.
            const QString answer =
                this->answers.isEmpty() ? QStringLiteral("OK") : this->answers.takeFirst();
            for (QAbstractButton* button : box->buttons()) {
                // Button texts can carry an ampersand as the shortcut marker, so "&Yes" has to be
                // stripped before it equals "Yes".
                if (button->text().remove(QLatin1Char('&')) == answer) {
                    // The click may close the box, so neither the box nor its button list is
                    // touched afterwards.
                    button->click();
                    return;
                }
            }
            // No button has the wanted text, for example when the answer is an empty string.
            // Closing the box anyway keeps the test from hanging in its nested loop.
            box->reject();
        });
        poll.start();
    }
    ~Boxes() { poll.stop(); }

    QStringList answers;
    std::vector<Seen> seen;

private:
    QTimer poll;
    QPointer<QMessageBox> last;
};

// Trees are compared through their serialized text, so one string comparison covers everything the
// serializer writes.
std::string treeText(const backend::range::Tree& tree) {
    std::ostringstream out;
    backend::serialization::operator<<(out, tree);
    return out.str();
}

ui::CustomRangeTreeModelController* personalOf(MainWindow& w) {
    return w.controller->GetCustomRangeTreeModelController();
}

std::string personalText(MainWindow& w) {
    return treeText(personalOf(w)->GetCustomRangeTreeModel()->GetTree());
}

// The row count of the personal history tells whether a tree change was recorded: a successful
// import adds one row, a refused or failed one adds none.
int personalRows(MainWindow& w) {
    return personalOf(w)->GetCustomRangeTreeHistoryModel()->rowCount();
}

// Takes its argument by value, so the caller's list keeps its order.
std::vector<std::uint64_t> sorted(std::vector<std::uint64_t> hands) {
    std::sort(hands.begin(), hands.end());
    return hands;
}

// The current tree below `node` has the legacy tree's nodes below `index` (kNoNode: top level),
// in child order, with the same kind, name, exclusivity, colours and hands.
void expectSameTree(const legacy::Tree& old, unsigned index, const backend::range::TreeNode& node,
                    const QString& path) {
    const std::vector<unsigned> children =
        index == legacy::kNoNode ? old.GetTopLevelNodeIDs() : old.GetNode(index).GetChildIndices();
    // A failed QCOMPARE returns from this call, so the loop below can index both child lists with
    // the same k.
    QCOMPARE(node.GetChildren().size(), children.size());
    for (std::size_t k = 0; k < children.size(); ++k) {
        const legacy::TreeNode& was = old.GetNode(children[k]);
        const backend::range::TreeNode& now = *node.GetChildren()[k];
        // The path starts with the caller's prefix and adds zero-based child positions: "3/1/0" is
        // the first child of the second top-level node in round 3.
        const QString where = path + QLatin1Char('/') + QString::number(k);
        // The kind is verified before the static_cast in each branch, because a cast to the wrong
        // node class would be undefined behaviour.
        if (was.IsFolder()) {
            QVERIFY2(now.GetNodeType() == backend::range::TreeNodeType::Folder, qPrintable(where));
            QCOMPARE(static_cast<const backend::range::TreeFolderNode&>(now).GetName(),
                     static_cast<const legacy::TreeFolderNode&>(was).GetName());
        } else {
            QVERIFY2(now.GetNodeType() == backend::range::TreeNodeType::Range, qPrintable(where));
            const auto& r = static_cast<const backend::range::TreeRangeNode&>(now);
            const auto& l = static_cast<const legacy::TreeRangeNode&>(was);
            QCOMPARE(r.GetName(), l.GetName());
            QCOMPARE(r.IsExclusive(), l.IsExclusive());
            const auto& c = r.GetColor();
            const auto& e = l.GetColor();
            QVERIFY(c.usesColor);
            // The inner parentheses keep the commas of the braced lists from being taken as
            // separate macro arguments.
            QCOMPARE((std::vector<int>{c.fromRed, c.fromGreen, c.fromBlue, c.toRed, c.toGreen,
                                       c.toBlue}),
                     (std::vector<int>{e.fromRed, e.fromGreen, e.fromBlue, e.toRed, e.toGreen,
                                       e.toBlue}));
            // The current range stores a weight with its hands while the legacy accessor takes
            // none, so the hands at weight 1000 are the ones set against the legacy list. Both
            // sides are sorted because their order is not part of what must match.
            std::vector<std::uint64_t> hands;
            for (auto hand :
                 backend::range::HandRangeBinaryAccessor(r.GetRange()).GetHandsBinary(1000))
                hands.push_back(hand);
            QCOMPARE(sorted(hands),
                     sorted(legacy::HandRangeBinaryAccessor(l.GetRange()).GetHandsBinary()));
            // If the range has hands at weight 1000, no other weight may be in use. This catches
            // hands imported at a different weight, which the comparison above would not see. With
            // no such hands, the used weights are not judged.
            for (int weight : r.GetRange().GetUsedWeights())
                QVERIFY(weight == 1000 || hands.empty());
        }
        // Ranges are descended into as well as folders, since a range can have nested ranges. A
        // failure inside returns from the inner call alone, and the loop here goes on with the
        // next sibling.
        expectSameTree(old, children[k], now, where);
    }
}

// A random legacy tree: folders (beside ranges, never inside one), nested ranges of every kind,
// XML special and non-ASCII characters in the names.
void randomTree(std::mt19937& engine, legacy::Tree& tree) {
    // The empty text gives ranges without hands, so that case goes through the import too.
    const std::vector<std::string> texts = {"QQ+", "AKs,AdKh", "22-55",     "ATs+,KQo", "72o",
                                            "",    "A2s+",     "KK-AA,AKo", "JhTh,9c8c"};
    const int steps = std::uniform_int_distribution<int>(1, 30)(engine);
    for (int step = 0; step < steps; ++step) {
        // The pick runs from 0 to n inclusive, where n stands for the top level. With four nodes,
        // 0 to 3 choose a parent and 4 chooses none. While the tree has no nodes the pick can only
        // equal n, so the first step is not skipped and the tree ends up with at least one node.
        const unsigned n = tree.GetNumberOfNodes();
        const unsigned pick = std::uniform_int_distribution<unsigned>(0, n)(engine);
        const unsigned parent = pick == n ? legacy::kNoNode : pick;
        // 0 is a folder, 1 a non-exclusive range, 2 an exclusive range inserted with Block and 3
        // an exclusive range inserted with Overwrite.
        const int kind = std::uniform_int_distribution<int>(0, 3)(engine);
        const std::string suffix = std::to_string(step);
        if (kind == 0) {
            // A folder may not go inside a range, so the step is dropped and the tree can end up
            // with fewer nodes than steps.
            if (parent != legacy::kNoNode && tree.GetNode(parent).IsRange()) continue;
            tree.AddFolder(parent, "F\xC3\xB6<&>\"'" + suffix, legacy::kNoNode);
            continue;
        }
        // step is at most 29, so the six values stay within 0 to 255 and include both ends. At
        // step 5 they are 5, 250, 7, 105, 0 and 255, all different, so swapped channels would show
        // up.
        const auto color = colors(step, 255 - step, 7, 100 + step, 0, 255);
        auto& node =
            kind == 1
                ? tree.InsertNewEmptyNonExclusiveRange(parent, "\xE2\x99\xA0 r" + suffix, false,
                                                       color, legacy::kNoNode)
                : tree.InsertNewEmptyExclusiveRange(
                      parent, "x '" + suffix,
                      kind == 2 ? legacy::TreeInsertMode::Block : legacy::TreeInsertMode::Overwrite,
                      false, color, legacy::kNoNode);
        const auto& text =
            texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(engine)];
        legacy::HandRangeStringManipulator(node.GetRange()).SetRangeByUserString(text);
    }
}

}  // namespace

// Qt Test runs each private slot as a test, apart from init and cleanup, which surround every test
// and every data row, and startUpOffer_data, which supplies rows. No test may therefore rely on
// what an earlier one stored.
class Corvane1TreeImportTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        testSupport::clearSettings();
        removeStore();
        // 86400 seconds is one day, far longer than a test runs, so no timed save is due between a
        // snapshot and its comparison.
        ui::settingsHelper::memorizeAutoSaveSeconds(86400);
    }
    void cleanup() { removeStore(); }

    // The store's place, and what it gives when the file or the key is missing; nothing is
    // created by looking.
    void importerFindsTheStore() {
        QCOMPARE(QDir::cleanPath(corvane1Store().fileName()), QDir::cleanPath(corvane1File()));
        QCOMPARE(ui::corvane1TreeImporter::import(), std::string());
        QVERIFY(!QFileInfo::exists(corvane1File()));
        {
            // Two near misses: the key without "New" in the right group, and the right key outside
            // its group. The end of the block destroys the QSettings object, which writes the file
            // before the import looks at it.
            QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                            QStringLiteral("Corvane"));
            store.setValue(QStringLiteral("HandSelection/HandSelectionTree"), QByteArray("x"));
            store.setValue(QStringLiteral("HandSelectionTreeNew"), QByteArray("y"));
        }
        QCOMPARE(ui::corvane1TreeImporter::import(), std::string());
        storeBlob(sampleBlob());
        QCOMPARE(ui::corvane1TreeImporter::import(),
                 legacy::getXMLMementoFromInternalTreeMemento(sampleBlob()));
        // A stored node count of zero is a valid store. It converts to an empty root element, not
        // to the empty string that means nothing was found.
        storeBlob(BlobWriter().int32(0).bytes);
        QCOMPARE(ui::corvane1TreeImporter::import(),
                 std::string("<CorvaneTree version=\"1.99.0\"/>\n\n"));
    }

    // A store written by hand in the settings library's notation for byte arrays: one folder
    // "A" at the top level.
    void handWrittenIniFile() {
        // Opening a QFile for writing does not create missing folders.
        QDir().mkpath(QFileInfo(corvane1File()).path());
        QFile file(corvane1File());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "[HandSelection]\n"
            "HandSelectionTreeNew=\"@ByteArray(\\0\\0\\0\\x1\\0\\0\\0\\0\\x2\\0\\x41"
            "\\xff\\xff\\xff\\xff\\0\\0\\0\\0)\"\n");
        // Closing flushes the text to disk, so the QSettings object created below reads the
        // complete file.
        file.close();
        // The explicit length of 19 is needed because the data holds zero bytes. It starts with
        // the node count 1 in four bytes and carries the name as a size of 2 followed by the two
        // bytes of "A".
        const QByteArray bytes("\0\0\0\x01\0\0\0\0\x02\0\x41\xff\xff\xff\xff\0\0\0\0", 19);
        QCOMPARE(corvane1Store()
                     .value(QStringLiteral("HandSelection/HandSelectionTreeNew"))
                     .toByteArray(),
                 bytes);
        QCOMPARE(ui::corvane1TreeImporter::import(),
                 std::string("<CorvaneTree version=\"1.99.0\">\n\t<folder name=\"A\"/>\n"
                             "</CorvaneTree>\n\n"));
    }

    // The error box's text, with and without a support address.
    void errorText() {
        QCOMPARE(ui::corvane1TreeImporter::importErrorText(QStringLiteral("tree empty"), QString()),
                 QStringLiteral("Import failed with the following error: tree empty\n"
                                "You can retry the import later via the menu option of Corvane."));
        QCOMPARE(ui::corvane1TreeImporter::importErrorText(QStringLiteral("tree empty"),
                                                           QStringLiteral("help@example.org")),
                 QStringLiteral("Import failed with the following error: tree empty\n"
                                "You can retry the import later via the menu option of Corvane "
                                "or send your Corvane.ini file to help@example.org and we can "
                                "analyze for you what is wrong."));
    }

    // Random legacy trees through their internal memento, the hand-written blob, the store,
    // the importer and the personal tree's reader come out as they went in.
    void randomTreesEndToEnd() {
        // The fixed seed makes a failing round repeatable with the same standard library. The
        // distributions may map the engine's numbers differently in another one, so the trees can
        // differ between platforms.
        std::mt19937 engine(2024);
        for (int round = 0; round < 40; ++round) {
            legacy::Tree tree;
            randomTree(engine, tree);
            storeBlob(BlobWriter().memento(tree.CreateInternalMemento(legacy::kNoNode)).bytes);
            const std::string text = ui::corvane1TreeImporter::import();
            backend::range::Tree current;
            ui::HandRangeTreeModel model(current);
            const auto error = model.ImportTreeFromString(QString::fromStdString(text));
            QVERIFY2(!error, error ? error->c_str() : "");
            expectSameTree(tree, legacy::kNoNode, model.GetTree().GetRoot(),
                           QString::number(round));
            // A failed check inside expectSameTree leaves that function but not this one, so the
            // loop has to stop itself.
            if (QTest::currentTestFailed()) return;
        }
    }

    // Damaged stores through the File menu: the error box names the fault; the personal tree,
    // its history, its settings file and the previous generation's file stay as they were.
    void damagedStoresChangeNothing() {
        std::vector<DamagedBlob> rows = damagedBlobs();
        const std::string whole = sampleBlob();
        // Cut inside the node count; inside the first name (its byte count exceeds what is left);
        // too short for three node entries; inside the second parent index; inside the last
        // colour number.
        for (std::size_t cut :
             {std::size_t(2), std::size_t(9), std::size_t(40), std::size_t(62), whole.size() - 1}) {
            // At 9 and 40 a stored count asks for more than the bytes that are left, which is
            // reported as such; at the other cuts the data runs out in the middle of a value.
            rows.push_back(
                {"cut", whole.substr(0, cut), cut == 9 || cut == 40 ? kCountTooLarge : kEndsEarly});
        }
        // The window is started while no store exists, so the start-up offer opens no box. Nothing
        // would answer one here, because the Boxes objects are created later, one per row.
        MainWindow w;
        MainWindow::settle();
        QAction* entry = w.action(QStringLiteral("importCorvane1TreeAction"));
        QVERIFY(entry != nullptr);
        const std::string personalBefore = personalText(w);
        const int rowsBefore = personalRows(w);
        const QByteArray corvane2Before = contentsOf(corvane2File());
        for (const auto& row : rows) {
            storeBlob(row.blob);
            // The snapshot is taken after storeBlob, so any difference found later comes from the
            // import and not from the test's own write.
            const QByteArray bytes = contentsOf(corvane1File());
            const QDateTime modified = QFileInfo(corvane1File()).lastModified();
            // It has to exist before the trigger, which can block inside the modal box until the
            // poll answers it.
            Boxes boxes;
            entry->trigger();
            MainWindow::settle();
            // Exactly one box: a damaged store is reported straight away, without first asking
            // whether to import.
            QCOMPARE(int(boxes.seen.size()), 1);
            QCOMPARE(boxes.seen[0].title, QStringLiteral("Import error"));
            QVERIFY2(boxes.seen[0].text == errorBoxText(QString::fromStdString(row.message)),
                     qPrintable(QString::fromLatin1(row.name) + QStringLiteral(": ") +
                                boxes.seen[0].text));
            QCOMPARE(personalText(w), personalBefore);
            QCOMPARE(personalRows(w), rowsBefore);
            QCOMPARE(contentsOf(corvane2File()), corvane2Before);
            QCOMPARE(contentsOf(corvane1File()), bytes);
            // The modification time also catches a rewrite with identical bytes, which the content
            // comparison would miss.
            QCOMPARE(QFileInfo(corvane1File()).lastModified(), modified);
        }
    }

    // The File menu: the entry after the document entries, a separator before "Settings"; no
    // store gives the not-found warning; "No" keeps the tree; "Yes" replaces it with one row of
    // the personal history, written to the settings at once; an empty stored tree is reported.
    void menuEntry() {
        MainWindow w;
        MainWindow::settle();
        QMenu* file = w.menu(QStringLiteral("fileMenu"));
        const QList<QAction*> actions = file->actions();
        QAction* entry = w.action(QStringLiteral("importCorvane1TreeAction"));
        const int at = actions.indexOf(entry);
        QVERIFY(at > actions.indexOf(w.action(QStringLiteral("saveFileAsAction"))));
        QCOMPARE(entry->text(), QStringLiteral("Import ranges from Corvane1"));
        QVERIFY(actions.value(at + 1)->isSeparator());
        QCOMPARE(actions.value(at + 2), w.action(QStringLiteral("settingsAction")));

        {
            Boxes boxes;
            entry->trigger();
            MainWindow::settle();
            QCOMPARE(int(boxes.seen.size()), 1);
            QCOMPARE(boxes.seen[0].title, QStringLiteral("Import error"));
            QCOMPARE(boxes.seen[0].text, kNotFound);
            // Looking for the store must not leave an empty file behind.
            QVERIFY(!QFileInfo::exists(corvane1File()));
        }
        storeBlob(sampleBlob());
        const std::string before = personalText(w);
        const int rows = personalRows(w);
        {
            Boxes boxes({QStringLiteral("No")});
            entry->trigger();
            MainWindow::settle();
            QCOMPARE(int(boxes.seen.size()), 1);
            QCOMPARE(boxes.seen[0].title, QStringLiteral("Corvane1 Tree found"));
            QCOMPARE(boxes.seen[0].text, kQuestion + kOverwrite);
            QCOMPARE(personalText(w), before);
            QCOMPARE(personalRows(w), rows);
        }
        {
            Boxes boxes({QStringLiteral("Yes")});
            entry->trigger();
            MainWindow::settle();
            QCOMPARE(int(boxes.seen.size()), 1);
            // The expected tree is built without the menu path, by converting the same blob and
            // reading it with the serializer. Comparing serialized texts then leaves formatting
            // differences out of it.
            backend::range::Tree expected;
            std::istringstream input(legacy::getXMLMementoFromInternalTreeMemento(sampleBlob()));
            backend::serialization::operator>>(input, expected);
            QCOMPARE(personalText(w), treeText(expected));
            QCOMPARE(personalRows(w), rows + 1);
            // QTRY_COMPARE keeps the event loop running and retries until the values match or its
            // time limit passes, so the settings write need not be complete when settle returns.
            QTRY_COMPARE(ui::settingsHelper::customRangeTree().toStdString(), treeText(expected));
        }
        storeBlob(BlobWriter().int32(0).bytes);
        const std::string imported = personalText(w);
        {
            Boxes boxes({QStringLiteral("Yes")});
            entry->trigger();
            MainWindow::settle();
            // An empty tree converts without error, so the question comes first and takes the Yes;
            // the refusal follows as a second box, answered with the default OK. Tree and history
            // must still be those of the previous import.
            QCOMPARE(int(boxes.seen.size()), 2);
            QCOMPARE(boxes.seen[1].text, errorBoxText(QStringLiteral("tree empty")));
            QCOMPARE(personalText(w), imported);
            QCOMPARE(personalRows(w), rows + 1);
        }
    }

    // The start-up offer: made once, whatever the answer or the outcome; the flag is stored even
    // when the import fails; without a store the start shows no box.
    void startUpOffer_data() {
        QTest::addColumn<QByteArray>("blob");  // empty: no store
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("error");
        const std::string sample = sampleBlob();
        const QByteArray good(sample.data(), int(sample.size()));
        // Three bytes short, so the blob ends inside its last value and gives the kEndsEarly
        // message.
        const std::string cut = sample.substr(0, sample.size() - 3);
        QTest::newRow("no store") << QByteArray() << QString() << false << QString();
        QTest::newRow("yes") << good << "Yes" << true << QString();
        QTest::newRow("no") << good << "No" << false << QString();
        QTest::newRow("damaged") << QByteArray(cut.data(), int(cut.size())) << QString() << false
                                 << QString::fromLatin1(kEndsEarly);
    }
    void startUpOffer() {
        QFETCH(QByteArray, blob);
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        QFETCH(QString, error);
        // The store must be in place before the window is created, because the offer is made
        // during start-up.
        if (!blob.isEmpty()) storeBlob(blob.toStdString());
        QVERIFY(!ui::settingsHelper::rememberUserAskedForCorvane1TreeImport());
        std::string initial;
        {
            // Boxes is declared before the window so that it is already polling when the offer
            // appears, and it is destroyed after the window. In the damaged row the answer is
            // empty, matches no button, and the box is closed by reject.
            Boxes boxes({answer});
            MainWindow w;
            MainWindow::settle();
            initial = personalText(w);
            std::vector<QString> titles;
            for (const auto& seen : boxes.seen) titles.push_back(seen.title);
            if (blob.isEmpty()) {
                QVERIFY(titles.empty());
            } else if (!error.isEmpty()) {
                QCOMPARE(titles, std::vector<QString>{QStringLiteral("Import error")});
                QCOMPARE(boxes.seen[0].text, errorBoxText(error));
            } else {
                QCOMPARE(titles, std::vector<QString>{QStringLiteral("Corvane1 Tree found")});
                QCOMPARE(boxes.seen[0].text, kQuestion);
            }
            // A fresh personal history has one row, and an accepted import adds the second.
            QCOMPARE(personalRows(w), replaced ? 2 : 1);
            // The sample's folder name, with its ampersand and angle brackets escaped as XML,
            // appears in the serialized tree only if the import took place.
            QCOMPARE(initial.find("Ranges &amp; &lt;Co&gt;") != std::string::npos, replaced);
            QVERIFY(ui::settingsHelper::rememberUserAskedForCorvane1TreeImport());
        }
        // The next start asks nothing.
        Boxes boxes;
        // A second start on the same settings, with the store still present, so the remembered
        // flag is what suppresses the question. The equal tree text below shows that an imported
        // tree was saved and loaded again.
        MainWindow w;
        MainWindow::settle();
        QVERIFY(boxes.seen.empty());
        QCOMPARE(personalText(w), initial);
    }
};

// The test class uses Q_OBJECT inside a .cpp file, so the generated moc file has to be included
// after the class definition, or its meta-object code would be missing at link time.
CORVANE_QTEST_MAIN(Corvane1TreeImportTest)
#include "corvane1TreeImportTest.moc"

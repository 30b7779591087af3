// The analysis-file import dialog on a real main model controller: loading fills the scenario,
// line and variant boxes (each box refilling those below), failed reads keep what was loaded, an
// import stores ranges, cards and the converted EV/FE tree as one undo step, and every failure
// shows its message and changes nothing.

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "backend/evFe/nodes.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/mainHistory.h"
#include "support/cvaWriter.h"
#include "support/fileDialogAnswers.h"
#include "support/hiddenNesting.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/sourceRoot.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/import/ImportCVADialog.h"

using namespace cvaWriter;
using ui::ImportCVADialog;
using ui::MainModelController;

namespace {

// How many players' range trees a State holds. stateOf fills exactly this many entries, and
// sameState indexes up to it.
constexpr int kPlayers = 10;

using FileDialogs = testSupport::FileDialogAnswers;

// What a message box showed, copied out because the box may be gone by the time the test looks.
// seen stays false if no box came or if the modal was of another type.
struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;
};

// Reads and confirms the next message box.
std::shared_ptr<Box> answerNextBox() {
    // Shared between the caller and the callback, which runs later, inside the modal's own event
    // loop. Call this function before the step that opens the box: that step blocks until the box
    // is answered, so arming it afterwards would be too late.
    auto seen = std::make_shared<Box>();
    testSupport::whenModalAppears([seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        seen->seen = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        // The click comes last because it ends the box; everything worth checking has been copied
        // by then.
        box->button(QMessageBox::Ok)->click();
    });
    return seen;
}

// Everything an import may change.
struct State {
    // Full copies, not pointers into the controller, so a later import can't change a state taken
    // earlier.
    std::vector<backend::range::Tree> trees;
    QString board;
    QString dead;
    int rows = 0;
    // Whether the current history row holds an EV/FE tree, not what the tree contains.
    bool evFe = false;
};

State stateOf(MainModelController& main) {
    State state;
    for (int player = 0; player < kPlayers; ++player)
        state.trees.push_back(*main.GetGlobalPlayerRangeTree(player));
    state.board = main.GetCardsModel()->GetBoardCards();
    state.dead = main.GetCardsModel()->GetDeadcards();
    ui::MainHistoryTableModel* history = main.GetMainHistoryTableModel();
    state.rows = history->rowCount();
    // Goes by the current index rather than the newest row, so after an undo the flag describes
    // the row that was returned to. A missing snapshot counts as no tree.
    const auto* current = history->GetSnapshot(history->GetCurrentIndex());
    state.evFe = current != nullptr && current->evFeMemento != nullptr;
    return state;
}

// Compares the plain values first and the trees only if those agree. Both states must come from
// stateOf, since the loop relies on kPlayers trees on each side.
bool sameState(const State& a, const State& b) {
    if (a.board != b.board || a.dead != b.dead || a.rows != b.rows || a.evFe != b.evFe)
        return false;
    for (int player = 0; player < kPlayers; ++player)
        if (!a.trees[player].EqualsResolvingExternalReferences(b.trees[player])) return false;
    return true;
}

// The number of board cards of the stored EV/FE tree's board node.
int storedBoardCards(MainModelController& main) {
    const auto* latest = main.GetLatestSnapshot();
    // The result is -1 without a snapshot, without a stored EV/FE tree, or when the root's first
    // child is not a board node. No expected count is negative, so each of these fails the
    // caller's comparison.
    if (latest == nullptr || latest->evFeMemento == nullptr) return -1;
    backend::evFe::TableProperties properties;
    backend::evFe::Tree tree;
    std::vector<backend::range::Tree> trees;
    // Outpour fills all three arguments; only the tree is used here, and the other two are there
    // because the call needs them.
    latest->evFeMemento->Outpour(properties, tree, trees);
    const auto& children = tree.GetRoot()->GetChildren();
    if (children.empty() || children[0]->GetNodeType() != backend::evFe::NodeType::BoardCard)
        return -1;
    // The cast is valid because the node type was checked just above.
    return static_cast<const backend::evFe::BoardCardNode&>(*children[0]).GetNumberOfBoardCards();
}

// A variant that imports with the default stack. The stack value goes into the last two arguments
// of the "b" action, so a failure case can pass "nan" and spoil just the amounts.
Xml flopBet(const std::string& name, const std::string& stack = "100") {
    return variant(
        name, "Player1", "6",
        {action("b", "AA,KK", "3", stack, stack), action("f", "72o"), action("rc", "QQ", "9")});
}

// Scenario "Two lines" (flop line with two variants, river line with one) and "No lines".
std::string sampleFile() {
    return file({scenario("Two lines", "AhKd7c2s9h", "Qc",
                          {line("Bet", "Flop", {flopBet("Small"), flopBet("Big")}),
                           line("Shove", "River", {flopBet("All in")})}),
                 scenario("No lines", "AsKs2d", "", {})});
}

template <typename T>
T* child(QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(QString::fromLatin1(name));
    // qFatal ends the whole run, so callers may use the result without a null check.
    if (found == nullptr) qFatal("no child %s", name);
    return found;
}

QStringList items(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

// As the application starts: one history row with every player's range.
void startState(MainModelController& main) {
    main.StorePlayerNames();
    main.StoreHandRangeState();
    // The merge has to come last, and its 2 matches the two store calls above, whose steps it
    // joins into one row.
    main.MergeLastMementos(2);
}

}  // namespace

class ImportCVADialogTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and removes its files with it. Tests share the folder, so
    // writing a name again replaces the earlier file.
    QTemporaryDir folder;

    QString write(const QString& name, const std::string& text) {
        const QString path = folder.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        // Writes by size, so the bytes reach the file exactly as given; an empty text makes an
        // empty file. The file is closed when the function returns, before any dialog opens the
        // path.
        out.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // Opens the file through the dialog's file button.
    void open(ImportCVADialog& dialog, const QString& path) {
        // The answer must be queued before the click, because the file dialog is asked for during
        // the click. The object is local, so its answers serve this one click only.
        FileDialogs dialogs;
        dialogs.answers << path;
        child<QPushButton>(dialog, "fileButton")->click();
    }

    // Loads the file, chooses scenario, line and variant rows (-1 leaves the line box empty) and
    // imports.
    void importFrom(ImportCVADialog& dialog, const std::string& text, int scenario = 0,
                    int line = 0, int variantRow = 0) {
        open(dialog, write(QStringLiteral("import.cva"), text));
        // The boxes must be set from top to bottom: a new scenario refills the lines and a new
        // line refills the variants, so a lower choice made earlier would fall back to row 0. In a
        // scenario without lines the lower boxes are empty, and choosing row 0 there leaves them
        // without a selection.
        child<QComboBox>(dialog, "scenarioBox")->setCurrentIndex(scenario);
        child<QComboBox>(dialog, "lineBox")->setCurrentIndex(line);
        child<QComboBox>(dialog, "variantBox")->setCurrentIndex(variantRow);
        child<QPushButton>(dialog, "importButton")->click();
    }

private slots:
    // Runs before each test, so a dialog position or folder stored by one test doesn't reach the
    // next.
    void init() { testSupport::clearSettings(); }

    void loadingFillsTheBoxesAndEachBoxRefillsThoseBelow() {
        MainModelController main;
        // Stored before the file dialog is requested, since the request is expected to start in
        // this folder.
        ui::settingsHelper::memorizeLastFolder(QStringLiteral("/some/folder"));
        ImportCVADialog dialog(main);
        dialog.show();
        auto* scenarios = child<QComboBox>(dialog, "scenarioBox");
        auto* lines = child<QComboBox>(dialog, "lineBox");
        auto* variants = child<QComboBox>(dialog, "variantBox");
        QVERIFY(scenarios->count() == 0 && lines->count() == 0 && variants->count() == 0);

        // Created here instead of going through open(), because the test also inspects the
        // recorded request and cancels a second one later.
        FileDialogs dialogs;
        dialogs.answers << write(QStringLiteral("sample.cva"), sampleFile());
        child<QPushButton>(dialog, "fileButton")->click();
        QCOMPARE(dialogs.requests.size(), std::size_t{1});
        QCOMPARE(dialogs.requests[0].caption, QStringLiteral("Select file name to open"));
        QCOMPARE(dialogs.requests[0].folder, QStringLiteral("/some/folder"));
        QCOMPARE(dialogs.requests[0].filter,
                 QStringLiteral("Corvane1 analysis file (*.cva);;Corvane1 analysis file (*.cvt)"));
        QCOMPARE(dialogs.requests[0].defaultSuffix, QStringLiteral("cva"));
        QCOMPARE(dialogs.requests[0].parent, &dialog);
        // The chosen file lies in the temporary folder, yet the remembered folder stays as it was.
        QCOMPARE(ui::settingsHelper::lastFolder(), QStringLiteral("/some/folder"));

        QCOMPARE(items(scenarios), (QStringList{"Two lines", "No lines"}));
        QCOMPARE(scenarios->currentIndex(), 0);
        // A line's entry is its street and its name, so the line "Bet" on the flop reads "Flop:
        // Bet".
        QCOMPARE(items(lines), (QStringList{"Flop: Bet", "River: Shove"}));
        QCOMPARE(lines->currentIndex(), 0);
        QCOMPARE(items(variants), (QStringList{"Small", "Big"}));
        QCOMPARE(variants->currentIndex(), 0);

        lines->setCurrentIndex(1);
        QCOMPARE(items(variants), QStringList{"All in"});
        scenarios->setCurrentIndex(1);
        QVERIFY(lines->count() == 0 && variants->count() == 0);
        // Coming back to the first scenario selects its first line again, although the river line
        // was chosen before: the boxes don't remember earlier choices.
        scenarios->setCurrentIndex(0);
        QCOMPARE(lines->currentIndex(), 0);
        QCOMPARE(items(variants), (QStringList{"Small", "Big"}));

        // Cancelling the file dialog keeps everything.
        dialogs.answers.clear();
        child<QPushButton>(dialog, "fileButton")->click();
        QCOMPARE(items(scenarios), (QStringList{"Two lines", "No lines"}));
    }

    void failedReadsKeepTheListsAndSayWhy() {
        MainModelController main;
        ImportCVADialog dialog(main);
        dialog.show();
        // This good file supplies the lists that every failure below has to leave in place.
        open(dialog, write(QStringLiteral("good.cva"), sampleFile()));
        std::string deep = "<Scenarios>";
        // The 3000 elements are never closed, so the text is also malformed. The expected message
        // is the one about depth, which means that the depth is judged before the missing end tags
        // are.
        for (int i = 0; i < 3000; ++i) deep += "<a>";
        const QString unexpected = QStringLiteral("Unexpected error while loading file.");
        // The reader's own refusal is told with its words.
        const QString tooDeep = QStringLiteral(
            "File could not be loaded, more specifically: document nested too deeply");
        const QString large = write(QStringLiteral("large.cva"), "");
        // The file is created empty and then stretched to one byte over the limit, the smallest
        // size that must be refused, without building its content in memory.
        QVERIFY(QFile::resize(large, ImportCVADialog::kMaxFileSize + 1));
        std::vector<std::pair<QString, QString>> cases{
            {write(QStringLiteral("empty.cva"), ""), unexpected},
            {testSupport::sourceFile(CORVANE_CVA_DATA_DIR "/brokenStreet.cva"), unexpected},
            {testSupport::sourceFile(CORVANE_CVA_DATA_DIR "/brokenXml.cva"), unexpected},
            {write(QStringLiteral("deep.cva"), deep), tooDeep},
            {large, QStringLiteral("File could not be loaded, more specifically: File is too "
                                   "large.")},
            {folder.filePath(QStringLiteral("missing.cva")),
             QStringLiteral("File could not be loaded, more specifically: File could not be "
                            "opened for reading.")},
        };
        // A million levels behind markup that a naive count misreads (the parser would overflow
        // its stack on them).
        int shapeNumber = 0;
        for (const hiddenNesting::Shape& shape : hiddenNesting::shapes()) {
            if (!shape.atAMillion) continue;
            // Each shape needs its own name: all the files are written before the first is opened,
            // and a shared name would leave only the last shape to test.
            const QString name = QStringLiteral("hidden%1.cva").arg(++shapeNumber);
            cases.emplace_back(
                write(name, hiddenNesting::document(shape, hiddenNesting::kMillion, "Scenarios")),
                tooDeep);
        }
        for (const auto& [path, text] : cases) {
            QVERIFY(!path.isEmpty());
            // Armed anew for each case, because one call answers only one box.
            auto box = answerNextBox();
            open(dialog, path);
            QVERIFY2(box->seen, qPrintable(path));
            QCOMPARE(box->title, QStringLiteral("File import error"));
            QCOMPARE(box->text, text);
            QCOMPARE(box->icon, QMessageBox::Critical);
            // The same dialog goes through all the cases, so a list damaged by one failure would
            // show up here at once.
            QCOMPARE(items(child<QComboBox>(dialog, "scenarioBox")),
                     (QStringList{"Two lines", "No lines"}));
            QCOMPARE(items(child<QComboBox>(dialog, "variantBox")), (QStringList{"Small", "Big"}));
        }
        // A file without scenarios empties the lists; Import then does nothing.
        open(dialog, write(QStringLiteral("none.cva"), file({})));
        QCOMPARE(child<QComboBox>(dialog, "scenarioBox")->count(), 0);
        const State before = stateOf(main);
        child<QPushButton>(dialog, "importButton")->click();
        QVERIFY(sameState(before, stateOf(main)));
        // With no scenario to import, the button neither stores anything nor closes the dialog.
        QVERIFY(dialog.isVisible());
    }

    void importWithoutALineStoresRangesAndCardsAsOneStep() {
        MainModelController main;
        startState(main);
        const int rows = main.GetMainHistoryTableModel()->rowCount();
        ImportCVADialog dialog(main);
        QSignalSpy imported(&dialog, &ImportCVADialog::EVTreeImorted);
        dialog.show();
        // Row 1 is the scenario "No lines". The line and variant rows keep their default 0, which
        // selects nothing in the empty boxes.
        importFrom(dialog, sampleFile(), 1);
        QVERIFY(!dialog.isVisible());
        // The signal stands for an imported EV/FE tree, so storing only ranges and cards must not
        // send it.
        QCOMPARE(imported.count(), 0);
        QCOMPARE(main.GetMainHistoryTableModel()->rowCount(), rows + 1);
        QCOMPARE(main.GetCardsModel()->GetBoardCards(), QStringLiteral("AsKs2d"));
        QCOMPARE(main.GetCardsModel()->GetDeadcards(), QString());
        const std::vector<std::pair<std::string, std::string>> ranges{{"Hero", "AA,KK"},
                                                                      {"Villain", "QQ+,AKs"}};
        for (int player = 0; player < 2; ++player) {
            // The imported range is the first child of the player's root node, not the root
            // itself.
            const auto* range = backend::range::getRootsFirstChildAsRangeNode(
                *main.GetGlobalPlayerRangeTree(player));
            QCOMPARE(range->GetName(), ranges[player].first);
            const backend::range::ColorPair& color = range->GetColor();
            QVERIFY(color.usesColor);
            // The vectors hold the start colour and then the end colour, each as red, green and
            // blue: 255, 225, 72 to 255, 202, 0. One comparison covers all six values.
            QCOMPARE((std::vector<int>{color.fromRed, color.fromGreen, color.fromBlue, color.toRed,
                                       color.toGreen, color.toBlue}),
                     (std::vector<int>{255, 225, 72, 255, 202, 0}));
        }
        const auto* latest = main.GetLatestSnapshot();
        // The ranges added just one row, so finding the board in the latest snapshot shows that
        // the cards were stored in that same step.
        QCOMPARE(latest->boardText, std::string("AsKs2d"));
        QVERIFY(latest->evFeMemento == nullptr);
    }

    void importWithAVariantIsOneUndoStepWithTheTree() {
        MainModelController main;
        startState(main);
        // Gives the undo a board of its own to return to. It has to be stored as well as set, so
        // that the history has a row with it from before the import.
        main.GetCardsModel()->SetBoardCards(QStringLiteral("2c3c4c"));
        main.StoreCardsState();
        const State before = stateOf(main);
        ImportCVADialog dialog(main);
        QSignalSpy imported(&dialog, &ImportCVADialog::EVTreeImorted);
        dialog.show();
        importFrom(dialog, sampleFile(), 0, 0, 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(imported.count(), 1);
        const State after = stateOf(main);
        QCOMPARE(after.rows, before.rows + 1);
        QVERIFY(after.evFe);
        QCOMPARE(after.board, QStringLiteral("AhKd7c2s9h"));
        QCOMPARE(after.dead, QStringLiteral("Qc"));
        // The card model above keeps all five cards, while the tree's board node holds only the
        // three that belong to the flop line.
        QCOMPARE(storedBoardCards(main), 3);

        // A single undo has to bring back the board and the ranges and drop the tree. If the
        // import had stored them as separate steps, one of them would still be in place here.
        main.Undo();
        const State undone = stateOf(main);
        QCOMPARE(undone.board, before.board);
        QVERIFY(!undone.evFe);
        for (int player = 0; player < kPlayers; ++player)
            QVERIFY(before.trees[player].EqualsResolvingExternalReferences(undone.trees[player]));
    }

    void theBoardIsCutToTheLinesStreet() {
        // Pairs of line row and expected card count. Both lines belong to the same five-card
        // scenario: the flop line in row 0 keeps 3 cards and the river line in row 1 keeps all 5.
        for (const auto& [lineRow, cards] : std::vector<std::pair<int, int>>{{0, 3}, {1, 5}}) {
            MainModelController main;
            startState(main);
            ImportCVADialog dialog(main);
            dialog.show();
            importFrom(dialog, sampleFile(), 0, lineRow, 0);
            QCOMPARE(storedBoardCards(main), cards);
        }
    }

    void failedImportsChangeNothingAndKeepTheDialogOpen() {
        // Built by hand to leave Player1 out altogether, while Player2 and the board are present.
        Xml noPlayer1{"Scenario", {{"name", "S"}}, "", {}};
        noPlayer1.child(rangeTree("Player2", "V", "KK")).field("Board", "AhKd7c");
        // Here Player1 exists, but its first child is a folder where the import expects a range.
        Xml folderFirst{"Scenario", {{"name", "S"}}, "", {}};
        folderFirst.child(Xml{"Player1", {}, "", {Xml{"folder", {{"name", "F"}}, "", {}}}})
            .child(rangeTree("Player2", "V", "KK"))
            .field("Board", "AhKd7c");
        const std::string prefix = "Import failed with the following error: ";
        // Each entry pairs a file with the message expected after the prefix. The boards and cards
        // are wrong in different ways: "AhKd" is too short for a flop, "Q" is a rank without a
        // suit, and an empty board under a flop line is reported as a preflop scenario.
        const std::vector<std::pair<std::string, std::string>> cases{
            {file({noPlayer1}), "File to read is not existing or empty."},
            {file({folderFirst}), "range tree of Player1 does not start with a range"},
            {file({scenario("S", "AhKd", "", {})}), "the scenario's board is invalid"},
            {file({scenario("S", "AhKd7c", "Q", {})}), "the scenario's dead cards are invalid"},
            {file({scenario("S", "", "", {line("L", "Flop", {flopBet("V")})})}),
             "importing preflop scenarios currently not supported"},
            {file({scenario("S", "AhKd7c", "", {line("L", "Flop", {flopBet("V", "nan")})})}),
             "invalid amount"},
            {file({scenario("S", "AhKd7c", "",
                            {line("L", "Flop",
                                  {variant("V", "Player1", "6",
                                           {action("x", "AA"), action("b", "KK", "2")})})})}),
             "reaction is pure bet"},
        };
        for (const auto& [text, message] : cases) {
            // A new controller for each case keeps the comparison with the state before the import
            // independent of the other cases.
            MainModelController main;
            startState(main);
            const State before = stateOf(main);
            ImportCVADialog dialog(main);
            QSignalSpy imported(&dialog, &ImportCVADialog::EVTreeImorted);
            dialog.show();
            auto box = answerNextBox();
            importFrom(dialog, text);
            QVERIFY2(box->seen, message.c_str());
            QCOMPARE(box->title, QStringLiteral("Import error"));
            QCOMPARE(box->text, QString::fromStdString(prefix + message));
            QCOMPARE(box->icon, QMessageBox::Critical);
            QVERIFY(dialog.isVisible());
            // No signal may go out for a failed import, since listeners would take it for a stored
            // tree.
            QCOMPARE(imported.count(), 0);
            // Covers ranges and cards as well as the tree, so an error found late, such as a bad
            // amount in a reaction, must not leave the earlier parts applied.
            QVERIFY2(sameState(before, stateOf(main)), message.c_str());
        }
    }

    // Reactions the tree rules refuse stay out of the tree; the rest is imported as usual, and a
    // warning afterwards names each reaction left out.
    void refusedReactionsAreLeftOutAndNamedInAWarning() {
        MainModelController main;
        startState(main);
        const State before = stateOf(main);
        ImportCVADialog dialog(main);
        QSignalSpy imported(&dialog, &ImportCVADialog::EVTreeImorted);
        dialog.show();
        // Armed before the import, because the warning opens while the import button's click is
        // still being handled.
        auto box = answerNextBox();
        importFrom(dialog,
                   file({scenario("S", "AhKd7c", "",
                                  {line("L", "Flop",
                                        {variant("V", "Player1", "6",
                                                 {action("b", "AA", "3"), action("x", "KK"),
                                                  action("c", "QQ"), action("xx", "JJ")})})})}));
        QVERIFY(box->seen);
        QCOMPARE(box->title, QStringLiteral("Import warning"));
        QCOMPARE(box->icon, QMessageBox::Warning);
        // The numbers count from 0 in the order of the file: AA is reaction 0, x KK is 1, c QQ is
        // 2 and xx JJ is 3. Leaving out reaction 1 doesn't renumber the later ones, so JJ is still
        // named as 3.
        QCOMPARE(box->text,
                 QStringLiteral("The EV/FE tree was imported without these reactions, which the "
                                "tree rules do not allow at their place: reaction 1 (x KK), "
                                "reaction 3 (xx JJ)."));
        // A warning doesn't make the import a failure: the dialog closes, the signal is sent once
        // and the history grows by one row.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(imported.count(), 1);
        const State after = stateOf(main);
        QCOMPARE(after.rows, before.rows + 1);
        QVERIFY(after.evFe);
        QCOMPARE(after.board, QStringLiteral("AhKd7c"));
        QCOMPARE(storedBoardCards(main), 3);

        // Nothing left out: no warning.
        MainModelController other;
        startState(other);
        ImportCVADialog clean(other);
        clean.show();
        // Armed although no box should come. If the import did open one, it would be answered and
        // recorded, and the check on seen below would fail.
        auto none = answerNextBox();
        importFrom(clean, sampleFile(), 0, 0, 0);
        QVERIFY(!clean.isVisible());
        QVERIFY(!none->seen);
        // The first modal after the import is this probe.
        QMessageBox probe(QMessageBox::Information, QStringLiteral("probe"), QString(),
                          QMessageBox::Ok);
        // The waiting callback takes this box, which proves that it was still unused after the
        // import. It also clicks Ok, without which exec() would block, and leaves no armed
        // callback behind for the next test.
        probe.exec();
        QCOMPARE(none->title, QStringLiteral("probe"));
    }

    void fixedSizeAndReopensWhereItWasClosed() {
        MainModelController main;
        QPoint closedAt;
        {
            // The inner scope destroys this dialog before the second one is built, so the second
            // can know the position only from what was stored.
            ImportCVADialog dialog(main);
            QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
            QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
            dialog.show();
            // With the fixed size constraint the layout holds the dialog at its size hint, so only
            // the position is left to restore.
            QCOMPARE(dialog.size(), dialog.sizeHint());
            dialog.move(137, 91);
            // Reads the position back instead of assuming 137, 91, since the window system may
            // place the window elsewhere.
            closedAt = dialog.pos();
            QSignalSpy closed(&dialog, &ImportCVADialog::closed);
            child<QPushButton>(dialog, "cancelButton")->click();
            QCOMPARE(closed.count(), 1);
            QVERIFY(!dialog.isVisible());
        }
        ImportCVADialog again(main);
        // The second dialog is never shown, so the position has to be restored while it is being
        // built.
        QCOMPARE(again.pos(), closedAt);
    }

    // Escape closes the dialog without a close event; it stores the position all the same.
    void escapeStoresThePosition() {
        MainModelController main;
        QPoint closedAt;
        {
            ImportCVADialog dialog(main);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.move(151, 73);
            closedAt = dialog.pos();
            // The exposure wait above makes sure the window is on screen before the key is sent.
            // Escape goes through QDialog's reject, which hides the dialog, so saving the position
            // in the close event alone would miss this path.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            // Confirms that the dialog was left by rejection and not by an accepting button.
            QCOMPARE(dialog.result(), static_cast<int>(QDialog::Rejected));
        }
        ImportCVADialog again(main);
        QCOMPARE(again.pos(), closedAt);
    }
};

// As the class is defined in a source file, its moc output is included after it.
CORVANE_QTEST_MAIN(ImportCVADialogTest)
#include "importCVADialogTest.moc"

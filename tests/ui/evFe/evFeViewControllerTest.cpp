// The EV/FE view controller on the real main model controller, with a stand-in scene of the
// same root interface: the default tree and its start snapshot, the edits the scene asks for,
// canvas positions per snapshot, hovers and range windows, evaluations held at the driver's
// checkpoint (stops, undo, theme reloads, destruction while a run reads the tree), requests the
// controller refuses, and undo and redo of random edits against the states recorded after each.

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <random>

#include "backend/evFe/nodes.h"
#include "backend/evFe/treeEvaluationJob.h"
#include "backend/handHistoryParser/longLines.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/mainHistory.h"
#include "support/heavyRanges.h"
#include "support/inputChanges.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/sourceRoot.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/evFe/evFeModelTestSupport.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/evFe/evFeCalculationModel.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/rangeModels/rangeModelsTestSupport.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/qmlScene.h"
#include "ui/view/evFe/evFeHoverPlacement.h"
#include "ui/view/evFe/evFeSceneInterface.h"
#include "ui/view/evFe/evFeViewController.h"
#include "ui/view/evFe/evFeViewControllerPrivate.h"
#include "ui/view/evFe/handHistoryImporterWindow.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"
#include "ui/view/rangeTree/customRangeTreeViewController.h"

using evFeUiTest::rowMap;
using Private = ui::EVFEViewControllerPrivate;

namespace {

// Where the stand-in scene (800 x 600) shows a placed root: at the left tenth of the view, at the
// height that its node position of row 0 gives, at zoom 1.
const QVector3D placedRoot(80, 23, 1);

const QStringList defaultTypes{"root",  "player", "raise", "player", "raise",           "player",
                               "raise", "player", "call",  "board",  "equityEvaluation"};

// Holds the first check of every run until the test opens the gate; later checks pass.
class CheckpointGate {
public:
    backend::evFe::treeEvaluationFunctions::EvaluationOptions Options() {
        backend::evFe::treeEvaluationFunctions::EvaluationOptions options;
        options.seed = 3;
        options.checkInterval = 1;
        options.checkpoint = [this](std::uint64_t) {
            std::unique_lock<std::mutex> lock(mutex);
            ++arrivals;
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
        };
        return options;
    }
    bool WaitForArrival() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return arrivals > 0; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int arrivals = 0;
    bool open = false;
};

// Runs queued work (scene loads and their follow-ups) until nothing is left.
void settle() {
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

struct ViewFixture {
    // The stand-in scene unless told to load the application's own.
    explicit ViewFixture(bool altHeld = false, bool ownScene = false)
        : alt(std::make_shared<bool>(altHeld)) {
        ui::EVFEViewController::SetSceneSourceForTests(
            ownScene ? QUrl()
                     : QUrl::fromLocalFile(testSupport::sourceFile(CORVANE_EVFE_FIXTURE_SCENE)));
        rowsBefore = history()->rowCount();
        view = std::make_unique<ui::EVFEViewController>(
            controller, *controller.GetPlayerNameModel(), *controller.GetEVFECalculationModel());
        view->resize(800, 600);
        view->SetKeyboardModifiersSourceForTests([flag = alt] {
            return *flag ? Qt::KeyboardModifiers(Qt::AltModifier) : Qt::NoModifier;
        });
        settle();
    }
    ~ViewFixture() {
        if (gate) gate->Open();
        view.reset();
        ui::EVFEViewController::SetSceneSourceForTests(QUrl());
    }

    Private& d() const { return Private::From(*view); }
    QQuickWidget* scene() const {
        return view->findChild<QQuickWidget*>(QStringLiteral("evFeScene"));
    }
    ui::EVFETreeModel& tree() const { return *d().treeModel; }
    QQuickItem* root() const { return scene()->rootObject(); }
    QQuickItem* canvas() const { return d().getCanvasNode(); }
    ui::MainHistoryTableModel* history() { return controller.GetMainHistoryTableModel(); }
    ui::EVFECalculationModel& calculation() { return *controller.GetEVFECalculationModel(); }
    const ui::MainModelController::Snapshot* latest() { return controller.GetLatestSnapshot(); }

    QStringList types() const {
        QStringList list;
        for (int row = 0; row < tree().rowCount(); ++row) {
            list << rowMap(tree(), row).value("type").toString();
        }
        return list;
    }
    // The maps of every row: what the scene would read.
    QVariantList maps() const {
        QVariantList list;
        for (int row = 0; row < tree().rowCount(); ++row) {
            QVariantMap map = rowMap(tree(), row);
            list << map;
        }
        return list;
    }
    void setCanvas(double x, double y, double scale) {
        canvas()->setProperty("x", x);
        canvas()->setProperty("y", y);
        canvas()->setProperty("scale", scale);
    }
    QVector3D canvasPosition() const {
        return QVector3D(float(canvas()->property("x").toDouble()),
                         float(canvas()->property("y").toDouble()),
                         float(canvas()->property("scale").toDouble()));
    }
    std::optional<Private::UIMemento> uiMementoOf(const ui::MainModelController::Snapshot* s) {
        auto found = d().uiMementos.find(s);
        if (found == d().uiMementos.end()) return std::nullopt;
        return found->second;
    }

    // Emits a root signal of the scene, as a click or key would, and runs what it queued.
    template <class... Args>
    void send(const char* signal, const Args&... args) {
        QVERIFY(QMetaObject::invokeMethod(root(), signal, argument(args)...));
        settle();
    }
    template <class T>
    static QGenericArgument argument(const T& value) {
        return QGenericArgument(QMetaType::typeName(qMetaTypeId<T>()), &value);
    }

    // An evaluation of the current tree that has reached its first check and then runs freely.
    void startGatedRun() {
        gate = std::make_unique<CheckpointGate>();
        calculation().SetEvaluationOptions(gate->Options());
        send("toggleEvaluationClicked");
        QVERIFY(calculation().IsCalculationRunning());
        QVERIFY(gate->WaitForArrival());
        QCOMPARE(root()->property("evaluationRunning").toBool(), true);
    }
    bool jobRunning() {
        auto* job = tree().GetExistingEvaluationJob();
        return job != nullptr && job->IsRunning();
    }

    std::shared_ptr<bool> alt;
    ui::MainModelController controller;
    int rowsBefore = 0;
    std::unique_ptr<ui::EVFEViewController> view;
    std::unique_ptr<CheckpointGate> gate;
};

// The board data of a row with the given cards chosen (placeholders by "random1" and so on).
QVariantList boardDataChoosing(const ui::EVFETreeModel& model, int row, const QStringList& chosen) {
    QVariantList entries = rowMap(model, row).value("boardData").toList();
    for (QVariant& item : entries) {
        QVariantMap entry = item.toMap();
        entry["selected"] = chosen.contains(entry.value("label").toString());
        entry["selectedOnParentNode"] = false;
        item = entry;
    }
    return entries;
}

// The item of that name among the item's visual descendants (a repeater's items have no
// object parent); null if none.
QQuickItem* visualChild(QQuickItem* item, const QString& name) {
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = visualChild(child, name)) return found;
    }
    return nullptr;
}

enum class SourceTree { Whole, WithoutRangeTrees };

// Answers the next hand-history import window: it is given a real hand history and imports it,
// through its own importer or, with a source, as the source's tree.
void answerTheImportWindow(const ui::EVFETreeModel* source, SourceTree kind) {
    testSupport::whenModalAppears([source, kind](QWidget* modal) {
        auto* window = qobject_cast<ui::HandHistoryImporterWindow*>(modal);
        QVERIFY(window != nullptr);
        if (source != nullptr)
            window->SetImporter([source, kind](std::string&, auto& memento, auto& trees) {
                for (const auto* tree : source->GetRangeTrees()) trees.push_back(*tree);
                std::vector<const backend::range::Tree*> pointers;
                for (const auto& tree : trees) pointers.push_back(&tree);
                memento = std::make_unique<ui::HandHistoryImporterWindow::Memento>(
                    source->GetOrchestrator().tree, pointers);
                if (kind == SourceTree::WithoutRangeTrees) memento->SetRangeTrees({});
            });
        QFile hand(testSupport::sourceFile(CORVANE_HAND_HISTORY_DATA "/dollarsHeadsUp.txt"));
        QVERIFY(hand.open(QIODevice::ReadOnly));
        window->findChild<QTextEdit*>()->setPlainText(QString::fromUtf8(hand.readAll()));
        for (auto* button : window->findChildren<QAbstractButton*>()) {
            if (button->text() == QStringLiteral("Import")) button->click();
        }
    });
}

// The analysis document of the fixture filled up to the weight groups its reader takes: player
// 1's opening range and as many of the same heavily weighted ranges below it (not exclusive, so
// that they do not lower one another), then as many empty ranges (one group each) as the
// document still takes, found by halving.
class DocumentAtTheLimit {
public:
    explicit DocumentAtTheLimit(ViewFixture& f)
        : f(f),
          top(*backend::range::getRootsFirstChildAsRangeNode(
              *f.controller.GetGlobalPlayerRangeTree(1))) {
        const backend::range::HandRange heavy = rangeTest::rangeOf(testSupport::heavyRangeText());
        top.GetRange() = heavy;
        for (std::int64_t i = 0; i < backend::serialization::kMaxWeightGroups / 170 - 5; ++i) {
            top.AddChild<backend::range::TreeRangeNode>(
                   "heavy", false, backend::range::TreeRangeNode::StandardColor)
                ->GetRange() = heavy;
        }
        const int low = testSupport::largestWithin(0, 2000, [this](int count) {
            resize(count);
            return Beyond();
        });
        resize(low + 1);
        QVERIFY(Beyond());
        resize(low);
        QVERIFY(!Beyond());
    }

    // Whether the document of the players' trees and the EV/FE tree is beyond its reader's limits.
    bool Beyond() const {
        return f.controller
            .EvFeDocumentLimitProblem(f.tree().GetOrchestrator().tree, f.tree().GetRangeTrees())
            .has_value();
    }
    // Takes out empty ranges: room for that many groups.
    void MakeRoom(int groups) { resize(static_cast<int>(empties.size()) - groups); }
    // The reader's message, without its full stop.
    static QString limitMessage() {
        return QString(backend::serialization::kTooManyWeightGroupsMessage).chopped(1);
    }

private:
    void resize(int count) {
        while (static_cast<int>(empties.size()) > count) {
            top.releaseChild(empties.back()).reset();
            empties.pop_back();
        }
        while (static_cast<int>(empties.size()) < count) {
            empties.push_back(top.AddChild<backend::range::TreeRangeNode>(
                "empty", false, backend::range::TreeRangeNode::StandardColor));
        }
    }

    ViewFixture& f;
    backend::range::TreeRangeNode& top;
    std::vector<backend::range::TreeRangeNode*> empties;
};

// Empties every range below the range-tree node (the node's own among them).
void evFeViewControllerTestEmptyAllRanges(backend::range::TreeNode& node) {
    if (auto* range = dynamic_cast<backend::range::TreeRangeNode*>(&node))
        range->GetRange().Clear();
    for (const auto& child : node.GetChildren()) evFeViewControllerTestEmptyAllRanges(*child);
}

// A fold of player 1 added beside the sample tree's "calls all-in" (a decision without an end
// node): its row.
int addFoldBesideTheCall(ViewFixture& f) {
    f.send("addClicked", 7, QStringLiteral("fold"));
    const backend::evFe::TreeNode* decision = f.tree().GetTreeNodeForIndex(7);
    return f.tree().GetIndexForTreeNode(*decision->GetChildren().back());
}

// The stack sizes the new-tree pop-up sends by default: ten of 100.
QVariant tenStacksOf100() {
    QVariantList stacks;
    for (int player = 0; player < 10; ++player) stacks << 100.0;
    return QVariant(stacks);
}

// Player 1's range node at the row's node in the tree shown now.
const backend::range::TreeRangeNode* player1RangeAt(ViewFixture& f, int row) {
    const backend::evFe::TreeNode* node = f.tree().GetTreeNodeForIndex(row);
    return node == nullptr ? nullptr : evFeUiTest::resolve(node->GetRangeNode(1));
}

// The typed text of player 1's ranges at the rows.
QStringList player1RangeTexts(ViewFixture& f, std::initializer_list<int> rows) {
    QStringList texts;
    for (int row : rows) {
        const backend::range::TreeRangeNode* range = player1RangeAt(f, row);
        texts << (range == nullptr
                      ? QStringLiteral("(none)")
                      : QString::fromStdString(rangeTest::userText(range->GetRange())));
    }
    return texts;
}

// Opens the row's range window from the scene: the window shown for it.
ui::HandRangeManipulationViewController* openRangeWindow(ViewFixture& f, int row) {
    f.send("rangeButtonClicked", row);
    for (auto* window : f.view->findChildren<ui::HandRangeManipulationViewController*>()) {
        if (window->isVisible()) return window;
    }
    return nullptr;
}

// The player node of the default tree where player 0 bets 40 (row 5), given two raises beside
// the bet by raiseBesideTheBet.
const int betDecisionRow = 5;

// Adds a raise of player 0 beside the bet of the default tree and gives it the size: its row.
int raiseBesideTheBet(ViewFixture& f, double size) {
    f.send("addClicked", betDecisionRow, QStringLiteral("raise"));
    const backend::evFe::TreeNode* decision = f.tree().GetTreeNodeForIndex(betDecisionRow);
    const int row = f.tree().GetIndexForTreeNode(*decision->GetChildren().back());
    f.send("raiseSizeChanged", row, size);
    return row;
}

// The actions of player 0 at the bet's decision in the tree shown now, in order.
std::vector<const backend::evFe::TreeNode*> actionsBesideTheBet(ViewFixture& f) {
    std::vector<const backend::evFe::TreeNode*> actions;
    if (const backend::evFe::TreeNode* decision = f.tree().GetTreeNodeForIndex(betDecisionRow)) {
        for (const auto& child : decision->GetChildren()) actions.push_back(child.get());
    }
    return actions;
}

// The row of player 0's raise to that size beside the bet; -1 without one.
int rowOfTheRaiseTo(ViewFixture& f, double size) {
    for (const backend::evFe::TreeNode* action : actionsBesideTheBet(f)) {
        const auto* raise = dynamic_cast<const backend::evFe::RaiseNode*>(action);
        if (raise != nullptr && raise->GetRaiseTo() == size)
            return f.tree().GetIndexForTreeNode(*raise);
    }
    return -1;
}

// Player 0's range at an action.
const backend::range::TreeRangeNode* player0RangeOf(const backend::evFe::TreeNode& action) {
    return evFeUiTest::resolve(action.GetRangeNode(0));
}

// The typed texts of player 0's ranges at the actions beside the bet, in order.
QStringList textsBesideTheBet(ViewFixture& f) {
    QStringList texts;
    for (const backend::evFe::TreeNode* action : actionsBesideTheBet(f)) {
        const backend::range::TreeRangeNode* range = player0RangeOf(*action);
        texts << (range == nullptr
                      ? QStringLiteral("(none)")
                      : QString::fromStdString(rangeTest::userText(range->GetRange())));
    }
    return texts;
}

// A button of the range window itself (its personal tree panel has buttons of the same names).
QPushButton* windowButton(ui::HandRangeManipulationViewController& window, const QString& text) {
    auto* panel = window.findChild<ui::CustomRangeTreeViewController*>();
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->text() == text && !panel->isAncestorOf(candidate)) return candidate;
    }
    return nullptr;
}

// A click on a cell of the window's matrix (76o is row 8, column 7), as the user paints.
void clickMatrixCell(ui::HandRangeManipulationViewController& window, int row, int column) {
    auto* matrix = window.findChild<ui::HandMatrixView*>(QStringLiteral("rangeMatrix"));
    QVERIFY(matrix != nullptr);
    QTest::mouseClick(matrix->viewport(), Qt::LeftButton, {},
                      matrix->visualRect(matrix->model()->index(row, column)).center());
    settle();
}

// Makes the weight list's last row ("New Weight") the edited group and gives it 50 % with the
// window's "50%" button.
void newWeightOfHalf(ui::HandRangeManipulationViewController& window) {
    auto* list = window.findChild<QListView*>(QStringLiteral("weightGroups"));
    QVERIFY(list != nullptr);
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    QCOMPARE(last.data().toString(), QStringLiteral("New Weight"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(last).center());
    QPushButton* half = nullptr;
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->text() == QStringLiteral("50%")) half = candidate;
    }
    QVERIFY(half != nullptr);
    half->click();
    settle();
}

}  // namespace

class EvFeViewControllerTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }
    // A test that failed early leaves no answer nor wait for a box to a later one.
    void cleanup() {
        testSupport::stopWaitingForModals();
        ui::dialogHelper::setMessageAnswer({});
    }

    // The default tree, one start snapshot holding it, and that snapshot's canvas position.
    void constructionBuildsTheDefaultTreeAndOneSnapshot() {
        ViewFixture f;
        QCOMPARE(f.types(), defaultTypes);
        QCOMPARE(f.history()->rowCount(), f.rowsBefore + 1);
        const auto* start = f.latest();
        QVERIFY(start->evFeMemento != nullptr);
        QCOMPARE(f.root()->property("rowsAtLoad").toInt(), 11);
        QVERIFY(f.uiMementoOf(start).has_value());
        QCOMPARE(f.uiMementoOf(start)->scale, 1.0);
        const QVariantMap bet = rowMap(f.tree(), 6);
        QCOMPARE(bet.value("raiseSizeTo").toDouble(), 40.0);
        QStringList flop = rowMap(f.tree(), 9).value("selectedBoardCards").toStringList();
        flop.sort();
        QCOMPARE(flop, (QStringList{"2c", "Ah", "Td"}));
        QCOMPARE(rowMap(f.tree(), 1).value("stackSize").toDouble(), 50.0);
        QCOMPARE(rowMap(f.tree(), 3).value("stackSize").toDouble(), 30.0);
        QVERIFY(!f.root()->property("evaluationRunning").toBool());
    }

    // An add reloads the scene, centres the canvas on the new node (the clicked node's last
    // child) and stores a snapshot whose canvas position is the centred one; a refused add
    // centres on the last existing child.
    void addCentresOnTheNewNodeAndStores() {
        ViewFixture f;
        f.send("addClicked", 8, QStringLiteral("board"));
        QCOMPARE(f.tree().rowCount(), 12);
        QCOMPARE(f.root()->property("rowsAtLoad").toInt(), 12);
        const int added =
            f.tree().GetIndexForTreeNode(*f.tree().GetTreeNodeForIndex(8)->GetChildren().back());
        const QPointF centred(17 - 300 * added, 23 - 100 * added);
        QCOMPARE(f.canvasPosition(), QVector3D(centred.x(), centred.y(), 1));
        QCOMPARE(f.history()->rowCount(), f.rowsBefore + 2);
        QCOMPARE(f.uiMementoOf(f.latest())->x, centred.x());

        f.send("addClicked", 0, QStringLiteral("fold"));  // refused under the root
        QCOMPARE(f.tree().rowCount(), 12);
        QCOMPARE(f.canvasPosition().x(), float(17 - 300 * 1));
        // The tree as it was: no step.
        QCOMPARE(f.history()->rowCount(), f.rowsBefore + 2);
    }

    // A removal, a raise size and board cards keep the canvas where it was and store a snapshot.
    void editsKeepTheCanvasAndStore() {
        ViewFixture f;
        f.setCanvas(40, -60, 0.5);
        f.send("raiseSizeChanged", 6, 12.5);
        QCOMPARE(rowMap(f.tree(), 6).value("raiseSizeTo").toDouble(), 12.5);
        QCOMPARE(f.canvasPosition(), QVector3D(40, -60, 0.5));
        QCOMPARE(f.uiMementoOf(f.latest())->y, -60.0);
        // Two concrete cards and one placeholder: three board cards, two of them known.
        QVERIFY(QMetaObject::invokeMethod(
            f.root(), "sendBoardCards", Q_ARG(QVariant, 9),
            Q_ARG(QVariant, boardDataChoosing(f.tree(), 9, {"Ks", "7h", "random1"}))));
        settle();
        auto* board =
            static_cast<const backend::evFe::BoardCardNode*>(f.tree().GetTreeNodeForIndex(9));
        QCOMPARE(board->GetNumberOfBoardCards(), 3);
        QCOMPARE(board->GetCards(), backend::intensiveCalculations::createBoard({"Ks", "7h"}));
        const int rows = f.history()->rowCount();
        f.send("removeClicked", 5);
        QCOMPARE(f.types(), defaultTypes.mid(0, 5));
        QCOMPARE(f.history()->rowCount(), rows + 1);
        QCOMPARE(f.canvasPosition(), QVector3D(40, -60, 0.5));
    }

    // The board-card pop-up closed on the cards the node holds (opened and closed without a
    // change, or changed and changed back) stores nothing: the document stays as saved, the
    // figures stay current.
    void unchangedBoardCardsStoreNothing() {
        ViewFixture f;
        const int rows = f.history()->rowCount();
        const auto* latest = f.latest();
        const int revision = f.d().freshness->InputRevision();
        QSignalSpy selected(f.history(), &ui::MainHistoryTableModel::snapshotSelected);
        QStringList held = rowMap(f.tree(), 9).value("selectedBoardCards").toStringList();
        QCOMPARE(held.size(), 3);
        f.send("boardCardsChanged", 9, QVariant(boardDataChoosing(f.tree(), 9, held)));
        QCOMPARE(f.history()->rowCount(), rows);
        QCOMPARE(f.latest(), latest);
        QCOMPARE(selected.count(), 0);
        QCOMPARE(f.d().freshness->InputRevision(), revision);
        // A changed board is stored as before.
        f.send("boardCardsChanged", 9,
               QVariant(boardDataChoosing(f.tree(), 9, {"Ks", "Qs", "Js"})));
        QCOMPARE(f.history()->rowCount(), rows + 1);
    }

    // Requests the controller refuses change nothing and store nothing: a size for a row that is
    // no raise or one that is no number, a board of fewer than three or more than allowed cards,
    // a new tree with a stack, blind or pot that is no number or negative.
    void refusedRequests_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("raise size not a number") << "nan raise";
        QTest::newRow("raise size infinite") << "inf raise";
        QTest::newRow("raise size on a call") << "call raise";
        QTest::newRow("empty board") << "empty board";
        QTest::newRow("two-card board") << "two cards";
        QTest::newRow("board beyond the turn below") << "too many";
        QTest::newRow("stack not a number") << "nan stack";
        QTest::newRow("negative stack") << "negative stack";
        QTest::newRow("big blind infinite") << "inf blind";
        QTest::newRow("too few stacks") << "few stacks";
        QTest::newRow("one player") << "one player";
    }
    void refusedRequests() {
        QFETCH(QString, kind);
        ViewFixture f;
        if (kind == "too many") {
            // A second flop node below the flop: the flop may hold two cards at most.
            f.send("removeClicked", 10);
            f.send("addClicked", 9, QStringLiteral("board"));
            QCOMPARE(rowMap(f.tree(), 9).value("maximumNumberOfBoardCards").toInt(), 2);
        }
        const QVariantList before = f.maps();
        const int rows = f.history()->rowCount();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const QVariantList stacks{100.0, 100.0, 100.0};
        if (kind == "nan raise") f.send("raiseSizeChanged", 6, nan);
        if (kind == "inf raise") f.send("raiseSizeChanged", 6, inf);
        if (kind == "call raise") f.send("raiseSizeChanged", 8, 20.0);
        if (kind == "empty board") {
            f.send("boardCardsChanged", 9, QVariant(boardDataChoosing(f.tree(), 9, {})));
        }
        if (kind == "two cards") {
            f.send("boardCardsChanged", 9, QVariant(boardDataChoosing(f.tree(), 9, {"Ah", "Kd"})));
        }
        if (kind == "too many") {
            f.send("boardCardsChanged", 9,
                   QVariant(boardDataChoosing(f.tree(), 9, {"Ah", "Td", "2c", "3s"})));
        }
        auto newTree = [&](double sb, double bb, int players, QVariantList given) {
            f.send("newTreeClicked", sb, bb, players, 0.0, QVariant(given), QStringLiteral("$"));
        };
        if (kind == "nan stack") newTree(0.5, 1.0, 3, {100.0, nan, 100.0});
        if (kind == "negative stack") newTree(0.5, 1.0, 3, {100.0, -1.0, 100.0});
        if (kind == "inf blind") newTree(0.5, inf, 3, stacks);
        if (kind == "few stacks") newTree(0.5, 1.0, 4, stacks);
        if (kind == "one player") newTree(0.5, 1.0, 1, stacks);
        QCOMPARE(f.maps(), before);
        QCOMPARE(f.history()->rowCount(), rows);
    }

    // A new tree from the pop-up's values (JavaScript arrays): the first stacks of the list,
    // shown with the root placed (at the left tenth, zoom 1) and stored; the old model goes with
    // the old scene.
    void newTreeReplacesTheModel() {
        ViewFixture f;
        QPointer<ui::EVFETreeModel> old = &f.tree();
        QVERIFY(QMetaObject::invokeMethod(
            f.root(), "sendNewTree", Q_ARG(QVariant, 1.0), Q_ARG(QVariant, 2.0), Q_ARG(QVariant, 3),
            Q_ARG(QVariant, 1.5), Q_ARG(QVariant, QVariantList({70.0, 80.0, 90.0, 100.0, 100.0})),
            Q_ARG(QVariant, QStringLiteral("€"))));
        settle();
        QVERIFY(old.isNull());
        QCOMPARE(f.types(), QStringList{"root"});
        QCOMPARE(f.tree().GetOrchestrator().tableProperties.numberOfPlayers, 3);
        QCOMPARE(f.tree().GetOrchestrator().tableProperties.currencySymbol, std::string("€"));
        QCOMPARE(f.canvasPosition(), placedRoot);
        QCOMPARE(f.uiMementoOf(f.latest())->x, 80.0);
        QCOMPARE(f.d().nodeRangeController.GetRangeNode(), &evFeUiTest::baseRange(f.tree(), 0));
        // The new model is what the scene reads.
        QCOMPARE(f.root()->property("rowsAtLoad").toInt(), 1);
        f.send("addClicked", 0, QStringLiteral("player"));
        QCOMPARE(rowMap(f.tree(), 1).value("stackSize").toDouble(), 70.0);
        QCOMPARE(rowMap(f.tree(), 1).value("potSize").toDouble(), 1.5);
    }

    // An invalid tree starts nothing and shows the error box; a valid one runs until toggled
    // again, and the scene shows "running" until the run has ended.
    void toggleEvaluation() {
        ViewFixture f;
        f.send("removeClicked", 10);  // no end node: invalid
        f.send("toggleEvaluationClicked");
        QVERIFY(!f.calculation().IsCalculationRunning());
        QCOMPARE(f.root()->property("errorBoxesShown").toInt(), 1);
        f.send("addClicked", 9, QStringLiteral("equityEvaluation"));

        f.startGatedRun();
        // The add loaded the scene again (its counter starts anew).
        QCOMPARE(f.root()->property("errorBoxesShown").toInt(), 1);
        QSignalSpy finished(&f.calculation(), &ui::EVFECalculationModel::calculationFinished);
        f.send("toggleEvaluationClicked");
        QVERIFY(!f.calculation().IsCalculationRunning());
        f.gate->Open();
        QTRY_COMPARE(finished.count(), 1);
        QTRY_VERIFY(!f.root()->property("evaluationRunning").toBool());
    }

    // Applying snapshots: one without EV/FE tree leaves the view alone; one without canvas
    // position is shown with the root placed and that position is recorded for it; a recorded
    // position comes back.
    void snapshotsAndTheirCanvasPositions() {
        ui::MainModelController* controller = nullptr;
        ViewFixture f;
        controller = &f.controller;
        const auto* start = f.latest();
        const Private::UIMemento startPosition = *f.uiMementoOf(start);
        f.setCanvas(5, 6, 2);
        f.send("removeClicked", 9);
        QCOMPARE(f.uiMementoOf(f.latest())->scale, 2.0);

        // A tree stored by someone else (an import dialog, a document) has no position.
        ui::EVFETreeModel other(0.5, 1.0, 3, 0.0, {}, "$");
        const auto* foreign =
            controller->StoreEvFeState(other.GetOrchestrator().tree, other.GetRangeTrees());
        QVERIFY(!f.uiMementoOf(foreign).has_value());
        controller->Undo();
        settle();
        QCOMPARE(f.types(), defaultTypes.mid(0, 9));
        QCOMPARE(f.canvasPosition(), QVector3D(5, 6, 2));
        controller->Redo();
        settle();
        QCOMPARE(f.types(), QStringList{"root"});
        QCOMPARE(f.canvasPosition(), placedRoot);
        QCOMPARE(f.uiMementoOf(foreign)->x, 80.0);
        controller->Undo();
        controller->Undo();
        settle();
        QCOMPARE(f.types(), defaultTypes);
        QCOMPARE(f.canvasPosition(),
                 QVector3D(startPosition.x, startPosition.y, startPosition.scale));

        // Rows before the view hold no EV/FE tree; such a snapshot changes nothing.
        f.history()->SelectSnapshot(f.history()->index(f.history()->rowCount() - 1, 0));
        settle();
        if (f.history()
                ->GetSnapshot(f.history()->index(f.history()->rowCount() - 1, 0))
                ->evFeMemento == nullptr) {
            QCOMPARE(f.types(), defaultTypes);
        }
        // Rows leaving the history take their canvas positions along.
        f.history()->RemoveSnapshots(f.history()->index(0, 0), f.history()->index(0, 0));
        QVERIFY(!f.uiMementoOf(foreign).has_value());
    }

    // Hovers: Alt held keeps a hover open when the mouse leaves; another node's hover replaces it
    // regardless; the hover shows the node's player's range.
    void hoversWithAlt() {
        ViewFixture f;
        f.send("showPopup", 3, 500.0, 500.0);
        QVERIFY(f.d().hoverWidget.isVisible());
        QCOMPARE(f.d().nodeRangeController.GetRangeNode()->GetName(),
                 evFeUiTest::baseRange(f.tree(), 1).GetName());
        *f.alt = true;
        f.send("hidePopup");
        QVERIFY(f.d().hoverWidget.isVisible());
        f.send("showPopup", 6, 500.0, 500.0);
        QVERIFY(f.d().hoverWidget.isVisible());
        QCOMPARE(f.d().nodeRangeController.GetRangeNode(),
                 evFeUiTest::resolve(f.tree().GetTreeNodeForIndex(6)->GetRangeNode(0)));
        *f.alt = false;
        f.send("hidePopup");
        QVERIFY(!f.d().hoverWidget.isVisible());
        // Rows without a node open nothing.
        f.send("showPopup", 99, 500.0, 500.0);
        QVERIFY(!f.d().hoverWidget.isVisible());
    }

    // A node's hover goes with its view: when another tab hides the view, and on Escape pressed
    // wherever the keyboard focus is; Alt held keeps it for neither. A hover shown again after
    // Escape goes again on the next Escape.
    void hoverClosesWithItsViewAndOnEscape_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("view hidden") << "hide";
        QTest::newRow("escape") << "escape";
    }
    void hoverClosesWithItsViewAndOnEscape() {
        QFETCH(QString, how);
        ViewFixture f(true);
        QWidget focusHolder;
        focusHolder.show();
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        settle();
        for (int round = 0; round < 2; ++round) {
            f.send("showPopup", 3, 500.0, 500.0);
            QVERIFY(f.d().hoverWidget.isVisible());
            if (how == "hide") {
                f.view->hide();
            } else {
                QTest::keyClick(&focusHolder, Qt::Key_Escape);
            }
            QVERIFY2(!f.d().hoverWidget.isVisible(), qPrintable(QString::number(round)));
            if (how == "hide") {
                f.view->show();
                QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
            }
        }
        // Without a hover, Escape and a hidden view leave the scene as it is.
        QTest::keyClick(&focusHolder, Qt::Key_Escape);
        QVERIFY(!f.d().hoverWidget.isVisible());
        QCOMPARE(f.types(), defaultTypes);
    }

    // The range window of a node: "EVFEManipulationView" on the node's range; opening another
    // node's window closes the first; its edits are stored; the scene reloads once it has gone.
    void rangeWindows() {
        ViewFixture f;
        f.send("rangeButtonClicked", 2);
        auto windows = f.view->findChildren<ui::HandRangeManipulationViewController*>();
        QCOMPARE(windows.size(), 1);
        QPointer<ui::HandRangeManipulationViewController> first = windows.first();
        QCOMPARE(first->objectName(), QStringLiteral("EVFEManipulationView"));
        QVERIFY(first->AreOtherGroupsGreyedOut());
        QCOMPARE(first->GetModelController()->GetRangeNode(),
                 evFeUiTest::resolve(f.tree().GetTreeNodeForIndex(2)->GetRangeNode(0)));
        const int rows = f.history()->rowCount();
        // A recommendation with nothing changed stores nothing; an edit is stored.
        emit first->snapshotRecommended();
        QCOMPARE(f.history()->rowCount(), rows);
        f.send("rangeButtonClicked", 1);
        QTRY_VERIFY(first.isNull());
        first = f.view->findChild<ui::HandRangeManipulationViewController*>();
        QVERIFY(first);
        clickMatrixCell(*first, 8, 7);
        QCOMPARE(f.history()->rowCount(), rows + 1);
        f.send("rangeButtonClicked", 8);
        QTRY_VERIFY(first.isNull());
        QCOMPARE(f.view->findChildren<ui::HandRangeManipulationViewController*>().size(), 1);
    }

    // A node's range is written into the analysis document with the players' trees: an edit in
    // its range window that would bring the document beyond the weight groups it is read with is
    // refused with the reader's message and leaves the range as it was; with room in the document
    // the same edit is made.
    void rangeWindowEditsGrowOnlyAsFarAsTheDocumentIsRead() {
        ViewFixture f;
        DocumentAtTheLimit full(f);
        // The first player's own range (no parent range cuts what is added to it).
        f.send("rangeButtonClicked", 1);
        auto* window = f.view->findChild<ui::HandRangeManipulationViewController*>();
        QVERIFY(window);
        ui::HandRangeModelController& controller = *window->GetModelController();
        const backend::range::HandRange& edited = controller.GetRangeNode()->GetRange();
        const std::string before = rangeTest::userText(edited);
        QStringList warnings;
        ui::dialogHelper::setMessageAnswer(
            [&warnings](const ui::dialogHelper::MessageRequest& box) {
                warnings << box.text;
                return int(QMessageBox::Ok);
            });
        QSignalSpy changed(&controller, &ui::HandRangeModelController::rangeChanged);

        controller.AddHands(rangeTest::rangeOf("[50]AKs[/50]"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.at(0).contains(DocumentAtTheLimit::limitMessage()),
                 qPrintable(warnings.at(0)));
        QCOMPARE(rangeTest::userText(edited), before);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!full.Beyond());

        // With room for a few groups (the actions below take their part of what is added) the
        // same edit is made.
        full.MakeRoom(10);
        controller.AddHands(rangeTest::rangeOf("[50]AKs[/50]"));
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(edited.WeightGroupExisting(500));
        QVERIFY(!full.Beyond());
        ui::dialogHelper::setMessageAnswer({});
    }

    // An edit of the first node's range typed as a text of 169 weights carries its weights into
    // the ranges of the later nodes (rescaled under the tree rules). Judged with what it carries,
    // at every room the document has left around the edit's cost it is either refused with the
    // reader's message, the range as it was, or made with the document still read back whole;
    // both happen.
    void nodeEditsAtTheLimitAreRefusedOrReadBack() {
        const QString typed = QString::fromStdString(testSupport::heavyRangeText(11));
        int refused = 0;
        int made = 0;
        for (int room = 160; room <= 190; room += 2) {
            ViewFixture f;
            DocumentAtTheLimit full(f);
            full.MakeRoom(room);
            f.send("rangeButtonClicked", 1);
            auto* window = f.view->findChild<ui::HandRangeManipulationViewController*>();
            QVERIFY(window);
            ui::HandRangeModelController& controller = *window->GetModelController();
            const std::string before = rangeTest::userText(controller.GetRangeNode()->GetRange());
            QStringList warnings;
            ui::dialogHelper::setMessageAnswer(
                [&warnings](const ui::dialogHelper::MessageRequest& box) {
                    warnings << box.text;
                    return int(QMessageBox::Ok);
                });
            controller.GetTextModel()->SetText(typed);
            ui::dialogHelper::setMessageAnswer({});
            const std::string after = rangeTest::userText(controller.GetRangeNode()->GetRange());
            if (warnings.isEmpty()) {
                QVERIFY2(after != before, qPrintable(QString::number(room)));
                QVERIFY2(!full.Beyond(), qPrintable(QString::number(room)));
                ++made;
            } else {
                QCOMPARE(warnings.size(), 1);
                QVERIFY2(warnings.at(0).contains(DocumentAtTheLimit::limitMessage()),
                         qPrintable(warnings.at(0)));
                QCOMPARE(after, before);
                QVERIFY(!full.Beyond());
                ++refused;
            }
        }
        QVERIFY(refused > 0);
        QVERIFY(made > 0);
    }

    // A new tree of more players, or an imported hand history, brings more ranges than the tree
    // it replaces: with the document at its limit either is refused with the reader's message
    // and the tree stays; a new tree of fewer ranges is made.
    void newTreesAndImportsGrowOnlyAsFarAsTheDocumentIsRead() {
        ViewFixture f;
        DocumentAtTheLimit full(f);
        QStringList warnings;
        ui::dialogHelper::setMessageAnswer(
            [&warnings](const ui::dialogHelper::MessageRequest& box) {
                warnings << box.text;
                return int(QMessageBox::Ok);
            });
        const QVariantList before = f.maps();
        const int rows = f.history()->rowCount();
        QVariantList stacks;
        for (int player = 0; player < 10; ++player) stacks << 100.0;

        f.send("newTreeClicked", 0.5, 1.0, 10, 0.0, QVariant(stacks), QStringLiteral("$"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.at(0).contains(DocumentAtTheLimit::limitMessage()),
                 qPrintable(warnings.at(0)));
        QCOMPARE(f.maps(), before);

        // A hand history of ten players, imported.
        ui::EVFETreeModel source(0.5, 1.0, 10, 0.0, {}, "$");
        answerTheImportWindow(&source, SourceTree::Whole);
        f.send("importClicked");
        settle();
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings.at(1).contains(DocumentAtTheLimit::limitMessage()),
                 qPrintable(warnings.at(1)));
        QCOMPARE(f.maps(), before);
        QCOMPARE(f.history()->rowCount(), rows);

        f.send("newTreeClicked", 0.5, 1.0, 2, 0.0, QVariant(stacks), QStringLiteral("$"));
        QCOMPARE(warnings.size(), 2);
        QVERIFY(f.maps() != before);
        QVERIFY(!full.Beyond());
        ui::dialogHelper::setMessageAnswer({});
    }

    // A run that was asked to stop may still read the tree: undo right after "Finish" waits for
    // it before the tree is replaced, and the tree then matches the snapshot.
    void undoRightAfterFinish() {
        ViewFixture f;
        f.send("raiseSizeChanged", 6, 20.0);
        const QVariantList afterEdit = f.maps();
        f.startGatedRun();
        f.send("toggleEvaluationClicked");  // "Finish": the worker still sits in the run
        QVERIFY(f.jobRunning());
        f.gate->Open();
        f.controller.Undo();
        settle();
        QVERIFY(!f.jobRunning());
        QCOMPARE(rowMap(f.tree(), 6).value("raiseSizeTo").toDouble(), 40.0);
        QVERIFY(f.maps() != afterEdit);
    }

    // Undo while a run goes on stops it, waits and applies the snapshot: tree and history agree.
    void undoDuringARunAppliesTheSnapshot() {
        ViewFixture f;
        f.send("raiseSizeChanged", 6, 20.0);
        f.startGatedRun();
        f.gate->Open();
        f.controller.Undo();
        settle();
        QVERIFY(!f.calculation().IsCalculationRunning());
        QVERIFY(!f.jobRunning());
        QCOMPARE(rowMap(f.tree(), 6).value("raiseSizeTo").toDouble(), 40.0);
        QVERIFY(!f.root()->property("evaluationRunning").toBool());
    }

    // Raise sizes and board cards are written on the nodes directly: a running evaluation is
    // stopped and waited for first.
    void directEditsDuringARun_data() {
        QTest::addColumn<bool>("board");
        QTest::newRow("raise size") << false;
        QTest::newRow("board cards") << true;
    }
    void directEditsDuringARun() {
        QFETCH(bool, board);
        ViewFixture f;
        f.startGatedRun();
        f.gate->Open();
        if (board) {
            f.send("boardCardsChanged", 9,
                   QVariant(boardDataChoosing(f.tree(), 9, {"Ks", "Qs", "Js"})));
            QStringList cards = rowMap(f.tree(), 9).value("selectedBoardCards").toStringList();
            cards.sort();
            QCOMPARE(cards, (QStringList{"Js", "Ks", "Qs"}));
        } else {
            f.send("raiseSizeChanged", 6, 25.0);
            QCOMPARE(rowMap(f.tree(), 6).value("raiseSizeTo").toDouble(), 25.0);
        }
        QVERIFY(!f.jobRunning());
        QVERIFY(!f.calculation().IsCalculationRunning());
        QVERIFY(!f.root()->property("evaluationRunning").toBool());
    }

    // While a run reads the tree no hover or range window opens.
    void noHoverOrWindowDuringARun() {
        ViewFixture f;
        f.startGatedRun();
        f.gate->Open();
        f.send("showPopup", 3, 500.0, 500.0);
        f.send("rangeButtonClicked", 3);
        QVERIFY(!f.d().hoverWidget.isVisible());
        QVERIFY(f.view->findChildren<ui::HandRangeManipulationViewController*>().isEmpty());
    }

    // A theme change loads the scene again during a run: it still shows the run.
    void themeReloadDuringARun() {
        ViewFixture f;
        f.startGatedRun();
        f.gate->Open();
        f.view->updateStyle();
        settle();
        QVERIFY(f.root()->property("evaluationRunning").toBool());
        QVERIFY(!f.canvas()->isEnabled());
    }

    // The view goes while a run reads its tree (the sanitizer build sees any read of a freed
    // node); the calculation model stays usable.
    void destructionDuringARun() {
        ViewFixture f;
        f.startGatedRun();
        f.gate->Open();
        f.view.reset();
        settle();
        f.calculation().StopAndWait();
        QVERIFY(!f.calculation().IsCalculationRunning());
    }

    // Removing the node whose hover is held open with Alt: the hover closes anyway and the range
    // controller moves to a range that stays.
    void removeWithTheHoverHeldOpen() {
        ViewFixture f(true);
        f.send("showPopup", 8, 500.0, 500.0);
        QVERIFY(f.d().hoverWidget.isVisible());
        f.send("removeClicked", 5);
        QVERIFY(!f.d().hoverWidget.isVisible());
        QCOMPARE(f.d().nodeRangeController.GetRangeNode(), &evFeUiTest::baseRange(f.tree(), 0));
        f.d().hoverWidget.grab();
        f.d().nodeRangeController.UpdateHandRangeModels();
    }

    // A click on a blank part of a node's range window (a hand its parent range does not hold,
    // which the tree rules keep out) changes nothing: it stores no history step and leaves the
    // figures' inputs as they were. A click that changes the range stores one.
    void blankClickInTheRangeWindowStoresNoStep() {
        ViewFixture f;
        QAbstractItemModelTester tester(f.history(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ui::HandRangeManipulationViewController* window = openRangeWindow(f, 2);
        QVERIFY(window != nullptr);
        const backend::range::TreeRangeNode* node = window->GetModelController()->GetRangeNode();
        const auto* parent = dynamic_cast<const backend::range::TreeRangeNode*>(node->GetParent());
        QVERIFY(parent != nullptr);
        const backend::range::HandRange before = node->GetRange();
        const int rows = f.history()->rowCount();
        const int revision = f.d().freshness->InputRevision();
        // 76o (row 8, column 7) lies outside the parent range: the cell is blank.
        clickMatrixCell(*window, 8, 7);
        QCOMPARE(rangeTest::userText(node->GetRange()), rangeTest::userText(before));
        QCOMPARE(f.history()->rowCount(), rows);
        QCOMPARE(f.d().freshness->InputRevision(), revision);
        clickMatrixCell(*window, 8, 7);
        QCOMPARE(f.history()->rowCount(), rows);

        // The first player's own range (no parent range cuts it): the click paints 76o.
        window = openRangeWindow(f, 1);
        QVERIFY(window != nullptr);
        clickMatrixCell(*window, 8, 7);
        QCOMPARE(f.history()->rowCount(), rows + 1);
        QVERIFY(f.d().freshness->InputRevision() != revision);
    }

    // Undo with a node's range window open: the window follows its node into the restored tree
    // and the hover's range controller rests on player 0's root range of that tree.
    void undoWithTheRangeWindowOpen() {
        ViewFixture f;
        f.send("raiseSizeChanged", 6, 20.0);
        f.send("rangeButtonClicked", 6);
        QPointer<ui::HandRangeManipulationViewController> window =
            f.view->findChild<ui::HandRangeManipulationViewController*>();
        QVERIFY(window);
        f.controller.Undo();
        settle();
        QVERIFY(window);
        QCOMPARE(window->GetModelController()->GetRangeNode(),
                 evFeUiTest::resolve(f.tree().GetTreeNodeForIndex(6)->GetRangeNode(0)));
        QCOMPARE(f.d().nodeRangeController.GetRangeNode(), &evFeUiTest::baseRange(f.tree(), 0));
        f.d().nodeRangeController.UpdateHandRangeModels();
        window->GetModelController()->UpdateHandRangeModels();
    }

    // A node's range window edits the node it was opened for, whatever the pointer hovers
    // meanwhile: a fold is added beside "calls all-in", its window opened, the call's node
    // hovered, then a click on the 76o cell and Clear in the window. The fold's and the call's
    // ranges end as the same clicks leave them without a hover, the fold's changed by each; the
    // window's undo takes the edits back one by one, the window still on the fold.
    void aRangeWindowEditsItsNodeWhateverIsHovered() {
        const auto run = [](bool hover) {
            std::vector<QStringList> states;
            ViewFixture f;
            f.view->show();
            const int fold = addFoldBesideTheCall(f);
            const int call = 8;
            states.push_back(player1RangeTexts(f, {fold, call}));
            QPointer<ui::HandRangeManipulationViewController> window = openRangeWindow(f, fold);
            if (!window) return std::vector<QStringList>{};
            const auto hoverTheCall = [&f, hover, call] {
                if (!hover) return;
                f.send("showPopup", call, 500.0, 500.0);
                f.send("hidePopup");
            };
            hoverTheCall();
            clickMatrixCell(*window, 8, 7);
            states.push_back(player1RangeTexts(f, {fold, call}));
            hoverTheCall();
            windowButton(*window, QStringLiteral("clear"))->click();
            settle();
            states.push_back(player1RangeTexts(f, {fold, call}));
            for (int step = 0; step < 2 && window; ++step) {
                hoverTheCall();
                windowButton(*window, QStringLiteral("undo"))->click();
                settle();
                states.push_back(player1RangeTexts(f, {fold, call}));
                // Still open, on the fold of the restored tree.
                if (!window ||
                    window->GetModelController()->GetRangeNode() != player1RangeAt(f, fold)) {
                    states.push_back({QStringLiteral("window left the fold")});
                }
            }
            return states;
        };
        const std::vector<QStringList> plain = run(false);
        const std::vector<QStringList> hovered = run(true);
        QCOMPARE(plain.size(), std::size_t(5));
        for (std::size_t step = 0; step < plain.size(); ++step) {
            QCOMPARE(hovered.at(step), plain.at(step));
        }
        // The click and Clear changed the fold; the undos brought back the state before each.
        QVERIFY(plain[1][0] != plain[0][0]);
        QVERIFY(plain[2][0] != plain[1][0]);
        QCOMPARE(plain[2][1], plain[1][1]);
        QCOMPARE(plain[3], plain[1]);
        QCOMPARE(plain[4], plain[0]);
    }

    // A node's range window while its node goes or the tree is replaced: it closes, or follows
    // its node when the tree still has it (a snapshot of the same tree). In between, its models
    // read only ranges that exist (the sanitizer build sees any read of a freed range), and
    // neither it nor the hover is left on a range of a replaced tree.
    void aRangeWindowClosesOrFollowsWhenItsNodeGoes_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("follows");
        QTest::newRow("node removed") << "remove" << false;
        QTest::newRow("parent removed") << "remove parent" << false;
        QTest::newRow("its addition undone") << "undo add" << false;
        QTest::newRow("an edit elsewhere undone") << "undo edit" << true;
        QTest::newRow("an edit elsewhere redone") << "redo edit" << true;
        QTest::newRow("first snapshot selected") << "select first" << false;
        QTest::newRow("tree imported") << "import" << false;
        QTest::newRow("new tree") << "new tree" << false;
        QTest::newRow("File > New") << "file new" << false;
    }
    void aRangeWindowClosesOrFollowsWhenItsNodeGoes() {
        QFETCH(QString, change);
        QFETCH(bool, follows);
        ViewFixture f;
        f.view->show();
        const int fold = addFoldBesideTheCall(f);
        QPointer<ui::HandRangeManipulationViewController> window = openRangeWindow(f, fold);
        QVERIFY(window);
        QPointer<ui::HandRangeModelController> windowController = window->GetModelController();
        clickMatrixCell(*window, 8, 7);
        const QString edited = player1RangeTexts(f, {fold}).at(0);
        int rowsBeforeUndo = 0;
        if (change == "remove") {
            f.send("removeClicked", fold);
        } else if (change == "remove parent") {
            f.send("removeClicked", 7);
        } else if (change == "undo add") {
            f.controller.Undo();
            f.controller.Undo();
        } else if (change == "undo edit" || change == "redo edit") {
            f.send("raiseSizeChanged", 6, 20.0);
            rowsBeforeUndo = f.history()->rowCount();
            f.controller.Undo();
            if (change == "redo edit") f.controller.Redo();
        } else if (change == "select first") {
            f.history()->SelectSnapshot(f.history()->index(f.history()->rowCount() - 1, 0));
        } else if (change == "import") {
            answerTheImportWindow(nullptr, SourceTree::Whole);
            f.send("importClicked");
        } else if (change == "new tree") {
            f.send("newTreeClicked", 0.5, 1.0, 3, 0.0, tenStacksOf100(), QStringLiteral("$"));
        } else {
            ui::CorvaneFileModel file(f.history());
            file.CreateNewFile();
            f.controller.AnnounceDocumentReplaced();
        }
        // Before a closed window has gone: whatever its models read exists.
        if (windowController) {
            windowController->UpdateHandRangeModels();
            const backend::range::TreeRangeNode* shown = windowController->GetRangeNode();
            bool inTree = false;
            for (const backend::range::Tree* tree : f.tree().GetRangeTrees()) {
                inTree = inTree || backend::range::nodeInTree(
                                       const_cast<backend::range::Tree&>(*tree), *shown) != nullptr;
            }
            QVERIFY(inTree);
        }
        if (window) window->grab();
        f.d().nodeRangeController.UpdateHandRangeModels();
        settle();
        if (follows) {
            QVERIFY(window);
            QVERIFY(window->isVisible());
            QCOMPARE(window->GetModelController()->GetRangeNode(), player1RangeAt(f, fold));
            QCOMPARE(player1RangeTexts(f, {fold}).at(0), edited);
            // Moving the window to its node stored nothing: the history can still be redone.
            QCOMPARE(f.history()->rowCount(), rowsBeforeUndo);
            QCOMPARE(rowMap(f.tree(), 6).value("raiseSizeTo").toDouble(),
                     change == "redo edit" ? 20.0 : 40.0);
            // It still edits its node.
            windowButton(*window, QStringLiteral("clear"))->click();
            settle();
            QVERIFY(player1RangeTexts(f, {fold}).at(0) != edited);
        } else {
            QTRY_VERIFY(window.isNull());
        }
        QVERIFY(!f.d().hoverWidget.isVisible());
        f.d().hoverWidget.grab();
    }

    // Two raises of player 0 beside the bet (to 10 and to 20), whose ranges carry the same name:
    // the range window opened on one after the other was removed stays on the raise it was opened
    // for when the removal is undone (the other comes back in front of it or behind), redone, or
    // a snapshot is selected in the history (with the raise at another size, or before it was
    // added: then it closes). Its title names player, action and size of its raise as the tree
    // shows it then, and a click in its matrix changes that raise's range and no other.
    void aRangeWindowKeepsItsRaiseBesideASimilarOne_data() {
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("change");
        // The place of the window's raise among the actions afterwards; -1: the window closes.
        QTest::addColumn<int>("place");
        QTest::newRow("to 20, removal of 10 undone") << 20.0 << "undo" << 2;
        QTest::newRow("to 20, removal of 10 redone") << 20.0 << "redo" << 1;
        QTest::newRow("to 20, before the removal selected") << 20.0 << "select removal" << 2;
        QTest::newRow("to 20, before its size selected") << 20.0 << "select size" << 2;
        QTest::newRow("to 20, before its addition selected") << 20.0 << "select addition" << -1;
        QTest::newRow("to 10, removal of 20 undone") << 10.0 << "undo" << 1;
        QTest::newRow("to 10, removal of 20 redone") << 10.0 << "redo" << 1;
        QTest::newRow("to 10, before the removal selected") << 10.0 << "select removal" << 1;
    }
    void aRangeWindowKeepsItsRaiseBesideASimilarOne() {
        QFETCH(double, kept);
        QFETCH(QString, change);
        QFETCH(int, place);
        ViewFixture f;
        f.view->show();
        // The snapshots after each step, counted from the oldest.
        raiseBesideTheBet(f, 10.0);
        const int afterTheFirst = f.history()->rowCount();
        f.send("addClicked", betDecisionRow, QStringLiteral("raise"));
        const int afterTheAddition = f.history()->rowCount();
        f.send("raiseSizeChanged", f.tree().GetIndexForTreeNode(*actionsBesideTheBet(f).back()),
               20.0);
        const int beforeTheRemoval = f.history()->rowCount();
        QCOMPARE(actionsBesideTheBet(f).size(), std::size_t(3));
        const double other = kept == 10.0 ? 20.0 : 10.0;
        f.send("removeClicked", rowOfTheRaiseTo(f, other));
        QCOMPARE(actionsBesideTheBet(f).size(), std::size_t(2));

        QPointer<ui::HandRangeManipulationViewController> window =
            openRangeWindow(f, rowOfTheRaiseTo(f, kept));
        QVERIFY(window);
        const QString keptTitle =
            QStringLiteral("Range where SB raises to %1$").arg(kept, 0, 'f', 2);
        QCOMPARE(window->windowTitle(), keptTitle);

        const auto select = [&f](int snapshot) {
            // The history lists the newest snapshot first.
            f.history()->SelectSnapshot(f.history()->index(f.history()->rowCount() - snapshot, 0));
        };
        if (change == "undo") {
            f.controller.Undo();
        } else if (change == "redo") {
            f.controller.Undo();
            f.controller.Redo();
        } else if (change == "select removal") {
            select(beforeTheRemoval);
        } else if (change == "select size") {
            select(afterTheAddition);
        } else {
            select(afterTheFirst);
        }
        settle();
        const std::vector<const backend::evFe::TreeNode*> actions = actionsBesideTheBet(f);
        if (place == -1) {
            QCOMPARE(actions.size(), std::size_t(2));
            QTRY_VERIFY(window.isNull());
            return;
        }
        QVERIFY(place < static_cast<int>(actions.size()));
        const auto& raise = dynamic_cast<const backend::evFe::RaiseNode&>(*actions[place]);
        if (change != "select size") QCOMPARE(raise.GetRaiseTo(), kept);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->GetModelController()->GetRangeNode(), player0RangeOf(raise));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Range where SB raises to %1$").arg(raise.GetRaiseTo(), 0, 'f', 2));

        // A click on 98s (player 0's whole range, held by the bet) in the window's matrix: its
        // raise takes the hand from the bet, whose range is exclusive with it; the other raise
        // keeps its range.
        const QStringList before = textsBesideTheBet(f);
        QCOMPARE(before.at(0), QStringLiteral("98s"));
        QStringList expected = before;
        expected[0] = QString();
        expected[place] = QStringLiteral("98s");
        const int rows = f.history()->rowCount();
        clickMatrixCell(*window, 5, 6);
        QCOMPARE(textsBesideTheBet(f), expected);
        // Stored as an edit of that raise.
        QVERIFY(f.history()->rowCount() > rows);
        const QStringList stored = textsBesideTheBet(f);
        f.controller.Undo();
        settle();
        QCOMPARE(textsBesideTheBet(f), before);
        f.controller.Redo();
        settle();
        QCOMPARE(textsBesideTheBet(f), stored);
        // A new size of its raise shows in its title at once.
        QVERIFY(window);
        f.send("raiseSizeChanged", f.tree().GetIndexForTreeNode(*actionsBesideTheBet(f)[place]),
               15.0);
        QCOMPARE(window->windowTitle(), QStringLiteral("Range where SB raises to 15.00$"));
        QCOMPARE(window->GetModelController()->GetRangeNode(),
                 player0RangeOf(*actionsBesideTheBet(f)[place]));
    }

    // The steps after which the program once vanished: a fold added (no end node below it), its
    // range window, "New Weight" at 50 %, a click on 76o, "Close window", Evaluate; and the
    // same with Evaluate while the window is open, twice in a row, the node removed and added
    // again, undo and redo while an evaluation runs, a new tree and File > New. Run in the
    // sanitizer build, where any fault of memory or of undefined behaviour ends the test.
    void foldRangeWindowThenEvaluate_data() {
        QTest::addColumn<QString>("variation");
        QTest::addColumn<bool>("ownScene");
        for (const char* name :
             {"as reported", "hovering other nodes meanwhile", "evaluate with the window open",
              "evaluate twice", "remove and add again", "undo and redo during a run", "new tree",
              "file new"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        }
        // The application's scene shows the fold's message box.
        for (const char* name :
             {"as reported", "hovering other nodes meanwhile", "evaluate with the window open",
              "remove and add again", "undo and redo during a run"}) {
            QTest::addRow("%s, application's scene", name) << QString::fromLatin1(name) << true;
        }
    }
    void foldRangeWindowThenEvaluate() {
        QFETCH(QString, variation);
        QFETCH(bool, ownScene);
        ViewFixture f(false, ownScene);
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        int fold = addFoldBesideTheCall(f);
        QPointer<ui::HandRangeManipulationViewController> window = openRangeWindow(f, fold);
        QVERIFY(window);
        // The pointer crosses the scene on its way to the window: other nodes' hovers open and
        // close.
        const auto hoverOthers = [&f, variation] {
            if (!variation.startsWith("hovering")) return;
            for (int row : {8, 3, 1}) {
                f.send("showPopup", row, 500.0, 500.0);
                f.send("hidePopup");
            }
        };
        hoverOthers();
        newWeightOfHalf(*window);
        hoverOthers();
        clickMatrixCell(*window, 8, 7);
        hoverOthers();
        // The fold holds 76o at 50 % (checked at the end: the steps go on either way).
        const QString foldRange = player1RangeTexts(f, {fold}).at(0);
        const QStringList typesWithFold = f.types();
        if (variation != "evaluate with the window open") {
            windowButton(*window, QStringLiteral("Close window"))->click();
            QTRY_VERIFY(window.isNull());
        }
        // The fold has no end node: nothing is evaluated, the scene shows why.
        f.send("toggleEvaluationClicked");
        if (variation == "evaluate twice") f.send("toggleEvaluationClicked");
        settle();
        QVERIFY(!f.calculation().IsCalculationRunning());
        if (window) {
            // Nothing was started: the window stays until it is closed.
            QVERIFY(window->isVisible());
            windowButton(*window, QStringLiteral("Close window"))->click();
        }
        QTRY_VERIFY(window.isNull());
        QCOMPARE(f.types(), typesWithFold);
        if (variation == "remove and add again") {
            window = openRangeWindow(f, fold);
            f.send("removeClicked", fold);
            QTRY_VERIFY(window.isNull());
            fold = addFoldBesideTheCall(f);
            window = openRangeWindow(f, fold);
            QVERIFY(window);
            clickMatrixCell(*window, 8, 7);
            f.send("toggleEvaluationClicked");
            settle();
            QVERIFY(!f.calculation().IsCalculationRunning());
        } else if (variation == "undo and redo during a run") {
            // Without the fold the tree is whole again, and runs.
            f.send("removeClicked", fold);
            f.startGatedRun();
            f.gate->Open();
            f.controller.Undo();
            settle();
            QVERIFY(!f.jobRunning());
            QCOMPARE(f.types(), typesWithFold);
            f.send("toggleEvaluationClicked");
            settle();
            f.controller.Redo();
            settle();
            QVERIFY(!f.jobRunning());
            QVERIFY(!f.types().contains("fold"));
        } else if (variation == "new tree") {
            f.send("newTreeClicked", 0.5, 1.0, 2, 0.0, tenStacksOf100(), QStringLiteral("$"));
            QCOMPARE(f.types(), QStringList{"root"});
        } else if (variation == "file new") {
            ui::CorvaneFileModel file(f.history());
            file.CreateNewFile();
            f.controller.AnnounceDocumentReplaced();
            settle();
            QCOMPARE(f.types(), defaultTypes);
        }
        f.send("toggleEvaluationClicked");
        settle();
        f.calculation().StopAndWait();
        settle();
        QVERIFY2(foldRange.contains(QStringLiteral("[50.0]76o[/50.0]")), qPrintable(foldRange));
    }

    // An imported tree whose memento the orchestrator refuses: the tree stays, the message is
    // shown in a warning box, nothing is stored. A good import replaces the tree and is stored.
    void imports() {
        ViewFixture f;
        const QVariantList before = f.maps();
        const int rows = f.history()->rowCount();
        ui::EVFETreeModel source(0.5, 1.0, 3, 0.0, {}, "$");
        source.GetOrchestratorRootNode().AddPlayerNode(0).AddRaiseNode("", 0.5);
        source.Update();
        auto importWith = [&](bool broken) {
            auto warning = std::make_shared<QString>();
            // Broken: the memento cannot be read without its range trees.
            answerTheImportWindow(broken ? &source : nullptr, SourceTree::WithoutRangeTrees);
            // The warning box, should one come after the import window has gone.
            QTimer answer;
            answer.setInterval(0);
            QObject::connect(&answer, &QTimer::timeout, [warning] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    *warning = box->text();
                    box->accept();
                }
            });
            answer.start();
            f.send("importClicked");
            settle();
            return *warning;
        };
        const QString warning = importWith(true);
        QVERIFY2(!warning.isEmpty(), "no warning");
        QCOMPARE(f.maps(), before);
        QCOMPARE(f.history()->rowCount(), rows);

        const QString unexpected = importWith(false);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
        QVERIFY(f.maps() != before);
        QCOMPARE(f.types().value(1), QStringLiteral("player"));
        QCOMPARE(f.history()->rowCount(), rows + 1);
        QVERIFY(f.latest()->evFeMemento != nullptr);
        QCOMPARE(f.canvasPosition(), placedRoot);
    }

    // Two hand histories imported one after the other through the scene's own Import button.
    // While each import window is open the scene is loaded again (as a change of theme does):
    // the window never runs inside the button's handler, so the scene may go meanwhile. No
    // abort; each import replaces the tree and is stored.
    void twoImportsInARowFromTheScenesButton() {
        ViewFixture f(false, true);
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QTRY_VERIFY(f.canvas()->height() > 0.0);
        const int rows = f.history()->rowCount();
        const struct {
            const char* file;
            int players;
        } hands[] = {{"dollarsHeadsUp.txt", 2}, {"threeHanded.txt", 3}};
        int imported = 0;
        for (const auto& hand : hands) {
            QFile file(testSupport::sourceFile(CORVANE_HAND_HISTORY_DATA "/") + hand.file);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            auto answered = std::make_shared<bool>(false);
            testSupport::whenModalAppears([&f, text, answered](QWidget* modal) {
                auto* window = qobject_cast<ui::HandHistoryImporterWindow*>(modal);
                QVERIFY(window != nullptr);
                f.view->updateStyle();
                settle();
                window->findChild<QTextEdit*>()->setPlainText(text);
                for (auto* button : window->findChildren<QAbstractButton*>())
                    if (button->text() == QStringLiteral("Import")) button->click();
                *answered = true;
            });
            QQuickItem* button = visualChild(f.root(), "importButton");
            QVERIFY(button != nullptr);
            const QPointF centre =
                button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
            QTest::mouseClick(f.scene(), Qt::LeftButton, {}, centre.toPoint());
            QTRY_VERIFY(*answered);
            settle();
            ++imported;
            QTRY_COMPARE(f.history()->rowCount(), rows + imported);
            const auto* root =
                static_cast<const backend::evFe::RootNode*>(f.tree().GetTreeNodeForIndex(0));
            QVERIFY(root != nullptr);
            QCOMPARE(root->GetTableProperties()->numberOfPlayers, hand.players);
        }
    }

    // An import after an evaluation, whatever became of it, replaces the tree, is stored and
    // marks the analysis as changed (the window title's "*"): after an Evaluate with every range
    // empty (the scene warns "range is empty, node will not be called" and the run ends at
    // once), after a run that ended by its budget, after one that was stopped, and while one
    // goes on (the import stops it).
    void anImportAfterAnEvaluationReplacesTheTree_data() {
        QTest::addColumn<QString>("evaluation");
        for (const char* evaluation : {"refused", "finished", "stopped", "running"})
            QTest::newRow(evaluation) << evaluation;
    }
    void anImportAfterAnEvaluationReplacesTheTree() {
        QFETCH(QString, evaluation);
        ViewFixture f;
        ui::CorvaneFileModel file(f.history());
        QStringList warnings;
        ui::dialogHelper::setMessageAnswer(
            [&warnings](const ui::dialogHelper::MessageRequest& box) {
                warnings << box.text;
                return int(QMessageBox::Ok);
            });
        QSignalSpy finished(&f.calculation(), &ui::EVFECalculationModel::calculationFinished);
        if (evaluation == QStringLiteral("refused")) {
            for (backend::range::Tree& rangeTree : f.tree().GetOrchestrator().rangeTrees)
                evFeViewControllerTestEmptyAllRanges(rangeTree.GetRoot());
            f.tree().Update();
            QCOMPARE(rowMap(f.tree(), 1).value("warningMessage").toString(),
                     QStringLiteral("range is empty, node will not be called"));
            f.send("toggleEvaluationClicked");
            QTRY_COMPARE(finished.count(), 1);
        } else if (evaluation == QStringLiteral("finished")) {
            backend::evFe::treeEvaluationFunctions::EvaluationOptions options;
            options.seed = 3;
            options.sampleBudget = 2000;
            f.calculation().SetEvaluationOptions(options);
            f.send("toggleEvaluationClicked");
            QTRY_COMPARE(finished.count(), 1);
            QVERIFY(rowMap(f.tree(), 10).contains("sampleCombinations"));
        } else {
            f.startGatedRun();
            if (evaluation == QStringLiteral("stopped")) f.send("toggleEvaluationClicked");
            f.gate->Open();
            if (evaluation == QStringLiteral("stopped")) QTRY_COMPARE(finished.count(), 1);
        }
        settle();
        QCOMPARE(f.root()->property("evaluationRunning").toBool(),
                 evaluation == QStringLiteral("running"));
        file.ForceSetUnsavedChangesFlag(false);
        QSignalSpy fileState(&file, &ui::CorvaneFileModel::fileStateChanged);
        const int rows = f.history()->rowCount();
        answerTheImportWindow(nullptr, SourceTree::Whole);
        f.send("importClicked");
        QTRY_COMPARE(f.history()->rowCount(), rows + 1);
        ui::dialogHelper::setMessageAnswer({});
        QCOMPARE(warnings, QStringList());
        // The hand's tree: two players, player 0's first node (no longer the sample tree's).
        const auto* root =
            static_cast<const backend::evFe::RootNode*>(f.tree().GetTreeNodeForIndex(0));
        QVERIFY(root != nullptr);
        QCOMPARE(root->GetTableProperties()->numberOfPlayers, 2);
        QVERIFY(f.types() != defaultTypes);
        QVERIFY(f.latest()->evFeMemento != nullptr);
        QVERIFY(file.AreThereUnsavedChanges());
        QVERIFY(!fileState.isEmpty());
        QCOMPARE(fileState.last().at(1).toBool(), true);
        QVERIFY(!f.calculation().IsCalculationRunning());
        QVERIFY(!f.jobRunning());
        QVERIFY(!f.root()->property("evaluationRunning").toBool());
    }

    // A long line (58 bets and raises on two streets, each answered by eight calls) is imported:
    // its document (each node naming its players' range nodes below those of the node above)
    // stays far within what the reader takes, whatever the line's depth.
    void aLongHistoryIsImported() {
        ViewFixture f;
        QStringList warnings;
        ui::dialogHelper::setMessageAnswer(
            [&warnings](const ui::dialogHelper::MessageRequest& box) {
                warnings << box.text;
                return int(QMessageBox::Ok);
            });
        const int rows = f.history()->rowCount();
        const QString text = QString::fromStdString(longLines::tenPlayerLine({28, 30, 0, 0}));
        testSupport::whenModalAppears([text](QWidget* modal) {
            auto* window = qobject_cast<ui::HandHistoryImporterWindow*>(modal);
            QVERIFY(window != nullptr);
            window->findChild<QTextEdit*>()->setPlainText(text);
            for (auto* button : window->findChildren<QAbstractButton*>())
                if (button->text() == QStringLiteral("Import")) button->click();
        });
        f.send("importClicked");
        QTRY_COMPARE(f.history()->rowCount(), rows + 1);
        ui::dialogHelper::setMessageAnswer({});
        QCOMPARE(warnings, QStringList());
        const auto* root =
            static_cast<const backend::evFe::RootNode*>(f.tree().GetTreeNodeForIndex(0));
        QVERIFY(root != nullptr);
        QCOMPARE(root->GetTableProperties()->numberOfPlayers, 10);
        QVERIFY(backend::evFe::countTreeNodes(*root) > 1000);
    }

    // Oracle: random edits, each followed by the row maps it produced; then undo to the start
    // and redo to the end: every step shows the maps recorded after that edit.
    void undoRedoOfRandomEdits() {
        ViewFixture f;
        std::mt19937 random(7);
        std::vector<QVariantList> states{f.maps()};
        int edits = 0;
        for (int attempt = 0; attempt < 60 && edits < 14; ++attempt) {
            const int rows = f.history()->rowCount();
            const int row = int(random() % unsigned(f.tree().rowCount()));
            const QVariantMap map = rowMap(f.tree(), row);
            const QVariantMap followUps = map.value("followUpNodes").toMap();
            switch (random() % 4) {
                case 0:
                    if (followUps.isEmpty()) continue;
                    f.send("addClicked", row,
                           followUps.keys().at(int(random() % followUps.size())));
                    break;
                case 1:
                    if (row == 0) continue;
                    f.send("removeClicked", row);
                    break;
                case 2:
                    if (map.value("type") != "raise") continue;
                    f.send("raiseSizeChanged", row, double(random() % 60));
                    break;
                default:
                    if (map.value("type") != "board") continue;
                    f.send("boardCardsChanged", row,
                           QVariant(boardDataChoosing(f.tree(), row,
                                                      {"random1", "random2", "random3"})));
            }
            if (f.history()->rowCount() == rows) continue;
            QCOMPARE(f.history()->rowCount(), rows + 1);
            states.push_back(f.maps());
            ++edits;
        }
        QVERIFY(edits >= 8);
        for (int step = int(states.size()) - 2; step >= 0; --step) {
            f.controller.Undo();
            settle();
            QVERIFY2(f.maps() == states[std::size_t(step)], qPrintable(QString::number(step)));
        }
        for (std::size_t step = 1; step < states.size(); ++step) {
            f.controller.Redo();
            settle();
            QVERIFY2(f.maps() == states[step], qPrintable(QString::number(step)));
        }
    }

    // The application's own scene: it reads the tree model, its root signals reach the
    // controller and its getNodePosition centres the canvas on an added node.
    void theApplicationsScene() {
        ViewFixture f(false, true);
        QVERIFY(f.root() != nullptr);
        QVERIFY(f.canvas() != nullptr);
        QCOMPARE(f.root()->property("evaluationRunning").toBool(), false);
        // Shown, the scene has its size: a view without one centres only once it is shown.
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QTRY_VERIFY(f.canvas()->height() > 0.0);
        f.send("removeClicked", 10);
        QCOMPARE(f.tree().rowCount(), 10);
        f.send("addClicked", 9, QStringLiteral("equityEvaluation"));
        QCOMPARE(f.types(), defaultTypes);
        QVariant expected;
        QVERIFY(QMetaObject::invokeMethod(f.root(), "getNodePosition",
                                          Q_RETURN_ARG(QVariant, expected), Q_ARG(QVariant, 10)));
        const QPoint point = expected.toPointF().toPoint();
        QCOMPARE(f.canvasPosition(), QVector3D(point.x(), point.y(), 1));
        QCOMPARE(f.uiMementoOf(f.latest())->x, double(point.x()));
        f.startGatedRun();
        f.gate->Open();
        QVERIFY(!f.canvas()->isEnabled());
        f.view->updateStyle();
        settle();
        QVERIFY(f.root()->property("evaluationRunning").toBool());
        f.send("toggleEvaluationClicked");
        QTRY_VERIFY(!f.root()->property("evaluationRunning").toBool());
    }

    // A failing evaluation says why over the failing node after every kind of edit. A removal
    // changes the message of a node that stays (the end of the path is now its parent).
    void failingEvaluationShowsItsMessageAfterEveryEdit_data() {
        QTest::addColumn<QString>("edit");
        for (const char* edit : {"remove", "add", "undo", "redo"}) QTest::newRow(edit) << edit;
    }
    void failingEvaluationShowsItsMessageAfterEveryEdit() {
        QFETCH(QString, edit);
        ViewFixture f(false, true);
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QTRY_VERIFY(f.canvas()->height() > 0.0);
        auto* box = qobject_cast<QQuickItem*>(f.root()->property("messageBox").value<QObject*>());
        QVERIFY(box != nullptr);

        f.send("removeClicked", 10);  // the board node ends a path
        if (edit == QStringLiteral("add")) {
            f.send("addClicked", 8, QStringLiteral("board"));
            QCOMPARE(f.tree().rowCount(), 11);
        } else if (edit == QStringLiteral("undo")) {
            f.send("removeClicked", 9);
            f.controller.Undo();
            settle();
            QCOMPARE(f.tree().rowCount(), 10);
        } else if (edit == QStringLiteral("redo")) {
            f.controller.Undo();
            settle();
            QCOMPARE(f.tree().rowCount(), 11);
            f.controller.Redo();
            settle();
            QCOMPARE(f.tree().rowCount(), 10);
        }
        QVERIFY(!box->isVisible());
        f.send("toggleEvaluationClicked");
        QVERIFY(!f.calculation().IsCalculationRunning());
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->property("text").toString(), QStringLiteral("no end node at end of path"));
    }

    // Figures of the tree before an edit are marked out of date, as the other views mark theirs,
    // until the next evaluation; a tree that replaces the shown one (a snapshot, a new tree)
    // brings no figures and no mark.
    void figuresAfterAnEditAreOutOfDate_data() {
        QTest::addColumn<QString>("edit");
        for (const char* edit : {"remove", "add", "raise size", "board cards"})
            QTest::newRow(edit) << edit;
    }
    void figuresAfterAnEditAreOutOfDate() {
        QFETCH(QString, edit);
        ViewFixture f(false, true);
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        auto* freshness = f.d().findChild<ui::ResultFreshness*>();
        QVERIFY(freshness != nullptr);
        QVERIFY(!freshness->HasResult());
        const auto evaluate = [&f] {
            QSignalSpy finished(&f.calculation(), &ui::EVFECalculationModel::calculationFinished);
            f.startGatedRun();
            f.gate->Open();
            f.send("toggleEvaluationClicked");
            QTRY_COMPARE(finished.count(), 1);
            settle();
            f.gate.reset();
        };
        const auto figuresDimmed = [&f] {
            QQuickItem* figures = visualChild(f.root(), QStringLiteral("figures"));
            return figures != nullptr && figures->opacity() < 1.0;
        };
        evaluate();
        QVERIFY(freshness->HasResult());
        QVERIFY(!freshness->IsStale());
        QVERIFY(!testSupport::staleNoticeShown(f.root()));
        QVERIFY(!figuresDimmed());

        if (edit == QStringLiteral("remove")) {
            f.send("removeClicked", 8);
        } else if (edit == QStringLiteral("add")) {
            f.send("addClicked", 8, QStringLiteral("board"));
        } else if (edit == QStringLiteral("raise size")) {
            f.send("raiseSizeChanged", 6, 50.0);
        } else {
            QVERIFY(QMetaObject::invokeMethod(
                f.root(), "boardCardsChanged", Q_ARG(int, 9),
                Q_ARG(QVariant, boardDataChoosing(f.tree(), 9, {"Ks", "7h", "3d"}))));
            settle();
        }
        QVERIFY(freshness->IsStale());
        QVERIFY(!freshness->StaleToolTip().isEmpty());
        QTRY_VERIFY(testSupport::staleNoticeShown(f.root()));
        QTRY_VERIFY(figuresDimmed());

        // The same size again is no edit.
        if (edit == QStringLiteral("raise size")) {
            evaluate();
            QVERIFY(!freshness->IsStale());
            f.send("raiseSizeChanged", 6, 50.0);
            QVERIFY(!freshness->IsStale());
            f.send("raiseSizeChanged", 6, 45.0);
            QVERIFY(freshness->IsStale());
        }

        // Undo brings a tree of the history: it has no figures to mark.
        f.controller.Undo();
        settle();
        QVERIFY(!freshness->HasResult());
        QVERIFY(!freshness->IsStale());
        QTRY_VERIFY(!testSupport::staleNoticeShown(f.root()));
    }

    // A view that was never shown has no size: placing the root waits until it is shown, and
    // then the root sits at the left tenth of the view with the tree's line across the middle of
    // the part below the scene's top bar (centred on the empty size, the tree lay above the
    // view).
    void aHiddenViewCentresOnceShown() {
        ViewFixture f(false, true);
        QVERIFY(f.root() != nullptr);
        QCOMPARE(f.canvas()->height(), 0.0);
        // A new tree places its root.
        f.send("newTreeClicked", 0.5, 1.0, 2, 0.0, QVariant(QVariantList{100.0, 100.0}),
               QStringLiteral("$"));
        settle();
        QVERIFY(f.canvas() != nullptr);
        QCOMPARE(f.canvasPosition(), QVector3D(0, 0, 1));
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        const double height = 600.0;
        QTRY_COMPARE(f.canvas()->height(), height);
        const double barBottom = f.root()->property("topBarBottom").toDouble();
        QVERIFY(barBottom > 0.0);
        QTRY_COMPARE(f.canvasPosition(),
                     QVector3D(80, float(height / 2 - 600 + std::floor(barBottom / 2)), 1));
    }

    // The application's scene in a view first shown at the size of the dock (the EV Trees tab
    // at 1600 x 1000 and at 1280 x 800), after the start alone or a tree
    // loaded while the tab was hidden, with or without a theme switch before the first show: the
    // root's box lies in the view at its left tenth with its middle on the middle of the view's
    // part below the top bar, the first player's box (with its title) starts below the bar, the
    // snapshot shown records that position, and undo and redo back to it show the root there
    // again.
    void theRootIsInViewWhenTheViewIsFirstShown_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("themeSwitch");
        for (const QSize& size : {QSize(1200, 430), QSize(960, 300)}) {
            const QByteArray name =
                QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow((name + ", start").constData()) << size << false << false;
            QTest::newRow((name + ", start, theme switch").constData()) << size << false << true;
            QTest::newRow((name + ", loaded").constData()) << size << true << false;
            QTest::newRow((name + ", loaded, theme switch").constData()) << size << true << true;
        }
    }
    void theRootIsInViewWhenTheViewIsFirstShown() {
        QFETCH(QSize, size);
        QFETCH(bool, loaded);
        QFETCH(bool, themeSwitch);
        ViewFixture f(false, true);
        f.view->resize(size);
        const auto* shown = f.latest();
        if (loaded) {
            // A document's tree: a snapshot stored elsewhere, without a canvas position.
            ui::EVFETreeModel tree(0.5, 1.0, 3, 0.0, {}, "$");
            tree.GetOrchestratorRootNode().AddPlayerNode(0).AddRaiseNode("", 0.5).AddPlayerNode(1);
            tree.Update();
            shown = f.controller.StoreEvFeState(tree.GetOrchestrator().tree, tree.GetRangeTrees());
            f.controller.Undo();
            settle();
            f.controller.Redo();
            settle();
            QCOMPARE(f.tree().rowCount(), 4);
        }
        if (themeSwitch) {
            f.view->updateStyle();
            settle();
        }
        QVERIFY(!f.uiMementoOf(shown).has_value());  // nothing seen yet, nothing recorded
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        QTRY_COMPARE(f.canvas()->height(), double(size.height()));
        QTRY_VERIFY(f.uiMementoOf(shown).has_value());
        const double barBottom = f.root()->property("topBarBottom").toDouble();
        QVERIFY(barBottom > 0.0);
        auto boxOf = [&f](int row) {
            QQuickItem* repeater = f.root()->property("nodeRepeater").value<QQuickItem*>();
            QQuickItem* loader = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, loader),
                                      Q_ARG(int, row));
            // A node's widget exists only while the node is in view.
            auto* widget =
                loader != nullptr ? loader->property("item").value<QQuickItem*>() : nullptr;
            if (widget == nullptr) return QRectF();
            auto* box = widget->property("rect").value<QQuickItem*>();
            return box->mapRectToItem(f.root(), QRectF(0, 0, box->width(), box->height()));
        };
        auto rootBox = [&boxOf] { return boxOf(0); };
        // The first player's box is centred on the root's line: where the part below the bar is
        // shorter than it, the line goes lower, so that the box starts at the bar.
        auto rootInPlace = [&] {
            const QRectF box = rootBox();
            const double line =
                std::max((size.height() + barBottom) / 2.0, barBottom + boxOf(1).height() / 2.0);
            return QRectF(0, 0, size.width(), size.height()).contains(box) &&
                   std::abs(box.left() - size.width() / 10) <= 1.0 &&
                   std::abs(box.center().y() - line) <= 1.0;
        };
        QVERIFY2(
            rootInPlace(),
            qPrintable(
                QStringLiteral("root box at %1, %2").arg(rootBox().left()).arg(rootBox().top())));
        // The first player's box, taller than the root's, starts below the bar.
        QVERIFY2(boxOf(1).top() >= barBottom,
                 qPrintable(QStringLiteral("first player's box at %1").arg(boxOf(1).top())));
        const Private::UIMemento recorded = *f.uiMementoOf(shown);
        QCOMPARE(f.canvasPosition(), QVector3D(recorded.x, recorded.y, recorded.scale));

        // Away and back: the recorded position shows the root where it was placed.
        const int rows = f.tree().rowCount();
        f.setCanvas(-5000, -5000, 1);
        f.send("removeClicked", rows - 1);
        QVERIFY(!rootInPlace());
        f.controller.Undo();
        settle();
        QCOMPARE(f.tree().rowCount(), rows);
        QTRY_VERIFY(rootInPlace());
        if (loaded) {
            // The start was shown only while the view had no size: it takes a place now.
            f.controller.Undo();
            settle();
            QCOMPARE(f.types(), defaultTypes);
            QTRY_VERIFY(rootInPlace());
        }
    }

    // Where the hover opens: a table of screens, node tops, cursors and zooms.
    void hoverPlacement_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPointF>("node");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1920, 1080);
        // Matrix 450 x 450, labels 50: a 400 x 450 hover.
        QTest::newRow("above the node")
            << screen << QPointF(800.4, 700.9) << QPoint(0, 0) << 1.0 << QRect(600, 230, 400, 450);
        QTest::newRow("above, shrunk to the screen's top")
            << screen << QPointF(800, 400) << QPoint(0, 0) << 1.0 << QRect(635, 0, 330, 380);
        QTest::newRow("left of the cursor")
            << screen << QPointF(900, 100) << QPoint(950, 400) << 1.0 << QRect(510, 175, 400, 450);
        QTest::newRow("left of the cursor, shrunk to the screen's left")
            << screen << QPointF(320, 100) << QPoint(330, 100) << 1.0 << QRect(0, 0, 280, 330);
        QTest::newRow("left, shrunk and kept above the bottom")
            << QRect(0, 0, 1920, 400) << QPointF(320, 100) << QPoint(330, 390) << 1.0
            << QRect(0, 70, 280, 330);
        QTest::newRow("below the node")
            << screen << QPointF(200, 100) << QPoint(0, 0) << 0.5 << QRect(0, 270, 400, 450);
        QTest::newRow("below, shrunk to the screen's bottom")
            << QRect(0, 0, 1920, 700) << QPointF(200, 100) << QPoint(0, 0) << 1.0
            << QRect(0, 420, 230, 280);
        QTest::newRow("second screen, above") << QRect(1920, 100, 1280, 1024) << QPointF(2500, 900)
                                              << QPoint(0, 0) << 1.0 << QRect(2300, 430, 400, 450);
    }
    void hoverPlacement() {
        QFETCH(QRect, screen);
        QFETCH(QPointF, node);
        QFETCH(QPoint, cursor);
        QFETCH(double, scale);
        QFETCH(QRect, expected);
        QCOMPARE(ui::evFeHover::placeHover(screen, QSize(450, 450), 50, node, cursor, scale),
                 expected);
    }

    // Wherever the node and the cursor are on the screen (and at any zoom), the hover lies on
    // the screen whole, and it never covers the cursor.
    void hoverStaysOnTheScreen_data() {
        QTest::addColumn<QRect>("screen");
        QTest::newRow("1024 x 700") << QRect(0, 0, 1024, 700);
        QTest::newRow("1280 x 800") << QRect(0, 0, 1280, 800);
        QTest::newRow("1920 x 1080 right of another") << QRect(1920, 100, 1920, 1080);
    }
    void hoverStaysOnTheScreen() {
        QFETCH(QRect, screen);
        int placed = 0;
        for (int nodeX = 0; nodeX <= screen.width(); nodeX += 32) {
            for (int nodeY = 0; nodeY <= screen.height(); nodeY += 25) {
                // The cursor on the node's box, below its top.
                for (int below : {0, 30, 90}) {
                    for (double scale : {0.3, 1.0, 2.0}) {
                        const QPointF node(screen.x() + nodeX, screen.y() + nodeY);
                        const QPoint cursor(
                            screen.x() + std::min(nodeX + 10, screen.width() - 1),
                            screen.y() + std::min(nodeY + below, screen.height() - 1));
                        const QRect hover = ui::evFeHover::placeHover(screen, QSize(450, 450), 50,
                                                                      node, cursor, scale);
                        if (hover.isEmpty()) continue;
                        ++placed;
                        QVERIFY2(screen.contains(hover) && !hover.contains(cursor),
                                 qPrintable(QStringLiteral("node %1,%2, cursor %3,%4, zoom %5: "
                                                           "hover %6,%7 %8 x %9")
                                                .arg(node.x())
                                                .arg(node.y())
                                                .arg(cursor.x())
                                                .arg(cursor.y())
                                                .arg(scale)
                                                .arg(hover.x())
                                                .arg(hover.y())
                                                .arg(hover.width())
                                                .arg(hover.height())));
                    }
                }
            }
        }
        QVERIFY(placed > 100);
    }

    // The application's own scene under the mouse: a node's hover stays while the mouse is on
    // the node or its menu and closes once the mouse is on empty canvas, also after an edit made
    // from that menu (the scene keeps watching the hover through the edit).
    void hoverClosesWhenTheMouseLeavesAfterAnEdit() {
        ViewFixture f(false, true);
        f.view->resize(1200, 800);
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        settle();
        QQuickWidget* scene = f.scene();
        const int row = 7;  // the big blind facing the bet: a range hover and "Add fold node"
        QVariant position;
        QVERIFY(QMetaObject::invokeMethod(f.root(), "getNodePosition",
                                          Q_RETURN_ARG(QVariant, position), Q_ARG(QVariant, row)));
        f.setCanvas(position.toPointF().x(), position.toPointF().y(), 1.0);
        auto nodeBox = [&](int of) {
            auto* repeater = f.root()->property("nodeRepeater").value<QQuickItem*>();
            QQuickItem* loader = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, loader),
                                      Q_ARG(int, of));
            auto* widget =
                loader != nullptr ? loader->property("item").value<QQuickItem*>() : nullptr;
            return widget != nullptr ? widget->property("rect").value<QQuickItem*>() : nullptr;
        };
        QQuickItem* box = nodeBox(row);
        QVERIFY(box != nullptr);
        QTest::mouseMove(scene,
                         box->mapToScene(QPointF(box->width() / 2, box->height() - 5)).toPoint());
        QTRY_VERIFY(f.d().hoverWidget.isVisible());

        QQuickItem* entry = visualChild(f.root(), QStringLiteral("add_fold"));
        QVERIFY(entry != nullptr && entry->isVisible());
        scene->grabFramebuffer();  // the menu laid out
        const QPoint onEntry = entry->mapToScene(QPointF(5, 5)).toPoint();
        QTest::mouseMove(scene, onEntry);
        QTest::mouseClick(scene, Qt::LeftButton, Qt::NoModifier, onEntry);
        settle();
        QCOMPARE(f.tree().rowCount(), 12);
        QCOMPARE(f.types().value(11), QStringLiteral("fold"));

        // Empty canvas: the gap between the node's column and the next, clear of the hover.
        box = nodeBox(row);
        QVERIFY(box != nullptr);
        const QRect hover = f.d().hoverWidget.geometry();
        QPoint empty;
        for (const double x : {box->width() + 50.0, -50.0}) {
            for (const double y : {box->height() + 100.0, -100.0}) {
                const QPoint candidate = box->mapToScene(QPointF(x, y)).toPoint();
                if (scene->rect().contains(candidate) &&
                    !hover.contains(scene->mapToGlobal(candidate))) {
                    empty = candidate;
                }
            }
        }
        QVERIFY(!empty.isNull());
        QTest::mouseMove(scene, empty);
        QTRY_VERIFY(!f.d().hoverWidget.isVisible());
        QVERIFY(!visualChild(f.root(), QStringLiteral("nodeMenu"))->isVisible());
    }

    // The application's scene and the stand-in both have what the view needs of its scene: the
    // canvas, the root's property, every signal of the connection table with a slot that takes
    // it, and a handler for each request of the view; a node position asked for is the scene's.
    void scenesFulfilTheContract() {
        for (const bool ownScene : {false, true}) {
            ViewFixture f(false, ownScene);
            QVERIFY(f.root() != nullptr);
            const QStringList problems = ui::qmlScene::contractProblems(
                *f.root(), Private::staticMetaObject, Private::sceneContract());
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
            QCOMPARE(f.d().sceneInterface->unhandledSignals(), QStringList());
            QVERIFY(f.canvas() != nullptr);
            QCOMPARE(f.canvas()->objectName(), QStringLiteral("canvas"));
            for (const int row : {0, 2}) {
                QVariant expected;
                QVERIFY(QMetaObject::invokeMethod(f.root(), "getNodePosition",
                                                  Q_RETURN_ARG(QVariant, expected),
                                                  Q_ARG(QVariant, row)));
                QVERIFY(expected.canConvert<QPointF>());
                QCOMPARE(f.d().sceneInterface->NodePosition(row).toPointF(), expected.toPointF());
            }
        }
    }

    // Without a scene (or canvas) the position reads (0, 0, 1) and nothing is written.
    void noCanvas() {
        ViewFixture f;
        f.scene()->setSource(QUrl());
        QVERIFY(f.d().getCanvasNode() == nullptr);
        const Private::UIMemento position = f.d().readCanvas();
        QCOMPARE(position.x, 0.0);
        QCOMPARE(position.y, 0.0);
        QCOMPARE(position.scale, 1.0);
    }
};

CORVANE_QTEST_MAIN(EvFeViewControllerTest)
#include "evFeViewControllerTest.moc"

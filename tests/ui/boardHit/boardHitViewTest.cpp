// The board-hit panel on a main model controller of its own, driven by clicks, cards and range
// edits: target boards and their images, instant and user-started evaluations (a gated engine
// holds the jobs), show modes, schema switches, the scene's callbacks (menus, clicks, tutorial
// texts, matrix hover) and the last result after hidden frames.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "boardHitEvaluationTestSupport.h"
#include "support/inputChanges.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/boardHit/boardHitGroupSchemaDialog.h"
#include "ui/view/boardHit/boardHitSceneInterface.h"
#include "ui/view/boardHit/boardHitSchemaDropdown.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/boardHit/boardHitViewControllerPrivate.h"
#include "ui/view/cards/cardFactory.h"
#include "ui/view/columnSelection/columnSelectionView.h"

using boardHitTest::GatedEngine;
using boardHitTest::Model;
using ui::BoardHitTreeModel;
using ui::BoardHitViewControllerPrivate;

namespace {

backend::range::HandRange rangeOf(const std::string& text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

std::vector<backend::intensiveCalculations::WeightedHand<double>> weightedHandsOf(
    const backend::range::HandRange& range) {
    return backend::range::HandRangeWeightedStringsAccessor(range).GetWeighedHands();
}

// The first row of that node type, depth first.
QModelIndex firstOfType(const QAbstractItemModel& model, int type, const QModelIndex& parent = {}) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data(BoardHitTreeModel::NodeTypeRole).toInt() == type) return index;
        const QModelIndex below = firstOfType(model, type, index);
        if (below.isValid()) return below;
    }
    return {};
}

int groupOf(const QModelIndex& index) {
    return static_cast<const ui::BoardHitTreeNode*>(index.internalPointer())->GetSelectionGroup();
}

// A panel in a host widget, on a main model controller whose board-hit model runs a gated
// engine; players 0 and 1 hold ranges.
struct Panel {
    Panel() {
        evaluation()->SetEngine(gate.engine());
        auto* layout = new QVBoxLayout(&host);
        panel = new ui::BoardHitViewController(*evaluation(), *main.GetPlayerNameModel(),
                                               *main.GetCardsModel(), main, &host);
        layout->addWidget(panel);
        d = &BoardHitViewControllerPrivate::From(*panel);
        setRange(0, "AA,KK,AKs");
        setRange(1, "QQ+,AQs+");
    }
    ~Panel() {
        for (int call = 0; call < 32; ++call) gate.Release(call);
        delete panel;
    }
    ui::BoardHitEvaluationModel* evaluation() { return main.GetBoardHitEvaluationModel(); }
    ui::HandRangeModelController& controller(int player) {
        return **(main.HandRangeModelControllerBegin() + player);
    }
    void setRange(int player, const std::string& text) {
        controller(player).ReplaceHands(rangeOf(text));
    }
    void setBoard(const QString& board) { main.GetCardsModel()->SetBoardCards(board); }
    BoardHitTreeModel* tree() { return main.GetBoardHitTreeModel(); }
    // The panel's widgets, by their object names.
    template <class Widget>
    Widget* child(const char* name) const {
        auto* widget = panel->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) qFatal("the panel has no widget \"%s\"", name);
        return widget;
    }
    QPushButton* evaluateButton() const { return child<QPushButton>("evaluateButton"); }
    QCheckBox* equityCheckBox() const { return child<QCheckBox>("equityCheckBox"); }
    QPushButton* currentBoardButton() const { return child<QPushButton>("currentBoardButton"); }
    QPushButton* flopButton() const { return child<QPushButton>("flopButton"); }
    QPushButton* turnButton() const { return child<QPushButton>("turnButton"); }
    QPushButton* riverButton() const { return child<QPushButton>("riverButton"); }
    QComboBox* showModeDropdown() const { return child<QComboBox>("showModeDropdown"); }
    ui::BoardHitSchemaDropdown* schemaDropdown() const {
        return child<ui::BoardHitSchemaDropdown>("schemaDropdown");
    }
    QCheckBox* hideEmptyRowsCheckBox() const { return child<QCheckBox>("hideEmptyRowsCheckBox"); }
    ui::ColumnSelectionView* playerCheckBoxes() const {
        return child<ui::ColumnSelectionView>("playerList");
    }
    QQuickWidget* scene() const { return child<QQuickWidget>("boardHitScene"); }
    QString buttonText() const { return evaluateButton()->text(); }
    // Releases the call of every job started so far and delivers the results.
    void finishAll() {
        const int jobs = evaluation()->GetJobID();
        QVERIFY(gate.WaitForCalls(jobs));
        for (int call = 0; call < jobs; ++call) gate.Release(call);
        QTRY_VERIFY(!d->isEvaluationRunning());
    }
    // Runs the landed engine from here on, after the gated job so far ended.
    void useLandedEngine() {
        finishAll();
        evaluation()->SetEngine({});
    }

    GatedEngine gate;
    ui::MainModelController main;
    QWidget host;
    ui::BoardHitViewController* panel = nullptr;
    BoardHitViewControllerPrivate* d = nullptr;
};

// Whether the scene's player cells that show figures are all dimmed as out of date (or none is);
// false while no cell shows figures.
bool playerCellsShownStale(QQuickItem* item, bool stale, int& cells) {
    if (item == nullptr) return true;
    if (item->objectName() == QStringLiteral("playerCell")) {
        if (auto* cell = qvariant_cast<QQuickItem*>(item->property("item"))) {
            ++cells;
            if (cell->property("stale").toBool() != stale) return false;
        }
    }
    for (QQuickItem* child : item->childItems()) {
        if (!playerCellsShownStale(child, stale, cells)) return false;
    }
    return true;
}
bool playerCellsShownStale(QQuickItem* scene, bool stale) {
    int cells = 0;
    return playerCellsShownStale(scene, stale, cells) && cells > 0;
}

// The first numbers of the scene's player cells (in scene order).
void collectPlayerCellTexts(QQuickItem* item, QStringList& texts) {
    if (item == nullptr) return;
    if (item->objectName() == QStringLiteral("playerCell")) {
        if (auto* cell = qvariant_cast<QQuickItem*>(item->property("item"))) {
            texts << cell->property("text1").toString();
        }
    }
    for (QQuickItem* child : item->childItems()) collectPlayerCellTexts(child, texts);
}
QStringList playerCellTexts(QQuickItem* scene) {
    QStringList texts;
    collectPlayerCellTexts(scene, texts);
    return texts;
}

// The visible row labels of the scene with a text (in scene order).
void collectRowLabels(QQuickItem* item, QList<QQuickItem*>& labels) {
    if (item == nullptr || !item->isVisible()) return;
    if (item->objectName() == QStringLiteral("label") &&
        !item->property("text").toString().isEmpty()) {
        labels << item;
    }
    for (QQuickItem* child : item->childItems()) collectRowLabels(child, labels);
}

// The first numbers of the scene's shown player cells of one column (by its role,
// "player3_data"), in scene order.
void collectColumnCellTexts(QQuickItem* item, const QString& role, QStringList& texts) {
    if (item == nullptr || !item->isVisible()) return;
    if (item->objectName() == QStringLiteral("playerCell")) {
        auto* cell = qvariant_cast<QQuickItem*>(item->property("item"));
        QQmlContext* context = qmlContext(item);
        QObject* styleData =
            context != nullptr
                ? context->contextProperty(QStringLiteral("styleData")).value<QObject*>()
                : nullptr;
        if (cell != nullptr && cell->isVisible() && styleData != nullptr &&
            styleData->property("role").toString() == role) {
            texts << cell->property("text1").toString();
        }
    }
    for (QQuickItem* child : item->childItems()) collectColumnCellTexts(child, role, texts);
}
QStringList columnCellTexts(QQuickItem* scene, const QString& role) {
    QStringList texts;
    collectColumnCellTexts(scene, role, texts);
    return texts;
}

// The player's figures of every row that has them (leaves and groups), as the model gives them.
void collectPlayerFigures(const QAbstractItemModel& model, int player, const QModelIndex& parent,
                          QVariantList& figures) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QVariant data = index.data(BoardHitTreeModel::FirstPlayerDataRole + player);
        if (data.isValid()) figures << data;
        collectPlayerFigures(model, player, index, figures);
    }
}

QStringList dropdownTexts(const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
    return texts;
}

}  // namespace

class BoardHitViewTest : public QObject {
    Q_OBJECT

private slots:
    // Every panel starts on the editable schema (the dropdown model remembers its row).
    void init() { ui::settingsHelper::memorizeSelectedBoardHitSchema(1); }

    // A change of ranges, board or dead cards dims the figures under an "Out of date" notice until
    // the next result: the one the user asks for, or the one instant evaluation starts at once.
    void changedInputsMarkTheFiguresOutOfDate_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("instant");
        for (const QString& kind : testSupport::inputChangeKinds()) {
            QTest::newRow(qPrintable(kind + ", evaluated by the button")) << kind << false;
            QTest::newRow(qPrintable(kind + ", instant evaluation")) << kind << true;
        }
    }
    void changedInputsMarkTheFiguresOutOfDate() {
        QFETCH(QString, change);
        QFETCH(bool, instant);
        Panel p;
        p.host.resize(900, 700);
        p.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        auto* freshness = p.panel->findChild<ui::ResultFreshness*>();
        QVERIFY(freshness != nullptr);
        p.setBoard(QStringLiteral("Kh7d2c"));
        p.finishAll();
        if (!instant) {
            p.equityCheckBox()->click();
            QVERIFY(!p.d->instantEvaluationActive());
            if (!p.d->isEvaluationRunning()) p.evaluateButton()->click();
            p.finishAll();
        }
        QCOMPARE(p.d->instantEvaluationActive(), instant);
        QVERIFY(freshness->HasResult());
        QVERIFY(!freshness->IsStale());
        QSignalSpy staleSpy(freshness, &ui::ResultFreshness::staleChanged);
        QTRY_VERIFY(playerCellsShownStale(p.scene()->rootObject(), false));
        QVERIFY(!testSupport::staleNoticeShown(p.scene()->rootObject()));

        testSupport::changeInput(change, p.main);
        QVERIFY(freshness->IsStale());
        QCOMPARE(staleSpy.count(), 1);
        QTRY_VERIFY(testSupport::staleNoticeShown(p.scene()->rootObject()));
        QTRY_VERIFY(playerCellsShownStale(p.scene()->rootObject(), true));
        // In a strip of its own: neither the header, nor a row, nor the scroll bar under it.
        QTRY_COMPARE(testSupport::staleNoticeCovers(p.scene()->rootObject()), QString());

        QCOMPARE(p.d->isEvaluationRunning(), instant);
        if (!instant) p.evaluateButton()->click();
        p.finishAll();
        QVERIFY(!freshness->IsStale());
        QCOMPARE(staleSpy.count(), 2);
        QTRY_VERIFY(!testSupport::staleNoticeShown(p.scene()->rootObject()));
        QTRY_VERIFY(playerCellsShownStale(p.scene()->rootObject(), false));
    }

    // An edit is stored as the window stores it: the snapshot refreshes every player's card
    // removal, and the ranges are announced again, unchanged, after the instant evaluation has
    // started on them. Its result belongs to the inputs shown and is never out of date.
    void instantResultOfTheInputsShownIsCurrent_data() {
        QTest::addColumn<QString>("change");
        for (const QString& kind : testSupport::inputChangeKinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void instantResultOfTheInputsShownIsCurrent() {
        QFETCH(QString, change);
        Panel p;
        p.host.resize(900, 700);
        p.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        auto* freshness = p.panel->findChild<ui::ResultFreshness*>();
        QVERIFY(freshness != nullptr);
        p.setBoard(QStringLiteral("Kh7d2c"));
        p.main.StoreCardsState();
        p.finishAll();
        QVERIFY(p.d->instantEvaluationActive());
        const int jobsBefore = p.evaluation()->GetJobID();

        testSupport::changeInput(change, p.main);
        if (change == QStringLiteral("range")) {
            p.main.StoreHandRangeState(p.controller(1));
        } else {
            p.main.StoreCardsState();
        }
        QCOMPARE(p.evaluation()->GetJobID(), jobsBefore + 1);
        p.finishAll();
        QVERIFY(freshness->HasResult());
        QVERIFY(!freshness->IsStale());
        QTRY_VERIFY(playerCellsShownStale(p.scene()->rootObject(), false));
        QVERIFY(!testSupport::staleNoticeShown(p.scene()->rootObject()));

        // Announcing the same inputs once more changes nothing either.
        emit p.main.GetCardsModel()->cardsChanged(p.main.GetCardsModel()->GetBoardCards(),
                                                  p.main.GetCardsModel()->GetDeadcards());
        p.main.StoreHandRangeState(p.controller(0));
        QVERIFY(!freshness->IsStale());
    }

    // Before the first result (a new panel, a document just opened) the cells are blank, not
    // "0.00%"; a result fills them.
    void nothingEvaluatedShowsBlankCells() {
        Panel p;
        p.host.resize(900, 700);
        p.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        QCOMPARE(p.gate.CallCount(), 0);
        QTRY_VERIFY(!playerCellTexts(p.scene()->rootObject()).isEmpty());
        for (const QString& text : playerCellTexts(p.scene()->rootObject())) {
            QCOMPARE(text, QString());
        }
        // The players' columns; the hidden ones stay blank.
        p.useLandedEngine();
        p.setBoard(QStringLiteral("Kh7d2c"));
        QTRY_VERIFY([&] {
            for (const char* role : {"player1_data", "player2_data"}) {
                const QStringList texts =
                    columnCellTexts(p.scene()->rootObject(), QString::fromLatin1(role));
                if (texts.isEmpty() || texts.contains(QString())) return false;
            }
            return true;
        }());
    }

    // A player who joins a filled table (a range given, or the player ticked again) gets an empty
    // column under the out-of-date mark, not a zero in every row: the figures shown were
    // computed without that player. The next evaluation fills the column.
    void aPlayerAddedSinceTheResultHasAnEmptyColumn_data() {
        QTest::addColumn<bool>("byTick");
        QTest::newRow("range given") << false;
        QTest::newRow("ticked again") << true;
    }
    void aPlayerAddedSinceTheResultHasAnEmptyColumn() {
        QFETCH(bool, byTick);
        Panel p;
        QAbstractItemModelTester tester(p.tree(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        p.host.resize(900, 700);
        p.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        auto* freshness = p.panel->findChild<ui::ResultFreshness*>();
        QVERIFY(freshness != nullptr);
        QQuickItem* scene = p.scene()->rootObject();
        const QString third = QStringLiteral("player3_data");
        if (byTick) {
            p.setRange(2, "JJ,AQs");
            p.playerCheckBoxes()->SetPlayerCheckState(2, false);
        }
        p.useLandedEngine();
        p.setBoard(QStringLiteral("Qh7h2d"));
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        QVERIFY(!freshness->IsStale());
        const auto shownFigures = [scene](const char* role) {
            const QStringList texts = columnCellTexts(scene, QString::fromLatin1(role));
            return !texts.isEmpty() && !texts.contains(QString());
        };
        QTRY_VERIFY(shownFigures("player1_data") && shownFigures("player2_data"));
        QVERIFY(columnCellTexts(scene, third).isEmpty());

        if (byTick) {
            p.playerCheckBoxes()->SetPlayerCheckState(2, true);
        } else {
            p.setRange(2, "JJ,AQs");
        }
        QVERIFY(p.d->playersToEvaluate.at(2));
        QVERIFY(!p.d->isEvaluationRunning());
        QVERIFY(freshness->IsStale());
        QTRY_VERIFY(testSupport::staleNoticeShown(scene));
        QVariantList figures;
        collectPlayerFigures(*p.tree(), 2, {}, figures);
        QVERIFY(!figures.isEmpty());
        for (const QVariant& figure : figures) {
            QCOMPARE(figure.toMap().value(QStringLiteral("combinations")).toString(), QString("-"));
        }
        // Settled: the column's cells are shown, and two looks agree.
        QStringList texts;
        QTRY_VERIFY((texts = columnCellTexts(scene, third)).size() > 0 &&
                    texts == columnCellTexts(scene, third));
        for (const QString& text : texts) QCOMPARE(text, QString());
        // The others keep their figures, dimmed.
        QVERIFY(playerCellsShownStale(scene, true));
        QVERIFY(shownFigures("player1_data") && shownFigures("player2_data"));

        // Three players: sampled until the user finishes it.
        QTest::mouseClick(p.evaluateButton(), Qt::LeftButton);
        QTRY_VERIFY(shownFigures("player3_data"));
        QTest::mouseClick(p.evaluateButton(), Qt::LeftButton);
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        QVERIFY(!freshness->IsStale());
        figures.clear();
        collectPlayerFigures(*p.tree(), 2, {}, figures);
        QVERIFY(std::any_of(figures.begin(), figures.end(), [](const QVariant& figure) {
            return figure.toMap().value(QStringLiteral("combinations")).toDouble() > 0.0;
        }));
    }

    // A narrow panel (a section of a small screen) wraps its street buttons onto a line of their
    // own: they stand apart, from each other and from the evaluate button and the equity box,
    // each keeps its width (its cards whole) and each is whole inside the panel.
    void streetButtonsStandApart_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("board");
        for (int width : {900, 640, 560}) {
            for (const char* board : {"", "Kh7d2c"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 wide, board \"%2\"")
                                             .arg(width)
                                             .arg(QString::fromLatin1(board))))
                    << width << QString::fromLatin1(board);
            }
        }
    }
    void streetButtonsStandApart() {
        QFETCH(int, width);
        QFETCH(QString, board);
        Panel p;
        // As a section gives its room: however much the panel's rows would like.
        p.host.setFixedSize(width, 600);
        p.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        p.setBoard(board);
        p.finishAll();
        const auto shownParts = [&p] {
            QList<QPair<QString, QRect>> parts;
            for (const char* name : {"evaluateButton", "equityCheckBox", "currentBoardButton",
                                     "flopButton", "turnButton", "riverButton"}) {
                auto* part = p.panel->findChild<QWidget*>(QString::fromLatin1(name));
                if (part == nullptr || !part->isVisible()) continue;
                parts << qMakePair(QString::fromLatin1(name),
                                   QRect(part->mapTo(&p.host, QPoint(0, 0)), part->size()));
            }
            return parts;
        };
        // Settled: no layout pending, and two looks agree.
        QList<QPair<QString, QRect>> parts;
        QTRY_VERIFY([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            parts = shownParts();
            return parts.size() >= 4 && parts == shownParts();
        }());
        QCOMPARE(p.host.width(), width);
        QStringList faults;
        for (int i = 0; i < parts.size(); ++i) {
            // Squeezed below its least width, a button cuts its cards ("7 2 ?").
            auto* part = p.panel->findChild<QWidget*>(parts[i].first);
            if (parts[i].second.width() < part->minimumSizeHint().width()) {
                faults << QStringLiteral("%1 squeezed to %2 of its %3 pixels")
                              .arg(parts[i].first)
                              .arg(parts[i].second.width())
                              .arg(part->minimumSizeHint().width());
            }
            if (!p.host.rect().contains(parts[i].second)) {
                faults << QStringLiteral("%1 at x %2..%3 leaves the panel, 0..%4")
                              .arg(parts[i].first)
                              .arg(parts[i].second.left())
                              .arg(parts[i].second.right())
                              .arg(width - 1);
            }
            for (int j = i + 1; j < parts.size(); ++j) {
                const QRect common = parts[i].second & parts[j].second;
                if (!common.isEmpty()) {
                    faults << QStringLiteral("%1 and %2 drawn over each other (%3 x %4 pixels)")
                                  .arg(parts[i].first, parts[j].first)
                                  .arg(common.width())
                                  .arg(common.height());
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void treeModelPassesTheModelTester() {
        Panel p;
        QAbstractItemModelTester tester(p.tree(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        p.setBoard(QStringLiteral("Kh7d2c"));
        QVERIFY(p.gate.WaitForCalls(1));
        p.finishAll();
    }

    // At start: players 0 and 1 checked, the 3-card target, no instant evaluation.
    void startState() {
        Panel p;
        QVERIFY(p.flopButton()->isChecked());
        QCOMPARE(p.d->targetNumberOfBoardCards, 3);
        QVERIFY(!p.d->instantEvaluationActive());
        QCOMPARE(p.buttonText(), QStringLiteral("Evaluate"));
        QVERIFY(p.evaluateButton()->isEnabled());
        QCOMPARE(p.d->playersToEvaluate, (std::map<int, bool>{{0, true}, {1, true}}));
        QCOMPARE(p.playerCheckBoxes()->GetNumberOfCheckedPlayers(), 2);
        QVERIFY(!p.d->isEvaluationRunning());
        QCOMPARE(p.gate.CallCount(), 0);
        QCOMPARE(dropdownTexts(*p.showModeDropdown()),
                 (QStringList{"Only hit combinations", "Only hit frequencies",
                              "Combinations and hit frequencies"}));
        QCOMPARE(p.equityCheckBox()->text(), QStringLiteral("with equity (non-instant)"));
        QVERIFY(p.scene()->rootObject() != nullptr);
        QVERIFY(p.panel->testAttribute(Qt::WA_MouseTracking));
        QVERIFY(p.evaluateButton()->testAttribute(Qt::WA_MouseTracking));
    }

    // Which target buttons a board leaves, which is checked, and the images: the board completed
    // with random cards, rendered like the card factory renders that text.
    void targetButtonsFollowTheBoard_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("visible");  // current, 3, 4, 5
        QTest::addColumn<int>("checked");
        QTest::addColumn<QStringList>("images");
        const QString r = ui::CardFactory::RANDOM_CARD;
        QTest::newRow("empty board")
            << QString() << "0111" << 1
            << QStringList{"", r + r + r, r + r + r + r, r + r + r + r + r};
        QTest::newRow("flop") << "Kh7d2c"
                              << "1011" << 0
                              << QStringList{"Kh7d2c", "Kh7d2c", "Kh7d2c" + r, "Kh7d2c" + r + r};
        QTest::newRow("turn") << "Kh7d2c5s"
                              << "1001" << 0
                              << QStringList{"Kh7d2c5s", "Kh7d2c5s", "Kh7d2c5s", "Kh7d2c5s" + r};
        QTest::newRow("river") << "Kh7d2c5sAs"
                               << "1000" << 0
                               << QStringList{"Kh7d2c5sAs", "Kh7d2c5sAs", "Kh7d2c5sAs",
                                              "Kh7d2c5sAs"};
    }
    void targetButtonsFollowTheBoard() {
        QFETCH(QString, board);
        QFETCH(QString, visible);
        QFETCH(int, checked);
        QFETCH(QStringList, images);
        Panel p;
        p.setBoard(board);
        const std::array<QPushButton*, 4> buttons = {p.currentBoardButton(), p.flopButton(),
                                                     p.turnButton(), p.riverButton()};
        ui::CardFactory factory;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(!buttons[i]->isHidden(), visible[i] == '1');
            QCOMPARE(buttons[i]->isChecked(), i == checked);
            const QPixmap expected = factory.CreateCardsPixmap(images[i], 20, true, -1, -1);
            QCOMPARE(p.d->boardImages[i].size(), expected.size());
            QVERIFY(p.d->boardImages[i].toImage() == expected.toImage());
            QCOMPARE(buttons[i]->iconSize(), expected.size());
        }
        QCOMPARE(p.d->targetNumberOfBoardCards, checked == 0 ? 0 : 3);
    }

    // A flop makes the current board the target; two players and no equity: an enumeration of
    // the flop starts at once.
    void aFlopStartsAnInstantEnumeration() {
        Panel p;
        QSignalSpy running(p.d, &BoardHitViewControllerPrivate::evaluationRunningChanged);
        p.setBoard(QStringLiteral("Kh7d2c"));
        QVERIFY(p.gate.WaitForCalls(1));
        QVERIFY(p.d->isEvaluationRunning());
        QCOMPARE(running.count(), 1);
        QCOMPARE(p.buttonText(), QStringLiteral("Abort Evaluation"));
        QVERIFY(!p.equityCheckBox()->isEnabled());
        const Model::EngineInput call = p.gate.GetCall(0);
        QCOMPARE(call.mode, 0);
        QCOMPARE(call.targetBoardCards, 3);
        QCOMPARE(call.board, std::string("Kh7d2c"));
        QVERIFY(call.playerSlots[0] == weightedHandsOf(rangeOf("AA,KK,AKs")));
        QVERIFY(call.playerSlots[1] == weightedHandsOf(rangeOf("QQ+,AQs+")));
        QVERIFY(call.playerSlots[2].empty());
        QCOMPARE(
            call.categories.evaluations.size(),
            ui::boardHitTreeModelHelperFunctions::getDetailHandEvaluations(*p.tree()->GetRootNode())
                .size());
        QCOMPARE(call.groups.size(), p.tree()->GetCurrentEvaluationGroups().size());
        p.finishAll();
        QCOMPARE(running.count(), 2);
        QCOMPARE(p.buttonText(), QStringLiteral("Instant evaluation active"));
        QVERIFY(p.equityCheckBox()->isEnabled());
    }

    // Three players, or a target above the board's cards: Monte Carlo, "Finish Evaluation", the
    // larger of target and board count; clicking again cancels and keeps the panel idle.
    void userStartedEvaluationsRunMonteCarlo_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<bool>("thirdPlayer");
        QTest::addColumn<int>("targetButton");  // 0 current, 3, 4, 5
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty board, flops") << "" << false << 3 << 1 << 3 << "Finish Evaluation";
        QTest::newRow("flop, rivers") << "Kh7d2c" << false << 5 << 1 << 5 << "Finish Evaluation";
        QTest::newRow("flop, three players")
            << "Kh7d2c" << true << 0 << 1 << 3 << "Finish Evaluation";
        QTest::newRow("turn, three players, turns")
            << "Kh7d2c5s" << true << 0 << 1 << 4 << "Finish Evaluation";
    }
    void userStartedEvaluationsRunMonteCarlo() {
        QFETCH(QString, board);
        QFETCH(bool, thirdPlayer);
        QFETCH(int, targetButton);
        QFETCH(int, mode);
        QFETCH(int, target);
        QFETCH(QString, text);
        Panel p;
        if (thirdPlayer) {
            p.setRange(2, "JJ");
            p.playerCheckBoxes()->SetPlayerCheckState(2, true);
        }
        p.setBoard(board);
        p.finishAll();  // an instant evaluation of the board, if any
        const int before = p.gate.CallCount();
        QPushButton* button = targetButton == 0   ? p.currentBoardButton()
                              : targetButton == 3 ? p.flopButton()
                              : targetButton == 4 ? p.turnButton()
                                                  : p.riverButton();
        if (!button->isChecked()) QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!p.d->instantEvaluationActive());
        QCOMPARE(p.buttonText(), QStringLiteral("Evaluate"));
        QTest::mouseClick(p.evaluateButton(), Qt::LeftButton);
        QVERIFY(p.gate.WaitForCalls(before + 1));
        QCOMPARE(p.buttonText(), text);
        QCOMPARE(p.gate.GetCall(before).mode, mode);
        QCOMPARE(p.gate.GetCall(before).targetBoardCards, target);
        QCOMPARE(p.gate.GetCall(before).playerSlots[2].empty(), !thirdPlayer);
        QTest::mouseClick(p.evaluateButton(), Qt::LeftButton);
        QVERIFY(!p.d->isEvaluationRunning());
        QCOMPARE(p.buttonText(), QStringLiteral("Evaluate"));
        p.gate.Release(before);
        QCOMPARE(p.gate.CallCount(), before + 1);
    }

    void withoutCheckedPlayersTheButtonAsksForHands() {
        Panel p;
        p.playerCheckBoxes()->SetPlayerCheckState(0, false);
        p.playerCheckBoxes()->SetPlayerCheckState(1, false);
        QCOMPARE(p.buttonText(), QStringLiteral("Please select any hands"));
        QVERIFY(!p.evaluateButton()->isEnabled());
        QVERIFY(!p.equityCheckBox()->isEnabled());
        // Instant conditions: the button stays enabled, also without players.
        // Instant conditions also start an evaluation without players (ten empty slots).
        p.setBoard(QStringLiteral("Kh7d2c"));
        QVERIFY(p.gate.WaitForCalls(1));
        p.finishAll();
        QCOMPARE(p.buttonText(), QStringLiteral("Instant evaluation active"));
        QVERIFY(p.evaluateButton()->isEnabled());
        QCOMPARE(p.d->playersToEvaluate, (std::map<int, bool>{{0, false}, {1, false}}));
        QCOMPARE(p.tree()->GetNumberOfVisiblePlayerColumns(), 0);
    }

    // An emptied range hides and unchecks its player; a filled one checks it again.
    void rangeEditsFollowPlayerBoxes() {
        Panel p;
        p.setRange(1, "");
        QCOMPARE(p.playerCheckBoxes()->GetNumberOfCheckedPlayers(), 1);
        QCOMPARE(p.d->playersToEvaluate.at(1), false);
        p.setRange(1, "22");
        QCOMPARE(p.d->playersToEvaluate.at(1), true);
        QCOMPARE(p.tree()->GetNumberOfVisiblePlayerColumns(), 2);
    }

    // Storing one player's edit refreshes every player's card removal, and every controller
    // announces a change: a player the user unticked stays unticked, and the edit is evaluated
    // at once (two players, current board).
    void storingOneRangeTicksOnlyItsPlayer() {
        Panel p;
        auto ticked = [&p](int player) {
            const auto found = p.d->playersToEvaluate.find(player);
            return found != p.d->playersToEvaluate.end() && found->second;
        };
        p.setRange(2, "JJ");
        QVERIFY(ticked(2));
        p.playerCheckBoxes()->SetPlayerCheckState(2, false);
        p.setBoard(QStringLiteral("Kh7d2c"));
        QVERIFY(p.gate.WaitForCalls(1));
        p.finishAll();
        const int calls = p.gate.CallCount();
        p.setRange(1, "TT+,AKs");
        p.main.StoreHandRangeState(p.controller(1));
        QVERIFY(!ticked(2));
        QCOMPARE(p.tree()->GetNumberOfVisiblePlayerColumns(), 2);
        QVERIFY(p.d->instantEvaluationActive());
        QVERIFY(p.gate.WaitForCalls(calls + 1));
        const Model::EngineInput call = p.gate.GetCall(p.gate.CallCount() - 1);
        QVERIFY(call.playerSlots[1] == weightedHandsOf(rangeOf("TT+,AKs")));
        QVERIFY(call.playerSlots[2].empty());
        // The store started no second evaluation for the players it only refreshed.
        QCOMPARE(p.gate.CallCount(), calls + 1);
        p.finishAll();
        // A player whose range is edited is ticked again.
        p.setRange(2, "QQ");
        QVERIFY(ticked(2));
    }

    // Unchecking "with equity" may make the scenario instant again: it is evaluated on the
    // current inputs (here a turn dealt while equities were on).
    void uncheckingEquityStartsAnInstantEvaluation() {
        Panel p;
        p.setBoard(QStringLiteral("Kh7d2c"));
        QVERIFY(p.gate.WaitForCalls(1));
        p.finishAll();
        QTest::mouseClick(p.equityCheckBox(), Qt::LeftButton);
        QVERIFY(p.equityCheckBox()->isChecked());
        p.setBoard(QStringLiteral("Kh7d2c5s"));
        QCOMPARE(p.gate.CallCount(), 1);
        QVERIFY(!p.d->isEvaluationRunning());
        QTest::mouseClick(p.equityCheckBox(), Qt::LeftButton);
        QVERIFY(!p.equityCheckBox()->isChecked());
        QVERIFY(p.gate.WaitForCalls(2));
        QCOMPARE(p.gate.GetCall(1).board, std::string("Kh7d2c5s"));
        QVERIFY(!p.gate.GetCall(1).withEquity);
        QCOMPARE(p.gate.GetCall(1).mode, 0);
        p.finishAll();
        QCOMPARE(p.gate.CallCount(), 2);
    }

    // "Hide empty rows" on a tree with figures, then another schema and back: the stored schema
    // and the groups the next evaluation sends are those of before.
    void hideEmptyRowsLeavesTheSchemaAlone() {
        Panel p;
        p.useLandedEngine();
        p.setBoard(QStringLiteral("Kh7d2c"));
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        auto* schemas = p.main.GetBoardHitGroupSchemaModel();
        auto* dropdown = p.main.GetBoardHitSchemaDropdownModel();
        QCOMPARE(dropdown->GetSelectedIndex(), 1);
        // What a write-back stores without the switch (the group definitions as the tree model
        // rebuilds them).
        const std::string stored =
            ui::boardHitTreeModelHelperFunctions::exportToJSON(*p.tree()->GetRootNode());
        const auto groups = p.tree()->GetCurrentEvaluationGroups();
        for (int click = 0; click < 3; ++click) {
            QTest::mouseClick(p.hideEmptyRowsCheckBox(), Qt::LeftButton);
        }
        QVERIFY(!p.hideEmptyRowsCheckBox()->isChecked());
        dropdown->SetSelectedIndex(0);
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        dropdown->SetSelectedIndex(1);
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        QCOMPARE(schemas->GetSchemas()[1].schema, stored);
        const auto now = p.tree()->GetCurrentEvaluationGroups();
        QCOMPARE(now.size(), groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) QCOMPARE(now[g].keys, groups[g].keys);
    }

    // Another document (File > New, Open, the recovery) with "Hide empty rows" ticked: the
    // categories the previous document's ranges hit are no longer listed, in the model and in
    // the scene, before any result for the new document arrives.
    void anotherDocumentListsNoneOfThePreviousCategories() {
        Panel p;
        p.host.resize(900, 700);
        p.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        QVERIFY(p.hideEmptyRowsCheckBox()->isChecked());
        p.useLandedEngine();
        p.setBoard(QStringLiteral("Kh7d2c"));
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        // From here on the evaluations are held: no result of the new document arrives.
        p.evaluation()->SetEngine(p.gate.engine());
        const auto shownLeaves = [&p] {
            QStringList labels;
            std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
                for (int row = 0; row < p.tree()->rowCount(parent); ++row) {
                    const QModelIndex index = p.tree()->index(row, 0, parent);
                    if (index.data(BoardHitTreeModel::NodeTypeRole).toInt() ==
                            ui::BoardHitTreeNode::HandStrength &&
                        index.data(BoardHitTreeModel::VisibleRole).toBool()) {
                        labels << index.data(Qt::DisplayRole).toString();
                    }
                    walk(index);
                }
            };
            walk({});
            return labels;
        };
        const auto sceneShows = [&p](const QString& label) {
            QList<QQuickItem*> labels;
            collectRowLabels(p.scene()->rootObject(), labels);
            for (QQuickItem* item : labels) {
                if (item->property("text").toString() == label && item->height() > 0) return true;
            }
            return false;
        };
        const QStringList before = shownLeaves();
        QVERIFY(!before.isEmpty());
        QTRY_VERIFY(sceneShows(before.first()));

        // The new document's start: no ranges, no board (its own evaluation is held).
        p.setRange(0, "");
        p.setRange(1, "");
        p.setBoard(QString());
        p.main.AnnounceDocumentReplaced();
        QCOMPARE(shownLeaves(), QStringList());
        QTRY_VERIFY(!sceneShows(before.first()));
    }

    // A schema whose text gives no tree, current when the dialog closed: the panel shows no tree
    // for it (not the tree of the schema before), and never writes into it.
    void aSchemaWithoutATreeShowsNoTree() {
        Panel p;
        auto* schemas = p.main.GetBoardHitGroupSchemaModel();
        auto* dropdown = p.main.GetBoardHitSchemaDropdownModel();
        schemas->Append({QStringLiteral("Empty"), "{}", false});
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<ui::BoardHitGroupSchemaDialog*>(modal);
            QVERIFY(dialog);
            dialog->findChild<QListView*>()->setCurrentIndex(schemas->index(2, 0));
            dialog->close();
        });
        p.schemaDropdown()->setCurrentIndex(p.schemaDropdown()->count() - 1);
        QCOMPARE(dropdown->GetSelectedIndex(), 2);
        QCOMPARE(p.schemaDropdown()->currentText(), QStringLiteral("Empty"));
        QCOMPARE(p.tree()->GetSchemaIndex(), schemas->index(2, 0));
        QCOMPARE(p.tree()->rowCount(), 0);
        dropdown->SetSelectedIndex(1);
        QCOMPARE(schemas->GetSchemas()[2].schema, std::string("{}"));
        QCOMPARE(p.tree()->GetSchemaIndex(), schemas->index(1, 0));
        QVERIFY(p.tree()->rowCount() > 0);
        p.finishAll();
    }

    // Equity options appear only with the next start, and go again with the one after.
    void equityOptionsFollowTheStarts() {
        Panel p;
        QTest::mouseClick(p.equityCheckBox(), Qt::LeftButton);
        QVERIFY(p.equityCheckBox()->isChecked());
        QCOMPARE(p.showModeDropdown()->count(), 3);
        QTest::mouseClick(p.evaluateButton(), Qt::LeftButton);
        QVERIFY(p.gate.WaitForCalls(1));
        QVERIFY(p.gate.GetCall(0).withEquity);
        QCOMPARE(dropdownTexts(*p.showModeDropdown()),
                 (QStringList{"Only hit combinations", "Only hit frequencies",
                              "Combinations and hit frequencies", "Only equities",
                              "Combinations and equities", "Hit frequencies and equities"}));
        p.showModeDropdown()->setCurrentText(QStringLiteral("Combinations and equities"));
        QCOMPARE(p.scene()->rootObject()->property("value2Key").toString(),
                 QStringLiteral("equity"));
        QTest::mouseClick(p.evaluateButton(), Qt::LeftButton);  // stop
        QVERIFY(p.equityCheckBox()->isEnabled());
        QTest::mouseClick(p.equityCheckBox(), Qt::LeftButton);
        QTest::mouseClick(p.evaluateButton(), Qt::LeftButton);
        QVERIFY(p.gate.WaitForCalls(2));
        QVERIFY(!p.gate.GetCall(1).withEquity);
        QCOMPARE(p.showModeDropdown()->count(), 3);
        QCOMPARE(p.showModeDropdown()->currentText(), QStringLiteral("Only hit combinations"));
        QCOMPARE(p.scene()->rootObject()->property("value1Key").toString(),
                 QStringLiteral("combinations"));
        QCOMPARE(p.scene()->rootObject()->property("value2Key").toString(), QString());
    }

    // The show modes' display parameters, also after a style change reloaded the scene.
    void showModesSetTheSceneKeys_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("percent1");
        QTest::addColumn<bool>("percent2");
        QTest::newRow("combinations")
            << "Only hit combinations" << QStringList{"combinations", "", "hit_frequency"} << false
            << false;
        QTest::newRow("frequencies")
            << "Only hit frequencies" << QStringList{"hit_frequency", "", "hit_frequency"} << true
            << false;
        QTest::newRow("both") << "Combinations and hit frequencies"
                              << QStringList{"combinations", "hit_frequency", "hit_frequency"}
                              << false << true;
    }
    void showModesSetTheSceneKeys() {
        QFETCH(QString, option);
        QFETCH(QStringList, keys);
        QFETCH(bool, percent1);
        QFETCH(bool, percent2);
        Panel p;
        p.showModeDropdown()->setCurrentText(option);
        for (int reload = 0; reload < 2; ++reload) {
            QObject* root = p.scene()->rootObject();
            QVERIFY(root != nullptr);
            QCOMPARE(root->property("value1Key").toString(), keys[0]);
            QCOMPARE(root->property("value2Key").toString(), keys[1]);
            QCOMPARE(root->property("valueBarKey").toString(), keys[2]);
            QCOMPARE(root->property("value1Percentage").toBool(), percent1);
            QCOMPARE(root->property("value2Percentage").toBool(), percent2);
            p.panel->updateStyle();
        }
        // The keys follow the entry, not its text (which is translated): entries renamed and
        // chosen again show the same.
        QComboBox* dropdown = p.showModeDropdown();
        const int row = dropdown->currentIndex();
        for (int entry = 0; entry < dropdown->count(); ++entry) {
            dropdown->setItemText(entry, QStringLiteral("entry %1").arg(entry));
        }
        dropdown->setCurrentIndex(row == 0 ? 1 : 0);
        dropdown->setCurrentIndex(row);
        QObject* root = p.scene()->rootObject();
        QCOMPARE(root->property("value1Key").toString(), keys[0]);
        QCOMPARE(root->property("value2Key").toString(), keys[1]);
        QCOMPARE(root->property("valueBarKey").toString(), keys[2]);
    }

    // Another schema: the live tree goes into the schema it came from first, then the new tree
    // is loaded (an instant evaluation starts on it), then all schemas reach the settings.
    void aSchemaSwitchSavesLoadsAndStores() {
        Panel p;
        p.setBoard(QStringLiteral("Kh7d2c"));
        QVERIFY(p.gate.WaitForCalls(1));
        p.finishAll();
        auto* schemas = p.main.GetBoardHitGroupSchemaModel();
        auto* dropdown = p.main.GetBoardHitSchemaDropdownModel();
        QCOMPARE(dropdown->GetSelectedIndex(), 1);
        // A click that changes the editable schema's tree (with the second group selected).
        p.tree()->setData(p.tree()->index(1, 0), 0, BoardHitTreeModel::SelectedCustomSumRowRole);
        const QModelIndex leaf = firstOfType(*p.tree(), 30);
        const int groupBefore = groupOf(leaf);
        p.d->reactToTreeViewMouseClickEvent(Qt::LeftButton, leaf, 0);
        QVERIFY(groupOf(leaf) != groupBefore);
        QVERIFY(p.gate.WaitForCalls(2));
        p.finishAll();
        const std::string edited =
            ui::boardHitTreeModelHelperFunctions::exportToJSON(*p.tree()->GetRootNode());
        QVERIFY(schemas->index(1, 0)
                    .data(ui::BoardHitGroupSchemaModel::SchemaRole)
                    .toString()
                    .toStdString() != edited);

        dropdown->SetSelectedIndex(0);
        QCOMPARE(schemas->index(1, 0)
                     .data(ui::BoardHitGroupSchemaModel::SchemaRole)
                     .toString()
                     .toStdString(),
                 edited);
        QCOMPARE(p.tree()->GetSchemaIndex(), schemas->index(0, 0));
        QVERIFY(ui::boardHitTreeModelHelperFunctions::exportToJSON(*p.tree()->GetRootNode()) !=
                edited);
        QVERIFY(p.gate.WaitForCalls(3));
        const auto stored = ui::importGroupSchemasFromJson(
            ui::settingsHelper::rememberBoardHitSchemas().toStdString());
        QCOMPARE(stored.at(1).schema, schemas->GetSchemas().at(1).schema);
        p.finishAll();
        // The read-only schema ignores left clicks.
        const QModelIndex leafOfDefault = firstOfType(*p.tree(), 30);
        const int group = groupOf(leafOfDefault);
        p.d->reactToTreeViewMouseClickEvent(Qt::LeftButton, leafOfDefault, 0);
        QCOMPARE(groupOf(leafOfDefault), group);
        QCOMPARE(p.gate.CallCount(), 3);
    }

    // A range edit while an instant evaluation runs: the job is started again on the new ranges,
    // and only its result is shown.
    void aRangeEditDuringAnInstantJobEndsOnTheNewInputs() {
        Panel p;
        p.gate.SetScript(0, {{}, {}, boardHitTest::markedResult(1)});
        p.gate.SetScript(1, {{}, {}, boardHitTest::markedResult(2)});
        QSignalSpy finished(p.evaluation(), &Model::evaluationFinished);
        p.setBoard(QStringLiteral("Kh7d2c"));
        QVERIFY(p.gate.WaitForCalls(1));
        p.setRange(0, "JJ");
        QVERIFY(p.gate.WaitForCalls(2));
        QVERIFY(p.d->isEvaluationRunning());
        QVERIFY(p.gate.GetCall(1).playerSlots[0] == weightedHandsOf(rangeOf("JJ")));
        p.gate.Release(0);
        p.gate.Release(1);
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].value<Model::Result>().totalWeight, 2.0);
        QCOMPARE(p.gate.CallCount(), 2);
        QCOMPARE(p.buttonText(), QStringLiteral("Instant evaluation active"));
        QVERIFY(p.evaluation()->GetPlayerRangeAtEvaluationStart(0) == rangeOf("JJ"));
    }

    // A failing engine: the panel goes idle, keeps its figures and shows the message.
    void aFailedEvaluationIsShownAndEndsTheRun() {
        Panel p;
        p.evaluation()->SetEngine([](const Model::EngineInput&, std::atomic<bool>&,
                                     const Model::InterimCallback&) -> Model::Result {
            throw std::runtime_error("Invalid card.");
        });
        QString shown;
        testSupport::acceptNextMessageBox(shown);
        QTest::mouseClick(p.evaluateButton(), Qt::LeftButton);
        QTRY_COMPARE(shown, QStringLiteral("Invalid card."));
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        QCOMPARE(p.buttonText(), QStringLiteral("Evaluate"));
        QVERIFY(p.equityCheckBox()->isEnabled());
    }

    // An error inside a slot (here a target button the panel does not have) is shown in the
    // panel's warning box and goes no further: the target stays and nothing starts.
    void anErrorInASlotIsShownAndGoesNoFurther() {
        Panel p;
        QString shown;
        testSupport::acceptNextMessageBox(shown);
        QPushButton stranger;
        QVERIFY(QMetaObject::invokeMethod(p.d, "setTargetNumberOfBoardCardsByButton",
                                          Q_ARG(QPushButton*, &stranger)));
        QCOMPARE(shown, QStringLiteral("The board-hit panel has no such target button."));
        QCOMPARE(p.d->targetNumberOfBoardCards, 3);
        QVERIFY(p.flopButton()->isChecked());
        QVERIFY(!p.d->isEvaluationRunning());
        QCOMPARE(p.gate.CallCount(), 0);
    }

    // The panel writes its tree back and stores the schemas when it goes; a failure there (here
    // a schema text that is no UTF-8, which the JSON writer refuses) is shown in the panel's
    // warning box and does not leave the destructor.
    void aFailedStoreOfTheSchemasIsShownAndGoesNoFurther() {
        Panel p;
        auto* schemas = p.main.GetBoardHitGroupSchemaModel();
        auto list = schemas->GetSchemas();
        ui::BoardHitGroupSchemaModel::GroupSchema broken = list.back();
        broken.label = QStringLiteral("broken");
        broken.schema = std::string("{\"label\":\"\xff\"}");
        list.push_back(broken);
        schemas->SetSchemas(list);
        QString shown;
        testSupport::acceptNextMessageBox(shown);
        delete p.panel;
        p.panel = nullptr;
        QVERIFY2(shown.contains(QStringLiteral("UTF-8")), qPrintable(shown));
    }

    // A result stored while no frame is rendered (hidden dock tab) is announced once the panel
    // is shown again.
    void aShownPanelAnnouncesTheLastResult() {
        Panel p;
        p.host.hide();
        p.tree()->renderingDone = 0.0;
        p.tree()->UpdateResults(boardHitTest::markedResult(5));
        QVERIFY(p.tree()->HasPendingResults());
        p.host.show();
        QVERIFY(!p.tree()->HasPendingResults());
    }

    // The four actions of a player cell: texts, icons, order; each changes the range and stores
    // one history row. Group targets name the group.
    void playerActionsMoveTheCategorysHands_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("expectedRange");  // in terms of the category's hands H
        QTest::newRow("Add") << 0 << "range+H";
        QTest::newRow("Remove") << 1 << "range-H";
        QTest::newRow("Replace") << 2 << "H";
        QTest::newRow("Insert") << 3 << "new child H";
    }
    void playerActionsMoveTheCategorysHands() {
        QFETCH(int, action);
        QFETCH(QString, expectedRange);
        Panel p;
        p.setBoard(QStringLiteral("Kh7d2c"));
        // A real result, so that the category holds hands.
        p.useLandedEngine();
        p.setRange(0, "AA,KK,AKs,77");
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        // The first hand-strength row with hands of player 0.
        QModelIndex idx;
        std::vector<std::uint64_t> hands;
        std::function<void(const QModelIndex&)> find = [&](const QModelIndex& parent) {
            for (int row = 0; row < p.tree()->rowCount(parent) && !idx.isValid(); ++row) {
                const QModelIndex i = p.tree()->index(row, 0, parent);
                if (i.data(BoardHitTreeModel::NodeTypeRole).toInt() == 30 &&
                    !p.tree()->GetPlayerHands(i, 0).empty()) {
                    idx = i;
                    hands = p.tree()->GetPlayerHands(i, 0);
                    return;
                }
                find(i);
            }
        };
        find({});
        QVERIFY(idx.isValid());
        backend::range::HandRange categoryRange;
        backend::range::HandRangeBinaryManipulator(categoryRange)
            .AddHands(std::vector<unsigned long long>(hands.begin(), hands.end()), 1000);
        const QString label = idx.data(Qt::DisplayRole).toString();
        auto actions = p.d->createPlayerContextMenuActions(idx, 0);
        QCOMPARE(actions.size(), std::size_t(4));
        const QString name = p.main.GetPlayerNameModel()->GetPlayerName(0);
        QCOMPARE(actions[0]->text(), QString("Add \"%1\" hands to %2 range").arg(label, name));
        QCOMPARE(actions[1]->text(), QString("Remove \"%1\" hands from %2 range").arg(label, name));
        QCOMPARE(actions[2]->text(),
                 QString("Replace %2 range with \"%1\" hands").arg(label, name));
        QCOMPARE(actions[3]->text(),
                 QString("Insert \"%1\" hands as new group under %2 range").arg(label, name));
        // Names of the names' full length (the player's, the schema row's) keep their start
        // and end in the entries, so that the menu stays on the screen; the inserted group
        // still takes the row's whole label.
        {
            const QString longPlayer = QString(1000, QLatin1Char('P'));
            p.main.GetPlayerNameModel()->SetPlayerName(0, longPlayer);
            auto longActions = p.d->createPlayerContextMenuActions(idx, 0);
            QCOMPARE(longActions.size(), std::size_t(4));
            QCOMPARE(longActions[0]->text(),
                     QString("Add \"%1\" hands to %2 range")
                         .arg(label, ui::utility::labelHelper::elidedName(longPlayer)));
            p.main.GetPlayerNameModel()->SetPlayerName(0, name);
        }
        const QStringList icons{":/resources/plus.svg", ":/resources/remove.svg",
                                ":/resources/check.svg", ":/resources/curvedDownArrow.svg"};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(actions[i]->icon().pixmap(16).toImage() ==
                    QIcon(icons[i]).pixmap(16).toImage());
        }
        const backend::range::HandRange before = p.controller(0).GetRangeNode()->GetRange();
        const int rows = p.main.GetMainHistoryTableModel()->rowCount();
        actions[action]->trigger();
        QCOMPARE(p.main.GetMainHistoryTableModel()->rowCount(), rows + 1);
        const backend::range::HandRange after = p.controller(0).GetRangeNode()->GetRange();
        backend::range::HandRange expected = before;
        if (expectedRange == "range+H") expected += categoryRange;
        if (expectedRange == "range-H") expected -= categoryRange;
        if (expectedRange == "H") expected = categoryRange;
        if (expectedRange == "new child H") {
            const auto* root = p.main.GetGlobalPlayerRangeTree(0)->GetRoot().GetChildren()[0].get();
            const auto* inserted =
                static_cast<const backend::range::TreeRangeNode*>(root->GetChildren().back().get());
            QCOMPARE(QString::fromStdString(inserted->GetName()), label);
            QVERIFY(weightedHandsOf(inserted->GetRange()) == weightedHandsOf(categoryRange));
        } else {
            QVERIFY(weightedHandsOf(after) == weightedHandsOf(expected));
        }
        QTRY_VERIFY(!p.d->isEvaluationRunning());

        // The group target word: the player's current node is a colour group.
        auto* top = p.main.GetGlobalPlayerRangeTree(1)->GetRoot().GetChildren()[0].get();
        auto* group = static_cast<backend::range::TreeRangeNode*>(top->GetChildren()[0].get());
        p.controller(1).SetRangeNode(group);
        const auto groupActions = p.d->createPlayerContextMenuActions(idx, 1);
        QVERIFY(groupActions[0]->text().endsWith(
            QString(" group \"%1\"").arg(QString::fromStdString(group->GetName()))));
        QTRY_VERIFY(!p.d->isEvaluationRunning());
    }

    // Left clicks: a group row selects the group (no evaluation); a category or leaf row toggles
    // its membership and starts an instant evaluation; a read-only schema ignores them.
    void leftClicksOnTheTree_data() {
        QTest::addColumn<int>("rowKind");  // 35 group row, 20 category, 30 leaf
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("groupSelected");
        QTest::addColumn<bool>("membershipChanged");
        QTest::addColumn<bool>("started");
        QTest::newRow("group row") << 35 << false << true << false << false;
        QTest::newRow("category row") << 20 << false << false << true << true;
        QTest::newRow("leaf row") << 30 << false << false << true << true;
        QTest::newRow("leaf row, read-only") << 30 << true << false << false << false;
        QTest::newRow("group row, read-only") << 35 << true << false << false << false;
    }
    void leftClicksOnTheTree() {
        QFETCH(int, rowKind);
        QFETCH(bool, readOnly);
        QFETCH(bool, groupSelected);
        QFETCH(bool, membershipChanged);
        QFETCH(bool, started);
        Panel p;
        if (readOnly) p.main.GetBoardHitSchemaDropdownModel()->SetSelectedIndex(0);
        p.setBoard(QStringLiteral("Kh7d2c"));
        QVERIFY(p.gate.WaitForCalls(1));
        p.finishAll();
        const int calls = p.gate.CallCount();
        // Category and leaf clicks assign to the second group; the group row click selects it.
        if (rowKind != 35)
            p.tree()->setData(p.tree()->index(1, 0), 0,
                              BoardHitTreeModel::SelectedCustomSumRowRole);
        QModelIndex idx = rowKind == 35 ? p.tree()->index(1, 0) : firstOfType(*p.tree(), rowKind);
        QVERIFY(idx.isValid());
        QCOMPARE(idx.data(BoardHitTreeModel::NodeTypeRole).toInt(), rowKind);
        const int selectedBefore = idx.data(BoardHitTreeModel::SelectedCustomSumRowRole).toInt();
        const int groupBefore = groupOf(idx);
        p.d->reactToTreeViewMouseClickEvent(Qt::LeftButton, idx, 0);
        const int selectedAfter = idx.data(BoardHitTreeModel::SelectedCustomSumRowRole).toInt();
        QCOMPARE(selectedAfter != selectedBefore, groupSelected);
        if (groupSelected) QCOMPARE(selectedAfter, 1);
        if (!groupSelected) QCOMPARE(groupOf(idx) != groupBefore, membershipChanged);
        QCOMPARE(p.gate.CallCount() > calls || p.d->isEvaluationRunning(), started);
        // Middle clicks do nothing.
        p.d->reactToTreeViewMouseClickEvent(Qt::MiddleButton, idx, 0);
        p.finishAll();
    }

    // The tutorial texts by subject and state.
    void tutorialTexts_data() {
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("board");
        QTest::addColumn<bool>("noPlayers");
        QTest::addColumn<QString>("expected");
        const QString h = "<b>Tutorial</b><br/>";
        const QString hint =
            "<br/>You can select specific board cards in the central<br/>\"Board Cards\" widget.";
        QTest::newRow("evaluate, disabled")
            << 0 << "" << true
            << h + "Please give at least one global player (like CO, BTN)<br/>a range to "
                   "evaluate and select it by clicking<br/>on one or more checkboxes on the right.";
        QTest::newRow("evaluate, idle, instant")
            << 0 << "Kh7d2c" << false
            << h + "You do not need to click.<br/>The scenario is simple enough to let<br/>"
                   "Corvane update it at any change of<br/>ranges or board.";
        QTest::newRow("evaluate, idle")
            << 0 << "" << false
            << h + "Start evaluation. Because Corvane<br/>considers all range-vs-range "
                   "discounts<br/>the evaluation is simulated. Please stop<br/>when you are "
                   "content with the precision.<br/>";
        QTest::newRow("equity, disabled")
            << 1 << "" << true
            << h + "Please select at least two player ranges for this function<br/>";
        QTest::newRow("current board") << 2 << "Kh7d2c" << false
                                       << h +
                                              "Evaluate this specific board without<br/>random "
                                              "boards." +
                                              hint;
        QTest::newRow("flops, empty board")
            << 3 << "" << false
            << h + "Evaluate random flops and show<br/>average results over all flops.<br/>" + hint;
        QTest::newRow("turns, flop")
            << 4 << "Kh7d2c" << false
            << h +
                   "Evaluate random turns with card(s) Kh7d2c fixed<br/>and show average "
                   "results over all turns." +
                   hint;
        QTest::newRow("rivers, empty board")
            << 5 << "" << false
            << h + "Evaluate random rivers and show<br/>average results over all rivers." + hint;
        QTest::newRow("tree, nothing hovered") << 6 << "" << false << "";
    }
    void tutorialTexts() {
        QFETCH(int, subject);
        QFETCH(QString, board);
        QFETCH(bool, noPlayers);
        QFETCH(QString, expected);
        Panel p;
        p.setBoard(board);
        p.finishAll();
        if (noPlayers) {
            p.playerCheckBoxes()->SetPlayerCheckState(0, false);
            p.playerCheckBoxes()->SetPlayerCheckState(1, false);
            QTest::mouseClick(p.flopButton()->isHidden() ? p.turnButton() : p.flopButton(),
                              Qt::LeftButton);
        }
        p.d->toolTipSubject = subject;
        QCOMPARE(p.d->getSelectionGroupToolTipLabel(), expected);
    }

    // Tree rows in the label column: leaf texts by its group and the selected one, group rows.
    void tutorialTextsOfTreeRows() {
        Panel p;
        p.d->toolTipSubject = 6;
        const QModelIndex leaf = firstOfType(*p.tree(), 30);
        const QString name = leaf.data(Qt::DisplayRole).toString();
        p.d->reactToTreeViewMouseMoveEvent(leaf, 0);
        const int selected = leaf.data(BoardHitTreeModel::SelectedCustomSumRowRole).toInt();
        const QString h = "<b>Tutorial</b><br/>";
        if (selected == -1) {
            QVERIFY(p.d->getSelectionGroupToolTipLabel().startsWith(
                h + QString("Click on \"%1\" to remove it from all selection groups.").arg(name)));
        } else {
            const QString group = p.tree()->index(selected, 0).data().toString();
            const bool member = groupOf(leaf) == selected;
            QCOMPARE(p.d->getSelectionGroupToolTipLabel(),
                     h + QString(member ? "Click on \"%1\" to remove it from the group<br/>\"%2\". "
                                          "Change the selection group by clicking<br/>on another "
                                          "one above."
                                        : "Click on \"%1\" to add it to the group<br/>\"%2\". "
                                          "Change the selection group by clicking<br/>on another "
                                          "one above.")
                             .arg(name, group));
        }
        const int groups = p.tree()->GetNumberOfCustomSumNodes();
        const QModelIndex first = p.tree()->index(0, 0);
        const QModelIndex remainder = p.tree()->index(groups - 1, 0);
        p.d->reactToTreeViewMouseMoveEvent(first, 0);
        QCOMPARE(p.d->getSelectionGroupToolTipLabel(),
                 h + QString("Left-click on \"%1\" to<br/>select hand types below.<br/>Right-click "
                             "for more options.")
                         .arg(first.data().toString()));
        p.d->reactToTreeViewMouseMoveEvent(remainder, 0);
        QCOMPARE(p.d->getSelectionGroupToolTipLabel(),
                 h + QString("Left-click on \"%1\" to<br/>start deselecting hands from hand types "
                             "below.")
                         .arg(remainder.data().toString()));
        p.d->reactToTreeViewMouseMoveEvent(firstOfType(*p.tree(), 20), 0);
        QCOMPARE(p.d->getSelectionGroupToolTipLabel(), QString());
    }

    // The hover shows the hovered player's category hands inside the range of the start, with
    // the cell's numbers; it is rebuilt only when the cell changes.
    void theMatrixHoverShowsTheCategorysHands() {
        Panel p;
        p.useLandedEngine();
        p.setBoard(QStringLiteral("Kh7d2c"));
        QTRY_VERIFY(!p.d->isEvaluationRunning());
        QModelIndex idx;
        std::function<void(const QModelIndex&)> find = [&](const QModelIndex& parent) {
            for (int row = 0; row < p.tree()->rowCount(parent) && !idx.isValid(); ++row) {
                const QModelIndex i = p.tree()->index(row, 0, parent);
                if (i.data(BoardHitTreeModel::NodeTypeRole).toInt() == 30 &&
                    !p.tree()->GetPlayerHands(i, 1).empty()) {
                    idx = i;
                    return;
                }
                find(i);
            }
        };
        find({});
        QVERIFY(idx.isValid());
        QSignalSpy rebuilt(p.d->hoverStats.get(), &ui::StatsModel::numbersChanged);
        p.d->reactToTreeViewMouseMoveEvent(idx, 2);  // player 1
        const int afterFirst = rebuilt.count();
        QVERIFY(afterFirst > 0);
        p.d->reactToTreeViewMouseMoveEvent(idx, 2);
        QCOMPARE(rebuilt.count(), afterFirst);
        QCOMPARE(QString::fromStdString(p.d->rangeToDisplayNode->GetName()),
                 QStringLiteral("Range to Display"));
        QCOMPARE(QString::fromStdString(p.d->parentRangeNode->GetName()),
                 QStringLiteral("Parent Range"));
        const auto hands = p.tree()->GetPlayerHands(idx, 1);
        backend::range::HandRange expected;
        backend::range::HandRangeBinaryManipulator(expected).AddHands(
            std::vector<unsigned long long>(hands.begin(), hands.end()), 1000);
        QVERIFY(weightedHandsOf(p.d->rangeToDisplayNode->GetRange()) == weightedHandsOf(expected));
        QVERIFY(weightedHandsOf(p.d->parentRangeNode->GetRange()) ==
                weightedHandsOf(rangeOf("QQ+,AQs+")));
        const QVariantMap figures = idx.data(BoardHitTreeModel::FirstPlayerDataRole + 1).toMap();
        QCOMPARE(p.d->hoverStats->GetDiscountedCombinations(),
                 figures.value("combinations").toDouble());
        QCOMPARE(p.d->hoverStats->GetParentRangePercentage(),
                 figures.value("hit_frequency").toDouble() / 100);
        QVERIFY(!p.d->hoverStats->GetEquity().has_value());
        // The neighbouring column of the same row rebuilds.
        p.d->reactToTreeViewMouseMoveEvent(idx, 1);
        QVERIFY(rebuilt.count() > afterFirst);
        QVERIFY(weightedHandsOf(p.d->parentRangeNode->GetRange()) ==
                weightedHandsOf(rangeOf("AA,KK,AKs")));
    }

    // A new tree (schema switch) leaves no hovered row pointing into the old one.
    void aSchemaSwitchForgetsTheHoveredRow() {
        Panel p;
        const QModelIndex leaf = firstOfType(*p.tree(), 30);
        p.d->reactToTreeViewMouseMoveEvent(leaf, 0);
        QVERIFY(!p.d->getSelectionGroupToolTipLabel().isEmpty());
        p.main.GetBoardHitSchemaDropdownModel()->SetSelectedIndex(0);
        QVERIFY(!p.d->hoveredIndex.isValid());
        QCOMPARE(p.d->getSelectionGroupToolTipLabel(), QString());
        QVERIFY(!p.d->shouldMatrixHoverBeOpen());
        p.d->updateMatrixHover();
    }

    // After an undo replaced a player's tree, a start reads the range of the applied snapshot
    // (the model's range pointers follow the new tree).
    void aStartAfterAnUndoReadsTheSnapshotsRange() {
        Panel p;
        p.main.StoreHandRangeState(p.controller(0));
        p.setRange(0, "22");
        p.main.StoreHandRangeState(p.controller(0));
        p.main.Undo();
        QTest::mouseClick(p.evaluateButton(), Qt::LeftButton);
        QVERIFY(p.gate.WaitForCalls(1));
        QVERIFY(p.gate.GetCall(p.gate.CallCount() - 1).playerSlots[0] ==
                weightedHandsOf(rangeOf("AA,KK,AKs")));
        p.finishAll();
    }

    // The scene handles every request of the panel, also after a reload; the row under a screen
    // position is the row of the label shown there, and without a scene there is none.
    void theSceneAnswersThePanelsRequests() {
        Panel p;
        p.host.resize(900, 700);
        p.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        QCOMPARE(p.d->sceneInterface->unhandledSignals(), QStringList());
        QList<QQuickItem*> labels;
        QTRY_VERIFY((labels.clear(), collectRowLabels(p.d->scene->rootObject(), labels),
                     labels.size() > 3));
        int checked = 0;
        for (QQuickItem* label : labels) {
            const QPointF centre = label->mapToScene(QPointF(5, label->height() / 2));
            if (!p.d->scene->rect().contains(centre.toPoint())) continue;
            const QPoint global = p.d->scene->mapToGlobal(centre.toPoint());
            const QModelIndex index = p.d->sceneInterface->ModelIndexAt(global);
            QVERIFY(index.isValid());
            QCOMPARE(index.data(Qt::DisplayRole).toString(), label->property("text").toString());
            ++checked;
        }
        QVERIFY(checked > 3);
        p.panel->updateStyle();
        QCOMPARE(p.d->sceneInterface->unhandledSignals(), QStringList());

        p.d->scene->setSource(QUrl());
        QTRY_COMPARE(p.d->sceneInterface->unhandledSignals().size(), 2);
        QVERIFY(
            !p.d->sceneInterface->ModelIndexAt(p.d->scene->mapToGlobal(QPoint(20, 40))).isValid());
    }
};

CORVANE_QTEST_MAIN(BoardHitViewTest)
#include "boardHitViewTest.moc"

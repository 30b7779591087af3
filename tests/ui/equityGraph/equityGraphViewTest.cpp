/*
 * Acts as the user of the equity graph panel: it presses buttons, ticks players and changes
 * inputs, then reads back what the QML scene draws. A gated engine decides when results arrive;
 * they pass through the calculation model to the charts, whose points and bands the fixture's
 * helpers count. A test that wants figures scripts an engine call first, presses the evaluate
 * button, waits for the call and then releases it. Charts are built and animated through the event
 * loop, so checks of the scene often retry until a time limit instead of comparing once.
 */
#include <QCheckBox>
#include <QJSValue>
#include <QLabel>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "graphTestSupport.h"
#include "support/inputChanges.h"
#include "support/qtTestMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/boardHitTreeNode.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityGraphCalculationModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/qmlScene.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/boardHit/boardHitSchemaDropdown.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/equity/equityGraphSceneInterface.h"
#include "ui/view/equity/equityGraphViewController.h"

using graphTest::GatedEngine;
using graphTest::hand;
using graphTest::Model;
using graphTest::Result;

namespace {

// A result whose players 0 and 1 hold `count` hands each, in groups 0 and 1.
Result clusteredResult(int count) {
    Result result{};
    for (int player = 0; player < 2; ++player) {
        // With a count of 8 the equity falls from 0.9 in steps of 0.0625 to 0.4625, and hands 0 to
        // 3 are in group 0, 4 to 7 in group 1. The halving is a whole-number division, so a count
        // of 5 puts two hands in group 0 and three in group 1.
        for (int i = 0; i < count; ++i) {
            result[static_cast<std::size_t>(player)].push_back(
                hand(0.9 - 0.5 * i / count, i < count / 2 ? 0 : 1, i));
        }
    }
    return result;
}

// The view over the main model controller, its graph model driven by a gated engine.
struct ViewFixture {
    ViewFixture() {
        // The engine is replaced before any test can press the button, so no job of this fixture
        // runs on the real one.
        model()->SetEngine(gate.engine());
        view.resize(1000, 700);
    }
    ~ViewFixture() {
        // A failed check returns from a test early and may leave a call held, so calls 0 to 7 are
        // released whether or not they were made. A test that makes more than eight calls needs a
        // higher bound.
        for (int call = 0; call < 8; ++call) gate.Release(call);
        model()->StopCalculation();
    }

    Model* model() { return main.GetEquityGraphCalculationModel(); }
    ui::CardSelectionTableModel& cards() { return *main.GetCardsModel(); }
    // The object names tie these tests to the view: findChild gives null for an unknown name, and
    // the callers rely on getting a button.
    QPushButton* button(const char* name) {
        return view.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QPushButton* evaluate() { return button("evaluateButton"); }
    QList<QCheckBox*> playerBoxes() {
        return view.findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"))
            ->findChildren<QCheckBox*>();
    }
    // The root item is looked up anew on each call because a reload replaces it; a pointer kept
    // from before a style switch may dangle.
    QQuickItem* scene() {
        return view.findChild<QQuickWidget*>(QStringLiteral("graphScene"))->rootObject();
    }
    QQuickItem* chart(int k) {
        // Functions declared in QML take and return variants when they are invoked by name, hence
        // the QVariant wrapping of the index and of the returned item.
        QVariant item;
        QMetaObject::invokeMethod(scene(), "chartAt", Q_RETURN_ARG(QVariant, item),
                                  Q_ARG(QVariant, k));
        return item.value<QQuickItem*>();
    }
    // The number of points of the chart's first dataset (-1 without one).
    int pointsShown(int k) {
        QQuickItem* graph = chart(k);
        // -1 tells a missing chart from an empty one with 0 points, so a test that expects 0
        // cannot pass before the chart exists.
        if (graph == nullptr) return -1;
        const QJSValue datasets =
            graph->property("chartData").value<QJSValue>().property(QStringLiteral("datasets"));
        if (!datasets.property(0).isObject()) return -1;
        return datasets.property(0)
            .property(QStringLiteral("data"))
            .property(QStringLiteral("length"))
            .toInt();
    }
    int bandsShown(int k) {
        QQuickItem* graph = chart(k);
        if (graph == nullptr) return -1;
        int count = 0;
        // Only direct children of the chart are looked at, so a band has to be parented to the
        // chart item itself to be counted.
        for (QQuickItem* child : graph->childItems()) {
            count += child->objectName() == QStringLiteral("band") ? 1 : 0;
        }
        return count;
    }

    // The view is built from references into main, so main has to be declared first. Destruction
    // runs the other way: view, gate, main. The model inside main thus outlives the gate whose
    // engine it uses, which is why the destructor stops the job beforehand.
    ui::MainModelController main;
    GatedEngine gate;
    ui::EquityGraphViewController view{main, *main.GetPlayerNameModel(),
                                       *main.GetEquityGraphCalculationModel()};
};

}  // namespace

class EquityGraphViewTest : public QObject {
    Q_OBJECT

private slots:
    // The button's text, state and the engine's mode by players, board and display mode.
    void theModeFollowsPlayersBoardAndDisplayMode_data() {
        QTest::addColumn<int>("players");
        QTest::addColumn<QString>("board");
        QTest::addColumn<bool>("sortMode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("engineMode");  // -1: no start
        // Two players on a flop are enumerated, mode 0, and a press can only abort. A third player
        // switches to Monte Carlo, mode 1, which can be finished early, hence the other button
        // text.
        QTest::newRow("two players, flop, cluster")
            << 2 << "Ah7c2d" << false << "Abort Evaluation" << 0;
        QTest::newRow("three players, flop, cluster")
            << 3 << "Ah7c2d" << false << "Finish Evaluation" << 1;
        QTest::newRow("three players, flop, sort")
            << 3 << "Ah7c2d" << true << "Finish Evaluation" << 1;
        QTest::newRow("sort, empty board") << 2 << "" << true << "Abort Evaluation" << 0;
        // Clustering sorts hands by how they meet the board, so without board cards there is no
        // start, whereas sorting by equity works preflop as well.
        QTest::newRow("cluster, empty board")
            << 2 << "" << false << "Please select board cards" << -1;
    }
    void theModeFollowsPlayersBoardAndDisplayMode() {
        QFETCH(int, players);
        QFETCH(QString, board);
        QFETCH(bool, sortMode);
        QFETCH(QString, text);
        QFETCH(int, engineMode);
        ViewFixture fixture;
        fixture.cards().SetBoardCards(board);
        // The view starts in cluster mode, so only the sort rows need a click.
        if (sortMode) QTest::mouseClick(fixture.button("sortButton"), Qt::LeftButton);
        // Players 0 and 1 are ticked from the start. Ticking box 4 leaves a gap at 2 and 3, which
        // shows whether a range lands in the slot of its own player.
        if (players == 3) fixture.playerBoxes().at(4)->click();
        QTest::mouseClick(fixture.evaluate(), Qt::LeftButton);
        QCOMPARE(fixture.evaluate()->text(), text);
        // Nothing reaches the engine in this case, so the test ends here; waiting on the gate
        // would fail.
        if (engineMode < 0) {
            QVERIFY(!fixture.evaluate()->isEnabled());
            QVERIFY(!fixture.model()->IsCalculationRunning());
            return;
        }
        QVERIFY(fixture.model()->IsCalculationRunning());
        QVERIFY(fixture.gate.WaitForCalls(1));
        const Model::EngineInput call = fixture.gate.GetCall(0).input;
        QCOMPARE(call.mode, engineMode);
        QCOMPARE(call.clusterByHandType, !sortMode);
        // Groups accompany a call only in cluster mode; a sorted run gets none.
        QCOMPARE(call.groups.has_value(), !sortMode);
        QCOMPARE(call.reserved, std::optional<int>(0));
        // The view passes an entry for all ten players, with an unticked one as an empty list, so
        // a slot number here equals the player index.
        QCOMPARE(call.ranges.size(), std::size_t(10));
        for (std::size_t player = 0; player < 10; ++player) {
            const bool ticked = player < 2 || (players == 3 && player == 4);
            if (!ticked) QVERIFY(call.ranges[player].empty());
        }
        // A second press stops and restores the idle text.
        QTest::mouseClick(fixture.evaluate(), Qt::LeftButton);
        QVERIFY(!fixture.model()->IsCalculationRunning());
        QCOMPARE(fixture.evaluate()->text(), QStringLiteral("Evaluate"));
    }

    void theBoardIsShownNextToItsLabel() {
        ViewFixture fixture;
        auto* picture = fixture.view.findChild<QLabel*>(QStringLiteral("boardPicture"));
        QCOMPARE(picture->text(), QStringLiteral("<Preflop>"));
        fixture.cards().SetBoardCards(QStringLiteral("Ah7c2d"));
        // The picture takes the place of the text. Both are read straight after the change without
        // a retry, so the view has to react within the call.
        QVERIFY(picture->text().isEmpty());
        QVERIFY(!picture->pixmap(Qt::ReturnByValue).isNull());
        // Three cards side by side have to be wider than 20 pixels each; a picture of a single
        // card would be likely to fall short.
        QVERIFY(picture->pixmap(Qt::ReturnByValue).width() > 3 * 20);
        QCOMPARE(fixture.evaluate()->text(), QStringLiteral("Evaluate"));
        QVERIFY(fixture.evaluate()->isEnabled());
    }

    // Switching the display mode (also to the mode already chosen) and, in the cluster mode,
    // choosing another schema stop a running calculation and empty the bands and the legend.
    void modeAndSchemaSwitchesStopTheRunAndEmptyTheBands_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("sort mode") << "sort";
        QTest::newRow("cluster mode again") << "cluster";
        QTest::newRow("another schema") << "schema";
        QTest::newRow("changed schema list") << "schemaList";
    }
    void modeAndSchemaSwitchesStopTheRunAndEmptyTheBands() {
        QFETCH(QString, action);
        ViewFixture fixture;
        fixture.cards().SetBoardCards(QStringLiteral("Ah7c2d"));
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        // The first list of a script holds the interim results and the last item the final one.
        // The call is not released, so the interim bands show while the job is still running.
        fixture.gate.SetScript(0, {{clusteredResult(8)}, {}, clusteredResult(8)});
        QTest::mouseClick(fixture.evaluate(), Qt::LeftButton);
        QVERIFY(fixture.gate.WaitForCalls(1));
        // Two bands, because clusteredResult(8) puts four hands in each of groups 0 and 1.
        QTRY_COMPARE(fixture.bandsShown(0), 2);
        QTRY_COMPARE(
            fixture.scene()->findChild<QQuickItem*>(QStringLiteral("legend"))->childItems().size() >
                1,
            true);
        QVERIFY(fixture.model()->IsCalculationRunning());

        ui::BoardHitSchemaDropdownModel* schemas = fixture.main.GetBoardHitSchemaDropdownModel();
        // Picks an index that differs from the current one whichever that is, so that the
        // selection really changes.
        const int other = schemas->GetSelectedIndex() == 0 ? 1 : 0;
        if (action == QStringLiteral("sort")) {
            QTest::mouseClick(fixture.button("sortButton"), Qt::LeftButton);
        } else if (action == QStringLiteral("cluster")) {
            QTest::mouseClick(fixture.button("clusterButton"), Qt::LeftButton);
        } else if (action == QStringLiteral("schema")) {
            schemas->SetSelectedIndex(other);
        } else {
            // Here the change comes as news that the list itself has changed, and not as a plain
            // choice, which is a different entry point with the same expected outcome.
            schemas->UpdateCurrentIndexAndAnnounceChangedContent(other);
        }
        QVERIFY(!fixture.model()->IsCalculationRunning());
        QCOMPARE(fixture.evaluate()->text(), QStringLiteral("Evaluate"));
        const bool sorted = action == QStringLiteral("sort");
        // The schema and its label matter only for clustering, so they are hidden in sort mode and
        // stay visible for the other three actions.
        QCOMPARE(fixture.view.findChild<QWidget*>(QStringLiteral("schemaDropdown"))->isVisible(),
                 !sorted);
        QCOMPARE(fixture.view.findChild<QLabel*>(QStringLiteral("groupsLabel"))->isVisible(),
                 !sorted);
        if (sorted) {
            // One chart of both players, no bands, no legend.
            QTRY_COMPARE(fixture.scene()->property("chartCount").toInt(), 1);
            QVERIFY(
                !fixture.scene()->findChild<QQuickItem*>(QStringLiteral("legend"))->isVisible());
        } else {
            // In cluster mode there is one chart per ticked player, here players 0 and 1.
            QTRY_COMPARE(fixture.scene()->property("chartCount").toInt(), 2);
        }
        // The expected value is 0 and not -1: the chart has to be there still, just without bands.
        QTRY_COMPARE(fixture.bandsShown(0), 0);
        QCOMPARE(
            fixture.scene()->findChild<QQuickItem*>(QStringLiteral("legend"))->childItems().size(),
            1);  // the repeater alone
    }

    // A switch of the display mode empties the charts: the sorted chart does not draw the
    // clustered result, and back in the cluster mode the charts do not draw the sorted one.
    void aModeSwitchShowsNoResultOfTheOtherMode() {
        ViewFixture fixture;
        fixture.cards().SetBoardCards(QStringLiteral("Ah7c2d"));
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        // Every chart built, fed and settled.
        const auto settled = [&fixture] {
            // Tells whether reading the charts now gives a lasting answer. It returns true at once
            // for a chart count of 0, so callers first wait for the count they expect.
            QQuickItem* scene = fixture.scene();
            const int charts = scene->property("chartCount").toInt();
            const QJSValue pending = scene->property("pendingCharts").value<QJSValue>();
            for (int k = 0; k < charts; ++k) {
                QQuickItem* chart = fixture.chart(k);
                // Three states mean not yet: the chart is not built, it is animating, or an update
                // for it is waiting. An index that pendingCharts does not hold reads as undefined,
                // which converts to false.
                if (chart == nullptr || chart->property("animationRunning").toBool() ||
                    pending.property(static_cast<quint32>(k)).toBool()) {
                    return false;
                }
            }
            return true;
        };

        // Without interim results nothing is drawn before the release, so the eight points below
        // can only come from the final result.
        fixture.gate.SetScript(0, {{}, {}, clusteredResult(8)});
        QTest::mouseClick(fixture.evaluate(), Qt::LeftButton);
        QVERIFY(fixture.gate.WaitForCalls(1));
        fixture.gate.Release(0);
        QTRY_VERIFY(!fixture.model()->IsCalculationRunning());
        QTRY_COMPARE(fixture.pointsShown(0), 8);
        QTRY_COMPARE(fixture.pointsShown(1), 8);
        // The clustered figures belong to the flop; the switch takes them away with their mark.
        ui::ResultFreshness* freshness = fixture.view.GetResultFreshness();
        // Adding a turn card after the result makes the drawn figures outdated, which gives the
        // mode switch a stale mark to clear.
        fixture.cards().SetBoardCards(QStringLiteral("Ah7c2dKs"));
        QVERIFY(freshness->IsStale());

        QTest::mouseClick(fixture.button("sortButton"), Qt::LeftButton);
        QTRY_COMPARE(fixture.scene()->property("chartCount").toInt(), 1);
        QTRY_VERIFY(settled());
        // Compared once, without a retry: the charts have settled, so points of the old result
        // would be caught here and not be excused by vanishing later.
        QCOMPARE(fixture.pointsShown(0), 0);
        // The mark belongs to a result. Once the switch has dropped the result there is nothing
        // left that could be out of date.
        QVERIFY(!freshness->HasResult());
        QVERIFY(!freshness->IsStale());

        // Script 1 belongs to the second engine call. Its five hands differ from the earlier
        // eight, so leftover points cannot pass for the new result.
        fixture.gate.SetScript(1, {{}, {}, clusteredResult(5)});
        QTest::mouseClick(fixture.evaluate(), Qt::LeftButton);
        QVERIFY(fixture.gate.WaitForCalls(2));
        QVERIFY(!fixture.gate.GetCall(1).input.clusterByHandType);
        fixture.gate.Release(1);
        QTRY_VERIFY(!fixture.model()->IsCalculationRunning());
        QTRY_COMPARE(fixture.pointsShown(0), 5);

        QTest::mouseClick(fixture.button("clusterButton"), Qt::LeftButton);
        QTRY_COMPARE(fixture.scene()->property("chartCount").toInt(), 2);
        QTRY_VERIFY(settled());
        QCOMPARE(fixture.pointsShown(0), 0);
        // Both charts are checked, since returning to cluster mode makes a second one that could
        // also have been fed the sorted result.
        QCOMPARE(fixture.pointsShown(1), 0);
        QCOMPARE(fixture.bandsShown(0), 0);
    }

    // The final result arrives while the charts still animate to the interim one: the charts
    // end on the final result. The first chart's animation runs until the test ends it, so that
    // the final result surely arrives during it, however long the machine takes.
    void theLatestResultIsDrawnAfterARunEndingDuringAnAnimation() {
        ViewFixture fixture;
        fixture.cards().SetBoardCards(QStringLiteral("Ah7c2d"));
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        QTRY_VERIFY(fixture.chart(0) != nullptr);
        QQuickItem* held = fixture.chart(0);
        auto* progress = held->findChild<QObject*>(QStringLiteral("chartProgressAnimation"));
        QVERIFY(progress != nullptr);
        const QVariant duration = held->property("animationDuration");
        // A day is 86,400,000 ms, which fits an int. Only the first chart is slowed, and it has to
        // happen before the start so that the animation to the interim result takes the new
        // duration.
        held->setProperty("animationDuration", 24 * 3600 * 1000);
        // Six points mean the interim result and ten the final one, so the count alone tells which
        // of them is drawn.
        fixture.gate.SetScript(0, {{clusteredResult(6)}, {}, clusteredResult(10)});
        QTest::mouseClick(fixture.evaluate(), Qt::LeftButton);
        QVERIFY(fixture.gate.WaitForCalls(1));
        QTRY_COMPARE(fixture.pointsShown(0), 6);
        // The interim result has to update the chart in place; a rebuilt chart would have lost the
        // long duration set on the old item.
        QCOMPARE(fixture.chart(0), held);
        QTRY_VERIFY(held->property("animationRunning").toBool());
        fixture.gate.Release(0);
        QTRY_VERIFY(!fixture.model()->IsCalculationRunning());
        QCOMPARE(fixture.evaluate()->text(), QStringLiteral("Evaluate"));
        // Confirms the situation the test is about: the job is over, and the animation to its
        // interim result still runs.
        QVERIFY(held->property("animationRunning").toBool());
        // The animation ends (at once, at its last step); the waiting result follows, animated as
        // usual.
        held->setProperty("animationDuration", duration);
        // In QML, complete takes an animation to its end value, whereas stop would leave it where
        // it is.
        QVERIFY(QMetaObject::invokeMethod(progress, "complete"));
        QTRY_COMPARE(fixture.pointsShown(0), 10);
        QTRY_COMPARE(fixture.pointsShown(1), 10);
        QTRY_VERIFY(!fixture.chart(0)->property("animationRunning").toBool());
        // Read again after the animation has ended, because an update that was still waiting could
        // have put older points back.
        QCOMPARE(fixture.pointsShown(0), 10);
    }

    // A result that arrives while the panel is hidden (another dock tab in front) is drawn once
    // the panel is shown.
    void theLatestResultIsDrawnWhenAHiddenPanelIsShown() {
        ViewFixture fixture;
        fixture.cards().SetBoardCards(QStringLiteral("Ah7c2d"));
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        fixture.gate.SetScript(0, {{clusteredResult(4)}, {}, clusteredResult(12)});
        QTest::mouseClick(fixture.evaluate(), Qt::LeftButton);
        QVERIFY(fixture.gate.WaitForCalls(1));
        QTRY_COMPARE(fixture.pointsShown(0), 4);
        // Hidden before the release, so the final result cannot arrive while the panel is still on
        // screen.
        fixture.view.hide();
        fixture.gate.Release(0);
        // The retry runs the event loop, which delivers the final result to the view before it is
        // shown again.
        QTRY_VERIFY(!fixture.model()->IsCalculationRunning());
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        QTRY_COMPARE(fixture.pointsShown(0), 12);
        // The second chart is checked as well, and by its bands, since each chart has to catch up
        // with points and bands alike.
        QTRY_COMPARE(fixture.bandsShown(1), 2);
    }

    // Both panels follow the one schema choice; the board-hit panel, built first as in the dock
    // table, writes the user's edits of the live tree into the schema it was read from before
    // the graph panel replaces the tree with the new schema's.
    void aSchemaSwitchSavesTheBoardHitPanelsTreeFirst() {
        // The real controller is used without a gate because nothing is calculated in this test.
        ui::MainModelController main;
        // Qt calls slots in the order in which they were connected, so the panel built first hears
        // of the switch first. With the two declarations swapped, the tree could be replaced
        // before the edit is saved.
        ui::BoardHitViewController boardHitPanel(*main.GetBoardHitEvaluationModel(),
                                                 *main.GetPlayerNameModel(), *main.GetCardsModel(),
                                                 main, nullptr);
        ui::EquityGraphViewController graphPanel(main, *main.GetPlayerNameModel(),
                                                 *main.GetEquityGraphCalculationModel());
        ui::BoardHitTreeModel* tree = main.GetBoardHitTreeModel();
        ui::BoardHitGroupSchemaModel* schemas = main.GetBoardHitGroupSchemaModel();
        ui::BoardHitSchemaDropdownModel* choice = main.GetBoardHitSchemaDropdownModel();
        const int before = choice->GetSelectedIndex();
        const int other = before == 0 ? 1 : 0;
        // With a single schema the other index would point at nothing.
        QVERIFY(schemas->rowCount() > 1);
        QCOMPARE(tree->GetSchemaIndex().row(), before);
        // The cast holds only for a custom-sum node, so the node type is checked before the label
        // is set.
        auto* group = static_cast<ui::BoardHitTreeHandStrengthCustomSumNode*>(
            tree->GetRootNode()->GetChild(0));
        QCOMPARE(group->GetNodeType(), ui::BoardHitTreeNode::CustomSum);
        // Changes only the live tree; the stored schema does not know the new label until the
        // switch writes it back.
        group->SetLabel(QStringLiteral("Edited group"));

        choice->SetSelectedIndex(other);
        QVERIFY(schemas->index(before)
                    .data(ui::BoardHitGroupSchemaModel::SchemaRole)
                    .toString()
                    .contains(QStringLiteral("Edited group")));
        QCOMPARE(tree->GetSchemaIndex().row(), other);
        // The edit must go into the schema that was left and not into the one that was chosen,
        // which a save after the switch would cause.
        QVERIFY(!schemas->index(other)
                     .data(ui::BoardHitGroupSchemaModel::SchemaRole)
                     .toString()
                     .contains(QStringLiteral("Edited group")));
    }

    // A change of ranges, board or dead cards dims the points under an "Out of date" notice
    // until the next result.
    void changedInputsMarkThePointsOutOfDate_data() {
        QTest::addColumn<QString>("change");
        // The kinds come from a shared list, so a kind added there gets its own row here without a
        // change to this test.
        for (const QString& kind : testSupport::inputChangeKinds()) {
            QTest::newRow(qPrintable(kind)) << kind;
        }
    }
    void changedInputsMarkThePointsOutOfDate() {
        QFETCH(QString, change);
        ViewFixture fixture;
        fixture.cards().SetBoardCards(QStringLiteral("Ah7c2d"));
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        ui::ResultFreshness* freshness = fixture.view.GetResultFreshness();
        // The spy counts changes in either direction: one when the result goes stale and a second
        // when the next result clears it.
        QSignalSpy staleSpy(freshness, &ui::ResultFreshness::staleChanged);
        fixture.gate.SetScript(0, {{}, {}, clusteredResult(8)});
        QTest::mouseClick(fixture.evaluate(), Qt::LeftButton);
        QVERIFY(fixture.gate.WaitForCalls(1));
        fixture.gate.Release(0);
        QTRY_VERIFY(!fixture.model()->IsCalculationRunning());
        QTRY_COMPARE(fixture.pointsShown(0), 8);
        QVERIFY(!freshness->IsStale());
        QVERIFY(!testSupport::staleNoticeShown(fixture.scene()));

        testSupport::changeInput(change, fixture.main);
        // The mark is set within the change itself, while the notice in the scene follows through
        // the event loop and needs the retry below.
        QVERIFY(freshness->IsStale());
        QCOMPARE(staleSpy.count(), 1);
        QTRY_VERIFY(testSupport::staleNoticeShown(fixture.scene()));
        QCOMPARE(fixture.pointsShown(0), 8);  // the points stay; only their mark changed

        // Six hands in place of eight; the new result clears the mark only when it arrives, not at
        // the press of the button.
        fixture.gate.SetScript(1, {{}, {}, clusteredResult(6)});
        QTest::mouseClick(fixture.evaluate(), Qt::LeftButton);
        QVERIFY(fixture.gate.WaitForCalls(2));
        fixture.gate.Release(1);
        QTRY_VERIFY(!fixture.model()->IsCalculationRunning());
        QTRY_VERIFY(!freshness->IsStale());
        QCOMPARE(staleSpy.count(), 2);
        QTRY_VERIFY(!testSupport::staleNoticeShown(fixture.scene()));
    }

    void theStyleSwitchReloadsTheScene() {
        ViewFixture fixture;
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        // The guarded pointer turns null once the old item is deleted. Comparing bare addresses
        // would not do, as a new item may be given the address of the old one.
        QPointer<QQuickItem> before = fixture.scene();
        fixture.view.updateStyle();
        QVERIFY(fixture.scene() != nullptr);
        // Either outcome proves the reload: the old root is gone, or it still awaits deletion and
        // another one is in use.
        QVERIFY(before.isNull() || fixture.scene() != before.data());
        QTRY_COMPARE(fixture.scene()->property("chartCount").toInt(), 2);
        QPointer<QQuickItem> shown = fixture.scene();
        // Changing the icon style has to reload the scene too, without a call to the view.
        ui::styleHelper::setStyledIcons(ui::styleHelper::Dark);
        QVERIFY(shown.isNull() || fixture.scene() != shown.data());
        QTRY_COMPARE(fixture.scene()->property("chartCount").toInt(), 2);
        // The icon style is set for the whole application, so it is put back for the tests that
        // run later.
        ui::styleHelper::setStyledIcons(ui::styleHelper::Light);
    }

    // The scene handles every request of the view, also after a reload, and the request lays
    // the charts out for the mode it names: one chart per ticked player in cluster mode, one for
    // all otherwise. Without a scene the request is unhandled.
    void theSceneHandlesEveryRequestOfTheView() {
        ViewFixture fixture;
        QVERIFY(fixture.scene() != nullptr);
        auto* requests = fixture.view.findChild<ui::EquityGraphSceneInterface*>();
        QVERIFY(requests != nullptr);
        QCOMPARE(requests->unhandledSignals(), QStringList());
        // The reload creates a new root item, to which the requests have to be connected afresh;
        // the list would name those left without a handler.
        fixture.view.updateStyle();
        QCOMPARE(requests->unhandledSignals(), QStringList());

        // The request is emitted directly and the view's own mode stays as it was, so the layout
        // has to follow the argument and not the buttons.
        emit requests->playersToEvaluateUpdateRequested(false);
        QTRY_COMPARE(fixture.scene()->property("chartCount").toInt(), 1);
        QCOMPARE(fixture.scene()->property("separateGraphs").toBool(), false);
        emit requests->playersToEvaluateUpdateRequested(true);
        QTRY_COMPARE(fixture.scene()->property("chartCount").toInt(), 2);
        QCOMPARE(fixture.scene()->property("separateGraphs").toBool(), true);

        // An empty source unloads the scene, which leaves no root item to handle a request.
        fixture.view.findChild<QQuickWidget*>(QStringLiteral("graphScene"))->setSource(QUrl());
        // One signal is reported, so the interface has a single request that counts here; adding
        // another would change this number.
        QTRY_COMPARE(requests->unhandledSignals().size(), 1);
    }
};

CORVANE_QTEST_MAIN(EquityGraphViewTest)
#include "equityGraphViewTest.moc"

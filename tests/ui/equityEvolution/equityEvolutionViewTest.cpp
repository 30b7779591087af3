#include <QCheckBox>
#include <QJSValue>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "backend/threading/threadPool.h"
#include "evolutionTestSupport.h"
#include "support/inputChanges.h"
#include "support/qtTestMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityEvolutionCalculationModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/qmlScene.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/equity/equityEvolutionSceneInterface.h"
#include "ui/view/equity/equityEvolutionViewController.h"

using evolutionTest::GatedEngine;
using evolutionTest::markedResult;
using evolutionTest::Model;
using evolutionTest::Result;

namespace {

// The view over a model with a gated engine; players 0 to 9 have ranges of their own.
struct ViewFixture {
    ViewFixture() {
        model.SetEngine(gate.engine());
        for (int player = 0; player < 10; ++player) {
            ranges.push_back(equityTest::makeRange(player % 2 == 0 ? "AA,KK" : "QQ,AKs"));
        }
        view.SetPlayerRangeSource([this](int player) { return ranges.at(player).get(); });
        view.resize(900, 600);
    }
    ~ViewFixture() {
        for (int call = 0; call < 8; ++call) gate.Release(call);
    }

    QPushButton* button() { return view.findChild<QPushButton*>(QStringLiteral("evaluateButton")); }
    ui::ColumnSelectionView* players() {
        return view.findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"));
    }
    // The check boxes of the player list, in player order.
    QList<QCheckBox*> playerBoxes() { return players()->findChildren<QCheckBox*>(); }
    QQuickItem* scene() {
        return view.findChild<QQuickWidget*>(QStringLiteral("evolutionScene"))->rootObject();
    }

    std::vector<std::unique_ptr<backend::range::HandRange>> ranges;
    ui::CardSelectionTableModel cards;
    ui::PlayerNameModel names;
    GatedEngine gate;
    backend::threading::ThreadPool pool{2};
    Model model{&cards, &pool};
    ui::EquityEvolutionViewController view{&names, &model, &cards};
};

// The view as the main window builds it: ranges and cards of the main model controller, whose
// evolution model is driven by a gated engine.
struct MainViewFixture {
    MainViewFixture() {
        model()->SetEngine(gate.engine());
        view.resize(900, 600);
    }
    ~MainViewFixture() {
        for (int call = 0; call < 8; ++call) gate.Release(call);
        model()->StopCalculation();
    }
    Model* model() { return main.GetEquityEvolutionCalculationModel(); }
    QPushButton* button() { return view.findChild<QPushButton*>(QStringLiteral("evaluateButton")); }
    QQuickItem* scene() {
        return view.findChild<QQuickWidget*>(QStringLiteral("evolutionScene"))->rootObject();
    }
    // Runs one evaluation to its end with that final result.
    bool evaluate(int call, const Result& result) {
        gate.SetScript(call, {{}, {}, result});
        QTest::mouseClick(button(), Qt::LeftButton);
        if (!gate.WaitForCalls(call + 1)) return false;
        gate.Release(call);
        return QTest::qWaitFor([this] { return !model()->IsCalculationRunning(); },
                               testSupport::kWaitBoundMs);
    }

    ui::MainModelController main;
    GatedEngine gate;
    ui::EquityEvolutionViewController view{main.GetPlayerNameModel(), model(), main.GetCardsModel(),
                                           &main, nullptr};
};

}  // namespace

class EquityEvolutionViewTest : public QObject {
    Q_OBJECT

private slots:
    void theButtonFollowsTheBoard_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no board") << ""
                                  << "Please select board cards" << false;
        QTest::newRow("two cards") << "Ah7c"
                                   << "Please select board cards" << false;
        QTest::newRow("flop") << "Ah7c2d"
                              << "Evaluate turns" << true;
        QTest::newRow("turn") << "Ah7c2dKs"
                              << "Evaluate rivers" << true;
        QTest::newRow("river") << "Ah7c2dKs9h"
                               << "Please select board cards" << false;
    }
    void theButtonFollowsTheBoard() {
        QFETCH(QString, board);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        ViewFixture fixture;
        fixture.cards.SetBoardCards(board);
        QCOMPARE(fixture.button()->text(), text);
        QCOMPARE(fixture.button()->isEnabled(), enabled);
    }

    // A start sends all ten players, the ticked ones with their ranges, in Monte Carlo mode; a
    // second press stops, restores the idle text and keeps the bars.
    void pressingStartsAndPressingAgainFinishes() {
        ViewFixture fixture;
        fixture.cards.SetBoardCards(QStringLiteral("Ah7c2d"));
        fixture.gate.SetScript(0, {{markedResult(4)}, {}, markedResult(8)});
        fixture.view.show();
        QTest::mouseClick(fixture.button(), Qt::LeftButton);
        QCOMPARE(fixture.button()->text(), QStringLiteral("Finish evaluation"));
        QVERIFY(fixture.model.IsCalculationRunning());
        QVERIFY(fixture.gate.WaitForCalls(1));
        const GatedEngine::Call call = fixture.gate.GetCall(0);
        QCOMPARE(call.mode, int(Model::MonteCarlo));
        QCOMPARE(call.input.size(), std::size_t(10));
        QVERIFY(!call.input[0].empty());
        QVERIFY(!call.input[1].empty());
        for (std::size_t player = 2; player < 10; ++player) QVERIFY(call.input[player].empty());

        // Board changes while running leave the button alone.
        fixture.cards.SetBoardCards(QStringLiteral("Ah7c2dKs"));
        QCOMPARE(fixture.button()->text(), QStringLiteral("Finish evaluation"));

        QTest::mouseClick(fixture.button(), Qt::LeftButton);
        QVERIFY(!fixture.model.IsCalculationRunning());
        QCOMPARE(fixture.button()->text(), QStringLiteral("Evaluate rivers"));
        QVERIFY(fixture.button()->icon().isNull());
    }

    // A change of ranges, board or dead cards dims the bars under an "Out of date" notice until
    // the next result.
    void changedInputsMarkTheBarsOutOfDate_data() {
        QTest::addColumn<QString>("change");
        for (const QString& kind : testSupport::inputChangeKinds()) {
            QTest::newRow(qPrintable(kind)) << kind;
        }
    }
    void changedInputsMarkTheBarsOutOfDate() {
        QFETCH(QString, change);
        MainViewFixture fixture;
        fixture.main.GetCardsModel()->SetBoardCards(QStringLiteral("Ah7c2d"));
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        ui::ResultFreshness* freshness = fixture.view.GetResultFreshness();
        QSignalSpy staleSpy(freshness, &ui::ResultFreshness::staleChanged);
        QVERIFY(fixture.evaluate(0, markedResult(4)));
        QTRY_VERIFY(freshness->HasResult());
        QVERIFY(!freshness->IsStale());
        QVERIFY(!testSupport::staleNoticeShown(fixture.scene()));

        testSupport::changeInput(change, fixture.main);
        QVERIFY(freshness->IsStale());
        QCOMPARE(staleSpy.count(), 1);
        QTRY_VERIFY(testSupport::staleNoticeShown(fixture.scene()));

        QVERIFY(fixture.evaluate(1, markedResult(8)));
        QTRY_VERIFY(!freshness->IsStale());
        QCOMPARE(staleSpy.count(), 2);
        QTRY_VERIFY(!testSupport::staleNoticeShown(fixture.scene()));
    }

    void aFinalResultEndsTheRunningState() {
        ViewFixture fixture;
        fixture.cards.SetBoardCards(QStringLiteral("Ah7c2d"));
        fixture.gate.SetScript(0, {{}, {}, markedResult(8)});
        QTest::mouseClick(fixture.button(), Qt::LeftButton);
        QVERIFY(fixture.gate.WaitForCalls(1));
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(fixture.button()->text(), QStringLiteral("Evaluate turns"));
        QVERIFY(!fixture.model.IsCalculationRunning());
    }

    void tickingPlayersChangesTheShownCharts() {
        ViewFixture fixture;
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        QVERIFY(fixture.scene() != nullptr);
        QCOMPARE(fixture.scene()->property("chartCount").toInt(), 2);
        const QList<QCheckBox*> boxes = fixture.playerBoxes();
        boxes.at(4)->click();
        QCOMPARE(fixture.scene()->property("chartCount").toInt(), 3);
        QCOMPARE(fixture.scene()->property("rows").toInt(), 3);
        boxes.at(0)->click();
        boxes.at(1)->click();
        QCOMPARE(fixture.scene()->property("chartCount").toInt(), 1);
        // The next start sends only player 4's range.
        fixture.cards.SetBoardCards(QStringLiteral("Ah7c2d"));
        QTest::mouseClick(fixture.button(), Qt::LeftButton);
        QVERIFY(fixture.gate.WaitForCalls(1));
        const GatedEngine::Call call = fixture.gate.GetCall(0);
        for (std::size_t player = 0; player < 10; ++player) {
            QCOMPARE(call.input[player].empty(), player != 4);
        }
    }

    // The player list holds the ten players' boxes and nothing else, players 0 and 1 ticked at
    // the start; the boxes follow renames, and the scene gets the new names too.
    void thePlayerListOffersTheTenPlayers() {
        ViewFixture fixture;
        ui::ColumnSelectionView* list = fixture.players();
        QVERIFY(list != nullptr);
        QCOMPARE(list->GetMask(), int(ui::ColumnSelectionView::PLAYERS));
        const QList<QCheckBox*> boxes = fixture.playerBoxes();
        QCOMPARE(boxes.size(), 10);
        for (int player = 0; player < 10; ++player) {
            QCOMPARE(boxes.at(player)->text(), fixture.names.GetPlayerName(player));
            QCOMPARE(boxes.at(player)->isChecked(), player < 2);
        }
        QCOMPARE(list->GetNumberOfCheckedPlayers(), 2);
        fixture.names.SetPlayerName(2, QStringLiteral("Villain"));
        QCOMPARE(boxes.at(2)->text(), QStringLiteral("Villain"));
    }

    // A chart's title follows every change of its player's name: a rename, a rename back (as an
    // undo or redo applies it), a name longer than the names' shown length that the chart's
    // width holds (whole), a long name (cut in its middle to the chart's width, the check box has
    // the full name as tooltip). The title checked is the text the chart's title box draws.
    void chartTitlesFollowEveryRename() {
        ViewFixture fixture;
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        QTRY_COMPARE(fixture.scene()->property("chartCount").toInt(), 2);
        const auto drawnTitle = [&](int chart) {
            QVariant item;
            QMetaObject::invokeMethod(fixture.scene(), "chartAt", Q_RETURN_ARG(QVariant, item),
                                      Q_ARG(QVariant, chart));
            auto* graph = item.value<QQuickItem*>();
            if (graph == nullptr) return QStringLiteral("<no chart>");
            const QJSValue chartJs = graph->property("jsChart").value<QJSValue>();
            if (!chartJs.isObject()) return QStringLiteral("<not built>");
            return chartJs.property(QStringLiteral("titleBlock"))
                .property(QStringLiteral("options"))
                .property(QStringLiteral("text"))
                .toString();
        };
        const QString before = fixture.names.GetPlayerName(1);
        QTRY_COMPARE(drawnTitle(1), before);
        const QString longName = QString(150, QLatin1Char('L')) + QString(150, QLatin1Char('R'));
        // Longer than the names' shown length, but within the chart's width: whole.
        const QString roomy = QStringLiteral("Maximilian Featherstonehaugh");
        for (const QString& name : {QStringLiteral("Villain"), before, roomy, longName, before}) {
            fixture.names.SetPlayerName(1, name);
            if (name == longName) {
                // Wider than the chart: cut in its middle, its start and end kept.
                QTRY_VERIFY(drawnTitle(1).contains(QChar(0x2026)));
                const QString drawn = drawnTitle(1);
                QVERIFY2(drawn.size() < name.size() && drawn.startsWith(QLatin1String("LLL")) &&
                             drawn.endsWith(QLatin1String("RRR")),
                         qPrintable(drawn));
            } else {
                QTRY_COMPARE(drawnTitle(1), name);
            }
            QCOMPARE(fixture.playerBoxes().at(1)->toolTip(), ui::textBounds::wholeToolTip(name));
            QVERIFY(fixture.playerBoxes().at(1)->text().size() <=
                    ui::utility::labelHelper::shownNameLength);
            QCOMPARE(drawnTitle(0), fixture.names.GetPlayerName(0));
        }
    }

    void theStyleSwitchReloadsTheScene() {
        ViewFixture fixture;
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        QQuickItem* before = fixture.scene();
        fixture.view.updateStyle();
        QVERIFY(fixture.scene() != nullptr);
        QVERIFY(fixture.scene() != before);
        QCOMPARE(fixture.scene()->property("chartCount").toInt(), 2);
        // The application's theme switch reaches the view: the scene is loaded again.
        QPointer<QQuickItem> shown = fixture.scene();
        ui::styleHelper::setStyledIcons(ui::styleHelper::Dark);
        QVERIFY(shown.isNull() || fixture.scene() != shown.data());
        QVERIFY(fixture.scene() != nullptr);
        QCOMPARE(fixture.scene()->property("chartCount").toInt(), 2);
    }

    // The scene handles every request of the view, also after a reload, and a request reaches
    // the scene function it names: the charts follow the players to evaluate. Without a scene
    // every request is unhandled.
    void theSceneHandlesEveryRequestOfTheView() {
        ViewFixture fixture;
        QVERIFY(fixture.scene() != nullptr);
        auto* requests = fixture.view.findChild<ui::EquityEvolutionSceneInterface*>();
        QVERIFY(requests != nullptr);
        QCOMPARE(requests->unhandledSignals(), QStringList());
        fixture.view.updateStyle();
        QCOMPARE(requests->unhandledSignals(), QStringList());

        auto* widget = fixture.view.findChild<QQuickWidget*>(QStringLiteral("evolutionScene"));
        widget->rootContext()->setContextProperty(QStringLiteral("playersToEvaluate"),
                                                  QVariantList{true, true, true});
        QCOMPARE(fixture.scene()->property("chartCount").toInt(), 2);
        emit requests->playersToEvaluateUpdateRequested();
        QCOMPARE(fixture.scene()->property("chartCount").toInt(), 3);

        widget->setSource(QUrl());
        QTRY_COMPARE(requests->unhandledSignals().size(), 4);
    }
};

CORVANE_QTEST_MAIN(EquityEvolutionViewTest)
#include "equityEvolutionViewTest.moc"

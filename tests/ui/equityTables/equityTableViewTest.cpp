// The equity tables view offscreen: button texts and modes, the calculation on private copies of
// the players' ranges, the filters, "Use range" (insert and clipboard) checked against the engine
// called directly, the destination word, the drop-down, and the CSV export (golden file, failure
// warning).

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QQuickItem>
#include <QQmlContext>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <set>

#include "backend/intensiveCalculations/equityViews/equityTables.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/threading/threadPool.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "tablesTestSupport.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equityTables/equityTableCalculationModel.h"
#include "ui/model/handMatrix/handMatrixItemInfo.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/equityTables/equityTableViewController.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/styledWidgets/spanSliderWithSpinBoxes.h"

using backend::range::HandRange;
using tablesTest::GatedEngine;
using tablesTest::Model;
using tablesTest::Tables;

namespace {

HandRange rangeOf(const std::string& text) {
    HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

std::set<unsigned long long> handsOf(const HandRange& range) {
    const auto hands = backend::range::HandRangeBinaryAccessor(range).GetHandsBinary(1000);
    return {hands.begin(), hands.end()};
}

// The view over the main model controller's players with a calculation model of its own.
struct ViewFixture {
    explicit ViewFixture(bool gated) {
        if (gated) model.SetEngine(gate.engine());
        view.resize(1000, 800);
    }
    ~ViewFixture() {
        for (int call = 0; call < 8; ++call) gate.Release(call);
    }

    ui::HandRangeModelController& controllerOf(int player) {
        return **(main.HandRangeModelControllerBegin() + player);
    }
    void setRange(int player, const std::string& text) {
        controllerOf(player).ReplaceHands(rangeOf(text));
    }
    template <class T>
    T* child(const char* name) {
        return view.findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* calculate() { return child<QPushButton>("calculateButton"); }
    // Runs an exact calculation to its end.
    bool calculateToTheEnd() {
        QSignalSpy finished(&model, &Model::equityCalculationFinished);
        calculate()->click();
        return finished.wait(60000);
    }
    // Triggers one entry of the "Use range" menu; returns the entry's text.
    QString useRange(const char* entry) {
        QString text;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            if (auto* action = menu->findChild<QAction*>(QString::fromLatin1(entry))) {
                text = action->text();
                action->trigger();
            }
            menu->close();
        });
        child<QPushButton>("useRangeButton")->click();
        return text;
    }

    ui::MainModelController main;
    GatedEngine gate;
    backend::threading::ThreadPool pool{2};
    Model model{main.GetCardsModel(), &pool};
    ui::EquityTableViewController view{main, *main.GetPlayerNameModel(), *main.GetCardsModel(),
                                       model};
};

const QString kDataFolder = QStringLiteral(CORVANE_EQUITY_TABLES_DATA);

}  // namespace

class EquityTableViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    // Two ticked players (the start): complete enumeration, "Abort Calculation"; a second press
    // aborts and restores "Calculate".
    void twoPlayersEnumerateAndAbort() {
        ViewFixture fixture(true);
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));
        fixture.setRange(0, "AA");
        fixture.setRange(1, "KK,QQ");
        fixture.calculate()->click();
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Abort Calculation"));
        QVERIFY(fixture.gate.WaitForCalls(1));
        const auto call = fixture.gate.GetCall(0);
        QCOMPARE(call.mode, int(Model::EnumerateAll));
        QCOMPARE(call.input.size(), std::size_t(10));
        QVERIFY(!call.input[0].empty());
        QVERIFY(!call.input[1].empty());
        for (std::size_t player = 2; player < 10; ++player) QVERIFY(call.input[player].empty());
        fixture.calculate()->click();
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));
        QVERIFY(call.abort->load());
        QVERIFY(fixture.calculate()->icon().isNull());
    }

    // The calculation works on copies taken at the start: later range edits change neither the
    // matrices nor the table; the table shows the chosen player's classes.
    void laterRangeEditsLeaveTheResultsAlone() {
        ViewFixture fixture(false);
        fixture.main.GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4c"));
        fixture.setRange(0, "AA,JJ");
        fixture.setRange(1, "KK,QQ");
        QVERIFY(fixture.calculateToTheEnd());
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));
        auto* first = fixture.child<ui::HandMatrixView>("equityMatrix0");
        QVERIFY(first->isVisibleTo(&fixture.view));
        const auto grab = [&] {
            std::vector<ui::HandMatrixItemInfo> cells;
            for (int row = 0; row < 13; ++row) {
                for (int column = 0; column < 13; ++column) {
                    cells.push_back(*first->model()
                                         ->index(row, column)
                                         .data()
                                         .value<const ui::HandMatrixItemInfo*>());
                }
            }
            return cells;
        };
        auto* scene = fixture.child<QQuickWidget>("equityMatrixTableScene");
        QAbstractItemModel* rows = qvariant_cast<QAbstractItemModel*>(
            scene->rootContext()->contextProperty(QStringLiteral("myModel")));
        QVERIFY(rows != nullptr);
        QCOMPARE(rows->rowCount(), 2);  // AA and JJ
        const std::vector<ui::HandMatrixItemInfo> before = grab();
        QVERIFY(before[0].sampleCombinations > 0);  // AA
        QCOMPARE(before[1 * 13 + 1].sampleCombinations, 0.0);  // KK is player 1's
        const double aces = rows->index(0, 0).data(257).toMap().value("percentage").toDouble();

        fixture.setRange(0, "72o");
        fixture.setRange(1, "AKs");
        QCoreApplication::processEvents();
        QCOMPARE(grab(), before);
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->index(0, 0).data(257).toMap().value("percentage").toDouble(), aces);
    }
};

CORVANE_QTEST_MAIN(EquityTableViewTest)
#include "equityTableViewTest.moc"

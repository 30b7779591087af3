// Every list and table of the main window reads in the default window of a 1280 x 800 screen
// (1152 x 720) in each standard layout and both themes: with the equity tables calculated, each
// section is brought to the front in turn, and no two column texts of its views are drawn over
// each other, nor is any text cut (the check: support/columnReadability.h).

#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "mainViewTestSupport.h"
#include "support/columnReadability.h"
#include "support/qtTestMain.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/equityTables/tablesTestSupport.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equityTables/equityTableCalculationModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/utility/styleHelper.h"

using mainViewTest::MainWindow;

namespace {

const QSize kColumnsReadableWindowSize(1152, 720);

backend::range::HandRange columnsReadableRange(const std::string& text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

// Tables in which every hand took part: the first player (whose table is shown) wins with every
// hand, so that the widest figures (100.00 %) and the narrowest (0.00 %) are shown; the others'
// equities are random.
tablesTest::Tables columnsReadableTables() {
    tablesTest::Tables tables;
    for (std::size_t player = 0; player < tables.tables.size(); ++player) {
        tables.tables[player] = tablesTest::randomTable(17 + static_cast<unsigned>(player), 1.0);
    }
    auto& first = tables.tables[0];
    first.wins = first.total;
    std::fill(first.ties.begin(), first.ties.end(), 0.0);
    return tables;
}

// Whether a table of a scene under the widget shows a text that passes the test: a Text item's,
// or a number of a cell that paints its numbers (its parts "text1" and "text2") (the walk saw
// the figures).
bool columnsReadableShows(const QWidget* root, const std::function<bool(const QString&)>& test) {
    std::function<bool(const QQuickItem*)> shows = [&](const QQuickItem* item) {
        if (item == nullptr || !item->isVisible()) return false;
        const bool text = item->inherits("QQuickText") ||
                          item->objectName() == QLatin1String("text1") ||
                          item->objectName() == QLatin1String("text2");
        if (text && test(item->property("text").toString())) return true;
        const auto children = item->childItems();
        return std::any_of(children.begin(), children.end(), shows);
    };
    const auto scenes = root->findChildren<QQuickWidget*>();
    return std::any_of(scenes.begin(), scenes.end(), [&](const QQuickWidget* scene) {
        return scene->isVisible() && shows(scene->rootObject());
    });
}

}  // namespace

class ColumnsReadableTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }
    void cleanup() {
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
        qApp->setStyleSheet(QString());
    }

    void everyColumnReads_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("style");
        for (int layout : {1, 2, 3}) {
            for (auto [style, name] : {std::pair{ui::styleHelper::Light, "light"},
                                       std::pair{ui::styleHelper::Dark, "dark"}}) {
                QTest::newRow(qPrintable(QStringLiteral("layout %1, %2").arg(layout).arg(name)))
                    << layout << int(style);
            }
        }
    }
    void everyColumnReads() {
        QFETCH(int, layout);
        QFETCH(int, style);
        ui::styleHelper::applyStyle(static_cast<ui::styleHelper::Style>(style));
        MainWindow w;
        if (layout != 1) w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(layout));
        QVERIFY(w.showWithWindowSize(kColumnsReadableWindowSize));
        QCOMPARE(w.window->size(), kColumnsReadableWindowSize);

        // CO and BTN on a flop: the board-hit tree evaluates at once.
        auto player = w.controller->HandRangeModelControllerBegin();
        (*player)->ReplaceHands(columnsReadableRange("AA,KK,QQ,AKs"));
        (*(player + 1))->ReplaceHands(columnsReadableRange("22+,A2s+,KTo+"));
        ui::BoardHitEvaluationModel* boardHit = w.controller->GetBoardHitEvaluationModel();
        QSignalSpy evaluated(boardHit, &ui::BoardHitEvaluationModel::evaluationFinished);
        w.controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
        QVERIFY(evaluated.count() > 0 || evaluated.wait(testSupport::kWaitBoundMs));

        // The equity tables, calculated (by an engine that answers at once).
        ui::EquityTableCalculationModel* tablesModel =
            w.controller->GetEquityTableCalculationModel();
        tablesModel->SetEngine([](const auto&, const std::string&, const std::string&, int,
                                  std::atomic<bool>&,
                                  const auto&) { return columnsReadableTables(); });
        w.container()->raiseSectionContent(w.section(QStringLiteral("equityTables")));
        MainWindow::settle();
        auto* calculate = w.section(QStringLiteral("equityTables"))
                              ->contentWidget()
                              ->findChild<QPushButton*>(QStringLiteral("calculateButton"));
        QVERIFY(calculate != nullptr);
        QSignalSpy finished(tablesModel,
                            &ui::EquityTableCalculationModel::equityCalculationFinished);
        calculate->click();
        QVERIFY(finished.count() > 0 || finished.wait(testSupport::kWaitBoundMs));

        // The equities too: the widest figure, 100 %, and the narrowest, 0 %.
        ui::EquityCalculationModel* equities = w.controller->GetEquityCalculationModel();
        equities->SetEngine(
            [](auto, const std::string&, const std::string&, int, std::atomic<bool>&, const auto&) {
                return equityTest::makeResult(1.0, {{1.0, 0.0}, {0.0, 0.0}});
            });
        w.container()->raiseSectionContent(w.section(QStringLiteral("equities")));
        MainWindow::settle();
        QPushButton* calculateEquity = nullptr;
        for (auto* button :
             w.section(QStringLiteral("equities"))->contentWidget()->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Calculate Equity")) calculateEquity = button;
        }
        QVERIFY(calculateEquity != nullptr);
        QSignalSpy equitiesFinished(equities,
                                    &ui::EquityCalculationModel::equityCalculationFinished);
        calculateEquity->click();
        QVERIFY(equitiesFinished.count() > 0 || equitiesFinished.wait(testSupport::kWaitBoundMs));
        MainWindow::settle();

        int checked = 0;
        QStringList faults;
        for (const auto& section : w.container()->contents()) {
            if (!w.container()->isSectionContentVisible(section)) continue;
            w.container()->raiseSectionContent(section);
            MainWindow::settle();
            QWidget* content = section->contentWidget();
            const QString name = section->uniqueName();
            if (name == QLatin1String("equityTables") || name == QLatin1String("equities")) {
                QVERIFY2(columnsReadableShows(
                             content,
                             [](const QString& text) { return text == QLatin1String("100.00%"); }),
                         qPrintable(name));
            } else if (name == QLatin1String("boardHitEvaluation")) {
                // The players' figures (a number, a percentage or not).
                const QRegularExpression figure(QStringLiteral("^[0-9]+\\.[0-9]+%?$"));
                QVERIFY(columnsReadableShows(content, [&figure](const QString& text) {
                    return figure.match(text).hasMatch();
                }));
            }
            checked += testSupport::shownColumnTexts(content);
            for (const QString& fault : testSupport::unreadableColumns(content)) {
                faults << section->uniqueName() + QStringLiteral(": ") + fault;
            }
        }
        // The walk saw the tables: the equity tables' rows and header at least.
        QVERIFY2(checked > 20, qPrintable(QString::number(checked)));
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }
};

CORVANE_QTEST_MAIN(ColumnsReadableTest)
#include "columnsReadableTest.moc"

// Shows the equity graph panel for a look at it (screenshots): two players on a flop clustered
// by the standard schema with bands, legend and a tooltip open, or with --sort three players in
// one sorted chart; with --switch the clustered graph is drawn and then the mode is switched to
// the sorted one. The landed engine computes the graph. --dark for the dark theme. Settings
// and data go to a temporary folder, as in the tests.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityGraphCalculationModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/equity/equityGraphViewController.h"

namespace {

void setRange(ui::MainModelController& main, int player, const char* text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    (*(main.HandRangeModelControllerBegin() + player))->ReplaceHands(range);
}

QObject* chartAt(QQuickItem* scene, int k) {
    QVariant chart;
    QMetaObject::invokeMethod(scene, "chartAt", Q_RETURN_ARG(QVariant, chart), Q_ARG(QVariant, k));
    return chart.value<QObject*>();
}

// Hovers the point `index` of the chart's first line, as the mouse would.
bool hoverPoint(QQuickItem* scene, int k, int index) {
    auto* chart = qobject_cast<QQuickItem*>(chartAt(scene, k));
    if (chart == nullptr || chart->property("animationRunning").toBool()) return false;
    const QJSValue jsChart = chart->property("jsChart").value<QJSValue>();
    if (!jsChart.isObject()) return false;
    QJSValue meta =
        jsChart.property(QStringLiteral("getDatasetMeta")).callWithInstance(jsChart, {QJSValue(0)});
    const QJSValue element = meta.property(QStringLiteral("data")).property(index);
    if (!element.isObject()) return false;
    const QJSValue model = element.property(QStringLiteral("_model"));
    auto* area = chart->findChild<QObject*>(QStringLiteral("chartMouseArea"));
    QJSValue handler = area->property("handler").value<QJSValue>();
    const double x = model.property(QStringLiteral("x")).toNumber();
    const double y = model.property(QStringLiteral("y")).toNumber();
    QJSValue event = qmlEngine(chart)->newObject();
    event.setProperty(QStringLiteral("type"), QStringLiteral("mousemove"));
    for (const char* key : {"x", "clientX"}) event.setProperty(QLatin1String(key), x);
    for (const char* key : {"y", "clientY"}) event.setProperty(QLatin1String(key), y);
    event.setProperty(QStringLiteral("left"), 0);
    event.setProperty(QStringLiteral("top"), 0);
    handler.call({event});
    QMetaObject::invokeMethod(chart, "requestPaint");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv,
                                       testSupport::ViewerSetup().SoftwareQuick().StyledByViewer());
    const bool dark = app.dark();
    const QStringList& options = app.arguments();
    const bool sort = options.contains(QStringLiteral("--sort"));
    // --switch: once the clustered result is drawn, switch to the sorted mode (charts empty).
    const bool switchMode = !sort && options.contains(QStringLiteral("--switch"));
    ui::styleHelper::applyStyle(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);

    ui::MainModelController main;
    setRange(main, 0, "22+,A2s+,K9s+,QTs+,JTs,ATo+,KJo+");
    setRange(main, 1, "55+,A8s+,KTs+,QJs,T9s,98s,AJo+,KQo");
    setRange(main, 4, "TT+,AQs+,AKo");
    main.GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4c"));
    ui::EquityGraphViewController view(main, *main.GetPlayerNameModel(),
                                       *main.GetEquityGraphCalculationModel());
    // The title tells a screenshot tool when the tooltip is open.
    view.setWindowTitle(QStringLiteral("Equity Graph (computing)"));
    view.resize(1100, 760);
    view.show();
    if (sort) {
        view.findChild<QAbstractButton*>(QStringLiteral("sortButton"))->click();
        view.findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"))
            ->findChildren<QCheckBox*>()
            .at(4)
            ->click();
    }
    auto* scene = view.findChild<QQuickWidget*>(QStringLiteral("graphScene"));
    QTimer::singleShot(500, &view, [&] {
        view.findChild<QAbstractButton*>(QStringLiteral("evaluateButton"))->click();
    });
    if (sort) {
        // Sampling runs until finished: stop after the first interim results.
        QObject::connect(main.GetEquityGraphCalculationModel(),
                         &ui::EquityGraphCalculationModel::interimResultYielded, &view, [&] {
                             QTimer::singleShot(300, &view, [&] {
                                 main.GetEquityGraphCalculationModel()->StopCalculation();
                             });
                         });
    }
    auto* poll = new QTimer(&view);
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, &view, [&] {
        if (++tries < 20) return;
        if (hoverPoint(scene->rootObject(), 0, sort ? 400 : 60)) {
            poll->stop();
            if (switchMode) {
                view.findChild<QAbstractButton*>(QStringLiteral("sortButton"))->click();
            }
            view.setWindowTitle(QStringLiteral("Equity Graph"));
        }
    });
    poll->start(200);
    return app.exec();
}

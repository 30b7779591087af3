// Shows the equity evolution charts of three players on a flop for a look at them (screenshots):
// the engine's complete enumeration fills the result models, and the tooltip of the seven of
// hearts of the first chart is opened. --dark for the dark theme. Settings and data go to a
// temporary folder, as in the tests.

#include <QApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <array>
#include <atomic>
#include <memory>

#include "backend/intensiveCalculations/equityViews/equityEvolution.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "support/viewerMain.h"
#include "ui/model/equity/equityEvolutionPlayerResultModel.h"
#include "ui/utility/styleHelper.h"

namespace {

// Kept as text because the scene is compiled at run time. hoverCard maps a row of 0 to 51 to a
// bar: the dataset is row / 13, and within each thirteen the order is reversed, four bars apart.
// Row 18 gives dataset 1 and bar ((51 - 18) % 13) * 4 + 1 = 29. It returns false while the chart
// is absent or still animating, so the caller has to try again.
const char* const kViewerScene = R"(
import QtQuick 2.15
Item {
    id: root
    property alias grid: grid
    EquityEvolutionGraphGrid {
        id: grid
        anchors.fill: parent
    }
    // Hovers the bar of one card of one chart, as the mouse would.
    function hoverCard(k, row) {
        var chart = grid.chartAt(k);
        if (!chart || !chart.jsChart || chart.animationRunning) {
            return false;
        }
        var dataset = Math.floor(row / 13);
        var bar = ((51 - row) % 13) * 4 + dataset;
        var element = chart.jsChart.getDatasetMeta(dataset).data[bar]._model;
        var area = null;
        for (var i = 0; i < chart.children.length; ++i) {
            if (chart.children[i].objectName === "chartMouseArea") {
                area = chart.children[i];
            }
        }
        var y = (element.y + element.base) / 2;
        area.handler({type: "mousemove", left: 0, top: 0, x: element.x, y: y,
                      clientX: element.x, clientY: y, target: chart});
        chart.requestPaint();
        return true;
    }
}
)";

// Each text is parsed into a fresh range, so nothing carries over from one player to the next. The
// order of the texts is kept and later serves as the player index into the result.
backend::intensiveCalculations::WeightedRanges rangesOf(const std::array<const char*, 3>& texts) {
    backend::intensiveCalculations::WeightedRanges ranges;
    for (const char* text : texts) {
        backend::range::HandRange range;
        backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
        ranges.push_back(backend::range::HandRangeWeightedStringsAccessor(range).GetWeighedHands());
    }
    return ranges;
}

}  // namespace

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv,
                                       testSupport::ViewerSetup().SoftwareQuick().StyledByViewer());
    const bool dark = app.dark();
    ui::styleHelper::applyPalette(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);

    // Stays false, so the enumeration runs to its end before the window is built.
    std::atomic<bool> abort{false};
    const auto result = backend::intensiveCalculations::getEquityEvolutionViaEnumerateAll(
        rangesOf({"AA,KK,AKs", "QQ,JJ,AQs", "TT,99,KQs"}), "Ah8c2d", "", 5, abort);

    // Ten models are published although only the first three get results; the other seven stay as
    // constructed. The array owns them, while the list for QML holds plain pointers.
    std::array<std::unique_ptr<ui::EquityEvolutionPlayerResultModel>, 10> models;
    QVariantList modelList;
    QVariantList names;
    QVariantList ticked;
    for (std::size_t player = 0; player < models.size(); ++player) {
        models[player] = std::make_unique<ui::EquityEvolutionPlayerResultModel>();
        modelList << QVariant::fromValue(static_cast<QObject*>(models[player].get()));
        // Players past the third fall back to the default of value(), so indexes 3 to 9 are called
        // "Player".
        names << QStringList{"Hero", "Villain", "Caller"}.value(static_cast<int>(player),
                                                                QStringLiteral("Player"));
        ticked << (player < 3);
    }

    QQuickView view;
    // The final title appears once the tooltip is open, so that a screenshot waits for it.
    view.setTitle(QStringLiteral("Corvane2 loading"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // The context properties have to be there before create(), because the scene's bindings are
    // evaluated while it is being built.
    view.rootContext()->setContextProperty(QStringLiteral("resultModels"), modelList);
    view.rootContext()->setContextProperty(QStringLiteral("playerNames"), names);
    view.rootContext()->setContextProperty(QStringLiteral("playersToEvaluate"), ticked);
    QQmlComponent component(view.engine());
    // The URL is only a base for lookups: the scene imports nothing but QtQuick, so
    // EquityEvolutionGraphGrid is searched for in the directory of this URL.
    component.setData(kViewerScene, QUrl(QStringLiteral("qrc:/resources/qml/viewer.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create(view.rootContext()));
    if (root == nullptr) {
        qFatal("%s", qPrintable(component.errorString()));
    }
    view.setContent(component.url(), &component, root);
    view.resize(900, 800);
    view.show();
    auto* grid = root->property("grid").value<QObject*>();
    // QML functions are not known to C++ at compile time, hence the calls by name. They run before
    // the results arrive.
    QMetaObject::invokeMethod(grid, "updatePlayersToEvaluate");
    QMetaObject::invokeMethod(grid, "updatePlayerNames");
    for (std::size_t player = 0; player < 3; ++player) {
        models[player]->Update(result[player]);
    }
    // The seven of hearts (row 13 + 5) of the first chart, once its animation has settled.
    auto* hover = new QTimer(&app.qApplication());
    // Polls instead of waiting a fixed time, since the length of the animation is not known here.
    QObject::connect(hover, &QTimer::timeout, [root, hover, &view] {
        // QML functions without type annotations take and return QVariant, so the arguments and
        // the result must be wrapped to match the signature.
        QVariant done;
        QMetaObject::invokeMethod(root, "hoverCard", Q_RETURN_ARG(QVariant, done),
                                  Q_ARG(QVariant, 0), Q_ARG(QVariant, 18));
        // After a false the timer simply fires again 300 ms later; the first true stops it and
        // sets the final title.
        if (done.toBool()) {
            hover->stop();
            view.setTitle(QStringLiteral("Corvane2 equity evolution"));
        }
    });
    hover->start(300);
    return app.exec();
}

import QtQuick 2.15
import "libs/Plotweave"
import "equityEvolution.js" as Evolution

// One player's equity for each card that could come next: 52 stacked bars in four suit datasets.
Chart {
    id: graph

    property string playerName: ""
    // The title drawn: the name, cut in its middle only where the chart is narrower than it
    // (the chart's title font: bold, 12 pixels, and its margins); resting the pointer on the
    // title shows it whole (titleTip).
    readonly property string shownTitle: titleMetrics.elidedText
    // The player's result model (52 rows, display role: equity as a fraction of 1, or nothing).
    property var resultModel: null
    property string gridColor: Evolution.gridLineColor(basePalette.base.r)

    // Reads every row of the result model into the bars and animates to them.
    function takeData() {
        if (!resultModel) {
            return;
        }
        var datasets = chartData.datasets;
        for (var row = 0; row < 52; ++row) {
            var value = resultModel.data(resultModel.index(row, 0));
            datasets[Evolution.datasetOfRow(row)].data[Evolution.barOfRow(row)] =
                (typeof value === "number" && isFinite(value)) ? value * 100 : 0;
        }
        animateToNewData();
    }

    // Shows the current player name as the title. The options the chart is built from carry it
    // too: a chart built anew later (a new context, a hidden dock shown) shows the current name,
    // not the one the options were made with.
    function refreshTitle() {
        if (chartOptions && chartOptions.title) {
            chartOptions.title.text = shownTitle;
        }
        if (liveChart()) {
            jsChart.options.title.text = shownTitle;
            jsChart.update();
            jsChart.forgetLayers();
        }
        requestPaint();
    }

    function createOptions() {
        return Evolution.createOptions(shownTitle, gridColor, qsTr("Cards"), qsTr("Equity in %"),
                                       qsTr("Equity"), Evolution.textColor(basePalette.base.r));
    }

    chartType: "bar"
    chartPlugins: Evolution.chartPlugins
    animationDuration: 90
    chartData: Evolution.createData()

    // However the name arrives (the grid's binding, a rename, an undone rename), the title is
    // laid out and drawn anew at once.
    onShownTitleChanged: refreshTitle()

    TextMetrics {
        id: titleMetrics
        font.pixelSize: 12
        font.bold: true
        elide: Text.ElideMiddle
        elideWidth: Math.max(0, graph.width - 24)
        text: graph.playerName
    }

    // Over the drawn title, unseen: its tip shows the whole name where the title is cut.
    ElidedText {
        objectName: "titleTip"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: titleMetrics.elideWidth
        height: 2 * titleMetrics.height
        opacity: 0
        font: titleMetrics.font
        horizontalAlignment: Text.AlignHCenter
        text: graph.playerName
    }
    onGridColorChanged: chartOptions = createOptions()
    Component.onCompleted: chartOptions = createOptions()

    SystemPalette {
        id: basePalette

        colorGroup: SystemPalette.Active
    }
}

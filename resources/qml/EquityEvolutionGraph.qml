import QtQuick 2.15
import "libs/Plotweave"
import "equityEvolution.js" as Evolution

// One player's equity for each card that could come next: 52 stacked bars in four suit datasets.
Chart {
    id: graph

    property string playerName: ""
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
            chartOptions.title.text = playerName;
        }
        if (liveChart()) {
            jsChart.options.title.text = playerName;
            jsChart.update();
            jsChart.forgetLayers();
        }
        requestPaint();
    }

    function createOptions() {
        return Evolution.createOptions(playerName, gridColor, qsTr("Cards"), qsTr("Equity in %"),
                                       qsTr("Equity"), Evolution.textColor(basePalette.base.r));
    }

    chartType: "bar"
    chartPlugins: Evolution.chartPlugins
    animationDuration: 90
    chartData: Evolution.createData()

    // However the name arrives (the grid's binding, a rename, an undone rename), the title is
    // laid out and drawn anew at once.
    onPlayerNameChanged: refreshTitle()
    onGridColorChanged: chartOptions = createOptions()
    Component.onCompleted: chartOptions = createOptions()

    SystemPalette {
        id: basePalette

        colorGroup: SystemPalette.Active
    }
}

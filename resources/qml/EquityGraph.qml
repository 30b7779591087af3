import QtQuick 2.15
import "libs/Plotweave"
import "equityGraph.js" as Graph
import "helperFunctions.js" as Helpers

// The equity of every hand of the shown players' ranges, sorted or clustered, as a scatter chart
// with one line per player, and behind it one coloured band per hand-type group of the band
// model (clustered charts only).
Chart {
    id: graph

    // The result model (ten columns of points) and the players this chart shows.
    property var resultModel: null
    property var players: []
    // One player's band model, or null.
    property var bandModel: null
    // Per player column the index of its dataset, -1 without one.
    property var datasetOfPlayer: []
    property string gridColor: Graph.gridLineColor(basePalette.base.r)

    function shows(player) {
        return players.indexOf(player) >= 0;
    }

    // The band of the point's group, when the chart has bands.
    function bandOf(point) {
        if (!bandModel || !point) {
            return null;
        }
        var rows = bandModel.rowCount();
        for (var row = 0; row < rows; ++row) {
            var band = bandModel.data(bandModel.index(row, 0));
            if (band && band.groupIdx == point.selectionGroup) {
                return band;
            }
        }
        return null;
    }

    // One dataset per shown player whose column is visible, named after the player; no points.
    function rebuildDatasets() {
        var datasets = [];
        var mapping = [];
        for (var player = 0; player < 10; ++player) {
            mapping.push(-1);
            if (!resultModel || !shows(player)
                    || resultModel.headerData(player, Qt.Horizontal, 256) !== true) {
                continue;
            }
            var name = resultModel.headerData(player, Qt.Horizontal, Qt.DisplayRole);
            mapping[player] = datasets.length;
            datasets.push(Graph.createDataset(name === undefined ? "" : String(name), player));
        }
        datasetOfPlayer = mapping;
        chartData.datasets = datasets;
        if (liveChart()) {
            jsChart.update();
        }
        requestPaint();
    }

    // Reads the points of every shown player with a dataset and animates to them; false (nothing
    // read) while the chart animates.
    function takeData() {
        if (!readData()) {
            return false;
        }
        if (resultModel) {
            animateToNewPoints();
        }
        return true;
    }

    // The reading part of takeData: the points go into the datasets, and the chart shows them
    // after animateToNewPoints.
    function readData() {
        if (animationRunning) {
            return false;
        }
        if (!resultModel) {
            return true;
        }
        for (var player = 0; player < 10; ++player) {
            var dataset = datasetOfPlayer[player];
            if (dataset === undefined || dataset < 0) {
                continue;
            }
            var points = Graph.chartPoints(resultModel, player);
            chartData.datasets[dataset].data = points;
            chartData.datasets[dataset].pointRadius = Graph.pointRadiusFor(points);
        }
        return true;
    }

    function createOptions() {
        var texts = {xAxis: qsTr("Percentage of range in %"), yAxis: qsTr("Equity in %"),
                     hand: qsTr("Hand"), equity: qsTr("Equity"), group: qsTr("Group: "),
                     minimum: qsTr("Minimum group equity: "),
                     average: qsTr("Average group equity: "),
                     maximum: qsTr("Maximum group equity: ")};
        return Graph.createOptions(gridColor, Graph.textColor(basePalette.base.r), texts,
                                   function(point) { return graph.bandOf(point); },
                                   function(entry) { graph.hoveredLegendEntry = entry; });
    }

    // The legend's entry under the pointer (its text as shown and its wholeText), or null.
    property var hoveredLegendEntry: null
    // The whole name of the entry under the pointer while the legend shows it cut; empty
    // otherwise.
    readonly property string legendTipText: hoveredLegendEntry
                                            && hoveredLegendEntry.text !== hoveredLegendEntry.wholeText
                                            ? Helpers.wholeTip(hoveredLegendEntry.wholeText) : ""

    HoverHandler {
        id: legendHover
        onHoveredChanged: {
            if (!hovered)
                graph.hoveredLegendEntry = null;
        }
    }

    PlainToolTip {
        objectName: "legendTip"
        text: graph.legendTipText
        visible: graph.legendTipText !== "" && legendHover.hovered
        delay: 250
        y: graph.jsChart && graph.jsChart.legend ? graph.jsChart.legend.bottom + 4 : 30
    }

    chartType: "scatter"
    chartPlugins: Graph.chartPlugins
    animationDuration: 500
    chartData: ({datasets: [{label: qsTr('Player legend'), data: []}]})

    onGridColorChanged: chartOptions = createOptions()
    onPlayersChanged: rebuildDatasets()
    Component.onCompleted: {
        chartOptions = createOptions();
        rebuildDatasets();
    }

    Connections {
        target: graph.resultModel
        ignoreUnknownSignals: true

        function onHeaderDataChanged() {
            graph.rebuildDatasets();
        }
    }

    SystemPalette {
        id: basePalette

        colorGroup: SystemPalette.Active
    }

    Rectangle {
        z: -2
        anchors.fill: parent
        color: basePalette.base
    }

    Repeater {
        id: bands

        model: graph.bandModel

        Rectangle {
            readonly property var band: model.display
            readonly property double plotWidth: graph.width - 72

            objectName: "band"
            z: -1
            x: 59 + plotWidth * band.startPercentage
            y: 33
            width: plotWidth * (band.endPercentage - band.startPercentage)
            height: graph.height - 86
            color: band.color

            Behavior on x {
                NumberAnimation {
                    duration: 500
                    easing.type: Easing.InOutExpo
                }
            }
            Behavior on width {
                NumberAnimation {
                    duration: 500
                    easing.type: Easing.InOutExpo
                }
            }
        }
    }
}

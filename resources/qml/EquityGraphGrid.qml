import QtQuick 2.15
import QtQuick.Controls 2.15
import "equityGraph.js" as Graph

// The equity graphs of the ticked players: one chart per player with the bands of its hand-type
// groups and a legend of the groups (separate graphs), or one chart of all players. Context
// properties: "resultModel" (points, ten player columns), "areaModels" (ten band models, or an
// empty list), "areaLegendModel" (the groups' colours and labels, or null) and
// "playersToEvaluate" (ten booleans); "resultFreshness" (optional) tells whether the points are
// current. The view's requests come through "viewRequests" (optional).
//
// A chart takes new points only when its animation is not running and only from a result of the
// mode shown (the result model's resultMode: 1 clustered, 0 sorted, -1 any), and pending charts
// take them one per event-loop turn, so the window stays responsive while ten charts follow the
// sampling. A chart that skipped a change while it animated takes the latest points when its
// animation ends: the charts always end on the latest result. With more than animatedChartLimit
// charts the charts draw new points at once, without animation, and the next pending chart takes
// its points only after the one before has been drawn: every frame draws at most one chart. Such
// a chart reads its points in one turn of the event loop and updates its elements in the next.
Rectangle {
    id: root

    property var playerIDs: []
    property bool separateGraphs: true
    property int columns: 1
    property int rows: 1
    property int chartCount: 0
    // Indices of the charts whose points changed since they last read them.
    property var pendingCharts: ({})
    // The least height of a chart: its legend, tick labels and axis titles, and a plot that
    // reads. Charts that do not fit the panel at that height scroll.
    // A narrow chart turns its x labels upright and wraps its legend: it needs more.
    property real minimumChartHeight: width / Math.max(1, columns) < 420 ? 260 : 200
    readonly property alias scrollArea: scrollArea
    // Charts animate towards new points while there are at most this many.
    property int animatedChartLimit: 2
    readonly property bool staggered: chartCount > animatedChartLimit
    // The chart that took points and is not drawn yet (staggered charts only), or -1.
    property int awaitedChart: -1
    // The result model of the context (its name is taken by the charts' own property).
    readonly property var pointModel: typeof resultModel !== "undefined" ? resultModel : null

    signal oneAnimationFinished()

    function chartAt(k) {
        return charts.itemAt(k);
    }

    function updatePlayersToEvaluate(separate) {
        var ids = [];
        for (var player = 0; player < 10; ++player) {
            if (playersToEvaluate && playersToEvaluate[player] === true) {
                ids.push(player);
            }
        }
        var n = separate ? ids.length : 1;
        var shape = Graph.gridShape(n);
        pendingCharts = {};
        awaitedChart = -1;
        shower.stop();
        chartCount = 0;
        separateGraphs = separate === true;
        columns = shape[0];
        rows = shape[1];
        playerIDs = ids;
        chartCount = n;
        for (var k = 0; k < chartCount; ++k) {
            markPending(k);
        }
    }

    function playersOf(k) {
        return separateGraphs ? (k < playerIDs.length ? [playerIDs[k]] : []) : playerIDs;
    }

    function bandModelOf(k) {
        if (!separateGraphs || k >= playerIDs.length || !areaModels) {
            return null;
        }
        var player = playerIDs[k];
        return player < areaModels.length ? areaModels[player] : null;
    }

    // Whether the result model holds a result of the mode shown (or one of no particular mode,
    // such as none at all): the charts never draw the other mode's result.
    function resultFitsMode() {
        if (!pointModel || pointModel.resultMode === undefined || pointModel.resultMode < 0) {
            return true;
        }
        return (pointModel.resultMode === 1) === separateGraphs;
    }

    function markPending(k) {
        pendingCharts[k] = true;
        feeder.start();
    }

    // One pending chart that is not animating takes its points; the next one waits for the next
    // turn of the event loop. Animating charts stay pending until their animation ends.
    function feedOne() {
        if (awaitedChart >= 0 && awaitedChart < chartCount && staggered) {
            return;
        }
        awaitedChart = -1;
        var fed = false;
        var waiting = false;
        for (var key in pendingCharts) {
            var k = Number(key);
            var chart = chartAt(k);
            if (!chart || k >= chartCount) {
                delete pendingCharts[key];
                continue;
            }
            if (chart.animationRunning) {
                continue;
            }
            if (fed) {
                waiting = true;
                break;
            }
            delete pendingCharts[key];
            if (!resultFitsMode()) {
                continue;
            }
            fed = true;
            if (!staggered) {
                chart.takeData();
            } else if (chart.readData()) {
                awaitedChart = k;
                shower.start();
            }
        }
        if (waiting && awaitedChart < 0) {
            feeder.start();
        }
    }

    // A staggered chart was drawn (or did not draw in time): the next pending chart may take its
    // points.
    function chartDrawn(k) {
        if (k !== awaitedChart || shower.running) {
            return;
        }
        awaitedChart = -1;
        drawWait.stop();
        for (var key in pendingCharts) {
            feeder.start();
            return;
        }
    }

    color: basePalette.base

    SystemPalette {
        id: basePalette

        colorGroup: SystemPalette.Active
    }

    Timer {
        id: feeder

        interval: 0
        repeat: false
        onTriggered: root.feedOne()
    }

    // The staggered chart that read its points shows them.
    Timer {
        id: shower

        interval: 0
        repeat: false
        onTriggered: {
            var chart = root.awaitedChart >= 0 ? root.chartAt(root.awaitedChart) : null;
            if (!chart) {
                root.chartDrawn(root.awaitedChart);
                return;
            }
            chart.animateToNewPoints();
            drawWait.restart();
        }
    }

    // Points of earlier ranges, board or dead cards are dimmed under a notice until the next result.
    // It stays clear of the scroll bar.
    StaleNotice {
        id: staleNotice
        freshness: typeof resultFreshness !== "undefined" ? resultFreshness : null
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        anchors.rightMargin: 4 + (scrollBar.visible ? scrollBar.width : 0)
    }

    // A chart that takes points while hidden or without a canvas is never drawn; the next one
    // does not wait for it longer than this.
    Timer {
        id: drawWait

        interval: 100
        repeat: false
        onTriggered: root.chartDrawn(root.awaitedChart)
    }

    Flickable {
        id: scrollArea
        objectName: "chartScrollArea"

        width: root.width
        height: root.height - 30
        contentWidth: width
        contentHeight: Math.max(height, root.rows * root.minimumChartHeight)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            objectName: "chartScrollBar"
            policy: scrollArea.contentHeight > scrollArea.height ? ScrollBar.AlwaysOn
                                                                 : ScrollBar.AlwaysOff
        }

        Grid {
            id: grid

            width: scrollArea.width - (scrollBar.visible ? scrollBar.width : 0)
            height: scrollArea.contentHeight
            columns: root.columns
            opacity: staleNotice.stale ? staleNotice.dimOpacity : 1

            Repeater {
                id: charts

                model: root.chartCount

                EquityGraph {
                    id: graph

                    width: grid.width / root.columns
                    height: grid.height / root.rows
                    resultModel: root.pointModel
                    players: root.playersOf(index)
                    bandModel: root.bandModelOf(index)
                    animationDuration: root.staggered ? 0 : 500
                    onDrawn: root.chartDrawn(index)
                    onAnimationFinished: {
                        root.oneAnimationFinished();
                        if (root.pendingCharts[index]) {
                            feeder.start();
                        }
                    }

                    Connections {
                        target: graph.resultModel
                        ignoreUnknownSignals: true

                        function onDataChanged() {
                            root.markPending(index);
                        }
                        function onModelReset() {
                            root.markPending(index);
                        }
                    }
                }
            }
        }
    }

    Flow {
        id: legend

        objectName: "legend"
        x: 38
        y: root.height - 25
        width: root.width
        height: 30
        spacing: 8
        visible: root.separateGraphs

        Repeater {
            model: areaLegendModel ? areaLegendModel : []

            Row {
                spacing: 3

                Rectangle {
                    width: 15
                    height: 15
                    color: modelData.color
                    border.width: 1
                    border.color: basePalette.base
                }
                // A group's label (a schema's row, named by the user) takes at most a fifth
                // of the legend, whole while hovered.
                ElidedText {
                    objectName: "legendLabel"
                    width: Math.min(implicitWidth, Math.max(60, legend.width / 5))
                    text: modelData.label
                    color: basePalette.text
                }
            }
        }
    }

    Connections {
        target: typeof viewRequests !== "undefined" ? viewRequests : null
        function onPlayersToEvaluateUpdateRequested(clusterMode) {
            root.updatePlayersToEvaluate(clusterMode);
        }
    }
}

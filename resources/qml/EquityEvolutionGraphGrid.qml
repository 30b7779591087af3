import QtQuick 2.15
import QtQuick.Controls 2.15

// The equity evolution charts of the shown players in a grid. Context properties:
// "resultModels" (ten result models, index = player), "playerNames" (ten names) and
// "playersToEvaluate" (ten booleans); "resultFreshness" (optional) tells whether the bars are current.
// The view's requests come through "viewRequests" (optional).
//
// A chart takes new values only when its animation is not running, and pending charts take them
// one per event-loop turn (an update is several milliseconds of script), so the window stays
// responsive while ten charts follow the sampling. A chart that skipped values while it animated takes the
// latest ones when its animation ends: the charts always end on the latest figures.
Rectangle {
    id: root

    property var playerIDs: []
    property int columns: 1
    property int rows: 2
    property int chartCount: 0
    // Indices of the charts whose result model changed since they last read it.
    property var pendingCharts: ({})
    // The least height of a chart: its title, legend, card labels and axis title, and a plot
    // that reads. Charts that do not fit the panel at that height scroll.
    // A narrow chart turns its x labels upright and wraps its legend: it needs more.
    property real minimumChartHeight: width / Math.max(1, columns) < 420 ? 260 : 200
    readonly property alias scrollArea: scrollArea

    // Columns and rows for n charts.
    function gridShape(n) {
        if (n <= 2) {
            return [1, 2];
        }
        if (n === 3) {
            return [1, 3];
        }
        if (n <= 6) {
            return [2, 3];
        }
        if (n <= 8) {
            return [2, 4];
        }
        return [3, 4];
    }

    function chartAt(k) {
        return charts.itemAt(k);
    }

    function updatePlayersToEvaluate() {
        var ids = [];
        for (var player = 0; player < 10; ++player) {
            if (playersToEvaluate && playersToEvaluate[player] === true) {
                ids.push(player);
            }
        }
        var shape = gridShape(ids.length);
        columns = shape[0];
        rows = shape[1];
        pendingCharts = {};
        playerIDs = ids;
        chartCount = ids.length;
        updateData();
    }

    function updatePlayerNames() {
        for (var k = 0; k < chartCount; ++k) {
            var chart = chartAt(k);
            if (chart) {
                chart.playerName = nameOf(playerIDs[k]);
                chart.refreshTitle();
            }
        }
    }

    function forceReload() {
        var count = chartCount;
        chartCount = 0;
        chartCount = count;
        for (var k = 0; k < chartCount; ++k) {
            var chart = chartAt(k);
            if (chart) {
                chart.memorizedContext = undefined;
                chart.requestPaint();
            }
        }
    }

    function updateData() {
        for (var k = 0; k < chartCount; ++k) {
            markPending(k);
        }
    }

    function nameOf(player) {
        return (playerNames && player < playerNames.length) ? playerNames[player] : "";
    }

    function modelOf(player) {
        return (resultModels && player < resultModels.length) ? resultModels[player] : null;
    }

    function markPending(k) {
        pendingCharts[k] = true;
        feeder.start();
    }

    // One pending chart that is not animating takes its values; the next one waits for the next
    // turn of the event loop. Animating charts stay pending until their animation ends.
    function feedOne() {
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
            chart.takeData();
            fed = true;
        }
        if (waiting) {
            feeder.start();
        }
    }

    function hasPending() {
        for (var key in pendingCharts) {
            return true;
        }
        return false;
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

    // Bars of earlier ranges, board or dead cards are dimmed under a notice until the next result.
    // It stays clear of the scroll bar.
    StaleNotice {
        id: staleNotice
        freshness: typeof resultFreshness !== "undefined" ? resultFreshness : null
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        anchors.rightMargin: 4 + (scrollBar.visible ? scrollBar.width : 0)
    }

    Flickable {
        id: scrollArea
        objectName: "chartScrollArea"

        anchors.fill: parent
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

                EquityEvolutionGraph {
                    id: graph

                    width: grid.width / root.columns
                    height: grid.height / root.rows
                    playerName: root.nameOf(root.playerIDs[index])
                    resultModel: root.modelOf(root.playerIDs[index])
                    onAnimationFinished: {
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
                    }
                }
            }
        }
    }

    Connections {
        target: typeof viewRequests !== "undefined" ? viewRequests : null
        function onForceReloadRequested() {
            root.forceReload();
        }
        function onDataUpdateRequested() {
            root.updateData();
        }
        function onPlayerNamesUpdateRequested() {
            root.updatePlayerNames();
        }
        function onPlayersToEvaluateUpdateRequested() {
            root.updatePlayersToEvaluate();
        }
    }
}

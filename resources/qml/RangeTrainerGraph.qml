import QtQuick 2.15
import "libs/Plotweave"

// The success rate of each training session of a report, one point per session joined by a line.
// The context property "resultModel" gives per row the map {x: session number, y: rate as a
// fraction of 1}; a rate that is not a number (a session without items) draws no point and breaks
// the line there. The report's requests come through "viewRequests" (optional).
Rectangle {
    id: root

    property alias chart: chart
    readonly property bool darkBase: basePalette.base.r < 0.8
    readonly property string gridColor: darkBase ? "#333" : "#ccc"
    readonly property string textColor: darkBase ? "#aaa" : "#666"
    // Rows changed while an animation ran: read again when it ends.
    property bool refreshPending: false
    // The number of sessions shown (the rows last read).
    property int sessionCount: resultModel ? resultModel.rowCount() : 0

    // Reads every row of the result model into the dataset and animates to it. While an
    // animation runs the rows are read when it has ended.
    function onDataChanged() {
        if (chart.animationRunning) {
            refreshPending = true;
            return;
        }
        refreshPending = false;
        var points = chart.chartData.datasets[0].data;
        points.length = 0;
        var rows = resultModel ? resultModel.rowCount() : 0;
        for (var row = 0; row < rows; ++row) {
            var point = resultModel.data(resultModel.index(row, 0));
            if (point) {
                points.push({x: point.x, y: point.y * 100});
            }
        }
        sessionCount = rows;
        var ticks = chart.chartOptions.scales.xAxes[0].ticks;
        ticks.min = axisMinimum();
        ticks.max = axisMaximum(rows);
        if (chart.liveChart()) {
            chart.jsChart.options.scales.xAxes[0].ticks.min = ticks.min;
            chart.jsChart.options.scales.xAxes[0].ticks.max = ticks.max;
        }
        chart.animateToNewData();
    }

    // The session axis reaches one step beyond the sessions on both sides (0 to n + 1), so that a
    // single session has a range to stand in and the first and last points are drawn whole; only
    // the session numbers 1 to n are labelled.
    function axisMinimum() {
        return 0;
    }
    function axisMaximum(rows) {
        return Math.max(1, rows) + 1;
    }
    function sessionLabel(value) {
        return value >= 1 && value <= Math.max(1, sessionCount) && Math.round(value) === value
                ? String(value) : "";
    }

    function createOptions() {
        return {
            maintainAspectRatio: false,
            responsive: true,
            legend: {labels: {fontColor: textColor}},
            scales: {
                xAxes: [{
                    stacked: true,
                    gridLines: {color: gridColor},
                    ticks: {min: axisMinimum(),
                            max: axisMaximum(resultModel ? resultModel.rowCount() : 0),
                            stepSize: 1, fontColor: textColor,
                            callback: function(value) { return root.sessionLabel(value); }},
                    scaleLabel: {display: true, labelString: qsTr("Sessions"), fontColor: textColor}
                }],
                yAxes: [{
                    id: "y-axis-1",
                    position: "left",
                    gridLines: {color: gridColor},
                    ticks: {min: 0, max: 100, stepSize: 5, fontColor: textColor},
                    scaleLabel: {display: true, labelString: qsTr("Success rate in %"),
                                 fontColor: textColor}
                }]
            }
        };
    }

    color: basePalette.base

    Chart {
        id: chart
        objectName: "rangeTrainerChart"

        anchors.fill: parent
        chartType: "scatter"
        chartData: ({
            datasets: [{
                label: qsTr("Success rate over time"),
                data: [],
                showLine: true,
                lineTension: 0,
                borderWidth: 2,
                borderColor: "#f77",
                backgroundColor: "#f77",
                pointBorderColor: "#f77",
                pointBackgroundColor: "#f77",
                fill: false,
                yAxisID: "y-axis-1"
            }]
        })
        chartOptions: root.createOptions()
        onAnimationFinished: {
            if (root.refreshPending) {
                root.onDataChanged();
            }
        }
    }

    Connections {
        target: resultModel

        function onDataChanged() { root.onDataChanged(); }
        function onModelReset() { root.onDataChanged(); }
    }

    SystemPalette {
        id: basePalette

        colorGroup: SystemPalette.Active
    }

    Connections {
        target: typeof viewRequests !== "undefined" ? viewRequests : null
        function onDrawPointsRequested() { root.onDataChanged(); }
    }
}

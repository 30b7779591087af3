import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import CorvaneTest 1.0
import "qrc:/resources/qml"
import "qrc:/resources/qml/equityGraph.js" as Graph

Item {
    id: scene

    width: 800
    height: 630

    Component {
        id: gridComponent

        EquityGraphGrid {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "EquityGraphScene"
        when: windowShown

        function ticked(players) {
            var list = [];
            for (var player = 0; player < 10; ++player) {
                list.push(players.indexOf(player) >= 0);
            }
            return list;
        }

        function names() {
            var list = [];
            for (var player = 0; player < 10; ++player) {
                list.push("Player " + (player + 1));
            }
            return list;
        }

        // A grid of the given players in one mode, every chart built and settled.
        function gridOf(players, separate) {
            graphFixture.setPlayersToEvaluate(ticked(players));
            graphFixture.setSeparateGraphs(separate);
            var grid = createTemporaryObject(gridComponent, scene);
            verify(grid !== null);
            grid.updatePlayersToEvaluate(separate);
            for (var k = 0; k < grid.chartCount; ++k) {
                settle(grid.chartAt(k));
            }
            return grid;
        }

        function settle(chart) {
            tryVerify(function() { return chart.jsChart !== undefined && chart.jsChart !== null; },
                      TestWait.bound, "the chart is built");
            tryVerify(function() { return !chart.animationRunning; }, TestWait.bound,
                      "the chart's animation ends");
        }

        function bandItems(chart) {
            var found = [];
            for (var i = 0; i < chart.children.length; ++i) {
                if (chart.children[i].objectName === "band") {
                    found.push(chart.children[i]);
                }
            }
            return found;
        }

        function hands(count, group) {
            var list = [];
            for (var i = 0; i < count; ++i) {
                list.push({equity: 0.9 - 0.05 * i, group: group, hand: i});
            }
            return list;
        }

        function cleanup() {
            graphFixture.clearHands();
            for (var player = 0; player < 10; ++player) {
                graphFixture.setBands(player, []);
            }
            graphFixture.setLegend(null);
            graphFixture.setHeaders([], []);
        }

        function test_gridShapes_data() {
            var rows = [];
            var shapes = {0: [1, 1], 1: [1, 1], 4: [1, 4], 5: [2, 3], 10: [3, 4]};
            [0, 1, 4, 5, 10].forEach(function(n) {
                rows.push({tag: n + " players, separate", n: n, separate: true,
                           columns: shapes[n][0], rows: shapes[n][1], charts: n});
                rows.push({tag: n + " players, one chart", n: n, separate: false,
                           columns: 1, rows: 1, charts: 1});
            });
            return rows;
        }
        function test_gridShapes(data) {
            var players = [];
            for (var player = 0; player < data.n; ++player) {
                players.push(9 - player);  // the highest indices, to see the order
            }
            var grid = gridOf(players, data.separate);
            compare(grid.columns, data.columns);
            compare(grid.rows, data.rows);
            compare(grid.chartCount, data.charts);
            compare(grid.playerIDs, players.slice().sort(function(a, b) { return a - b; }));
            var legend = findChild(grid, "legend");
            compare(legend.visible, data.separate);
            // The charts share the panel above the legend; where that is shorter than their
            // least height allows, they keep that height and the panel scrolls, the charts
            // beside the scroll bar.
            var area = grid.scrollArea;
            var bar = findChild(grid, "chartScrollBar");
            var scrolls = (scene.height - 30) < data.rows * grid.minimumChartHeight;
            compare(area.height, scene.height - 30);
            compare(bar.visible, scrolls);
            var width = scene.width - (scrolls ? bar.width : 0);
            for (var k = 0; k < data.charts; ++k) {
                var chart = grid.chartAt(k);
                fuzzyCompare(chart.width, width / data.columns, 1e-9);
                fuzzyCompare(chart.height, Math.max(scene.height - 30,
                                                    data.rows * grid.minimumChartHeight)
                                           / data.rows, 1e-9);
                verify(chart.height >= grid.minimumChartHeight - 1e-9);
                compare(chart.players, data.separate ? [grid.playerIDs[k]] : grid.playerIDs);
                compare(chart.bandModel === null, !data.separate);
            }
            compare(legend.y, scene.height - 25);
            compare(legend.x, 38);
        }

        function test_fivePlayersFillTwoByThree() {
            // Tall enough for three rows of charts without scrolling.
            scene.height = 30 + 3 * 260;
            var grid = gridOf([0, 1, 2, 3, 4], true);
            var cells = [[0, 0], [1, 0], [0, 1], [1, 1], [0, 2]];
            var height = (scene.height - 30) / 3;
            for (var k = 0; k < 5; ++k) {
                var chart = grid.chartAt(k);
                compare(chart.x, cells[k][0] * scene.width / 2);
                fuzzyCompare(chart.y, cells[k][1] * height, 1e-9);
            }
            compare(grid.chartAt(5), null);
            scene.height = 630;
        }

        // The parts of a laid out chart one below the other: legend, plot, and the x axis with
        // the room its tick labels and its title ask for (given less, the library draws the
        // title "Percentage of range in %" over the labels). Empty when so.
        function overlapsOf(chart) {
            var c = chart.jsChart;
            var x = null;
            for (var id in c.scales) {
                if (c.scales[id].isHorizontal())
                    x = c.scales[id];
            }
            var found = [];
            if (c.legend.bottom > c.chartArea.top + 0.5)
                found.push("legend over the plot");
            if (c.chartArea.bottom > x.top + 0.5)
                found.push("plot over the x axis");
            var sizes = x._getLabelSizes();
            var angle = x.labelRotation * Math.PI / 180;
            var rotated = x.labelRotation !== 0;
            var lineHeight = (x.options.ticks.fontSize || 12) * 1.2;
            var labels = Math.sin(angle) * sizes.widest.width
                    + Math.cos(angle) * (sizes.highest.height - (rotated ? sizes.highest.offset : 0))
                    + (rotated ? 0 : lineHeight * 0.4);
            var title = (x.options.scaleLabel.fontSize || 12) * 1.2 + 8;
            var wanted = x.options.gridLines.tickMarkLength + title + labels + x.options.ticks.padding;
            if (x.height < wanted - 0.5)
                found.push("x title over the tick labels (" + x.height + " < " + wanted + ")");
            if (c.chartArea.bottom - c.chartArea.top < 60)
                found.push("a plot " + (c.chartArea.bottom - c.chartArea.top) + " pixels high");
            return found.join(", ");
        }

        // On a short panel (the small screen's layouts) the charts keep a height at which their
        // parts stand apart, and the panel scrolls.
        function test_chartsReadOnAShortPanel_data() {
            return [
                { tag: "one player, 1280 x 800", players: [0], separate: true, height: 200 },
                { tag: "three players", players: [0, 1, 2], separate: true, height: 260 },
                { tag: "one chart of three", players: [0, 1, 2], separate: false, height: 150 },
                { tag: "ten players", players: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9], separate: true,
                  height: 400 }
            ];
        }
        function test_chartsReadOnAShortPanel(data) {
            scene.height = data.height;
            var grid = gridOf(data.players, data.separate);
            for (var k = 0; k < grid.chartCount; ++k) {
                var chart = grid.chartAt(k);
                tryVerify(function() { return chart.jsChart !== undefined && chart.jsChart !== null; },
                          TestWait.bound);
                tryVerify(function() { return !chart.animationRunning; }, TestWait.bound);
                chart.jsChart.draw(1);
                verify(chart.height >= grid.minimumChartHeight - 1e-9);
                compare(overlapsOf(chart), "", "chart " + k + ", " + chart.height + " high");
            }
            verify(findChild(grid, "chartScrollBar").visible);
            scene.height = 630;
        }

        // Lines per visible player in the colours of their player positions; the tenth is '#aaa'.
        function test_datasetsFollowTheHeaders() {
            var grid = gridOf([0, 3, 9], false);
            var visible = ticked([0, 3, 9]);
            graphFixture.setHeaders(names(), visible);
            var chart = grid.chartAt(0);
            var datasets = chart.chartData.datasets;
            compare(datasets.length, 3);
            compare(datasets[0].label, "Player 1");
            compare(datasets[2].label, "Player 10");
            compare(datasets[0].borderColor, "#f77");
            compare(datasets[1].borderColor, "#dd7");
            compare(datasets[2].borderColor, "#aaa");
            compare(datasets[2].showLine, true);
            compare(datasets[2].lineTension, 0);
            compare(datasets[2].borderWidth, 2);
            compare(datasets[2].fill, false);
            compare(chart.datasetOfPlayer[9], 2);
            compare(chart.datasetOfPlayer[1], -1);

            // Points: x and y in per cent, in the order of the hands.
            graphFixture.setHands(9, hands(4, 0));
            tryVerify(function() { return chart.chartData.datasets[2].data.length === 4; }, TestWait.bound);
            var points = chart.chartData.datasets[2].data;
            fuzzyCompare(points[0].x, 25, 1e-9);
            fuzzyCompare(points[3].x, 100, 1e-9);
            fuzzyCompare(points[1].y, 85, 1e-9);
            compare(points[0].selectionGroup, "0");
            compare(points[0].card, "2d3d");
            settle(chart);
            var element = chart.jsChart.getDatasetMeta(2).data[1];
            fuzzyCompare(element._view.y, chart.jsChart.scales["y-axis-1"].getPixelForValue(85),
                         1e-6);

            // A rename replaces the datasets by empty ones.
            var renamed = names();
            renamed[9] = "Villain";
            graphFixture.setHeaders(renamed, visible);
            compare(chart.chartData.datasets[2].label, "Villain");
            compare(chart.chartData.datasets[2].data.length, 0);
        }

        // Lines are drawn without points; a line of one point (a range of one hand) would leave
        // no mark, so its point is drawn, in the line's colour.
        function test_aSingleHandDrawsAMark_data() {
            return [{tag: "one hand", count: 1, radius: 3},
                    {tag: "two hands", count: 2, radius: 0},
                    {tag: "four hands", count: 4, radius: 0}];
        }
        function test_aSingleHandDrawsAMark(data) {
            var grid = gridOf([3], false);
            graphFixture.setHeaders(names(), ticked([3]));
            var chart = grid.chartAt(0);
            graphFixture.setHands(3, hands(data.count, 0));
            tryVerify(function() {
                return chart.chartData.datasets[0].data.length === data.count;
            }, TestWait.bound);
            settle(chart);
            var elements = chart.jsChart.getDatasetMeta(0).data;
            compare(elements.length, data.count);
            // The drawn radius follows the chart's animation, which may start after the data
            // arrived: wait for the value it settles at.
            tryVerify(function() {
                var drawn = chart.jsChart.getDatasetMeta(0).data;
                for (var i = 0; i < drawn.length; ++i) {
                    if (drawn[i]._view.radius !== data.radius) return false;
                }
                return true;
            }, TestWait.bound, "every point drawn at the radius of its line");
            for (var i = 0; i < elements.length; ++i) {
                compare(elements[i]._view.backgroundColor, "#dd7");
            }
            // Back to a longer line: its points go again.
            graphFixture.setHands(3, hands(5, 0));
            tryVerify(function() { return chart.chartData.datasets[0].data.length === 5; }, TestWait.bound);
            settle(chart);
            tryVerify(function() { return chart.jsChart.getDatasetMeta(0).data[0]._view.radius === 0; },
                      TestWait.bound, "the longer line's points go");
        }

        function test_optionsAndGridColours() {
            compare(Graph.gridLineColor(0.79), "#333");
            compare(Graph.gridLineColor(0.8), "#ccc");
            var grid = gridOf([0, 1], true);
            var chart = grid.chartAt(0);
            var options = chart.jsChart.options;
            compare(chart.chartType, "scatter");
            compare(chart.animationDuration, 500);
            compare(options.scales.xAxes[0].stacked, true);
            compare(options.scales.xAxes[0].ticks.min, 0);
            compare(options.scales.xAxes[0].ticks.max, 100);
            compare(options.scales.xAxes[0].scaleLabel.labelString, "Percentage of range in %");
            compare(options.scales.yAxes[0].id, "y-axis-1");
            compare(options.scales.yAxes[0].ticks.stepSize, 5);
            compare(options.scales.yAxes[0].scaleLabel.labelString, "Equity in %");
            compare(options.tooltips.mode, "nearest");
            compare(options.tooltips.intersect, true);
            compare(options.scales.yAxes[0].gridLines.color, chart.gridColor);
        }

        // Bands lie behind the chart at 59 + (width - 72) x start, (width - 72) x span wide,
        // from y 33, the chart's height - 86 high, in the band's colour; moves animate.
        function test_bandGeometry() {
            var grid = gridOf([0, 1], true);
            var chart = grid.chartAt(1);
            graphFixture.setBands(1, [
                {combinations: 3, groupIdx: 0, color: "#5c00ff00", label: "Pairs",
                 startPercentage: 0, endPercentage: 0.4375},
                {combinations: 5, groupIdx: 1, color: "#5cff0000", label: "Air",
                 startPercentage: 0.4375, endPercentage: 1}]);
            var items = bandItems(chart);
            compare(items.length, 2);
            var plot = chart.width - 72;
            fuzzyCompare(items[0].x, 59, 1e-9);
            fuzzyCompare(items[0].width, plot * 0.4375, 1e-9);
            fuzzyCompare(items[1].x, 59 + plot * 0.4375, 1e-9);
            fuzzyCompare(items[1].width, plot * 0.5625, 1e-9);
            compare(items[1].y, 33);
            compare(items[1].height, chart.height - 86);
            verify(Qt.colorEqual(items[1].color, "#5cff0000"));
            verify(items[0].z < 0, "behind the chart");
            compare(bandItems(grid.chartAt(0)).length, 0);

            // The same number of bands: they move (animated) to the new edges.
            graphFixture.setBands(1, [
                {combinations: 4, groupIdx: 0, color: "#5c00ff00", label: "Pairs",
                 startPercentage: 0, endPercentage: 0.5},
                {combinations: 4, groupIdx: 1, color: "#5cff0000", label: "Air",
                 startPercentage: 0.5, endPercentage: 1}]);
            compare(bandItems(chart).length, 2);
            verify(items[1].x < 59 + plot * 0.5 - 1e-6, "still moving");
            tryVerify(function() { return Math.abs(items[1].x - (59 + plot * 0.5)) < 1e-6; },
                      TestWait.bound);
            fuzzyCompare(items[1].width, plot * 0.5, 1e-6);
        }

        function test_legendShowsTheGroups() {
            var grid = gridOf([0, 1], true);
            var legend = findChild(grid, "legend");
            graphFixture.setLegend([{color: "#ff0000", label: "Pairs"},
                                    {color: "#00ff00", label: "Draws"}]);
            tryCompare(legend.children, "length", 3, TestWait.bound);  // two entries and the repeater
            var entry = legend.children[1];
            compare(entry.children[0].width, 15);
            compare(entry.children[0].height, 15);
            verify(Qt.colorEqual(entry.children[0].color, "#00ff00"));
            compare(entry.children[1].text, "Draws");
            compare(entry.children[1].x, 18);
            graphFixture.setLegend(null);
            tryCompare(legend.children, "length", 1, TestWait.bound);
        }

        // A group's label of the names' full length keeps to its share of the legend, cut in its
        // middle; a short one stays whole beside it.
        function test_legendCutsALongLabel() {
            var grid = gridOf([0, 1], true);
            var legend = findChild(grid, "legend");
            var longText = "Start" + new Array(993).join("N") + "End";
            compare(longText.length, 1000);
            graphFixture.setLegend([{color: "#ff0000", label: longText},
                                    {color: "#00ff00", label: "Draws"}]);
            tryCompare(legend.children, "length", 3, TestWait.bound);
            var longLabel = legend.children[0].children[1];
            var shortLabel = legend.children[1].children[1];
            if (longLabel.text !== longText) {
                var swap = longLabel;
                longLabel = shortLabel;
                shortLabel = swap;
            }
            compare(longLabel.text, longText);
            verify(longLabel.truncated);
            compare(longLabel.elide, Text.ElideMiddle);
            verify(longLabel.contentWidth <= legend.width / 5, longLabel.contentWidth);
            verify(longLabel.width <= legend.width / 5, longLabel.width);
            compare(longLabel.wholeTip.replace(/\n/g, ""), longText);
            verify(longLabel.wholeTip.split("\n").every(function(line) { return line.length <= 80; }));
            compare(shortLabel.text, "Draws");
            verify(!shortLabel.truncated);
            graphFixture.setLegend(null);
            tryCompare(legend.children, "length", 1, TestWait.bound);
        }

        function test_handTexts_data() {
            return [
                {tag: "AhKd", text: "AhKd", shown: "A\u2665K\u2666"},
                {tag: "engine order KdAh", text: "KdAh", shown: "A\u2665K\u2666"},
                {tag: "5c5s", text: "5c5s", shown: "5\u26605\u2663"},
                {tag: "Td9c", text: "9cTd", shown: "T\u26669\u2663"},
                {tag: "short", text: "Ah", shown: "Ah"},
                {tag: "empty", text: "", shown: ""}
            ];
        }
        function test_handTexts(data) {
            compare(Graph.handText(data.text), data.shown);
        }

        // The tooltip of a point: the player as title, the hand and its equity, and with a band of
        // the point's group that group's label and its non-zero figures; a point whose group has
        // no band shows hand and equity only.
        function test_tooltipLines() {
            var grid = gridOf([0, 1], true);
            graphFixture.setHeaders(names(), ticked([0, 1]));
            // Hand 1325 is KcAc, hand 0 is 2d3d.
            graphFixture.setHands(0, [{equity: 0.875, group: 2, hand: 1325},
                                      {equity: 0.5, group: 5, hand: 0}]);
            graphFixture.setBands(0, [
                {combinations: 1, groupIdx: 2, color: "#5c0000ff", label: "Top pair",
                 minEquity: 0.8, averageEquity: 0, maxEquity: 0.9,
                 startPercentage: 0, endPercentage: 0.75}]);
            var chart = grid.chartAt(0);
            tryVerify(function() { return chart.chartData.datasets[0].data.length === 2; }, TestWait.bound);
            settle(chart);
            var callbacks = chart.jsChart.options.tooltips.callbacks;
            var item = {datasetIndex: 0, index: 0};
            compare(callbacks.title([item], chart.jsChart.data), "Player 1");
            compare(String(callbacks.label(item, chart.jsChart.data)), "");  // an empty line
            compare(callbacks.afterLabel(item, chart.jsChart.data),
                    ["Hand: A\u2663K\u2663", "Equity: 87.50%", "Group: Top pair",
                     "Minimum group equity: 80.00%", "Maximum group equity: 90.00%"]);
            compare(callbacks.afterLabel({datasetIndex: 0, index: 1}, chart.jsChart.data),
                    ["Hand: 3\u26662\u2666", "Equity: 50.00%"]);
            compare(callbacks.labelColor(item, chart.jsChart).backgroundColor, "#f77");

            // The same through the mouse: hovering the point opens the tooltip.
            var element = chart.jsChart.getDatasetMeta(0).data[0];
            mouseMove(chart, element._model.x - 1, element._model.y);
            mouseMove(chart, element._model.x, element._model.y);
            var tooltip = chart.jsChart.tooltip;
            compare(tooltip._model.opacity, 1);
            compare(tooltip._model.title, ["Player 1"]);
            compare(tooltip._model.body[0].after[0], "Hand: A\u2663K\u2663");
            mouseMove(scene, 1, 1);
        }

        // A chart takes points only from a result of its own mode: the single chart of the
        // sorted mode leaves a clustered result alone, the separate charts a sorted one.
        function test_chartsTakeOnlyResultsOfTheirMode() {
            var grid = gridOf([0, 1], false);
            graphFixture.setHeaders(names(), ticked([0, 1]));
            var chart = grid.chartAt(0);
            graphFixture.setHandsOfMode(0, hands(4, 0), 1);
            tryVerify(function() { return grid.pendingCharts[0] === undefined; }, TestWait.bound);
            compare(chart.chartData.datasets[0].data.length, 0);
            graphFixture.setHandsOfMode(0, hands(4, 0), 0);
            tryVerify(function() { return chart.chartData.datasets[0].data.length === 4; }, TestWait.bound);
            settle(chart);

            graphFixture.setSeparateGraphs(true);
            grid.updatePlayersToEvaluate(true);
            compare(grid.chartCount, 2);
            var separate = grid.chartAt(0);
            settle(separate);
            tryVerify(function() { return grid.pendingCharts[0] === undefined; }, TestWait.bound);
            compare(separate.chartData.datasets[0].data.length, 0);
            graphFixture.setHandsOfMode(0, hands(5, 0), 1);
            tryVerify(function() { return separate.chartData.datasets[0].data.length === 5; },
                      TestWait.bound);
            settle(separate);
        }

        // With more than a few charts the charts take new points without animation, and the next
        // chart takes its points only once the one before has drawn them: no frame draws two
        // charts' new points. Every chart ends on the result.
        function test_manyChartsTakeNewPointsOneDrawnChartAtATime() {
            var players = [0, 1, 2, 3, 4];
            var grid = gridOf(players, true);
            graphFixture.setHeaders(names(), ticked(players));
            verify(grid.staggered);
            var shown = [];
            var mostWaiting = 0;
            function hasPoints(k) {
                var chart = grid.chartAt(k);
                var datasets = chart ? chart.chartData.datasets : [];
                return datasets.length > 0 && datasets[0].data.length === 6;
            }
            players.forEach(function(k) {
                var chart = grid.chartAt(k);
                compare(chart.animationDuration, 0);
                shown.push(false);
                // When a chart first draws the new points, no other chart holds new points it
                // has not drawn yet (repaints of the old points do not count).
                chart.drawn.connect(function() {
                    if (!hasPoints(k) || shown[k]) {
                        return;
                    }
                    var waiting = 0;
                    for (var j = 0; j < players.length; ++j) {
                        if (j !== k && hasPoints(j) && !shown[j]) {
                            ++waiting;
                        }
                    }
                    mostWaiting = Math.max(mostWaiting, waiting);
                    shown[k] = true;
                });
            });
            for (var player = 0; player < players.length; ++player) {
                graphFixture.setHands(player, hands(6, 0));
            }
            tryVerify(function() { return shown.every(function(done) { return done; }); }, TestWait.bound,
                      "every chart draws the new points");
            compare(mostWaiting, 0, "one chart with undrawn points at a time");
            compare(Object.keys(grid.pendingCharts).length, 0);
        }

        // A change that arrives while a chart animates is taken when the animation ends.
        function test_latestResultDrawnAfterAnAnimation() {
            var grid = gridOf([0, 1], true);
            graphFixture.setHeaders(names(), ticked([0, 1]));
            var chart = grid.chartAt(0);
            chart.animationDuration = 1e7;
            graphFixture.setHands(0, hands(3, 0));
            tryVerify(function() { return chart.chartData.datasets[0].data.length === 3; }, TestWait.bound);
            verify(chart.animationRunning);
            graphFixture.setHands(0, hands(7, 0));
            wait(0);
            compare(chart.chartData.datasets[0].data.length, 3);
            verify(grid.pendingCharts[0] === true);
            findChild(chart, "chartProgressAnimation").complete();
            tryVerify(function() { return chart.chartData.datasets[0].data.length === 7; }, TestWait.bound);
            findChild(chart, "chartProgressAnimation").complete();
            verify(grid.pendingCharts[0] === undefined);
        }

        // The y labels stand apart at every chart height: every 5 % where the axis has the room
        // for 21 labels a line of their font and a gap apart, otherwise fewer at a larger step
        // that is a multiple of 5, from 0 to 100, never closer than a line of their font.
        function test_yLabelsStandApart_data() {
            return [
                { tag: "one chart", players: [0], height: 630 },
                { tag: "two stacked", players: [0, 1], height: 630 },
                { tag: "three stacked", players: [0, 1, 4], height: 630 },
                { tag: "three stacked, small screen", players: [0, 1, 4], height: 330 },
                { tag: "one chart, tall", players: [0], height: 1000 }
            ];
        }
        function test_yLabelsStandApart(data) {
            scene.height = data.height;
            var grid = gridOf(data.players, true);
            for (var k = 0; k < grid.chartCount; ++k) {
                var chart = grid.chartAt(k);
                var where = "chart " + k + ", " + chart.height + " pixels high";
                var scale = chart.jsChart.scales["y-axis-1"];
                var labels = scale._ticksToDraw.map(function(tick) { return Number(tick.value); });
                // Each label is drawn at its value's place on the axis.
                for (var t = 0; t < scale._ticksToDraw.length; ++t) {
                    var drawn = scale._ticksToDraw[t];
                    fuzzyCompare(scale.getPixelForTick(drawn._index || t),
                                 scale.getPixelForValue(Number(drawn.value)), 0.5,
                                 where + ": the label " + drawn.value);
                }
                if (labels.length === 0) {
                    // An axis shorter than a line of the font: no label.
                    verify(!(scale.height >= (scale.options.ticks.fontSize || 12) * 1.2), where);
                    continue;
                }
                labels.sort(function(a, b) { return a - b; });
                compare(labels[labels.length - 1], 100, where);
                compare(labels[0], 0, where);
                var step = labels[1] - labels[0];
                compare(step % 5, 0, where);
                var fontSize = scale.options.ticks.fontSize || 12;
                for (var i = 1; i < labels.length; ++i) {
                    compare(labels[i] - labels[i - 1], step, where);
                    var apart = Math.abs(scale.getPixelForValue(labels[i]) -
                                         scale.getPixelForValue(labels[i - 1]));
                    verify(apart >= fontSize * 1.2, where + ": labels " + apart + " pixels apart");
                }
                if (scale.height >= 20 * (fontSize * 1.2 + 3)) {
                    compare(step, 5, where + ": room for every 5 %");
                }
            }
            scene.height = 630;
        }

        // A tooltip that would reach beyond its chart moves inside it and loses its caret; one
        // that fits stays as placed.
        function test_tooltipsStayInsideTheChart_data() {
            return [
                { tag: "fits", x: 10, y: 20, expectedX: 10, expectedY: 20, caret: 5 },
                { tag: "below the bottom", x: 10, y: 150, expectedX: 10, expectedY: 60,
                  caret: 0 },
                { tag: "above the top", x: 10, y: -30, expectedX: 10, expectedY: 0, caret: 0 },
                { tag: "beyond the right edge", x: 350, y: 20, expectedX: 300, expectedY: 20,
                  caret: 0 }
            ];
        }
        function test_tooltipsStayInsideTheChart(data) {
            var model = {x: data.x, y: data.y, width: 100, height: 140, caretSize: 5, opacity: 1};
            Graph.keepTooltipInside(model, 400, 200);
            compare(model.x, data.expectedX);
            compare(model.y, data.expectedY);
            compare(model.caretSize, data.caret);
        }
    }
}

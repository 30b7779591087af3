import QtQuick 2.15
import QtTest 1.15
import CorvaneTest 1.0
import "qrc:/resources/qml"
import "qrc:/resources/qml/equityEvolution.js" as Evolution

Item {
    id: scene

    width: 600
    height: 600

    Component {
        id: gridComponent

        EquityEvolutionGraphGrid {
            anchors.fill: parent
        }
    }

    Component {
        id: loneChart

        EquityEvolutionGraph {
            playerName: "Player 1"
        }
    }

    TestCase {
        name: "EquityEvolutionScene"
        when: windowShown

        readonly property string ranksDeuceFirst: "23456789TJQKA"

        function ticked(players) {
            var list = [];
            for (var player = 0; player < 10; ++player) {
                list.push(players.indexOf(player) >= 0);
            }
            return list;
        }

        function noResults() {
            var list = [];
            for (var row = 0; row < 52; ++row) {
                list.push(null);
            }
            return list;
        }

        // A grid showing the given players, every chart built and settled.
        function gridOf(players) {
            evolutionFixture.setPlayersToEvaluate(ticked(players));
            var grid = createTemporaryObject(gridComponent, scene);
            verify(grid !== null);
            grid.updatePlayersToEvaluate();
            grid.updatePlayerNames();
            for (var k = 0; k < players.length; ++k) {
                settle(grid.chartAt(k));
            }
            return grid;
        }

        function settle(chart) {
            tryVerify(function() { return chart.jsChart !== undefined && chart.jsChart !== null; },
                      TestWait.bound, "the chart is built");
            tryVerify(function() { return !chart.animationRunning; }, TestWait.bound,
                      "the chart's animation ends");
            chart.jsChart.draw(1);
        }

        function progressAnimation(chart) {
            var animation = findChild(chart, "chartProgressAnimation");
            verify(animation !== null);
            return animation;
        }

        function cleanup() {
            for (var player = 0; player < 10; ++player) {
                evolutionFixture.setEquities(player, noResults());
            }
        }

        function test_gridShapes_data() {
            return [
                {tag: "none", n: 0, columns: 1, rows: 2},
                {tag: "one", n: 1, columns: 1, rows: 2},
                {tag: "two", n: 2, columns: 1, rows: 2},
                {tag: "three", n: 3, columns: 1, rows: 3},
                {tag: "four", n: 4, columns: 2, rows: 3},
                {tag: "five", n: 5, columns: 2, rows: 3},
                {tag: "six", n: 6, columns: 2, rows: 3},
                {tag: "seven", n: 7, columns: 2, rows: 4},
                {tag: "eight", n: 8, columns: 2, rows: 4},
                {tag: "nine", n: 9, columns: 3, rows: 4},
                {tag: "ten", n: 10, columns: 3, rows: 4}
            ];
        }
        function test_gridShapes(data) {
            var players = [];
            for (var player = 0; player < data.n; ++player) {
                players.push(9 - player);  // the highest indices, to see the order
            }
            evolutionFixture.setPlayersToEvaluate(ticked(players));
            var grid = createTemporaryObject(gridComponent, scene);
            grid.updatePlayersToEvaluate();
            compare(grid.columns, data.columns);
            compare(grid.rows, data.rows);
            compare(grid.chartCount, data.n);
            compare(grid.playerIDs, players.slice().sort());
        }

        function test_threePlayersStackInOneColumn() {
            var grid = gridOf([0, 3, 7]);
            compare(grid.chartCount, 3);
            for (var k = 0; k < 3; ++k) {
                var chart = grid.chartAt(k);
                compare(chart.x, 0);
                compare(chart.width, scene.width);
                fuzzyCompare(chart.height, scene.height / 3, 1e-9);
                fuzzyCompare(chart.y, k * scene.height / 3, 1e-9);
                compare(chart.jsChart.width, scene.width);
            }
            compare(grid.chartAt(1).playerName, "Player 4");
            compare(grid.chartAt(2).jsChart.options.title.text, "Player 8");
        }

        function test_fivePlayersFillTwoByThreeWithOneEmptyCell() {
            // Tall enough for three rows of narrow charts without scrolling.
            scene.height = 900;
            var grid = gridOf([0, 1, 2, 3, 4]);
            var cells = [[0, 0], [1, 0], [0, 1], [1, 1], [0, 2]];
            for (var k = 0; k < 5; ++k) {
                var chart = grid.chartAt(k);
                compare(chart.width, scene.width / 2);
                fuzzyCompare(chart.height, scene.height / 3, 1e-9);
                compare(chart.x, cells[k][0] * scene.width / 2);
                fuzzyCompare(chart.y, cells[k][1] * scene.height / 3, 1e-9);
            }
            compare(grid.chartAt(5), null);
            // Resizing the scene resizes the charts.
            scene.width = 500;
            compare(grid.chartAt(4).width, 250);
            compare(grid.chartAt(4).jsChart.width, 250);
            scene.width = 600;
            scene.height = 600;
        }

        function test_noPlayerShowsAnEmptyScene() {
            var grid = gridOf([]);
            compare(grid.chartCount, 0);
            compare(grid.chartAt(0), null);
        }

        // Row r of a result model is the card of rank r mod 13 (deuce first) and suit r div 13;
        // its bar stands under that card's label, in the suit's dataset, at the value in per cent.
        function test_everyRowReachesTheBarOfItsCard() {
            var grid = gridOf([2, 5]);
            var equities = [];
            for (var row = 0; row < 52; ++row) {
                equities.push((row + 1) / 100);
            }
            evolutionFixture.setEquities(5, equities);
            var chart = grid.chartAt(1);
            tryVerify(function() { return chart.chartData.datasets[3].data[51] > 0; }, TestWait.bound);
            var data = chart.chartData;
            compare(data.labels.length, 52);
            for (row = 0; row < 52; ++row) {
                var suit = Math.floor(row / 13);
                var label = ranksDeuceFirst.charAt(row % 13) + ["\u2666", "\u2665", "\u2660",
                                                                "\u2663"][suit];
                var bar = data.labels.indexOf(label);
                verify(bar >= 0, label);
                for (var dataset = 0; dataset < 4; ++dataset) {
                    if (dataset === suit) {
                        fuzzyCompare(data.datasets[dataset].data[bar], row + 1, 1e-9);
                    } else {
                        compare(data.datasets[dataset].data[bar], 0, label + " in " + dataset);
                    }
                }
            }
            compare(data.labels[0], "A\u2666");
            compare(data.labels[51], "2\u2663");
            // The other chart's player has no results: all bars stay at 0.
            var other = grid.chartAt(0).chartData;
            for (var d = 0; d < 4; ++d) {
                compare(other.datasets[d].data.filter(function(v) { return v !== 0; }).length, 0);
            }
        }

        function test_sevenOfHeartsIsBar29() {
            compare(Evolution.barOfRow(18), 29);
            compare(Evolution.datasetOfRow(18), 1);
            compare(Evolution.cardLabels()[29], "7\u2665");
            var grid = gridOf([0, 1]);
            var equities = noResults();
            equities[18] = 0.42;  // the seven of hearts: 13 + 5
            evolutionFixture.setEquities(0, equities);
            var chart = grid.chartAt(0);
            tryVerify(function() { return chart.chartData.datasets[1].data[29] > 0; }, TestWait.bound);
            fuzzyCompare(chart.chartData.datasets[1].data[29], 42, 1e-9);
            settle(chart);
            var element = chart.jsChart.getDatasetMeta(1).data[29];
            var yScale = chart.jsChart.scales["y-axis-1"];
            fuzzyCompare(element._view.y, yScale.getPixelForValue(42), 1e-6);
        }

        // The y labels stand apart at every chart height: every 5 % where the axis has the room
        // for 21 labels a line of their font and a gap apart, otherwise fewer at a larger step
        // that is a multiple of 5, from 0 to 100, never closer than a line of their font.
        function test_yLabelsStandApart_data() {
            return [
                { tag: "two players, small screen", players: [0, 1], height: 330 },
                { tag: "three players, small screen", players: [0, 1, 2], height: 330 },
                { tag: "three players", players: [0, 1, 2], height: 600 },
                { tag: "two players, tall", players: [0, 1], height: 1400 }
            ];
        }
        function test_yLabelsStandApart(data) {
            scene.height = data.height;
            var grid = gridOf(data.players);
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
            scene.height = 600;
        }

        function test_cardTextsShowSuitSymbols_data() {
            return [
                {tag: "hand", text: "AhKd", shown: "A\u2665K\u2666"},
                {tag: "board", text: "Ts9s2c", shown: "T\u26609\u26602\u2663"},
                {tag: "words stay", text: "dead: Qh", shown: "dead: Q\u2665"},
                {tag: "empty", text: "", shown: ""}
            ];
        }
        function test_cardTextsShowSuitSymbols(data) {
            compare(Evolution.cardSymbols(data.text), data.shown);
        }

        function test_tooltipNamesTheCardWithItsSuitSymbol() {
            var grid = gridOf([0, 1]);
            var equities = noResults();
            equities[18] = 0.42;
            evolutionFixture.setEquities(0, equities);
            var chart = grid.chartAt(0);
            tryVerify(function() { return chart.chartData.datasets[1].data[29] > 0; }, TestWait.bound);
            settle(chart);
            var element = chart.jsChart.getDatasetMeta(1).data[29];
            var x = element._model.x;
            var y = (element._model.y + element._model.base) / 2;
            mouseMove(chart, x, y - 1);
            mouseMove(chart, x, y);
            var tooltip = chart.jsChart.tooltip;
            compare(tooltip._model.opacity, 1);
            compare(tooltip._model.title, ["7\u2665"]);
            compare(tooltip._model.body[0].lines, ["Equity: 42.00 %"]);
            mouseMove(scene, 1, 1);
        }

        // A result that arrives while a chart animates is not lost: the chart takes it when its
        // animation ends, so it ends on the latest figures even when no further result follows.
        function test_latestResultDrawnAfterARunEndedDuringAnAnimation() {
            var grid = gridOf([0, 1]);
            var chart = grid.chartAt(0);
            chart.animationDuration = 1e7;
            var equities = noResults();
            equities[50] = 0.10;
            evolutionFixture.setEquities(0, equities);
            tryVerify(function() { return chart.animationRunning; }, TestWait.bound);
            var bar = Evolution.barOfRow(50);
            var dataset = Evolution.datasetOfRow(50);
            fuzzyCompare(chart.chartData.datasets[dataset].data[bar], 10, 1e-9);

            // The final result of the run arrives during the animation: the chart skips it.
            equities[50] = 0.20;
            evolutionFixture.setEquities(0, equities);
            wait(0);
            waitForRendering(chart);
            fuzzyCompare(chart.chartData.datasets[dataset].data[bar], 10, 1e-9);
            verify(grid.pendingCharts[0] === true);

            // The animation ends: the chart takes the latest result and draws it.
            progressAnimation(chart).complete();
            tryVerify(function() {
                return Math.abs(chart.chartData.datasets[dataset].data[bar] - 20) < 1e-9;
            }, TestWait.bound);
            progressAnimation(chart).complete();
            tryCompare(chart, "chartAnimationProgress", 1, TestWait.bound);
            waitForRendering(chart);
            var element = chart.jsChart.getDatasetMeta(dataset).data[bar];
            fuzzyCompare(element._view.y, chart.jsChart.scales["y-axis-1"].getPixelForValue(20),
                         1e-6);
            verify(grid.pendingCharts[0] === undefined);
        }

        // The bars take their width from their neighbours: on the evenly spaced cards that is
        // exactly the geometry of the library's default width rule.
        function test_flexibleBarsHaveTheDefaultGeometry() {
            var grid = gridOf([0]);
            var chart = grid.chartAt(0);
            var datasets = chart.chartData.datasets;
            for (var d = 0; d < 4; ++d) {
                compare(datasets[d].barThickness, "flex");
                for (var bar = d; bar < 52; bar += 4) {
                    datasets[d].data[bar] = 10 + bar;
                }
            }
            function geometry() {
                chart.jsChart.update();
                var shapes = [];
                for (var d = 0; d < 4; ++d) {
                    chart.jsChart.getDatasetMeta(d).data.forEach(function(element) {
                        shapes.push([element._model.x, element._model.width, element._model.y]);
                    });
                }
                return shapes;
            }
            var flexible = geometry();
            for (d = 0; d < 4; ++d) {
                datasets[d].barThickness = undefined;
            }
            var standard = geometry();
            for (d = 0; d < 4; ++d) {
                datasets[d].barThickness = "flex";
            }
            compare(flexible.length, 208);
            for (var i = 0; i < flexible.length; ++i) {
                for (var k = 0; k < 3; ++k) {
                    fuzzyCompare(flexible[i][k], standard[i][k], 1e-9);
                }
            }
            verify(flexible[0][1] > 1, "bars have a width");
        }

        function test_renamingChangesTheTitleAtOnce() {
            var grid = gridOf([0, 1]);
            var names = [];
            for (var player = 0; player < 10; ++player) {
                names.push("Player " + (player + 1));
            }
            names[1] = "Villain";
            evolutionFixture.setPlayerNames(names);
            grid.updatePlayerNames();
            compare(grid.chartAt(1).jsChart.options.title.text, "Villain");
            compare(grid.chartAt(0).jsChart.options.title.text, "Player 1");
            names[1] = "Player 2";
            evolutionFixture.setPlayerNames(names);
        }

        // A rename undone and redone, each followed by a chart built anew on a new context (its
        // dock hidden and shown): the title is always the current name.
        function test_titleFollowsUndoAndRedoOfARenameAcrossRebuilds() {
            var names = [];
            for (var player = 0; player < 10; ++player) {
                names.push("Player " + (player + 1));
            }
            names[1] = "Villain";
            evolutionFixture.setPlayerNames(names);
            var grid = gridOf([0, 1]);
            var chart = grid.chartAt(1);
            var holder = chart.parent;
            var steps = ["Player 2", "Villain", "Player 2"];
            for (var i = 0; i < steps.length; ++i) {
                names[1] = steps[i];
                evolutionFixture.setPlayerNames(names);
                grid.updatePlayerNames();
                compare(chart.jsChart.options.title.text, steps[i]);
                var before = chart.jsChart;
                chart.parent = null;
                chart.parent = holder;
                chart.requestPaint();
                tryVerify(function() { return chart.jsChart !== undefined && chart.jsChart !== before; },
                          TestWait.bound, "the chart is built on the new context");
                settle(chart);
                compare(chart.jsChart.options.title.text, steps[i], "after the rebuild");
            }
        }

        // The parts of a laid out chart one below the other, none over another: title, legend,
        // plot, and the x axis with room for its tick labels and its title (the height the
        // library asks for; given less, it draws the title over the labels). Empty when so.
        function overlapsOf(chart) {
            var c = chart.jsChart;
            var x = c.scales["x-axis-0"];
            var found = [];
            if (c.titleBlock && c.titleBlock.bottom > c.legend.top + 0.5)
                found.push("title over the legend");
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

        // Charts keep the height at which they read: on a short panel (three players in the
        // small screen's layouts) they keep it and the panel scrolls, the badge clear of the
        // scroll bar; a tall panel shares its height as before, without scrolling.
        function test_chartsKeepAReadableHeightAndThePanelScrolls_data() {
            return [
                { tag: "three players, 1280 x 800", players: [0, 1, 2], height: 250, scrolls: true },
                { tag: "three players, very short", players: [0, 1, 2], height: 120, scrolls: true },
                { tag: "ten players", players: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9], height: 500,
                  scrolls: true },
                { tag: "three players, tall", players: [0, 1, 2], height: 900, scrolls: false }
            ];
        }
        function test_chartsKeepAReadableHeightAndThePanelScrolls(data) {
            scene.height = data.height;
            var grid = gridOf(data.players);
            var area = grid.scrollArea;
            var bar = findChild(grid, "chartScrollBar");
            compare(area.height, data.height);
            compare(bar.visible, data.scrolls);
            compare(area.interactive, data.scrolls);
            fuzzyCompare(area.contentHeight,
                         Math.max(data.height, grid.rows * grid.minimumChartHeight), 1e-9);
            for (var k = 0; k < grid.chartCount; ++k) {
                var chart = grid.chartAt(k);
                verify(chart.height >= grid.minimumChartHeight - 1e-9, "chart " + k);
                // Beside the scroll bar, not under it.
                verify(chart.mapToItem(grid, chart.width, 0).x
                       <= (data.scrolls ? bar.mapToItem(grid, 0, 0).x : grid.width) + 1e-9);
                compare(overlapsOf(chart), "", "chart " + k + ", " + chart.height + " high");
            }
            // The last chart comes into view at the end of the scroll.
            area.contentY = area.contentHeight - area.height;
            var last = grid.chartAt(grid.chartCount - 1);
            var bottom = last.mapToItem(grid, 0, last.height).y;
            fuzzyCompare(bottom, data.height, 1e-6);
            area.contentY = 0;
            scene.height = 600;
        }

        // A chart drawn alone at any height draws a y label only at its own value's place, inside
        // the plot; on a plot shorter than a line of the labels' font, none.
        function test_yLabelsOnlyAtTheirValuesPlaces_data() {
            return [
                { tag: "tiny", height: 60 },
                { tag: "short", height: 100 },
                { tag: "readable", height: 200 }
            ];
        }
        function test_yLabelsOnlyAtTheirValuesPlaces(data) {
            var chart = createTemporaryObject(loneChart, scene, { "width": 400,
                                                                  "height": data.height });
            settle(chart);
            var scale = chart.jsChart.scales["y-axis-1"];
            var line = (scale.options.ticks.fontSize || 12) * 1.2;
            var drawn = scale._ticksToDraw;
            if (scale.bottom - scale.top < line)
                compare(drawn.length, 0, "plot " + (scale.bottom - scale.top) + " high");
            for (var t = 0; t < drawn.length; ++t) {
                var value = Number(drawn[t].value);
                var pixel = scale.getPixelForTick(drawn[t]._index || t);
                fuzzyCompare(pixel, scale.getPixelForValue(value), 0.5, "label " + value);
                verify(pixel >= scale.top - 0.5 && pixel <= scale.bottom + 0.5, "label " + value);
            }
        }

        function test_forceReloadBuildsEveryChartAgain() {
            var grid = gridOf([0, 1, 2]);
            grid.forceReload();
            compare(grid.chartCount, 3);
            for (var k = 0; k < 3; ++k) {
                settle(grid.chartAt(k));
            }
        }

        function test_gridLinesFollowTheTheme() {
            compare(Evolution.gridLineColor(0.1), "#333");
            compare(Evolution.gridLineColor(0.79), "#333");
            compare(Evolution.gridLineColor(0.8), "#ccc");
            compare(Evolution.gridLineColor(1.0), "#ccc");
            var grid = gridOf([0, 1]);
            var options = grid.chartAt(0).jsChart.options;
            compare(options.scales.yAxes[0].ticks.min, 0);
            compare(options.scales.yAxes[0].ticks.max, 100);
            compare(options.scales.yAxes[0].ticks.stepSize, 5);
            compare(options.scales.yAxes[0].id, "y-axis-1");
            compare(options.scales.xAxes[0].stacked, true);
            compare(grid.chartAt(0).animationDuration, 90);
        }
    }
}

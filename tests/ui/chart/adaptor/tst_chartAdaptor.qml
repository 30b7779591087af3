import QtQuick 2.15
import QtTest 1.15
import CorvaneTest 1.0
import "qrc:/resources/qml/libs/Plotweave"
import "qrc:/resources/qml/libs/Plotweave/chartAdaptor.js" as ChartLibrary

Item {
    id: scene

    width: 420
    height: 320

    Component {
        id: barChart

        Chart {
            x: 40
            y: 40
            width: 300
            height: 200
            chartType: "bar"
            chartData: ({labels: ["a", "b", "c"],
                         datasets: [{label: "first", data: [10, 0, 30], backgroundColor: "#8080ff"}]})
            chartOptions: ({
                maintainAspectRatio: false,
                responsive: true,
                scales: {yAxes: [{ticks: {min: 0, max: 100, stepSize: 10}}]}
            })
        }
    }

    Component {
        id: scatterChart

        Chart {
            x: 40
            y: 40
            width: 300
            height: 200
            chartType: "scatter"
            animationDuration: 0
            chartData: ({datasets: [{label: "first", showLine: true, lineTension: 0, fill: false,
                                     pointRadius: 0, borderColor: "#f77",
                                     data: [{x: 10, y: 90}, {x: 50, y: 40}]}]})
            chartOptions: ({
                maintainAspectRatio: false,
                responsive: true,
                scales: {xAxes: [{ticks: {min: 0, max: 100}}], yAxes: [{ticks: {min: 0, max: 100}}]}
            })
        }
    }

    // Every chart stands in a holder item of its own (a canvas created straight under the scene
    // keeps its image alive past its own end in Qt 5.15).
    Component {
        id: holderComponent

        Item {}
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    TestCase {
        name: "ChartAdaptor"
        when: windowShown

        // A settled chart: built at its first paint, its first animation over, drawn at 1.
        function settledChart(properties, duration) {
            var chart = createChart(properties || {animationDuration: 30});
            verify(chart !== null);
            tryVerify(function() { return chart.jsChart !== undefined; }, TestWait.bound, "the chart is built");
            tryVerify(function() { return !chart.animationRunning; }, TestWait.bound, "the first animation ends");
            chart.jsChart.draw(1);
            if (duration !== undefined) {
                chart.animationDuration = duration;
            }
            return chart;
        }

        function createChart(properties) {
            var holder = createTemporaryObject(holderComponent, scene);
            return barChart.createObject(holder, properties || {});
        }

        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, scene, {target: target, signalName: signalName});
        }

        function bar(chart, index) {
            return chart.jsChart.getDatasetMeta(0).data[index];
        }


        function test_buildsOnceAtTheFirstPaint() {
            var chart = createChart({animationDuration: 30});
            var builds = spyOn(chart, "jsChartChanged");
            compare(chart.jsChart, undefined);
            tryVerify(function() { return builds.count > 0; }, TestWait.bound);
            // Repaints, animation steps and mouse events reuse the chart.
            tryVerify(function() { return !chart.animationRunning; }, TestWait.bound);
            chart.requestPaint();
            waitForRendering(chart);
            mouseMove(chart, 100, 100);
            waitForRendering(chart);
            compare(builds.count, 1);
            verify(chart.jsChart !== null);
            compare(chart.memorizedData, chart.chartData);
            compare(chart.memorizedOptions, chart.chartOptions);
            compare(chart.jsChart.width, 300);
            compare(chart.jsChart.height, 200);
        }

        // The eased progress places every element between where it was drawn and its target.
        function test_animatesFromTheDrawnState() {
            var chart = settledChart({animationDuration: 30, animationEasingType: Easing.Linear}, 1e7);
            var element = bar(chart, 1);
            var start = element._view.y;
            chart.chartData.datasets[0].data[1] = 100;
            chart.animateToNewData();
            compare(chart.chartAnimationProgress, 0.1);
            var target = element._model.y;
            verify(target < start - 100, "the bar grows");
            compare(element._view.y, start, "update alone draws nothing");

            chart.jsChart.draw(0.3);
            fuzzyCompare(element._view.y, start + (target - start) * 0.3, 1e-9);
            var midway = element._view.y;

            // A restart continues from the mid-way point, not from the start or the old target.
            chart.chartData.datasets[0].data[1] = 50;
            chart.animateToNewData();
            var secondTarget = element._model.y;
            chart.jsChart.draw(0.5);
            fuzzyCompare(element._view.y, midway + (secondTarget - midway) * 0.5, 1e-9);
            chart.jsChart.draw(1);
            compare(element._view.y, secondTarget);
            // The untouched bars stay where they are.
            compare(bar(chart, 0)._view.y, bar(chart, 0)._model.y);
        }

        function test_restartBeginsAgainAtOneTenth() {
            // The first animation starts from 0.5 and, being this long, stays near it.
            var chart = createChart({animationDuration: 1e7, chartAnimationProgress: 0.5,
                                     animationEasingType: Easing.Linear});
            tryVerify(function() { return chart.animationRunning; }, TestWait.bound);
            waitForRendering(chart);
            verify(chart.chartAnimationProgress >= 0.5);
            chart.animateToNewData();
            waitForRendering(chart);
            waitForRendering(chart);
            verify(chart.animationRunning);
            verify(chart.chartAnimationProgress < 0.11, "progress " + chart.chartAnimationProgress);
        }

        function test_settlesAtOneWithOneFinishedSignal() {
            var chart = settledChart({animationDuration: 40});
            var finished = spyOn(chart, "animationFinished");
            chart.chartData.datasets[0].data[2] = 90;
            chart.animateToNewData();
            chart.animateToNewData();  // a second call while running restarts the same animation
            finished.wait(TestWait.bound);
            compare(chart.chartAnimationProgress, 1);
            verify(!chart.animationRunning);
            chart.requestPaint();
            waitForRendering(chart);
            compare(bar(chart, 2)._view.y, bar(chart, 2)._model.y);
            compare(finished.count, 1);
        }

        // A new options object rebuilds at the next paint; a settled progress stays at 1 and the
        // animation started by the build still ends with animationFinished.
        function test_newOptionsRebuildWithoutResettingProgress() {
            var chart = settledChart({animationDuration: 40});
            compare(chart.chartAnimationProgress, 1);
            var builds = spyOn(chart, "jsChartChanged");
            var finished = spyOn(chart, "animationFinished");
            var first = chart.jsChart;
            chart.chartOptions = {maintainAspectRatio: false, responsive: true,
                                  title: {display: true, text: "Rebuilt"}};
            tryVerify(function() { return builds.count === 1; }, TestWait.bound);
            verify(chart.jsChart !== first);
            compare(chart.jsChart.options.title.text, "Rebuilt");
            compare(chart.chartAnimationProgress, 1);
            finished.wait(TestWait.bound);
            compare(chart.chartAnimationProgress, 1);
            compare(builds.count, 1);
            // New data objects rebuild too; a cleared context as well.
            chart.chartData = {labels: ["x"], datasets: [{data: [5]}]};
            chart.requestPaint();
            tryVerify(function() { return builds.count === 2; }, TestWait.bound);
            chart.memorizedContext = undefined;
            chart.requestPaint();
            tryVerify(function() { return builds.count === 3; }, TestWait.bound);
        }

        function test_resizeAdoptsTheNewSizeAtOnce() {
            var chart = settledChart();
            var updates = 0;
            var libraryUpdate = chart.jsChart.update;
            chart.jsChart.update = function() {
                ++updates;
                return libraryUpdate.apply(this, arguments);
            };
            chart.width = 240;
            compare(chart.jsChart.width, 240);
            compare(updates, 1);
            verify(chart.jsChart.chartArea.right <= 240);
            chart.height = 150;
            compare(chart.jsChart.height, 150);
            compare(updates, 2);
            compare(chart.width, 240, "the item keeps its own geometry");
            chart.width = 240;
            chart.jsChart.resize();
            compare(updates, 2, "the same size changes nothing");
        }

        function test_mouseEnterAndOutCarryZero() {
            var chart = settledChart();
            var area = findChild(chart, "chartMouseArea");
            verify(area !== null);
            var seen = [];
            var chartHandler = area.handler;
            verify(chartHandler !== undefined);
            area.handler = function(event) {
                seen.push([event.type, event.x, event.y, event.clientX, event.clientY, event.left,
                           event.top, event.target === chart]);
                chartHandler(event);
            };
            mouseMove(scene, 10, 10);
            seen = [];
            mouseMove(chart, 100, 70);
            mouseMove(chart, 120, 80);
            mouseMove(scene, 5, 5);
            var types = seen.map(function(entry) { return entry[0]; });
            compare(types, ["mouseenter", "mousemove", "mouseout"]);
            compare(seen[0], ["mouseenter", 0, 0, 0, 0, 0, 0, true]);
            compare(seen[1], ["mousemove", 120, 80, 120, 80, 0, 0, true]);
            compare(seen[2], ["mouseout", 0, 0, 0, 0, 0, 0, true]);

            mouseMove(chart, 50, 60);
            seen = [];
            mouseClick(chart, 50, 60);
            compare(seen.map(function(entry) { return entry[0]; }).filter(function(type) {
                return type !== "mousemove";
            }), ["mousedown", "mouseup", "click"]);
            compare(seen[seen.length - 1], ["click", 50, 60, 50, 60, 0, 0, true]);
        }

        function test_hoverShowsTheTooltipAndMouseOutHidesIt() {
            var chart = settledChart({
                animationDuration: 30,
                chartOptions: {
                    maintainAspectRatio: false,
                    responsive: true,
                    scales: {yAxes: [{ticks: {min: 0, max: 100}}]},
                    tooltips: {mode: "nearest", intersect: true, callbacks: {
                        label: function(item) { return "Equity\n" + item.yLabel + " %"; },
                        afterLabel: function() { return "one\ntwo"; }
                    }}
                }
            });
            var element = bar(chart, 2);
            var tooltip = chart.jsChart.tooltip;
            mouseMove(chart, 5, 5);
            mouseMove(chart, 6, 5);
            compare(tooltip._active.length, 0);
            mouseMove(chart, element._model.x, (element._model.y + element._model.base) / 2);
            compare(tooltip._active.length, 1);
            compare(tooltip._model.opacity, 1);
            compare(tooltip._model.body[0].lines, ["Equity", "30 %"]);
            compare(tooltip._model.body[0].after, ["one", "two"]);
            waitForRendering(chart);
            chart.jsChart.draw(1);
            compare(tooltip._view.opacity, 1);

            mouseMove(scene, 2, 2);
            compare(tooltip._active.length, 0);
            compare(tooltip._model.opacity, 0);
        }

        function test_twoChartsStayIndependent() {
            var defaultsBefore = JSON.stringify(ChartLibrary.Chart.defaults);
            var first = settledChart({
                animationDuration: 30,
                chartOptions: {maintainAspectRatio: false, responsive: true,
                               title: {display: true, text: "First"},
                               legend: {display: false},
                               scales: {yAxes: [{gridLines: {color: "#ff0000"}}]}}
            });
            var second = settledChart({animationDuration: 30, y: 250, height: 60});
            verify(first.jsChart !== second.jsChart);
            compare(first.jsChart.options.title.display, true);
            compare(second.jsChart.options.title.display, false);
            compare(first.jsChart.options.legend.display, false);
            compare(second.jsChart.options.legend.display, true);
            compare(first.jsChart.scales["y-axis-0"].options.gridLines.color, "#ff0000");
            verify(second.jsChart.scales["y-axis-0"].options.gridLines.color !== "#ff0000");
            compare(JSON.stringify(ChartLibrary.Chart.defaults), defaultsBefore);

            // Hovering the first leaves the second's tooltip alone; sizes are their own.
            var element = bar(first, 2);
            mouseMove(first, element._model.x, (element._model.y + element._model.base) / 2 - 1);
            mouseMove(first, element._model.x, (element._model.y + element._model.base) / 2);
            compare(first.jsChart.tooltip._active.length, 1);
            compare((second.jsChart.tooltip._active || []).length, 0);
            compare(second.jsChart.height, 60);
            compare(first.jsChart.height, 200);
            compare(Object.keys(ChartLibrary.Chart.instances).length, 0,
                    "no chart is kept in the library's registry");
        }

        // A context that behaves like a canvas for fonts (save/restore keep them) and records
        // the font each text operation really used and how many fonts were parsed.
        function recordingContext() {
            var context = {
                fontValue: "10px sans-serif",
                stack: [],
                parses: 0,
                used: [],
                save: function() { this.stack.push(this.fontValue); },
                restore: function() {
                    if (this.stack.length > 0) {
                        this.fontValue = this.stack.pop();
                    }
                },
                fillText: function(text) { this.used.push(this.fontValue); },
                strokeText: function(text) { this.used.push(this.fontValue); },
                measureText: function(text) {
                    this.used.push(this.fontValue);
                    return {width: text.length};
                },
                fillRect: function() {}
            };
            Object.defineProperty(context, "font", {
                get: function() { return this.fontValue; },
                set: function(value) { ++this.parses; this.fontValue = value; }
            });
            return context;
        }

        // Random sequences of font assignments, save/restore pairs and text operations: through
        // the view every text operation uses the font plain canvas semantics give it, with fewer
        // parses than assignments.
        function test_fontViewKeepsCanvasSemantics() {
            var fonts = ["bold 12px sans", "12px sans", "italic 10px serif"];
            var seed = 12345;
            function next(n) {
                seed = (seed * 1103515245 + 12345) % 2147483648;
                return Math.floor(seed / 65536) % n;
            }
            for (var round = 0; round < 20; ++round) {
                var target = recordingContext();
                var view = ChartLibrary.contextProxy(target, {}).proxy;
                var expected = [];
                var semantic = ["10px sans-serif"];
                var assignments = 0;
                for (var step = 0; step < 300; ++step) {
                    var action = next(6);
                    if (action === 0) {
                        var font = fonts[next(fonts.length)];
                        view.font = font;
                        semantic[semantic.length - 1] = font;
                        ++assignments;
                        compare(view.font, font);
                    } else if (action === 1) {
                        view.save();
                        semantic.push(semantic[semantic.length - 1]);
                    } else if (action === 2 && semantic.length > 1) {
                        view.restore();
                        semantic.pop();
                    } else if (action === 3) {
                        view.measureText("m");
                        expected.push(semantic[semantic.length - 1]);
                    } else {
                        view.fillText("t", 0, 0);
                        expected.push(semantic[semantic.length - 1]);
                    }
                }
                compare(target.used, expected, "round " + round);
                verify(target.parses <= assignments);
            }
        }

        // Tick labels: each in its own save/restore pair in one font, as the library draws them.
        function test_labelsInOneFontParseItOnce() {
            var target = recordingContext();
            var view = ChartLibrary.contextProxy(target, {}).proxy;
            view.font = "bold 14px sans";
            view.fillText("title", 0, 0);
            for (var label = 0; label < 50; ++label) {
                view.save();
                view.font = "12px sans";
                view.fillText("label", 0, 0);
                view.restore();
            }
            view.fillText("after", 0, 0);
            compare(target.used[0], "bold 14px sans");
            compare(target.used[50], "12px sans");
            compare(target.used[51], "bold 14px sans");
            verify(target.parses <= 4, target.parses + " parses");
        }

        // The chart's pixels after drawing it at the given progress.
        function pixelsAt(chart, progress) {
            chart.jsChart.draw(progress);
            return chart.getContext("2d").getImageData(0, 0, chart.width, chart.height).data;
        }

        // How many channel values differ by more than the round trip of kept pixels may change
        // them. Read-back pixels are not premultiplied; a faint edge pixel's colour is only known
        // to its alpha's precision, so colours are compared premultiplied.
        function differingChannels(first, second) {
            compare(first.length, second.length);
            var differing = 0;
            for (var i = 0; i < first.length; i += 4) {
                var alphaFirst = first[i + 3];
                var alphaSecond = second[i + 3];
                if (Math.abs(alphaFirst - alphaSecond) > 2) {
                    ++differing;
                }
                for (var c = 0; c < 3; ++c) {
                    if (Math.abs(first[i + c] * alphaFirst - second[i + c] * alphaSecond) / 255 > 2) {
                        ++differing;
                    }
                }
            }
            return differing;
        }

        // The same drawing by the library itself, which draws every layer.
        function libraryPixelsAt(chart, progress) {
            chart.layerCacheEnabled = false;
            var pixels = pixelsAt(chart, progress);
            chart.layerCacheEnabled = true;
            return pixels;
        }

        // Counts the draws of the layers below the bars until the next update replaces them.
        function countLayerDraws(chart) {
            var counter = {draws: 0};
            chart.jsChart._layers.forEach(function(layer) {
                var draw = layer.draw;
                layer.draw = function() {
                    ++counter.draws;
                    return draw.apply(this, arguments);
                };
            });
            return counter;
        }

        // Frames that put the kept layers back show what a full drawing shows: on the same values,
        // mid-way to new values on the same axes (the layers are kept, not drawn), after a title
        // change with an update, and after an explicit forget (both draw the layers again).
        function test_keptLayersShowWhatAFullDrawingShows() {
            var chart = settledChart({animationDuration: 30,
                                      chartOptions: {maintainAspectRatio: false, responsive: true,
                                                     title: {display: true, text: "First"},
                                                     scales: {yAxes: [{ticks: {min: 0, max: 100}}]}}});
            verify(chart.layerCacheEnabled);
            pixelsAt(chart, 1);
            var counter = countLayerDraws(chart);
            var kept = pixelsAt(chart, 1);
            compare(counter.draws, 0, "the second frame puts the layers back");
            compare(differingChannels(kept, libraryPixelsAt(chart, 1)), 0, "same values");

            chart.chartData.datasets[0].data = [60, 20, 90];
            chart.jsChart.update();
            counter = countLayerDraws(chart);
            var midway = pixelsAt(chart, 0.5);
            compare(counter.draws, 0, "new values on the same axes keep the layers");
            compare(differingChannels(midway, libraryPixelsAt(chart, 0.5)), 0, "new values");
            verify(differingChannels(midway, kept) > 0, "the bars moved");

            chart.jsChart.options.title.text = "Second, a longer title";
            chart.jsChart.update();
            counter = countLayerDraws(chart);
            var retitled = pixelsAt(chart, 1);
            verify(counter.draws > 0, "a new title draws the layers again");
            compare(differingChannels(retitled, libraryPixelsAt(chart, 1)), 0, "new title");

            chart.jsChart.options.title.text = "Third";
            chart.jsChart.forgetLayers();
            counter = countLayerDraws(chart);
            var forgotten = pixelsAt(chart, 1);
            verify(counter.draws > 0, "forgetting draws the layers again");
            compare(differingChannels(forgotten, libraryPixelsAt(chart, 1)), 0, "forgotten");
            verify(differingChannels(forgotten, retitled) > 0, "the title changed");
        }

        // Counts the layouts of the chart's boxes from now on.
        function countLayouts(chart) {
            var counter = {layouts: 0};
            var layout = chart.jsChart.updateLayout;
            chart.jsChart.updateLayout = function() {
                ++counter.layouts;
                return layout.apply(this, arguments);
            };
            return counter;
        }

        function pointModels(chart) {
            return chart.jsChart.getDatasetMeta(0).data.map(function(point) {
                return [point._model.x, point._model.y];
            });
        }

        // A settled point shows its model itself, not a copy; new points still animate from
        // where the point was drawn, step by step as the library's own transition does, and
        // settle on the new model.
        function test_settledPointsShowTheirModel() {
            var holder = createTemporaryObject(holderComponent, scene);
            var chart = scatterChart.createObject(holder);
            tryVerify(function() { return chart.jsChart !== undefined; }, TestWait.bound, "the chart is built");
            tryVerify(function() { return !chart.animationRunning; }, TestWait.bound);
            chart.jsChart.draw(1);
            var point = chart.jsChart.getDatasetMeta(0).data[1];
            verify(point._view === point._model);
            var start = point._view.y;

            chart.chartData.datasets[0].data = [{x: 10, y: 90}, {x: 50, y: 80}];
            chart.jsChart.updatePoints();
            var target = point._model.y;
            verify(target < start - 50, "the point rises");
            compare(point._view.y, start, "update alone draws nothing");
            // The library's transition on a copy of the same element is the oracle.
            var libraryTransition =
                ChartLibrary.Chart.elements.Point.prototype.transition.$libraryTransition;
            var copy = {_model: point._model, _view: {x: point._view.x, y: point._view.y},
                        _start: null};
            chart.jsChart.draw(0.4);
            libraryTransition.call(copy, 0.4);
            verify(point._view !== point._model);
            fuzzyCompare(point._view.y, start + (target - start) * 0.4, 1e-9);
            fuzzyCompare(point._view.y, copy._view.y, 1e-9);
            chart.jsChart.draw(1);
            verify(point._view === point._model);
            compare(point._view.y, target);
            compare(point._start, null);
        }

        // New points alone keep the layout where every scale's range is fixed and the datasets
        // and the size are the same, and place and draw the points as a full update does; other
        // changes, and scales without a fixed range, lay the chart out again.
        function test_newPointsKeepTheLayoutOnlyWhereItCannotChange() {
            var holder = createTemporaryObject(holderComponent, scene);
            var chart = scatterChart.createObject(holder);
            tryVerify(function() { return chart.jsChart !== undefined; }, TestWait.bound, "the chart is built");
            tryVerify(function() { return !chart.animationRunning; }, TestWait.bound);
            var counter = countLayouts(chart);
            var points = [];
            for (var i = 0; i < 40; ++i) {
                points.push({x: i * 2.5, y: 95 - i * 2});
            }
            chart.chartData.datasets[0].data = points;
            chart.animateToNewPoints();
            compare(counter.layouts, 0, "new points keep the layout");
            var placed = pointModels(chart);
            compare(placed.length, 40);
            var drawn = pixelsAt(chart, 1);
            chart.jsChart.update();
            compare(counter.layouts, 1);
            compare(pointModels(chart), placed, "placed as by a full update");
            compare(differingChannels(drawn, libraryPixelsAt(chart, 1)), 0, "drawn as after a full update");

            chart.chartData.datasets[0].label = "renamed";
            chart.animateToNewPoints();
            compare(counter.layouts, 2, "a new dataset label lays the chart out");
            chart.width = 280;
            tryVerify(function() { return counter.layouts >= 3; }, TestWait.bound, "the resize lays it out");
            var resized = counter.layouts;
            chart.animateToNewPoints();
            compare(counter.layouts, resized, "after the resize's own layout the points keep it");

            var bars = settledChart();
            var barLayouts = countLayouts(bars);
            bars.chartData.datasets[0].data = [20, 40, 60];
            bars.animateToNewPoints();
            compare(barLayouts.layouts, 1, "a category axis has no fixed range: a full update");
        }

        // Bars of value 0 are not drawn at all; with a border they would still clip the canvas to
        // their empty outline. The picture is the library's own.
        function test_barsOfValueZeroLeaveThePictureAsItWas() {
            var chart = settledChart({chartData: {labels: ["a", "b", "c", "d"], datasets: [{
                label: "first", data: [10, 0, 30, 0], borderWidth: 2, borderColor: "#000000",
                backgroundColor: "#8080ff"}]}});
            chart.layerCacheEnabled = false;
            var rectangle = ChartLibrary.Chart.elements.Rectangle.prototype;
            var skipping = rectangle.draw;
            var skipped = pixelsAt(chart, 1);
            rectangle.draw = skipping.$libraryDraw;
            try {
                var full = pixelsAt(chart, 1);
            } finally {
                rectangle.draw = skipping;
            }
            compare(differingChannels(skipped, full), 0);
            verify(bar(chart, 0)._view.base - bar(chart, 0)._view.y > 0);
            compare(bar(chart, 1)._view.base - bar(chart, 1)._view.y, 0);

            // Mid-way to new values every bar stands where the library's own steps put it: one
            // shrinking to 0, one staying at 0, one growing from 0.
            function heightsMidway(transition) {
                var rectangle = ChartLibrary.Chart.elements.Rectangle.prototype;
                var own = rectangle.transition;
                rectangle.transition = transition || own;
                try {
                    chart.chartData.datasets[0].data = [10, 0, 30, 0];
                    chart.jsChart.update();
                    chart.jsChart.draw(1);
                    chart.chartData.datasets[0].data = [0, 0, 30, 20];
                    chart.jsChart.update();
                    chart.jsChart.draw(0.5);
                } finally {
                    rectangle.transition = own;
                }
                var heights = [];
                for (var i = 0; i < 4; ++i) {
                    heights.push(bar(chart, i)._view.base - bar(chart, i)._view.y);
                }
                return heights;
            }
            var libraryTransition =
                ChartLibrary.Chart.elements.Rectangle.prototype.transition.$libraryTransition;
            var ours = heightsMidway();
            compare(ours, heightsMidway(libraryTransition));
            verify(ours[0] > 0 && ours[3] > 0, "shrinking and growing bars are mid-way");
            compare(ours[1], 0);
        }

        // A canvas taken out of its window (a dock hidden while the layout changes) loses its 2D
        // context; sizes, data and titles that change meanwhile leave the lost context alone, and
        // back in a window the chart is built anew on the new context and draws again.
        function test_lostContextIsLeftAloneAndReplaced() {
            var chart = settledChart();
            var holder = chart.parent;
            var lost = chart.jsChart;
            chart.parent = null;
            chart.width = 240;
            chart.height = 150;
            chart.animateToNewData();
            verify(chart.jsChart === undefined || chart.jsChart === lost);
            chart.parent = holder;
            chart.requestPaint();
            tryVerify(function() { return chart.jsChart !== undefined && chart.jsChart !== lost; },
                      TestWait.bound, "a new chart on the new context");
            tryVerify(function() { return !chart.animationRunning; }, TestWait.bound);
            compare(chart.jsChart.width, 240);
            compare(chart.jsChart.height, 150);
        }

        function test_noContextBuildsNothing() {
            compare(ChartLibrary.build(null, {type: "bar", data: {datasets: []}}), null);
            compare(ChartLibrary.build({}, {type: "bar", data: {datasets: []}}), null);
            ChartLibrary.bindEvents(null, function() { fail("no handler without a chart"); });
        }
    }

    Canvas {
        id: dashCanvas

        x: 0
        y: 260
        width: 100
        height: 40

        property int paints: 0

        onPaint: {
            ++paints;
            var context = getContext("2d");
            context.fillStyle = "#ffffff";
            context.fillRect(0, 0, width, height);
            context.strokeStyle = "#000000";
            context.lineWidth = 2;
            context.setLineDash([4, 4]);
            context.beginPath();
            context.moveTo(0, 10);
            context.lineTo(100, 10);
            context.stroke();
            context.setLineDash([]);
            context.beginPath();
            context.moveTo(0, 30);
            context.lineTo(100, 30);
            context.stroke();
        }
    }

    TestCase {
        name: "CanvasLineDash"
        when: windowShown

        // An empty dash pattern after a dashed stroke draws a solid line on Qt's canvas.
        function test_emptyPatternDrawsSolid() {
            dashCanvas.requestPaint();
            tryVerify(function() { return dashCanvas.paints > 0; }, TestWait.bound);
            var pixels = dashCanvas.getContext("2d").getImageData(0, 0, 100, 40).data;
            function red(x, y) {
                return pixels[(y * 100 + x) * 4];
            }
            compare(red(50, 20), 255, "painted white between the lines");
            var gapsOfTheDashedLine = 0;
            for (var x = 4; x < 96; ++x) {
                verify(red(x, 30) < 100, "the solid line has a gap at " + x);
                if (red(x, 10) > 200) {
                    ++gapsOfTheDashedLine;
                }
            }
            verify(gapsOfTheDashedLine > 20, "the first line is dashed");
        }
    }
}

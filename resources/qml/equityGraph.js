.pragma library
.import "helperFunctions.js" as Helpers
.import "equityEvolution.js" as Evolution

// Helpers of the equity graph charts: the players' line colours, hand texts, the grid shape, the
// chart options and the tooltip lines.

// Line colour of player 0 to 9.
var LINE_COLORS = ['#f77', '#77f', '#7d7', '#dd7', '#f7f', '#7ff', '#fa7', '#7af', '#f7a', '#aaa'];
var RANKS_ASCENDING = "23456789TJQKA";
var SUIT_LETTERS = "dhsc";
var SUIT_SIGNS = ["\u2666", "\u2665", "\u2660", "\u2663"];  // diamond, heart, spade, club

// Columns and rows of the grid for n charts.
function gridShape(n) {
    if (n <= 1) {
        return [1, 1];
    }
    if (n <= 4) {
        return [1, n];
    }
    if (n <= 6) {
        return [2, 3];
    }
    if (n <= 8) {
        return [2, 4];
    }
    return [3, 4];
}

// A hand's two cards ("KdAh") as the tooltip shows them: the higher rank first (on equal ranks
// the second card first), suit letters as suit signs ("A♥K♦"). Texts of three characters or
// fewer stay as they are.
function handText(cards) {
    var text = String(cards);
    if (text.length <= 3) {
        return text;
    }
    var first = text.substr(0, 2);
    var second = text.substr(2, 2);
    var ordered = RANKS_ASCENDING.indexOf(first.charAt(0)) > RANKS_ASCENDING.indexOf(second.charAt(0))
            ? first + second : second + first;
    var shown = "";
    for (var i = 0; i < ordered.length; ++i) {
        var suit = i % 2 === 1 ? SUIT_LETTERS.indexOf(ordered.charAt(i)) : -1;
        shown += suit >= 0 ? SUIT_SIGNS[suit] : ordered.charAt(i);
    }
    return shown;
}

function gridLineColor(baseRed) {
    return Evolution.gridLineColor(baseRed);
}

function textColor(baseRed) {
    return Evolution.textColor(baseRed);
}

// The two cards of every hand index, read once from a result model (handCards).
var handCardTexts = null;

// One point of a player's line: x and y in per cent, the hand's index and its hand-type group.
// The hand's cards ("card") and the group as text ("selectionGroup") are made when asked for (a
// tooltip): a point holds no texts of its own, which keeps the points of ten charts light for
// the script engine's garbage collector.
function ChartPoint(x, y, hand, group) {
    this.x = x;
    this.y = y;
    this.hand = hand;
    this.group = group;
}
Object.defineProperty(ChartPoint.prototype, "card", {
    get: function() {
        return handCardTexts !== null && this.hand >= 0 && this.hand < handCardTexts.length
                ? handCardTexts[this.hand] : "";
    }
});
Object.defineProperty(ChartPoint.prototype, "selectionGroup", {
    get: function() {
        return String(this.group);
    }
});

// The points of one player column of the result model (see chartColumn), hands without an
// equity left out.
function chartPoints(model, column) {
    if (handCardTexts === null) {
        handCardTexts = model.handCards();
    }
    var lists = model.chartColumn(column);
    var xs = lists[0];
    var ys = lists[1];
    var hands = lists[2];
    var groups = lists[3];
    var points = [];
    for (var row = 0; row < xs.length; ++row) {
        var y = ys[row];
        if (!isFinite(y)) {
            continue;
        }
        points.push(new ChartPoint(xs[row] * 100, y * 100, hands[row], groups[row]));
    }
    return points;
}

// One player's line, without points.
function createDataset(name, player) {
    return {label: name, showLine: true, lineTension: 0, borderWidth: 2, fill: false, data: [],
            pointRadius: 0, pointHitRadius: 4, pointHoverRadius: 3,
            borderColor: LINE_COLORS[player], pointBackgroundColor: LINE_COLORS[player]};
}

// The radius of a line's points: none on a line, but a line of a single point (a range of one
// hand) would draw no mark at all, so that point is drawn.
var SINGLE_POINT_RADIUS = 3;
function pointRadiusFor(points) {
    return points.length === 1 ? SINGLE_POINT_RADIUS : 0;
}

// The tooltip lines after the (empty) label line: hand, equity and, with a band of the point's
// group, the group's label and its non-zero figures. texts holds the translated captions.
function tooltipLines(point, band, texts) {
    var lines = [texts.hand + ": " + handText(point.card),
                 texts.equity + ": " + Number(point.y).toFixed(2) + "%"];
    if (!band) {
        return lines;
    }
    lines.push(texts.group + band.label);
    var figures = [[texts.minimum, band.minEquity], [texts.average, band.averageEquity],
                   [texts.maximum, band.maxEquity]];
    for (var i = 0; i < figures.length; ++i) {
        if (Number(figures[i][1]) !== 0) {
            lines.push(figures[i][0] + Number(figures[i][1]).toFixed(2) + "%");
        }
    }
    return lines;
}

// Keeps a tooltip within its chart: Chart.js places it below or above the point, which in a short
// chart can put its lower or upper part beyond the chart's edge. Moved, the tooltip loses its
// caret, which would point away from the box.
function keepTooltipInside(model, chartWidth, chartHeight) {
    if (!model || model.opacity === 0) {
        return;
    }
    var y = Math.max(0, Math.min(model.y, chartHeight - model.height));
    var x = Math.max(0, Math.min(model.x, chartWidth - model.width));
    if (y !== model.y || x !== model.x) {
        model.y = y;
        model.x = x;
        model.caretSize = 0;
    }
}

// The text cut in its middle with an ellipsis ("\u2026") so that measure(text) stays within room
// pixels: its start and its end stay, as in the widgets' and the scenes' texts. Never cut within
// a character; the whole text when it fits.
function elideMiddle(text, room, measure) {
    text = String(text);
    if (measure(text) <= room) {
        return text;
    }
    var characters = Array.from(text);
    // The most characters kept (half before the ellipsis, half after) that fit: a binary search.
    var low = 0;
    var high = characters.length;
    function shown(kept) {
        var head = Math.ceil(kept / 2);
        var tail = kept - head;
        return characters.slice(0, head).join("") + "\u2026"
               + (tail > 0 ? characters.slice(characters.length - tail).join("") : "");
    }
    while (low < high) {
        var middle = Math.ceil((low + high) / 2);
        if (measure(shown(middle)) <= room) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return shown(low);
}

// The font string of the legend's labels, as the library draws them.
function legendFont(chart) {
    var options = chart.options;
    var labels = (options.legend && options.legend.labels) || {};
    var size = labels.fontSize || options.defaultFontSize || 12;
    var style = labels.fontStyle || options.defaultFontStyle || "normal";
    var family = labels.fontFamily || options.defaultFontFamily || "sans-serif";
    return style + " " + size + "px " + family;
}

// The legend's entries: each player's colour box and name, a name wider than the chart leaves
// beside its box cut in its middle (so that the box and both ends of the name stay in the
// chart); wholeText keeps the name, for the tip.
function legendLabels(chart) {
    var labels = (chart.options.legend && chart.options.legend.labels) || {};
    var size = labels.fontSize || chart.options.defaultFontSize || 12;
    var boxWidth = labels.boxWidth || 40;
    var padding = labels.padding !== undefined ? labels.padding : 10;
    var room = Math.max(size, chart.width - boxWidth - size / 2 - 3 * padding);
    var context = chart.ctx;
    context.save();
    context.font = legendFont(chart);
    var measure = function(text) { return context.measureText(text).width; };
    var datasets = chart.data.datasets;
    var items = [];
    for (var i = 0; i < datasets.length; ++i) {
        var dataset = datasets[i];
        var whole = dataset.label === undefined ? "" : String(dataset.label);
        items.push({text: elideMiddle(whole, room, measure), wholeText: whole,
                    fillStyle: dataset.pointBackgroundColor, strokeStyle: dataset.borderColor,
                    lineWidth: dataset.borderWidth, hidden: !chart.isDatasetVisible(i),
                    datasetIndex: i});
    }
    context.restore();
    return items;
}

// The options of one chart; texts come translated from the caller, bandOf(point) finds the band
// of a point's group (or nothing), legendHovered(entry) hears of the legend entry under the
// pointer (null when it leaves the entries).
function createOptions(gridColor, fontColor, texts, bandOf, legendHovered) {
    var text = fontColor || "#666";
    var hovered = legendHovered || function() {};
    return {
        maintainAspectRatio: false,
        responsive: true,
        legend: {labels: {fontColor: text, generateLabels: legendLabels},
                 onHover: function(event, item) { hovered(item); },
                 onLeave: function() { hovered(null); }},
        scales: {
            xAxes: [{stacked: true, gridLines: {color: gridColor},
                     ticks: {min: 0, max: 100, fontColor: text},
                     scaleLabel: {display: true, labelString: texts.xAxis, fontColor: text}}],
            yAxes: [{id: "y-axis-1", position: "left", gridLines: {color: gridColor},
                     ticks: {min: 0, max: 100, stepSize: 5, fontColor: text,
                             autoSkip: false, percentLabelsApart: true},
                     scaleLabel: {display: true, labelString: texts.yAxis, fontColor: text}}]
        },
        tooltips: {
            mode: "nearest",
            intersect: true,
            custom: function(model) {
                keepTooltipInside(model, this._chart.width, this._chart.height);
            },
            callbacks: {
                title: function(items, data) {
                    if (items.length === 0) {
                        return "";
                    }
                    // A long name is cut in its middle to the chart's width.
                    var label = data.datasets[items[0].datasetIndex].label;
                    var chart = this ? this._chart : undefined;
                    if (!chart || !chart.ctx) {
                        return label;
                    }
                    var context = chart.ctx;
                    context.save();
                    context.font = "bold " + legendFont(chart).replace(/^\S+ /, "");
                    var name = elideMiddle(label, chart.width - 40,
                                           function(t) { return context.measureText(t).width; });
                    context.restore();
                    return name;
                },
                label: function() {
                    return "";
                },
                afterLabel: function(item, data) {
                    var point = data.datasets[item.datasetIndex].data[item.index];
                    return tooltipLines(point, bandOf(point), texts);
                },
                labelColor: function(item, chart) {
                    var colour = chart.data.datasets[item.datasetIndex].borderColor;
                    return {borderColor: colour, backgroundColor: colour};
                }
            }
        }
    };
}

// The plugins of every chart: y labels that stand apart at any chart height.
var chartPlugins = [Helpers.percentLabelsApart];

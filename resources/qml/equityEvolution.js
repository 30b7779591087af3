.pragma library
.import "helperFunctions.js" as Helpers

// Helpers of the equity evolution charts: card labels, the bar order and the chart objects.

var RANKS = "AKQJT98765432";
var SUIT_LETTERS = "dhsc";
var SUIT_SIGNS = ["\u2666", "\u2665", "\u2660", "\u2663"];  // diamond, heart, spade, club

// Card texts with suit letters ("AhKd") as the chart shows them ("A♥K♦"); other characters stay.
function cardSymbols(text) {
    var shown = "";
    for (var i = 0; i < text.length; ++i) {
        var suit = SUIT_LETTERS.indexOf(text.charAt(i));
        var afterRank = i > 0 && RANKS.indexOf(text.charAt(i - 1)) >= 0;
        shown += (suit >= 0 && afterRank) ? SUIT_SIGNS[suit] : text.charAt(i);
    }
    return shown;
}

// The 52 labels: ranks from the ace down, the four suits of a rank side by side.
function cardLabels() {
    var labels = [];
    for (var rank = 0; rank < RANKS.length; ++rank) {
        for (var suit = 0; suit < SUIT_LETTERS.length; ++suit) {
            labels.push(cardSymbols(RANKS.charAt(rank) + SUIT_LETTERS.charAt(suit)));
        }
    }
    return labels;
}

// Result model row (13 x suit + rank, deuce = rank 0) to dataset (the suit) and bar position.
function datasetOfRow(row) {
    return Math.floor(row / 13);
}
function barOfRow(row) {
    return ((51 - row) % 13) * 4 + datasetOfRow(row);
}

function zeros() {
    var values = [];
    for (var i = 0; i < 52; ++i) {
        values.push(0);
    }
    return values;
}

// The data object of one chart, created once and then changed in place. The bars take their
// width from their neighbours ("flex"): on evenly spaced cards that is the width the default
// gives, found in constant time instead of by a search over all 52 cards for every bar.
function createData() {
    var datasets = [
        {label: "Diamonds", data: zeros(), borderWidth: 1,
         borderColor: "rgba(128,128,255,1)", backgroundColor: "rgba(128, 128, 255, 0.8)"},
        {label: "Hearts", data: zeros(), borderWidth: 1,
         borderColor: "rgba(255, 128, 128, 1)", backgroundColor: "rgba(255, 128, 128, 0.8)"},
        {label: "Spades", data: zeros(), borderWidth: 1,
         borderColor: "rgba(128, 128, 128, 1)", backgroundColor: "rgba(128, 128, 128, 0.8)"},
        {label: "Clubs", data: zeros(), borderWidth: 1,
         borderColor: "rgba(0, 192, 64, 0.8)", backgroundColor: "rgba(0, 192, 64, 0.8)"}
    ];
    for (var i = 0; i < datasets.length; ++i) {
        datasets[i].barThickness = "flex";
    }
    return {labels: cardLabels(), datasets: datasets};
}

// Grid lines for a base colour of the palette: dark on a dark theme, light otherwise.
function gridLineColor(baseRed) {
    return baseRed < 0.8 ? "#333" : "#ccc";
}

// Texts for a base colour of the palette: light grey on a dark theme, the library's grey otherwise.
function textColor(baseRed) {
    return baseRed < 0.8 ? "#aaa" : "#666";
}

// The options of one chart; texts come translated from the caller.
function createOptions(title, gridColor, cardsTitle, equityTitle, equityLabel, fontColor) {
    var text = fontColor || "#666";
    return {
        maintainAspectRatio: false,
        responsive: true,
        title: {display: true, text: title, fontColor: text},
        legend: {labels: {fontColor: text}},
        scales: {
            xAxes: [{stacked: true, gridLines: {color: gridColor}, ticks: {fontColor: text},
                     scaleLabel: {display: true, labelString: cardsTitle, fontColor: text}}],
            yAxes: [{id: "y-axis-1", position: "left", gridLines: {color: gridColor},
                     ticks: {min: 0, max: 100, stepSize: 5, fontColor: text,
                             autoSkip: false, percentLabelsApart: true},
                     scaleLabel: {display: true, labelString: equityTitle, fontColor: text}}]
        },
        tooltips: {
            mode: "nearest",
            intersect: true,
            callbacks: {
                title: function(items, data) {
                    return items.length > 0 ? data.labels[items[0].index] : "";
                },
                label: function(item, data) {
                    var value = data.datasets[item.datasetIndex].data[item.index];
                    return equityLabel + ": " + Number(value).toFixed(2) + " %";
                }
            }
        }
    };
}

// The plugins of every chart: y labels that stand apart at any chart height.
var chartPlugins = [Helpers.percentLabelsApart];

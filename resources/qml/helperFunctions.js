.pragma library

// value limited to [min, max]; with min above max the result is min.
function clamp(value, min, max) {
    return Math.max(Math.min(value, max), min);
}

// Labels of a percentage axis from 0 to 100 that stand apart: every 5 % where the axis is long
// enough, otherwise the first of the steps 10, 20, 25, 50 and 100 (all multiples of 5 that
// divide 100, so 0 and 100 keep their labels) whose labels are a line of their font and a gap
// of 3 pixels apart.
var PERCENT_AXIS_STEPS = [5, 10, 20, 25, 50, 100];
function percentLabelStep(axisLength, fontSize) {
    var needed = fontSize * 1.2 + 3;
    for (var i = 0; i < PERCENT_AXIS_STEPS.length; ++i) {
        var step = PERCENT_AXIS_STEPS[i];
        if (axisLength * step / 100 >= needed) {
            return step;
        }
    }
    return 100;
}

// A Chart.js plugin for the vertical scales from 0 to 100 in steps of 5 whose ticks options say
// percentLabelsApart (and autoSkip false: the plugin does the leaving out): it draws only the
// labels and grid lines of the step that fits the scale's height (which the scale does not know
// yet while it builds its ticks), for the label font's size (the scale's, or the library's 12
// pixels). The choice is made again before every drawing from all the ticks the scale built, as
// a chart may be drawn at a new height without building its ticks again.
function keepPercentLabelsApart(scale) {
    var ticks = scale.options ? scale.options.ticks : null;
    if (!ticks || !ticks.percentLabelsApart || !scale._percentTicks) {
        return;
    }
    var fontSize = ticks.fontSize || 12;
    var step = percentLabelStep(scale.height, fontSize);
    // An axis shorter than a line of the font (or none at all, where the chart is too short for
    // its other parts) keeps no label: any label would stand over the places of the others.
    var none = !(scale.height >= fontSize * 1.2);
    var kept = [];
    for (var i = 0; i < scale._percentTicks.length && !none; ++i) {
        var tick = scale._percentTicks[i];
        var value = Math.round(Number(tick.value));
        if (value % step === 0) {
            // The library places a drawn tick by its index among all ticks.
            tick._index = i;
            kept.push(tick);
        }
    }
    if (!scale._ticksToDraw || kept.length !== scale._ticksToDraw.length
            || scale._percentHeight !== scale.height) {
        scale._ticksToDraw = kept;
        scale._percentHeight = scale.height;
        scale._gridLineItems = null;
        scale._labelItems = null;
    }
}

var percentLabelsApart = {
    afterLayout: function(chart) {
        var scales = chart.scales || {};
        for (var id in scales) {
            var scale = scales[id];
            // A layout follows every update, which builds all the ticks anew.
            if (scale._ticksToDraw && scale._ticksToDraw !== scale._percentKept) {
                scale._percentTicks = scale._ticksToDraw;
            }
            scale._percentHeight = undefined;
            keepPercentLabelsApart(scale);
            scale._percentKept = scale._ticksToDraw;
        }
    },
    beforeDraw: function(chart) {
        var scales = chart.scales || {};
        for (var id in scales) {
            keepPercentLabelsApart(scales[id]);
            scales[id]._percentKept = scales[id]._ticksToDraw;
        }
    }
};

// The whole of a user's text as a tool tip shows it (the rule of the widgets' tips,
// textBounds::wholeToolTip): lines of at most WHOLE_TIP_LINE_CHARACTERS characters, broken after
// a line's last blank where it has one, otherwise within a run but never within a character, so
// that the tip of a long name stays within the screen. Nothing is left out: the tip without the
// line breaks added here is the text. The tip is shown as plain text (PlainToolTip.qml).
var WHOLE_TIP_LINE_CHARACTERS = 80;
function wholeTip(text) {
    var given = String(text === undefined || text === null ? "" : text).split("\n");
    var lines = [];
    for (var g = 0; g < given.length; ++g) {
        var line = given[g];
        var size = line.length;
        var start = 0;
        while (true) {
            var end = start;
            for (var counted = 0; end < size && counted < WHOLE_TIP_LINE_CHARACTERS; ++counted) {
                var code = line.charCodeAt(end);
                var pair = code >= 0xD800 && code <= 0xDBFF && end + 1 < size
                           && line.charCodeAt(end + 1) >= 0xDC00 && line.charCodeAt(end + 1) <= 0xDFFF;
                end += pair ? 2 : 1;
            }
            if (end >= size) {
                lines.push(line.substring(start));
                break;
            }
            for (var i = end - 1; i > start; --i) {
                if (/\s/.test(line.charAt(i))) {
                    end = i + 1;
                    break;
                }
            }
            lines.push(line.substring(start, end));
            start = end;
        }
    }
    return lines.join("\n");
}

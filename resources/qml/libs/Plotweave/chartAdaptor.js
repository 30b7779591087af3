.pragma library

// Runs the charting library (Chart.js, compiled beside this file as "Chart.js") inside the QML
// JavaScript engine, where there is no window, no document and no frame scheduler:
// - the library is loaded once into a CommonJS shim, since a plain import does not expose it;
// - nothing touches a DOM, registers listeners or schedules frames; a chart draws only when its
//   Canvas paints (Chart.qml calls draw with the eased progress);
// - the library's defaults are never changed after loading, so charts cannot influence each other.

var module = {exports: {}}, exports = module.exports;

// The colour helpers and the tooltips test colours against these browser types.
var CanvasGradient = function CanvasGradient() {};
var CanvasPattern = function CanvasPattern() {};

Qt.include("Chart.js");

var Chart = module.exports;

// The chart's canvas is a small facade over the Canvas item: the library reads the item's size
// through it, and its own writes (width, height, style on resize) do not break the item's
// geometry bindings.
function canvasFacade(item) {
    return {
        get width() { return item ? item.width : 0; },
        set width(value) {},
        get height() { return item ? item.height : 0; },
        set height(value) {},
        style: (item && item.style) ? item.style : {}
    };
}

// A view of the 2D context for the library. Every font assignment re-parses the font in Qt's
// canvas (0.1 to 0.7 ms each) and the library assigns fonts very often, mostly the same ones, and
// mostly inside save()/restore() pairs (one per tick label) that undo them again. So the view
// keeps, per save level, the font the library asked for ("wanted") and the font the canvas has
// ("applied"), and parses a font only when text is drawn or measured in a font the canvas does
// not have. Before a save it applies the font of the last text drawn, so that a run of labels in
// one font drawn inside save/restore pairs costs one parse instead of one per label; text drawn
// at the outer level still gets the font asked for there.
function contextProxy(context, facade) {
    var levels;
    var lastTextFont;
    var bound = {};
    // Starts from the font the canvas has now.
    function reset() {
        var font = context.font;
        levels = [{wanted: font, applied: font}];
        lastTextFont = undefined;
    }
    reset();

    function top() {
        return levels[levels.length - 1];
    }
    function apply(font) {
        context.font = font;
        top().applied = font;
    }
    function ensureFont() {
        var level = top();
        if (level.wanted !== level.applied) {
            apply(level.wanted);
        }
        lastTextFont = level.applied;
    }
    function textOperation(name) {
        var method = context[name];
        return function() {
            ensureFont();
            return method.apply(context, arguments);
        };
    }
    var own = {
        save: function() {
            if (lastTextFont !== undefined && lastTextFont !== top().applied) {
                apply(lastTextFont);
            }
            var level = top();
            levels.push({wanted: level.wanted, applied: level.applied});
            context.save();
        },
        restore: function() {
            if (levels.length > 1) {
                levels.pop();
            }
            context.restore();
        },
        fillText: textOperation("fillText"),
        strokeText: textOperation("strokeText"),
        measureText: textOperation("measureText")
    };
    var handler = {
        get: function(target, name) {
            if (name === "canvas") {
                return facade;
            }
            if (name === "font") {
                return top().wanted;
            }
            if (own.hasOwnProperty(name)) {
                return own[name];
            }
            var value = target[name];
            if (typeof value === "function") {
                var method = bound[name];
                if (!method) {
                    method = bound[name] = value.bind(target);
                }
                return method;
            }
            return value;
        },
        set: function(target, name, value) {
            if (name === "font") {
                top().wanted = value;
                return true;
            }
            target[name] = value;
            return true;
        }
    };
    return {
        proxy: new Proxy(context, handler),
        // Forgets what the canvas has: it may have reset its state since the last paint.
        forget: reset
    };
}

// The context handed to build: a 2D context, or an object whose canvas yields one.
function resolveContext(item) {
    if (!item) {
        return null;
    }
    if (typeof item.fillRect === "function") {
        return item;
    }
    if (item.canvas && typeof item.canvas.getContext === "function") {
        return item.canvas.getContext("2d") || null;
    }
    return null;
}

Chart.platform.acquireContext = function(item) {
    return item || null;
};
Chart.platform.releaseContext = function() {
    return true;
};
Chart.platform.addEventListener = function(chart, type, listener) {
    if (type !== "resize") {
        chart.$listener = listener;
    }
};
Chart.platform.removeEventListener = function(chart) {
    chart.$listener = undefined;
};
Chart.helpers.getMaximumWidth = function(canvas) {
    return canvas.width;
};
Chart.helpers.getMaximumHeight = function(canvas) {
    return canvas.height;
};
// Frames are never scheduled by the library (it would run them at once without a window).
Chart.animationService.requestAnimationFrame = function() {};

// A new, independent chart on the given context (the Canvas' 2D context) for the configuration
// {type, data, options}; null when no context can be acquired.
function build(context, config) {
    var target = resolveContext(context);
    if (!target) {
        return null;
    }
    var tracked = contextProxy(target, canvasFacade(target.canvas));
    var chart = new Chart(tracked.proxy, config);
    // The global instance registry would keep every chart ever built alive.
    delete Chart.instances[chart.id];

    var libraryDraw = chart.draw;
    chart.draw = function(easingValue) {
        tracked.forget();
        return libraryDraw.call(chart, easingValue);
    };
    // Rendering is the Canvas' business: the library neither queues an animation nor draws when
    // it updates or handles an event.
    chart.render = function() {
        Chart.animationService.cancelAnimation(chart);
        return chart;
    };
    Chart.animationService.cancelAnimation(chart);
    splitLabelLines(chart);
    return chart;
}

// The library splits every tooltip text at line feeds except the label's; a chart's label
// callback is wrapped so that its line feeds start new lines as well. The chart's options are its
// own merged copy: the caller's options object and the library's defaults stay untouched.
function splitLabelLines(chart) {
    var callbacks = chart.options && chart.options.tooltips && chart.options.tooltips.callbacks;
    if (!callbacks || typeof callbacks.label !== "function") {
        return;
    }
    var label = callbacks.label;
    callbacks.label = function() {
        var text = label.apply(this, arguments);
        return typeof text === "string" ? text.split("\n") : text;
    };
}

// Hands the chart's event handler to setter. The handler takes plain mouse-event objects
// {type, clientX, clientY, target, ...}; positions are item coordinates. Only the event types of
// the chart's options reach the chart, as with a browser (so one click toggles a legend entry
// once, not for "mouseup" and "click" both).
function bindEvents(chart, setter) {
    if (!chart) {
        return;
    }
    setter(function(event) {
        var listener = chart.$listener;
        var types = chart.options.events || [];
        if (!listener || types.indexOf(event.type) < 0) {
            return;
        }
        // The bounding box is the item itself (origin 0, no padding): positions need no scaling.
        listener({type: event.type, chart: chart, native: event, x: event.clientX, y: event.clientY});
        Chart.animationService.cancelAnimation(chart);
    });
}

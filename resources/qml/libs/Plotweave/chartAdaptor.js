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

// A bar without extent along its value axis (a value of 0) paints nothing, but drawing its border
// still clips the canvas to its empty outline, which costs as much in Qt's canvas as a visible
// bar. Such bars are skipped; the picture is the same.
(function() {
    var rectangle = Chart.elements && Chart.elements.Rectangle;
    if (!rectangle || typeof rectangle.prototype.draw !== "function") {
        return;
    }
    // A bar's extent along its value axis (vertical bars have a width, horizontal ones a height).
    function hasNoExtent(view) {
        var extent = view.width !== undefined ? view.base - view.y : view.base - view.x;
        return extent === 0;
    }
    var libraryDraw = rectangle.prototype.draw;
    rectangle.prototype.draw = function() {
        var view = this._view;
        if (view && hasNoExtent(view)) {
            return;
        }
        return libraryDraw.apply(this, arguments);
    };
    // The library's own drawing, for comparisons.
    rectangle.prototype.draw.$libraryDraw = libraryDraw;

    // Likewise a bar that has no extent and stays in place without extent needs no animation
    // step: whatever its other properties are, it paints nothing. (Its first step towards a
    // value starts from where it stands, as the library's would.)
    var libraryTransition = rectangle.prototype.transition;
    if (typeof libraryTransition !== "function") {
        return;
    }
    rectangle.prototype.transition = function(ease) {
        var view = this._view;
        var model = this._model;
        if (view && model && view.base === model.base && view.x === model.x &&
                view.y === model.y && view.width === model.width &&
                view.height === model.height && hasNoExtent(view)) {
            return this;
        }
        return libraryTransition.apply(this, arguments);
    };
    rectangle.prototype.transition.$libraryTransition = libraryTransition;
})();

// A point that has reached its model shows the model itself: the library copies the model into a
// view object at every settled draw, which for thousands of points is much garbage and, kept, as
// many objects again for the script engine's collector to mark. The library replaces a point's
// model by a new object at every update (and hover styles change the model, which shows at once
// when settled either way), so a next animation still starts from the view shown.
(function() {
    var point = Chart.elements && Chart.elements.Point;
    if (!point || typeof point.prototype.transition !== "function") {
        return;
    }
    var libraryTransition = point.prototype.transition;
    point.prototype.transition = function(ease) {
        if (this._model && ease === 1) {
            this._view = this._model;
            this._start = null;
            return this;
        }
        return libraryTransition.apply(this, arguments);
    };
    point.prototype.transition.$libraryTransition = libraryTransition;
})();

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
    var layers = layerCache(chart, target);
    chart.draw = function(easingValue) {
        tracked.forget();
        if (!layers.enabled) {
            return libraryDraw.call(chart, easingValue);
        }
        return layers.draw(easingValue);
    };
    var libraryUpdate = chart.update;
    // The layout the last full update made (the first one when the chart was built), as
    // layoutKey gives it.
    var laidOut = layoutKey(chart);
    chart.update = function() {
        var result = libraryUpdate.apply(chart, arguments);
        laidOut = layoutKey(chart);
        layers.updated();
        return result;
    };
    // New points in the datasets and nothing else. Laying out the boxes (scales, tick labels,
    // legend) is most of a full update; where it cannot have changed since the last full update
    // (see layoutKey), only the datasets' elements are updated, otherwise everything is.
    chart.updatePoints = function() {
        var key = layoutKey(chart);
        if (key === null || key !== laidOut) {
            return chart.update();
        }
        var datasets = chart.data.datasets;
        for (var i = 0; i < datasets.length; ++i) {
            chart.getDatasetMeta(i).controller.buildOrUpdateElements();
        }
        chart.updateDatasets();
        chart.tooltip.initialize();
        chart.lastActive = [];
        layers.updated();
        return chart;
    };
    // For changes of the options that reach the drawing without an update (a title text).
    chart.forgetLayers = layers.forget;
    // A canvas drops its 2D context when it leaves its window or its scene graph goes away (a
    // hidden dock); every use of the old context then throws. Such a chart must not be touched.
    chart.contextLost = function() {
        try {
            return !target.canvas;
        } catch (error) {
            return true;
        }
    };
    keepDatasetOrderDuringUpdates(chart);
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

// What the layout of the boxes is made from, besides the options (a chart is built anew for new
// options): the chart's size, and its datasets' number, labels and visibility; the layout does not
// depend on the points only where every scale's range is fixed by its options. null where it does.
function layoutKey(chart) {
    var scales = chart.scales || {};
    for (var id in scales) {
        var ticks = scales[id].options ? scales[id].options.ticks : null;
        if (!ticks || ticks.min === undefined || ticks.min === null || ticks.max === undefined
                || ticks.max === null) {
            return null;
        }
    }
    var datasets = chart.data && chart.data.datasets ? chart.data.datasets : [];
    var parts = [chart.width, chart.height, datasets.length];
    for (var i = 0; i < datasets.length; ++i) {
        parts.push(String(datasets[i].label), chart.isDatasetVisible(i));
    }
    return JSON.stringify(parts);
}

// Updating the elements asks for the sorted list of visible datasets once per element and per
// dataset in the loops of the bar geometry (hundreds of sorts per update for 52 bars in four
// datasets). Nothing changes the datasets' order or visibility while they are updated, so the
// list is sorted once for that time; every caller gets its own copy.
function keepDatasetOrderDuringUpdates(chart) {
    var sorted = null;
    var librarySorted = chart._getSortedVisibleDatasetMetas;
    var libraryUpdateDatasets = chart.updateDatasets;
    if (typeof librarySorted !== "function" || typeof libraryUpdateDatasets !== "function") {
        return;
    }
    chart._getSortedVisibleDatasetMetas = function() {
        return sorted ? sorted.slice() : librarySorted.apply(chart, arguments);
    };
    chart.updateDatasets = function() {
        sorted = librarySorted.call(chart);
        try {
            return libraryUpdateDatasets.apply(chart, arguments);
        } finally {
            sorted = null;
        }
    };
}

// Between two updates the layers below the bars (grid, ticks, axis titles, title, legend) look
// the same in every animation frame; only the bars and the tooltip move. Drawing those layers is
// most of a frame (each text is laid out and filled as a path by Qt's canvas), so the first draw
// after an update keeps their pixels and the following frames put them back instead. Kept only
// where the canvas' pixels map one to one onto its coordinates (no device pixel scaling), since
// putImageData ignores the transform. Whatever a beforeDraw hook draws is part of the kept layer.
function layerCache(chart, context) {
    var pixels = null;
    // What the kept pixels show (see layerSignature); an update that leaves it as it was, such as
    // new values on fixed axes, keeps them.
    var signature = null;
    var enabled = typeof context.getImageData === "function" &&
        typeof context.putImageData === "function";
    var cache = {
        get enabled() {
            if (!enabled) {
                return false;
            }
            // The Canvas item says whether it reads back exactly what was drawn (an image target
            // at pixel ratio 1); other canvases draw everything in every frame.
            var item = context.canvas;
            return item !== null && item !== undefined && item.layerCacheEnabled === true;
        },
        forget: function() {
            pixels = null;
            signature = null;
        },
        updated: function() {
            if (!pixels) {
                return;
            }
            var now = layerSignature(chart);
            if (now === null || now !== signature) {
                cache.forget();
            }
        },
        draw: function(easingValue) {
            var width = Math.round(chart.width);
            var height = Math.round(chart.height);
            chart.clear();
            if (easingValue === undefined || easingValue === null) {
                easingValue = 1;
            }
            chart.transition(easingValue);
            if (chart.width <= 0 || chart.height <= 0) {
                return;
            }
            if (Chart.plugins.notify(chart, "beforeDraw", [easingValue]) === false) {
                return;
            }
            var all = chart._layers;
            var i = 0;
            if (pixels && pixels.width === width && pixels.height === height) {
                // With the dirty rectangle given: Qt 5.15 puts nothing for the three-argument form.
                context.putImageData(pixels, 0, 0, 0, 0, width, height);
                while (i < all.length && all[i].z <= 0) {
                    ++i;
                }
            } else {
                for (; i < all.length && all[i].z <= 0; ++i) {
                    all[i].draw(chart.chartArea);
                }
                pixels = context.getImageData(0, 0, width, height);
                signature = layerSignature(chart);
                if (!pixels || pixels.width !== width || pixels.height !== height ||
                        signature === null) {
                    cache.forget();
                }
            }
            // The bars draw no text: they get the canvas' context itself, without the font view's
            // bookkeeping on every call (their save/restore pairs are balanced, so the font the
            // view believes the canvas has stays true).
            var view = chart.ctx;
            chart.ctx = context;
            try {
                chart.drawDatasets(easingValue);
            } finally {
                chart.ctx = view;
            }
            for (; i < all.length; ++i) {
                all[i].draw(chart.chartArea);
            }
            chart._drawTooltip(easingValue);
            Chart.plugins.notify(chart, "afterDraw", [easingValue]);
        }
    };
    return cache;
}

// Everything the layers below the bars are drawn from: the chart's size and options (colours,
// fonts, texts, display flags; functions are left out, they only shape values listed here), and
// for every box (scales, title, legend) its place, its tick labels, the labels it draws after
// skipping, its label rotation and its legend entries. Null when it cannot be written down.
function layerSignature(chart) {
    try {
        var boxes = (chart.boxes || []).map(function(box) {
            return [box.id || box.position, box.left, box.top, box.right, box.bottom,
                    box.labelRotation, box.ticks, box._ticksToDraw ? box._ticksToDraw.length : -1,
                    box.legendItems ? box.legendItems.map(legendEntry) : null];
        });
        return JSON.stringify([chart.width, chart.height, chart.options, boxes]);
    } catch (error) {
        return null;
    }
}

function legendEntry(item) {
    return [item.text, item.fillStyle, item.strokeStyle, item.hidden, item.lineWidth,
            item.pointStyle];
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

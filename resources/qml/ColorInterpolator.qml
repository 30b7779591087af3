import QtQuick 2.7

// A colour that runs linearly between its stops; before the first stop and after the last one it
// keeps the colour of the nearest stop.
Item {
    property list<Item> stops

    function getColorAt(value) {
        var lower = null;
        var upper = null;
        for (var i = 0; i < stops.length; ++i) {
            var stop = stops[i];
            if (stop.position === value)
                return Qt.rgba(stop.r, stop.g, stop.b, 1);
            if (stop.position <= value) {
                if (lower === null || stop.position > lower.position)
                    lower = stop;
            } else if (upper === null || stop.position < upper.position) {
                upper = stop;
            }
        }
        if (upper === null && lower === null)
            return Qt.rgba(0, 0, 0, 1);
        if (upper === null)
            return Qt.rgba(lower.r, lower.g, lower.b, 1);
        if (lower === null)
            return Qt.rgba(upper.r, upper.g, upper.b, 1);
        var ratio = (value - lower.position) / (upper.position - lower.position);
        return Qt.rgba(lower.r * (1 - ratio) + upper.r * ratio,
                       lower.g * (1 - ratio) + upper.g * ratio,
                       lower.b * (1 - ratio) + upper.b * ratio, 1);
    }
}

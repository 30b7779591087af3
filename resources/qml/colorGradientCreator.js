.pragma library

// One gradient object per whole percentage, shared by every bar of the QML engine and never
// released, so that moving bars create no objects.

var gradientComponent = null;
var gradientObjects = {};

function getColorGradient(percentage) {
    var key = Math.round(percentage);
    var cached = gradientObjects[key];
    if (cached !== undefined)
        return cached.gradient;  // a plain record: no property read of the object
    if (gradientComponent === null)
        gradientComponent = Qt.createComponent(Qt.resolvedUrl("ColorGradient.qml"));
    var created = gradientComponent.createObject(null, { "percentage": key });
    if (created === null) {
        console.warn("ColorGradient.qml:", gradientComponent.errorString());
        return null;
    }
    gradientObjects[key] = { "object": created, "gradient": created.barGradient };
    return gradientObjects[key].gradient;
}

// The number of gradient objects made so far.
function cachedGradientCount() {
    return Object.keys(gradientObjects).length;
}

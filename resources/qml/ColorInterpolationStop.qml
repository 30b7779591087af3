import QtQuick 2.7

// One control point of a ColorInterpolator: a colour (red, green, blue from 0 to 1) at a position.
Item {
    property real position: 0
    property real r: 0
    property real g: 0
    property real b: 0
}

import QtQuick 2.15
import QtQuick.Shapes 1.15

// The connector from a parent node's widget to a child's: a horizontal line out of the parent,
// a bend down (or up) to the child's height halfway between them, a horizontal line into the
// child, and the child's visit percentage above the line's end.
Item {
    id: connector

    // The two node items (their centres are y + height / 2).
    property Item fromItem: null
    property Item toItem: null
    property var visitPercentage
    property color color: "#f99"
    // The colour of the visit percentage; the scene hands over the one for its palette (one
    // palette for all connectors).
    property color percentageColor: "#00f"
    property real margin: 50
    property real radius: 70

    readonly property real fromCentre: fromItem ? fromItem.y + fromItem.height / 2 : 0
    readonly property real toCentre: toItem ? toItem.y + toItem.height / 2 : 0
    readonly property real middle: width / 2
    // Where the lines run, in the connector's own coordinates.
    readonly property real fromY: fromCentre - y
    readonly property real toY: toCentre - y
    // The bends' height: towards the child, at most half the way.
    readonly property real spread: {
        var s = toCentre >= fromCentre ? radius : -radius;
        var limit = Math.abs(toCentre - fromCentre) / 2;
        return Math.max(Math.min(s, limit), -limit);
    }
    readonly property string percentageText:
        typeof visitPercentage === "number" && !isNaN(visitPercentage)
            ? Math.min(100, visitPercentage).toFixed(1) + "%" : ""

    x: fromItem ? fromItem.x + fromItem.width : 0
    y: Math.min(fromCentre, toCentre) - margin
    width: toItem && fromItem ? toItem.x - fromItem.x - fromItem.width : 0
    height: Math.abs(fromCentre - toCentre) + 2 * margin

    // The scene makes a connector only while it is drawn (see EVFEView): the line is made with
    // it.
    Shape {
        objectName: "path"
        anchors.fill: parent

        ShapePath {
            strokeColor: connector.color
            strokeWidth: 4
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            startX: 0
            startY: connector.fromY

            PathLine {
                x: connector.middle - connector.radius
                y: connector.fromY
            }
            PathQuad {
                controlX: connector.middle
                controlY: connector.fromY
                x: connector.middle
                y: connector.fromY + connector.spread
            }
            PathLine {
                x: connector.middle
                y: connector.toY - connector.spread
            }
            PathQuad {
                controlX: connector.middle
                controlY: connector.toY
                x: connector.middle + connector.radius
                y: connector.toY
            }
            PathLine {
                x: connector.width
                y: connector.toY
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "visitPercentage"
        x: connector.width - 77
        y: connector.toY - 20 - baselineOffset
        font.pixelSize: 20
        font.family: "sans-serif"
        color: connector.percentageColor
        text: connector.percentageText
    }
}

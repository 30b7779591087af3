import QtQuick 2.15
import QtGraphicalEffects 1.15

// One node of the EV/FE tree: a 600 pixels high band in the palette's base colour with the
// node's visible box centred in it. The kinds of node put their contents into the box and set
// its size, radius and fill. The shadow is drawn from a plain rectangle of the box's shape
// (not from the box itself), so the box is never rendered into a texture of its own.
Rectangle {
    id: base

    // Set by the scene's layout.
    property Item canvas: null
    property int modelIdx: -1
    property int playerID: 0
    property real moneyScale: 1
    // The acting player's expected value and equity in percent; NaN while there is none.
    property real actorExpectedValue: NaN
    property real actorEquity: NaN
    property string errorMessage: ""
    property string warningMessage: ""
    property string borderColor: ""
    property string currency: "$"
    // The palette's base colour, handed over by the scene (one palette for all nodes).
    property color baseColor: "#ffffff"
    // Whether the box casts a shadow. The shadow needs a graphics API with shader effects; the
    // software renderer has none. Until the widget is in a window the API is unknown: nothing
    // is made for it. The scene hands over its own answer (one for all nodes).
    property bool drawsShadow: GraphicsInfo.api !== GraphicsInfo.Software
                               && GraphicsInfo.api !== GraphicsInfo.Unknown

    // The visible box.
    property real boxWidth: width
    property real boxHeight: 50
    property real boxRadius: 0
    property color boxColor: "#ffffff"
    readonly property alias rect: box
    readonly property real aboveActualItemY: box.y
    readonly property real belowActualItemY: box.y + box.height
    default property alias boxContent: boxArea.data

    // Whether the mouse is anywhere on the widget (its band, its box or a part of the box).
    readonly property bool hovered: area.containsMouse || pointer.onBox
    readonly property bool boxHovered: pointer.onBox
    // Pressed on the box (without moving the canvas).
    signal boxClicked(var mouse)
    // The mouse moved over the box with no button down.
    signal boxHoverMoved()

    // Whether the pointer is on the box. The box's mouse area alone cannot tell: when a pan
    // starts on the box, the area judges at each step of the drag whether the pointer is still
    // inside from where the box was before the step, so the pan can end with the area not
    // hovered while the pointer rests on the box, and the window then sends it moves but no
    // enter until the pointer leaves it. So the box also counts as hovered from any move over
    // it and from where a press on it ends, and as left from any move over the band around it
    // and from leaving the band.
    QtObject {
        id: pointer

        property bool onBox: false
    }

    height: 600
    color: baseColor

    // The figures of the acting player (playerID); undefined for another player or while there
    // are none.
    function getEquity(player) {
        return player === playerID && !isNaN(actorEquity) ? actorEquity : undefined;
    }

    function getExpectedValueForPlayer(player) {
        return player === playerID && !isNaN(actorExpectedValue) ? actorExpectedValue
                                                                  : undefined;
    }

    function formatMoney(value) {
        return value.toFixed(2) + currency;
    }

    MouseArea {
        id: area
        objectName: "widgetArea"
        anchors.fill: parent
        hoverEnabled: true
        drag.target: base.canvas
        drag.threshold: 0
        // The band has the moves only while the pointer is off the box.
        onPositionChanged: {
            if (!pressed)
                pointer.onBox = false;
        }
        onContainsMouseChanged: {
            if (!containsMouse)
                pointer.onBox = false;
        }

        Loader {
            // Placed and sized by its item: a node without a shadow evaluates nothing for it.
            active: base.drawsShadow
            sourceComponent: Item {
                x: box.x
                y: box.y
                width: box.width
                height: box.height

                Rectangle {
                    id: shape
                    anchors.fill: parent
                    radius: box.radius
                    color: base.boxColor
                    visible: false
                }
                DropShadow {
                    anchors.fill: shape
                    source: shape
                    horizontalOffset: 3
                    verticalOffset: 3
                    radius: 10
                    samples: 17
                    color: "#99999999"
                    cached: true
                }
            }
        }

        Rectangle {
            id: box
            objectName: "box"
            x: (base.width - width) / 2
            y: (base.height - height) / 2
            width: base.boxWidth
            height: base.boxHeight
            radius: base.boxRadius
            color: base.boxColor
            border.color: base.boxHovered ? "#11aadd"
                                          : (base.borderColor !== "" ? base.borderColor : "#aaa")
            border.width: base.boxHovered ? 2 : 1

            MouseArea {
                id: boxArea
                objectName: "boxArea"
                anchors.fill: parent
                hoverEnabled: true
                drag.target: base.canvas
                onClicked: base.boxClicked(mouse)
                onContainsMouseChanged: pointer.onBox = containsMouse
                onPositionChanged: {
                    if (pressed)
                        return;
                    pointer.onBox = true;
                    base.boxHoverMoved();
                }
                onReleased: pointer.onBox = contains(Qt.point(mouse.x, mouse.y))
            }
        }
    }
}

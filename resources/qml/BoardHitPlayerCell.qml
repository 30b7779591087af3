import QtQuick 2.7
import Corvane.Cells 1.0

// A player's cell of the board-hit tree: the painted numbers and bar of the row's player data
// (styleData.value), and the pointer's moves, clicks and rests for the embedding view.
PercentageBarCell {
    id: cell
    anchors.fill: parent
    value: typeof styleData === "undefined" ? undefined : styleData.value
    visible: (typeof model !== "undefined" && model && model.visible !== undefined) ? model.visible === true : true

    readonly property bool hovered: pointer.containsMouse

    signal mouseMovedOverPercentageNumberColumn(var idx, int column)
    signal toolTipTriggered(var idx, int column)
    signal mouseClickedOverPercentageNumberColumn(var mouseButton, var idx, int column)

    function hasModel() {
        return typeof model !== "undefined" && model !== null && model !== undefined;
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        propagateComposedEvents: true
        onPositionChanged: {
            if (cell.hasModel())
                cell.mouseMovedOverPercentageNumberColumn(styleData.index, styleData.column);
        }
        onClicked: {
            if (cell.hasModel())
                cell.mouseClickedOverPercentageNumberColumn(mouse.button, styleData.index, styleData.column);
            mouse.accepted = false;
        }
    }

    // The pointer rested long enough for the embedding view's tool tip.
    Timer {
        objectName: "restTimer"
        interval: 250
        running: cell.hovered
        onTriggered: {
            if (cell.hasModel())
                cell.toolTipTriggered(styleData.index, styleData.column);
        }
    }
}

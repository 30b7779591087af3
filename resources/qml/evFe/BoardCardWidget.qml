import QtQuick 2.15

// A board-card node: the board as it stands at this node, concrete cards and the placeholder
// for each card still to come.
WidgetBase {
    id: widget

    property var selectedBoardCards: []

    width: 214
    boxWidth: 214
    boxHeight: 73
    boxColor: "#ffffff"

    Row {
        objectName: "cards"
        padding: 5
        spacing: 1

        Repeater {
            model: widget.selectedBoardCards
            Image {
                height: 65
                width: 65 * 238 / 389
                sourceSize.height: 65
                source: "qrc:///resources/cards/" + modelData + ".svg"
                asynchronous: true
            }
        }
    }
}

import QtQuick 2.15
import ".."

// A player node: who acts, his range at this point, pot and stack, and his key figures.
WidgetBase {
    id: widget

    property var playerName
    property real potSize: 0
    property real stackSize: 0
    property var handList: []
    // The thumbnail's path of the range (see HandMatrixThumbnail); undefined: drawn from
    // handList.
    property var handPath
    property bool rangeChangeable: false
    readonly property alias thumbnail: thumbnail

    signal thumbnailClicked()

    width: 200
    boxWidth: 200
    boxHeight: 280
    boxRadius: 10
    boxColor: "white"

    // The player's name, which may be as long as the names' bound, keeps inside the box's rounded
    // corners: a longer one is cut in its middle, and hovering it shows it whole.
    ElidedText {
        objectName: "name"
        x: 8
        width: 200 - 2 * x
        height: 50
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 25
        color: "#444"
        text: widget.playerName !== undefined && widget.playerName !== null ? widget.playerName
                                                                            : ""
    }
    HandMatrixThumbnail {
        id: thumbnail
        objectName: "thumbnail"
        x: 55
        y: 50
        width: 90
        height: 90
        handList: widget.handList
        handPath: widget.handPath
        color: thumbnailArea.containsMouse && widget.rangeChangeable ? "#11aadd" : "#eee"

        MouseArea {
            id: thumbnailArea
            objectName: "thumbnailArea"
            anchors.fill: parent
            hoverEnabled: true
            drag.target: widget.canvas
            onClicked: {
                if (widget.rangeChangeable)
                    widget.thumbnailClicked();
            }
        }
    }
    // Captions 30 high leave the key figures' captions room below the pot and stack values.
    // They are made only while the widget is drawn (in view).
    Loader {
        y: 140
        active: widget.visible
        sourceComponent: Item {
            Text {
                textFormat: Text.PlainText
                width: 100
                height: 30
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 15
                color: "#777"
                text: qsTr("Pot Size")
            }
            Text {
                textFormat: Text.PlainText
                x: 100
                width: 100
                height: 30
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 15
                color: "#777"
                text: qsTr("Stack Size")
            }
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "potSize"
        x: 4
        y: 170
        width: 92
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: visible ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: 12
        font.pixelSize: 25
        color: "#444"
        text: widget.potSize.toFixed(2) + widget.currency
    }
    Text {
        textFormat: Text.PlainText
        objectName: "stackSize"
        x: 104
        y: 170
        width: 92
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: visible ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: 12
        font.pixelSize: 25
        color: "#444"
        text: widget.stackSize.toFixed(2) + widget.currency
    }
    KeyFigures {
        objectName: "figures"
        y: 200
        columnWidth: 100
        captionHeight: 20
        moneyScale: widget.moneyScale
        currency: widget.currency
        // The acting player's figures (getExpectedValueForPlayer and getEquity of playerID).
        expectedValue: isNaN(widget.actorExpectedValue) ? undefined : widget.actorExpectedValue
        equity: isNaN(widget.actorEquity) ? undefined : widget.actorEquity
    }
}

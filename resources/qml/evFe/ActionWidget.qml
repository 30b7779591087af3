import QtQuick 2.15
import QtQuick.Controls 2.15
import ".."

// An action node (raise, bet, blind post, call, fold, check): what the player does, the size,
// the range of the action and the actor's key figures.
WidgetBase {
    id: widget

    property string actionName: ""
    property var blindPosition
    property var sizeBy
    property var sizeTo
    property real stackSizeAfter: 0
    property var handList: []
    // The thumbnail's path of the range (see HandMatrixThumbnail); undefined: drawn from
    // handList.
    property var handPath

    // The size shown as the big number: the amount called, or the amount raised to.
    readonly property var bigNumber: actionName === "call" ? sizeBy
                                     : (actionName === "raise" ? sizeTo : undefined)
    readonly property bool hasBigNumber: typeof bigNumber === "number" && !isNaN(bigNumber)
    readonly property string title: titleOf(actionName, blindPosition, sizeBy, sizeTo,
                                            stackSizeAfter)
    readonly property alias thumbnail: thumbnail

    // The point clicked, in the window's coordinates.
    signal bigNumberClicked(point scenePoint)
    signal thumbnailClicked()

    function titleOf(action, blind, by, to, after) {
        var allIn = after < 0.0001;
        switch (action) {
        case "raise":
            if (blind === "SB")
                return qsTr("sets small blind");
            if (blind === "BB")
                return qsTr("sets big blind");
            if (to === by)
                return allIn ? qsTr("bets all-in") : qsTr("bets");
            return allIn ? qsTr("raises all-in") : qsTr("raises to");
        case "fold":
            return qsTr("folds");
        case "check":
            return qsTr("checks");
        case "call":
            return allIn ? qsTr("calls all-in") : qsTr("calls");
        }
        return "";
    }

    width: 180
    boxWidth: 180
    boxRadius: 10
    boxHeight: hasBigNumber ? 280 : 210
    boxColor: actionName === "fold" ? "#cceeff"
              : actionName === "call" ? "#ffffcc"
              : actionName === "check" ? "#ccffcc" : "#ffcccc"

    // A title wider than the box ("sets small blind") ends in an ellipsis inside the box's
    // rounded corners; hovering it shows the whole title.
    ElidedText {
        id: titleText
        objectName: "title"
        x: 4
        width: 180 - 2 * x
        height: 30
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: 25
        color: "#444"
        text: widget.title
    }
    Text {
        textFormat: Text.PlainText
        objectName: "bigNumber"
        y: 30
        width: 180
        height: 70
        visible: widget.hasBigNumber
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 30
        text: widget.hasBigNumber ? widget.bigNumber.toFixed(2) + widget.currency : ""

        MouseArea {
            objectName: "bigNumberArea"
            anchors.fill: parent
            enabled: widget.actionName === "raise"
            drag.target: widget.canvas
            onClicked: widget.bigNumberClicked(mapToItem(null, mouse.x, mouse.y))
        }
    }
    HandMatrixThumbnail {
        id: thumbnail
        objectName: "thumbnail"
        x: 45
        y: widget.hasBigNumber ? 100 : 30
        width: 90
        height: 90
        handList: widget.handList
        handPath: widget.handPath
        color: thumbnailArea.containsMouse ? "#11aadd" : "#eee"

        MouseArea {
            id: thumbnailArea
            objectName: "thumbnailArea"
            anchors.fill: parent
            hoverEnabled: true
            drag.target: widget.canvas
            onClicked: widget.thumbnailClicked()
        }
    }
    KeyFigures {
        objectName: "figures"
        y: thumbnail.y + 90
        columnWidth: 90
        captionHeight: 40
        moneyScale: widget.moneyScale
        currency: widget.currency
        // The acting player's figures (getExpectedValueForPlayer and getEquity of playerID).
        expectedValue: isNaN(widget.actorExpectedValue) ? undefined : widget.actorExpectedValue
        equity: isNaN(widget.actorEquity) ? undefined : widget.actorEquity
    }
}

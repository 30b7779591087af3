import QtQuick 2.15
import "../colorGradientCreator.js" as Gradients

// The key figures of a player or action node: expected value and equity of the acting player,
// each with its caption, its value and a bar.
Item {
    id: figures

    // undefined while there is none.
    property var expectedValue
    property var equity
    property real moneyScale: 1
    property string currency: "$"
    property real columnWidth: 90
    property real captionHeight: 40
    // Horizontal room kept free between the two values.
    readonly property real valueGap: 8
    // Figures of the tree before its last edit are dimmed (the view's "resultFreshness", absent
    // where the scene is shown alone); the scene's notice says why.
    readonly property bool outOfDate: typeof resultFreshness !== "undefined"
                                      && resultFreshness !== null && resultFreshness.stale === true

    opacity: outOfDate ? 0.4 : 1

    readonly property bool hasExpectedValue: typeof expectedValue === "number"
                                             && !isNaN(expectedValue)
    readonly property bool hasEquity: typeof equity === "number" && !isNaN(equity)
    // The bars' values on the gradient's scale, 0 to 100.
    readonly property real expectedValueBarValue:
        hasExpectedValue ? Math.max(Math.min(expectedValue / moneyScale + 50, 100), 0) : 0
    readonly property real expectedValueBarWidth: expectedValueBarValue * 0.7
    readonly property real equityBarWidth: hasEquity ? equity / 100 * 80 : 0

    width: 2 * columnWidth
    height: captionHeight + 30 + 16

    // The captions are made only while the figures are drawn (their node in view).
    Loader {
        active: figures.visible
        sourceComponent: Item {
            Text {
                textFormat: Text.PlainText
                y: (figures.captionHeight - height) / 2
                width: figures.columnWidth
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                color: "#777"
                text: qsTr("EV")
            }
            Text {
                textFormat: Text.PlainText
                x: figures.columnWidth
                y: (figures.captionHeight - height) / 2
                width: figures.columnWidth
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                color: "#777"
                text: qsTr("Equity")
            }
        }
    }
    // Values and bars below the captions (one binding places them all).
    Item {
        y: figures.captionHeight

        // Long values shrink to their column, a few pixels apart from the neighbour's.
        Text {
            textFormat: Text.PlainText
            objectName: "expectedValueText"
            x: 4  // valueGap / 2
            width: figures.columnWidth - 8
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: visible ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: 12
            font.pixelSize: 25
            color: "#444"
            text: figures.hasExpectedValue ? figures.expectedValue.toFixed(2) + figures.currency
                                           : "-"
        }
        Text {
            textFormat: Text.PlainText
            objectName: "equityText"
            x: figures.columnWidth + 4
            width: figures.columnWidth - 8
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: visible ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: 12
            font.pixelSize: 25
            color: "#444"
            text: figures.hasEquity ? figures.equity.toFixed(2) + "%" : "-"
        }
        // The bars take their gradient only while they are drawn (their node in view).
        Rectangle {
            objectName: "expectedValueTrack"
            x: figures.columnWidth / 2 - 35
            y: 33
            width: 70
            height: 10
            color: "#eee"
            clip: true
            Rectangle {
                objectName: "expectedValueBar"
                width: figures.expectedValueBarWidth
                height: 10
                gradient: visible ? Gradients.getColorGradient(figures.expectedValueBarValue)
                                  : null
            }
        }
        Rectangle {
            objectName: "equityTrack"
            x: figures.columnWidth * 1.5 - 35
            y: 33
            width: 70
            height: 10
            color: "#eee"
            clip: true
            Rectangle {
                objectName: "equityBar"
                visible: figures.hasEquity
                width: figures.equityBarWidth
                height: 10
                gradient: visible ? Gradients.getColorGradient(figures.equity) : null
            }
        }
    }
}

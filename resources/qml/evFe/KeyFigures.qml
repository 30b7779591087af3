import QtQuick 2.15
import "../colorGradientCreator.js" as Gradients
import "../helperFunctions.js" as Helpers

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

    readonly property bool hasExpectedValue: typeof expectedValue === "number"
                                             && !isNaN(expectedValue)
    readonly property bool hasEquity: typeof equity === "number" && !isNaN(equity)
    // The bars' values on the gradient's scale, 0 to 100.
    readonly property real expectedValueBarValue:
        hasExpectedValue ? Helpers.clamp(expectedValue / moneyScale + 50, 0, 100) : 0
    readonly property real expectedValueBarWidth: expectedValueBarValue * 0.7
    readonly property real equityBarWidth: hasEquity ? equity / 100 * 80 : 0

    width: 2 * columnWidth
    height: captionHeight + 30 + 16

    // The captions are made only while the figures are drawn (their node in view).
    Loader {
        active: figures.visible
        sourceComponent: Item {
            Text {
                y: (figures.captionHeight - height) / 2
                width: figures.columnWidth
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                color: "#777"
                text: qsTr("EV")
            }
            Text {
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
    // Long values shrink to their column, a few pixels apart from the neighbour's.
    Text {
        objectName: "expectedValueText"
        x: figures.valueGap / 2
        y: figures.captionHeight
        width: figures.columnWidth - figures.valueGap
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12
        font.pixelSize: 25
        color: "#444"
        text: figures.hasExpectedValue ? figures.expectedValue.toFixed(2) + figures.currency : "-"
    }
    Text {
        objectName: "equityText"
        x: figures.columnWidth + figures.valueGap / 2
        y: figures.captionHeight
        width: figures.columnWidth - figures.valueGap
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12
        font.pixelSize: 25
        color: "#444"
        text: figures.hasEquity ? figures.equity.toFixed(2) + "%" : "-"
    }
    Rectangle {
        objectName: "expectedValueTrack"
        x: 10 + (figures.columnWidth - 90) / 2
        y: figures.captionHeight + 30 + 3
        width: 70
        height: 10
        color: "#eee"
        clip: true
        Rectangle {
            objectName: "expectedValueBar"
            width: figures.expectedValueBarWidth
            height: parent.height
            gradient: Gradients.getColorGradient(figures.expectedValueBarValue)
        }
    }
    Rectangle {
        objectName: "equityTrack"
        x: figures.columnWidth + 10 + (figures.columnWidth - 90) / 2
        y: figures.captionHeight + 30 + 3
        width: 70
        height: 10
        color: "#eee"
        clip: true
        Rectangle {
            objectName: "equityBar"
            visible: figures.hasEquity
            width: figures.equityBarWidth
            height: parent.height
            gradient: Gradients.getColorGradient(figures.hasEquity ? figures.equity : 0)
        }
    }
}

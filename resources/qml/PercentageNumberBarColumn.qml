import QtQuick 2.7
import QtQuick.Controls 2.1
import QtQuick.Layouts 1.3
import "colorGradientCreator.js" as GradientCreator
import "tableColumns.js" as Columns

// Table or tree cell showing up to two numbers and a bar whose colour runs from red (0 %) over
// yellow to green (100 %). The cell's value (styleData.value) is an object of numbers under keys;
// the keys tell which numbers are shown.
ItemDelegate {
    id: column
    anchors.fill: parent
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    hoverEnabled: true
    padding: 0
    background: null

    property string value1Key: ""
    property string value2Key: ""
    property string valueBarKey: ""
    property bool value1Percentage: true
    property bool value2Percentage: true
    property string value1Color: systemPalette.text
    property string value2Color: systemPalette.text
    property bool animationEnabled: false
    property var parentView
    property var myModel
    // Nothing computed yet: the cell shows neither numbers nor bar (rather than zeros).
    property bool blank: false
    // The figures belong to earlier inputs: the cell is dimmed and its tool tip says why.
    property bool stale: false
    property string staleToolTip: ""

    // The cell's figures, read from the model once per change.
    readonly property var cellValue: typeof styleData === "undefined" ? undefined : styleData.value
    property double valueBar: readValue(valueBarKey)
    property double value1: readValue(value1Key)
    property double value2: readValue(value2Key)
    property var text1: blank ? "" : value1Percentage ? value1.toFixed(2) + "%" : value1.toFixed(1)
    property var text2: blank ? "" : value2Percentage ? value2.toFixed(2) + "%" : value2.toFixed(1)

    // The width that a text column takes whether or not it is shown (the widest percentage and
    // the gap after it), and the gap.
    readonly property real textWidth: Columns.percentageWidth(textMetrics.advanceWidth, gapWidth)
    readonly property real gapWidth: gapMetrics.tightBoundingRect.width
    readonly property real barWidth: valueBar / 100 * (width - textWidth - textWidth - gapWidth)

    visible: (typeof model !== "undefined" && model && model.visible !== undefined) ? model.visible === true : true

    signal mouseMovedOverPercentageNumberColumn(var idx, int column)
    signal toolTipTriggered(var idx, int column)
    signal mouseClickedOverPercentageNumberColumn(var mouseButton, var idx, int column)

    function readValue(key) {
        var value = cellValue;
        if (key === "" || value === undefined || value === null)
            return 0;
        var number = value[key];
        if (typeof number !== "number" || isNaN(number))
            return 0;
        return number;
    }

    function hasModel() {
        return typeof model !== "undefined" && model !== null && model !== undefined;
    }

    Behavior on valueBar { enabled: column.animationEnabled; NumberAnimation { duration: 400 } }
    Behavior on value1 { enabled: column.animationEnabled; NumberAnimation { duration: 400 } }
    Behavior on value2 { enabled: column.animationEnabled; NumberAnimation { duration: 400 } }

    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }
    TextMetrics { id: textMetrics; font: firstText.font; text: Columns.widestPercentage }
    TextMetrics { id: gapMetrics; font: firstText.font; text: "::" }

    contentItem: RowLayout {
        spacing: 0
        opacity: column.stale ? 0.4 : 1

        Text {
            textFormat: Text.PlainText
            id: firstText
            objectName: "text1"
            visible: column.value1Key !== ""
            text: column.text1
            color: column.value1Color
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            rightPadding: column.gapWidth
            Layout.preferredWidth: column.textWidth
            Layout.alignment: Qt.AlignVCenter
        }
        Text {
            textFormat: Text.PlainText
            id: secondText
            objectName: "text2"
            visible: column.value2Key !== ""
            text: column.text2
            color: column.value2Color
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            rightPadding: column.gapWidth
            Layout.preferredWidth: column.textWidth
            Layout.alignment: Qt.AlignVCenter
        }
        Rectangle {
            id: bar
            objectName: "bar"
            visible: !column.blank
            Layout.preferredHeight: column.height - 4
            Layout.preferredWidth: Math.max(0, column.barWidth)
            Layout.alignment: Qt.AlignVCenter
            radius: 2
            border.width: 1
            border.color: "#AAA"
            gradient: GradientCreator.getColorGradient(column.valueBar)
        }
        Item { Layout.fillWidth: true }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        propagateComposedEvents: true
        onPositionChanged: {
            if (column.hasModel())
                column.mouseMovedOverPercentageNumberColumn(styleData.index, styleData.column);
        }
        onClicked: {
            if (column.hasModel())
                column.mouseClickedOverPercentageNumberColumn(mouse.button, styleData.index, styleData.column);
            mouse.accepted = false;
        }
    }

    // Never seen: it only tells the embedding view that the pointer rested long enough for a tool
    // tip of its own.
    ToolTip {
        id: restTip
        objectName: "restTip"
        delay: 250
        opacity: 0
        visible: column.hovered
        onAboutToShow: {
            if (column.hasModel())
                column.toolTipTriggered(styleData.index, styleData.column);
        }
    }

    PlainToolTip {
        objectName: "staleTip"
        delay: 250
        text: column.staleToolTip
        visible: column.hovered && column.stale && column.staleToolTip !== ""
    }

    Component.onCompleted: {
        for (var percentage = 0; percentage <= 100; ++percentage)
            GradientCreator.getColorGradient(percentage);
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15

// Sets the size of a bet or raise. The scene reads `value` whenever the pop-up closes.
Popup {
    id: popup

    property real minimum: 0
    property real maximum: 0
    property real value: 0
    // The row the pop-up was opened for.
    property int modelIdx: -1
    // Where the value field lies within the pop-up, so that the scene can put it under the mouse.
    readonly property real valueFieldOffsetX: leftPadding + grid.x + valueField.x
    readonly property real valueFieldOffsetY: topPadding + column.y + grid.y + valueField.y
    readonly property alias valueField: valueField
    readonly property alias slider: slider
    // The slider's place for the value: 0 when minimum and maximum are the same.
    readonly property real sliderPosition: maximum > minimum && isFinite(value)
                                           ? (value - minimum) / (maximum - minimum) : 0

    function isNumber(text) {
        return text.trim() !== "" && isFinite(Number(text));
    }

    // Enter in the field or the accept bar: a number is brought within the limits and the
    // pop-up closes; any other text keeps it open.
    function accept() {
        if (!isNumber(valueField.text))
            return false;
        value = Math.max(minimum, Math.min(maximum, Number(valueField.text)));
        close();
        return true;
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0

    background: Rectangle {
        color: systemPalette.base
        border.color: systemPalette.dark
    }

    SystemPalette {
        id: systemPalette
    }

    onOpened: {
        valueField.text = value.toFixed(2);
        valueField.forceActiveFocus();
        valueField.select(valueField.length, 0);
    }

    contentItem: Column {
        id: column

        Text {
            textFormat: Text.PlainText
            height: 30
            leftPadding: 5
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 30
            color: systemPalette.text
            text: qsTr("Set size")
        }
        Grid {
            id: grid
            columns: 2
            spacing: 5
            padding: 5
            verticalItemAlignment: Grid.AlignVCenter

            Text {
                textFormat: Text.PlainText
                font.pixelSize: 20
                color: systemPalette.text
                text: qsTr("Minimum:")
            }
            Text {
                textFormat: Text.PlainText
                objectName: "minimumText"
                width: valueField.width
                horizontalAlignment: Text.AlignRight
                font.pixelSize: 20
                color: systemPalette.text
                text: popup.minimum.toFixed(2)
            }
            Text {
                textFormat: Text.PlainText
                font.pixelSize: 20
                color: systemPalette.text
                text: qsTr("Maximum:")
            }
            Text {
                textFormat: Text.PlainText
                objectName: "maximumText"
                width: valueField.width
                horizontalAlignment: Text.AlignRight
                font.pixelSize: 20
                color: systemPalette.text
                text: popup.maximum.toFixed(2)
            }
            Text {
                textFormat: Text.PlainText
                font.pixelSize: 20
                color: systemPalette.text
                text: qsTr("Value:")
            }
            AmountField {
                id: valueField
                objectName: "valueField"
                acceptable: popup.isNumber(text) && Number(text) >= popup.minimum
                            && Number(text) <= popup.maximum
                onTextEdited: popup.value = popup.isNumber(text) ? Number(text) : NaN
                onAccepted: popup.accept()
            }
        }
        Slider {
            id: slider
            objectName: "slider"
            width: column.width
            from: 0
            to: 1
            value: popup.sliderPosition
            onMoved: {
                popup.value = popup.minimum + (popup.maximum - popup.minimum) * position;
                valueField.text = popup.value.toFixed(2);
                value = Qt.binding(function() { return popup.sliderPosition; });
            }
        }
        AcceptBar {
            objectName: "closeBar"
            width: column.width
            text: qsTr("Close")
            onClicked: popup.accept()
        }
    }
}

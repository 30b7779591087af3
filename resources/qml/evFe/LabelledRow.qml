import QtQuick 2.15

// A label and its input in a pop-up's form; the labels share one width so the inputs align.
Row {
    property alias label: labelText.text

    spacing: 5

    SystemPalette {
        id: systemPalette
    }
    Text {
        textFormat: Text.PlainText
        id: labelText
        width: 230
        height: 36
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 20
        color: systemPalette.text
    }
}

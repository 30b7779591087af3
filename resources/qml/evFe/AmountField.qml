import QtQuick 2.15
import QtQuick.Controls 2.15

// A number field of a pop-up: right-aligned, red while its text is not acceptable.
TextField {
    property bool acceptable: true

    width: 150
    font.pixelSize: 20
    horizontalAlignment: TextInput.AlignRight
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    selectByMouse: true
    color: acceptable ? systemPalette.text : "#f00"
    selectionColor: "#11aadd"
    selectedTextColor: "#fff"
    background: Rectangle {
        implicitHeight: 36
        color: systemPalette.base
        border.color: parent.activeFocus ? "#11aadd" : systemPalette.dark
    }

    SystemPalette {
        id: systemPalette
    }
}

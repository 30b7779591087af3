import QtQuick 2.15

// The bar at the foot of a pop-up that accepts it.
Rectangle {
    id: bar

    property alias text: caption.text
    property alias textColor: caption.color

    signal clicked()

    height: 30
    color: "#ffbf5f"
    border.color: "#777"
    border.width: 1

    Text {
        textFormat: Text.PlainText
        id: caption
        anchors.centerIn: parent
        font.pixelSize: 20
        color: "#000"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: bar.clicked()
    }
}

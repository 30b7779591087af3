import QtQuick 2.7
import QtQuick.Controls 2.1

// A badge over figures that belong to earlier inputs: shown while the result freshness it is
// given (a ResultFreshness) says so; hovering it tells why. The figures themselves are dimmed by
// their view (dimOpacity).
Rectangle {
    id: notice
    objectName: "staleNotice"

    // The ResultFreshness of the figures, or null.
    property var freshness: null
    readonly property bool stale: freshness ? freshness.stale === true : false
    // The opacity of figures that are out of date.
    readonly property real dimOpacity: 0.4

    visible: stale
    z: 100
    radius: 3
    color: palette.window
    border.width: 1
    border.color: palette.mid
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }

    Text {
        textFormat: Text.PlainText
        id: label
        objectName: "staleNoticeText"
        anchors.centerIn: parent
        text: qsTr("Out of date")
        color: palette.windowText
        font.bold: true
    }

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
    }

    PlainToolTip {
        objectName: "staleNoticeTip"
        delay: 250
        text: notice.freshness ? notice.freshness.staleToolTip : ""
        visible: hoverArea.containsMouse && notice.stale
    }
}

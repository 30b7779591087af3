import QtQuick 2.7
import "tableColumns.js" as Columns

// Header cell of the program's QML tables and trees: the title on the palette's button colour
// with a separator line below, an optional resize line at the right edge and an optional sort
// indicator at the top left, the title filling the header right of the indicator.
Item {
    id: header
    property bool showSortHandles: false
    property bool showResizeHandles: false
    // The table whose sort column and order the indicator shows; when unset, the style's control
    // or the table of the enclosing scene.
    property var table: null

    readonly property var sortSource: table !== null ? table
                                      : (typeof control !== "undefined" && control) ? control
                                      : (typeof sortIndicatorColumn !== "undefined") ? { "sortIndicatorColumn": sortIndicatorColumn, "sortIndicatorOrder": sortIndicatorOrder }
                                      : null
    readonly property bool isSortColumn: sortSource !== null && styleData.column === sortSource.sortIndicatorColumn
    readonly property string indicatorSource: !isSortColumn ? ""
                                              : sortSource.sortIndicatorOrder === Qt.AscendingOrder ? "qrc:/resources/down.svg"
                                              : "qrc:/resources/up.svg"

    height: Columns.headerHeight(title.implicitHeight)

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }

    Rectangle {
        id: titleArea
        objectName: "titleArea"
        anchors.left: indicator.visible ? indicator.right : parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1.3 * title.implicitHeight
        color: palette.button

        // A title may be a player's name: plain text, cut in its middle where the column is
        // narrower, whole in the tip while the pointer rests on the section.
        ElidedText {
            id: title
            objectName: "title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Columns.textMargin
            anchors.rightMargin: Columns.textMargin
            anchors.verticalCenter: parent.verticalCenter
            text: styleData.value !== undefined ? styleData.value : ""
            color: palette.text
            horizontalAlignment: styleData.textAlignment !== undefined ? styleData.textAlignment : Text.AlignLeft
            renderType: Text.NativeRendering
            // The table's own area over its header sections takes the pointer's hover.
            pointerOver: styleData.containsMouse === true
        }
    }

    // Indicator cell on the button colour, so that the header reads as one strip.
    Rectangle {
        anchors.left: parent.left
        anchors.right: titleArea.left
        anchors.top: parent.top
        height: titleArea.height
        color: palette.button
        visible: indicator.visible
    }

    Image {
        id: indicator
        objectName: "sortIndicator"
        anchors.left: parent.left
        anchors.top: parent.top
        height: Columns.indicatorSize(header.height)
        width: visible ? (implicitHeight > 0 ? height * implicitWidth / implicitHeight : height) : 0
        fillMode: Image.PreserveAspectFit
        sourceSize.height: height
        visible: header.showSortHandles
        source: header.showSortHandles ? header.indicatorSource : ""
    }

    Rectangle {
        objectName: "bottomLine"
        anchors.left: parent.left
        anchors.right: parent.right
        y: titleArea.height
        height: 1
        color: palette.mid
    }

    Rectangle {
        objectName: "resizeLine"
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: palette.mid
        visible: header.showResizeHandles
    }
}

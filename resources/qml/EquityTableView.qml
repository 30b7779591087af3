import QtQuick 2.7
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "tableColumns.js" as Columns

// The equity table: per player a check box, the name and the equity as number and bar. Rows of
// players without a range take no space. Equities not yet computed, or not computed for the row's
// player, are blank; equities of earlier players, ranges, board or dead cards are dimmed until the
// next result (context property resultFreshness).
TableView {
    id: table
    objectName: "equityTable"
    // The equity column takes the room the others leave, but never less than its texts need
    // (tableColumns.js): a table too narrow for them scrolls sideways.
    horizontalScrollBarPolicy: Qt.ScrollBarAsNeeded
    // The frame draws nothing; its padding is the notice's strip (see StaleNotice below).
    frameVisible: true
    style: TableViewStyle {
        frame: Rectangle { color: palette.base }
        padding {
            left: 0
            top: 0
            right: 0
            bottom: staleNotice.visible ? staleNotice.height + 2 * staleNotice.anchors.margins : 0
        }
    }
    headerDelegate: BetterHeaderDelegate {}
    itemDelegate: Item {}
    model: equityModel

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }
    // The theme follows the palette: a dark base is the dark theme.
    readonly property bool darkTheme: palette.base.hslLightness < 0.5
    // Whether the equities shown are current (null when the embedding view gives none).
    readonly property var freshness: typeof resultFreshness !== "undefined" ? resultFreshness : null

    // The check boxes draw their own indicator: a frame of at least 3:1 against the table in
    // both themes (the frames of the application's other check boxes), with the themed tick.
    Component {
        id: themedCheckBoxStyle

        CheckBoxStyle {
            indicator: Rectangle {
                implicitWidth: 14
                implicitHeight: 14
                radius: 2
                color: palette.base
                border.width: 1
                border.color: table.darkTheme ? (control.enabled ? "#a0a0a0" : "#6a6a6a")
                                              : (control.enabled ? "#767676" : "#b0b0b0")

                Image {
                    anchors.fill: parent
                    anchors.margins: 1
                    visible: control.checked
                    sourceSize.width: width
                    sourceSize.height: height
                    source: table.darkTheme ? "qrc:/resources/dark_images/check_dark.svg"
                                            : "qrc:/resources/check.svg"
                }
            }
        }
    }
    CheckBox { id: checkBoxMetrics; visible: false; style: themedCheckBoxStyle }
    TextMetrics { id: playerTitleMetrics; text: "%%Player%%" }
    FontMetrics { id: headerFontMetrics }
    TextMetrics { id: equityTitleMetrics; text: equityColumn.title }
    // The equity column's least width: the widest percentage and the gap after it (as the
    // percentage cells measure them), and its title.
    TextMetrics { id: percentageMetrics; text: Columns.widestPercentage }
    TextMetrics { id: gapMetrics; text: "::" }
    readonly property real equityColumnMinimum: Columns.columnWidth(
        [Columns.percentageWidth(percentageMetrics.advanceWidth, gapMetrics.tightBoundingRect.width),
         Columns.headerWidth(equityTitleMetrics.advanceWidth, headerFontMetrics.height, false)])

    // The least height that shows the header, two whole rows (both players of the usual
    // heads-up case; more rows scroll) and the notice's strip below them: the view is never made
    // shorter, so the notice covers neither a row nor the scroll bar.
    readonly property real rowHeight: 20
    readonly property real minimumHeight: Math.ceil(1.3 * headerFontMetrics.height + 1)
                                          + 2 * rowHeight + staleNotice.implicitHeight
                                          + 2 * staleNotice.anchors.margins

    // The player column is as wide as its title or the widest shown name, but takes no more than
    // the room the check boxes and the equity column's least width leave: in a narrow list the
    // figures stay in view, and the title and names are cut in their middles.
    property real widestName: 0
    readonly property real playerColumnRoom: Math.max(
        Columns.textWidth(0),
        Math.floor(table.viewport.width - checkBoxMetrics.implicitWidth
                   - table.equityColumnMinimum))
    readonly property real playerColumnWidth: Math.min(
        Math.max(playerTitleMetrics.width, Columns.textWidth(widestName)), playerColumnRoom)
    function measureNames() {
        var widest = 0;
        for (var i = 0; i < nameWidths.count; ++i) {
            var item = nameWidths.itemAt(i);
            if (item !== null)
                widest = Math.max(widest, item.need);
        }
        widestName = widest;
    }
    Repeater {
        id: nameWidths
        model: table.model
        delegate: Item {
            readonly property real need: model.visiblePlayer === true ? metrics.advanceWidth : 0
            visible: false
            TextMetrics { id: metrics; text: model.playerName !== undefined ? model.playerName : "" }
            onNeedChanged: table.measureNames()
            Component.onCompleted: table.measureNames()
        }
        onCountChanged: table.measureNames()
    }

    rowDelegate: Item {
        objectName: "equityRow"
        property int rowIndex: styleData.row !== undefined ? styleData.row : -1
        height: (model && model.visiblePlayer) ? table.rowHeight : 0
    }

    // The notice sits in a strip of its own below the rows, which the table reserves while its
    // figures are out of date: it covers neither the header, nor a row, nor the scroll bar.
    StaleNotice {
        id: staleNotice
        freshness: table.freshness
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 4
    }

    TableViewColumn {
        id: checkColumn
        title: ""
        role: "enablePlayerCalculation"
        width: checkBoxMetrics.implicitWidth
        resizable: false
        movable: false
        delegate: Item {
            CheckBox {
                objectName: "playerCheckBox"
                anchors.centerIn: parent
                style: themedCheckBoxStyle
                visible: model ? model.visiblePlayer === true : false
                checked: styleData.value === true
                onClicked: model.enablePlayerCalculation = checked
            }
        }
    }

    TableViewColumn {
        id: playerColumn
        title: qsTr("Player")
        role: "playerName"
        width: table.playerColumnWidth
        movable: false
        // A name wider than its room is cut in its middle and shown whole while hovered. The
        // text keeps a row's height while its row is folded away (a player without a range): a
        // text laid out in no height would be cut to a lone "…", and stay so once shown.
        delegate: Item {
            ElidedText {
                objectName: "playerName"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: table.rowHeight
                text: styleData.value !== undefined ? styleData.value : ""
                color: palette.text
                verticalAlignment: Text.AlignVCenter
                visible: model ? model.visiblePlayer === true : false
            }
        }
    }

    TableViewColumn {
        id: equityColumn
        title: qsTr("Equity")
        role: "equity"
        width: Columns.fillWidth(table.viewport.width, playerColumn.width + checkColumn.width,
                                 table.equityColumnMinimum)
        movable: false
        delegate: PercentageNumberBarColumn {
            objectName: "equityCell"
            value1Key: "percentage"
            valueBarKey: "percentage"
            value1Percentage: true
            // Blank before any result, and where the row's player has no figure of its own
            // (not a number): it took no part, or had no hand or no opponent.
            blank: (table.freshness ? !table.freshness.hasResult : false)
                   || !(styleData.value && isFinite(styleData.value.percentage))
            stale: table.freshness ? table.freshness.stale : false
            staleToolTip: table.freshness ? table.freshness.staleToolTip : ""
            visible: model ? model.visiblePlayer === true : false
        }
    }
}

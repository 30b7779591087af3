import QtQuick 2.7
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "tableColumns.js" as Columns

// The equity tables view's table: the chosen player's hands with equity, win, split and loss as
// percentage bars and the number of combinations. A click on a header sorts the model (which
// lists the highest values first in ascending order, matching the header's "down" arrow).
// Each column is as wide as its widest text (tableColumns.js); the room left over goes to the
// four percentage columns alike, and a table too narrow for its columns scrolls sideways.
TableView {
    id: equityTable
    objectName: "equityMatrixTable"
    model: myModel
    sortIndicatorVisible: true
    selectionMode: SelectionMode.NoSelection
    alternatingRowColors: false
    horizontalScrollBarPolicy: Qt.ScrollBarAsNeeded
    rowDelegate: Item { height: 20 }
    headerDelegate: BetterHeaderDelegate {
        showSortHandles: true
        table: equityTable
    }

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }
    // Whether the figures are current (context property "resultFreshness", null without one):
    // figures of earlier ranges, board or dead cards are dimmed until the next result.
    readonly property var freshness: typeof resultFreshness !== "undefined" ? resultFreshness : null
    readonly property bool stale: freshness ? freshness.stale === true : false
    // The widest texts of the columns: a hand (the widest ranks and suits), a percentage and the gap
    // after it (as the percentage cells measure them), a number of combinations; the header's line
    // for its titles.
    TextMetrics { id: handMetrics; text: "QdQh" }
    TextMetrics { id: percentageMetrics; text: Columns.widestPercentage }
    TextMetrics { id: gapMetrics; text: "::" }
    TextMetrics { id: combinationsMetrics; text: "12.00" }
    FontMetrics { id: headerMetrics }
    TextMetrics { id: handTitleMetrics; text: handColumn.title }
    TextMetrics { id: equityTitleMetrics; text: equityColumn.title }
    TextMetrics { id: winTitleMetrics; text: winColumn.title }
    TextMetrics { id: splitTitleMetrics; text: splitColumn.title }
    TextMetrics { id: lossTitleMetrics; text: lossColumn.title }
    TextMetrics { id: combinationsTitleMetrics; text: combinationsColumn.title }

    function titleWidth(metrics) {
        return Columns.headerWidth(metrics.advanceWidth, headerMetrics.height, sortIndicatorVisible)
    }
    function percentageColumnWidth(titleMetrics) {
        return Columns.columnWidth([Columns.percentageWidth(percentageMetrics.advanceWidth,
                                                            gapMetrics.tightBoundingRect.width),
                                    titleWidth(titleMetrics)])
    }
    readonly property real handWidth: Columns.columnWidth(
        [Columns.textWidth(handMetrics.advanceWidth), titleWidth(handTitleMetrics)])
    readonly property real combinationsWidth: Columns.columnWidth(
        [Columns.textWidth(combinationsMetrics.advanceWidth), titleWidth(combinationsTitleMetrics)])
    // The room the percentage columns share: the view's width without the scroll bar's strip.
    readonly property real percentageRoom: Math.max(0, (viewport.width - handWidth
                                                         - combinationsWidth) / 4)

    // The frame draws nothing; its padding is the notice's strip (see StaleNotice below).
    frameVisible: true
    style: TableViewStyle {
        backgroundColor: palette.base
        frame: Rectangle { color: palette.base }
        padding {
            left: 0
            top: 0
            right: 0
            bottom: staleNotice.visible ? staleNotice.height + 2 * staleNotice.anchors.margins : 0
        }
    }

    function resort() {
        if (myModel) {
            myModel.sort(sortIndicatorColumn, sortIndicatorOrder)
        }
    }
    onSortIndicatorColumnChanged: resort()
    onSortIndicatorOrderChanged: resort()
    // A scene loaded anew (after a style switch) shows the sort the model keeps.
    Component.onCompleted: {
        if (myModel) {
            // Both read first: each assignment re-sorts with the other's current value.
            var column = myModel.sortedColumn()
            var order = myModel.sortedOrder()
            sortIndicatorOrder = order
            sortIndicatorColumn = column
        }
    }

    Component {
        id: textCell
        // Cut in its middle where the column is narrower, whole in the tip.
        ElidedText {
            objectName: "cellText"
            text: styleData.value !== undefined ? styleData.value : ""
            color: palette.text
            verticalAlignment: Text.AlignVCenter
            leftPadding: Columns.textMargin
            rightPadding: Columns.textMargin
            opacity: equityTable.stale ? 0.4 : 1
        }
    }

    Component {
        id: barCell
        PercentageNumberBarColumn {
            value1Key: 'percentage'
            valueBarKey: 'percentage'
            value1Percentage: true
            stale: equityTable.stale
            staleToolTip: equityTable.freshness ? equityTable.freshness.staleToolTip : ""
            visible: styleData.value !== undefined && styleData.value !== null
        }
    }

    // The notice sits in a strip of its own below the rows, which the table reserves while its
    // figures are out of date: it covers neither the header, nor a row, nor the scroll bar.
    StaleNotice {
        id: staleNotice
        freshness: equityTable.freshness
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 4
    }

    TableViewColumn {
        id: handColumn
        title: qsTr("Hand")
        role: "label"
        width: equityTable.handWidth
        movable: false
        delegate: textCell
    }
    TableViewColumn {
        id: equityColumn
        title: qsTr("Equity")
        role: "equity"
        width: Columns.fillWidth(equityTable.percentageRoom, 0,
                                 equityTable.percentageColumnWidth(equityTitleMetrics))
        movable: false
        delegate: barCell
    }
    TableViewColumn {
        id: winColumn
        title: qsTr("Win %")
        role: "winPercentage"
        width: Columns.fillWidth(equityTable.percentageRoom, 0,
                                 equityTable.percentageColumnWidth(winTitleMetrics))
        movable: false
        delegate: barCell
    }
    TableViewColumn {
        id: splitColumn
        title: qsTr("Split %")
        role: "splitPercentage"
        width: Columns.fillWidth(equityTable.percentageRoom, 0,
                                 equityTable.percentageColumnWidth(splitTitleMetrics))
        movable: false
        delegate: barCell
    }
    TableViewColumn {
        id: lossColumn
        title: qsTr("Lose %")
        role: "lossPercentage"
        width: Columns.fillWidth(equityTable.percentageRoom, 0,
                                 equityTable.percentageColumnWidth(lossTitleMetrics))
        movable: false
        delegate: barCell
    }
    TableViewColumn {
        id: combinationsColumn
        title: qsTr("Combinations")
        role: "combinations"
        width: equityTable.combinationsWidth
        movable: false
        delegate: textCell
    }
}

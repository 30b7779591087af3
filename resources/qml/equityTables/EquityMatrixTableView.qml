import QtQuick 2.7
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4

// The equity tables view's table: the chosen player's hands with equity, win, split and loss as
// percentage bars and the number of combinations. A click on a header sorts the model (which
// lists the highest values first in ascending order, matching the header's "down" arrow).
TableView {
    id: equityTable
    objectName: "equityMatrixTable"
    model: myModel
    sortIndicatorVisible: true
    selectionMode: SelectionMode.NoSelection
    alternatingRowColors: false
    horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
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
    TextMetrics { id: handMetrics; text: "%%AhKh%%" }
    // A percentage column: room for its number, the width the cell reserves for a second number,
    // and a bar about as wide again.
    TextMetrics { id: barMetrics; text: "100.00%::100.00%::100.00%::" }
    TextMetrics { id: combinationsMetrics; text: "%%Combinations%%" }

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
        Text {
            text: styleData.value !== undefined ? styleData.value : ""
            color: palette.text
            verticalAlignment: Text.AlignVCenter
            leftPadding: 8
            elide: Text.ElideRight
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
        width: handMetrics.width
        movable: false
        delegate: textCell
    }
    TableViewColumn {
        id: equityColumn
        title: qsTr("Equity")
        role: "equity"
        width: Math.max(0, equityTable.width - 20 - handColumn.width - winColumn.width
                        - splitColumn.width - lossColumn.width - combinationsColumn.width)
        movable: false
        delegate: barCell
    }
    TableViewColumn {
        id: winColumn
        title: qsTr("Win %")
        role: "winPercentage"
        width: barMetrics.width
        movable: false
        delegate: barCell
    }
    TableViewColumn {
        id: splitColumn
        title: qsTr("Split %")
        role: "splitPercentage"
        width: barMetrics.width
        movable: false
        delegate: barCell
    }
    TableViewColumn {
        id: lossColumn
        title: qsTr("Lose %")
        role: "lossPercentage"
        width: barMetrics.width
        movable: false
        delegate: barCell
    }
    TableViewColumn {
        id: combinationsColumn
        title: qsTr("Combinations")
        role: "combinations"
        width: combinationsMetrics.width
        movable: false
        delegate: textCell
    }
}

import QtQuick 2.7
import QtQuick.Controls 1.4

// The equity table: per player a check box, the name and the equity as number and bar. Rows of
// players without a range take no space.
TableView {
    id: table
    objectName: "equityTable"
    horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
    frameVisible: false
    headerDelegate: BetterHeaderDelegate {}
    itemDelegate: Item {}
    model: equityModel

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }
    CheckBox { id: checkBoxMetrics; visible: false }
    TextMetrics { id: playerTitleMetrics; text: "%%Player%%" }

    rowDelegate: Item {
        objectName: "equityRow"
        property int rowIndex: styleData.row !== undefined ? styleData.row : -1
        height: (model && model.visiblePlayer) ? 20 : 0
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
        width: playerTitleMetrics.width
        movable: false
        delegate: Text {
            objectName: "playerName"
            text: styleData.value !== undefined ? styleData.value : ""
            color: palette.text
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            visible: model ? model.visiblePlayer === true : false
        }
    }

    TableViewColumn {
        id: equityColumn
        title: qsTr("Equity")
        role: "equity"
        width: table.width - playerColumn.width - checkColumn.width
        movable: false
        delegate: PercentageNumberBarColumn {
            objectName: "equityCell"
            value1Key: "percentage"
            valueBarKey: "percentage"
            value1Percentage: true
            visible: model ? model.visiblePlayer === true : false
        }
    }
}

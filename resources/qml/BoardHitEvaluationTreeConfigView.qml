import QtQuick 2.7
import QtQml.Models 2.2
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4

// The category tree of the group schema dialog: one column of hand types with their group
// colours. Context: "myModel" (the dialog's board-hit tree model) and "controller" (the dialog).
TreeView {
    id: treeView
    objectName: "boardHitConfigTree"
    model: myModel
    selectionMode: SelectionMode.SingleSelection
    horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
    alternatingRowColors: false
    frameVisible: false
    headerDelegate: BetterHeaderDelegate {}
    // The column has a cell of its own. The style's stand-in cell, which the view makes for a row
    // before its column is known, reads the row's label as markup (loading the images it names):
    // none is made.
    itemDelegate: Item {}
    backgroundVisible: true

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }

    // A new current row is selected and reported to the controller; a click on the current row
    // changes nothing and reports nothing.
    selection: ItemSelectionModel {
        id: selectionModel
        model: myModel
        onCurrentChanged: {
            select(current, ItemSelectionModel.ClearAndSelect | ItemSelectionModel.Current
                   | ItemSelectionModel.Rows)
            if (typeof controller !== "undefined" && controller
                    && typeof controller.reactToTreeViewMouseClickEvent === "function")
                controller.reactToTreeViewMouseClickEvent(Qt.LeftButton, current, 0)
        }
    }

    // What a click does, for the top-level group that clicks act on; empty for other rows. row is
    // the row among the root's children, data the row's roles. node_type arrives as the model's
    // enumeration value: compared as a number.
    function rowHint(data, row) {
        if (!data || data.depth !== 1) return ""
        if (Number(data.node_type) === 35 && data.selected_custom_sum_row >= 0 && row === data.selected_custom_sum_row)
            return " (now click below to add hand types to this group)"
        if (data.selected_custom_sum_row === -1 && data.is_remainder)
            return " (now click below to remove group from hand type)"
        return ""
    }

    // The text shown for a row: the label and its hint.
    function rowText(data, row, label) {
        return label + rowHint(data, row)
    }

    // The usual row is 20 pixels high. A row whose hint does not fit beside its label on one line
    // wraps it and grows; its cell reports the height it needs here, by its row in the view.
    property var rowHeights: ({})
    property int rowHeightsVersion: 0
    function setRowHeight(viewRow, height) {
        if (viewRow < 0 || (rowHeights[viewRow] || 20) === height) return
        rowHeights[viewRow] = height
        ++rowHeightsVersion
    }
    function rowHeight(viewRow) {
        return rowHeightsVersion >= 0 ? (rowHeights[viewRow] || 20) : 20
    }

    function rowIsBold(data, row) {
        if (!data) return false
        if (Number(data.node_type) === 20) return true
        if (data.depth !== 1 || Number(data.node_type) !== 35) return false
        if (data.selected_custom_sum_row >= 0) return row === data.selected_custom_sum_row
        return data.is_remainder === true
    }

    // The row's background colour by its depth, lighter to darker.
    function depthColor(depth) {
        if (palette.base.r > 0.4) {
            return depth <= 1 ? "#ffffff" : depth === 2 ? "#f0f0f0" : depth === 3 ? "#e0e0e0" : "#d0d0d0"
        }
        return depth <= 1 ? palette.base : depth === 2 ? Qt.lighter(palette.base, 1.7)
                          : depth === 3 ? Qt.lighter(palette.base, 2.4) : palette.alternateBase
    }

    style: TreeViewStyle {
        backgroundColor: palette.base
        branchDelegate: Item {
            width: indentation
            height: 16
            Text {
                textFormat: Text.PlainText
                objectName: "branchMark"
                anchors.centerIn: parent
                visible: styleData.hasChildren
                text: styleData.isExpanded ? "\u25BC" : "\u25B6"
                font.pointSize: 10
                // "#666" reads poorly on the dark style's base: a lighter grey there.
                color: !treeView.activeFocus || styleData.selected
                       ? styleData.textColor
                       : palette.base.hslLightness < 0.5 ? "#a0a0a0" : "#666"
            }
        }
    }

    rowDelegate: Item {
        objectName: "configRow"
        readonly property bool rowVisible: !model || model.visible !== false
        readonly property bool isCategory: !!model && Number(model.node_type) === 20
        height: !rowVisible ? 0 : isCategory ? 40 : treeView.rowHeight(styleData.row)
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: isCategory ? 5 : 0
            color: styleData.selected ? palette.highlight : treeView.depthColor(model ? model.depth : 1)
        }
        Rectangle {
            visible: isCategory
            height: 1
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            anchors.bottom: parent.bottom
            color: palette.mid
        }
    }

    TableViewColumn {
        title: qsTr("Hand type")
        role: "display"
        width: treeView.width - 20
        delegate: Item {
            id: cell
            objectName: "configCell"
            readonly property int nodeType: model ? model.node_type : 0
            readonly property int row: styleData.index.valid ? styleData.index.row : -1
            readonly property bool bold: treeView.rowIsBold(model, row)
            readonly property bool hinted: treeView.rowHint(model, row) !== ""
            readonly property string shownText: treeView.rowText(model, row, styleData.value)
            // The colour box keeps the usual row's size in a row grown for its hint.
            readonly property real lineHeight: nodeType === 20 ? height : Math.min(height, 20)
            // A hinted row wraps its text (at most eight lines, a very long label ending in an
            // ellipsis) and grows to hold it.
            readonly property real neededHeight: hinted && label.lineCount > 1
                                                 ? label.implicitHeight + 4 : 20
            onNeededHeightChanged: treeView.setRowHeight(viewRow, neededHeight)
            readonly property int viewRow: styleData.row
            onViewRowChanged: treeView.setRowHeight(viewRow, neededHeight)
            Component.onCompleted: treeView.setRowHeight(viewRow, neededHeight)
            Row {
                anchors.fill: parent
                spacing: 5
                Rectangle {
                    id: colorBox
                    objectName: "colorBox"
                    visible: cell.nodeType === 30 || cell.nodeType === 35
                    width: (cell.lineHeight - 4) / 2.5
                    height: cell.lineHeight - 5
                    y: cell.lineHeight - height - (cell.nodeType === 20 ? 6 : 1)
                    color: model && model.color ? model.color : "transparent"
                }
                // A label (a group's, named by the user) longer than its room is cut in its
                // middle with "…" and shown whole in its tip; a hinted row wraps instead.
                ElidedText {
                    id: label
                    objectName: "label"
                    anchors.verticalCenter: parent.verticalCenter
                    // To the column's end, beside a colour box of the usual row's width. Taken
                    // from the column and the cell's indentation, not the cell's width: the view
                    // widens a cell to the whole column when its row's height changes.
                    width: Math.min(implicitWidth,
                                    Math.max(0, Math.min(treeView.width - 20 - cell.x, cell.width) - x))
                    wrapMode: cell.hinted ? Text.Wrap : Text.NoWrap
                    maximumLineCount: cell.hinted ? 8 : 1
                    elide: cell.hinted ? Text.ElideRight : Text.ElideMiddle
                    // Selected rows lie on the highlight, which needs its own text colour.
                    color: styleData.selected ? palette.highlightedText : palette.text
                    font.bold: cell.bold
                    text: cell.shownText
                }
            }
        }
    }
}

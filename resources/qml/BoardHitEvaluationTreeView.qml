import QtQuick 2.7
import QtQml.Models 2.2
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "tableColumns.js" as Columns

// The board-hit panel's tree table: the category labels and, per player, one or two numbers and a
// bar per row. Context: "myModel" (the board-hit tree model), "controller" (the panel, which
// receives the mouse moves, clicks and tool-tip triggers of the cells) and "panelRequests" (the
// panel's requests: what the numbers and the bar show, and the row under the mouse).
TreeView {
    id: boardHitEvaluation
    objectName: "boardHitEvaluationTree"
    model: hasModel() ? myModel : null
    selectionMode: SelectionMode.NoSelection
    // The columns share the width, but none is narrower than its title and numbers
    // (tableColumns.js): where they need more room, the tree scrolls sideways.
    horizontalScrollBarPolicy: Qt.ScrollBarAsNeeded
    alternatingRowColors: false
    // The frame draws nothing; its padding is the notice's strip (see StaleNotice below).
    frameVisible: true
    // Every column has a cell of its own. The style's stand-in cell, which the view makes for a
    // row before its column is known, reads the row's label as markup (loading the images it
    // names): none is made.
    itemDelegate: Item {}

    // Cells animate value changes while true: set by every change of the model's data, reset
    // 100 ms later, so that rows created, expanded or scrolled into view do not animate.
    property bool animationEnabled: false
    property string value1Key: ""
    property string value2Key: ""
    property string valueBarKey: ""
    property bool value1Percentage: false
    property bool value2Percentage: false

    readonly property int visiblePlayerColumns: hasModel() && myModel.numberOfVisiblePlayerColumns !== undefined
                                                ? myModel.numberOfVisiblePlayerColumns : 0
    readonly property real labelColumnWidth: hasModel()
        ? Columns.fillWidth(width / (1 + visiblePlayerColumns), 0, labelColumnMinimum) : 0
    // The players share the room the label column leaves; 30 pixels stay free for the vertical
    // scroll bar.
    readonly property real playerColumnWidth: hasModel()
        ? Columns.fillWidth((width - 30 - labelColumnWidth) / Math.max(1, visiblePlayerColumns), 0,
                            playerColumnMinimum) : 0

    // The rows' heights (a category's row is taller, with a line below it) and the indentation
    // of a level of the tree: the label column's least width counts them.
    readonly property int rowHeight: 20
    readonly property int categoryRowHeight: 40
    readonly property int indentationStep: 16

    FontMetrics { id: textMetrics }
    FontMetrics { id: boldMetrics; font.bold: true }
    // The least widths of the columns (tableColumns.js). A player's column: its numbers as the
    // cells measure them, and its title. The label column: its title and every row's label, with
    // the row's indentation and colour box, in bold where the row shows it bold; a user's label
    // counts as a player's name does (Columns.nameWidth): longer, it is cut in its middle and
    // shown whole in its tip (see the label cell). A built-in label is never cut: where the
    // columns need more room than the tree has, it scrolls sideways.
    readonly property real numberWidth: Columns.percentageWidth(
        textMetrics.advanceWidth(Columns.widestPercentage), textMetrics.tightBoundingRect("::").width)
    readonly property real playerColumnMinimum: {
        var widths = [((value1Key !== "" ? 1 : 0) + (value2Key !== "" ? 1 : 0)) * numberWidth]
        var titles = hasModel() && myModel.playerColumnTitles !== undefined ? myModel.playerColumnTitles : []
        var shown = hasModel() && myModel.playerColumnVisibilities !== undefined
                    ? myModel.playerColumnVisibilities : []
        for (var i = 0; i < titles.length; ++i) {
            if (shown[i] === true)
                widths.push(Columns.headerWidth(Columns.nameWidth(textMetrics.advanceWidth(titles[i]),
                                                                  textMetrics.averageCharacterWidth),
                                                textMetrics.height, false))
        }
        return Columns.columnWidth(widths)
    }
    readonly property real labelColumnMinimum: {
        var widths = [Columns.headerWidth(textMetrics.advanceWidth(labelColumn.title),
                                          textMetrics.height, false)]
        var rows = hasModel() && myModel.labelRows !== undefined ? myModel.labelRows : []
        // The colour box of a usual row and the gap after it (the label cell's row).
        var box = (rowHeight - 4) / 2.5 + 5
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            var metrics = row.category || row.group ? boldMetrics : textMetrics
            var text = metrics.advanceWidth(row.text)
            if (!row.builtIn) text = Columns.nameWidth(text, metrics.averageCharacterWidth)
            widths.push(Columns.labelWidth(indentationStep * row.depth, row.box ? box : 0, text))
        }
        return Columns.columnWidth(widths)
    }

    function hasModel() {
        return typeof myModel !== "undefined" && myModel !== null
    }

    function hasControllerMethod(name) {
        return typeof controller !== "undefined" && controller !== null
               && typeof controller[name] === "function"
    }

    function setDisplayParameters(newValue1Key, newValue2Key, newValueBarKey, newValue1Percentage,
                                  newValue2Percentage) {
        value1Key = newValue1Key
        value2Key = newValue2Key
        valueBarKey = newValueBarKey
        value1Percentage = newValue1Percentage
        value2Percentage = newValue2Percentage
    }

    // The model index of the row at a global screen position; invalid where there is none.
    function getModelIndexAt(globalMouseX, globalMouseY) {
        var local = boardHitEvaluation.mapFromGlobal(globalMouseX, globalMouseY)
        return boardHitEvaluation.indexAt(local.x, local.y)
    }

    function rowIsVisible(model) {
        return !!model && model.visible === true
    }

    // The row's background colour by its depth, lighter to darker.
    function depthColor(depth) {
        if (!hasModel()) return palette.base
        if (palette.base.r > 0.4) {
            return depth <= 1 ? "#ffffff" : depth === 2 ? "#f0f0f0" : depth === 3 ? "#e0e0e0" : "#d0d0d0"
        }
        return depth <= 1 ? palette.base : depth === 2 ? Qt.lighter(palette.base, 1.7)
                          : depth === 3 ? Qt.lighter(palette.base, 2.4) : palette.alternateBase
    }

    SystemPalette { id: palette; colorGroup: SystemPalette.Active }
    // Figures of earlier ranges, board or dead cards (context property "resultFreshness", null
    // without one) are dimmed under a notice until the next result; before the first result the
    // cells are blank.
    readonly property var freshness: typeof resultFreshness !== "undefined" ? resultFreshness : null
    readonly property bool stale: freshness ? freshness.stale === true : false
    readonly property bool blank: freshness ? freshness.hasResult !== true : false

    // The notice sits in a strip of its own below the rows, which the tree reserves while its
    // figures are out of date: it covers neither the header, nor a row, nor the scroll bar.
    StaleNotice {
        id: staleNotice
        freshness: boardHitEvaluation.freshness
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 4
    }

    Timer {
        id: animationSwitch
        interval: 100
        onTriggered: boardHitEvaluation.animationEnabled = false
    }

    // The panel's requests (absent where the scene is shown alone).
    Connections {
        target: typeof panelRequests !== "undefined" ? panelRequests : null
        function onDisplayParametersChanged(value1Key, value2Key, valueBarKey, value1Percentage,
                                            value2Percentage) {
            boardHitEvaluation.setDisplayParameters(value1Key, value2Key, valueBarKey,
                                                    value1Percentage, value2Percentage)
        }
        function onModelIndexAtRequested(globalX, globalY) {
            panelRequests.answerModelIndex(boardHitEvaluation.getModelIndexAt(globalX, globalY))
        }
    }

    Connections {
        target: boardHitEvaluation.hasModel() ? myModel : null
        function onDataChanged() {
            boardHitEvaluation.animationEnabled = true
            animationSwitch.restart()
        }
    }

    style: TreeViewStyle {
        indentation: boardHitEvaluation.indentationStep
        headerDelegate: BetterHeaderDelegate {}
        backgroundColor: palette.base
        frame: Rectangle { color: palette.base }
        padding {
            left: 0
            top: 0
            right: 0
            bottom: staleNotice.visible ? staleNotice.height + 2 * staleNotice.anchors.margins : 0
        }
        branchDelegate: Item {
            // The row's roles, as the row's cells see them: the branch mark is loaded by the label
            // cell's loader. (Asking the model with styleData.index is not safe here: while the
            // model resets, the mark is re-evaluated with indexes into the tree that was replaced.)
            readonly property var rowModel: parent && parent.parent ? parent.parent.model : null
            width: indentation
            height: 16
            Text {
                objectName: "branchMark"
                visible: styleData.column === 0 && styleData.hasChildren
                         && boardHitEvaluation.rowIsVisible(parent.rowModel)
                text: styleData.isExpanded ? "\u25bc" : "\u25b6"
                // "#666" reads poorly on the dark style's base: a lighter grey there.
                color: !boardHitEvaluation.activeFocus || styleData.selected
                       ? styleData.textColor
                       : palette.base.hslLightness < 0.5 ? "#a0a0a0" : "#666"
                font.pointSize: 10
                renderType: Text.NativeRendering
                textFormat: Text.PlainText
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 2
            }
        }
    }

    rowDelegate: Item {
        objectName: "treeRow"
        readonly property bool rowVisible: boardHitEvaluation.rowIsVisible(model)
        readonly property bool isCategory: !!model && Number(model.node_type) === 20
        height: !rowVisible ? 0 : isCategory ? boardHitEvaluation.categoryRowHeight
                                             : boardHitEvaluation.rowHeight
        Rectangle {
            objectName: "rowBackground"
            visible: rowVisible
            anchors.fill: parent
            anchors.bottomMargin: isCategory ? 5 : 0
            color: boardHitEvaluation.depthColor(model ? model.depth : 1)
        }
        Rectangle {
            objectName: "categoryLine"
            visible: rowVisible && isCategory
            height: 1
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            anchors.bottom: parent.bottom
            color: palette.mid
        }
    }

    // One result column per player: the player's title, shown while the player is checked.
    component PlayerColumn: TableViewColumn {
        property int player: 1
        title: boardHitEvaluation.hasModel() && myModel.playerColumnTitles[player - 1] !== undefined
               ? myModel.playerColumnTitles[player - 1] : ""
        visible: boardHitEvaluation.hasModel() && myModel.playerColumnVisibilities[player - 1] === true
        width: boardHitEvaluation.playerColumnWidth
        role: "player" + player + "_data"
        movable: false
        delegate: playerCell
    }

    TableViewColumn {
        id: labelColumn
        title: qsTr("Hand strength")
        role: "display"
        width: boardHitEvaluation.labelColumnWidth
        movable: false
        delegate: labelCell
    }
    PlayerColumn { player: 1 }
    PlayerColumn { player: 2 }
    PlayerColumn { player: 3 }
    PlayerColumn { player: 4 }
    PlayerColumn { player: 5 }
    PlayerColumn { player: 6 }
    PlayerColumn { player: 7 }
    PlayerColumn { player: 8 }
    PlayerColumn { player: 9 }
    PlayerColumn { player: 10 }

    Component {
        id: labelCell

        Item {
            id: cell
            objectName: "labelCell"
            readonly property int nodeType: model ? Number(model.node_type) : 0
            readonly property bool isCategory: nodeType === 20
            readonly property bool isSelectedGroup: !!model && styleData.index.valid
                                                    && !styleData.index.parent.valid
                                                    && styleData.index.row === model.selected_custom_sum_row

            Row {
                objectName: "labelRow"
                anchors.fill: parent
                spacing: 5
                visible: boardHitEvaluation.rowIsVisible(model)

                Rectangle {
                    id: colorBox
                    objectName: "colorBox"
                    readonly property int checkedState: model && model.checkedState !== undefined ? model.checkedState : 0
                    visible: cell.nodeType === 30 || cell.nodeType === 35
                    width: (cell.height - 4) / 2.5
                    height: cell.height - 4
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: cell.isCategory ? 6 : 1
                    color: model && model.color !== undefined ? model.color : "transparent"

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        onClicked: controller.reactToTreeViewMouseClickEvent(mouse.button, styleData.index,
                                                                             styleData.column)
                    }
                }

                // The column has room for every built-in label (labelColumnMinimum). A user's
                // label (a group's name, a renamed row) longer than the column is cut in its
                // middle rather than run into the first player's numbers, whole in its tip.
                ElidedText {
                    objectName: "label"
                    text: styleData.value !== undefined ? styleData.value : ""
                    color: palette.text
                    font.bold: cell.isCategory || cell.isSelectedGroup
                    // To the column's end: taken from the column and the cell's indentation (its
                    // x), not from the cell's width alone, which the view widens to the whole
                    // column when the row's height changes.
                    width: Math.max(0, Math.min(cell.width, labelColumn.width - cell.x) - x)
                    verticalAlignment: Text.AlignVCenter
                    height: cell.height - anchors.bottomMargin
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: cell.isCategory ? 5 : 0

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        propagateComposedEvents: true
                        hoverEnabled: true
                        onPositionChanged: {
                            if (boardHitEvaluation.hasControllerMethod("reactToTreeViewMouseMoveEvent"))
                                controller.reactToTreeViewMouseMoveEvent(styleData.index, 0)
                        }
                        onClicked: {
                            if (boardHitEvaluation.hasControllerMethod("reactToTreeViewMouseClickEvent"))
                                controller.reactToTreeViewMouseClickEvent(mouse.button, styleData.index,
                                                                          styleData.column)
                            mouse.accepted = false
                        }
                    }
                }
            }
        }
    }

    Component {
        id: playerCell

        Loader {
            objectName: "playerCell"
            anchors.fill: parent
            // Rows without player data (categories) stay empty.
            source: styleData.value !== undefined ? "qrc:/resources/qml/BoardHitPlayerCell.qml" : ""
            onLoaded: {
                item.animationEnabled = Qt.binding(function() { return boardHitEvaluation.animationEnabled })
                item.value1Key = Qt.binding(function() { return boardHitEvaluation.value1Key })
                item.value2Key = Qt.binding(function() { return boardHitEvaluation.value2Key })
                item.valueBarKey = Qt.binding(function() { return boardHitEvaluation.valueBarKey })
                item.value1Percentage = Qt.binding(function() { return boardHitEvaluation.value1Percentage })
                item.value2Percentage = Qt.binding(function() { return boardHitEvaluation.value2Percentage })
                item.stale = Qt.binding(function() { return boardHitEvaluation.stale })
                item.blank = Qt.binding(function() { return boardHitEvaluation.blank })
                if (typeof controller === "undefined" || controller === null)
                    return
                item.mouseMovedOverPercentageNumberColumn.connect(function(idx, column) {
                    if (boardHitEvaluation.hasControllerMethod("reactToTreeViewMouseMoveEvent"))
                        controller.reactToTreeViewMouseMoveEvent(idx, column)
                })
                item.toolTipTriggered.connect(function(idx, column) {
                    if (boardHitEvaluation.hasControllerMethod("reactToTreeViewToolTipEvent"))
                        controller.reactToTreeViewToolTipEvent(idx, column)
                })
                item.mouseClickedOverPercentageNumberColumn.connect(function(mouseButton, idx, column) {
                    if (boardHitEvaluation.hasControllerMethod("reactToTreeViewMouseClickEvent"))
                        controller.reactToTreeViewMouseClickEvent(mouseButton, idx, column)
                })
            }
        }
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import "../helperFunctions.js" as Helpers

// The EV/FE decision tree: one column per depth from left to right, a box per node, a connector
// per edge, the node menu (add and remove), the raise-size, board-card and new-tree pop-ups and
// the New, Evaluate and Import buttons. The scene reads the tree from "myModel" (one map per row)
// and never changes it: every user action leaves as a signal of this root, and the view
// controller changes the tree and loads the scene again.
Rectangle {
    id: root

    // Set by the controller while the tree is evaluated: the canvas, New and Import are
    // disabled and Evaluate reads "Finish".
    property bool evaluationRunning: false

    // The tree as the layout read it: per row {modelIdx, parent, kids, data, size}.
    property var nodes: []
    // One {fromModelIdx, toModelIdx} per node with a parent.
    property var connections: []
    // The node whose menu is shown and whose box the close timer watches.
    property int currentNodeIdx: -1

    readonly property alias canvas: canvas
    readonly property alias nodeRepeater: nodeRepeater
    readonly property alias nodeMenu: nodeMenu
    readonly property alias messageBox: messageBox
    readonly property alias closeTimer: closeTimer
    readonly property alias raiseSizePopup: raiseSizePopup
    readonly property alias boardCardSelectionPopup: boardCardSelectionPopup
    readonly property alias newTreePopup: newTreePopup
    readonly property alias connectorRepeater: connectorRepeater

    signal addClicked(int nodeIdx, string action)
    signal removeClicked(int nodeIdx)
    signal rangeButtonClicked(int nodeIdx)
    signal showPopup(int nodeIdx, double nodeMiddleX, double nodeY)
    signal hidePopup()
    signal raiseSizeChanged(int nodeIdx, double raiseSizeTo)
    signal boardCardsChanged(int nodeIdx, var selectedCards)
    signal newTreeClicked(double smallBlind, double bigBlind, int numberOfPlayers,
                          double initialPotSize, var stackSizes, string currencySymbol)
    signal toggleEvaluationClicked()
    signal importClicked()
    signal activationOfQuickViewRequested()

    readonly property real columnWidth: 300
    readonly property real leafHeight: 600

    // The canvas position that shows the node's widget in the middle of the view (for a row past
    // the last, the last node's); undefined without nodes.
    function getNodePosition(modelIdx) {
        var count = nodeRepeater.count;
        var loader = nodeRepeater.itemAt(modelIdx < count ? modelIdx : modelIdx - 1);
        if (loader === null || loader.item === null)
            return undefined;
        var s = canvas.scale;
        return Qt.point(canvas.width * s / 2 - loader.x * s - loader.item.width * s / 2,
                        canvas.height * s / 2 - loader.y * s - loader.item.height * s / 2);
    }

    // Shows the error or warning that the layout prepared, if any.
    function showErrorOrWarning() {
        if (messageBox.contentToDisplay)
            messageBox.visible = true;
    }

    // The node menu's entry text of a follow-up key.
    function menuLabel(key) {
        var names = {
            "sb": qsTr("small blind"),
            "bb": qsTr("big blind"),
            "board": qsTr("board card"),
            "equityEvaluation": qsTr("end")
        };
        return qsTr("Add %1 node").arg(names[key] !== undefined ? names[key] : key);
    }

    function isPlayerOrAction(type) {
        return type === "player" || type === "raise" || type === "call" || type === "fold"
                || type === "check";
    }

    function widgetOf(row) {
        var loader = nodeRepeater.itemAt(row);
        return loader === null ? null : loader.item;
    }

    // The widget file and its properties for a row's data.
    function widgetSourceOf(data) {
        var properties = {
            "canvas": canvas,
            "baseColor": systemPalette.base,
            "modelIdx": data.modelIdx,
            "moneyScale": data.bigBlind,
            "expectedValues": data.expectedValues,
            "winCombinations": data.winCombinations,
            "splitCombinations": data.splitCombinations,
            "sampleCombinations": data.sampleCombinations,
            "visitPercentage": data.visitPercentage
        };
        switch (data.type) {
        case "player":
            properties.playerID = data.id;
            properties.playerName = data.name;
            properties.potSize = data.potSize;
            properties.stackSize = data.stackSize;
            properties.handList = data.hands;
            properties.rangeChangeable = data.rangeChangeable;
            properties.currency = data.currencySymbol;
            return { "url": "PlayerWidget.qml", "properties": properties };
        case "raise":
        case "call":
        case "fold":
        case "check":
            properties.playerID = data.id;
            properties.actionName = data.type;
            properties.stackSizeAfter = data.stackSizeAfter;
            properties.handList = data.hands;
            properties.currency = data.currencySymbol;
            if (data.type === "raise") {
                if (data.blindPosition !== undefined)
                    properties.blindPosition = data.blindPosition;
                properties.sizeBy = data.raiseSizeBy;
                properties.sizeTo = data.raiseSizeTo;
            } else if (data.type === "call") {
                properties.sizeBy = data.callSizeBy;
                properties.sizeTo = data.callSizeTo;
            }
            return { "url": "ActionWidget.qml", "properties": properties };
        case "board":
            properties.selectedBoardCards = data.selectedBoardCards;
            return { "url": "BoardCardWidget.qml", "properties": properties };
        }
        return { "url": "PlainCircleWidget.qml", "properties": properties };
    }

    // Reads every row, places a widget per node (one column per depth, every node in the middle
    // of its band of leaves), prepares the message box and builds the connectors.
    function layoutTree() {
        var count = myModel.rowCount();
        var list = [];
        for (var row = 0; row < count; ++row) {
            var data = myModel.data(myModel.index(row, 0));
            list.push({
                "modelIdx": data.modelIdx,
                "parent": data.parent === undefined ? -1 : data.parent,
                "kids": data.kids === undefined ? [] : data.kids,
                "data": data,
                "size": 1
            });
        }
        // Rows are in pre-order: every child's row lies after its parent's.
        for (row = count - 1; row >= 0; --row) {
            var kids = list[row].kids;
            if (kids.length > 0) {
                var size = 0;
                for (var k = 0; k < kids.length; ++k)
                    size += list[kids[k]].size;
                list[row].size = size;
            }
        }
        nodes = list;

        var placed = "none";
        var queue = count > 0 ? [{ "row": 0, "depth": 0, "start": 0 }] : [];
        for (var q = 0; q < queue.length; ++q) {
            var entry = queue[q];
            var node = list[entry.row];
            var loader = nodeRepeater.itemAt(entry.row);
            loader.x = entry.depth * columnWidth;
            loader.y = (entry.start + node.size / 2) * leafHeight;
            var source = widgetSourceOf(node.data);
            loader.setSource(source.url, source.properties);
            placed = prepareMessage(loader, node.data, placed);
            var childStart = entry.start;
            for (k = 0; k < node.kids.length; ++k) {
                queue.push({ "row": node.kids[k], "depth": entry.depth + 1, "start": childStart });
                childStart += list[node.kids[k]].size;
            }
        }

        if (count === 1 && !messageBox.visible) {
            var rootWidget = widgetOf(0);
            // The note stands over the root circle, where the view shows the root (at the top of
            // the canvas it would lie outside the view once the root is centred).
            rootWidget.borderColor = "#11aadd";
            messageBox.setMessage(qsTr("Start adding nodes here by hovering the root circle"),
                                  "#11aadd", "#cceeff", nodeRepeater.itemAt(0));
            messageBox.visible = true;
        }

        var edges = [];
        for (row = 0; row < count; ++row) {
            if (list[row].parent >= 0)
                edges.push({ "fromModelIdx": list[row].parent, "toModelIdx": row });
        }
        connections = edges;
    }

    // Errors first, one message: the first error replaces anything placed before; a warning is
    // placed only while nothing is. Returns what has been placed ("none", "warning", "error").
    function prepareMessage(loader, data, placed) {
        var widget = loader.item;
        var error = data.errorMessage !== undefined ? data.errorMessage : "";
        var warning = data.warningMessage !== undefined ? data.warningMessage : "";
        widget.errorMessage = error;
        widget.warningMessage = warning;
        if (error !== "" && placed !== "error") {
            widget.borderColor = "#f00";
            messageBox.setMessage(error, "#f00", "#ffbbbb", loader);
            return "error";
        }
        if (warning !== "" && placed === "none") {
            widget.borderColor = "#ffaf33";
            messageBox.setMessage(warning, "#ffaf33", "#ffffbb", loader);
            return "warning";
        }
        return placed;
    }

    // The evaluation's figures of the rows, read again.
    function refreshFigures(firstRow, lastRow) {
        for (var row = firstRow; row <= lastRow; ++row) {
            var widget = widgetOf(row);
            if (widget === null)
                continue;
            var data = myModel.data(myModel.index(row, 0));
            if (data === undefined)
                continue;
            widget.expectedValues = data.expectedValues;
            widget.winCombinations = data.winCombinations;
            widget.splitCombinations = data.splitCombinations;
            widget.sampleCombinations = data.sampleCombinations;
            widget.visitPercentage = data.visitPercentage;
        }
    }

    // The mouse entered the box of the node of the row.
    function enterNode(row) {
        currentNodeIdx = row;
        closeTimer.restart();
        showNodeMenu(row);
        var widget = widgetOf(row);
        if (isPlayerOrAction(nodes[row].data.type)) {
            var top = widget.rect.mapToGlobal(widget.rect.width / 2, 0);
            showPopup(row, top.x, top.y);
        }
    }

    function showNodeMenu(row) {
        var followUps = nodes[row].data.followUpNodes;
        var entries = [];
        for (var key in followUps) {
            var label = menuLabel(key);
            followUps[key].label = label;
            entries.push({ "key": key, "label": label, "remove": false });
        }
        if (row !== 0)
            entries.push({ "key": "", "label": qsTr("Remove node"), "remove": true });
        nodeMenu.modelIdx = row;
        nodeMenu.entries = entries;
        var loader = nodeRepeater.itemAt(row);
        nodeMenu.x = loader.x + loader.item.width / 2 - nodeMenu.width / 2;
        nodeMenu.y = loader.y + loader.item.belowActualItemY + 10;
        nodeMenu.visible = true;
    }

    function hideNodeMenu() {
        nodeMenu.visible = false;
    }

    function openRaiseSizePopup(row, scenePoint) {
        var data = nodes[row].data;
        activationOfQuickViewRequested();
        raiseSizePopup.modelIdx = row;
        raiseSizePopup.minimum = data.minimumRaiseSizeTo;
        raiseSizePopup.maximum = data.maximumRaiseSizeTo;
        raiseSizePopup.value = data.raiseSizeTo;
        raiseSizePopup.fieldCentre = root.mapFromItem(null, scenePoint.x, scenePoint.y);
        raiseSizePopup.open();
    }

    function openBoardCardPopup(row) {
        var data = nodes[row].data;
        // A copy: the node's own data stays as the model gave it.
        boardCardSelectionPopup.boardData = JSON.parse(JSON.stringify(data.boardData));
        boardCardSelectionPopup.maximumCount = data.maximumNumberOfBoardCards;
        boardCardSelectionPopup.modelIdx = row;
        boardCardSelectionPopup.open();
    }

    function openNewTreePopup() {
        activationOfQuickViewRequested();
        newTreePopup.open();
    }

    color: systemPalette.base

    SystemPalette {
        id: systemPalette
    }

    Component.onCompleted: layoutTree()

    Connections {
        target: myModel
        function onDataChanged(topLeft, bottomRight) {
            root.refreshFigures(topLeft.row, bottomRight.row);
        }
    }

    // A button of the top bar: an icon over a label; light blue under the mouse.
    component TopBarButton: Rectangle {
        id: button

        property url iconSource
        property url hoverIconSource
        property string label
        property real iconX: 15
        readonly property bool hovered: buttonArea.containsMouse

        signal clicked()

        height: 55
        color: hovered && enabled ? "#11aadd" : "#fff"
        border.color: "#999"
        opacity: enabled ? 1 : 0.4

        Image {
            x: button.iconX
            y: 4
            width: 30
            height: 30
            sourceSize: Qt.size(30, 30)
            source: button.hovered && button.enabled ? button.hoverIconSource : button.iconSource
        }
        Text {
            objectName: "label"
            y: 36
            x: button.iconX + 15 - width / 2
            font.pixelSize: 13
            color: button.hovered && button.enabled ? "#fff" : "#000"
            text: button.label
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }

    Item {
        id: topBar
        objectName: "topBar"
        z: 2
        anchors.horizontalCenter: parent.horizontalCenter
        y: 5
        width: 0
        height: 55

        TopBarButton {
            id: newButton
            objectName: "newButton"
            x: -85
            width: 70
            radius: 5
            enabled: !root.evaluationRunning
            iconSource: "qrc:///resources/blankFile.svg"
            hoverIconSource: "qrc:///resources/dark_images/blankFile_dark.svg"
            label: qsTr("New")
            onClicked: root.openNewTreePopup()
        }
        TopBarButton {
            id: importButton
            objectName: "importButton"
            x: 15
            width: 80
            radius: 5
            iconX: 35
            enabled: !root.evaluationRunning
            iconSource: "qrc:///resources/text.svg"
            hoverIconSource: "qrc:///resources/dark_images/text_dark.svg"
            label: qsTr("Import")
            onClicked: root.importClicked()
        }
        TopBarButton {
            id: evaluateButton
            objectName: "evaluateButton"
            x: -25
            z: 1
            width: 60
            radius: 0
            iconSource: root.evaluationRunning ? "" : "qrc:///resources/play.svg"
            hoverIconSource: root.evaluationRunning ? ""
                                                    : "qrc:///resources/dark_images/play_dark.svg"
            label: root.evaluationRunning ? qsTr("Finish") : qsTr("Evaluate")
            onClicked: root.toggleEvaluationClicked()

            AnimatedImage {
                objectName: "busyIndicator"
                x: 15
                y: 4
                width: 30
                height: 30
                visible: root.evaluationRunning
                playing: root.evaluationRunning
                source: root.evaluationRunning ? "qrc:///resources/loadingCircles.gif" : ""
            }
        }
    }

    // Panning and zooming over the whole scene (also while an evaluation runs).
    MouseArea {
        id: panArea
        objectName: "panArea"
        anchors.fill: parent
        drag.target: canvas
        onPressed: root.hideNodeMenu()
        onWheel: {
            var before = mapToItem(canvas, wheel.x, wheel.y);
            canvas.scale = Helpers.clamp(canvas.scale - wheel.angleDelta.y / 1000, 0.1, 10);
            var after = mapToItem(canvas, wheel.x, wheel.y);
            canvas.x -= (before.x - after.x) * canvas.scale;
            canvas.y -= (before.y - after.y) * canvas.scale;
            root.hideNodeMenu();
        }
    }

    // Hides the node menu once the mouse has left the node and the menu.
    Timer {
        id: closeTimer
        interval: 100
        repeat: false
        onTriggered: {
            var widget = root.widgetOf(root.currentNodeIdx);
            if ((widget !== null && widget.hovered) || menuArea.containsMouse) {
                restart();
                return;
            }
            root.hideNodeMenu();
            root.hidePopup();
        }
    }

    Item {
        id: canvas
        objectName: "canvas"
        width: root.width
        height: root.height
        enabled: !root.evaluationRunning

        Repeater {
            id: nodeRepeater
            model: myModel

            Loader {
                id: nodeLoader
                readonly property int row: index

                Connections {
                    target: nodeLoader.item
                    ignoreUnknownSignals: true
                    function onBoxHoveredChanged() {
                        if (nodeLoader.item.boxHovered)
                            root.enterNode(nodeLoader.row);
                    }
                    function onBoxClicked(mouse) {
                        if (root.nodes[nodeLoader.row].data.type === "board")
                            root.openBoardCardPopup(nodeLoader.row);
                    }
                    function onThumbnailClicked() {
                        root.rangeButtonClicked(nodeLoader.row);
                    }
                    function onBigNumberClicked(scenePoint) {
                        root.openRaiseSizePopup(nodeLoader.row, scenePoint);
                    }
                }
            }
        }

        Rectangle {
            id: nodeMenu
            objectName: "nodeMenu"

            property int modelIdx: -1
            property var entries: []

            z: 2
            visible: false
            width: 130
            height: menuColumn.height + 20 / canvas.scale
            color: systemPalette.base

            MouseArea {
                id: menuArea
                anchors.fill: parent
                hoverEnabled: true

                Column {
                    id: menuColumn
                    y: 10

                    Repeater {
                        model: nodeMenu.entries

                        Text {
                            objectName: modelData.remove ? "remove" : "add_" + modelData.key
                            height: 35
                            width: implicitWidth
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 25
                            color: entryArea.containsMouse
                                   ? (modelData.remove ? "#f00" : "#11aadd")
                                   : (modelData.remove ? "#ff5555" : systemPalette.text)
                            text: modelData.label

                            MouseArea {
                                id: entryArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: {
                                    var row = nodeMenu.modelIdx;
                                    root.hideNodeMenu();
                                    if (modelData.remove)
                                        root.removeClicked(row);
                                    else
                                        root.addClicked(row, modelData.key);
                                }
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            id: connectorRepeater
            model: root.connections

            ConnectorPath {
                color: "#11aadd"
                fromItem: nodeRepeater.itemAt(modelData.fromModelIdx)
                toItem: nodeRepeater.itemAt(modelData.toModelIdx)
                visitPercentage: toItem !== null && toItem.item !== null
                                 ? toItem.item.visitPercentage : undefined
            }
        }

        Rectangle {
            id: messageBox
            objectName: "messageBox"

            // Whether the layout prepared a message.
            property bool contentToDisplay: false
            property alias text: messageText.text

            function setMessage(message, borderColour, fill, loader) {
                messageText.text = message;
                border.color = borderColour;
                color = fill;
                contentToDisplay = true;
                if (loader !== null) {
                    x = Qt.binding(function() {
                        return loader.x - width / 2 + loader.item.width / 2;
                    });
                    y = Qt.binding(function() {
                        return loader.y + loader.item.aboveActualItemY - height - 5;
                    });
                }
            }

            z: 3
            visible: false
            radius: 5
            width: messageText.implicitWidth
            height: messageText.implicitHeight

            Text {
                id: messageText
                padding: 5
                font.pixelSize: 30
            }
            MouseArea {
                anchors.fill: parent
                onClicked: messageBox.visible = false
            }
        }
    }

    RaiseSizePopup {
        id: raiseSizePopup
        objectName: "raiseSizePopup"
        // Where the value field's centre goes (the point clicked); bound, so that the place
        // follows the pop-up's first layout.
        property point fieldCentre: Qt.point(0, 0)
        x: fieldCentre.x - valueFieldOffsetX - valueField.width / 2
        y: fieldCentre.y - valueFieldOffsetY - valueField.height / 2
        onClosed: root.raiseSizeChanged(modelIdx, value)
    }

    BoardCardSelectionPopup {
        id: boardCardSelectionPopup
        objectName: "boardCardSelectionPopup"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        // A board holds 3 to 5 cards and no more than the node allows: any other choice leaves
        // the node as it was.
        onClosed: {
            var count = boardCardCount();
            if (count >= 3 && count <= maximumCount)
                root.boardCardsChanged(modelIdx, boardData);
        }
    }

    NewTreePopup {
        id: newTreePopup
        objectName: "newTreePopup"
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        onCreateTreeClicked: root.newTreeClicked(smallBlind, bigBlind, numberOfPlayers,
                                                 initialPotSize, stackSizes, currencySymbol)
    }

    // Keeps the placeholder card's picture loaded for the board nodes and the card pop-up.
    Image {
        visible: false
        source: "qrc:///resources/cards/random.svg"
    }
}

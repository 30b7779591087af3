import QtQuick 2.15
import QtQuick.Controls 2.15
import ".."
import "../helperFunctions.js" as Helpers

// The EV/FE decision tree: one column per depth from left to right, a box per node, a connector
// per edge, the node menu (add and remove), the raise-size, board-card and new-tree pop-ups and
// the New, Evaluate and Import buttons. The scene reads the tree from "myModel": one delegate per
// row binds the row's small typed values (its kind, band, sizes, thumbnail path, figures), and
// rows inserted, removed or changed reach the delegates through the model's signals. A delegate
// makes its widget and the connector into it only while they are in view, so that what a tree
// costs follows the part of it shown, not its number of nodes. The scene
// never changes the tree: every user action leaves as a signal of this root, and the view
// controller changes the tree through the model.
Rectangle {
    id: root

    // Set by the controller while the tree is evaluated: the canvas, New and Import are
    // disabled and Evaluate reads "Finish".
    property bool evaluationRunning: false
    // The scene follows the model's row signals: the controller applies edits to the model
    // without loading the scene again.
    readonly property bool followsModelRows: true

    // One entry per row: {size, data}, the size of the node's band in leaves and the row's full
    // map. The map is read when first asked for (by the menus and pop-ups) and kept until the
    // model announces a change.
    property var nodes: []
    // Counts the model's announcements; a kept map of an earlier one is read again.
    property int announcement: 0
    // The node (its delegate) whose menu is shown and whose box the close timer watches.
    property Item currentNode: null
    readonly property int currentNodeIdx: currentNode !== null ? currentNode.row : -1
    // Whether the tree is the root alone and the box invites to start.
    property bool inviting: false

    readonly property alias canvas: canvas
    readonly property alias nodeRepeater: nodeRepeater
    readonly property alias nodeMenu: nodeMenu
    readonly property alias messageBox: messageBox
    readonly property alias closeTimer: closeTimer
    readonly property alias raiseSizePopup: raiseSizePopup
    readonly property alias boardCardSelectionPopup: boardCardSelectionPopup
    readonly property alias newTreePopup: newTreePopup
    readonly property alias connectorRepeater: connectors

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

    // The view's requests (context property "viewRequests", absent where the scene is shown
    // alone).
    Connections {
        target: typeof viewRequests !== "undefined" ? viewRequests : null
        function onErrorOrWarningRequested() {
            root.showErrorOrWarning()
        }
        function onNodePositionRequested(row) {
            viewRequests.answerNodePosition(root.getNodePosition(row))
        }
    }

    // Whether the node boxes cast shadows (see WidgetBase), asked once for all nodes.
    readonly property bool drawsShadows: GraphicsInfo.api !== GraphicsInfo.Software
                                         && GraphicsInfo.api !== GraphicsInfo.Unknown
    // The connectors' percentages: pure blue nearly vanishes on the dark canvas, a light blue
    // there.
    readonly property color connectorPercentageColor: systemPalette.base.hslLightness < 0.5
                                                      ? "#6ea8ff" : "#00f"
    // Where the New, Evaluate and Import bar ends: the tree is placed below it.
    readonly property real topBarBottom: topBar.y + topBar.height
    readonly property real columnWidth: 300
    readonly property real leafHeight: 600
    // The connectors' room above and below the heights they join, and their bends' radius.
    readonly property real connectorMargin: 50
    readonly property real connectorRadius: 70
    // The part of the canvas in view, in the canvas's coordinates (the canvas is scaled about its
    // centre): only nodes and connectors within it are drawn.
    readonly property real viewLeft: (-canvas.x - canvas.width / 2) / canvas.scale + canvas.width / 2
    readonly property real viewRight: viewLeft + width / canvas.scale
    readonly property real viewTop: (-canvas.y - canvas.height / 2) / canvas.scale + canvas.height / 2
    readonly property real viewBottom: viewTop + height / canvas.scale

    // The canvas position that shows the node's widget in the middle of the view (for a row past
    // the last, the last node's); undefined without nodes.
    function getNodePosition(modelIdx) {
        var count = nodeRepeater.count;
        var loader = nodeRepeater.itemAt(modelIdx < count ? modelIdx : modelIdx - 1);
        if (loader === null)
            return undefined;
        // The delegate's size is the widget's, also while the widget is not made (out of view).
        var s = canvas.scale;
        return Qt.point(canvas.width * s / 2 - loader.x * s - loader.width * s / 2,
                        canvas.height * s / 2 - loader.y * s - loader.height * s / 2);
    }

    // Shows the error or warning of the tree, if any. The message is placed again first: the
    // model's announcement after an edit can reach this root before the delegates take their new
    // values (a removal changes the message of a node that stays), and the message placed then
    // spoke of the tree before the edit.
    function showErrorOrWarning() {
        placeMessage();
        if (messageBox.contentToDisplay)
            messageBox.visible = true;
    }

    // The top of the highest box among the nodes whose widgets are made (those in view), in the
    // view's coordinates; the view's height when there is none.
    function boxesTop() {
        var top = height;
        for (var row = 0; row < nodeRepeater.count; ++row) {
            var loader = nodeRepeater.itemAt(row);
            if (loader !== null && loader.item !== null)
                top = Math.min(top, loader.item.rect.mapToItem(root, 0, 0).y);
        }
        return top;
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

    function nodeEntry(row) {
        var map;
        var readAt = -1;
        return {
            get size() {
                var loader = nodeRepeater.itemAt(row);
                return loader !== null ? loader.leafCount : 1;
            },
            get data() {
                if (readAt !== root.announcement) {
                    map = myModel.data(myModel.index(row, 0));
                    readAt = root.announcement;
                }
                return map;
            }
        };
    }

    // After the model announced new values (they follow every insertion, removal or reset): the
    // row entries and the message.
    function takeAnnouncement() {
        ++announcement;
        var count = nodeRepeater.count;
        if (nodes.length !== count) {
            var list = [];
            for (var row = 0; row < count; ++row)
                list.push(nodeEntry(row));
            nodes = list;
        }
        placeMessage();
    }

    // The message of the tree: over a lone root the invitation to start (shown at once), else
    // the error or warning that the model marks (shown on request, see showErrorOrWarning).
    function placeMessage() {
        var count = nodeRepeater.count;
        if (count === 1) {
            messageBox.setMessage(qsTr("Start adding nodes here by hovering the root circle"),
                                  "#11aadd", "#cceeff", nodeRepeater.itemAt(0));
            if (!inviting)
                messageBox.visible = true;
            inviting = true;
            return;
        }
        if (inviting)
            messageBox.visible = false;
        inviting = false;
        var warning = null;
        for (var row = 0; row < count; ++row) {
            var loader = nodeRepeater.itemAt(row);
            if (loader === null)
                continue;
            if (loader.messageKind === "error") {
                messageBox.setMessage(loader.errorMessage, "#f00", "#ffbbbb", loader);
                return;
            }
            if (loader.messageKind === "warning")
                warning = loader;
        }
        if (warning !== null) {
            messageBox.setMessage(warning.warningMessage, "#ffaf33", "#ffffbb", warning);
            return;
        }
        messageBox.contentToDisplay = false;
        messageBox.visible = false;
        messageBox.anchorNode = null;
    }

    // The mouse entered the box of the node of the delegate.
    function enterNode(loader) {
        currentNode = loader;
        closeTimer.restart();
        showNodeMenu(loader.row);
        if (isPlayerOrAction(loader.nodeType)) {
            var widget = loader.item;
            var top = widget.rect.mapToGlobal(widget.rect.width / 2, 0);
            // A menu above the box keeps the range pop-up above it in turn.
            if (nodeMenu.above) {
                var menuTop = nodeMenu.mapToGlobal(nodeMenu.width / 2, 0);
                top = Qt.point(top.x, Math.min(top.y, menuTop.y));
            }
            showPopup(loader.row, top.x, top.y);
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
        var place = menuPlace(loader, entries.length);
        nodeMenu.above = place.above;
        nodeMenu.x = place.x;
        nodeMenu.y = place.y;
        nodeMenu.visible = true;
    }

    // Where the node menu of the delegate's node goes, in the canvas's coordinates: below the box,
    // or above it where the view ends too soon below and has the room above, else at the view's
    // bottom; across, within the view.
    function menuPlace(loader, entryCount) {
        var menuHeight = nodeMenu.heightFor(entryCount);
        var below = loader.y + loader.item.belowActualItemY + 10;
        var above = loader.y + loader.item.aboveActualItemY - 10 - menuHeight;
        var fitsBelow = below + menuHeight <= viewBottom;
        var fitsAbove = above >= viewTop + topBarBottom / canvas.scale;
        var x = loader.x + loader.item.width / 2 - nodeMenu.width / 2;
        x = Helpers.clamp(x, viewLeft, viewRight - nodeMenu.width);
        var up = !fitsBelow && fitsAbove;
        var y = up ? above : below;
        // Room on neither side (a short view): over the lower part of the box, within the view.
        if (!fitsBelow && !fitsAbove)
            y = Math.max(viewTop + topBarBottom / canvas.scale, viewBottom - menuHeight);
        return { "x": x, "y": y, "above": up };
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

    // An edit asked for: the message box goes, as the tree it spoke of changes.
    onAddClicked: messageBox.visible = false
    onRemoveClicked: messageBox.visible = false
    onRaiseSizeChanged: messageBox.visible = false
    onBoardCardsChanged: messageBox.visible = false

    color: systemPalette.base

    SystemPalette {
        id: systemPalette
    }

    Component.onCompleted: takeAnnouncement()

    // The model announces new values after every insertion, removal or reset; the delegates
    // follow those by themselves.
    Connections {
        target: myModel
        function onDataChanged() {
            root.takeAnnouncement();
        }
        function onRowsInserted() {
            ++root.announcement;
        }
        function onRowsRemoved() {
            ++root.announcement;
        }
        function onModelReset() {
            ++root.announcement;
            root.forgetNodesByRow();
        }
    }

    // The node menu and the node pop-ups name their node by its row, which a tree that replaces
    // the shown one (undo, redo, a history selection, an import) may give to another node: they
    // close without a change, so that nothing they send edits a node the user did not aim at.
    function forgetNodesByRow() {
        hideNodeMenu();
        nodeMenu.modelIdx = -1;
        raiseSizePopup.modelIdx = -1;
        raiseSizePopup.close();
        boardCardSelectionPopup.modelIdx = -1;
        boardCardSelectionPopup.close();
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
            textFormat: Text.PlainText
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
        // The nodes' figures belong to the tree before its last edit (they are dimmed).
        StaleNotice {
            x: importButton.x + importButton.width + 10
            y: (topBar.height - height) / 2
            freshness: typeof resultFreshness !== "undefined" ? resultFreshness : null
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
            var widget = root.currentNode !== null ? root.currentNode.item : null;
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

            // One node: its widget in the column of its depth, in the middle of its band of
            // leaves, and the connector from its parent's widget to it.
            Loader {
                id: nodeLoader

                readonly property int row: index
                readonly property string nodeType: model.nodeType
                readonly property int parentRow: model.parentRow
                readonly property int leafStart: model.leafStart
                readonly property int leafCount: model.leafCount
                readonly property string messageKind: model.messageKind
                readonly property string errorMessage: model.errorMessage
                readonly property string warningMessage: model.warningMessage
                readonly property string borderColor:
                    row === 0 && root.inviting ? "#11aadd"
                    : messageKind === "error" ? "#f00"
                    : messageKind === "warning" ? "#ffaf33" : ""
                // The connector into the node while it is drawn, else null.
                readonly property Item connector: connectorLoader.item

                x: model.depth * root.columnWidth
                y: (leafStart + leafCount / 2) * root.leafHeight
                // Every widget's band is 600 high (WidgetBase): given before the widget is made,
                // the connector into the node and the bounds below are placed once.
                height: 600
                // The parent's delegate (null for the root) and the heights the connector runs
                // between: from the parent's middle to this node's.
                readonly property Item parentNode: parentRow >= 0 ? nodeRepeater.itemAt(parentRow)
                                                                  : null
                readonly property real centre: y + height / 2
                readonly property real parentCentre: parentNode !== null
                                                     ? parentNode.y + parentNode.height / 2
                                                     : centre
                // Drawn while the widget or the connector into it is in view.
                readonly property real reachTop:
                    Math.min(y, Math.min(centre, parentCentre) - root.connectorMargin)
                readonly property real reachBottom:
                    Math.max(y + height, Math.max(centre, parentCentre) + root.connectorMargin)
                // The widget's width by kind (the widgets' own), known before the widget is made.
                readonly property real widgetWidth: nodeType === "player" ? 200
                                                    : nodeType === "board" ? 214
                                                    : nodeType === "raise" || nodeType === "call"
                                                      || nodeType === "fold"
                                                      || nodeType === "check" ? 180 : 50
                width: widgetWidth
                // The widget is made while its band is in view; the delegate is drawn while
                // the widget or the connector into it is.
                readonly property bool widgetInView: x + width >= root.viewLeft
                                                     && x <= root.viewRight
                                                     && y + height >= root.viewTop
                                                     && y <= root.viewBottom
                visible: x + width >= root.viewLeft && x - root.columnWidth <= root.viewRight
                         && reachBottom >= root.viewTop && reachTop <= root.viewBottom
                active: widgetInView
                // The widget's menu and range pop-up open when the mouse enters its box, and
                // come back when it moves over the box after something hid them while it stayed
                // (a zoom).
                Connections {
                    target: nodeLoader.item
                    function onBoxHoveredChanged() {
                        if (nodeLoader.item.boxHovered)
                            root.enterNode(nodeLoader);
                    }
                    function onBoxHoverMoved() {
                        if (!nodeMenu.visible || root.currentNode !== nodeLoader)
                            root.enterNode(nodeLoader);
                    }
                }
                // The kinds of isPlayerOrAction, written out (no call per row).
                sourceComponent: nodeType === "player" ? playerWidget
                                 : nodeType === "raise" || nodeType === "call"
                                   || nodeType === "fold" || nodeType === "check" ? actionWidget
                                 : nodeType === "board" ? boardWidget : circleWidget

                Component {
                    id: playerWidget

                    PlayerWidget {
                        canvas: root.canvas
                        baseColor: systemPalette.base
                        drawsShadow: root.drawsShadows
                        modelIdx: nodeLoader.row
                        moneyScale: model.bigBlind
                        currency: model.currencySymbol
                        errorMessage: nodeLoader.errorMessage
                        warningMessage: nodeLoader.warningMessage
                        borderColor: nodeLoader.borderColor
                        playerID: model.player
                        actorExpectedValue: model.expectedValue
                        actorEquity: model.equity
                        playerName: model.playerName
                        potSize: model.potSize
                        stackSize: model.stackSize
                        handPath: model.handPath
                        rangeChangeable: model.rangeChangeable

                        onThumbnailClicked: root.rangeButtonClicked(nodeLoader.row)
                    }
                }
                Component {
                    id: actionWidget

                    ActionWidget {
                        canvas: root.canvas
                        baseColor: systemPalette.base
                        drawsShadow: root.drawsShadows
                        modelIdx: nodeLoader.row
                        moneyScale: model.bigBlind
                        currency: model.currencySymbol
                        errorMessage: nodeLoader.errorMessage
                        warningMessage: nodeLoader.warningMessage
                        borderColor: nodeLoader.borderColor
                        playerID: model.player
                        actorExpectedValue: model.expectedValue
                        actorEquity: model.equity
                        actionName: nodeLoader.nodeType
                        stackSizeAfter: model.stackSizeAfter
                        handPath: model.handPath
                        // The sizes as numbers (NaN: none), the blind posted ("SB", "BB" or
                        // empty).
                        blindPosition: model.blindPosition
                        sizeBy: model.sizeBy
                        sizeTo: model.sizeTo

                        onThumbnailClicked: root.rangeButtonClicked(nodeLoader.row)
                        onBigNumberClicked: root.openRaiseSizePopup(nodeLoader.row, scenePoint)
                    }
                }
                Component {
                    id: boardWidget

                    BoardCardWidget {
                        canvas: root.canvas
                        baseColor: systemPalette.base
                        drawsShadow: root.drawsShadows
                        modelIdx: nodeLoader.row
                        moneyScale: model.bigBlind
                        currency: model.currencySymbol
                        errorMessage: nodeLoader.errorMessage
                        warningMessage: nodeLoader.warningMessage
                        borderColor: nodeLoader.borderColor
                        selectedBoardCards: model.boardCards === "" ? []
                                                                    : model.boardCards.split(",")

                        onBoxClicked: root.openBoardCardPopup(nodeLoader.row)
                    }
                }
                Component {
                    id: circleWidget

                    PlainCircleWidget {
                        canvas: root.canvas
                        baseColor: systemPalette.base
                        drawsShadow: root.drawsShadows
                        modelIdx: nodeLoader.row
                        moneyScale: model.bigBlind
                        currency: model.currencySymbol
                        errorMessage: nodeLoader.errorMessage
                        warningMessage: nodeLoader.warningMessage
                        borderColor: nodeLoader.borderColor
                    }
                }

                // The connectors of one parent share the line out of it and the bend; the
                // first child's (the topmost) runs up furthest, the last child's down. A
                // connector in between is made only where it shows what those do not: near its
                // own node, or when its node lies so near the parent's height that its bends are
                // flatter. So a node with a thousand children in view draws a few lines, not a
                // thousand.
                readonly property bool connectorDrawn: {
                    if (parentNode === null || !visible)
                        return false;
                    if (leafStart === parentNode.leafStart
                            || leafStart + leafCount === parentNode.leafStart + parentNode.leafCount)
                        return true;
                    if (Math.abs(centre - parentCentre) < 2 * root.connectorRadius)
                        return true;
                    var reach = root.connectorRadius + root.connectorMargin;
                    return centre + reach >= root.viewTop && centre - reach <= root.viewBottom;
                }

                // In the canvas's coordinates.
                Loader {
                    id: connectorLoader
                    x: -nodeLoader.x
                    y: -nodeLoader.y
                    active: nodeLoader.connectorDrawn
                    sourceComponent: ConnectorPath {
                        color: "#11aadd"
                        margin: root.connectorMargin
                        radius: root.connectorRadius
                        fromItem: nodeLoader.parentNode
                        toItem: nodeLoader
                        visitPercentage: model.visitPercentage
                        percentageColor: root.connectorPercentageColor
                    }
                }
            }
        }

        // The connectors of the nodes below the root, in row order (null where one is not
        // drawn).
        QtObject {
            id: connectors

            readonly property int count: Math.max(0, nodeRepeater.count - 1)

            function itemAt(index) {
                var loader = nodeRepeater.itemAt(index + 1);
                return loader !== null ? loader.connector : null;
            }
        }

        Rectangle {
            id: nodeMenu
            objectName: "nodeMenu"

            property int modelIdx: -1
            property var entries: []
            // Shown above the node's box (no room below it in the view).
            property bool above: false

            // The menu's height with that many entries (the column is laid out later).
            function heightFor(entryCount) {
                return entryCount * 35 + 20 / canvas.scale;
            }
            // The menu's width: its widest entry and a margin on either side, so that every
            // entry stands on the menu's own background (never partly on the node below it).
            function widthFor(menuEntries) {
                var widest = 0;
                for (var i = 0; i < menuEntries.length; ++i)
                    widest = Math.max(widest, entryMetrics.advanceWidth(menuEntries[i].label));
                return Math.max(130, Math.ceil(widest) + 2 * entryMargin);
            }
            readonly property real entryMargin: 10

            z: 2
            visible: false
            width: widthFor(entries)
            height: heightFor(entries.length)
            color: systemPalette.base
            border.color: systemPalette.mid
            border.width: 1

            FontMetrics {
                id: entryMetrics
                font.pixelSize: 25
            }

            MouseArea {
                id: menuArea
                anchors.fill: parent
                hoverEnabled: true

                Column {
                    id: menuColumn
                    x: nodeMenu.entryMargin
                    y: 10

                    Repeater {
                        model: nodeMenu.entries

                        Text {
                            textFormat: Text.PlainText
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
                                    if (row < 0)
                                        return;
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

        Rectangle {
            id: messageBox
            objectName: "messageBox"

            // Whether the layout prepared a message.
            property bool contentToDisplay: false
            property alias text: messageText.text
            // The node (its delegate) the message stands over.
            property Item anchorNode: null

            function setMessage(message, borderColour, fill, loader) {
                messageText.text = message;
                border.color = borderColour;
                color = fill;
                contentToDisplay = true;
                anchorNode = loader;
            }

            // The view's width in the canvas's coordinates, less a margin on either side: a
            // longer message wraps.
            readonly property real roomWidth: Math.max(0, (root.width - 10) / canvas.scale)

            // Over the node's box; while the node is out of view (no widget), over its band.
            // Across, it stays within the view.
            x: anchorNode === null ? 0
               : Helpers.clamp(anchorNode.x - width / 2 + anchorNode.width / 2,
                               root.viewLeft + 5 / canvas.scale,
                               root.viewRight - 5 / canvas.scale - width)
            y: anchorNode !== null
               ? anchorNode.y + (anchorNode.item !== null ? anchorNode.item.aboveActualItemY : 0)
                 - height - 5
               : 0
            z: 3
            visible: false
            radius: 5
            width: Math.min(messageMetrics.advanceWidth + 2 * messageText.padding + 1, roomWidth)
            height: messageText.implicitHeight

            TextMetrics {
                id: messageMetrics
                font: messageText.font
                text: messageText.text
            }
            Text {
                textFormat: Text.PlainText
                id: messageText
                objectName: "messageText"
                width: parent.width
                padding: 5
                wrapMode: Text.WordWrap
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
        onClosed: {
            if (modelIdx >= 0)
                root.raiseSizeChanged(modelIdx, value);
        }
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
            if (modelIdx >= 0 && count >= 3 && count <= maximumCount)
                root.boardCardsChanged(modelIdx, boardData);
        }
    }

    NewTreePopup {
        id: newTreePopup
        objectName: "newTreePopup"
        // By its implicit size, which its content keeps within the view (see contentScale).
        x: (root.width - implicitWidth) / 2
        y: (root.height - implicitHeight) / 2
        onCreateTreeClicked: root.newTreeClicked(smallBlind, bigBlind, numberOfPlayers,
                                                 initialPotSize, stackSizes, currencySymbol)
    }

    // Keeps the placeholder card's picture loaded for the board nodes and the card pop-up.
    Image {
        visible: false
        source: "qrc:///resources/cards/random.svg"
    }
}

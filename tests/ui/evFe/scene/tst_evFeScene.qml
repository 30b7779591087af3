import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import CorvaneTest 1.0
import "qrc:/resources/qml/evFe"
import "qrc:/resources/qml/colorGradientCreator.js" as Gradients

Item {
    id: window

    width: 1200
    height: 900

    Component {
        id: sceneComponent

        EVFEView {
            width: window.width
            height: window.height
        }
    }

    SystemPalette {
        id: systemPalette
    }

    Component {
        id: figuresComponent

        KeyFigures {}
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    TestCase {
        id: testCase
        name: "EvFeScene"
        when: windowShown

        // A scene of the named tree, laid out.
        function sceneOf(tree) {
            evFeFixture.useTree(tree);
            var scene = createTemporaryObject(sceneComponent, window);
            verify(scene !== null);
            compare(scene.nodeRepeater.count, scene.nodes.length);
            return scene;
        }

        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, testCase,
                                         { "target": target, "signalName": signalName });
        }

        function loader(scene, row) {
            return scene.nodeRepeater.itemAt(row);
        }

        // The node's widget; a node out of view is brought into view first (its widget is made
        // only while it is in view). The mouse stays where it is.
        function widget(scene, row) {
            var node = loader(scene, row);
            if (node.item === null) {
                var p = scene.getNodePosition(row);
                scene.canvas.x = p.x;
                scene.canvas.y = p.y;
            }
            verify(node.item !== null, "widget of row " + row);
            return node.item;
        }

        function rowOfType(scene, type, from) {
            for (var row = from === undefined ? 0 : from; row < scene.nodes.length; ++row) {
                if (scene.nodes[row].data.type === type)
                    return row;
            }
            return -1;
        }

        // The node's box centred in the view, the mouse away from it.
        function centreOn(scene, row) {
            var p = scene.getNodePosition(row);
            scene.canvas.x = p.x;
            scene.canvas.y = p.y;
            mouseMove(scene, 5, scene.height - 5);
        }

        function hover(scene, row) {
            var box = widget(scene, row).rect;
            mouseMove(box, box.width / 2, box.height - 5);
            tryCompare(scene.nodeMenu, "visible", true, TestWait.bound);
            compare(scene.currentNodeIdx, row);
        }

        function menuEntry(scene, name) {
            var entry = findChild(scene.nodeMenu, name);
            verify(entry !== null, name);
            return entry;
        }

        function test_rootSignalsCarryTheControllersSignatures() {
            var scene = sceneOf("default");
            var signatures = evFeFixture.signalSignatures(scene);
            var expected = ["addClicked(int,QString)", "removeClicked(int)",
                            "rangeButtonClicked(int)", "showPopup(int,double,double)",
                            "hidePopup()", "raiseSizeChanged(int,double)",
                            "boardCardsChanged(int,QVariant)",
                            "newTreeClicked(double,double,int,double,QVariant,QString)",
                            "toggleEvaluationClicked()", "importClicked()",
                            "activationOfQuickViewRequested()"];
            for (var k = 0; k < expected.length; ++k)
                verify(signatures.indexOf(expected[k]) >= 0, expected[k] + " in " + signatures);
            compare(scene.evaluationRunning, false);
            compare(scene.canvas.objectName, "canvas");
            compare(scene.canvas.scale, 1);
            verify(scene.children.length >= 4);
        }

        // Root, node bands, menu and pop-ups follow the palette; boxes and buttons keep their own.
        function test_themedPartsTakeThePalette() {
            var scene = sceneOf("default");
            compare(scene.color, systemPalette.base);
            compare(widget(scene, 1).color, systemPalette.base);
            compare(widget(scene, 9).color, systemPalette.base);
            compare(scene.nodeMenu.color, systemPalette.base);
            compare(scene.raiseSizePopup.background.color, systemPalette.base);
            compare(scene.raiseSizePopup.background.border.color, systemPalette.dark);
            compare(scene.newTreePopup.background.color, systemPalette.base);
            compare(widget(scene, 1).rect.color, "#ffffff");
            compare(findChild(scene, "newButton").color, "#ffffff");
        }

        function test_rootOnlyTreeInvitesToStart() {
            var scene = sceneOf("root");
            compare(scene.nodes.length, 1);
            var root = widget(scene, 0);
            compare(root.width, 50);
            compare(root.rect.width, 50);
            compare(root.borderColor, "#11aadd");
            var box = scene.messageBox;
            verify(box.visible);
            compare(box.text, "Start adding nodes here by hovering the root circle");
            compare(box.border.color, "#11aadd");
            compare(box.color, "#cceeff");
            // Over the root circle, where the view shows the root.
            centreOn(scene, 0);
            fuzzyCompare(box.x + box.width / 2, loader(scene, 0).x + 25, 1e-9);
            fuzzyCompare(box.y + box.height + 5, loader(scene, 0).y + root.aboveActualItemY, 1e-9);
            var top = box.mapToItem(scene, 0, 0);
            verify(top.y >= 0 && top.y + box.height <= scene.height);
            compare(scene.connectorRepeater.count, 0);
        }

        // The invitation over a root near the view's left edge (where the view places it), in a
        // narrow view and zoomed: the whole message stays within the view, wrapped where the view
        // is narrower than its line.
        function test_invitationStaysInsideTheView_data() {
            return [
                { tag: "wide view", width: 1200, scale: 1 },
                { tag: "narrow view", width: 500, scale: 1 },
                { tag: "zoomed in", width: 900, scale: 1.6 },
                { tag: "zoomed out", width: 500, scale: 0.5 }
            ];
        }
        function test_invitationStaysInsideTheView(data) {
            var scene = sceneOf("root");
            scene.width = data.width;
            scene.canvas.scale = data.scale;
            centreOn(scene, 0);
            // The root's box at the view's left tenth.
            var rootBox = widget(scene, 0).rect;
            var left = rootBox.mapToItem(scene, 0, 0).x;
            scene.canvas.x += Math.floor(data.width / 10) - left;
            var box = scene.messageBox;
            verify(box.visible);
            var shown = box.mapToItem(scene, 0, 0);
            var end = box.mapToItem(scene, box.width, box.height);
            verify(shown.x >= 0 && end.x <= scene.width,
                   "message from " + shown.x + " to " + end.x + " in " + scene.width);
            verify(shown.y >= 0 && end.y <= scene.height);
            // Its text is drawn whole inside it.
            var text = findChild(box, "messageText");
            verify(text.contentWidth <= box.width + 1e-9, text.contentWidth + " in " + box.width);
            verify(text.contentHeight + 2 * text.padding <= box.height + 1e-9);
            scene.width = window.width;
        }

        function test_defaultTreeIsAChainAtOneHeight() {
            var scene = sceneOf("default");
            compare(scene.nodes.length, 11);
            compare(scene.connectorRepeater.count, 10);
            for (var row = 0; row < 11; ++row) {
                compare(loader(scene, row).x, row * 300, "row " + row);
                compare(loader(scene, row).y, 300, "row " + row);
                compare(scene.nodes[row].size, 1);
                compare(widget(scene, row).height, 600);
            }
            // Same height: the connectors are straight (each is made while its node is in view).
            for (var k = 0; k < 10; ++k) {
                widget(scene, k + 1);
                compare(scene.connectorRepeater.itemAt(k).spread, 0);
            }
        }

        function test_twoLeavesShareTheirParentsBand() {
            var scene = sceneOf("twoLeaves");
            var parentRow = scene.nodes.length - 3;
            compare(scene.nodes[parentRow].data.type, "player");
            compare(scene.nodes[parentRow].size, 2);
            var fold = loader(scene, parentRow + 1);
            var call = loader(scene, parentRow + 2);
            compare(fold.x, call.x);
            compare(fold.x - loader(scene, parentRow).x, 300);
            compare(call.y - fold.y, 600);
            compare(loader(scene, parentRow).y, (fold.y + call.y) / 2);
            // The nodes before the split sit in the middle of the two-leaf band.
            compare(loader(scene, 0).y, 600);
            // Above its parent, the connector bends upwards; below, downwards (the three nodes
            // in view, so that both connectors are made).
            widget(scene, parentRow);
            var up = null;
            var down = null;
            for (var k = 0; k < scene.connectorRepeater.count; ++k) {
                var connector = scene.connectorRepeater.itemAt(k);
                if (connector === null)
                    continue;
                if (connector.toItem === fold)
                    up = connector;
                if (connector.toItem === call)
                    down = connector;
            }
            compare(up.spread, -70);
            compare(down.spread, 70);
            compare(up.x, loader(scene, parentRow).x + widget(scene, parentRow).width);
            compare(up.width, fold.x - up.x);
            compare(up.height, 300 + 100);
        }

        // A widget is made for the nodes in view only, and of a parent's connectors only those
        // are drawn that show something no sibling's shows: a fan of 300 end nodes around the
        // root in view makes a handful of widgets and lines, not 300 of each.
        function test_wideFanMakesWhatIsInView() {
            var scene = sceneOf("wideFan");
            compare(scene.nodes.length, 301);
            centreOn(scene, 0);
            var widgets = 0;
            var inView = 0;
            for (var row = 0; row < scene.nodes.length; ++row) {
                var node = loader(scene, row);
                var shown = node.x + node.width >= scene.viewLeft && node.x <= scene.viewRight
                        && node.y + node.height >= scene.viewTop && node.y <= scene.viewBottom;
                compare(node.item !== null, shown, "row " + row);
                if (node.item !== null)
                    ++widgets;
                if (shown)
                    ++inView;
            }
            verify(inView >= 2, inView);
            verify(widgets <= 5, widgets);
            var drawn = [];
            for (var k = 0; k < scene.connectorRepeater.count; ++k) {
                if (scene.connectorRepeater.itemAt(k) !== null)
                    drawn.push(k + 1);
            }
            verify(drawn.length <= 6, drawn.length);
            // The outermost children's lines run the whole way up and down from the root.
            verify(drawn.indexOf(1) !== -1 && drawn.indexOf(300) !== -1, drawn);
            // Any node that comes into view gets its widget and its connector's end.
            centreOn(scene, 150);
            var middle = loader(scene, 150);
            tryVerify(function() { return middle.item !== null; }, TestWait.bound);
            verify(middle.connector !== null);
            compare(middle.connector.toItem, middle);
        }

        function test_widgetPerKind_data() {
            return [
                { tag: "root", row: 0, width: 50, boxWidth: 50, boxHeight: 50 },
                { tag: "player", row: 1, width: 200, boxWidth: 200, boxHeight: 280 },
                { tag: "small blind post", row: 2, width: 180, boxWidth: 180, boxHeight: 280,
                  fill: "#ffcccc" },
                { tag: "call", row: 8, width: 180, boxWidth: 180, boxHeight: 280,
                  fill: "#ffffcc" },
                { tag: "board", row: 9, width: 214, boxWidth: 214, boxHeight: 73 },
                { tag: "end", row: 10, width: 50, boxWidth: 50, boxHeight: 50 }
            ];
        }
        function test_widgetPerKind(data) {
            var scene = sceneOf("default");
            var node = widget(scene, data.row);
            compare(node.width, data.width);
            // The delegate knows the width before the widget is made.
            compare(loader(scene, data.row).width, data.width);
            compare(node.rect.width, data.boxWidth);
            compare(node.rect.height, data.boxHeight);
            compare(node.rect.y, (600 - data.boxHeight) / 2);
            compare(node.aboveActualItemY, (600 - data.boxHeight) / 2);
            compare(node.belowActualItemY, (600 + data.boxHeight) / 2);
            compare(node.rect.border.color, "#aaaaaa");
            if (data.fill !== undefined)
                compare(node.rect.color, data.fill);
        }

        function test_foldAndCheckHaveNoBigNumber() {
            var scene = sceneOf("twoLeaves");
            var fold = widget(scene, rowOfType(scene, "fold"));
            compare(fold.hasBigNumber, false);
            compare(fold.rect.height, 210);
            compare(fold.rect.color, "#cceeff");
            compare(fold.title, "folds");
        }

        function test_boardShowsItsCards() {
            var scene = sceneOf("default");
            var board = widget(scene, 9);
            compare(board.selectedBoardCards.slice().sort(), ["2c", "Ah", "Td"]);
            var images = findChild(board, "cards");
            tryCompare(images, "width", 5 + 3 * 65 * 238 / 389 + 2 + 5, TestWait.bound);
        }

        function test_actionTitles_data() {
            return [
                { tag: "small blind post", action: "raise", blind: "SB", by: 0.5, to: 0.5,
                  after: 49.5, title: "sets small blind" },
                { tag: "big blind post", action: "raise", blind: "BB", by: 1, to: 1,
                  after: 0, title: "sets big blind" },
                { tag: "bet", action: "raise", blind: undefined, by: 3, to: 3, after: 10,
                  title: "bets" },
                { tag: "bet all-in", action: "raise", blind: undefined, by: 3, to: 3,
                  after: 0.00005, title: "bets all-in" },
                { tag: "raise", action: "raise", blind: undefined, by: 6, to: 9, after: 10,
                  title: "raises to" },
                { tag: "raise all-in", action: "raise", blind: undefined, by: 6, to: 9,
                  after: 0, title: "raises all-in" },
                { tag: "call", action: "call", blind: undefined, by: 2, to: 3, after: 1,
                  title: "calls" },
                { tag: "call all-in", action: "call", blind: undefined, by: 2, to: 3,
                  after: 0, title: "calls all-in" },
                { tag: "fold", action: "fold", blind: undefined, by: undefined, to: undefined,
                  after: 5, title: "folds" },
                { tag: "check", action: "check", blind: undefined, by: undefined,
                  to: undefined, after: 5, title: "checks" }
            ];
        }
        function test_actionTitles(data) {
            var scene = sceneOf("default");
            var action = widget(scene, 2);
            compare(action.titleOf(data.action, data.blind, data.by, data.to, data.after),
                    data.title);
        }

        function test_defaultTreeTitlesAndNumbers() {
            var scene = sceneOf("default");
            var expected = { 2: ["sets small blind", "0.50$"], 4: ["sets big blind", "1.00$"],
                             6: ["raises to", "40.00$"],
                             8: ["calls all-in",
                                 evFeFixture.rowData(8).callSizeBy.toFixed(2) + "$"] };
            for (var row in expected) {
                var action = widget(scene, Number(row));
                compare(action.title, expected[row][0]);
                compare(findChild(action, "bigNumber").text, expected[row][1]);
            }
            compare(findChild(widget(scene, 1), "name").text, "SB");
            compare(findChild(widget(scene, 3), "name").text, "BB");
            compare(findChild(widget(scene, 1), "stackSize").text, "50.00$");
        }

        // Every action title keeps inside its node's box: the long ones ("sets small blind")
        // end in an ellipsis, and hovering them shows the whole title.
        function test_titlesStayInsideTheirBox() {
            var scene = sceneOf("default");
            var rows = [2, 4, 6, 8];
            for (var i = 0; i < rows.length; ++i) {
                var action = widget(scene, rows[i]);
                var title = findChild(action, "title");
                var left = title.mapToItem(action.rect, 0, 0).x;
                var where = action.title + ": " + left + " + " + title.contentWidth + " in "
                            + action.rect.width;
                verify(left >= 0, where);
                verify(left + title.contentWidth <= action.rect.width, where);
                compare(title.font.pixelSize, 25);
                compare(findChild(action, "titleHover").enabled, title.truncated);
            }
            var smallBlind = findChild(widget(scene, 2), "title");
            verify(smallBlind.truncated);
            verify(smallBlind.text === "sets small blind");
        }

        // A player whose name has the names' full length keeps it inside his node's box: cut
        // in its middle with an ellipsis, shown whole while hovered; the other player's short
        // name stays as it is.
        function test_longPlayerNameStaysInsideItsBox() {
            var scene = sceneOf("longName");
            var player = widget(scene, 1);
            var name = findChild(player, "name");
            compare(name.text.length, 1000);
            var left = name.mapToItem(player.rect, 0, 0).x;
            var where = left + " + " + name.contentWidth + " in " + player.rect.width;
            verify(left >= 0, where);
            verify(left + name.contentWidth <= player.rect.width, where);
            verify(name.width <= player.rect.width, where);
            verify(name.truncated);
            compare(name.elide, Text.ElideMiddle);
            // The tip: the whole name in lines of at most 80 characters, shown as plain text.
            compare(name.wholeTip.replace(/\n/g, ""), name.text);
            var lines = name.wholeTip.split("\n");
            compare(lines.length, 13);
            for (var l = 0; l < lines.length; ++l)
                verify(lines[l].length <= 80, lines[l].length);
            var hover = findChild(player, "nameHover");
            compare(hover.enabled, true);
            mouseMove(name, name.width / 2, name.height / 2);
            tryCompare(hover, "hovered", true, TestWait.bound);
            // The tip opens after its delay.
            var tip = null;
            tryVerify(function() { tip = findChild(name, "nameTip"); return tip !== null; },
                      TestWait.bound);
            tryCompare(tip, "visible", true, TestWait.bound);
            compare(tip.text, name.wholeTip);
            compare(tip.contentItem.textFormat, Text.PlainText);
            mouseMove(scene, 5, scene.height - 5);
            tryVerify(function() { return findChild(name, "nameTip") === null || !tip.visible; },
                      TestWait.bound);

            var other = findChild(widget(scene, 3), "name");
            compare(other.text, "BB");
            compare(other.truncated, false);
            compare(findChild(widget(scene, 3), "nameHover").enabled, false);
        }

        function test_menuLabels_data() {
            return [
                { tag: "player", key: "player", label: "Add player node" },
                { tag: "sb", key: "sb", label: "Add small blind node" },
                { tag: "bb", key: "bb", label: "Add big blind node" },
                { tag: "bet", key: "bet", label: "Add bet node" },
                { tag: "raise", key: "raise", label: "Add raise node" },
                { tag: "call", key: "call", label: "Add call node" },
                { tag: "fold", key: "fold", label: "Add fold node" },
                { tag: "check", key: "check", label: "Add check node" },
                { tag: "board", key: "board", label: "Add board card node" },
                { tag: "equityEvaluation", key: "equityEvaluation", label: "Add end node" }
            ];
        }
        function test_menuLabels(data) {
            var scene = sceneOf("root");
            compare(scene.menuLabel(data.key), data.label);
        }

        function test_rootMenuOffersTheFollowUpsAndNoRemoval() {
            var scene = sceneOf("root");
            centreOn(scene, 0);
            hover(scene, 0);
            var labels = scene.nodeMenu.entries.map(function(e) { return e.label; });
            compare(labels, ["Add board card node", "Add end node", "Add player node"]);
            compare(findChild(scene.nodeMenu, "remove"), null);
            // The labels are written into the node's follow-up map.
            compare(scene.nodes[0].data.followUpNodes.player.label, "Add player node");
            // Placed centred under the box.
            var root = widget(scene, 0);
            compare(scene.nodeMenu.x, loader(scene, 0).x + 25 - scene.nodeMenu.width / 2);
            compare(scene.nodeMenu.y, loader(scene, 0).y + root.belowActualItemY + 10);
        }

        // Every entry of a node's menu stands on the menu's own background, with a margin on
        // either side: none runs out over the node's white box (unreadable in the dark theme).
        function test_menuEntriesStandOnTheMenu_data() {
            return [
                { tag: "root", fixture: "root", row: 0, least: 3 },
                { tag: "player of the default tree", fixture: "default", row: 1, least: 1 }
            ];
        }
        function test_menuEntriesStandOnTheMenu(data) {
            var scene = sceneOf(data.fixture);
            centreOn(scene, data.row);
            hover(scene, data.row);
            var menu = scene.nodeMenu;
            var entries = 0;
            for (var i = 0; i < menu.entries.length; ++i) {
                var entry = findChild(menu, menu.entries[i].remove ? "remove"
                                                                   : "add_" + menu.entries[i].key);
                verify(entry !== null, menu.entries[i].label);
                var left = entry.mapToItem(menu, 0, 0).x;
                verify(left >= 5, menu.entries[i].label + " starts at " + left);
                verify(left + entry.implicitWidth <= menu.width - 5,
                       menu.entries[i].label + ": " + (left + entry.implicitWidth) + " of "
                       + menu.width);
                ++entries;
            }
            verify(entries >= data.least);
        }

        function test_addAndRemoveFromTheMenu() {
            var scene = sceneOf("root");
            var add = spyOn(scene, "addClicked");
            centreOn(scene, 0);
            hover(scene, 0);
            mouseClick(menuEntry(scene, "add_player"));
            compare(add.count, 1);
            compare(add.signalArguments[0][0], 0);
            compare(add.signalArguments[0][1], "player");
            verify(!scene.nodeMenu.visible);

            scene = sceneOf("default");
            var remove = spyOn(scene, "removeClicked");
            centreOn(scene, 5);
            hover(scene, 5);
            var entry = menuEntry(scene, "remove");
            compare(entry.color, "#ff5555");
            mouseMove(entry, 5, 5);
            tryCompare(entry, "color", "#ff0000", TestWait.bound);
            mouseClick(entry);
            compare(remove.count, 1);
            compare(remove.signalArguments[0][0], 5);
        }

        // The node menu names its node by its row: a tree that replaces the shown one (undo,
        // redo, a history selection) hides it, and an entry clicked after that sends nothing.
        function test_nodeMenuGoesWhenTheTreeIsReplaced() {
            var scene = sceneOf("default");
            var remove = spyOn(scene, "removeClicked");
            centreOn(scene, 5);
            hover(scene, 5);
            var entry = menuEntry(scene, "remove");
            evFeFixture.reloadTree();
            verify(!scene.nodeMenu.visible);
            compare(scene.nodeMenu.modelIdx, -1);
            // Shown by hand with its entries as they were: still nothing is sent.
            scene.nodeMenu.visible = true;
            mouseClick(entry);
            compare(remove.count, 0);
        }

        function test_hoverShowsTheRangeAndLeavingHidesIt() {
            var scene = sceneOf("default");
            var show = spyOn(scene, "showPopup");
            var hide = spyOn(scene, "hidePopup");
            var ticks = spyOn(scene.closeTimer, "triggered");
            centreOn(scene, 3);
            hover(scene, 3);
            compare(show.count, 1);
            var box = widget(scene, 3).rect;
            var top = box.mapToGlobal(box.width / 2, 0);
            compare(show.signalArguments[0][0], 3);
            fuzzyCompare(show.signalArguments[0][1], top.x, 1e-9);
            fuzzyCompare(show.signalArguments[0][2], top.y, 1e-9);
            compare(box.border.color, "#11aadd");
            compare(box.border.width, 2);

            // On the menu the node stays current.
            mouseMove(menuEntry(scene, "remove"), 5, 5);
            ticks.clear();
            ticks.wait(TestWait.bound);
            compare(hide.count, 0);
            verify(scene.nodeMenu.visible);

            // Away from node and menu, the timer hides both.
            mouseMove(scene, 5, scene.height - 5);
            tryCompare(hide, "count", 1, TestWait.bound);
            verify(!scene.nodeMenu.visible);
            compare(box.border.color, "#aaaaaa");
            compare(box.border.width, 1);
        }

        function test_boardAndRootHoverShowNoRange() {
            var scene = sceneOf("default");
            var show = spyOn(scene, "showPopup");
            centreOn(scene, 9);
            hover(scene, 9);
            compare(show.count, 0);
        }

        function test_rangeButtonOfActionsAndChangeablePlayers_data() {
            return [
                { tag: "player with its starting range", row: 1, signals: 1 },
                { tag: "small blind post", row: 2, signals: 1 },
                { tag: "player on a later street", row: 5, signals: 0 },
                { tag: "call", row: 8, signals: 1 }
            ];
        }
        function test_rangeButtonOfActionsAndChangeablePlayers(data) {
            var scene = sceneOf("default");
            compare(evFeFixture.rowData(1).rangeChangeable, true);
            compare(evFeFixture.rowData(5).rangeChangeable, false);
            var range = spyOn(scene, "rangeButtonClicked");
            centreOn(scene, data.row);
            var thumbnail = widget(scene, data.row).thumbnail;
            mouseMove(thumbnail, 45, 45);
            tryCompare(thumbnail, "color", data.signals ? "#11aadd" : "#eeeeee", TestWait.bound);
            mouseClick(thumbnail);
            compare(range.count, data.signals);
            if (data.signals)
                compare(range.signalArguments[0][0], data.row);
        }

        function test_thumbnailDrawsTheRangesCellsAsRuns() {
            var scene = sceneOf("default");
            var thumbnail = widget(scene, 1).thumbnail;
            // "98s": row of the 9 (column 5 counted from the ace), column of the 8.
            compare(thumbnail.cellPath, "M6 5H7V6H6Z");
            var list = [];
            for (var k = 0; k < 169; ++k)
                list.push(k < 13 || k === 14 || k === 15);
            compare(thumbnail.pathOf(list), "M0 0H13V1H0ZM1 1H3V2H1Z");
            compare(thumbnail.pathOf([]), "");
        }

        function test_topBarButtons() {
            var scene = sceneOf("default");
            var toggle = spyOn(scene, "toggleEvaluationClicked");
            var importing = spyOn(scene, "importClicked");
            var activation = spyOn(scene, "activationOfQuickViewRequested");
            var evaluate = findChild(scene, "evaluateButton");
            compare(findChild(evaluate, "label").text, "Evaluate");
            mouseClick(evaluate);
            compare(toggle.count, 1);
            mouseClick(findChild(scene, "importButton"), 60, 20);
            compare(importing.count, 1);
            mouseClick(findChild(scene, "newButton"), 20, 20);
            compare(activation.count, 1);
            tryCompare(scene.newTreePopup, "opened", true, TestWait.bound);
            keyClick(Qt.Key_Escape);
            tryCompare(scene.newTreePopup, "visible", false, TestWait.bound);
        }

        function test_evaluationRunningLocksTheTree() {
            var scene = sceneOf("default");
            var toggle = spyOn(scene, "toggleEvaluationClicked");
            var importing = spyOn(scene, "importClicked");
            var activation = spyOn(scene, "activationOfQuickViewRequested");
            var show = spyOn(scene, "showPopup");
            var newButton = findChild(scene, "newButton");
            var importButton = findChild(scene, "importButton");
            var evaluate = findChild(scene, "evaluateButton");
            scene.evaluationRunning = true;
            verify(!scene.canvas.enabled);
            verify(!newButton.enabled);
            verify(!importButton.enabled);
            verify(evaluate.enabled);
            compare(findChild(evaluate, "label").text, "Finish");
            verify(findChild(evaluate, "busyIndicator").visible);
            mouseClick(newButton, 20, 20);
            mouseClick(importButton, 60, 20);
            compare(activation.count, 0);
            compare(importing.count, 0);
            verify(!scene.newTreePopup.visible);
            // Nodes answer no hover; the view still pans.
            centreOn(scene, 3);
            var box = widget(scene, 3).rect;
            mouseMove(box, box.width / 2, box.height / 2);
            compare(show.count, 0);
            verify(!scene.nodeMenu.visible);
            var x = scene.canvas.x;
            mouseDrag(scene, 600, 80, 100, 0);
            verify(scene.canvas.x > x);
            mouseClick(evaluate);
            compare(toggle.count, 1);

            scene.evaluationRunning = false;
            verify(scene.canvas.enabled && newButton.enabled && importButton.enabled);
            compare(findChild(evaluate, "label").text, "Evaluate");
            verify(!findChild(evaluate, "busyIndicator").visible);
        }

        function test_draggingANodeOrTheBackgroundMovesTheCanvas() {
            var scene = sceneOf("default");
            var range = spyOn(scene, "rangeButtonClicked");
            centreOn(scene, 2);
            // In the scene's coordinates: the thumbnail moves with the canvas. The first move
            // starts the drag; the canvas follows every move after it.
            var at = widget(scene, 2).thumbnail.mapToItem(scene, 45, 45);
            mousePress(scene, at.x, at.y);
            mouseMove(scene, at.x + 30, at.y + 10);
            var start = Qt.point(scene.canvas.x, scene.canvas.y);
            for (var step = 2; step <= 4; ++step)
                mouseMove(scene, at.x + 30 * step, at.y + 10 * step);
            mouseRelease(scene, at.x + 120, at.y + 40);
            fuzzyCompare(scene.canvas.x - start.x, 90, 1);
            fuzzyCompare(scene.canvas.y - start.y, 30, 1);
            compare(range.count, 0);
            start = Qt.point(scene.canvas.x, scene.canvas.y);
            var free = Qt.point(20, scene.height - 20);
            mousePress(scene, free.x, free.y);
            mouseMove(scene, free.x - 20, free.y - 10);
            var moved = Qt.point(scene.canvas.x, scene.canvas.y);
            mouseMove(scene, free.x - 80, free.y - 40);
            mouseRelease(scene, free.x - 80, free.y - 40);
            fuzzyCompare(scene.canvas.x - moved.x, -60, 1);
            fuzzyCompare(scene.canvas.y - moved.y, -30, 1);
        }

        // A node near an edge of the view: its menu opens within the view, above the box when
        // the view ends below it, and the range pop-up is asked for above the menu then.
        function test_nodeMenuStaysInsideTheView_data() {
            return [
                { tag: "middle", dx: 0, dy: 0, above: false },
                { tag: "near the bottom", dx: 0, dy: 1, above: true },
                { tag: "near the right edge", dx: 1, dy: 0, above: false },
                { tag: "near the left edge", dx: -1, dy: 0, above: false },
                { tag: "bottom right, zoomed out", dx: 1, dy: 1, above: true, scale: 0.6 },
                { tag: "short view", dx: 0, dy: 0, above: false, height: 330 }
            ];
        }
        function test_nodeMenuStaysInsideTheView(data) {
            var scene = sceneOf("default");
            var show = spyOn(scene, "showPopup");
            scene.canvas.scale = data.scale !== undefined ? data.scale : 1;
            if (data.height !== undefined)
                scene.height = data.height;
            centreOn(scene, 3);
            var box = widget(scene, 3).rect;
            var place = box.mapToItem(scene, 0, 0);
            var end = box.mapToItem(scene, box.width, box.height);
            // The box's edge 5 pixels inside the view's edge.
            if (data.dy > 0)
                scene.canvas.y += scene.height - 5 - end.y;
            if (data.dx > 0)
                scene.canvas.x += scene.width - 5 - end.x;
            if (data.dx < 0)
                scene.canvas.x += 5 - place.x;
            hover(scene, 3);
            var menu = scene.nodeMenu;
            var from = menu.mapToItem(scene, 0, 0);
            var to = menu.mapToItem(scene, menu.width, menu.height);
            var where = "menu from " + from.x + "," + from.y + " to " + to.x + "," + to.y;
            verify(from.x >= 0 && to.x <= scene.width, where);
            verify(from.y >= 0 && to.y <= scene.height, where);
            compare(menu.above, data.above);
            var boxTop = box.mapToItem(scene, 0, 0).y;
            if (data.height !== undefined) {
                scene.height = window.height;
                scene.canvas.scale = 1;
                return;
            }
            if (data.above) {
                verify(to.y <= boxTop, where);
                fuzzyCompare(show.signalArguments[0][2], menu.mapToGlobal(0, 0).y, 1e-9);
            } else {
                verify(from.y >= box.mapToItem(scene, 0, box.height).y, where);
                fuzzyCompare(show.signalArguments[0][2], box.mapToGlobal(0, 0).y, 1e-9);
            }
            scene.canvas.scale = 1;
        }

        // A pan whose press lands on a node's box: afterwards the node answers the mouse as
        // before, with its menu and its range (the drag left no hover state behind).
        function test_hoverAfterAPanPressedOnTheBox_data() {
            return [
                { tag: "player, box", row: 3, part: "" },
                { tag: "player, range thumbnail", row: 3, part: "thumbnail" },
                { tag: "raise, big number", row: 6, part: "bigNumber" },
                { tag: "raise, range thumbnail", row: 6, part: "thumbnail" }
            ];
        }
        function test_hoverAfterAPanPressedOnTheBox(data) {
            var scene = sceneOf("default");
            var show = spyOn(scene, "showPopup");
            var hide = spyOn(scene, "hidePopup");
            centreOn(scene, data.row);
            hover(scene, data.row);
            compare(show.count, 1);
            var box = widget(scene, data.row).rect;
            var part = data.part === "" ? null : findChild(widget(scene, data.row), data.part);
            var at = part === null ? box.mapToItem(scene, box.width / 2, box.height - 5)
                                   : part.mapToItem(scene, part.width / 2, part.height / 2);
            mousePress(scene, at.x, at.y);
            for (var step = 1; step <= 4; ++step)
                mouseMove(scene, at.x + 20 * step, at.y + 5 * step, -1, Qt.LeftButton);
            mouseRelease(scene, at.x + 80, at.y + 20);
            // Away from the node and its menu: both go.
            mouseMove(scene, 5, scene.height - 5);
            tryCompare(hide, "count", 1, TestWait.bound);
            verify(!scene.nodeMenu.visible);
            // Back on the box: the menu and the range again, and they stay while the mouse does.
            show.clear();
            hide.clear();
            var ticks = spyOn(scene.closeTimer, "triggered");
            box = widget(scene, data.row).rect;
            mouseMove(box, box.width / 2, box.height - 6);
            mouseMove(box, box.width / 2, box.height - 5);
            tryCompare(scene.nodeMenu, "visible", true, TestWait.bound);
            compare(scene.currentNodeIdx, data.row);
            compare(show.count, 1);
            ticks.wait(TestWait.bound);
            ticks.clear();
            ticks.wait(TestWait.bound);
            compare(hide.count, 0);
            verify(scene.nodeMenu.visible);
        }

        // A pan started on a box moves the canvas under the pointer; where it ends on the box,
        // the box shows it is hovered and its menu and range are there once the pointer moves,
        // as after a zoom that hid them while the pointer stayed.
        function test_boxHoveredWhereAPanEndsOnIt_data() {
            return [
                { tag: "player, pressed near the bottom, moved right", row: 3, fromBottom: 5,
                  step: [20, 5] },
                { tag: "player, pressed in the middle, moved down", row: 3, fromBottom: 20,
                  step: [0, 15] },
                { tag: "raise, pressed in the middle, moved across", row: 6, fromBottom: 20,
                  step: [7, 7] },
                { tag: "raise, moved up", row: 6, fromBottom: 10, step: [0, -15] },
                { tag: "player, zoomed over the box", row: 3, fromBottom: 20, step: null }
            ];
        }
        function test_boxHoveredWhereAPanEndsOnIt(data) {
            var scene = sceneOf("default");
            centreOn(scene, data.row);
            hover(scene, data.row);
            var node = widget(scene, data.row);
            var at = node.rect.mapToItem(scene, node.rect.width / 2,
                                         node.rect.height - data.fromBottom);
            if (data.step === null) {
                mouseWheel(scene, at.x, at.y, 0, -120);
                verify(!scene.nodeMenu.visible);
            } else {
                mousePress(scene, at.x, at.y);
                for (var step = 1; step <= 4; ++step) {
                    at = Qt.point(at.x + data.step[0], at.y + data.step[1]);
                    mouseMove(scene, at.x, at.y, -1, Qt.LeftButton);
                }
                mouseRelease(scene, at.x, at.y);
            }
            var show = spyOn(scene, "showPopup");
            var hide = spyOn(scene, "hidePopup");
            // To the box's middle in small steps, never leaving it.
            var middle = node.rect.mapToItem(scene, node.rect.width / 2, node.rect.height / 2);
            var from = at;
            for (var k = 1; k <= 5; ++k)
                mouseMove(scene, from.x + (middle.x - from.x) * k / 5,
                          from.y + (middle.y - from.y) * k / 5);
            verify(node.boxHovered);
            compare(String(node.rect.border.color), "#11aadd");
            tryCompare(scene.nodeMenu, "visible", true, TestWait.bound);
            compare(scene.currentNodeIdx, data.row);
            if (data.step === null)
                compare(show.count, 1);
            var ticks = spyOn(scene.closeTimer, "triggered");
            ticks.wait(TestWait.bound);
            ticks.clear();
            ticks.wait(TestWait.bound);
            compare(hide.count, 0);
            verify(scene.nodeMenu.visible);
            // Off the box onto the band around it: no longer hovered.
            var below = node.rect.mapToItem(scene, node.rect.width / 2, node.rect.height + 30);
            mouseMove(scene, below.x, below.y);
            verify(!node.boxHovered);
            verify(String(node.rect.border.color) !== "#11aadd");
        }

        function test_getNodePositionCentresTheNode_data() {
            return [
                { tag: "root", row: 0, scale: 1 },
                { tag: "post at half size", row: 4, scale: 0.5 },
                { tag: "board at double size", row: 9, scale: 2 },
                { tag: "end at a tenth", row: 10, scale: 0.1 },
                { tag: "past the last row", row: 11, scale: 1, shows: 10 }
            ];
        }
        function test_getNodePositionCentresTheNode(data) {
            var scene = sceneOf("default");
            scene.canvas.scale = data.scale;
            var p = scene.getNodePosition(data.row);
            scene.canvas.x = p.x;
            scene.canvas.y = p.y;
            var node = widget(scene, data.shows === undefined ? data.row : data.shows);
            var centre = node.mapToItem(scene, node.width / 2, node.height / 2);
            fuzzyCompare(centre.x, scene.width / 2, 1e-6);
            fuzzyCompare(centre.y, scene.height / 2, 1e-6);
        }

        function test_wheelZoomKeepsThePointAndItsLimits() {
            var scene = sceneOf("default");
            centreOn(scene, 3);
            var at = Qt.point(700, 400);
            var before = scene.mapToItem(scene.canvas, at.x, at.y);
            mouseWheel(scene, at.x, at.y, 0, -120);
            fuzzyCompare(scene.canvas.scale, 1.12, 1e-9);
            var back = scene.canvas.mapToItem(scene, before.x, before.y);
            fuzzyCompare(back.x, at.x, 1e-6);
            fuzzyCompare(back.y, at.y, 1e-6);
            for (var k = 0; k < 100; ++k)
                mouseWheel(scene, at.x, at.y, 0, -1200);
            compare(scene.canvas.scale, 10);
            for (k = 0; k < 100; ++k)
                mouseWheel(scene, at.x, at.y, 0, 1200);
            compare(scene.canvas.scale, 0.1);
        }

        function test_errorBeatsAnEarlierWarning() {
            var scene = sceneOf("warningThenError");
            var warningRow = -1;
            var errorRow = -1;
            for (var row = 0; row < scene.nodes.length; ++row) {
                if (scene.nodes[row].data.warningMessage !== undefined && warningRow < 0)
                    warningRow = row;
                if (scene.nodes[row].data.errorMessage !== undefined)
                    errorRow = row;
            }
            verify(warningRow > 0 && errorRow > warningRow);
            compare(widget(scene, warningRow).borderColor, "#ffaf33");
            compare(widget(scene, errorRow).borderColor, "#f00");
            var box = scene.messageBox;
            verify(!box.visible);
            compare(box.text, evFeFixture.rowData(errorRow).errorMessage);
            compare(box.border.color, "#ff0000");
            compare(box.color, "#ffbbbb");
            var errorLoader = loader(scene, errorRow);
            // Over the node, which the view shows.
            centreOn(scene, errorRow);
            fuzzyCompare(box.x, errorLoader.x - box.width / 2 + widget(scene, errorRow).width / 2,
                         1e-9);
            fuzzyCompare(box.y, errorLoader.y + widget(scene, errorRow).aboveActualItemY
                                - box.height - 5, 1e-9);
            scene.showErrorOrWarning();
            verify(box.visible);
            mouseClick(box, 10, 10);
            verify(!box.visible);
        }

        function test_noMessageShowsNothing() {
            var scene = sceneOf("default");
            verify(!scene.messageBox.contentToDisplay);
            scene.showErrorOrWarning();
            verify(!scene.messageBox.visible);
        }

        // Expected value and equity of the acting player from the row's own data.
        function figuresOf(data) {
            var player = data.id;
            var ev = data.expectedValues !== undefined ? data.expectedValues[player] : undefined;
            var equity = data.sampleCombinations > 0
                    ? 100 * (data.winCombinations[player] + data.splitCombinations[player])
                      / data.sampleCombinations : undefined;
            return { "ev": ev, "equity": equity };
        }

        function test_figuresFollowTheEvaluation() {
            var scene = sceneOf("default");
            var figures = findChild(widget(scene, 6), "figures");
            compare(findChild(figures, "equityText").text, "-");
            verify(!findChild(figures, "equityBar").visible);
            evFeFixture.evaluate(3);
            var checked = 0;
            for (var row = 1; row < scene.nodes.length; ++row) {
                var data = evFeFixture.rowData(row);
                if (data.id === undefined)
                    continue;
                var expected = figuresOf(data);
                verify(expected.ev !== undefined && expected.equity !== undefined, "row " + row);
                var shown = findChild(widget(scene, row), "figures");
                compare(findChild(shown, "expectedValueText").text,
                        expected.ev.toFixed(2) + "$", "row " + row);
                compare(findChild(shown, "equityText").text, expected.equity.toFixed(2) + "%");
                fuzzyCompare(findChild(shown, "expectedValueBar").width,
                             Math.max(0, Math.min(100, expected.ev / data.bigBlind + 50)) * 0.7,
                             1e-9);
                fuzzyCompare(findChild(shown, "equityBar").width, expected.equity / 100 * 80,
                             1e-9);
                ++checked;
            }
            compare(checked, 8);
            // Each connector shows its child's visit percentage.
            for (var k = 0; k < scene.connectorRepeater.count; ++k) {
                // Made (line and percentage) while its node is in view.
                widget(scene, k + 1);
                var connector = scene.connectorRepeater.itemAt(k);
                var child = evFeFixture.rowData(connector.toItem.row);
                verify(child.visitPercentage !== undefined);
                compare(findChild(connector, "visitPercentage").text,
                        Math.min(100, child.visitPercentage).toFixed(1) + "%");
            }
        }

        // Figures of nodes out of view are kept but drawn only once their node comes into view:
        // then the bars take their colours and the values fit their columns, as in view from the
        // start. Back out of view, the figures stay as the model gives them.
        function test_figuresComingIntoViewAreDrawnInFull() {
            var scene = sceneOf("default");
            evFeFixture.evaluate(3);
            var row = 8;
            var node = loader(scene, row);
            verify(!node.visible);
            centreOn(scene, row);
            tryVerify(function() { return node.visible; }, TestWait.bound);
            var figures = findChild(widget(scene, row), "figures");
            var expected = figuresOf(evFeFixture.rowData(row));
            var inView = findChild(figures, "expectedValueText");
            compare(inView.text, expected.ev.toFixed(2) + "$");
            compare(inView.fontSizeMode, Text.HorizontalFit);
            compare(findChild(figures, "equityText").fontSizeMode, Text.HorizontalFit);
            var data = evFeFixture.rowData(row);
            var evGradient = Gradients.getColorGradient(
                    Math.max(0, Math.min(100, expected.ev / data.bigBlind + 50)));
            verify(evGradient !== null);
            verify(findChild(figures, "expectedValueBar").gradient === evGradient);
            verify(findChild(figures, "equityBar").gradient
                   === Gradients.getColorGradient(expected.equity));
            // Back out of view, the widget goes; in view again, a new one draws the same figures.
            centreOn(scene, 0);
            tryVerify(function() { return !node.visible && node.item === null; }, TestWait.bound);
            centreOn(scene, row);
            tryVerify(function() { return node.item !== null; }, TestWait.bound);
            figures = findChild(node.item, "figures");
            compare(findChild(figures, "expectedValueText").text, expected.ev.toFixed(2) + "$");
            compare(findChild(figures, "equityText").text, expected.equity.toFixed(2) + "%");
        }

        function test_barWidths_data() {
            return [
                { tag: "no figures", ev: undefined, equity: undefined, evWidth: 0,
                  equityWidth: 0, equityShown: false },
                { tag: "even", ev: 0, equity: 50, evWidth: 35, equityWidth: 40,
                  equityShown: true },
                { tag: "winning 25 big blinds", ev: 50, scale: 2, equity: 87.5, evWidth: 52.5,
                  equityWidth: 70, equityShown: true },
                { tag: "beyond the track", ev: 80, equity: 100, evWidth: 70, equityWidth: 80,
                  equityShown: true },
                { tag: "losing beyond the track", ev: -60, equity: 0, evWidth: 0,
                  equityWidth: 0, equityShown: true }
            ];
        }
        function test_barWidths(data) {
            var figures = createTemporaryObject(figuresComponent, window, {
                "moneyScale": data.scale === undefined ? 1 : data.scale,
                "expectedValue": data.ev,
                "equity": data.equity
            });
            fuzzyCompare(findChild(figures, "expectedValueBar").width, data.evWidth, 1e-9);
            fuzzyCompare(findChild(figures, "equityBar").width, data.equityWidth, 1e-9);
            compare(findChild(figures, "equityBar").visible, data.equityShown);
            compare(findChild(figures, "expectedValueTrack").width, 70);
            verify(findChild(figures, "equityTrack").clip);
        }

        // Long values of both widths of columns keep a gap between them ("-15.66$22.23%" once
        // ran together), and each stays within its own column.
        function test_figuresReadApart_data() {
            return [
                { tag: "action columns", columnWidth: 90, ev: -15.66, equity: 22.23 },
                { tag: "player columns", columnWidth: 100, ev: -1234.56, equity: 77.77 },
                { tag: "short values", columnWidth: 90, ev: 1, equity: 5 }
            ];
        }
        function test_figuresReadApart(data) {
            var figures = createTemporaryObject(figuresComponent, window, {
                "columnWidth": data.columnWidth,
                "expectedValue": data.ev,
                "equity": data.equity
            });
            var ev = findChild(figures, "expectedValueText");
            var equity = findChild(figures, "equityText");
            tryVerify(function() { return ev.contentWidth > 0 && equity.contentWidth > 0; }, TestWait.bound);
            var evRight = ev.x + (ev.width + ev.contentWidth) / 2;
            var equityLeft = equity.x + (equity.width - equity.contentWidth) / 2;
            verify(evRight + 4 <= equityLeft, evRight + " against " + equityLeft);
            verify(ev.x + (ev.width - ev.contentWidth) / 2 >= 0);
            verify(equity.x + (equity.width + equity.contentWidth) / 2 <= 2 * data.columnWidth);
        }
    }
}

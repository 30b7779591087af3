import QtQuick 2.15
import QtTest 1.15
import CorvaneTest 1.0
import "qrc:/resources/qml/evFe"

Item {
    id: window

    width: 1400
    height: 1000

    Component {
        id: sceneComponent

        EVFEView {
            width: window.width
            height: window.height
        }
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    TestCase {
        id: testCase
        name: "EvFePopups"
        when: windowShown

        function sceneOf(tree) {
            evFeFixture.useTree(tree);
            var scene = createTemporaryObject(sceneComponent, window);
            verify(scene !== null);
            return scene;
        }

        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, testCase,
                                         { "target": target, "signalName": signalName });
        }

        function widget(scene, row) {
            return scene.nodeRepeater.itemAt(row).item;
        }

        function centreOn(scene, row) {
            var p = scene.getNodePosition(row);
            scene.canvas.x = p.x;
            scene.canvas.y = p.y;
        }

        // The pop-up open and laid out (its contents are positioned before the next frame).
        function settled(popup) {
            tryCompare(popup, "opened", true, TestWait.bound);
            waitForRendering(popup.contentItem);
            return popup;
        }

        // Replaces the field's text by typing.
        function type(field, text) {
            field.forceActiveFocus();
            field.selectAll();
            keyClick(Qt.Key_Delete);
            for (var k = 0; k < text.length; ++k)
                keyClick(text[k]);
            compare(field.text, text);
        }

        // The raise-size pop-up of the default tree's bet (row 6), opened by a click on its size.
        function openRaise(scene) {
            centreOn(scene, 6);
            var number = findChild(widget(scene, 6), "bigNumber");
            mouseClick(number, number.width / 2, number.height / 2);
            settled(scene.raiseSizePopup);
            compare(scene.raiseSizePopup.modelIdx, 6);
            return scene.raiseSizePopup;
        }

        function test_raiseSizeOpensWithTheNodesLimitsUnderTheMouse() {
            var scene = sceneOf("default");
            var activation = spyOn(scene, "activationOfQuickViewRequested");
            var data = evFeFixture.rowData(6);
            var popup = openRaise(scene);
            compare(activation.count, 1);
            compare(popup.minimum, data.minimumRaiseSizeTo);
            compare(popup.maximum, data.maximumRaiseSizeTo);
            compare(popup.value, data.raiseSizeTo);
            compare(findChild(popup.contentItem, "minimumText").text,
                    data.minimumRaiseSizeTo.toFixed(2));
            compare(findChild(popup.contentItem, "maximumText").text,
                    data.maximumRaiseSizeTo.toFixed(2));
            var field = popup.valueField;
            compare(field.text, "40.00");
            compare(field.selectedText, "40.00");
            compare(field.cursorPosition, 0);
            verify(field.activeFocus);
            // The value field lies under the point clicked.
            var number = findChild(widget(scene, 6), "bigNumber");
            var clicked = number.mapToItem(scene, number.width / 2, number.height / 2);
            var fieldCentre = field.mapToItem(scene, field.width / 2, field.height / 2);
            fuzzyCompare(fieldCentre.x, clicked.x, 1);
            fuzzyCompare(fieldCentre.y, clicked.y, 1);
            fuzzyCompare(popup.slider.value,
                         (40 - popup.minimum) / (popup.maximum - popup.minimum), 1e-9);
        }

        function test_aCallsNumberOpensNothing() {
            var scene = sceneOf("default");
            var activation = spyOn(scene, "activationOfQuickViewRequested");
            centreOn(scene, 8);
            var number = findChild(widget(scene, 8), "bigNumber");
            verify(number.visible);
            mouseClick(number, number.width / 2, number.height / 2);
            compare(activation.count, 0);
            verify(!scene.raiseSizePopup.visible);
        }

        function test_raiseSizeAccepts_data() {
            return [
                { tag: "above the maximum with Enter", text: "1000", key: Qt.Key_Return,
                  closes: true, value: "maximum" },
                { tag: "below the minimum with Enter", text: "0.1", key: Qt.Key_Enter,
                  closes: true, value: "minimum" },
                { tag: "within with Enter", text: "12.5", key: Qt.Key_Return, closes: true,
                  value: 12.5 },
                { tag: "no number with Enter", text: "abc", key: Qt.Key_Return, closes: false },
                { tag: "no number with Close", text: "1.2.3", close: true, closes: false },
                { tag: "above the maximum with Close", text: "999", close: true, closes: true,
                  value: "maximum" },
                { tag: "typed value with Escape", text: "0.3", key: Qt.Key_Escape,
                  closes: true, value: 0.3 },
                { tag: "no number with Escape", text: "x", key: Qt.Key_Escape, closes: true,
                  value: NaN }
            ];
        }
        function test_raiseSizeAccepts(data) {
            var scene = sceneOf("default");
            var changed = spyOn(scene, "raiseSizeChanged");
            var popup = openRaise(scene);
            type(popup.valueField, data.text);
            if (data.close)
                mouseClick(findChild(popup.contentItem, "closeBar"));
            else
                keyClick(data.key);
            if (!data.closes) {
                verify(popup.opened);
                compare(changed.count, 0);
                compare(popup.valueField.color, "#ff0000");
                return;
            }
            tryCompare(popup, "visible", false, TestWait.bound);
            compare(changed.count, 1);
            compare(changed.signalArguments[0][0], 6);
            var expected = data.value === "maximum" ? popup.maximum
                         : data.value === "minimum" ? popup.minimum : data.value;
            if (isNaN(expected))
                verify(isNaN(changed.signalArguments[0][1]));
            else
                fuzzyCompare(changed.signalArguments[0][1], expected, 1e-9);
        }

        // A tree that replaces the shown one (undo, redo, a history selection) may give a
        // pop-up's row to another node: the open pop-up closes and sends nothing; opened again,
        // it sends as before.
        function test_popupsCloseWithoutAChangeWhenTheTreeIsReplaced() {
            var scene = sceneOf("default");
            var sizes = spyOn(scene, "raiseSizeChanged");
            var cards = spyOn(scene, "boardCardsChanged");
            var popup = openRaise(scene);
            type(popup.valueField, "12");
            evFeFixture.reloadTree();
            tryCompare(popup, "visible", false, TestWait.bound);
            compare(sizes.count, 0);
            var board = openBoard(scene, 9);
            evFeFixture.reloadTree();
            tryCompare(board, "visible", false, TestWait.bound);
            compare(cards.count, 0);

            popup = openRaise(scene);
            type(popup.valueField, "12");
            keyClick(Qt.Key_Return);
            tryCompare(popup, "visible", false, TestWait.bound);
            compare(sizes.count, 1);
            compare(sizes.signalArguments[0][0], 6);
            board = openBoard(scene, 9);
            keyClick(Qt.Key_Escape);
            tryCompare(board, "visible", false, TestWait.bound);
            compare(cards.count, 1);
        }

        function test_raiseSizeFieldTurnsRedOutsideTheLimits() {
            var scene = sceneOf("default");
            var popup = openRaise(scene);
            type(popup.valueField, "12");
            compare(popup.valueField.color, popup.valueField.color);  // settled
            var normal = popup.valueField.color;
            verify(normal !== "#ff0000");
            type(popup.valueField, "100");
            compare(popup.valueField.color, "#ff0000");
            compare(popup.value, 100);
        }

        function test_raiseSizeSliderSetsTheValue() {
            var scene = sceneOf("default");
            var popup = openRaise(scene);
            var slider = popup.slider;
            mouseClick(slider, slider.leftPadding + slider.availableWidth / 2, slider.height / 2);
            var expected = popup.minimum + (popup.maximum - popup.minimum) * slider.position;
            fuzzyCompare(popup.value, expected, 1e-9);
            compare(popup.valueField.text, expected.toFixed(2));
            fuzzyCompare(slider.value, slider.position, 1e-9);
        }

        // A blind post: its size cannot change; the slider stays at the start.
        function test_raiseSizeWithoutRoomKeepsTheSliderAtZero() {
            var scene = sceneOf("default");
            var popup = scene.raiseSizePopup;
            popup.minimum = 1;
            popup.maximum = 1;
            popup.value = 1;
            popup.open();
            settled(popup);
            var slider = popup.slider;
            compare(slider.value, 0);
            mouseClick(slider, slider.leftPadding + slider.availableWidth * 0.8, slider.height / 2);
            compare(slider.value, 0);
            compare(popup.value, 1);
            compare(popup.valueField.text, "1.00");
        }

        function openBoard(scene, row) {
            centreOn(scene, row);
            var box = widget(scene, row).rect;
            mouseClick(box, 10, 10);
            return settled(scene.boardCardSelectionPopup);
        }

        function card(popup, label) {
            var image = findChild(popup.contentItem, "card_" + label);
            verify(image !== null, label);
            return image;
        }

        function entry(popup, label) {
            for (var k = 0; k < popup.boardData.length; ++k) {
                if (popup.boardData[k].label === label)
                    return popup.boardData[k];
            }
            return null;
        }

        function test_boardCardsOpenWithTheNodesCards() {
            var scene = sceneOf("default");
            var popup = openBoard(scene, 9);
            compare(popup.modelIdx, 9);
            compare(popup.boardData.length, 57);
            compare(popup.selectedCount, 3);
            compare(popup.maximumCount, evFeFixture.rowData(9).maximumNumberOfBoardCards);
            compare(popup.cardRepeater.count, 57);
            compare(card(popup, "Ah").overlayColor, "#00000000");
            compare(card(popup, "Ks").overlayColor, "#99ffffff");
            compare(card(popup, "random1").source, "qrc:///resources/cards/random.svg");
            fuzzyCompare(card(popup, "Ah").width, 70 * 238 / 389, 1e-9);
            compare(card(popup, "Ah").height, 70);
        }

        // In a view smaller than the pop-up at its full card size (the EV/FE tab of the standard
        // layouts at 1600 x 1000 and 1280 x 800, and smaller), the cards shrink until the whole
        // pop-up lies in the view: every card, the slots and Close within reach.
        function test_boardCardsFitTheView_data() {
            return [
                { tag: "full size", width: 1400, height: 1000, full: true },
                { tag: "tab at 1600 x 1000", width: 1160, height: 430, full: false },
                { tag: "tab at 1280 x 800", width: 880, height: 330, full: false },
                { tag: "narrow", width: 420, height: 700, full: false }
            ];
        }
        function test_boardCardsFitTheView(data) {
            window.width = data.width;
            window.height = data.height;
            var scene = sceneOf("default");
            var popup = openBoard(scene, 9);
            var inside = function(item, what) {
                var from = item.mapToItem(scene, 0, 0);
                var to = item.mapToItem(scene, item.width, item.height);
                verify(from.x >= 0 && from.y >= 0 && to.x <= scene.width && to.y <= scene.height,
                       what + " from " + from.x + "," + from.y + " to " + to.x + "," + to.y);
            };
            inside(popup.contentItem, "pop-up");
            inside(card(popup, "2c"), "the last card");
            inside(card(popup, "random5"), "the last placeholder");
            inside(findChild(popup.contentItem, "closeBar"), "Close");
            compare(card(popup, "Ah").height === 70, data.full);
            fuzzyCompare(card(popup, "Ah").width, card(popup, "Ah").height * 238 / 389, 1e-9);
            var close = spyOn(popup, "closed");
            mouseClick(findChild(popup.contentItem, "closeBar"));
            tryCompare(close, "count", 1, TestWait.bound);
            window.width = 1400;
            window.height = 1000;
        }

        function test_boardCardsChooseAndReleaseUpToTheMaximum() {
            var scene = sceneOf("default");
            var changed = spyOn(scene, "boardCardsChanged");
            var popup = openBoard(scene, 9);
            popup.maximumCount = 4;
            mouseClick(card(popup, "Ks"));
            verify(entry(popup, "Ks").selected);
            compare(popup.selectedCount, 4);
            // At the maximum an unchosen card stays unchosen; a chosen one is released.
            mouseClick(card(popup, "Qs"));
            verify(!entry(popup, "Qs").selected);
            compare(popup.selectedCount, 4);
            mouseClick(card(popup, "Ah"));
            verify(!entry(popup, "Ah").selected);
            // A placeholder counts like a card.
            mouseClick(card(popup, "random2"));
            verify(entry(popup, "random2").selected);
            compare(popup.selectedCount, 4);
            mouseClick(findChild(popup.contentItem, "closeBar"));
            tryCompare(popup, "visible", false, TestWait.bound);
            compare(changed.count, 1);
            compare(changed.signalArguments[0][0], 9);
            var sent = changed.signalArguments[0][1];
            var chosen = [];
            for (var k = 0; k < sent.length; ++k) {
                if (sent[k].selected)
                    chosen.push(sent[k].label);
            }
            compare(chosen.sort(), ["2c", "Ks", "Td", "random2"]);
            // The node's own data is untouched.
            var own = scene.nodes[9].data.boardData.filter(function(e) { return e.label === "Ks"; });
            compare(own[0].selected, false);
        }

        // The slots above the grid show the chosen cards; a refused pick says why.
        function test_boardCardsShowTheChoiceAndWhyAPickIsRefused() {
            var scene = sceneOf("default");
            var popup = openBoard(scene, 9);
            compare(popup.refusal, "");
            var shown = function(count) {
                var files = [];
                for (var k = 0; k < count; ++k) {
                    var source = String(findChild(popup.contentItem, "slot_" + k).source);
                    files.push(source.replace("qrc:///resources/cards/", "").replace(".svg", ""));
                }
                return files.sort();
            };
            var files = function(labels) {
                return labels.map(function(label) { return entry(popup, label).filename; }).sort();
            };
            compare(shown(3), files(["Ah", "Td", "2c"]));
            // The two free slots are bare outlines, no "?" card.
            compare(shown(5).filter(function(f) { return f === ""; }).length, 2);
            compare(findChild(popup.contentItem, "slot_4").chosen, false);
            popup.maximumCount = 4;
            mouseClick(card(popup, "Ks"));
            compare(popup.refusal, "");
            tryCompare(popup.chosenFiles, "length", 4, TestWait.bound);
            compare(shown(4), files(["Ah", "Td", "2c", "Ks"]));
            mouseClick(card(popup, "Qs"));
            verify(!entry(popup, "Qs").selected);
            verify(popup.refusal.indexOf("4") >= 0, popup.refusal);
            compare(findChild(popup.contentItem, "refusal").text, popup.refusal);
            // A pick that is taken clears the reason.
            mouseClick(card(popup, "Ah"));
            compare(popup.refusal, "");
            compare(shown(3), files(["Td", "2c", "Ks"]));
            keyClick(Qt.Key_Escape);
        }

        function firstBoardRow(scene) {
            for (var row = 0; row < scene.nodes.length; ++row) {
                if (scene.nodes[row].data.type === "board")
                    return row;
            }
            return -1;
        }

        // A refused pick says which entries fill the maximum: the chosen cards by name and the
        // chosen placeholders ("?", cards still to come) by number; those placeholders show as
        // chosen "?" cards in the slots, the free slots as bare outlines. The reason stays within
        // the pop-up, also in the small view of the EV/FE tab at 1280 x 800.
        function test_boardCardsRefusalNamesWhatCounts_data() {
            return [
                { tag: "new flop", tree: "newFlop", maximum: 5, picks: ["Ks", "7d"],
                  refused: "2c", counted: "7d, Ks, 3\u00a0unknown\u00a0(?)", unknown: 3,
                  width: 1400, height: 1000 },
                { tag: "new flop, small view", tree: "newFlop", maximum: 5, picks: ["Ks", "7d"],
                  refused: "2c", counted: "7d, Ks, 3\u00a0unknown\u00a0(?)", unknown: 3,
                  width: 880, height: 330 },
                { tag: "one still to come", tree: "newFlop", maximum: 3,
                  picks: ["random3", "random2", "Ah", "Kd"],
                  refused: "Qs", counted: "Kd, Ah, 1\u00a0unknown\u00a0(?)", unknown: 1,
                  width: 1400, height: 1000 },
                { tag: "known flop", tree: "default", maximum: 4, picks: ["Ks"],
                  refused: "Qs", counted: "Td, Ah, Ks, 2c", unknown: 0,
                  width: 1400, height: 1000 }
            ];
        }
        function test_boardCardsRefusalNamesWhatCounts(data) {
            window.width = data.width;
            window.height = data.height;
            var scene = sceneOf(data.tree);
            var popup = openBoard(scene, firstBoardRow(scene));
            popup.maximumCount = data.maximum;
            for (var p = 0; p < data.picks.length; ++p)
                mouseClick(card(popup, data.picks[p]));
            compare(popup.refusal, "");
            compare(popup.selectedCount, data.maximum);
            mouseClick(card(popup, data.refused));
            verify(!entry(popup, data.refused).selected);
            compare(popup.refusal, "At most " + data.maximum
                                   + " cards can be chosen: release one first. Chosen: "
                                   + data.counted + ".");
            var shown = findChild(popup.contentItem, "refusal");
            compare(shown.text, popup.refusal);
            waitForRendering(popup.contentItem);
            // Within the pop-up and the view, no line of it cut off.
            verify(!shown.truncated);
            verify(shown.contentHeight <= shown.height, shown.contentHeight);
            verify(shown.contentWidth <= shown.width, shown.contentWidth);
            var from = shown.mapToItem(scene, 0, 0);
            var to = shown.mapToItem(scene, shown.width, shown.height);
            verify(from.x >= 0 && from.y >= 0 && to.x <= scene.width && to.y <= scene.height);
            compare(shown.width, popup.cardRepeater.itemAt(0).parent.width);
            // The slots: the chosen cards first, then the "?" of the chosen placeholders, all
            // chosen; the free slots (beyond the maximum) are none.
            var slot = function(k) { return findChild(popup.contentItem, "slot_" + k); };
            var unknownSlots = 0;
            for (var k = 0; k < data.maximum; ++k) {
                verify(slot(k).chosen, "slot " + k);
                if (String(slot(k).source) === "qrc:///resources/cards/random.svg")
                    ++unknownSlots;
            }
            compare(unknownSlots, data.unknown);
            keyClick(Qt.Key_Escape);
            window.width = 1400;
            window.height = 1000;
        }

        // Fewer than three cards (or none): nothing is sent, the node keeps its board.
        function test_boardCardsBelowAFlopAreNotSent_data() {
            return [
                { tag: "Escape", key: Qt.Key_Escape },
                { tag: "Close", close: true }
            ];
        }
        function test_boardCardsBelowAFlopAreNotSent(data) {
            var scene = sceneOf("default");
            var changed = spyOn(scene, "boardCardsChanged");
            var popup = openBoard(scene, 9);
            mouseClick(card(popup, "Ah"));
            mouseClick(card(popup, "Td"));
            compare(popup.boardCardCount(), 1);
            if (data.close)
                mouseClick(findChild(popup.contentItem, "closeBar"));
            else
                keyClick(data.key);
            tryCompare(popup, "visible", false, TestWait.bound);
            compare(changed.count, 0);
        }

        function test_boardCardsEscapeSendsTheList() {
            var scene = sceneOf("default");
            var changed = spyOn(scene, "boardCardsChanged");
            var popup = openBoard(scene, 9);
            keyClick(Qt.Key_Escape);
            tryCompare(popup, "visible", false, TestWait.bound);
            compare(changed.count, 1);
            compare(changed.signalArguments[0][1].length, 57);
        }

        function test_boardCardsOfSiblingsAndParents() {
            var scene = sceneOf("siblingTurns");
            var turns = [];
            for (var row = 0; row < scene.nodes.length; ++row) {
                if (scene.nodes[row].data.type === "board"
                        && scene.nodes[row].data.selectedBoardCards.length === 4)
                    turns.push(row);
            }
            compare(turns.length, 2);
            // The second turn: Ks is taken by its sibling, the flop's cards are fixed.
            var popup = openBoard(scene, turns[1]);
            verify(entry(popup, "Ks").selectedOnSiblingNode);
            compare(card(popup, "Ks").overlayColor, "#99999999");
            compare(card(popup, "Ah").overlayColor, "#99999999");
            var count = popup.selectedCount;
            mouseClick(card(popup, "Qs"));  // release the turn card
            compare(popup.selectedCount, count - 1);
            mouseClick(card(popup, "Ks"));
            verify(!entry(popup, "Ks").selected);
            mouseClick(card(popup, "Ah"));
            verify(entry(popup, "Ah").selected);
            compare(popup.selectedCount, count - 1);
            mouseClick(card(popup, "Jc"));
            verify(entry(popup, "Jc").selected);
            compare(popup.selectedCount, count);
        }

        function openNewTree(scene) {
            mouseClick(findChild(scene, "newButton"), 20, 20);
            return settled(scene.newTreePopup);
        }

        function stackField(popup, player) {
            return popup.stackRows.itemAt(player).field;
        }

        // In a short view (the EV/FE tab at 1280 x 800) the new-tree pop-up, also with ten
        // players' stacks, lies within the view, and Create works where it is shown.
        function test_newTreeFitsTheView_data() {
            return [
                { tag: "two players", players: 2, width: 880, height: 330 },
                { tag: "ten players", players: 10, width: 880, height: 330 },
                { tag: "two players, 1280 x 800", players: 2, width: 1016, height: 305 }
            ];
        }
        function test_newTreeFitsTheView(data) {
            window.width = data.width;
            window.height = data.height;
            var scene = sceneOf("default");
            var created = spyOn(scene, "newTreeClicked");
            var popup = openNewTree(scene);
            mouseClick(findChild(popup.contentItem, "players_" + data.players));
            compare(popup.stackRows.count, data.players);
            var bar = findChild(popup.contentItem, "createBar");
            tryVerify(function() {
                var from = popup.contentItem.mapToItem(scene, 0, 0);
                var to = popup.contentItem.mapToItem(scene, popup.contentItem.width,
                                                     popup.contentItem.height);
                return from.x >= 0 && from.y >= 0 && to.x <= scene.width && to.y <= scene.height;
            }, TestWait.bound, "the pop-up within the view");
            var cancel = findChild(popup.contentItem, "cancelBar");
            var end = cancel.mapToItem(scene, cancel.width, cancel.height);
            var start = popup.contentItem.mapToItem(scene, 0, 0);
            verify(end.y <= scene.height + 1e-6 && end.x <= scene.width + 1e-6 && start.y >= 0,
                   "pop-up from " + start.y + " to " + end.y + " (scale " + popup.scale + ", "
                   + popup.width + "x" + popup.height + ", implicit " + popup.implicitHeight
                   + ", y " + popup.y + ")");
            mouseClick(bar);
            compare(created.count, 1);
            compare(created.signalArguments[0][2], data.players);
            window.width = 1400;
            window.height = 1000;
        }

        function test_newTreeDefaultsAndAllTenStacks() {
            var scene = sceneOf("default");
            var created = spyOn(scene, "newTreeClicked");
            var popup = openNewTree(scene);
            compare(popup.smallBlindField.text, "0.50");
            compare(popup.bigBlindField.text, "1.00");
            compare(popup.potField.text, "0.00");
            compare(popup.currencyField.text, "$");
            verify(!popup.errorNote.visible);
            compare(popup.stackRows.count, 2);
            compare(stackField(popup, 1).text, "100.00");
            compare(findChild(popup.playerSquares, "players_2").color, "#ff9f00");
            mouseClick(findChild(popup.contentItem, "createBar"));
            tryCompare(popup, "visible", false, TestWait.bound);
            compare(created.count, 1);
            var args = created.signalArguments[0];
            compare(args[0], 0.5);
            compare(args[1], 1);
            compare(args[2], 2);
            compare(args[3], 0);
            compare(args[4].length, 10);
            for (var k = 0; k < 10; ++k)
                compare(args[4][k], 100);
            compare(args[5], "$");
        }

        function test_newTreeWithFourPlayersAndOwnValues() {
            var scene = sceneOf("default");
            var created = spyOn(scene, "newTreeClicked");
            var popup = openNewTree(scene);
            mouseClick(findChild(popup.playerSquares, "players_4"));
            compare(popup.stackRows.count, 4);
            compare(findChild(popup.playerSquares, "players_4").color, "#ff9f00");
            type(stackField(popup, 3), "25.5");
            type(popup.bigBlindField, "2");
            type(popup.smallBlindField, "1");
            type(popup.potField, "3.25");
            type(popup.currencyField, "#");
            mouseClick(findChild(popup.contentItem, "createBar"));
            tryCompare(popup, "visible", false, TestWait.bound);
            var args = created.signalArguments[0];
            compare([args[0], args[1], args[2], args[3], args[5]], [1, 2, 4, 3.25, "#"]);
            compare(args[4], [100, 100, 100, 25.5, 100, 100, 100, 100, 100, 100]);
        }

        function test_newTreeRefusesBadInput_data() {
            return [
                { tag: "small blind above the big blind", field: "smallBlind", text: "2" },
                { tag: "big blind below the small blind", field: "bigBlind", text: "0.25" },
                { tag: "small blind no number", field: "smallBlind", text: "x" },
                { tag: "pot with three decimals", field: "pot", text: "1.125" },
                { tag: "negative pot", field: "pot", text: "-1" },
                { tag: "stack no number", field: "stack", text: "abc" },
                { tag: "stack with three decimals", field: "stack", text: "10.001" },
                { tag: "empty stack", field: "stack", text: "" }
            ];
        }
        function test_newTreeRefusesBadInput(data) {
            var scene = sceneOf("default");
            var created = spyOn(scene, "newTreeClicked");
            var popup = openNewTree(scene);
            var field = data.field === "smallBlind" ? popup.smallBlindField
                      : data.field === "bigBlind" ? popup.bigBlindField
                      : data.field === "pot" ? popup.potField : stackField(popup, 1);
            if (data.text === "") {
                field.forceActiveFocus();
                field.selectAll();
                keyClick(Qt.Key_Delete);
            } else {
                type(field, data.text);
            }
            compare(field.color, "#ff0000");
            mouseClick(findChild(popup.contentItem, "createBar"));
            verify(popup.opened);
            verify(popup.errorNote.visible);
            compare(created.count, 0);
            // Cancel closes without a tree.
            mouseClick(findChild(popup.contentItem, "cancelBar"));
            tryCompare(popup, "visible", false, TestWait.bound);
            compare(created.count, 0);
        }

        function test_newTreeValuesStayWhileTheSceneLives() {
            var scene = sceneOf("default");
            var popup = openNewTree(scene);
            type(popup.bigBlindField, "4");
            mouseClick(findChild(popup.playerSquares, "players_3"));
            keyClick(Qt.Key_Escape);
            tryCompare(popup, "visible", false, TestWait.bound);
            popup = openNewTree(scene);
            compare(popup.bigBlindField.text, "4.00");
            compare(popup.stackRows.count, 3);
            verify(!popup.errorNote.visible);
        }
    }
}

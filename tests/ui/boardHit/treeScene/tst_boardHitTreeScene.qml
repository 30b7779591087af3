import QtQuick 2.15
import QtTest 1.15
import CorvaneTest 1.0

Item {
    id: scene
    width: 1100
    height: 2400

    Loader {
        id: loader
        anchors.fill: parent
    }

    FontMetrics { id: fontMetrics }

    TestCase {
        name: "BoardHitTreeScene"
        when: windowShown

        // Rows of the standard tree: the groups come first, then "Made hands".
        readonly property int flushRow: 10
        readonly property int straightFlushRow: 7

        // One scene for all cases (loading it takes a while): each case starts from a new tree
        // (a model reset), two players and no display parameters.
        function initTestCase() {
            loader.source = "qrc:/resources/qml/BoardHitEvaluationTreeView.qml"
            tryVerify(function() { return loader.status === Loader.Ready }, TestWait.bound)
        }

        function init() {
            treeFixture.reset()
            loader.item.setDisplayParameters("", "", "", false, false)
            tryVerify(function() { return labelItem("Combo draws") !== null }, TestWait.bound, "rows are built")
            tryCompare(loader.item, "animationEnabled", false, TestWait.bound)
        }

        function collect(item, name, out) {
            if (item.objectName === name) out.push(item)
            for (var i = 0; i < item.children.length; ++i) collect(item.children[i], name, out)
            return out
        }

        function labelItem(text) {
            var labels = collect(loader.item, "label", [])
            for (var i = 0; i < labels.length; ++i) {
                if (labels[i].text === text) return labels[i]
            }
            return null
        }

        // The label cell (its delegate's styleData and model) that shows the text.
        function labelCellOf(text) {
            var label = labelItem(text)
            verify(label !== null, text)
            var item = label
            while (item && item.objectName !== "labelCell") item = item.parent
            return item
        }

        function yOf(item) {
            return item.mapToItem(loader.item, 0, 0).y
        }

        // The row delegate at the label's height.
        function rowOf(text) {
            var label = labelItem(text)
            verify(label !== null, text)
            var y = yOf(label) + label.height / 2
            var rows = collect(loader.item, "treeRow", [])
            for (var i = 0; i < rows.length; ++i) {
                var top = yOf(rows[i])
                if (rows[i].height > 0 && y >= top && y < top + rows[i].height) return rows[i]
            }
            return null
        }

        // The player cell of column in the row of the label text (its loaded cell component).
        function playerCell(text, column) {
            var label = labelItem(text)
            var y = yOf(label) + label.height / 2
            var cells = collect(loader.item, "playerCell", [])
            for (var i = 0; i < cells.length; ++i) {
                var top = yOf(cells[i])
                if (cells[i].parent.styleData.column === column && cells[i].visible
                        && y >= top && y < top + cells[i].height)
                    return cells[i]
            }
            return null
        }

        // Waits for the next frame: the rows lay out their cells before it.
        function settle() {
            waitForRendering(loader.item, TestWait.bound)
        }

        function child(item, name) {
            var found = collect(item, name, [])
            return found.length > 0 ? found[0] : null
        }

        function test_columnWidths_data() {
            return [
                { tag: "one player", players: 1 },
                { tag: "two players", players: 2 },
                { tag: "ten players", players: 10 },
            ]
        }

        function test_columnWidths(data) {
            var view = loader.item
            treeFixture.showPlayers(data.players)
            settle()
            compare(view.columnCount, 11)
            // Column widths are whole pixels: shares of the width, but none narrower than its
            // texts need (the label column's title; a player's numbers and title).
            verify(view.labelColumnMinimum > 0)
            var labelWidth = Math.max(view.labelColumnMinimum,
                                      Math.floor(scene.width / (data.players + 1)))
            compare(view.getColumn(0).width, labelWidth)
            // The players share what the label column leaves.
            var playerWidth = Math.max(view.playerColumnMinimum,
                                       Math.floor((scene.width - 30 - labelWidth) / data.players))
            for (var column = 1; column <= 10; ++column) {
                var playerColumn = view.getColumn(column)
                compare(playerColumn.visible, column <= data.players, "column " + column)
                compare(playerColumn.role, "player" + column + "_data")
                compare(playerColumn.width, playerWidth)
            }
            // The cells that are drawn take the columns' widths.
            var cell = playerCell("Straight flush", data.players)
            verify(cell !== null)
            compare(cell.width, playerWidth)
            compare(playerCell("Straight flush", data.players + 1), null)
        }

        // Every row expanded (the tree's own rows, by the model's indexes).
        function expandAll() {
            var view = loader.item
            var parents = [null]
            while (parents.length > 0) {
                var parent = parents.pop()
                var index = parent === null ? myModel.index(-1, -1) : parent
                for (var row = 0; row < myModel.rowCount(index); ++row) {
                    var child = myModel.index(row, 0, index)
                    if (myModel.rowCount(child) > 0) {
                        view.expand(child)
                        parents.push(child)
                    }
                }
            }
        }

        // The shown labels that are cut, by text.
        function cutLabels() {
            var labels = collect(loader.item, "label", [])
            var cut = []
            for (var i = 0; i < labels.length; ++i) {
                var label = labels[i]
                var shown = label.visible && label.parent.visible && label.height > 0
                if (shown && (label.truncated || label.width + 0.5 < label.implicitWidth))
                    cut.push(label.text + " (" + label.width + " of " + label.implicitWidth + ")")
            }
            return cut
        }

        // The label column is as wide as the widest built-in label needs with its row's
        // indentation and colour box (bold on a category's row), at any width of the tree: no
        // built-in label is cut; where the columns need more room, the tree scrolls sideways.
        function test_labelColumnHoldsEveryBuiltInLabel_data() {
            return [
                { tag: "wide, two players", width: 1100, players: 2 },
                { tag: "narrow, two players", width: 480, players: 2 },
                { tag: "narrow, three players", width: 480, players: 3 },
            ]
        }

        function test_labelColumnHoldsEveryBuiltInLabel(data) {
            var view = loader.item
            scene.width = data.width
            treeFixture.showPlayers(data.players)
            expandAll()
            settle()
            tryVerify(function() { return labelItem("With overpair to board pair") !== null },
                      TestWait.bound, "the rows are expanded")
            settle()
            verify(view.getColumn(0).width >= view.labelColumnMinimum)
            // No label runs into the first player's column (the tree is not scrolled).
            compare(view.flickableItem.contentX, 0)
            var labels = collect(view, "label", [])
            for (var i = 0; i < labels.length; ++i) {
                if (!labels[i].visible || labels[i].height <= 0) continue
                var end = labels[i].mapToItem(view, labels[i].width, 0).x
                verify(end <= view.getColumn(0).width + 0.5,
                       labels[i].text + " ends at " + end + ", the column at " + view.getColumn(0).width)
            }
            // The longest built-in label, a top-level hand type's with its colour box.
            var longest = "Backdoor flushdraw + backdoor straight draw + overcards"
            verify(view.labelColumnMinimum >= view.indentationStep + (20 - 4) / 2.5 + 5
                                              + fontMetrics.advanceWidth(longest),
                   view.labelColumnMinimum)
            compare(cutLabels(), [])
            if (data.width < 1000) {
                // The columns are wider than the tree: it scrolls sideways.
                var columns = view.getColumn(0).width + data.players * view.getColumn(1).width
                verify(columns > view.width, columns + " in " + view.width)
            }
            scene.width = 1100
            settle()
        }

        // A user's label of a group, as long as the names may be: it counts as long as a
        // player's name at most, and is cut in its middle with the whole label in its tip.
        function test_aUsersLongGroupLabelIsCutInItsMiddle() {
            var view = loader.item
            var before = view.labelColumnMinimum
            var longLabel = "Long" + new Array(300).join("N") + "End"
            verify(treeFixture.setLabel(0, longLabel))
            settle()
            verify(view.labelColumnMinimum < before + 200,
                   view.labelColumnMinimum + " after " + before)
            var label = labelItem(longLabel)
            verify(label !== null)
            verify(label.truncated)
            compare(label.elide, Text.ElideMiddle)
            verify(label.wholeTip.replace(/\n/g, "") === longLabel, label.wholeTip.substring(0, 40))
            // A built-in label stays whole beside it.
            compare(cutLabels().length, 1)
        }

        // Ten players with two numbers each: at the scene's width the shares would be narrower
        // than two numbers, so each player's column keeps the room of its numbers (the tree
        // scrolls sideways) and no number runs out of its cell into the next column.
        function test_columnsKeepTheRoomOfTheirNumbers() {
            var view = loader.item
            treeFixture.showPlayers(10)
            treeFixture.publishResult()
            view.setDisplayParameters("hit_frequency", "equity", "equity", true, true)
            settle()
            for (var player = 1; player <= 10; ++player) {
                var cell = playerCell("Straight flush", player).item
                var text1 = child(cell, "text1")
                var text2 = child(cell, "text2")
                verify(text1.visible && text2.visible)
                verify(cell.width >= text1.width + text2.width,
                       "player " + player + ": cell " + cell.width + ", numbers "
                       + (text1.width + text2.width))
                verify(text1.x >= 0 && text2.x + text2.width <= cell.width, "player " + player)
            }
            // The least width the tree gives them: the shares are narrower.
            verify(Math.floor((scene.width - 30 - view.getColumn(0).width) / 10)
                   < view.playerColumnMinimum)
            for (var column = 1; column <= 10; ++column)
                compare(view.getColumn(column).width, view.playerColumnMinimum, "column " + column)
        }

        function test_columnTitles() {
            var view = loader.item
            compare(view.getColumn(0).title, "Hand strength")
            compare(view.getColumn(1).title, "", "no titles yet")
            var titles = ["CO", "BTN", "UTG", "MP", "HJ", "SB", "BB", "UTG+1", "MP+1", "Player 10"]
            treeFixture.setColumnTitles(titles)
            for (var column = 1; column <= 10; ++column) compare(view.getColumn(column).title, titles[column - 1])
            treeFixture.setColumnTitles(["CO"])
            compare(view.getColumn(1).title, "CO")
            compare(view.getColumn(2).title, "", "a title the list lacks is empty")
        }

        function test_rowHeightsAndHiddenRows() {
            compare(rowOf("Made hands").height, 40)
            compare(rowOf("Straight flush").height, 20)
            compare(rowOf("Very strong hands").height, 20)
            var flushMark = child(labelCellOf("Flush").parent, "branchMark")
            verify(flushMark !== null)
            verify(flushMark.visible)

            treeFixture.setEmptyRowsHidden(true)  // no results: every hand type is empty
            tryVerify(function() {
                var rows = collect(loader.item, "treeRow", [])
                var hidden = 0
                for (var i = 0; i < rows.length; ++i) hidden += rows[i].visible && rows[i].height === 0 ? 1 : 0
                return hidden === 27
            }, TestWait.bound, "the 27 top-level hand types take no height")
            verify(!labelCellOf("Flush").children[0].visible, "the hidden row shows no label")
            verify(!flushMark.visible, "the hidden row shows no branch mark")
            compare(rowOf("Draws").height, 20)
            compare(rowOf("Made hands").height, 40)

            treeFixture.setEmptyRowsHidden(false)
            tryVerify(function() { return flushMark.visible }, TestWait.bound)
            compare(rowOf("Flush").height, 20)
        }

        function test_colorBoxOnlyOnHandTypesAndGroups() {
            var cells = collect(loader.item, "labelCell", [])
            var seen = {}
            for (var i = 0; i < cells.length; ++i) {
                if (!cells[i].visible || cells[i].height === 0) continue
                var box = child(cells[i], "colorBox")
                var kind = cells[i].nodeType
                seen[kind] = true
                compare(box.visible, kind === 30 || kind === 35, "kind " + kind)
            }
            verify(seen[20] && seen[30] && seen[35], "categories, hand types and groups were looked at")
            // A group's box shows the group's colour.
            compare(child(labelCellOf("Draws"), "colorBox").color, "#0275d8")
        }

        function test_categoryRows() {
            verify(labelItem("Made hands").font.bold)
            verify(!labelItem("Straight flush").font.bold)
            verify(child(rowOf("Made hands"), "categoryLine").visible)
            verify(!child(rowOf("Straight flush"), "categoryLine").visible)
        }

        function test_noNumbersBeforeDisplayParameters() {
            treeFixture.publishResult()
            var cell = playerCell("Straight flush", 1)
            verify(cell !== null)
            verify(!child(cell, "text1").visible)
            verify(!child(cell, "text2").visible)
            compare(child(cell, "bar").width, 0)
            // Category rows have no player data: their cells stay empty.
            var categoryCell = playerCell("Made hands", 1)
            verify(categoryCell === null || categoryCell.item === null)
        }

        function test_setDisplayParameters_data() {
            // Player 1: 120 combinations, 50 % hit frequency, 10 % equity; player 2: 50, 25 %, 50 %.
            return [
                { tag: "only hit combinations", args: ["combinations", "", "hit_frequency", false, false],
                  text1: ["120.0", "50.0"], text2: null, bar: [50, 25] },
                { tag: "only hit frequencies", args: ["hit_frequency", "", "hit_frequency", true, false],
                  text1: ["50.00%", "25.00%"], text2: null, bar: [50, 25] },
                { tag: "only equities", args: ["equity", "", "equity", true, false],
                  text1: ["10.00%", "50.00%"], text2: null, bar: [10, 50] },
                { tag: "combinations and hit frequencies",
                  args: ["combinations", "hit_frequency", "hit_frequency", false, true],
                  text1: ["120.0", "50.0"], text2: ["50.00%", "25.00%"], bar: [50, 25] },
                { tag: "hit frequencies and equities", args: ["hit_frequency", "equity", "equity", true, true],
                  text1: ["50.00%", "25.00%"], text2: ["10.00%", "50.00%"], bar: [10, 50] },
                { tag: "combinations and equities", args: ["combinations", "equity", "equity", false, true],
                  text1: ["120.0", "50.0"], text2: ["10.00%", "50.00%"], bar: [10, 50] },
                { tag: "any other text", args: ["", "", "", false, false], text1: null, text2: null, bar: [0, 0] },
            ]
        }

        function test_setDisplayParameters(data) {
            var view = loader.item
            treeFixture.publishResult()
            view.setDisplayParameters(data.args[0], data.args[1], data.args[2], data.args[3], data.args[4])
            compare(view.value1Key, data.args[0])
            compare(view.value2Key, data.args[1])
            compare(view.valueBarKey, data.args[2])
            compare(view.value1Percentage, data.args[3])
            compare(view.value2Percentage, data.args[4])
            for (var player = 1; player <= 2; ++player) {
                var cell = playerCell("Straight flush", player).item
                var text1 = child(cell, "text1")
                var text2 = child(cell, "text2")
                compare(text1.visible, data.text1 !== null)
                if (data.text1 !== null) tryCompare(text1, "text", data.text1[player - 1], TestWait.bound)
                compare(text2.visible, data.text2 !== null)
                if (data.text2 !== null) tryCompare(text2, "text", data.text2[player - 1], TestWait.bound)
                tryCompare(cell, "valueBar", data.bar[player - 1], TestWait.bound)
                // The bar follows at the row's next layout.
                var bar = child(cell, "bar")
                var barShown = data.bar[player - 1] > 0
                tryVerify(function() { return (bar.width > 0) === barShown }, TestWait.bound, "bar of player " + player)
            }
        }

        function test_rightClickReachesTheColumn_data() {
            var rows = [{ tag: "label", column: 0 }]
            for (var column = 1; column <= 10; ++column) rows.push({ tag: "player " + column, column: column })
            return rows
        }

        function test_rightClickReachesTheColumn(data) {
            treeFixture.showPlayers(10)
            settle()
            var target = data.column === 0 ? labelItem("Flush") : playerCell("Flush", data.column)
            verify(target !== null)
            mouseClick(target, 5, target.height / 2, Qt.RightButton)
            tryCompare(treeFixture, "clicks", 1, TestWait.bound)
            var call = treeFixture.lastCall("click")
            compare(call.button, Qt.RightButton)
            compare(call.column, data.column)
            compare(call.row, flushRow)
            compare(call.parentRow, -1)
        }

        function test_leftClicks() {
            // On the label of a hand type below a top-level row, and on a group's colour box.
            var flushCell = labelCellOf("Flush")
            loader.item.expand(flushCell.parent.styleData.index)
            tryVerify(function() { return labelItem("Nutflush") !== null }, TestWait.bound)
            mouseClick(labelItem("Nutflush"), 5, 5, Qt.LeftButton)
            tryCompare(treeFixture, "clicks", 1, TestWait.bound)
            var call = treeFixture.lastCall("click")
            compare(call.button, Qt.LeftButton)
            compare(call.column, 0)
            compare(call.label, "Nutflush")
            compare(call.parentRow, flushRow)

            var box = child(labelCellOf("Strong hands"), "colorBox")
            mouseClick(box, box.width / 2, box.height / 2, Qt.LeftButton)
            tryCompare(treeFixture, "clicks", 2, TestWait.bound)
            call = treeFixture.lastCall("click")
            compare(call.button, Qt.LeftButton)
            compare(call.row, 1)
            compare(call.column, 0)
        }

        function test_mouseMovesAndToolTip() {
            // The first move enters an item, the second moves over it.
            var label = labelItem("Straight flush")
            mouseMove(label, 5, 5)
            mouseMove(label, 6, 6)
            tryVerify(function() { return treeFixture.lastCall("move").column === 0 }, TestWait.bound)
            compare(treeFixture.lastCall("move").row, straightFlushRow)

            var cell = playerCell("Straight flush", 2)
            mouseMove(cell, 10, 5)
            mouseMove(cell, 12, 6)
            tryVerify(function() { return treeFixture.lastCall("move").column === 2 }, TestWait.bound)
            compare(treeFixture.lastCall("move").row, straightFlushRow)
            // Resting over the cell opens its invisible tool tip.
            tryVerify(function() { return treeFixture.lastCall("toolTip").column === 2 }, TestWait.bound)
            compare(treeFixture.lastCall("toolTip").row, straightFlushRow)
        }

        function test_indexAtAScreenPosition() {
            var view = loader.item
            treeFixture.showPlayers(10)
            settle()
            var label = labelItem("Flush")
            var point = label.mapToGlobal(5, label.height / 2)
            var index = view.getModelIndexAt(point.x, point.y)
            verify(index.valid)
            compare(index.row, flushRow)
            point = view.mapToGlobal(5, view.height - 2)
            verify(!view.getModelIndexAt(point.x, point.y).valid, "no row at the bottom")
        }

        function test_animationFollowsDataChanges() {
            var view = loader.item
            verify(!view.animationEnabled)
            view.setDisplayParameters("combinations", "", "hit_frequency", false, false)
            treeFixture.publishResult()
            verify(view.animationEnabled, "switched on by the model's dataChanged")
            var cell = playerCell("Straight flush", 1).item
            verify(cell.animationEnabled, "the cells follow")
            tryCompare(view, "animationEnabled", false, TestWait.bound)
            verify(!cell.animationEnabled)
        }
    }
}

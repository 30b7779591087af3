import QtQuick 2.15
import QtTest 1.15
import CorvaneTest 1.0

Item {
    id: scene
    width: 500
    height: 3200

    Loader {
        id: loader
        anchors.fill: parent
    }

    TestCase {
        name: "BoardHitConfigScene"
        when: windowShown

        function init() {
            configFixture.reset()
            loader.source = ""
            loader.source = "qrc:/resources/qml/BoardHitEvaluationTreeConfigView.qml"
            tryVerify(function() { return loader.status === Loader.Ready }, TestWait.bound)
            tryVerify(function() { return labelItem("Combo draws") !== null }, TestWait.bound, "rows are built")
        }

        function collect(item, name, out) {
            if (item.objectName === name) out.push(item)
            for (var i = 0; i < item.children.length; ++i) collect(item.children[i], name, out)
            return out
        }

        function labelItem(text) {
            var labels = collect(loader.item, "label", [])
            for (var i = 0; i < labels.length; ++i) {
                if (labels[i].text === text && labels[i].visible) return labels[i]
            }
            return null
        }

        function labelStartingWith(text) {
            var labels = collect(loader.item, "label", [])
            for (var i = 0; i < labels.length; ++i) {
                if (labels[i].text.indexOf(text) === 0) return labels[i]
            }
            return null
        }

        // The row delegate at the label's height.
        function rowOf(label) {
            var point = label.mapToItem(loader.item, 0, 0)
            var rows = collect(loader.item, "configRow", [])
            var best = null
            for (var i = 0; i < rows.length; ++i) {
                var top = rows[i].mapToItem(loader.item, 0, 0).y
                if (rows[i].height > 0 && point.y >= top && point.y < top + rows[i].height) best = rows[i]
            }
            return best
        }

        function clickLabel(text) {
            var label = labelItem(text)
            verify(label !== null, text)
            var point = label.mapToItem(loader.item, 5, label.height / 2)
            mouseClick(loader.item, point.x, point.y)
        }

        function test_rowHeights() {
            compare(rowOf(labelItem("Made hands")).height, 40)
            compare(rowOf(labelItem("Straight flush")).height, 20)
            compare(rowOf(labelItem("Very strong hands")).height, 20)
            configFixture.setEmptyRowsHidden(true)  // no results: every hand type is empty
            tryVerify(function() {
                var rows = collect(loader.item, "configRow", [])
                var hidden = 0
                for (var i = 0; i < rows.length; ++i) hidden += rows[i].height === 0 ? 1 : 0
                return hidden === 27
            }, TestWait.bound, "the 27 top-level hand types are hidden")
            compare(rowOf(labelItem("Draws")).height, 20)   // the group keeps its row
        }

        function test_boldLabelsAndSuffixes() {
            verify(labelItem("Made hands").font.bold)
            verify(!labelItem("Straight flush").font.bold)
            verify(!labelItem("Very strong hands").font.bold)
            var other = labelItem("Other (now click below to remove group from hand type)")
            verify(other !== null)
            verify(other.font.bold)
            configFixture.selectGroup(1)
            tryVerify(function() {
                return labelItem("Strong hands (now click below to add hand types to this group)") !== null
            }, TestWait.bound)
            verify(labelItem("Strong hands (now click below to add hand types to this group)").font.bold)
            verify(labelItem("Other") !== null)
            verify(!labelItem("Other").font.bold)
            verify(!labelItem("Very strong hands").font.bold)
        }

        // A hint that does not fit beside its label wraps inside the column, whole, and its row
        // grows to hold it; where it fits, the row keeps its usual height.
        function test_hintsReadWholeInANarrowView_data() {
            return [
                { tag: "wide, remove hint", width: 900, group: -1, label: "Other", grows: false },
                { tag: "wide, add hint", width: 900, group: 1, label: "Strong hands", grows: false },
                { tag: "narrow, remove hint", width: 300, group: -1, label: "Other", grows: true },
                { tag: "narrow, add hint", width: 300, group: 1, label: "Strong hands", grows: true },
                { tag: "very narrow, add hint", width: 200, group: 1, label: "Strong hands", grows: true }
            ]
        }
        function test_hintsReadWholeInANarrowView(data) {
            scene.width = data.width
            if (data.group >= 0) configFixture.selectGroup(data.group)
            var label = null
            tryVerify(function() {
                label = labelStartingWith(data.label + " (now click below")
                return label !== null
            }, TestWait.bound)
            var column = loader.item.width - 20
            tryVerify(function() {
                var row = rowOf(label)
                return row !== null && (data.grows ? row.height > 20 : row.height === 20)
            }, TestWait.bound, "the row's height")
            verify(!label.truncated, "the hint is whole")
            var row = rowOf(label)
            var top = label.mapToItem(row, 0, 0).y
            verify(top >= 0, "the text starts inside its row")
            verify(top + label.height <= row.height, "the text ends inside its row")
            var left = label.mapToItem(loader.item, 0, 0).x
            verify(left + label.contentWidth <= column + 1, "the text ends inside the column")
        }

        function cleanup() {
            scene.width = 500
        }

        function test_clickOnTheCurrentRowDoesNothing() {
            clickLabel("Flush")
            tryCompare(configFixture, "clicks", 1, TestWait.bound)
            compare(configFixture.lastClickedRow, 10)
            clickLabel("Flush")
            wait(0)
            compare(configFixture.clicks, 1)
            clickLabel("Straight")
            tryCompare(configFixture, "clicks", 2, TestWait.bound)
            compare(configFixture.lastClickedRow, 11)
        }
    }
}

import QtQuick 2.15
import QtTest 1.15
import CorvaneTest 1.0

// The tree's painted player cell against the other tables' cell (PercentageNumberBarColumn):
// given the same figures, keys and width, both show the same texts and place their numbers and
// bar alike, including cells too narrow for their parts.
Item {
    id: scene
    width: 400
    height: 100

    Component {
        id: cellHost
        // Stands in for a table column's loader: the cell reads styleData and model from it.
        Loader {
            height: 20
            property var styleData: ({ "value": undefined, "index": 0, "column": 1 })
            property var model: ({ "visible": true })
        }
    }

    TestCase {
        name: "BoardHitPlayerCell"
        when: windowShown

        function makeCell(source, data) {
            var host = createTemporaryObject(cellHost, scene, {
                "width": data.width,
                "styleData": { "value": data.value, "index": 0, "column": 1 }
            });
            verify(host !== null);
            host.source = source;
            tryCompare(host, "status", Loader.Ready, TestWait.bound);
            var cell = host.item;
            cell.value1Percentage = data.percentages[0];
            cell.value2Percentage = data.percentages[1];
            cell.value1Key = data.keys[0];
            cell.value2Key = data.keys[1];
            cell.valueBarKey = data.keys[2];
            cell.blank = data.blank === true;
            return cell;
        }

        function collect(item, name) {
            if (item.objectName === name) return item;
            for (var i = 0; i < item.children.length; ++i) {
                var found = collect(item.children[i], name);
                if (found !== null) return found;
            }
            return null;
        }

        function test_sameAsTheTablesCell_data() {
            var figures = { "combinations": 123.45, "hit_frequency": 63.5, "equity": 7.25 };
            return [
                { tag: "one number", width: 300, value: figures,
                  keys: ["combinations", "", "hit_frequency"], percentages: [false, true] },
                { tag: "two numbers", width: 300, value: figures,
                  keys: ["hit_frequency", "equity", "equity"], percentages: [true, true] },
                { tag: "second number only", width: 300, value: figures,
                  keys: ["", "equity", "hit_frequency"], percentages: [true, true] },
                { tag: "bar only", width: 300, value: figures,
                  keys: ["", "", "hit_frequency"], percentages: [true, true] },
                { tag: "full bar", width: 260, value: { "hit_frequency": 100 },
                  keys: ["hit_frequency", "", "hit_frequency"], percentages: [true, true] },
                { tag: "too narrow for two numbers", width: 90, value: figures,
                  keys: ["combinations", "hit_frequency", "hit_frequency"], percentages: [false, true] },
                { tag: "too narrow for one", width: 40, value: figures,
                  keys: ["hit_frequency", "", "hit_frequency"], percentages: [true, true] },
                // "-": nothing computed. The tree's cell shows blank by itself, as the tables'
                // cell does when told it is blank.
                { tag: "no result yet", width: 300, value: { "combinations": "-", "equity": "-" },
                  keys: ["combinations", "equity", "equity"], percentages: [false, true],
                  tableBlank: true },
                { tag: "blank", width: 300, value: figures, blank: true,
                  keys: ["combinations", "", "hit_frequency"], percentages: [false, true] },
            ];
        }

        function test_sameAsTheTablesCell(data) {
            var painted = makeCell("qrc:/resources/qml/BoardHitPlayerCell.qml", data);
            var table = makeCell("qrc:/resources/qml/PercentageNumberBarColumn.qml", data);
            if (data.tableBlank === true)
                table.blank = true;
            // The table's cell places its parts at its next layout.
            waitForRendering(table);
            compare(painted.valueBar, table.valueBar, "bar figure");
            compare(painted.text1, table.text1, "first text");
            compare(painted.text2, table.text2, "second text");
            var names = ["text1", "text2", "bar"];
            for (var i = 0; i < names.length; ++i) {
                var mine = collect(painted, names[i]);
                var theirs = collect(table, names[i]);
                verify(mine !== null && theirs !== null, names[i]);
                compare(mine.visible, theirs.visible, names[i] + " shown");
                if (!theirs.visible) continue;
                if (names[i] !== "bar") compare(mine.text, theirs.text, names[i]);
                fuzzyCompare(mine.x, theirs.x, 1, names[i] + " x");
                fuzzyCompare(mine.width, theirs.width, 1, names[i] + " width");
            }
        }
    }
}

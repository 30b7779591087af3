import QtQuick 2.7
import QtTest 1.2
import CorvaneTest 1.0
import "qrc:/resources/qml"

// The table header: title, separator lines and the sort indicator.
Item {
    id: scene
    width: 300
    height: 100

    Component {
        id: headerHost
        Loader {
            width: 200
            property var styleData: ({ "value": "Equity", "column": 1, "textAlignment": Text.AlignLeft })
            sourceComponent: BetterHeaderDelegate {}
        }
    }

    TestCase {
        name: "BetterHeaderDelegate"
        when: windowShown

        function makeHeader(properties) {
            var host = createTemporaryObject(headerHost, scene);
            tryCompare(host, "status", Loader.Ready, TestWait.bound);
            for (var key in properties)
                host.item[key] = properties[key];
            return host.item;
        }

        function test_titleAndLines() {
            var header = makeHeader({});
            var title = findChild(header, "title");
            compare(title.text, "Equity");
            compare(header.height, 1.3 * title.implicitHeight + 1);
            var line = findChild(header, "bottomLine");
            compare(line.height, 1);
            compare(line.width, header.width);
            compare(line.y, findChild(header, "titleArea").height);
            verify(!findChild(header, "resizeLine").visible);
            verify(!findChild(header, "sortIndicator").visible);
            compare(findChild(header, "titleArea").x, 0);
            header.showResizeHandles = true;
            verify(findChild(header, "resizeLine").visible);
            compare(findChild(header, "resizeLine").width, 1);
        }

        function test_sortIndicator_data() {
            return [
                { tag: "ascending", column: 1, order: Qt.AscendingOrder, source: "qrc:/resources/down.svg" },
                { tag: "descending", column: 1, order: Qt.DescendingOrder, source: "qrc:/resources/up.svg" },
                { tag: "other column", column: 0, order: Qt.AscendingOrder, source: "" }
            ];
        }
        function test_sortIndicator(data) {
            var header = makeHeader({ "table": { "sortIndicatorColumn": data.column, "sortIndicatorOrder": data.order },
                                      "showSortHandles": true });
            var indicator = findChild(header, "sortIndicator");
            compare(indicator.source.toString(), data.source);
            if (data.source !== "") {
                tryCompare(indicator, "status", Image.Ready, TestWait.bound);
                fuzzyCompare(indicator.height, header.height / 2.3, 0.001);
                verify(indicator.width > 0);
                // The title fills the header right of the indicator.
                compare(findChild(header, "titleArea").x, indicator.width);
            }
        }
    }
}

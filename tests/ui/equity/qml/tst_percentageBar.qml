import QtQuick 2.7
import QtTest 1.2
import CorvaneTest 1.0
import "qrc:/resources/qml"
import "qrc:/resources/qml/colorGradientCreator.js" as GradientCreator

// The percentage bar cell: texts, bar widths and the shared gradients.
Item {
    id: scene
    width: 400
    height: 200

    Component {
        id: cellHost
        // Stands in for a table column's loader: the cell reads styleData and model from it.
        Loader {
            width: 300
            height: 20
            property var styleData: ({ "value": {}, "index": 0, "column": 2 })
            property var model: null
            sourceComponent: PercentageNumberBarColumn {}
        }
    }

    TestCase {
        name: "PercentageNumberBarColumn"
        when: windowShown

        function makeCell(value, keys) {
            var host = createTemporaryObject(cellHost, scene, { "styleData": { "value": value, "index": 0, "column": 2 } });
            verify(host !== null);
            tryCompare(host, "status", Loader.Ready, TestWait.bound);
            var cell = host.item;
            cell.value1Key = keys.value1Key !== undefined ? keys.value1Key : "";
            cell.value2Key = keys.value2Key !== undefined ? keys.value2Key : "";
            cell.valueBarKey = keys.valueBarKey !== undefined ? keys.valueBarKey : "";
            return host;
        }

        function bar(host) { return findChild(host.item, "bar"); }
        function text(host, name) { return findChild(host.item, name); }

        function test_roundingSharesGradientsButNotWidths() {
            var a = makeCell({ "percentage": 12.5 }, { "value1Key": "percentage", "valueBarKey": "percentage" });
            var b = makeCell({ "percentage": 13.4 }, { "value1Key": "percentage", "valueBarKey": "percentage" });
            verify(bar(a).gradient === bar(b).gradient);
            verify(bar(a).gradient === GradientCreator.getColorGradient(13));
            verify(bar(a).gradient !== GradientCreator.getColorGradient(12));
            verify(bar(a).gradient !== GradientCreator.getColorGradient(14));
            tryVerify(function() { return bar(a).width > 0 && bar(b).width > 0; }, TestWait.bound);
            verify(bar(a).width < bar(b).width);
            compare(bar(b).width / bar(a).width, 13.4 / 12.5, "bar widths are proportional");
            compare(text(a, "text1").text, "12.50%");
            compare(text(b, "text1").text, "13.40%");
        }

        function test_cacheIsFilledWhenACellIsCreated() {
            makeCell({ "percentage": 50 }, { "valueBarKey": "percentage" });
            verify(GradientCreator.cachedGradientCount() >= 101);
            var before = GradientCreator.cachedGradientCount();
            GradientCreator.getColorGradient(99.6);
            compare(GradientCreator.cachedGradientCount(), before, "no new object for a cached percentage");
        }

        function test_unreadableValuesShowZero_data() {
            return [
                { tag: "missing key", value: { "other": 40 } },
                { tag: "not a number", value: { "percentage": NaN } },
                { tag: "text", value: { "percentage": "abc" } },
                { tag: "no value object", value: undefined }
            ];
        }
        function test_unreadableValuesShowZero(data) {
            var host = makeCell(data.value, { "value1Key": "percentage", "valueBarKey": "percentage" });
            compare(text(host, "text1").text, "0.00%");
            compare(host.item.barWidth, 0);
            waitForRendering(host.item);
            compare(bar(host).width, 0);
        }

        function test_numberFormats() {
            var host = makeCell({ "a": 42.345, "b": 7.25 }, { "value1Key": "a", "value2Key": "b", "valueBarKey": "a" });
            host.item.value2Percentage = false;
            compare(text(host, "text1").text, (42.345).toFixed(2) + "%");
            compare(text(host, "text2").text, (7.25).toFixed(1));
            host.item.value1Percentage = false;
            compare(text(host, "text1").text, "42.3");
            verify(text(host, "text2").visible);
        }

        function test_hiddenSecondTextStillNarrowsTheBar() {
            var host = makeCell({ "percentage": 100 }, { "value1Key": "percentage", "valueBarKey": "percentage" });
            var cell = host.item;
            verify(!text(host, "text2").visible);
            verify(cell.textWidth > 0);
            verify(cell.gapWidth > 0);
            tryCompare(bar(host), "width", cell.width - 2 * cell.textWidth - cell.gapWidth, TestWait.bound);
            verify(bar(host).width < cell.width - cell.textWidth - cell.gapWidth);
            compare(bar(host).height, cell.height - 4);
            compare(bar(host).radius, 2);
            compare(bar(host).border.width, 1);
        }

        function test_pointerSignalsNeedAModel() {
            var host = makeCell({ "percentage": 30 }, { "valueBarKey": "percentage" });
            var moved = createTemporaryQmlObject("import QtTest 1.2; SignalSpy { signalName: 'mouseMovedOverPercentageNumberColumn' }", scene);
            moved.target = host.item;
            mouseMove(host.item, 20, 10);
            mouseMove(host.item, 30, 10);
            compare(moved.count, 0, "no model, no signal");
            host.model = { "visible": true };
            mouseMove(host.item, 40, 10);
            verify(moved.count > 0);
            compare(moved.signalArguments[moved.count - 1][1], 2, "the cell's column");
        }
    }
}

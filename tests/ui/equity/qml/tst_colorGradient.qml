import QtQuick 2.7
import QtTest 1.2
import "qrc:/resources/qml"
import "qrc:/resources/qml/helperFunctions.js" as Helpers

// The gradient's interpolators, its stops, and clamp.
Item {
    id: scene
    width: 100
    height: 100

    Component { id: gradientComponent; ColorGradient {} }

    TestCase {
        name: "ColorGradient"

        // The stop table: per gradient position the colours at t = 0, 0.5 and 1.
        readonly property var table: [
            [[1.0, 0.9, 0.8], [1.0, 0.9333, 0.8], [0.8, 1.0, 0.8]],
            [[1.0, 0.95, 0.9], [1.0, 1.0, 0.8667], [0.9, 1.0, 0.9]],
            [[1.0, 0.3, 0.2], [1.0, 0.8667, 0.0], [0.1, 0.9, 0.2]],
            [[0.9, 0.2, 0.1], [1.0, 0.7333, 0.0], [0.0, 0.8, 0.1]]
        ]

        function compareColor(actual, rgb, message) {
            fuzzyCompare(actual.r, rgb[0], 0.001, message + " red");
            fuzzyCompare(actual.g, rgb[1], 0.001, message + " green");
            fuzzyCompare(actual.b, rgb[2], 0.001, message + " blue");
            compare(actual.a, 1, message + " alpha");
        }

        function test_interpolatorsFollowTheStopTable() {
            var gradient = createTemporaryObject(gradientComponent, scene);
            for (var i = 0; i < 4; ++i) {
                var interpolator = findChild(gradient, "interpolator" + i);
                var rows = table[i];
                compareColor(interpolator.getColorAt(0.0), rows[0], "stop " + i + " at 0");
                compareColor(interpolator.getColorAt(0.5), rows[1], "stop " + i + " at 0.5");
                compareColor(interpolator.getColorAt(1.0), rows[2], "stop " + i + " at 1");
                var mean = [(rows[0][0] + rows[1][0]) / 2, (rows[0][1] + rows[1][1]) / 2, (rows[0][2] + rows[1][2]) / 2];
                compareColor(interpolator.getColorAt(0.25), mean, "stop " + i + " at 0.25");
                compareColor(interpolator.getColorAt(-0.5), rows[0], "stop " + i + " below 0");
                compareColor(interpolator.getColorAt(1.7), rows[2], "stop " + i + " above 1");
            }
        }

        function test_gradientStopsTakeTheirInterpolatorsColour_data() {
            return [ { tag: "0 %", percentage: 0, column: 0 },
                     { tag: "50 %", percentage: 50, column: 1 },
                     { tag: "100 %", percentage: 100, column: 2 } ];
        }
        function test_gradientStopsTakeTheirInterpolatorsColour(data) {
            var gradient = createTemporaryObject(gradientComponent, scene, { "percentage": data.percentage });
            var stops = gradient.gradient.stops;
            compare(stops.length, 4);
            var positions = [0.0, 0.3, 0.4, 1.0];
            for (var i = 0; i < 4; ++i) {
                fuzzyCompare(stops[i].position, positions[i], 1e-9);
                compareColor(stops[i].color, table[i][data.column], "gradient stop " + i);
            }
            verify(gradient.barGradient === gradient.gradient);
        }

        function test_clamp_data() {
            return [ { tag: "above", value: 150, min: 0, max: 100, expected: 100 },
                     { tag: "below", value: -3, min: 0, max: 100, expected: 0 },
                     { tag: "inside", value: 42.5, min: 0, max: 100, expected: 42.5 },
                     { tag: "on the bound", value: 100, min: 0, max: 100, expected: 100 },
                     { tag: "min above max", value: 5, min: 10, max: 0, expected: 10 } ];
        }
        function test_clamp(data) {
            compare(Helpers.clamp(data.value, data.min, data.max), data.expected);
        }
    }
}

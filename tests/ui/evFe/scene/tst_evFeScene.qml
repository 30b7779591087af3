import QtQuick 2.15
import QtTest 1.15
import "qrc:/resources/qml/evFe"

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

        function widget(scene, row) {
            return scene.nodeRepeater.itemAt(row).item;
        }

        function rowOfType(scene, type, from) {
            for (var row = from === undefined ? 0 : from; row < scene.nodes.length; ++row) {
                if (scene.nodes[row].data.type === type)
                    return row;
            }
            return -1;
        }

        function test_defaultTreeHasAWidgetPerRow() {
            var scene = sceneOf("default");
            compare(scene.nodes.length, 11);
            for (var row = 0; row < 11; ++row)
                verify(widget(scene, row) !== null, "row " + row);
            compare(scene.connectorRepeater.count, 10);
        }
    
        // The controller connects to these by their text.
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
            verify(scene.children.length >= 4);
        }
    }
}

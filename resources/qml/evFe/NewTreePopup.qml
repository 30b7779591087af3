import QtQuick 2.15
import QtQuick.Controls 2.15

// Collects the table of a new tree: blinds, number of players, each player's stack, the initial
// pot and the currency symbol. Values entered stay while the scene lives.
Popup {
    id: popup

    property real smallBlind: 0.5
    property real bigBlind: 1
    property int numberOfPlayers: 2
    property real initialPotSize: 0
    property var stackSizes: [100, 100, 100, 100, 100, 100, 100, 100, 100, 100]
    property string currencySymbol: "$"
    readonly property alias errorNote: errorNote
    readonly property alias smallBlindField: smallBlindField
    readonly property alias bigBlindField: bigBlindField
    readonly property alias potField: potField
    readonly property alias currencyField: currencyField
    readonly property alias playerSquares: playerSquares
    readonly property alias stackRows: stackRows
    // The room the pop-up has (its parent's, less a margin of 5 on each side): where the view is
    // smaller than the pop-up (ten players' stacks in a short dock), its content is drawn smaller,
    // so that it lies whole in the view with Create and Cancel in reach.
    readonly property real contentScale: parent
        ? Math.min(1, (parent.width - 10) / Math.max(1, column.implicitWidth),
                   (parent.height - 10) / Math.max(1, column.implicitHeight))
        : 1

    signal createTreeClicked(double smallBlind, double bigBlind, int numberOfPlayers,
                             double initialPotSize, var stackSizes, string currencySymbol)

    function parseNumber(text) {
        return text.trim() === "" ? NaN : Number(text);
    }
    // A number of at least 0 with at most two decimals.
    function isAcceptableAmount(text) {
        return /^\s*(\d+(\.\d{0,2})?|\.\d{1,2})\s*$/.test(text);
    }
    function isValidSmallBlind(text) {
        var value = parseNumber(text);
        return isFinite(value) && value >= 0 && value <= bigBlind;
    }
    function isValidBigBlind(text) {
        var value = parseNumber(text);
        return isFinite(value) && value >= smallBlind;
    }
    // Every stack field shown (one per player) holds an acceptable amount.
    function stacksAcceptable() {
        for (var player = 0; player < numberOfPlayers; ++player) {
            var row = stackRows.itemAt(player);
            if (row === null || !isAcceptableAmount(row.field.text))
                return false;
        }
        return true;
    }

    function create() {
        var valid = isValidSmallBlind(smallBlindField.text)
                    && isValidBigBlind(bigBlindField.text)
                    && isAcceptableAmount(potField.text) && stacksAcceptable();
        if (!valid) {
            errorNote.visible = true;
            return false;
        }
        createTreeClicked(smallBlind, bigBlind, numberOfPlayers, initialPotSize,
                          stackSizes.slice(), currencySymbol);
        close();
        return true;
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0

    background: Rectangle {
        color: systemPalette.base
        border.color: systemPalette.dark
    }

    SystemPalette {
        id: systemPalette
    }

    onAboutToShow: {
        errorNote.visible = false;
        smallBlindField.text = smallBlind.toFixed(2);
        bigBlindField.text = bigBlind.toFixed(2);
        potField.text = initialPotSize.toFixed(2);
        currencyField.text = currencySymbol;
    }

    contentItem: Item {
        implicitWidth: column.implicitWidth * popup.contentScale
        implicitHeight: column.implicitHeight * popup.contentScale

    Column {
        id: column

        scale: popup.contentScale
        transformOrigin: Item.TopLeft

        Text {
            textFormat: Text.PlainText
            height: 30
            leftPadding: 5
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 30
            color: systemPalette.text
            text: qsTr("Create new tree")
        }
        Text {
            textFormat: Text.PlainText
            id: errorNote
            objectName: "errorNote"
            visible: false
            leftPadding: 5
            font.pixelSize: 20
            color: "#f00"
            text: qsTr("Please correct your input.")
        }
        Column {
            padding: 5
            spacing: 5

            LabelledRow {
                label: qsTr("Small blind:")
                AmountField {
                    id: smallBlindField
                    objectName: "smallBlindField"
                    acceptable: popup.isValidSmallBlind(text)
                    onTextEdited: {
                        if (popup.isValidSmallBlind(text))
                            popup.smallBlind = popup.parseNumber(text);
                    }
                }
            }
            LabelledRow {
                label: qsTr("Big blind:")
                AmountField {
                    id: bigBlindField
                    objectName: "bigBlindField"
                    acceptable: popup.isValidBigBlind(text)
                    onTextEdited: {
                        if (popup.isValidBigBlind(text))
                            popup.bigBlind = popup.parseNumber(text);
                    }
                }
            }
            LabelledRow {
                label: qsTr("Number of players:")
                Row {
                    id: playerSquares
                    objectName: "playerSquares"
                    spacing: 5
                    padding: 5

                    Repeater {
                        model: 9

                        Rectangle {
                            readonly property int players: index + 2
                            objectName: "players_" + players
                            width: 28
                            height: 28
                            color: popup.numberOfPlayers === players ? "#ff9f00"
                                   : (squareArea.containsMouse ? "#1ad" : systemPalette.dark)

                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                font.pixelSize: 20
                                color: systemPalette.base
                                text: parent.players
                            }
                            MouseArea {
                                id: squareArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: popup.numberOfPlayers = parent.players
                            }
                        }
                    }
                }
            }
            Repeater {
                id: stackRows
                model: popup.numberOfPlayers

                LabelledRow {
                    readonly property alias field: stackField
                    label: qsTr("Stack size player %1:").arg(index + 1)
                    AmountField {
                        id: stackField
                        objectName: "stackField_" + index
                        acceptable: popup.isAcceptableAmount(text)
                        Component.onCompleted: {
                            var size = popup.stackSizes[index];
                            text = isFinite(size) ? size.toFixed(2) : "";
                        }
                        onTextEdited: {
                            var sizes = popup.stackSizes.slice();
                            sizes[index] = popup.parseNumber(text);
                            popup.stackSizes = sizes;
                        }
                    }
                }
            }
            LabelledRow {
                label: qsTr("Initial pot size:")
                AmountField {
                    id: potField
                    objectName: "potField"
                    acceptable: popup.isAcceptableAmount(text)
                    onTextEdited: popup.initialPotSize = popup.parseNumber(text)
                }
            }
            LabelledRow {
                label: qsTr("Currency symbol:")
                AmountField {
                    id: currencyField
                    objectName: "currencyField"
                    maximumLength: 1
                    inputMethodHints: Qt.ImhNone
                    onTextEdited: popup.currencySymbol = text
                }
            }
        }
        AcceptBar {
            objectName: "createBar"
            width: column.width
            text: qsTr("Create new tree")
            onClicked: popup.create()
        }
        AcceptBar {
            objectName: "cancelBar"
            width: column.width
            color: systemPalette.base
            border.width: 0
            textColor: "#ff0000"
            text: qsTr("Cancel")
            onClicked: popup.close()
        }
    }
    }
}

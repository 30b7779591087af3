import QtQuick 2.15
import QtQuick.Controls 2.15

// Chooses the board cards of a board-card node: the 52 cards and the five placeholders of the
// node's "boardData". Cards fixed on a board node above stay as they are; cards that a sibling
// board node adds cannot be chosen; at most `maximumCount` entries are chosen.
Popup {
    id: popup

    // The card entries ("label", "filename", "selected", "selectedOnParentNode",
    // "selectedOnSiblingNode"); edited in place, each edit counted in `revision` so that the
    // cards' overlays are drawn again without building the grid anew.
    property var boardData: []
    property int revision: 0
    property int selectedCount: 0
    property int maximumCount: 5
    // The row the pop-up was opened for.
    property int modelIdx: -1
    readonly property alias cardRepeater: cards
    // Why the last pick was refused; empty after a pick that was taken.
    property string refusal: ""
    // The room the pop-up has (its parent's, without its margins): the cards take the height at
    // which the whole pop-up fits in it, at most their full 70 pixels, so that every card and
    // Close stay within reach in a small view.
    readonly property real roomWidth: parent ? parent.width - 2 * margins : 0
    readonly property real roomHeight: parent ? parent.height - 2 * margins : 0
    readonly property real cardAspect: 238 / 389
    // The grid's rows of 13 (the 52 cards and the placeholders).
    readonly property int gridRows: Math.max(1, Math.ceil(boardData.length / 13))
    // Beside the cards: title 30, refusal 40 (two lines), Close 30, the slots' and the grid's
    // padding 20 and the grid's spacing; the slots' row and the grid's rows are one card height
    // each.
    readonly property real cardHeight: Math.max(minimumCardHeight,
                                                Math.min(70,
                                                         (roomHeight - 120 - 2 * (gridRows - 1))
                                                         / (gridRows + 1),
                                                         (roomWidth - 34) / (13 * cardAspect)))
    readonly property real minimumCardHeight: 20
    // The file names of the chosen cards (fixed above or chosen here), in list order: the slots
    // above the grid show them, placeholders after them.
    readonly property var chosenFiles: {
        revision;
        var files = [];
        for (var k = 0; k < boardData.length; ++k) {
            if (boardData[k].selected || boardData[k].selectedOnParentNode)
                files.push(boardData[k].filename);
        }
        return files;
    }

    // What counts towards `maximumCount`, for the user: the chosen cards by their labels in list
    // order, then the chosen placeholders (cards still to come, shown as "?") as one number.
    function chosenSummary() {
        var parts = [];
        var unknown = 0;
        for (var k = 0; k < boardData.length; ++k) {
            if (!boardData[k].selected)
                continue;
            if (boardData[k].filename === "random")
                ++unknown;
            else
                parts.push(boardData[k].label);
        }
        // Kept on one line when the reason wraps.
        if (unknown > 0)
            parts.push(qsTr("%n\u00a0unknown\u00a0(?)", "", unknown));
        return parts.join(", ");
    }

    // The number of board cards the edited list stands for: entries chosen here or fixed above.
    function boardCardCount() {
        var count = 0;
        for (var k = 0; k < boardData.length; ++k) {
            if (boardData[k].selected || boardData[k].selectedOnParentNode)
                ++count;
        }
        return count;
    }

    function overlayColor(entry) {
        if (entry.selected && !entry.selectedOnParentNode)
            return "#00000000";
        if (entry.selectedOnSiblingNode || entry.selectedOnParentNode)
            return "#99999999";
        return "#99ffffff";
    }

    function toggle(label) {
        var list = boardData;
        for (var k = 0; k < list.length; ++k) {
            if (list[k].label !== label)
                continue;
            var entry = list[k];
            if (entry.selectedOnParentNode) {
                refusal = qsTr("%1 is fixed by a board node above.").arg(label);
                return;
            }
            if (entry.selected) {
                entry.selected = false;
                --selectedCount;
            } else if (entry.selectedOnSiblingNode) {
                refusal = qsTr("%1 is taken by another board node of this street.").arg(label);
                return;
            } else if (selectedCount < maximumCount) {
                entry.selected = true;
                ++selectedCount;
            } else {
                refusal = qsTr("At most %1 cards can be chosen: release one first.")
                              .arg(maximumCount)
                          + " " + qsTr("Chosen: %1.").arg(chosenSummary());
                return;
            }
            refusal = "";
            ++revision;
            return;
        }
    }

    modal: true
    focus: true
    margins: 5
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
        refusal = "";
        var count = 0;
        for (var k = 0; k < boardData.length; ++k) {
            if (boardData[k].selected)
                ++count;
        }
        selectedCount = count;
    }

    contentItem: Column {
        id: column

        Text {
            textFormat: Text.PlainText
            height: 30
            leftPadding: 5
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 30
            color: systemPalette.text
            text: qsTr("Select board cards")
        }
        // The chosen entries in their slots (a chosen placeholder shows its "?" card, since it
        // counts like a card), then the free slots as bare outlines.
        Row {
            objectName: "chosenSlots"
            padding: 5
            spacing: 2

            Repeater {
                model: Math.max(popup.maximumCount, popup.chosenFiles.length)

                Image {
                    objectName: "slot_" + index
                    readonly property bool chosen: index < popup.chosenFiles.length
                    height: popup.cardHeight
                    width: popup.cardHeight * popup.cardAspect
                    sourceSize.height: 70
                    smooth: true
                    source: chosen ? "qrc:///resources/cards/" + popup.chosenFiles[index] + ".svg"
                                   : ""

                    Rectangle {
                        anchors.fill: parent
                        visible: !parent.chosen
                        color: "transparent"
                        radius: width / 10
                        border.width: 2
                        border.color: Qt.rgba(systemPalette.text.r, systemPalette.text.g,
                                              systemPalette.text.b, 0.4)
                    }
                }
            }
        }
        // Up to two lines as wide as the grid; a long reason is set smaller rather than cut.
        Text {
            textFormat: Text.PlainText
            objectName: "refusal"
            width: cardGrid.width
            height: 40
            leftPadding: 5
            rightPadding: 5
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            fontSizeMode: Text.Fit
            minimumPixelSize: 8
            font.pixelSize: 16
            color: systemPalette.base.hslLightness < 0.5 ? "#ff8080" : "#c00000"
            text: popup.refusal
        }
        Grid {
            id: cardGrid
            columns: 13
            padding: 5
            spacing: 2

            Repeater {
                id: cards
                model: popup.boardData

                Image {
                    objectName: "card_" + modelData.label
                    height: popup.cardHeight
                    width: popup.cardHeight * popup.cardAspect
                    sourceSize.height: 70
                    smooth: true
                    source: "qrc:///resources/cards/" + modelData.filename + ".svg"
                    readonly property color overlayColor: {
                        popup.revision;
                        return popup.overlayColor(popup.boardData[index]);
                    }

                    Rectangle {
                        anchors.fill: parent
                        color: parent.overlayColor
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: popup.toggle(modelData.label)
                    }
                }
            }
        }
        AcceptBar {
            objectName: "closeBar"
            width: column.width
            text: qsTr("Close")
            onClicked: popup.close()
        }
    }
}

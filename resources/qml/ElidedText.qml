import QtQuick 2.15
import QtQuick.Controls 2.15
import "helperFunctions.js" as Helpers

// A user's text (a player's name, a label) or a title in a width of its own: a text wider than
// the width gives way to an ellipsis ("…") in its middle, so that its start and its end stay (the
// rule of the widgets' labels, textBounds::elidedToWidth), and resting the pointer on it shows it
// whole in a tool tip broken into lines (Helpers.wholeTip). Text and tip are plain text, never
// read as markup. Set the width; a title may elide at its end instead (elide).
Text {
    id: elidedText

    // The tip's text while the text is cut; empty otherwise.
    readonly property string wholeTip: truncated ? Helpers.wholeTip(text) : ""

    elide: Text.ElideMiddle
    textFormat: Text.PlainText
    maximumLineCount: 1

    HoverHandler {
        id: hover
        // "title" gives "titleHover".
        objectName: elidedText.objectName + "Hover"
        enabled: elidedText.truncated
    }

    // Made only while the cut text is hovered: a table holds many of these texts.
    Loader {
        active: elidedText.truncated && hover.hovered
        sourceComponent: PlainToolTip {
            objectName: elidedText.objectName + "Tip"
            text: elidedText.wholeTip
            visible: true
            delay: 250
        }
    }
}

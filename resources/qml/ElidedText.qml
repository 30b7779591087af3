import QtQuick 2.15
import QtQuick.Controls 2.15

// A user's text (a player's name, a label) or a title in a width of its own: a text wider than
// the width gives way to an ellipsis ("…") in its middle, so that its start and its end stay (the
// rule of the widgets' labels, textBounds::elidedToWidth), and resting the pointer on it shows it
// whole in a tool tip. Set the width; a title may elide at its end instead (elide).
Text {
    id: elidedText

    elide: Text.ElideMiddle
    textFormat: Text.PlainText
    maximumLineCount: 1

    ToolTip.text: elidedText.text
    ToolTip.visible: elidedText.truncated && hover.hovered
    ToolTip.delay: 250

    HoverHandler {
        id: hover
        // "title" gives "titleHover".
        objectName: elidedText.objectName + "Hover"
        enabled: elidedText.truncated
    }
}

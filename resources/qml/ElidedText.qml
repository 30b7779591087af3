import QtQuick 2.15
import QtQuick.Controls 2.15
import "helperFunctions.js" as Helpers

// A user's text (a player's name, a label) or a title in a width of its own: a text wider than
// the width gives way to an ellipsis ("…") in its middle, so that its start and its end stay (the
// rule of the widgets' labels, textBounds::elidedToWidth), and resting the pointer on it shows it
// whole in a tool tip broken into lines (Helpers.wholeTip). Text and tip are plain text, never
// read as markup. Set the width; a title may elide at its end instead (elide). The tip is a
// window of its own (the scene's sceneTips), which the scene's edge never clips and which stays
// on the screen; a scene without one shows the tip inside the scene.
Text {
    id: elidedText

    // The tip's text while the text is cut; empty otherwise.
    readonly property string wholeTip: truncated ? Helpers.wholeTip(text) : ""
    // Set where an area of the view over the text takes the pointer's hover (a table's header
    // section): whether the pointer rests on the text.
    property bool pointerOver: false
    readonly property bool hovered: hover.hovered || pointerOver
    readonly property var screenTips: typeof sceneTips !== "undefined" ? sceneTips : null
    readonly property bool tipWanted: truncated && hovered

    elide: Text.ElideMiddle
    textFormat: Text.PlainText
    maximumLineCount: 1

    HoverHandler {
        id: hover
        // "title" gives "titleHover".
        objectName: elidedText.objectName + "Hover"
        enabled: elidedText.truncated
    }

    // The tip's delay, as the widgets' tips have one.
    Timer {
        id: tipDelay
        interval: 250
        onTriggered: {
            if (elidedText.tipWanted && elidedText.screenTips !== null)
                elidedText.screenTips.show(elidedText, elidedText.text)
        }
    }
    onTipWantedChanged: {
        if (screenTips === null)
            return
        if (tipWanted) {
            tipDelay.restart()
        } else {
            tipDelay.stop()
            screenTips.hide(elidedText)
        }
    }
    Component.onDestruction: {
        if (screenTips !== null)
            screenTips.hide(elidedText)
    }

    // Made only while the cut text is hovered: a table holds many of these texts.
    Loader {
        active: elidedText.screenTips === null && elidedText.tipWanted
        sourceComponent: PlainToolTip {
            objectName: elidedText.objectName + "Tip"
            text: elidedText.wholeTip
            visible: true
            delay: 250
        }
    }
}

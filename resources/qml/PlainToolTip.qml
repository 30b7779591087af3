import QtQuick 2.15
import QtQuick.Controls 2.15

// A tool tip that shows its text as plain text, as typed: the Controls' tool tip reads a text
// that looks like markup as markup (and loads the images it names), which a user's text (a name,
// a label from another person's document) must never be. Lines break where the text has breaks
// (see Helpers.wholeTip); a line wider than the tip's room wraps.
ToolTip {
    id: tip

    contentItem: Text {
        objectName: "plainToolTipText"
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}

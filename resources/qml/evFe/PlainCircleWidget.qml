import QtQuick 2.15

// The root and the end nodes: a white circle.
WidgetBase {
    width: 50
    boxWidth: 50
    boxHeight: 50
    boxRadius: 25
    boxColor: "#ffffff"
}

import QtQuick 2.15
import QtQuick.Shapes 1.15

// The thumbnail of a range: the 13 by 13 hand matrix (AA top left) with the classes of the
// range's full-weight group filled. One shape item draws every filled cell: the cells of a row
// that follow each other become one rectangle of the path.
Rectangle {
    id: thumbnail

    // 169 flags, row by row.
    property var handList: []
    // The path of pathOf(handList) as the tree model gives it; undefined: drawn from handList.
    property var handPath
    property color cellColor: "#ffc000"
    // The path of the filled cells in cell units (13 by 13).
    readonly property string cellPath: handPath !== undefined ? handPath : pathOf(handList)

    function pathOf(list) {
        var path = "";
        if (!list)
            return path;
        for (var row = 0; row < 13; ++row) {
            var column = 0;
            while (column < 13) {
                if (!list[row * 13 + column]) {
                    ++column;
                    continue;
                }
                var first = column;
                while (column < 13 && list[row * 13 + column])
                    ++column;
                path += "M" + first + " " + row + "H" + column + "V" + (row + 1) + "H" + first
                        + "Z";
            }
        }
        return path;
    }

    color: "#eee"

    // The cells' shape exists only while the thumbnail is drawn (its node in view) and has cells.
    Loader {
        active: thumbnail.visible && thumbnail.cellPath !== ""
        sourceComponent: Shape {
            objectName: "cells"
            width: 13
            height: 13
            transform: Scale {
                xScale: thumbnail.width / 13
                yScale: thumbnail.height / 13
            }

            ShapePath {
                strokeWidth: -1
                fillColor: thumbnail.cellColor
                PathSvg {
                    path: thumbnail.cellPath
                }
            }
        }
    }
}

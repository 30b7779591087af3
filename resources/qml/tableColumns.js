.pragma library

// The widths of the columns of the program's QML tables and trees. A column is as wide as the
// widest of its texts: the header's title (with its margins and the sort indicator) and the
// widest figure or label its cells can show (with their margins). A column is never made
// narrower than that: a table narrower than its columns scrolls sideways, so that no text is cut
// and no two columns are drawn over each other.

// The margin before a header's title and a cell's text, and after them.
var textMargin = 8;

// The side of a header's sort indicator: a 2.3rd of the header's height.
function indicatorSize(headerHeight) {
    return headerHeight / 2.3;
}

// The height of a header (BetterHeaderDelegate) whose title is a line of that height: 1.3 lines
// and the separator line below.
function headerHeight(lineHeight) {
    return 1.3 * lineHeight + 1;
}

// The room a header's title needs: the sort indicator where the column sorts, the title and its
// margins.
function headerWidth(titleWidth, lineHeight, sortable) {
    var indicator = sortable ? indicatorSize(headerHeight(lineHeight)) : 0;
    return Math.ceil(indicator + textMargin + titleWidth + textMargin);
}

// The room a cell's text needs: the text and its margins.
function textWidth(width) {
    return Math.ceil(textMargin + width + textMargin);
}

// The room a label of a tree's first column needs: the row's indentation, what the row shows
// before the text (a colour box and its gap), the text and the margin after it.
function labelWidth(indentation, decoration, width) {
    return Math.ceil(indentation + decoration + width + textMargin);
}

// The widest percentage of the cells of numbers and a bar ("100.00%").
var widestPercentage = "100.00%";

// The room of a number of a cell of numbers and a bar (PercentageNumberBarColumn and the board-hit
// tree's painted cells): the widest percentage (its advance width) and the gap after it.
function percentageWidth(percentageAdvance, gapWidth) {
    return Math.ceil(percentageAdvance) + gapWidth;
}

// A column's width: the widest of the widths its texts need.
function columnWidth(widths) {
    var widest = 0;
    for (var i = 0; i < widths.length; ++i)
        widest = Math.max(widest, widths[i]);
    return Math.ceil(widest);
}

// The width of a column that takes the room the other columns leave, but never less than its
// own texts need.
function fillWidth(available, others, own) {
    return Math.max(own, Math.floor(available - others));
}

// The room a user's text (a player's name as a column's title) takes in a column's width: its
// width, but never more than the width of nameCharacters average characters (the names'
// shown length, labelHelper::shownNameLength); a longer name is cut in its middle and shown
// whole in a tip, so that a column is never as wide as a long name.
var nameCharacters = 24;
function nameWidth(width, averageCharacterWidth) {
    return Math.min(width, Math.ceil(nameCharacters * averageCharacterWidth));
}

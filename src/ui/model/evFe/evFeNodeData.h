#pragma once

// The values of the EV/FE node map that take more than a getter (see EVFETreeModel::data).

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <bitset>

namespace backend::evFe {
class BoardCardNode;
class TreeNode;
}  // namespace backend::evFe
namespace backend::range {
class TreeRangeNode;
}

namespace ui::evFeNodeData {

// 169 flags, entry k for the hand class of grid index 168 - k (AA first, 22 last: the hand
// matrix row by row): whether the range's full-weight group holds a combination of the class.
QVariantList createHandList(const backend::range::TreeRangeNode& rangeNode);
// The same flags as bits: bit k is entry k of createHandList.
std::bitset<169> createHandMask(const backend::range::TreeRangeNode& rangeNode);
// The thumbnail of the flags as an SVG path in cell units (13 by 13, AA top left): every run of
// set flags within a row of the matrix is one rectangle "M<first> <row>H<end>V<row + 1>H<first>Z";
// empty without a set flag.
QString handCellPath(const std::bitset<169>& hands);
// The card picker's 57 entries of a board-card node: 52 cards in card-bit order, then five
// placeholders ("random1" to "random5"), one selected per card still to come.
QVariantList createBoardData(const backend::evFe::BoardCardNode& node);
// createBoardData with the marks of the nearest board-card node above ("selectedOnParentNode")
// and of sibling boards that add one card each ("selectedOnSiblingNode").
QVariantList createBoardDataWithNeighbours(const backend::evFe::BoardCardNode& node);
// The board as the scene draws it: card texts and "random" for cards still to come.
QStringList collectSelectedBoardCards(const backend::evFe::BoardCardNode& node);
// The most cards the node may hold: 5, or one fewer than the nearest board-card node below that
// holds the fewest.
int getMaximumNumberOfBoardCards(const backend::evFe::TreeNode& node);
// The default name of seat `seat` at a table of `players` players; empty beyond the table or
// for more than 10 players.
QString positionName(int players, int seat);
// The node in one line as the scene's boxes show it: for an action its player (the player node's
// name, else the seat's, else "Player n"), the action's title and the amount its box shows
// ("SB raises to 20.00$", "BB calls all-in 49.50$", "SB sets small blind 0.50$", "BB folds");
// for a player node "SB is to act". Empty for other nodes.
QString nodeDescription(const backend::evFe::TreeNode& node);

}  // namespace ui::evFeNodeData

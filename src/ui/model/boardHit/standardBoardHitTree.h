#pragma once

// The built-in board-hit category tree: made hands, draws and combo draws with five coloured
// groups and the remainder group "Other". Built in memory at every call; the caller owns it.

#include <QSet>
#include <QString>

#include "ui/model/boardHit/boardHitTreeNode.h"

namespace ui::boardHitTreeModelHelperFunctions {

// With excludeMadeHandDetailsFromDraws true, every node of the draws section also excludes the
// made-hand detail bits (Rank1 to Rank5, TwoHoleCards, OneHoleCard, PocketPairTwoPair).
BoardHitTreeRootPtr createStandardTree(bool excludeMadeHandDetailsFromDraws);
// The same tree with only the remainder group left and no selection groups assigned.
BoardHitTreeRootPtr createStandardTreeWithoutGroups(bool excludeMadeHandDetailsFromDraws);
// The labels of the built-in tree (its categories, hand types and groups): the texts the program
// names rows with, as opposed to the labels a user types.
const QSet<QString>& builtInLabels();

}  // namespace ui::boardHitTreeModelHelperFunctions

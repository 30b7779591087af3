// The map of one row of the EV/FE tree model: everything the scene draws for one node, what may
// be added under it and the message that concerns it.

#include <QCoreApplication>
#include <QVariantMap>
#include <bitset>
#include <cmath>
#include <vector>

#include "backend/evFe/moneyFunctions.h"
#include "backend/evFe/treeEvaluationJob.h"
#include "backend/evFe/treeRules.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/evFe/evFeNodeData.h"
#include "ui/model/evFe/evFeTreeModel.h"

namespace ui {

using backend::evFe::ActionNode;
using backend::evFe::ActionType;
using backend::evFe::BoardCardNode;
using backend::evFe::NodeType;
using backend::evFe::TreeNode;

namespace evFeNodeData {

namespace {

// Card bit b has index b in a board list, so entries 0 to 51 are the cards and the placeholders
// for cards still to come follow from index 52. createBoardDataWithNeighbours tells the two apart
// by this bound.
constexpr int kCardsInDeck = 52;
// As many placeholders as a board can have cards, so a board with no known card can still select
// one for each.
constexpr int kPlaceholders = 5;

// Counts the set bits, one per card, since a set of cards is a mask with one bit for each.
int numberOfCards(std::uint64_t cards) {
    return static_cast<int>(std::bitset<64>(cards).count());
}

// The walk starts at the parent, so the node itself is not a candidate; action and player nodes in
// between are skipped. Null when no board lies between the node and the root.
const BoardCardNode* nearestBoardCardAncestor(const TreeNode& node) {
    for (const TreeNode* at = node.GetParent(); at != nullptr; at = at->GetParent()) {
        if (at->GetNodeType() == NodeType::BoardCard) return static_cast<const BoardCardNode*>(at);
    }
    return nullptr;
}

// Goes through the joined text of the whole mask and splits it again, so the order of the cards is
// the one getCardString writes. An entry has the same spelling as in the ancestors' lists, which
// collectSelectedBoardCards relies on when it compares texts.
QStringList cardTexts(std::uint64_t cards) {
    QStringList texts;
    for (const auto& card : backend::intensiveCalculations::getCardVectorFromNonSeperatedString(
             backend::intensiveCalculations::getCardString(cards))) {
        texts.append(QString::fromStdString(card));
    }
    return texts;
}

}  // namespace

// One bit per cell of the 13 by 13 hand grid, numbered row * 13 + column as handCellPath reads it.
// A bit is set when at least one suit combination of the hand is in the group looked up; hands
// held only in other groups leave their cell unset.
std::bitset<169> createHandMask(const backend::range::TreeRangeNode& rangeNode) {
    std::bitset<169> hands;
    // The full-weight group, looked up once.
    const auto* group = rangeNode.GetRange().GetHands(1000);
    // Without such a group no cell is set, which gives an empty path and a list of 169 false
    // values.
    if (group == nullptr) return hands;
    // The group stores the hands in the reverse order of the grid: cell 0 reads entry 168 and cell
    // 168 reads entry 0.
    for (std::size_t k = 0; k < 169; ++k) hands[k] = (*group)[168 - k].suits.suits != 0;
    return hands;
}

// The same mask as a list of 169 booleans for the map, where the key "hands" needs a QVariant; the
// scene roles take the path instead.
QVariantList createHandList(const backend::range::TreeRangeNode& rangeNode) {
    const std::bitset<169> mask = createHandMask(rangeNode);
    QVariantList hands;
    hands.reserve(169);
    for (std::size_t k = 0; k < 169; ++k) hands.append(bool(mask[k]));
    return hands;
}

// Draws the set cells as rectangles in a coordinate system where a cell is one unit wide and high.
// Neighbouring cells of a row are merged into one rectangle, which keeps the path short; rows are
// not merged. Cells 0, 1 and 2 alone give "M0 0H3V1H0Z". An empty mask gives an empty string.
QString handCellPath(const std::bitset<169>& hands) {
    QString path;
    for (int row = 0; row < 13; ++row) {
        int column = 0;
        while (column < 13) {
            if (!hands[static_cast<std::size_t>(row * 13 + column)]) {
                ++column;
                continue;
            }
            // When the run ends, column is one past its last cell, which is also the right edge of
            // the rectangle; the outer loop goes on from there.
            const int first = column;
            while (column < 13 && hands[static_cast<std::size_t>(row * 13 + column)]) ++column;
            // The first arg replaces both places of %1, the left edge where the outline starts and
            // returns to, so four calls fill the five places.
            path += QStringLiteral("M%1 %2H%3V%4H%1Z").arg(first).arg(row).arg(column).arg(row + 1);
        }
    }
    return path;
}

namespace {

// The 52 card texts in card-bit order, made once.
const QStringList& deckCardTexts() {
    // The lambda runs at the first call and the list stays for the life of the program, so
    // building the entries of a board does not convert 52 masks again each time.
    static const QStringList texts = [] {
        QStringList list;
        for (int bit = 0; bit < kCardsInDeck; ++bit) {
            list << QString::fromStdString(
                backend::intensiveCalculations::getCardString(1ULL << bit));
        }
        return list;
    }();
    return texts;
}

// Builds the 57 entries as typed maps, so that createBoardDataWithNeighbours can still insert keys
// before toList wraps them.
std::vector<QVariantMap> boardEntries(const BoardCardNode& node) {
    std::vector<QVariantMap> entries;
    entries.reserve(kCardsInDeck + kPlaceholders);
    const std::uint64_t cards = node.GetCards();
    const QStringList& texts = deckCardTexts();
    for (int bit = 0; bit < kCardsInDeck; ++bit) {
        entries.push_back(QVariantMap{{QStringLiteral("label"), texts[bit]},
                                      {QStringLiteral("filename"), texts[bit]},
                                      {QStringLiteral("selected"), ((cards >> bit) & 1ULL) != 0}});
    }
    // The board cards the node counts but does not know. With three board cards and two known ones
    // this is 1, so "random1" is selected and "random2" to "random5" are not; with all cards known
    // no placeholder is selected.
    const int toCome = node.GetNumberOfBoardCards() - numberOfCards(cards);
    for (int j = 1; j <= kPlaceholders; ++j) {
        entries.push_back(QVariantMap{{QStringLiteral("label"), QStringLiteral("random%1").arg(j)},
                                      {QStringLiteral("filename"), QStringLiteral("random")},
                                      {QStringLiteral("selected"), j <= toCome}});
    }
    return entries;
}

// Wraps the maps for QML at the very end: a map inside a QVariant can't be changed in place as
// easily as the typed entries.
QVariantList toList(const std::vector<QVariantMap>& entries) {
    QVariantList list;
    list.reserve(static_cast<int>(entries.size()));
    for (const auto& entry : entries) list.append(entry);
    return list;
}

}  // namespace

// The plain list, without any key about the boards around the node.
QVariantList createBoardData(const BoardCardNode& node) {
    return toList(boardEntries(node));
}

// Adds to the plain list what the boards around the node have taken. "selectedOnParentNode" is on
// all entries, true or false, once a board lies above, and missing otherwise;
// "selectedOnSiblingNode" is written only where it is true. A reader must therefore treat a
// missing key as false.
QVariantList createBoardDataWithNeighbours(const BoardCardNode& node) {
    std::vector<QVariantMap> entries = boardEntries(node);
    int known = 0;
    if (const auto* above = nearestBoardCardAncestor(node)) {
        const std::uint64_t aboveCards = above->GetCards();
        const int aboveToCome = above->GetNumberOfBoardCards() - numberOfCards(aboveCards);
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            // Cards are looked up by their bit, placeholders by their number from 1: index 52 is
            // the first, selected when at least one card above is still to come.
            const bool selected = i < kCardsInDeck ? ((aboveCards >> i) & 1ULL) != 0
                                                   : i - kCardsInDeck + 1 <= aboveToCome;
            entries[static_cast<std::size_t>(i)].insert(QStringLiteral("selectedOnParentNode"),
                                                        selected);
        }
        // Known cards of the board above; stays 0 without one, so the siblings below are then
        // measured against an empty board.
        known = numberOfCards(aboveCards);
    }
    for (const TreeNode* sibling : node.GetSiblings()) {
        if (sibling->GetNodeType() != NodeType::BoardCard) continue;
        const std::uint64_t taken = static_cast<const BoardCardNode*>(sibling)->GetCards();
        // Only a sibling that knows exactly one card more than the board above marks its cards.
        // With three known above, a sibling with four passes (4 - 3 = 1); with no board above, a
        // sibling with three known cards does not (3 - 0 = 3).
        if (numberOfCards(taken) - known != 1) continue;
        for (int bit = 0; bit < kCardsInDeck; ++bit) {
            // The whole mask of the sibling is marked, not just the card it adds.
            if ((taken >> bit) & 1ULL) {
                entries[static_cast<std::size_t>(bit)].insert(
                    QStringLiteral("selectedOnSiblingNode"), true);
            }
        }
    }
    return toList(entries);
}

// Lists the board in the order in which it was dealt along the path: the list of the board above
// comes first, by recursion, then the cards new on this node, then "random" up to the node's
// number of cards. If the board above gives 2d, 3d, random and this node has four cards and knows
// 2d, 3d and 4d, the result is 2d, 3d, random, 4d.
QStringList collectSelectedBoardCards(const BoardCardNode& node) {
    const QString random = QStringLiteral("random");
    QStringList list;
    if (const auto* above = nearestBoardCardAncestor(node))
        list = collectSelectedBoardCards(*above);
    const QStringList own = cardTexts(node.GetCards());
    QStringList kept;
    for (const QString& entry : list) {
        // A card from above stays only if this node's mask holds it too; a card still to come has
        // no bit to compare and is passed on.
        if (entry == random || own.contains(entry)) kept.append(entry);
    }
    for (const QString& card : own) {
        // Cards taken over from above are in the node's own mask as well, so without this check
        // they would be listed twice.
        if (!kept.contains(card)) kept.append(card);
    }
    while (kept.size() < node.GetNumberOfBoardCards()) kept.append(random);
    return kept;
}

// The largest number of board cards the node can have while each next board below still has at
// least one more. With boards of 4 and 5 cards as the next ones below, the result is min(5, 3, 4)
// = 3; without a board below it is 5.
int getMaximumNumberOfBoardCards(const TreeNode& node) {
    int maximum = 5;
    for (const auto& child : node.GetChildren()) {
        if (child->GetNodeType() == NodeType::BoardCard) {
            // The search stops at the first board on a branch and doesn't look beneath it; only
            // other nodes are searched further.
            maximum = std::min(
                maximum, static_cast<const BoardCardNode&>(*child).GetNumberOfBoardCards() - 1);
        } else {
            maximum = std::min(maximum, getMaximumNumberOfBoardCards(*child));
        }
    }
    return maximum;
}

// The usual name of a seat, chosen by the number of players and the seat counted from 0: six
// players and seat 3 give "MP". Empty when the table has no name for the pair, and the callers
// then choose their own substitute.
QString positionName(int players, int seat) {
    using Row = std::array<const char*, 10>;
    // The row index is the number of players. A row with fewer than ten names is filled with null
    // pointers, so a seat beyond the players, such as seat 5 of three, is found as null below
    // rather than read past the row.
    static const std::array<Row, 11> names = {{
        {},
        {"BB"},
        {"SB", "BB"},
        {"SB", "BB", "BTN"},
        {"SB", "BB", "CO", "BTN"},
        {"SB", "BB", "UTG", "CO", "BTN"},
        {"SB", "BB", "UTG", "MP", "CO", "BTN"},
        {"SB", "BB", "UTG", "MP1", "MP2", "CO", "BTN"},
        {"SB", "BB", "UTG", "UTG+1", "MP1", "MP2", "CO", "BTN"},
        {"SB", "BB", "UTG", "UTG+1", "MP1", "MP2", "MP3", "CO", "BTN"},
        {"SB", "BB", "UTG", "UTG+1", "UTG+2", "MP1", "MP2", "MP3", "CO", "BTN"},
    }};
    // The bounds are those of the array, 11 rows of 10 seats, and must change with it.
    if (players < 0 || players > 10 || seat < 0 || seat >= 10) return QString();
    const char* name = names[static_cast<std::size_t>(players)][static_cast<std::size_t>(seat)];
    return name != nullptr ? QString::fromLatin1(name) : QString();
}

namespace {

// The name the scene shows for the player: the player node's own name, else the seat's.
QString shownPlayerName(const backend::evFe::PlayerNode& node) {
    // The name is optional, and an empty one counts as none.
    const auto& name = node.GetName();
    if (name && !name->empty()) return QString::fromStdString(*name);
    const backend::evFe::TableProperties* table = node.GetTableProperties();
    // Without a table the count 0 selects the row without names, so the text falls through to the
    // numbered player.
    const QString position =
        positionName(table != nullptr ? table->numberOfPlayers : 0, node.GetPlayer());
    if (!position.isEmpty()) return position;
    // Seats count from 0, the shown number from 1: seat 0 becomes "Player 1".
    return QCoreApplication::translate("ui::EVFETreeModel", "Player %1").arg(node.GetPlayer() + 1);
}

// An amount as the action's box shows it: two decimals and the currency.
QString shownAmount(double amount, const backend::evFe::TableProperties* table) {
    return QString::number(amount, 'f', 2) +
           (table != nullptr ? QString::fromStdString(table->currencySymbol) : QString());
}

}  // namespace

// One sentence about a node, built from the same rules as the scene's boxes: who is to act for a
// player node, who did what and for how much for an action. Root, board and evaluation nodes give
// an empty string.
QString nodeDescription(const TreeNode& node) {
    if (node.GetNodeType() == NodeType::Player) {
        return QCoreApplication::translate("ui::EVFETreeModel", "%1 is to act")
            .arg(shownPlayerName(static_cast<const backend::evFe::PlayerNode&>(node)));
    }
    if (node.GetNodeType() != NodeType::Action) return QString();
    const auto& action = static_cast<const ActionNode&>(node);
    const TreeNode* parent = action.GetParent();
    // An action has no name of its own, so the name comes from the player node above it; under
    // another parent the numbered player is used.
    const QString player =
        parent != nullptr && parent->GetNodeType() == NodeType::Player
            ? shownPlayerName(static_cast<const backend::evFe::PlayerNode&>(*parent))
            : QCoreApplication::translate("ui::EVFETreeModel", "Player %1")
                  .arg(action.GetPlayer() + 1);
    // The titles of the scene's action box (its translation context), with the box's rules.
    const auto title = [](const char* text) {
        // A text that isn't found in this context comes back untranslated, so the literals passed
        // in below must match the box's titles letter by letter.
        return QCoreApplication::translate("ActionWidget", text);
    };
    // Compared with a small bound instead of zero, because stacks are doubles and a remainder from
    // rounding would otherwise hide an all-in.
    const bool allIn = action.GetStackSizeAfter(action.GetPlayer()) < 0.0001;
    const backend::evFe::TableProperties* table = action.GetTableProperties();
    QString what;
    switch (action.GetActionType()) {
        case ActionType::Raise: {
            const auto& raise = static_cast<const backend::evFe::RaiseNode&>(action);
            // The parent decides whether its child is a blind post; the raise itself doesn't carry
            // this.
            const int blind = parent != nullptr ? backend::evFe::wouldChildBeBlind(*parent)
                                                : backend::evFe::NoBlindPost;
            // The blinds are tested before the sizes: a blind whose "to" and "by" are equal would
            // otherwise read as a bet.
            if (blind == backend::evFe::SmallBlindPost)
                what = title("sets small blind");
            else if (blind == backend::evFe::BigBlindPost)
                what = title("sets big blind");
            else if (raise.GetRaiseTo() == raise.GetRaiseBy())
                what = allIn ? title("bets all-in") : title("bets");
            else
                what = allIn ? title("raises all-in") : title("raises to");
            // Shared by the blinds, bets and raises above: all of them show the amount raised to.
            what += QLatin1Char(' ') + shownAmount(raise.GetRaiseTo(), table);
            break;
        }
        case ActionType::Call:
            // A call shows what the player adds (call by), unlike a raise, which shows the total.
            what =
                (allIn ? title("calls all-in") : title("calls")) + QLatin1Char(' ') +
                shownAmount(static_cast<const backend::evFe::CallNode&>(action).GetCallBy(), table);
            break;
        case ActionType::Fold:
            what = title("folds");
            break;
        case ActionType::Check:
            what = title("checks");
            break;
    }
    return player + QLatin1Char(' ') + what;
}

}  // namespace evFeNodeData

namespace {

using backend::evFe::treeRules::getPlayerToActAndAllowedActions;

// These strings are the "type" of the map and the value of NodeTypeRole, so the scene depends on
// their exact spelling.
QString typeName(const TreeNode& node) {
    switch (node.GetNodeType()) {
        case NodeType::Root:
            return QStringLiteral("root");
        case NodeType::Player:
            return QStringLiteral("player");
        case NodeType::BoardCard:
            return QStringLiteral("board");
        case NodeType::EquityEvaluation:
            return QStringLiteral("equityEvaluation");
        case NodeType::Action:
            break;
    }
    // Every other node type has returned above, so the node is an action here and the cast holds.
    // A new node type must return in the first switch, or it would be cast wrongly.
    switch (static_cast<const ActionNode&>(node).GetActionType()) {
        case ActionType::Raise:
            return QStringLiteral("raise");
        case ActionType::Call:
            return QStringLiteral("call");
        case ActionType::Fold:
            return QStringLiteral("fold");
        case ActionType::Check:
            return QStringLiteral("check");
    }
    // Reached only with an action type outside the enum's named values; where assertions are
    // compiled out, the type is then an empty string.
    Q_ASSERT(false && "every action type is named above");
    return QString();
}

// The range node a range-tree node stands for; null when there is none.
const backend::range::TreeRangeNode* resolvedRange(const backend::range::TreeNode* rangeTreeNode) {
    if (rangeTreeNode == nullptr) return nullptr;
    // The pointer handed out refers to the node inside the range tree, so it must not be kept
    // beyond a change of that tree.
    const auto resolved =
        backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(*rangeTreeNode);
    return resolved ? &resolved->get() : nullptr;
}

// Shared by the map and the scene rows so that both show the same text. Its translation context is
// QAbstractListModel, the class whose tr is called.
QString emptyRangeWarning() {
    return QAbstractListModel::tr("range is empty, node will not be called");
}

// Equity figures, the share of the parent's samples and the expected values.
void addKeyFigures(QVariantMap& map, const TreeNode& node, int players) {
    // Before the node has been evaluated there are no figures, and the keys are left out rather
    // than set to zero.
    if (const auto evaluation = node.GetEquityEvaluations()) {
        const auto& figures = evaluation->get();
        QVariantList wins;
        QVariantList splits;
        for (int p = 0; p < players; ++p) {
            wins.append(figures.wins[p]);
            splits.append(figures.ties[p]);
        }
        map[QStringLiteral("winCombinations")] = wins;
        map[QStringLiteral("splitCombinations")] = splits;
        map[QStringLiteral("sampleCombinations")] = figures.total;
        // The root has no parent and so no share. With 250 samples here and 1000 at the parent the
        // share is 25.
        if (const TreeNode* parent = node.GetParent()) {
            if (const auto parentEvaluation = parent->GetEquityEvaluations()) {
                const double parentTotal = parentEvaluation->get().total;
                // A parent without samples would lead to a division by zero, so the key is left
                // out.
                if (parentTotal > 0)
                    map[QStringLiteral("visitPercentage")] = 100.0 * figures.total / parentTotal;
            }
        }
    }
    QVariantList values;
    for (int p = 0; p < players; ++p) {
        const auto value = node.GetExpectedValue(p);
        // The list is written for all players or not at all, so a reader can index it by player.
        // Because this leaves the function, the expected values must stay the last step.
        if (!value) return;
        values.append(*value);
    }
    map[QStringLiteral("expectedValues")] = values;
}

// The range keys of a player or action node; whether the range is empty. Nothing is written for
// a node without a resolvable range.
bool addRangeKeys(QVariantMap& map, const backend::range::TreeNode* rangeTreeNode,
                  bool withChangeable) {
    // False here means that no range was found, not that it holds hands; the caller then shows no
    // warning about an empty range.
    if (rangeTreeNode == nullptr) return false;
    const auto resolved =
        backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(*rangeTreeNode);
    if (!resolved) return false;
    const backend::range::TreeRangeNode& rangeNode = resolved->get();
    const auto& range = rangeNode.GetRange();
    map[QStringLiteral("hands")] = evFeNodeData::createHandList(rangeNode);
    // The range gives a fraction, the map shows percent: 0.25 becomes 25.
    map[QStringLiteral("rangeSizePercentage")] = 100.0 * range.GetRangePercentage();
    map[QStringLiteral("rangeSizeCombinations")] = range.GetCombinations();
    map[QStringLiteral("rangeSizeParentPercentage")] = 100.0 * rangeNode.GetParentRangePercentage();
    // Asked for by player nodes only. The range can be changed when its node hangs directly under
    // the base node of the range tree, so it isn't a part split off from another range.
    if (withChangeable) {
        const auto* parent = rangeNode.GetParent();
        map[QStringLiteral("rangeChangeable")] =
            parent != nullptr && parent->GetNodeType() == backend::range::TreeNodeType::Base;
    }
    // Handed back instead of written here, because nodeMap must set the warning after the
    // validator's message.
    return range.IsEmpty();
}

// Fills the keys of a player node and returns whether the player's range is empty.
bool addPlayerKeys(QVariantMap& map, const backend::evFe::PlayerNode& node, int players) {
    const int player = node.GetPlayer();
    map[QStringLiteral("id")] = player;
    const auto& name = node.GetName();
    if (name && !name->empty()) {
        map[QStringLiteral("name")] = QString::fromStdString(*name);
    } else {
        // With neither an own name nor a seat name the key "name" stays out; the numbered
        // substitute belongs to nodeDescription alone.
        const QString position = evFeNodeData::positionName(players, player);
        if (!position.isEmpty()) map[QStringLiteral("name")] = position;
    }
    map[QStringLiteral("stackSize")] = node.GetStackSize(player);
    map[QStringLiteral("potSize")] = node.GetPotSize();
    const TreeNode* parent = node.GetParent();
    // The player has not acted yet, so the range is the one held at the parent node, whereas an
    // action reads the range from itself.
    return addRangeKeys(map, parent != nullptr ? parent->GetRangeNode(player) : nullptr, true);
}

// Gives stack and pot on both sides of the action, then the sizes that belong to its kind; fold
// and check add no sizes. Returns whether the range that takes the action is empty.
bool addActionKeys(QVariantMap& map, const ActionNode& node) {
    const int player = node.GetPlayer();
    map[QStringLiteral("id")] = player;
    map[QStringLiteral("stackSizeBefore")] = node.GetStackSizeBefore(player);
    map[QStringLiteral("stackSizeAfter")] = node.GetStackSizeAfter(player);
    map[QStringLiteral("potSizeBefore")] = node.GetPotSizeBefore();
    map[QStringLiteral("potSizeAfter")] = node.GetPotSizeAfter();
    // Without "rangeChangeable", which the map has on player nodes only.
    const bool empty = addRangeKeys(map, node.GetRangeNode(player), false);
    if (node.GetActionType() == ActionType::Raise) {
        const auto& raise = static_cast<const backend::evFe::RaiseNode&>(node);
        map[QStringLiteral("raiseSizeBy")] = raise.GetRaiseBy();
        map[QStringLiteral("raiseSizeTo")] = raise.GetRaiseTo();
        map[QStringLiteral("minimumRaiseSizeBy")] = raise.GetMinRaiseBy();
        map[QStringLiteral("minimumRaiseSizeTo")] = raise.GetMinRaiseTo();
        map[QStringLiteral("maximumRaiseSizeTo")] = raise.GetMaxRaiseTo();
        map[QStringLiteral("maximumRaiseSizeBy")] = raise.GetMaxRaiseBy();
        if (const TreeNode* parent = raise.GetParent()) {
            // The same question as in nodeDescription and sceneRowsOfTree; the key stays out for a
            // raise that is no blind post.
            const int blind = backend::evFe::wouldChildBeBlind(*parent);
            if (blind == backend::evFe::SmallBlindPost)
                map[QStringLiteral("blindPosition")] = QStringLiteral("SB");
            if (blind == backend::evFe::BigBlindPost)
                map[QStringLiteral("blindPosition")] = QStringLiteral("BB");
        }
    } else if (node.GetActionType() == ActionType::Call) {
        const auto& call = static_cast<const backend::evFe::CallNode&>(node);
        map[QStringLiteral("callSizeBy")] = call.GetCallBy();
        map[QStringLiteral("callSizeTo")] = call.GetCallTo();
    }
    return empty;
}

// Names the raise that could be added under a player node, in the words AddNode takes. The blinds
// are recognised by the place in the tree, the rest by the sizes.
QString raiseLabel(const TreeNode& node, int player, const backend::evFe::TableProperties& table) {
    const TreeNode* parent = node.GetParent();
    // The player node hangs directly under the root, so its raise is the first action of the hand.
    if (parent != nullptr && parent->GetParent() == nullptr) return QStringLiteral("sb");
    // Each action sits under a player node, so the second player node has the chain small blind,
    // first player, root above it. The third ancestor is then the root, and the raise is the big
    // blind. The checks for null stop the climb when the tree is less deep.
    const TreeNode* third = parent != nullptr && parent->GetParent() != nullptr
                                ? parent->GetParent()->GetParent()
                                : nullptr;
    if (third != nullptr && third->GetParent() == nullptr) return QStringLiteral("bb");
    // The largest raise is measured both ways: if "by" and "to" agree, nothing has been bet yet
    // and the raise is a bet. The tolerance absorbs rounding in the doubles.
    const double by = backend::evFe::getMaxRaiseBy(player, node, table);
    const double to = backend::evFe::getMaxRaiseTo(player, node, table);
    return std::abs(by - to) < backend::evFe::treeRules::kTolerance ? QStringLiteral("bet")
                                                                    : QStringLiteral("raise");
}

// The kinds that may be added under the node, found by probe nodes that never enter the tree.
QVariantMap followUpNodes(const TreeNode& node) {
    using backend::evFe::treeRules::canAdd;
    // Kind by kind, with the acting player's id where a player is involved; a kind that isn't
    // allowed has no key.
    QVariantMap kinds;
    // A copy whose address the probes are given. It is declared before them and so outlives them.
    const backend::evFe::TableProperties table = *node.GetTableProperties();
    const auto [player, allowed] = getPlayerToActAndAllowedActions(node);
    // -1 means that nobody is to act, which leaves the board and the evaluation as candidates.
    if (player != -1) {
        const QVariantMap forPlayer{{QStringLiteral("playerID"), player}};
        const backend::evFe::PlayerNode probe(player, &table);
        // A player node comes before the action: where one can be added, no actions are offered,
        // and actions are offered only under a player node.
        if (canAdd(node, probe)) {
            kinds[QStringLiteral("player")] = forPlayer;
        } else if (node.GetNodeType() == NodeType::Player) {
            // The allowed kinds arrive as numbers of ActionType, hence the cast.
            for (int kind : allowed) {
                switch (static_cast<ActionType>(kind)) {
                    case ActionType::Raise:
                        kinds[raiseLabel(node, player, table)] = forPlayer;
                        break;
                    case ActionType::Call:
                        kinds[QStringLiteral("call")] = forPlayer;
                        break;
                    case ActionType::Fold:
                        kinds[QStringLiteral("fold")] = forPlayer;
                        break;
                    case ActionType::Check:
                        kinds[QStringLiteral("check")] = forPlayer;
                        break;
                }
            }
        }
    }
    const std::uint64_t fiveLowestCards = 0x1FULL;  // 2d 3d 4d 5d 6d
    const BoardCardNode boardProbe({}, fiveLowestCards, 0, 5, &table);
    // The cards of the probe don't appear in the result. The map is empty because no player
    // belongs to a board.
    if (canAdd(node, boardProbe)) kinds[QStringLiteral("board")] = QVariantMap();
    const backend::evFe::EquityEvaluationNode endProbe(&table);
    if (canAdd(node, endProbe)) kinds[QStringLiteral("equityEvaluation")] = QVariantMap();
    return kinds;
}

}  // namespace

// Collects all text keys of one row from the tree as it is now. The rows in "kids" and "parent"
// come from the last numbering, so the rows must have been renumbered after a change of the tree.
QVariant EVFETreeModel::nodeMap(int row) const {
    const TreeNode* node = GetTreeNodeForIndex(row);
    if (node == nullptr) return QVariant();
    const backend::evFe::TableProperties& table = *node->GetTableProperties();
    const int players = table.numberOfPlayers;

    QVariantMap map;
    map[QStringLiteral("modelIdx")] = row;
    map[QStringLiteral("currencySymbol")] = QString::fromStdString(table.currencySymbol);
    QVariantList kids;
    for (const auto& child : node->GetChildren()) kids.append(GetIndexForTreeNode(*child));
    map[QStringLiteral("kids")] = kids;
    // The root has no key "parent", while the scene role gives -1 for it.
    if (const TreeNode* parent = node->GetParent())
        map[QStringLiteral("parent")] = GetIndexForTreeNode(*parent);
    map[QStringLiteral("type")] = typeName(*node);

    if (evaluationJob) {
        // Only the key figures are read inside the callback, since they are what a running
        // evaluation changes; everything else stays outside to keep the lock short.
        evaluationJob->ReadKeyFigures([&] { addKeyFigures(map, *node, players); });
    } else {
        addKeyFigures(map, *node, players);
    }

    // Stays false for kinds without a range, which keeps the warning at the end away from them.
    bool rangeEmpty = false;
    switch (node->GetNodeType()) {
        case NodeType::Player:
            rangeEmpty =
                addPlayerKeys(map, static_cast<const backend::evFe::PlayerNode&>(*node), players);
            break;
        case NodeType::Action:
            rangeEmpty = addActionKeys(map, static_cast<const ActionNode&>(*node));
            break;
        case NodeType::BoardCard: {
            const auto& board = static_cast<const BoardCardNode&>(*node);
            map[QStringLiteral("boardData")] = evFeNodeData::createBoardDataWithNeighbours(board);
            map[QStringLiteral("selectedBoardCards")] =
                evFeNodeData::collectSelectedBoardCards(board);
            map[QStringLiteral("maximumNumberOfBoardCards")] =
                evFeNodeData::getMaximumNumberOfBoardCards(board);
            break;
        }
        case NodeType::Root:
        case NodeType::EquityEvaluation:
            break;
    }

    map[QStringLiteral("bigBlind")] = table.bigBlind;
    map[QStringLiteral("followUpNodes")] = followUpNodes(*node);

    // The node is compared by address, so the validation result must belong to the present tree;
    // it is renewed by revalidate after changes.
    if (!treeValidity.valid && treeValidity.errorNode == node) {
        map[QStringLiteral("errorMessage")] = QString::fromStdString(treeValidity.error);
    }
    // The validator's warning counts only in a valid tree, so from this source a node never has
    // both messages.
    if (treeValidity.valid && treeValidity.hasWarning && treeValidity.warningNode == node) {
        map[QStringLiteral("warningMessage")] = QString::fromStdString(treeValidity.warning);
    }
    // Comes last on purpose: it replaces a validator warning on the same node. It doesn't depend
    // on validity, so it can also stand beside an error.
    if (rangeEmpty) map[QStringLiteral("warningMessage")] = emptyRangeWarning();
    return map;
}

// A new scene role needs an entry here and a case in sceneValue; without the name, QML can't reach
// it.
QHash<int, QByteArray> EVFETreeModel::roleNames() const {
    // Starts from the base names, so that the standard roles such as display stay available.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(NodeTypeRole, "nodeType");
    names.insert(ParentRowRole, "parentRow");
    names.insert(DepthRole, "depth");
    names.insert(LeafStartRole, "leafStart");
    names.insert(LeafCountRole, "leafCount");
    names.insert(PlayerRole, "player");
    names.insert(PlayerNameRole, "playerName");
    names.insert(PotSizeRole, "potSize");
    names.insert(StackSizeRole, "stackSize");
    names.insert(StackSizeAfterRole, "stackSizeAfter");
    names.insert(RangeChangeableRole, "rangeChangeable");
    names.insert(HandPathRole, "handPath");
    names.insert(SizeByRole, "sizeBy");
    names.insert(SizeToRole, "sizeTo");
    names.insert(BlindPositionRole, "blindPosition");
    names.insert(BoardCardsRole, "boardCards");
    names.insert(MessageKindRole, "messageKind");
    names.insert(ErrorMessageRole, "errorMessage");
    names.insert(WarningMessageRole, "warningMessage");
    names.insert(BigBlindRole, "bigBlind");
    names.insert(CurrencySymbolRole, "currencySymbol");
    names.insert(ExpectedValueRole, "expectedValue");
    names.insert(EquityRole, "equity");
    names.insert(VisitPercentageRole, "visitPercentage");
    return names;
}

// Returns the stored value without touching the tree, which keeps the many reads of a drawing
// scene cheap. Missing numbers go out as NaN, missing texts as empty strings.
QVariant EVFETreeModel::sceneValue(const SceneRow& row, int role) const {
    switch (role) {
        case NodeTypeRole:
            return row.type;
        case ParentRowRole:
            return row.parentRow;
        case DepthRole:
            return row.depth;
        case LeafStartRole:
            return row.leafStart;
        case LeafCountRole:
            return row.leafCount;
        case PlayerRole:
            return row.player;
        case PlayerNameRole:
            return row.playerName;
        case PotSizeRole:
            return row.potSize;
        case StackSizeRole:
            return row.stackSize;
        case StackSizeAfterRole:
            return row.stackSizeAfter;
        case RangeChangeableRole:
            return row.rangeChangeable;
        case HandPathRole:
            return row.handPath;
        case SizeByRole:
            return row.sizeBy;
        case SizeToRole:
            return row.sizeTo;
        case BlindPositionRole:
            return row.blindPosition;
        case BoardCardsRole:
            return row.boardCards;
        case MessageKindRole:
            return row.messageKind;
        case ErrorMessageRole:
            return row.errorMessage;
        case WarningMessageRole:
            return row.warningMessage;
        case BigBlindRole:
            // Belongs to the table and is the same for all rows, so it isn't stored per row; the
            // currency symbol below likewise.
            return evFeOrchestrator.tableProperties.bigBlind;
        case CurrencySymbolRole:
            return QString::fromStdString(evFeOrchestrator.tableProperties.currencySymbol);
        case ExpectedValueRole:
            return row.expectedValue;
        case EquityRole:
            return row.equity;
        case VisitPercentageRole:
            return row.visitPercentage;
        default:
            return QVariant();
    }
}

// Computes all rows in passes: structure and texts, leaf counts, leaf starts, the shown message
// and the key figures. It needs rowToNode, nodeToRow and treeValidity to describe the present
// tree, since nodes are found by row and messages by address.
std::vector<EVFETreeModel::SceneRow> EVFETreeModel::sceneRowsOfTree() const {
    std::vector<SceneRow> rows(rowToNode.size());
    const int players = evFeOrchestrator.tableProperties.numberOfPlayers;
    // Structure, kind and the values that need no key figures; children after their parents.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TreeNode& node = *rowToNode[r];
        SceneRow& row = rows[r];
        row.type = typeName(node);
        if (const TreeNode* parent = node.GetParent()) {
            row.parentRow = GetIndexForTreeNode(*parent);
            // In pre-order the parent has a smaller row, so its depth is already final. The
            // parent's row is used as an index unchecked and must exist.
            row.depth = rows[static_cast<std::size_t>(row.parentRow)].depth + 1;
        }
        bool rangeEmpty = false;
        const backend::range::TreeRangeNode* range = nullptr;
        if (node.GetNodeType() == NodeType::Player) {
            const auto& player = static_cast<const backend::evFe::PlayerNode&>(node);
            row.player = player.GetPlayer();
            const auto& name = player.GetName();
            // Unlike nodeDescription, no numbered substitute: the name stays empty when the seat
            // has none.
            row.playerName = name && !name->empty()
                                 ? QString::fromStdString(*name)
                                 : evFeNodeData::positionName(players, row.player);
            row.potSize = player.GetPotSize();
            row.stackSize = player.GetStackSize(row.player);
            const TreeNode* parent = node.GetParent();
            // As in addPlayerKeys, the range the player arrives with is held by the parent node.
            range = resolvedRange(parent != nullptr ? parent->GetRangeNode(row.player) : nullptr);
            if (range != nullptr) {
                const auto* base = range->GetParent();
                row.rangeChangeable =
                    base != nullptr && base->GetNodeType() == backend::range::TreeNodeType::Base;
            }
        } else if (node.GetNodeType() == NodeType::Action) {
            const auto& action = static_cast<const ActionNode&>(node);
            row.player = action.GetPlayer();
            row.stackSizeAfter = action.GetStackSizeAfter(row.player);
            range = resolvedRange(action.GetRangeNode(row.player));
            if (action.GetActionType() == ActionType::Raise) {
                const auto& raise = static_cast<const backend::evFe::RaiseNode&>(action);
                // Raises and calls share the two size fields; the row's type tells which is meant.
                row.sizeBy = raise.GetRaiseBy();
                row.sizeTo = raise.GetRaiseTo();
                if (const TreeNode* parent = raise.GetParent()) {
                    const int blind = backend::evFe::wouldChildBeBlind(*parent);
                    if (blind == backend::evFe::SmallBlindPost)
                        row.blindPosition = QStringLiteral("SB");
                    if (blind == backend::evFe::BigBlindPost)
                        row.blindPosition = QStringLiteral("BB");
                }
            } else if (action.GetActionType() == ActionType::Call) {
                const auto& call = static_cast<const backend::evFe::CallNode&>(action);
                row.sizeBy = call.GetCallBy();
                row.sizeTo = call.GetCallTo();
            }
        } else if (node.GetNodeType() == NodeType::BoardCard) {
            row.boardCards =
                evFeNodeData::collectSelectedBoardCards(static_cast<const BoardCardNode&>(node))
                    .join(QLatin1Char(','));
        }
        if (range != nullptr) {
            // The mask is reduced to one string here, so a view compares and draws a single value
            // instead of 169.
            row.handPath = evFeNodeData::handCellPath(evFeNodeData::createHandMask(*range));
            rangeEmpty = range->GetRange().IsEmpty();
        }
        if (!treeValidity.valid && treeValidity.errorNode == &node) {
            row.errorMessage = QString::fromStdString(treeValidity.error);
        }
        if (treeValidity.valid && treeValidity.hasWarning && treeValidity.warningNode == &node) {
            row.warningMessage = QString::fromStdString(treeValidity.warning);
        }
        // Set after the validator's warning and replaces it, as in nodeMap, so both ways of
        // reading a row agree.
        if (rangeEmpty) row.warningMessage = emptyRangeWarning();
    }
    // Bands of leaves: sizes from the leaves up, starts from the root down.
    std::vector<int> leaves(rows.size(), 0);
    // Backwards, because in pre-order all descendants have larger rows: a node's count is complete
    // before it is added to its parent's. The condition also ends the loop properly for an
    // unsigned index and for no rows. A leaf counts 1, an inner node the sum of its children.
    for (std::size_t r = rows.size(); r-- > 0;) {
        if (rowToNode[r]->GetChildren().empty()) leaves[r] = 1;
        if (r > 0) leaves[static_cast<std::size_t>(rows[r].parentRow)] += leaves[r];
    }
    // A node's band follows the bands of its earlier siblings: children are met in order, so
    // each parent's next free leaf moves on by the band of every child met (once per node, also
    // for a node with thousands of children).
    std::vector<int> nextLeaf(rows.size(), 0);
    // Take a root whose first child has two leaves and whose second child is a leaf (rows 0 to 4).
    // The counts are 3, 2, 1, 1, 1 and the starts 0, 0, 0, 1, 2: after the first child the root's
    // next free leaf is 2, where the second child begins.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].leafCount = leaves[r];
        if (r > 0) {
            const auto parent = static_cast<std::size_t>(rows[r].parentRow);
            rows[r].leafStart = rows[parent].leafStart + nextLeaf[parent];
            nextLeaf[parent] += leaves[r];
        }
    }
    // The message the scene shows: errors first, else the first warning in breadth-first order;
    // a warning met before the error is marked as well.
    std::vector<std::size_t> queue;
    // A model without rows has no row 0 to start from.
    if (!rows.empty()) queue.push_back(0);
    bool errorPlaced = false;
    bool warningPlaced = false;
    // The vector grows while it is walked, so it is read by index; an iterator could be
    // invalidated by push_back.
    for (std::size_t q = 0; q < queue.size(); ++q) {
        SceneRow& row = rows[queue[q]];
        // At most one row is marked as error and one as warning. A warning two levels below the
        // root is marked if the error lies deeper, but one met after the error stays unmarked; its
        // text is still in the row.
        if (!row.errorMessage.isEmpty() && !errorPlaced) {
            row.messageKind = QStringLiteral("error");
            errorPlaced = true;
        } else if (!row.warningMessage.isEmpty() && !errorPlaced && !warningPlaced) {
            row.messageKind = QStringLiteral("warning");
            warningPlaced = true;
        }
        for (const auto& child : rowToNode[queue[q]]->GetChildren()) {
            queue.push_back(static_cast<std::size_t>(GetIndexForTreeNode(*child)));
        }
    }
    // The key figures, read in one go against a running evaluation.
    auto readFigures = [&] {
        // All rows are read in a single callback, so a running evaluation can't change the figures
        // between two rows.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const TreeNode& node = *rowToNode[r];
            SceneRow& row = rows[r];
            if (const auto evaluation = node.GetEquityEvaluations()) {
                const auto& figures = evaluation->get();
                // Rows without an acting player and nodes without samples keep NaN; the second
                // test avoids a division by zero. Wins of 40 and ties of 10 in 200 samples give an
                // equity of 25.
                if (row.player >= 0 && row.player < players && figures.total != 0) {
                    row.equity =
                        100 * (figures.wins[row.player] + figures.ties[row.player]) / figures.total;
                }
                if (const TreeNode* parent = node.GetParent()) {
                    if (const auto parentEvaluation = parent->GetEquityEvaluations()) {
                        const double parentTotal = parentEvaluation->get().total;
                        if (parentTotal > 0)
                            row.visitPercentage = 100.0 * figures.total / parentTotal;
                    }
                }
            }
            if (row.player >= 0) {
                bool all = true;
                // The acting player's value is shown only once all players have one, the same
                // condition as for "expectedValues" in the map. The loop ends at the first missing
                // value.
                for (int p = 0; p < players && all; ++p) all = node.GetExpectedValue(p).has_value();
                if (all) row.expectedValue = *node.GetExpectedValue(row.player);
            }
        }
    };
    if (evaluationJob) {
        evaluationJob->ReadKeyFigures(readFigures);
    } else {
        // Without a job no evaluation of this tree runs through the model, so there is no mutex to
        // take.
        readFigures();
    }
    return rows;
}

}  // namespace ui

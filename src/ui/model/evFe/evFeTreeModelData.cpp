// The map of one row of the EV/FE tree model: everything the scene draws for one node, what may
// be added under it and the message that concerns it.

#include <QCoreApplication>
#include <QVariantMap>
#include <bitset>
#include <vector>
#include <cmath>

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

constexpr int kCardsInDeck = 52;
constexpr int kPlaceholders = 5;

int numberOfCards(std::uint64_t cards) {
    return static_cast<int>(std::bitset<64>(cards).count());
}

const BoardCardNode* nearestBoardCardAncestor(const TreeNode& node) {
    for (const TreeNode* at = node.GetParent(); at != nullptr; at = at->GetParent()) {
        if (at->GetNodeType() == NodeType::BoardCard) return static_cast<const BoardCardNode*>(at);
    }
    return nullptr;
}

QStringList cardTexts(std::uint64_t cards) {
    QStringList texts;
    for (const auto& card : backend::intensiveCalculations::getCardVectorFromNonSeperatedString(
             backend::intensiveCalculations::getCardString(cards))) {
        texts.append(QString::fromStdString(card));
    }
    return texts;
}

}  // namespace

QVariantList createHandList(const backend::range::TreeRangeNode& rangeNode) {
    QVariantList hands;
    hands.reserve(169);
    // The full-weight group, looked up once.
    const auto* group = rangeNode.GetRange().GetHands(1000);
    for (int k = 0; k < 169; ++k) {
        hands.append(group != nullptr && (*group)[static_cast<std::size_t>(168 - k)].suits.suits != 0);
    }
    return hands;
}

namespace {

// The 52 card texts in card-bit order, made once.
const QStringList& deckCardTexts() {
    static const QStringList texts = [] {
        QStringList list;
        for (int bit = 0; bit < kCardsInDeck; ++bit) {
            list << QString::fromStdString(backend::intensiveCalculations::getCardString(1ULL << bit));
        }
        return list;
    }();
    return texts;
}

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
    const int toCome = node.GetNumberOfBoardCards() - numberOfCards(cards);
    for (int j = 1; j <= kPlaceholders; ++j) {
        entries.push_back(QVariantMap{{QStringLiteral("label"), QStringLiteral("random%1").arg(j)},
                                      {QStringLiteral("filename"), QStringLiteral("random")},
                                      {QStringLiteral("selected"), j <= toCome}});
    }
    return entries;
}

QVariantList toList(const std::vector<QVariantMap>& entries) {
    QVariantList list;
    list.reserve(static_cast<int>(entries.size()));
    for (const auto& entry : entries) list.append(entry);
    return list;
}

}  // namespace

QVariantList createBoardData(const BoardCardNode& node) {
    return toList(boardEntries(node));
}

QVariantList createBoardDataWithNeighbours(const BoardCardNode& node) {
    std::vector<QVariantMap> entries = boardEntries(node);
    int known = 0;
    if (const auto* above = nearestBoardCardAncestor(node)) {
        const std::uint64_t aboveCards = above->GetCards();
        const int aboveToCome = above->GetNumberOfBoardCards() - numberOfCards(aboveCards);
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const bool selected = i < kCardsInDeck ? ((aboveCards >> i) & 1ULL) != 0
                                                   : i - kCardsInDeck + 1 <= aboveToCome;
            entries[static_cast<std::size_t>(i)].insert(QStringLiteral("selectedOnParentNode"),
                                                        selected);
        }
        known = numberOfCards(aboveCards);
    }
    for (const TreeNode* sibling : node.GetSiblings()) {
        if (sibling->GetNodeType() != NodeType::BoardCard) continue;
        const std::uint64_t taken = static_cast<const BoardCardNode*>(sibling)->GetCards();
        if (numberOfCards(taken) - known != 1) continue;
        for (int bit = 0; bit < kCardsInDeck; ++bit) {
            if ((taken >> bit) & 1ULL) {
                entries[static_cast<std::size_t>(bit)].insert(
                    QStringLiteral("selectedOnSiblingNode"), true);
            }
        }
    }
    return toList(entries);
}

QStringList collectSelectedBoardCards(const BoardCardNode& node) {
    const QString random = QStringLiteral("random");
    QStringList list;
    if (const auto* above = nearestBoardCardAncestor(node)) list = collectSelectedBoardCards(*above);
    const QStringList own = cardTexts(node.GetCards());
    QStringList kept;
    for (const QString& entry : list) {
        if (entry == random || own.contains(entry)) kept.append(entry);
    }
    for (const QString& card : own) {
        if (!kept.contains(card)) kept.append(card);
    }
    while (kept.size() < node.GetNumberOfBoardCards()) kept.append(random);
    return kept;
}

int getMaximumNumberOfBoardCards(const TreeNode& node) {
    int maximum = 5;
    for (const auto& child : node.GetChildren()) {
        if (child->GetNodeType() == NodeType::BoardCard) {
            maximum = std::min(
                maximum, static_cast<const BoardCardNode&>(*child).GetNumberOfBoardCards() - 1);
        } else {
            maximum = std::min(maximum, getMaximumNumberOfBoardCards(*child));
        }
    }
    return maximum;
}

QString positionName(int players, int seat) {
    using Row = std::array<const char*, 10>;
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
    if (players < 0 || players > 10 || seat < 0 || seat >= 10) return QString();
    const char* name = names[static_cast<std::size_t>(players)][static_cast<std::size_t>(seat)];
    return name != nullptr ? QString::fromLatin1(name) : QString();
}

}  // namespace evFeNodeData

namespace {

using backend::evFe::treeRules::getPlayerToActAndAllowedActions;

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
    return QString();
}

// Equity figures, the share of the parent's samples and the expected values.
void addKeyFigures(QVariantMap& map, const TreeNode& node, int players) {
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
        if (const TreeNode* parent = node.GetParent()) {
            if (const auto parentEvaluation = parent->GetEquityEvaluations()) {
                const double parentTotal = parentEvaluation->get().total;
                if (parentTotal > 0) map[QStringLiteral("visitPercentage")] = 100.0 * figures.total / parentTotal;
            }
        }
    }
    QVariantList values;
    for (int p = 0; p < players; ++p) {
        const auto value = node.GetExpectedValue(p);
        if (!value) return;
        values.append(*value);
    }
    map[QStringLiteral("expectedValues")] = values;
}

// The range keys of a player or action node; whether the range is empty. Nothing is written for
// a node without a resolvable range.
bool addRangeKeys(QVariantMap& map, const backend::range::TreeNode* rangeTreeNode,
                  bool withChangeable) {
    if (rangeTreeNode == nullptr) return false;
    const auto resolved =
        backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(*rangeTreeNode);
    if (!resolved) return false;
    const backend::range::TreeRangeNode& rangeNode = resolved->get();
    const auto& range = rangeNode.GetRange();
    map[QStringLiteral("hands")] = evFeNodeData::createHandList(rangeNode);
    map[QStringLiteral("rangeSizePercentage")] = 100.0 * range.GetRangePercentage();
    map[QStringLiteral("rangeSizeCombinations")] = range.GetCombinations();
    map[QStringLiteral("rangeSizeParentPercentage")] = 100.0 * rangeNode.GetParentRangePercentage();
    if (withChangeable) {
        const auto* parent = rangeNode.GetParent();
        map[QStringLiteral("rangeChangeable")] =
            parent != nullptr && parent->GetNodeType() == backend::range::TreeNodeType::Base;
    }
    return range.IsEmpty();
}

bool addPlayerKeys(QVariantMap& map, const backend::evFe::PlayerNode& node, int players) {
    const int player = node.GetPlayer();
    map[QStringLiteral("id")] = player;
    const auto& name = node.GetName();
    if (name && !name->empty()) {
        map[QStringLiteral("name")] = QString::fromStdString(*name);
    } else {
        const QString position = evFeNodeData::positionName(players, player);
        if (!position.isEmpty()) map[QStringLiteral("name")] = position;
    }
    map[QStringLiteral("stackSize")] = node.GetStackSize(player);
    map[QStringLiteral("potSize")] = node.GetPotSize();
    const TreeNode* parent = node.GetParent();
    return addRangeKeys(map, parent != nullptr ? parent->GetRangeNode(player) : nullptr, true);
}

bool addActionKeys(QVariantMap& map, const ActionNode& node) {
    const int player = node.GetPlayer();
    map[QStringLiteral("id")] = player;
    map[QStringLiteral("stackSizeBefore")] = node.GetStackSizeBefore(player);
    map[QStringLiteral("stackSizeAfter")] = node.GetStackSizeAfter(player);
    map[QStringLiteral("potSizeBefore")] = node.GetPotSizeBefore();
    map[QStringLiteral("potSizeAfter")] = node.GetPotSizeAfter();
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
            const int blind = backend::evFe::wouldChildBeBlind(*parent);
            if (blind == backend::evFe::SmallBlindPost) map[QStringLiteral("blindPosition")] = QStringLiteral("SB");
            if (blind == backend::evFe::BigBlindPost) map[QStringLiteral("blindPosition")] = QStringLiteral("BB");
        }
    } else if (node.GetActionType() == ActionType::Call) {
        const auto& call = static_cast<const backend::evFe::CallNode&>(node);
        map[QStringLiteral("callSizeBy")] = call.GetCallBy();
        map[QStringLiteral("callSizeTo")] = call.GetCallTo();
    }
    return empty;
}

QString raiseLabel(const TreeNode& node, int player, const backend::evFe::TableProperties& table) {
    const TreeNode* parent = node.GetParent();
    if (parent != nullptr && parent->GetParent() == nullptr) return QStringLiteral("sb");
    const TreeNode* third = parent != nullptr && parent->GetParent() != nullptr
                                ? parent->GetParent()->GetParent()
                                : nullptr;
    if (third != nullptr && third->GetParent() == nullptr) return QStringLiteral("bb");
    const double by = backend::evFe::getMaxRaiseBy(player, node, table);
    const double to = backend::evFe::getMaxRaiseTo(player, node, table);
    return std::abs(by - to) < backend::evFe::treeRules::kTolerance ? QStringLiteral("bet")
                                                                     : QStringLiteral("raise");
}

// The kinds that may be added under the node, found by probe nodes that never enter the tree.
QVariantMap followUpNodes(const TreeNode& node) {
    using backend::evFe::treeRules::canAdd;
    QVariantMap kinds;
    const backend::evFe::TableProperties table = *node.GetTableProperties();
    const auto [player, allowed] = getPlayerToActAndAllowedActions(node);
    if (player != -1) {
        const QVariantMap forPlayer{{QStringLiteral("playerID"), player}};
        const backend::evFe::PlayerNode probe(player, &table);
        if (canAdd(node, probe)) {
            kinds[QStringLiteral("player")] = forPlayer;
        } else if (node.GetNodeType() == NodeType::Player) {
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
    if (canAdd(node, boardProbe)) kinds[QStringLiteral("board")] = QVariantMap();
    const backend::evFe::EquityEvaluationNode endProbe(&table);
    if (canAdd(node, endProbe)) kinds[QStringLiteral("equityEvaluation")] = QVariantMap();
    return kinds;
}

}  // namespace

QVariant EVFETreeModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    const TreeNode* node = GetTreeNodeForIndex(index.row());
    if (node == nullptr) return QVariant();
    const backend::evFe::TableProperties& table = *node->GetTableProperties();
    const int players = table.numberOfPlayers;

    QVariantMap map;
    map[QStringLiteral("modelIdx")] = index.row();
    map[QStringLiteral("currencySymbol")] = QString::fromStdString(table.currencySymbol);
    QVariantList kids;
    for (const auto& child : node->GetChildren()) kids.append(GetIndexForTreeNode(*child));
    map[QStringLiteral("kids")] = kids;
    if (const TreeNode* parent = node->GetParent()) map[QStringLiteral("parent")] = GetIndexForTreeNode(*parent);
    map[QStringLiteral("type")] = typeName(*node);

    if (evaluationJob) {
        evaluationJob->ReadKeyFigures([&] { addKeyFigures(map, *node, players); });
    } else {
        addKeyFigures(map, *node, players);
    }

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
            map[QStringLiteral("selectedBoardCards")] = evFeNodeData::collectSelectedBoardCards(board);
            map[QStringLiteral("maximumNumberOfBoardCards")] = evFeNodeData::getMaximumNumberOfBoardCards(board);
            break;
        }
        case NodeType::Root:
        case NodeType::EquityEvaluation:
            break;
    }

    map[QStringLiteral("bigBlind")] = table.bigBlind;
    map[QStringLiteral("followUpNodes")] = followUpNodes(*node);

    if (!treeValidity.valid && treeValidity.errorNode == node) {
        map[QStringLiteral("errorMessage")] = QString::fromStdString(treeValidity.error);
    }
    if (treeValidity.valid && treeValidity.hasWarning && treeValidity.warningNode == node) {
        map[QStringLiteral("warningMessage")] = QString::fromStdString(treeValidity.warning);
    }
    if (rangeEmpty) map[QStringLiteral("warningMessage")] = tr("range is empty, node will not be called");
    return map;
}

}  // namespace ui

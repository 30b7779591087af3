// The map of one row of the EV/FE tree model: everything the scene draws for one node, what may
// be added under it and the message that concerns it.

#include <QCoreApplication>
#include <QVariantMap>
#include <bitset>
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
    const auto& range = rangeNode.GetRange();
    for (int k = 0; k < 169; ++k) {
        const auto* element = range.GetHand(168 - k, 1000);
        hands.append(element != nullptr && element->suits.suits != 0);
    }
    return hands;
}

QVariantList createBoardData(const BoardCardNode& node) {
    QVariantList entries;
    entries.reserve(kCardsInDeck + kPlaceholders);
    const std::uint64_t cards = node.GetCards();
    for (int bit = 0; bit < kCardsInDeck; ++bit) {
        const QString text =
            QString::fromStdString(backend::intensiveCalculations::getCardString(1ULL << bit));
        entries.append(QVariantMap{{"label", text},
                                   {"filename", text},
                                   {"selected", ((cards >> bit) & 1ULL) != 0}});
    }
    const int toCome = node.GetNumberOfBoardCards() - numberOfCards(cards);
    for (int j = 1; j <= kPlaceholders; ++j) {
        entries.append(QVariantMap{{"label", QStringLiteral("random%1").arg(j)},
                                   {"filename", QStringLiteral("random")},
                                   {"selected", j <= toCome}});
    }
    return entries;
}

QVariantList createBoardDataWithNeighbours(const BoardCardNode& node) {
    QVariantList entries = createBoardData(node);
    int known = 0;
    if (const auto* above = nearestBoardCardAncestor(node)) {
        const QVariantList aboveEntries = createBoardData(*above);
        for (int i = 0; i < entries.size(); ++i) {
            QVariantMap entry = entries[i].toMap();
            entry["selectedOnParentNode"] = aboveEntries[i].toMap().value("selected");
            entries[i] = entry;
        }
        known = numberOfCards(above->GetCards());
    }
    for (const TreeNode* sibling : node.GetSiblings()) {
        if (sibling->GetNodeType() != NodeType::BoardCard) continue;
        const QStringList taken = cardTexts(static_cast<const BoardCardNode*>(sibling)->GetCards());
        if (taken.size() - known != 1) continue;
        for (auto& value : entries) {
            QVariantMap entry = value.toMap();
            if (taken.contains(entry.value("label").toString())) {
                entry["selectedOnSiblingNode"] = true;
                value = entry;
            }
        }
    }
    return entries;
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
        map["winCombinations"] = wins;
        map["splitCombinations"] = splits;
        map["sampleCombinations"] = figures.total;
        if (const TreeNode* parent = node.GetParent()) {
            if (const auto parentEvaluation = parent->GetEquityEvaluations()) {
                const double parentTotal = parentEvaluation->get().total;
                if (parentTotal > 0) map["visitPercentage"] = 100.0 * figures.total / parentTotal;
            }
        }
    }
    QVariantList values;
    for (int p = 0; p < players; ++p) {
        const auto value = node.GetExpectedValue(p);
        if (!value) return;
        values.append(*value);
    }
    map["expectedValues"] = values;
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
    map["hands"] = evFeNodeData::createHandList(rangeNode);
    map["rangeSizePercentage"] = 100.0 * range.GetRangePercentage();
    map["rangeSizeCombinations"] = range.GetCombinations();
    map["rangeSizeParentPercentage"] = 100.0 * rangeNode.GetParentRangePercentage();
    if (withChangeable) {
        const auto* parent = rangeNode.GetParent();
        map["rangeChangeable"] =
            parent != nullptr && parent->GetNodeType() == backend::range::TreeNodeType::Base;
    }
    return range.IsEmpty();
}

bool addPlayerKeys(QVariantMap& map, const backend::evFe::PlayerNode& node, int players) {
    const int player = node.GetPlayer();
    map["id"] = player;
    const auto& name = node.GetName();
    if (name && !name->empty()) {
        map["name"] = QString::fromStdString(*name);
    } else {
        const QString position = evFeNodeData::positionName(players, player);
        if (!position.isEmpty()) map["name"] = position;
    }
    map["stackSize"] = node.GetStackSize(player);
    map["potSize"] = node.GetPotSize();
    const TreeNode* parent = node.GetParent();
    return addRangeKeys(map, parent != nullptr ? parent->GetRangeNode(player) : nullptr, true);
}

bool addActionKeys(QVariantMap& map, const ActionNode& node) {
    const int player = node.GetPlayer();
    map["id"] = player;
    map["stackSizeBefore"] = node.GetStackSizeBefore(player);
    map["stackSizeAfter"] = node.GetStackSizeAfter(player);
    map["potSizeBefore"] = node.GetPotSizeBefore();
    map["potSizeAfter"] = node.GetPotSizeAfter();
    const bool empty = addRangeKeys(map, node.GetRangeNode(player), false);
    if (node.GetActionType() == ActionType::Raise) {
        const auto& raise = static_cast<const backend::evFe::RaiseNode&>(node);
        map["raiseSizeBy"] = raise.GetRaiseBy();
        map["raiseSizeTo"] = raise.GetRaiseTo();
        map["minimumRaiseSizeBy"] = raise.GetMinRaiseBy();
        map["minimumRaiseSizeTo"] = raise.GetMinRaiseTo();
        map["maximumRaiseSizeTo"] = raise.GetMaxRaiseTo();
        map["maximumRaiseSizeBy"] = raise.GetMaxRaiseBy();
        if (const TreeNode* parent = raise.GetParent()) {
            const int blind = backend::evFe::wouldChildBeBlind(*parent);
            if (blind == backend::evFe::SmallBlindPost) map["blindPosition"] = QStringLiteral("SB");
            if (blind == backend::evFe::BigBlindPost) map["blindPosition"] = QStringLiteral("BB");
        }
    } else if (node.GetActionType() == ActionType::Call) {
        const auto& call = static_cast<const backend::evFe::CallNode&>(node);
        map["callSizeBy"] = call.GetCallBy();
        map["callSizeTo"] = call.GetCallTo();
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
        const QVariantMap forPlayer{{"playerID", player}};
        const backend::evFe::PlayerNode probe(player, &table);
        if (canAdd(node, probe)) {
            kinds["player"] = forPlayer;
        } else if (node.GetNodeType() == NodeType::Player) {
            for (int kind : allowed) {
                switch (static_cast<ActionType>(kind)) {
                    case ActionType::Raise:
                        kinds[raiseLabel(node, player, table)] = forPlayer;
                        break;
                    case ActionType::Call:
                        kinds["call"] = forPlayer;
                        break;
                    case ActionType::Fold:
                        kinds["fold"] = forPlayer;
                        break;
                    case ActionType::Check:
                        kinds["check"] = forPlayer;
                        break;
                }
            }
        }
    }
    const std::uint64_t fiveLowestCards = 0x1FULL;  // 2d 3d 4d 5d 6d
    const BoardCardNode boardProbe({}, fiveLowestCards, 0, 5, &table);
    if (canAdd(node, boardProbe)) kinds["board"] = QVariantMap();
    const backend::evFe::EquityEvaluationNode endProbe(&table);
    if (canAdd(node, endProbe)) kinds["equityEvaluation"] = QVariantMap();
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
    map["modelIdx"] = index.row();
    map["currencySymbol"] = QString::fromStdString(table.currencySymbol);
    QVariantList kids;
    for (const auto& child : node->GetChildren()) kids.append(GetIndexForTreeNode(*child));
    map["kids"] = kids;
    if (const TreeNode* parent = node->GetParent()) map["parent"] = GetIndexForTreeNode(*parent);
    map["type"] = typeName(*node);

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
            map["boardData"] = evFeNodeData::createBoardDataWithNeighbours(board);
            map["selectedBoardCards"] = evFeNodeData::collectSelectedBoardCards(board);
            map["maximumNumberOfBoardCards"] = evFeNodeData::getMaximumNumberOfBoardCards(board);
            break;
        }
        case NodeType::Root:
        case NodeType::EquityEvaluation:
            break;
    }

    map["bigBlind"] = table.bigBlind;
    map["followUpNodes"] = followUpNodes(*node);

    if (!treeValidity.valid && treeValidity.errorNode == node) {
        map["errorMessage"] = QString::fromStdString(treeValidity.error);
    }
    if (treeValidity.valid && treeValidity.hasWarning && treeValidity.warningNode == node) {
        map["warningMessage"] = QString::fromStdString(treeValidity.warning);
    }
    if (rangeEmpty) map["warningMessage"] = tr("range is empty, node will not be called");
    return map;
}

}  // namespace ui

#pragma once

// The hand-type bands of one player's equity graph: which stretch of the horizontal axis each
// group of hands covers, its colour, label and the lowest, mean and highest equity of its hands.
// createGraphAreas derives them from a result and the board-hit category tree the calculation was
// started with; EquityGraphGroupModel hands one player's bands to the QML scene. GUI thread only.

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QVariantList>
#include <map>
#include <optional>
#include <vector>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"

namespace ui {

class BoardHitTreeModel;
class BoardHitTreeHandStrengthCustomSumNode;

struct EquityGraphArea {
    // The player's hands in the band that have a positive total weight.
    int combinations = 0;
    int groupIdx = -1;
    // The group's colour with alpha BAND_ALPHA; invalid when the group has no node.
    QColor color;
    // Empty when the group has no node.
    QString label;
    // Fractions of 1; absent when combinations is 0.
    std::optional<double> averageEquity;
    std::optional<double> minEquity;
    std::optional<double> maxEquity;
    // Edges on the horizontal axis, fractions 0 to 1.
    double startPercentage = 0.0;
    double endPercentage = 0.0;
};

inline constexpr int BAND_ALPHA = 92;
// The engine files the hands of every group from the tenth on under the tenth.
inline constexpr int NUMBER_OF_GRAPH_GROUPS = 10;

using EquityGraphGroupNodes = std::map<int, const BoardHitTreeHandStrengthCustomSumNode*>;

// The label a band or legend entry of group g shows: the node's label; with more groups than the
// engine tells apart, the last group it files reads "<label> and later groups". Empty without a
// node.
QString equityGraphGroupLabel(const EquityGraphGroupNodes& nodes, int group);

// Player p's bands in the order of its hands (empty for a negative p). A band closes where the
// group index changes; hands of group -1 join the band the next grouped hand closes, trailing
// ones belong to no band. Edges fall halfway between the last point of a group and the first of
// the next; the last band ends at 1.0; without counted hands every band spans 0.0 to 1.0.
std::vector<EquityGraphArea> createGraphAreas(
    const backend::intensiveCalculations::EquityGraphResult& result, int player,
    const BoardHitTreeModel& treeModel);
std::vector<EquityGraphArea> createGraphAreas(
    const backend::intensiveCalculations::EquityGraphResult& result, int player,
    const EquityGraphGroupNodes& nodes);

// The legend of the groups: one map {"color": "#rrggbb", "label": text} per group node in row
// order, the groups the engine files together shown as one entry.
QVariantList createGraphLegend(const EquityGraphGroupNodes& nodes);

// What the scene reads of one band (display role of EquityGraphGroupModel): the band's fields,
// equities in per cent (0 when absent), edges as fractions of 1. As text (a view that shows the
// display role) it reads "field: value" lines.
struct EquityGraphBandData {
    Q_GADGET
    Q_PROPERTY(int combinations MEMBER combinations)
    Q_PROPERTY(int groupIdx MEMBER groupIdx)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(double averageEquity MEMBER averageEquity)
    Q_PROPERTY(double minEquity MEMBER minEquity)
    Q_PROPERTY(double maxEquity MEMBER maxEquity)
    Q_PROPERTY(double startPercentage MEMBER startPercentage)
    Q_PROPERTY(double endPercentage MEMBER endPercentage)

public:
    int combinations = 0;
    int groupIdx = -1;
    QColor color;
    QString label;
    double averageEquity = 0.0;
    double minEquity = 0.0;
    double maxEquity = 0.0;
    double startPercentage = 0.0;
    double endPercentage = 0.0;

    QString toText() const;
};

// Registers both display types of the equity graph's models (bands, points) with their text
// conversion; once per process.
void registerEquityGraphDisplayTypes();

class EquityGraphGroupModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit EquityGraphGroupModel(QObject* parent = nullptr);

    // As many bands as rows: replaced and every row signalled changed (the scene animates them);
    // otherwise replaced inside a model reset.
    void SetAreas(std::vector<EquityGraphArea> areas);
    const std::vector<EquityGraphArea>& GetAreas() const { return areas; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display role of a band's row: its EquityGraphBandData. Anything else: invalid.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<EquityGraphArea> areas;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::EquityGraphBandData)

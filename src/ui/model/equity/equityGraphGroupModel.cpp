/*
 * Turns one player's ordered hand list into coloured bands and serves them to the scene as list
 * rows. createGraphAreas walks the hands once, gathers figures in an OpenBand and lets closeBand
 * finish it whenever the group index changes. The edges come in a second pass, setEdges, because
 * they need the total of counted hands, known only after the walk. SetAreas then stores the
 * finished bands, and data converts a row to the gadget that the scene reads.
 */
#include "ui/model/equity/equityGraphGroupModel.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <utility>

#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/boardHitTreeNode.h"
#include "ui/model/equity/equityGraphResultModel.h"

namespace ui {

namespace {

// The running figures of the band being collected.
struct OpenBand {
    EquityGraphArea area;
    // Minimum starts at the top of the equity range and maximum at the bottom, so the first
    // counted hand replaces both.
    double minimum = 1.0;
    double maximum = 0.0;
    double sum = 0.0;
};

// Fills in what is known only once a band is complete, appends it and leaves a fresh OpenBand, so
// no figure leaks into the next band. A band without counted hands is appended too, with its three
// equities absent, which also avoids a division by 0.
void closeBand(OpenBand& band, int group, const EquityGraphGroupNodes& nodes,
               std::vector<EquityGraphArea>& bands) {
    EquityGraphArea& area = band.area;
    if (area.combinations > 0) {
        area.minEquity = band.minimum;
        area.maxEquity = band.maximum;
        // This is the plain mean over hands, not weighted by their totals: equities 0.2 and 0.6
        // give 0.4 however large either total is.
        area.averageEquity = band.sum / area.combinations;
    }
    area.groupIdx = group;
    const auto node = nodes.find(group);
    if (node != nodes.end() && node->second != nullptr) {
        QColor color = node->second->GetColor();
        color.setAlpha(BAND_ALPHA);
        area.color = color;
        area.label = equityGraphGroupLabel(nodes, group);
    }
    bands.push_back(std::move(area));
    band = OpenBand{};
}

// Places the bands end to end, in their order in the vector. With 10 counted hands in bands of 4,
// 3 and 3 the edges are 0 to 0.45, 0.45 to 0.75 and 0.75 to 1.0.
void setEdges(std::vector<EquityGraphArea>& bands, int counted) {
    const double n = counted;
    int earlier = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EquityGraphArea& band = bands[i];
        band.startPercentage = earlier == 0 ? 0.0 : bands[i - 1].endPercentage;
        // This test comes before the divisions, so they are not reached when n is 0. It also pins
        // the end to exactly 1.0 instead of a rounded sum.
        if (earlier + band.combinations >= n - 0.00001) {
            band.endPercentage = 1.0;
        } else if (earlier == 0) {
            // The extra half hand moves the edge between two points: with 10 hands the fourth lies
            // at 0.4 and the fifth at 0.5, so the edge is 0.45. Later bands inherit this shift
            // through their start.
            band.endPercentage = band.startPercentage + (band.combinations + 0.5) / n;
        } else {
            band.endPercentage = band.startPercentage + band.combinations / n;
        }
        earlier += band.combinations;
    }
}

}  // namespace

QString EquityGraphBandData::toText() const {
    return QStringLiteral(
               "combinations: %1\ngroupIdx: %2\ncolor: %3\nlabel: %4\n"
               "averageEquity: %5\nminEquity: %6\nmaxEquity: %7\n"
               "startPercentage: %8\nendPercentage: %9")
        .arg(combinations)
        .arg(groupIdx)
        .arg(color.isValid() ? color.name(QColor::HexArgb) : QString())
        .arg(label)
        .arg(averageEquity)
        .arg(minEquity)
        .arg(maxEquity)
        .arg(startPercentage)
        .arg(endPercentage);
}

void registerEquityGraphDisplayTypes() {
    // The models' constructors call this repeatedly; the static initialiser runs its body once,
    // since Qt refuses a second converter for the same pair of types.
    static const bool registered = [] {
        qRegisterMetaType<EquityGraphBandData>("ui::EquityGraphBandData");
        qRegisterMetaType<EquityGraphPointData>("ui::EquityGraphPointData");
        QMetaType::registerConverter<EquityGraphBandData, QString>(&EquityGraphBandData::toText);
        QMetaType::registerConverter<EquityGraphPointData, QString>(&EquityGraphPointData::toText);
        return true;
    }();
    Q_UNUSED(registered)
}

QString equityGraphGroupLabel(const EquityGraphGroupNodes& nodes, int group) {
    const auto node = nodes.find(group);
    if (node == nodes.end() || node->second == nullptr) {
        return {};
    }
    const int lastFiled = NUMBER_OF_GRAPH_GROUPS - 1;
    // A key above 9 means that further groups share this entry. With nodes 0 to 11 group 9 gets
    // the longer text, with nodes 0 to 9 its plain label.
    if (group == lastFiled && nodes.upper_bound(lastFiled) != nodes.end()) {
        return QCoreApplication::translate("ui::EquityGraphGroupModel", "%1 and later groups")
            .arg(node->second->GetLabel());
    }
    return node->second->GetLabel();
}

std::vector<EquityGraphArea> createGraphAreas(
    const backend::intensiveCalculations::EquityGraphResult& result, int player,
    const BoardHitTreeModel& treeModel) {
    return createGraphAreas(result, player, getCustomSumNodes(treeModel));
}

std::vector<EquityGraphArea> createGraphAreas(
    const backend::intensiveCalculations::EquityGraphResult& result, int player,
    const EquityGraphGroupNodes& nodes) {
    std::vector<EquityGraphArea> bands;
    if (player < 0 || player >= static_cast<int>(result.size())) {
        return bands;
    }
    OpenBand band;
    int counted = 0;
    // The value -1 stands both for "no hand seen yet" and for an ungrouped hand, so neither closes
    // a band. For groups -1, 0, 0, 1 the first band is group 0 with three hands.
    int previousGroup = -1;
    for (const auto& hand : result[static_cast<std::size_t>(player)]) {
        if (previousGroup != -1 && previousGroup != hand.group) {
            closeBand(band, previousGroup, nodes, bands);
        }
        if (hand.total > 0) {
            // Ties count in full here: wins 30 and ties 10 of a total of 80 give 0.5.
            const double equity = (hand.wins + hand.ties) / hand.total;
            band.minimum = std::min(band.minimum, equity);
            band.maximum = std::max(band.maximum, equity);
            band.sum += equity;
            ++band.area.combinations;
            ++counted;
        }
        previousGroup = hand.group;
    }
    // The loop closes a band only on meeting a different group, so the last one is still open
    // here.
    if (previousGroup != -1) {
        closeBand(band, previousGroup, nodes, bands);
    }
    setEdges(bands, counted);
    return bands;
}

QVariantList createGraphLegend(const EquityGraphGroupNodes& nodes) {
    QVariantList legend;
    for (const auto& [group, node] : nodes) {
        // Groups from the tenth on are covered by the label of group 9, so they get no entry of
        // their own.
        if (group >= NUMBER_OF_GRAPH_GROUPS || node == nullptr) {
            continue;
        }
        legend << QVariantMap{{QStringLiteral("color"), node->GetColor().name()},
                              {QStringLiteral("label"), equityGraphGroupLabel(nodes, group)}};
    }
    return legend;
}

EquityGraphGroupModel::EquityGraphGroupModel(QObject* parent) : QAbstractListModel(parent) {
    registerEquityGraphDisplayTypes();
}

void EquityGraphGroupModel::SetAreas(std::vector<EquityGraphArea> newAreas) {
    // The new bands are stored before the signal, so views that read back at once get the new
    // values. Going from empty to empty emits nothing, as there is no row to name.
    if (newAreas.size() == areas.size()) {
        areas = std::move(newAreas);
        if (!areas.empty()) {
            emit dataChanged(index(0), index(static_cast<int>(areas.size()) - 1), {});
        }
        return;
    }
    beginResetModel();
    areas = std::move(newAreas);
    endResetModel();
}

int EquityGraphGroupModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(areas.size());
}

QVariant EquityGraphGroupModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 ||
        index.row() >= static_cast<int>(areas.size())) {
        return {};
    }
    const EquityGraphArea& area = areas[static_cast<std::size_t>(index.row())];
    // Only the equities are scaled, 0.45 becoming 45; the edges below stay fractions.
    const auto percent = [](const std::optional<double>& value) {
        return value ? *value * 100.0 : 0.0;
    };
    EquityGraphBandData shown;
    shown.combinations = area.combinations;
    shown.groupIdx = area.groupIdx;
    shown.color = area.color;
    shown.label = area.label;
    shown.averageEquity = percent(area.averageEquity);
    shown.minEquity = percent(area.minEquity);
    shown.maxEquity = percent(area.maxEquity);
    shown.startPercentage = area.startPercentage;
    shown.endPercentage = area.endPercentage;
    return QVariant::fromValue(shown);
}

}  // namespace ui

#pragma once

// A fixed tree of hand-strength rows (made hands from straight flush down to high card, then
// draws) with which a range is edited by how its hands hit the board: a row, a comparison
// (exactly, and stronger, and weaker) and an action (overwrite, add, remove, or the same with
// every other combination) select hands with the engine's hand-strength selector and write them
// into the range.

#include <QAbstractItemModel>
#include <QList>
#include <QMetaType>
#include <QModelIndex>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backend/selectors/handStrengthSelector.h"
#include "ui/model/handRange/environmentAwareness.h"

namespace backend::range {
class HandRange;
class TreeRangeNode;
}  // namespace backend::range

namespace ui {

namespace HandStrengthSelectorTypes {
enum Comparator : int { Exactly = 0, ExactlyAndAbove = 1, ExactlyAndBelow = 2 };
enum Operator : int {
    Overwrite = 0,
    Add = 1,
    Remove = 2,
    OverwriteInversely = 3,
    AddInversely = 4,
    RemoveInversely = 5
};
// The options of a selection, by the names of the selector's fields.
enum class Option : int {
    HandValue,
    HighcardValue,
    PairValue,
    KickerValue,
    TwopairValue,
    TripsTripsValue,
    PocketPairTwopairValue,
    TwoCardTwopairValue,
    OneCardTwopairValue,
    TripsValue,
    FlushValue,
    FlushDrawCardNumberValue,
    StraightDrawCardNumberValue,
    FlushDrawValue,
    FlushDrawStrength,
    StraightDrawValue
};
}  // namespace HandStrengthSelectorTypes

class HandStrengthSelectorTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int NUMBER_OF_COLUMNS = 5;

    struct RowInformation {
        bool isHeader = false;
        bool isCombinationRow = false;
        QString label;
        std::vector<std::unique_ptr<RowInformation>> children;
        RowInformation* parent = nullptr;
        backend::selectors::Selection selection;
        std::vector<HandStrengthSelectorTypes::Option> definingOptions;
    };

    explicit HandStrengthSelectorTreeModel(backend::range::HandRange* range,
                                           QObject* parent = nullptr);
    ~HandStrengthSelectorTreeModel() override;

    void SetRangeNode(backend::range::TreeRangeNode* node);
    void SetWeight(int weight) { this->weight = weight; }
    int GetWeight() const { return weight; }
    backend::range::HandRange* GetHandRange() const { return range; }
    backend::range::TreeRangeNode* GetRangeNode() const { return node; }
    // Asked with the range as a selection that adds hands at a weight the range has no group of
    // would leave it, before the range changes; false refuses the selection and nothing is
    // signalled. Null admits every selection.
    void SetChangeGuard(std::function<bool(const backend::range::HandRange& changed)> guard) {
        changeGuard = std::move(guard);
    }
    EnvironmentAwareness& GetEnvironmentAwareness() { return environment; }
    const EnvironmentAwareness& GetEnvironmentAwareness() const { return environment; }

    // The selection a row sends to the selector with that comparison (hands and cards filled
    // in); empty when the hands cannot be determined (a parent reference without target).
    std::optional<backend::selectors::Selection> GetSelection(
        const RowInformation& row, HandStrengthSelectorTypes::Comparator comparator) const;

    // Applies one row. Invalid indexes, heading rows and the combination row change nothing.
    void Select(const QModelIndex& index, HandStrengthSelectorTypes::Comparator comparator,
                HandStrengthSelectorTypes::Operator op);
    // Applies the hands that every listed row selects; an empty list selects nothing.
    void Select(const QList<QModelIndex>& indexes, HandStrengthSelectorTypes::Comparator comparator,
                HandStrengthSelectorTypes::Operator op);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void rangeChangedBySelection();

private:
    void initialize();
    const RowInformation* rowOf(const QModelIndex& index) const;
    // The hands a row selects; empty optional when the hands to classify are unknown.
    std::optional<std::vector<std::uint64_t>> selectedHands(
        const RowInformation& row, HandStrengthSelectorTypes::Comparator comparator) const;
    std::optional<std::vector<std::uint64_t>> handsToClassify() const;
    void apply(const backend::range::HandRange& selection, HandStrengthSelectorTypes::Operator op);

    RowInformation root;
    backend::range::HandRange* range = nullptr;
    backend::range::TreeRangeNode* node = nullptr;
    int weight = 1000;
    std::function<bool(const backend::range::HandRange& changed)> changeGuard;
    EnvironmentAwareness environment;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::HandStrengthSelectorTreeModel::RowInformation*)

#pragma once

// One player's equity figures per hand class and per suit combination, with the equity filter and
// the best-of filter applied. Cells are row * 13 + column of the hand matrix (ace first; suited
// above the diagonal, offsuit below); slots 0 to 15 are the class's suit combinations by their
// suit-pair bit, slot 16 the cell's total over the combinations that pass the filters.
//
// The model has no signals: whoever changes it refreshes the views that read it.

#include <QObject>
#include <array>
#include <memory>

namespace backend::intensiveCalculations {
struct EquityTable;
}

namespace ui {

class EquityMatrixModel : public QObject {
    Q_OBJECT

public:
    static constexpr int NUMBER_OF_CELLS = 169;
    static constexpr int NUMBER_OF_SLOTS = 17;
    static constexpr int TOTAL_SLOT = 16;

    explicit EquityMatrixModel(QObject* parent = nullptr);
    ~EquityMatrixModel() override;

    // Fills the tables from one player's per-hand table, then filters.
    void SetCombinations(const backend::intensiveCalculations::EquityTable& table);
    // Bounds in per cent: combinations outside [equityLow, equityHigh] are filtered out, and of
    // the rest only those ranked between the best bestOfLow and bestOfHigh per cent remain.
    void SetEquityBestOfFilter(double equityLow, double equityHigh, double bestOfLow,
                               double bestOfHigh);

    // Slot 16 of the cell. Throws ui::LogicError for a row or column outside 0 to 12.
    double GetWinCombinations(int row, int column) const;
    double GetSplitCombinations(int row, int column) const;
    double GetSampleCombinations(int row, int column) const;
    double GetOutCombinations(int row, int column) const;
    double GetFilterCombinations(int row, int column) const;
    // The slot of the highest set bit of the suit mask; 0 for a mask without any of the 16 bits.
    // Throws ui::LogicError for a row or column outside 0 to 12.
    double GetWinCombinations(int row, int column, int suits) const;
    double GetSplitCombinations(int row, int column, int suits) const;
    double GetSampleCombinations(int row, int column, int suits) const;
    double GetOutCombinations(int row, int column, int suits) const;
    double GetFilterCombinations(int row, int column, int suits) const;

    double GetEquityLow() const { return equityLow; }
    double GetEquityHigh() const { return equityHigh; }
    double GetBestOfLow() const { return bestOfLow; }
    double GetBestOfHigh() const { return bestOfHigh; }

private:
    using Table = std::array<std::array<double, NUMBER_OF_SLOTS>, NUMBER_OF_CELLS>;
    struct Tables {
        Table win{};
        Table split{};
        Table sample{};
        Table out{};
        Table filter{};
    };

    // Cell of a hand index 0 to 1325 and slot of its combination.
    static int getValueIndex(int handIndex);
    static int getSuitIndex(int handIndex);
    void updateFilter();
    static int checkedCell(int row, int column);
    // The slot of the mask's highest bit, -1 for an empty mask.
    static int slotOf(int suits);
    static double slotValue(const Table& table, int row, int column, int suits);

    std::unique_ptr<Tables> tables;
    double equityLow = 0;
    double equityHigh = 100;
    double bestOfLow = 0;
    double bestOfHigh = 100;
};

}  // namespace ui

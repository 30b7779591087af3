#pragma once

// One cell of the 13 by 13 hand matrix as the matrix models compute it and the cell painters,
// the matrix view and the hover widgets read it.

#include <QColor>
#include <QMetaType>
#include <QString>
#include <vector>

#include "ui/model/handMatrix/suitTableModels.h"

namespace ui {

struct HandMatrixItemInfo {
    // The cell's range has a parent range that holds nothing of this class.
    bool outsideParentRange = false;
    bool impossible = false;
    // One entry per range shown in the cell with its weighted number of live combinations.
    std::vector<SuitTableGroupWeight> groupWeights;
    // Average weight (thousandths) of the model's own live combinations; 0 when none is live.
    int weight = 0;
    QColor weightColorFrom;
    QColor weightColorTo;
    // Equity figures of the class, already scaled by (1 - the class's filtered share).
    double winCombinations = 0;
    double splitCombinations = 0;
    double sampleCombinations = 0;
    // Grid index of the class: 168 - 13 * row - column.
    int handIndex = 0;
    QString label;

    bool operator==(const HandMatrixItemInfo& other) const {
        return outsideParentRange == other.outsideParentRange && impossible == other.impossible &&
               groupWeights == other.groupWeights && weight == other.weight &&
               weightColorFrom == other.weightColorFrom && weightColorTo == other.weightColorTo &&
               winCombinations == other.winCombinations &&
               splitCombinations == other.splitCombinations &&
               sampleCombinations == other.sampleCombinations && handIndex == other.handIndex &&
               label == other.label;
    }
    bool operator!=(const HandMatrixItemInfo& other) const { return !(*this == other); }
};

}  // namespace ui

Q_DECLARE_METATYPE(const ui::HandMatrixItemInfo*)

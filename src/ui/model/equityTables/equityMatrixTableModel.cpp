/*
 * Turns the figures of an equity matrix model into a flat list of rows and serves them by role.
 * UpdateData has buildRows walk the 169 cells, by class or by suit combination, and makeRow divide
 * the weighted sums by the sample; the finished list then replaces the old one. data reads only
 * that stored list, so a change in the matrix model stays unseen until the next UpdateData.
 * Fractions become per cent only on the way out.
 */
#include "ui/model/equityTables/equityMatrixTableModel.h"

#include <QVariantMap>
#include <array>
#include <string>

#include "backend/range/element.h"
#include "backend/range/handRangeElementConversion.h"
#include "ui/model/equity/equityMatrixModel.h"

namespace ui {

namespace {

// Cells and slots with a sample at or below this give no row, which also keeps makeRow from
// dividing by zero.
constexpr double kTableMinimumSample = 0.000001;
// Positions match the matrix rows and columns: 0 is the ace, 12 the two.
constexpr char kRanks[] = "AKQJT98765432";

// The row texts never change: the class text of every cell and the text of every single
// combination of it, worked out once from the range model's own elements.
struct Labels {
    std::array<QString, 169> classes;
    std::array<std::array<QString, 16>, 169> combinations;
};

// The table is built on the first call and shared by all instances afterwards.
const Labels& labels() {
    static const Labels table = [] {
        Labels result;
        for (int row = 0; row < 13; ++row) {
            for (int column = 0; column < 13; ++column) {
                const int cell = row * 13 + column;
                // Row 0, column 1 (cell 1) is ace-king suited; row 1, column 0 (cell 13) is the
                // same ranks offsuit.
                const auto suitClass = row > column   ? backend::range::Element::Suits::offsuit
                                       : row < column ? backend::range::Element::Suits::suited
                                                      : backend::range::Element::Suits::pair;
                const backend::range::Element element(kRanks[row], kRanks[column], suitClass);
                result.classes[static_cast<std::size_t>(cell)] =
                    QString::fromStdString(element.GetString(true));
                // All 16 slots get a text, whatever the class; buildRows uses one only where the
                // slot has a sample. The bit 1 << slot must stay the same as the one buildRows
                // passes to the matrix model, or texts and figures would part.
                for (int slot = 0; slot < 16; ++slot) {
                    const std::string suits =
                        backend::range::handRangeElementConversion::doubleSuitToChars(1u << slot);
                    const backend::range::Element single(kRanks[row], kRanks[column], suits);
                    result.combinations[static_cast<std::size_t>(cell)]
                                       [static_cast<std::size_t>(slot)] =
                        QString::fromStdString(single.GetString(false));
                }
            }
        }
        return result;
    }();
    return table;
}

// Needs a sample above zero. The split sum counts in full towards equity, and win, split and loss
// add up to 1. With win 3, split 1 and sample 8, equity is 0.5, win 0.375, split 0.125 and loss
// 0.5.
EquityMatrixTableModel::Row makeRow(const QString& label, double win, double split, double sample,
                                    double combinations) {
    EquityMatrixTableModel::Row row;
    row.label = label;
    row.equity = (win + split) / sample;
    row.win = win / sample;
    row.split = split / sample;
    row.loss = (sample - win - split) / sample;
    row.combinations = combinations;
    return row;
}

// The sort proxy reads its key from this same "percentage" entry, so 0.375 is shown and sorted as
// 37.5.
QVariant percentage(double fraction) {
    return QVariantMap{{QStringLiteral("percentage"), fraction * 100}};
}

}  // namespace

EquityMatrixTableModel::EquityMatrixTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The pointer is kept and read again by each UpdateData, so the matrix model must stay alive until
// it is replaced or updates end.
void EquityMatrixTableModel::SetEquityMatrixModel(EquityMatrixModel& model) {
    matrixModel = &model;
    UpdateData();
}

void EquityMatrixTableModel::SetGroupHands(bool group) {
    groupHands = group;
    UpdateData();
}

// Rows come out in cell order, and within a cell in rising slot order; sorting is left to the
// proxy. Without a matrix model the list is empty.
void EquityMatrixTableModel::buildRows(std::vector<Row>& target) const {
    target.clear();
    if (matrixModel == nullptr) {
        return;
    }
    const Labels& texts = labels();
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 13; ++column) {
            const std::size_t cell = static_cast<std::size_t>(row * 13 + column);
            if (groupHands) {
                const double sample = matrixModel->GetSampleCombinations(row, column);
                // A filter figure above 0.5 marks the hand as filtered out. The calls without a
                // suit mask read the cell's total.
                if (sample > kTableMinimumSample &&
                    !(matrixModel->GetFilterCombinations(row, column) > 0.5)) {
                    target.push_back(makeRow(texts.classes[cell],
                                             matrixModel->GetWinCombinations(row, column),
                                             matrixModel->GetSplitCombinations(row, column), sample,
                                             matrixModel->GetOutCombinations(row, column)));
                }
                continue;
            }
            for (int slot = 0; slot < 16; ++slot) {
                // A mask with a single bit selects exactly that slot, so slot 3 is asked for as 8.
                const int bit = 1 << slot;
                const double sample = matrixModel->GetSampleCombinations(row, column, bit);
                if (sample > kTableMinimumSample &&
                    !(matrixModel->GetFilterCombinations(row, column, bit) > 0.5)) {
                    target.push_back(
                        makeRow(texts.combinations[cell][static_cast<std::size_t>(slot)],
                                matrixModel->GetWinCombinations(row, column, bit),
                                matrixModel->GetSplitCombinations(row, column, bit), sample,
                                matrixModel->GetOutCombinations(row, column, bit)));
                }
            }
        }
    }
}

void EquityMatrixTableModel::UpdateData() {
    std::vector<Row> newRows;
    newRows.reserve(rows.size());
    buildRows(newRows);
    // With an equal count the indices stay valid, although a row may now stand for another hand,
    // so its label can change too. Two empty lists need no signal. References from GetRow end here
    // in either branch, as the old rows are destroyed on return.
    if (newRows.size() == rows.size()) {
        rows.swap(newRows);
        if (!rows.empty()) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
        }
        return;
    }
    // The swap has to lie between the two calls, so that views drop their indices before the row
    // count changes.
    beginResetModel();
    rows.swap(newRows);
    endResetModel();
}

int EquityMatrixTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int EquityMatrixTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NUMBER_OF_COLUMNS;
}

QVariant EquityMatrixTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows[static_cast<std::size_t>(index.row())];
    // Role numbers follow the sort proxy's rule of 256 + column: sorting by column 3 reads the
    // split percentage, by column 5 the plain combinations number.
    switch (role) {
        case LabelRole:
            return row.label;
        case EquityRole:
            return percentage(row.equity);
        case WinPercentageRole:
            return percentage(row.win);
        case SplitPercentageRole:
            return percentage(row.split);
        case LossPercentageRole:
            return percentage(row.loss);
        case CombinationsRole:
            return row.combinations;
        default:
            return {};
    }
}

QHash<int, QByteArray> EquityMatrixTableModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(LabelRole, "label");
    names.insert(EquityRole, "equity");
    names.insert(WinPercentageRole, "winPercentage");
    names.insert(SplitPercentageRole, "splitPercentage");
    names.insert(LossPercentageRole, "lossPercentage");
    names.insert(CombinationsRole, "combinations");
    return names;
}

}  // namespace ui

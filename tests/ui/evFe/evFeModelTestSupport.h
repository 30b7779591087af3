#pragma once

// Small builders and oracles shared by the EV/FE model tests.

#include <QVariantMap>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeEvaluationJob.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/evFe/evFeTreeModel.h"

namespace evFeUiTest {

// Every two-card mask, ascending by lower then higher card.
inline std::vector<unsigned long long> allHands() {
    std::vector<unsigned long long> hands;
    for (int high = 1; high < 52; ++high) {
        for (int low = 0; low < high; ++low) hands.push_back((1ULL << low) | (1ULL << high));
    }
    return hands;
}

inline backend::range::TreeRangeNode& baseRange(ui::EVFETreeModel& model, int player) {
    return *backend::range::getRootsFirstChildAsRangeNode(
        model.GetOrchestrator().rangeTrees[static_cast<std::size_t>(player)]);
}

inline void setBaseRange(ui::EVFETreeModel& model, int player, const std::string& text) {
    backend::range::HandRangeStringManipulator(baseRange(model, player).GetRange())
        .SetRangeByUserString(text);
}

// The range node a range-tree node stands for (itself or a reference's target); null if none.
inline const backend::range::TreeRangeNode* resolve(const backend::range::TreeNode* node) {
    if (node == nullptr) return nullptr;
    auto resolved = backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(
        static_cast<const backend::range::TreeNode&>(*node));
    return resolved ? &resolved->get() : nullptr;
}

// The nodes of the tree in pre-order, independent of the model's numbering.
inline void preOrder(const backend::evFe::TreeNode& node,
                     std::vector<const backend::evFe::TreeNode*>& out) {
    out.push_back(&node);
    for (const auto& child : node.GetChildren()) preOrder(*child, out);
}

inline QVariantMap rowMap(const ui::EVFETreeModel& model, int row) {
    return model.data(model.index(row, 0), Qt::DisplayRole).toMap();
}

// The row of the first node of that "type" (from row `from` on); -1 if none.
inline int findRow(const ui::EVFETreeModel& model, const QString& type, int from = 0) {
    for (int row = from; row < model.rowCount(); ++row) {
        if (rowMap(model, row).value("type").toString() == type) return row;
    }
    return -1;
}

}  // namespace evFeUiTest

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QStringList>
#include <QTest>
#include <memory>

namespace evFeUiTest {

// QAbstractItemModelTester on the model for the tester's lifetime, reporting through warnings
// that are collected: the display role of this model carries a map, not text, so the tester's
// text check of the display role is the one finding expected; every other one is kept in
// Findings() and fails the running test when the tester goes.
class ModelTester {
public:
    explicit ModelTester(QAbstractItemModel* model) {
        current() = this;
        previous = qInstallMessageHandler(&ModelTester::handle);
        tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelTester() {
        tester.reset();
        qInstallMessageHandler(previous);
        current() = nullptr;
        if (!findings.isEmpty()) {
            QTest::qFail(qPrintable(findings.join('\n')), __FILE__, __LINE__);
        }
    }
    ModelTester(const ModelTester&) = delete;
    ModelTester& operator=(const ModelTester&) = delete;

    const QStringList& Findings() const { return findings; }

private:
    static ModelTester*& current() {
        static ModelTester* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        ModelTester* self = current();
        if (self != nullptr && context.category != nullptr &&
            QLatin1String(context.category) == QLatin1String("qt.modeltest")) {
            if (!text.contains(QLatin1String("canConvert<QString>"))) self->findings << text;
            return;
        }
        if (self != nullptr && self->previous != nullptr) self->previous(type, context, text);
    }

    QtMessageHandler previous = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QStringList findings;
};

}  // namespace evFeUiTest

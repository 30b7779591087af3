/*
 * Builds the widgets that trainer states put into their layouts. Each widget gets the parent that
 * the caller passes in, and that parent owns it. The matrix and the table only connect views to
 * models from the report controller; setting a model passes on no ownership.
 */
#include "ui/view/rangeTrainer/trainingStateWidgets.h"

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/model/rangeTrainer/trainingReportModelController.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/handMatrixView.h"

namespace ui::trainingStateWidgets {

QLabel* createTitle(const QString& text, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Work on a copy, so that family and weight stay as they are and only the size changes.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

QVBoxLayout* createStateLayout(const QString& title, QWidget* state) {
    auto* layout = new QVBoxLayout(state);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    QLabel* label = createTitle(title, 20, state);
    label->setObjectName(QStringLiteral("title"));
    layout->addWidget(label);
    return layout;
}

HandMatrixView* createMatrixView(const TrainingReportModelController& report, QWidget* parent) {
    auto* view = new HandMatrixView(parent);
    view->setObjectName(QStringLiteral("resultMatrix"));
    // A view does not own its delegate, so the view is made the delegate's parent.
    view->setItemDelegate(new HandMatrixItemEquityDelegate(view));
    view->setModel(report.GetMatrixModel());
    view->SetInputsEnabled(false);
    view->ShowEquity(true);
    return view;
}

QTableView* createScenarioTable(const TrainingReportModelController& report, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setObjectName(QStringLiteral("scenarioTable"));
    // The proxy does the sorting, so the report's model keeps its own row order.
    auto* proxy = new QSortFilterProxyModel(table);
    proxy->setSortRole(TrainingSuccessPerScenarioTableModel::SortRole);
    proxy->setSourceModel(report.GetTrainingSuccessPerScenarioTableModel());
    table->setModel(proxy);
    // Goes before setSortingEnabled, which sorts at once by the header's current column and order.
    table->sortByColumn(1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setStyleSheet(QStringLiteral("color:palette(text);"));
    table->verticalHeader()->hide();
    return table;
}

}  // namespace ui::trainingStateWidgets

#pragma once

// The main undo/redo history as a table in the history window. Selecting a row (click or
// activation) makes its snapshot current at once; the highlighted row always follows the current
// snapshot, also after pushes, undo and redo made elsewhere. Hovering over a player's cell loads
// that player's range of that row into three hover models, and the hover pop-over shows it as a
// hand matrix with the cards that the other shown players' sure hands remove.

#include <QTableView>
#include <memory>

#include "backend/range/tree/tree.h"
#include "ui/model/handRange/environmentAwareness.h"

class QMouseEvent;

namespace backend::range {
class TreeRangeNode;
}

namespace ui {

class HandMatrixGroupModel;
class HandRangeWeightGroupModel;
class MainHistorySortFilterTableModel;
class StatsModel;
class WidgetToolTipBase;
class WidgetToolTipEventFilter;

class MainHistoryTableView : public QTableView {
    Q_OBJECT

public:
    explicit MainHistoryTableView(QWidget* parent = nullptr);
    ~MainHistoryTableView() override;

    void setModel(MainHistorySortFilterTableModel* model);

    HandMatrixGroupModel* GetHoverMatrixModel() const { return hoverMatrixModel.get(); }
    HandRangeWeightGroupModel* GetHoverWeightGroupModel() const {
        return hoverWeightGroupModel.get();
    }
    StatsModel* GetHoverStatsModel() const { return hoverStatsModel.get(); }
    // The card-removal list last handed to the hover models: ten entries, entry p for player p
    // (id p + 1).
    const EnvironmentAwareness::PlayerToCardsMap& GetHoverDiscountingCards() const {
        return hoverDiscountingCards;
    }
    WidgetToolTipEventFilter* GetToolTipFilter() const { return toolTipFilter; }

public slots:
    void selectSnapshot(const QModelIndex& index);
    void updateHoverMatrixModel(const QModelIndex& index);
    void selectRowByModelIndex(const QModelIndex& index);
    // The pop-over for a position in the view's coordinates; null where none opens.
    WidgetToolTipBase* createToolTipWidget(QWidget* parent, const QPoint& position);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    using QTableView::setModel;
    bool isShownPlayerColumn(int proxyColumn) const;
    // Points the hover models at no range, so that none keeps a node of a removed snapshot.
    void clearHoverModels();
    // Shows that node with the other players' card removal and the row's cards in the hover.
    void showInHover(backend::range::TreeRangeNode* node,
                     EnvironmentAwareness::PlayerToCardsMap cardRemoval, const std::string& board,
                     const std::string& deadcards);

    // The hovered player's range, restored from the history's stored tree; declared before the
    // hover models that point into it, so that it goes after them.
    backend::range::Tree hoverTree;
    std::unique_ptr<HandRangeWeightGroupModel> hoverWeightGroupModel;
    std::unique_ptr<HandMatrixGroupModel> hoverMatrixModel;
    std::unique_ptr<StatsModel> hoverStatsModel;
    EnvironmentAwareness::PlayerToCardsMap hoverDiscountingCards;
    MainHistorySortFilterTableModel* proxy = nullptr;
    WidgetToolTipEventFilter* toolTipFilter = nullptr;
};

}  // namespace ui

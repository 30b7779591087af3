#pragma once

// The panel of the dock section "Board Hit Evaluation": how the checked players' ranges hit the
// board, as a category tree (made hands, draws, combo draws in coloured selection groups) with
// per player the hit combinations, hit frequencies and, on request, equities of every category.
// The user chooses the board to evaluate (the current one, or random flops, turns or rivers that
// complete it), the players, the group schema and what the cells show; small scenarios (at most
// two players, the current board, no equities) are evaluated again after every change. The logic
// lives in BoardHitViewControllerPrivate.

#include <QWidget>
#include <memory>

namespace ui {

class BoardHitEvaluationModel;
class BoardHitViewControllerPrivate;
class CardSelectionTableModel;
class MainModelController;
class PlayerNameModel;

class BoardHitViewController : public QWidget {
    Q_OBJECT

public:
    BoardHitViewController(BoardHitEvaluationModel& model, const PlayerNameModel& names,
                           const CardSelectionTableModel& cards, MainModelController& controller,
                           QWidget* parent = nullptr);
    // Writes the tree into its schema, stores the schemas and cancels the evaluation.
    ~BoardHitViewController() override;

    // Redraws the board images and reloads the scene (theme switch).
    void updateStyle();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    // A result that arrived while the panel was hidden (another dock tab) is announced now.
    void showEvent(QShowEvent* event) override;

private:
    friend class BoardHitViewControllerPrivate;
    std::unique_ptr<BoardHitViewControllerPrivate> d;
};

}  // namespace ui

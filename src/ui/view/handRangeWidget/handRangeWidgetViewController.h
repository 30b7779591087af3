#pragma once

// The compact range editor of a player dock: the player's active range as a hand matrix with the
// weight-group colours, the Clear / Inverse / Add-remainder buttons, the range line (its tooltip
// gives the range's figures), a pop-up of the player's range tree for picking another node, and a
// button that asks for the player's range manipulation window. Every completed edit (matrix
// release, submitted text, a button) stores one history snapshot of the player's range tree; the
// widget remembers which node was active for each snapshot it stored, so that undo and redo bring
// that node back.

#include <QString>
#include <QWidget>
#include <memory>

namespace backend::range {
class TreeRangeNode;
}
namespace backend::serialization {
struct MainHistorySnapshot;
}

namespace ui {

class CustomRangeTreeModelController;
class HandMatrixView;
class HandRangeButtons;
class HandRangeLine;
class HandRangeModelController;
class HandRangeTreeHover;
class HandRangeWidgetViewControllerPrivate;
class MainModelController;
class StatsModel;
class StyledIconButton;

class HandRangeWidgetViewController : public QWidget {
    Q_OBJECT

public:
    // The controller must be one of the main model controller's ten global players' (else
    // ui::LogicError). The personal range tree's controller is accepted for the caller's
    // convenience and not used.
    HandRangeWidgetViewController(HandRangeModelController& handRangeModelController,
                                  MainModelController& mainModelController,
                                  CustomRangeTreeModelController& customRangeTreeModelController,
                                  int playerID, QWidget* parent = nullptr);
    ~HandRangeWidgetViewController() override;

    int GetPlayerID() const;

    // Records the active node of the player's tree under the snapshot's address.
    void StoreUIState(const backend::serialization::MainHistorySnapshot& snapshot);
    // Makes the node recorded for the snapshot active again; nothing when none was recorded.
    void LoadUIState(const backend::serialization::MainHistorySnapshot& snapshot);
    // Whether a node is recorded for the snapshot (entries leave with their snapshot's row).
    bool HasUIState(const backend::serialization::MainHistorySnapshot* snapshot) const;

    // Opens the pop-up of the player's range tree below the range line and returns it (it
    // deletes itself when closed).
    HandRangeTreeHover* OpenRangeTreeHover();

    // The range line's rich tooltip for the node with the given figures (the node's name is
    // escaped).
    static QString toolTipText(const backend::range::TreeRangeNode& node, const QString& rangeText,
                               const StatsModel& stats);

    HandMatrixView* GetHandMatrixView() const;
    HandRangeLine* GetRangeLine() const;
    HandRangeButtons* GetHandRangeButtons() const;
    StyledIconButton* GetRangeTreeButton() const;
    StyledIconButton* GetWindowButton() const;

signals:
    void openHandRangeManipulationWindowButtonPressed(int playerID);

private:
    friend class HandRangeWidgetViewControllerPrivate;
    std::unique_ptr<HandRangeWidgetViewControllerPrivate> d;
};

}  // namespace ui

#pragma once

#include <QWidget>
#include <array>

#include "ui/model/playerCount.h"

class QCheckBox;

namespace ui {

class PlayerNameModel;

// A vertical column of check boxes that choose which columns (or players) another view shows.
// The mask given at construction says which boxes exist; a box that was not asked for is never
// created, and every setter or query ignores it. Every box starts unchecked. Each change of a
// box's check state, by the user or through a setter, emits that box's signal with
// checked = (new state is Qt::Checked); a setter that does not change the state emits nothing.
// The player boxes carry the players' names and follow renames of the name model.
class ColumnSelectionView : public QWidget {
    Q_OBJECT

public:
    // Mask bits; combine them with |.
    enum Box : int {
        BOARD = 1,
        DEADCARDS = 2,
        DATE_TIME = 4,
        PLAYERS = 8,
        EVFE_PLAYERS = 16,
        EVFE_NODES = 32,
        EVFE_SB = 64,
        EVFE_BB = 128,
        ALL = 255,
    };

    // The name model must outlive the view.
    ColumnSelectionView(int mask, const PlayerNameModel& playerNameModel,
                        QWidget* parent = nullptr);

    // Show or hide, check or uncheck player box `player`; nothing for a player outside 0 to 9 or
    // without a box.
    void SetPlayerVisibility(int player, bool visible);
    void SetPlayerCheckState(int player, bool checked);

    // Check or uncheck the box, if it exists.
    void SetBoardCheckState(bool checked);
    void SetDeadcardsCheckState(bool checked);
    void SetDateTimeCheckState(bool checked);
    void SetEVFEPlayersCheckState(bool checked);
    void SetEVFENodesCheckState(bool checked);
    void SetEVFESBCheckState(bool checked);
    void SetEVFEBBCheckState(bool checked);

    // True when at least one existing player box is checked.
    bool IsAnyPlayerChecked() const;
    // The number of checked player boxes, 0 to 10.
    int GetNumberOfCheckedPlayers() const;

    int GetMask() const { return mask; }

    // From now on the names are cut in their middles to the width the boxes get, and the list
    // never takes its width from a name: for a list in a column of a fixed width.
    void FitNamesToWidth();

signals:
    void boardCheckStateChanged(bool checked);
    void deadCardsCheckStateChanged(bool checked);
    void dateTimeCheckStateChanged(bool checked);
    void playerCheckStateChanged(int playerID, bool checked);
    void evFePlayersCheckStateChanged(bool checked);
    void evFeNodesCheckStateChanged(bool checked);
    void evFeSBCheckStateChanged(bool checked);
    void evFeBBCheckStateChanged(bool checked);

private:
    const PlayerNameModel* playerNameModel;
    QCheckBox* boardBox = nullptr;
    QCheckBox* deadcardsBox = nullptr;
    QCheckBox* dateTimeBox = nullptr;
    std::array<QCheckBox*, NUMBER_OF_PLAYERS> playerBoxes{};
    QCheckBox* evFePlayersBox = nullptr;
    QCheckBox* evFeNodesBox = nullptr;
    QCheckBox* evFeSBBox = nullptr;
    QCheckBox* evFeBBBox = nullptr;
    int mask;

    // The players' whole names, as their boxes' tips show them.
    std::array<QString, NUMBER_OF_PLAYERS> playerNames{};
    bool fitsNamesToWidth = false;

    QCheckBox* playerBox(int player) const;
    // The box shows the name shortened, with the full name as tooltip.
    void showPlayerName(int player, const QString& name);
    // The name in its box's width: cut in its middle where the box is narrower.
    void fitPlayerName(int player);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace ui

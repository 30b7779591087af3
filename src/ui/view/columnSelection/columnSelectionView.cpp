/*
 * Builds the check boxes named by a mask, turns their state changes into the view's own signals
 * and keeps the player boxes labelled. Boxes that were not built stay null pointers, and the
 * setters and queries rely on that instead of looking at the mask again. A player's name passes
 * from the name model into a stored whole copy and from there, shortened, into the box, so each
 * new width starts from the full name.
 */
#include "ui/view/columnSelection/columnSelectionView.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/model/playerNameModel.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/textBounds.h"

namespace ui {

namespace {

// Accepts null for a box the mask left out. Qt emits stateChanged only when the state really
// changes, so setting the same state twice signals once at most.
void setChecked(QCheckBox* box, bool checked) {
    if (box != nullptr) {
        box->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace

ColumnSelectionView::ColumnSelectionView(int mask, const PlayerNameModel& playerNameModel,
                                         QWidget* parent)
    : QWidget(parent), playerNameModel(&playerNameModel), mask(mask) {
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop);

    // Creates the box when its bit is in the mask; its state change emits `emitChange(checked)`.
    auto makeBox = [this, layout, mask](int bit, const QString& text, auto emitChange) {
        // With mask 9 (BOARD and PLAYERS), 9 & 4 is 0 and no time box is made, while 9 & 1 and 9 &
        // 8 let the board and player boxes through. The cast gives both returns of the lambda the
        // same type.
        if ((mask & bit) == 0) {
            return static_cast<QCheckBox*>(nullptr);
        }
        auto* box = new QCheckBox(text, this);
        layout->addWidget(box);
        // emitChange is captured by value because the connection outlives this constructor.
        connect(box, &QCheckBox::stateChanged, this,
                [emitChange](int state) { emitChange(state == Qt::Checked); });
        return box;
    };

    dateTimeBox = makeBox(DATE_TIME, tr("Time"),
                          [this](bool checked) { emit dateTimeCheckStateChanged(checked); });
    boardBox =
        makeBox(BOARD, tr("Board"), [this](bool checked) { emit boardCheckStateChanged(checked); });
    deadcardsBox = makeBox(DEADCARDS, tr("Deadcards"),
                           [this](bool checked) { emit deadCardsCheckStateChanged(checked); });
    // One bit covers all player boxes. Each is stored before its name is shown, since
    // showPlayerName finds the box through playerBoxes.
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        playerBoxes[static_cast<size_t>(player)] = makeBox(
            PLAYERS, QString(),
            [this, player](bool checked) { emit playerCheckStateChanged(player, checked); });
        showPlayerName(player, playerNameModel.GetPlayerName(player));
    }
    evFePlayersBox = makeBox(EVFE_PLAYERS, tr("EV/FE #players"),
                             [this](bool checked) { emit evFePlayersCheckStateChanged(checked); });
    evFeNodesBox = makeBox(EVFE_NODES, tr("EV/FE #nodes"),
                           [this](bool checked) { emit evFeNodesCheckStateChanged(checked); });
    evFeSBBox = makeBox(EVFE_SB, tr("EV/FE SB"),
                        [this](bool checked) { emit evFeSBCheckStateChanged(checked); });
    evFeBBBox = makeBox(EVFE_BB, tr("EV/FE BB"),
                        [this](bool checked) { emit evFeBBCheckStateChanged(checked); });

    // The parameter of the same name hides the member, hence this->. With the view as context
    // object, the connection ends when the view is destroyed.
    connect(this->playerNameModel, &PlayerNameModel::playerNameChanged, this,
            [this](int player, const QString& name) { showPlayerName(player, name); });
}

void ColumnSelectionView::showPlayerName(int player, const QString& name) {
    if (QCheckBox* box = playerBox(player)) {
        playerNames[static_cast<size_t>(player)] = name;
        // The whole name, in lines that keep the tip within the screen, never read as markup.
        box->setToolTip(textBounds::wholeToolTip(name));
        fitPlayerName(player);
    }
}

// Shortens the name in up to two steps: first by the general rule for names, then, once
// FitNamesToWidth was called, to the pixels the box has left for text.
void ColumnSelectionView::fitPlayerName(int player) {
    QCheckBox* box = playerBox(player);
    if (box == nullptr) return;
    const QString shown =
        utility::labelHelper::elidedName(playerNames[static_cast<size_t>(player)]);
    if (!fitsNamesToWidth) {
        box->setText(utility::labelHelper::escapeMnemonic(shown));
        return;
    }
    const QFontMetrics metrics = box->fontMetrics();
    // The box's room beside its text: the indicator, its spacing and the style's margins.
    QString current = box->text();
    // The box holds a literal "&" as "&&" but draws one, so "A&&B" must be measured as "A&B".
    current.replace(QStringLiteral("&&"), QStringLiteral("&"));
    // The hint minus the text's width is the part that does not depend on the name. With a hint of
    // 120 and a text of 96, around is 24, and a box 100 wide leaves 76 pixels for the name.
    const int around = box->sizeHint().width() - metrics.horizontalAdvance(current);
    // The list never takes its width from a name: a long one is cut to the width it gets.
    box->setMinimumWidth(around + 3 * metrics.averageCharWidth());
    // A box not laid out yet shows the shortened name.
    const QString fitted =
        box->testAttribute(Qt::WA_Resized) || isVisible()
            ? textBounds::elidedToWidth(shown, metrics, std::max(0, box->width() - around))
            : shown;
    // Escaped only after the cut: cutting an escaped text could split a "&&" pair and would
    // measure characters that are not drawn.
    box->setText(utility::labelHelper::escapeMnemonic(fitted));
}

void ColumnSelectionView::FitNamesToWidth() {
    // Set before the loop, because fitPlayerName reads it to choose its mode.
    fitsNamesToWidth = true;
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) fitPlayerName(player);
}

void ColumnSelectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Starting again from the stored names lets a wider box regain letters that a narrower one had
    // lost.
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) fitPlayerName(player);
}

QCheckBox* ColumnSelectionView::playerBox(int player) const {
    // Checked before the cast to size_t, which would turn -1 into a huge index.
    if (player < 0 || player >= NUMBER_OF_PLAYERS) {
        return nullptr;
    }
    return playerBoxes[static_cast<size_t>(player)];
}

void ColumnSelectionView::SetPlayerVisibility(int player, bool visible) {
    if (QCheckBox* box = playerBox(player)) {
        // Hiding leaves the check state alone, so a hidden box that is checked still counts in
        // GetNumberOfCheckedPlayers.
        box->setVisible(visible);
    }
}

void ColumnSelectionView::SetPlayerCheckState(int player, bool checked) {
    setChecked(playerBox(player), checked);
}

void ColumnSelectionView::SetBoardCheckState(bool checked) {
    setChecked(boardBox, checked);
}
void ColumnSelectionView::SetDeadcardsCheckState(bool checked) {
    setChecked(deadcardsBox, checked);
}
void ColumnSelectionView::SetDateTimeCheckState(bool checked) {
    setChecked(dateTimeBox, checked);
}
void ColumnSelectionView::SetEVFEPlayersCheckState(bool checked) {
    setChecked(evFePlayersBox, checked);
}
void ColumnSelectionView::SetEVFENodesCheckState(bool checked) {
    setChecked(evFeNodesBox, checked);
}
void ColumnSelectionView::SetEVFESBCheckState(bool checked) {
    setChecked(evFeSBBox, checked);
}
void ColumnSelectionView::SetEVFEBBCheckState(bool checked) {
    setChecked(evFeBBBox, checked);
}

bool ColumnSelectionView::IsAnyPlayerChecked() const {
    return GetNumberOfCheckedPlayers() > 0;
}

int ColumnSelectionView::GetNumberOfCheckedPlayers() const {
    int count = 0;
    for (const QCheckBox* box : playerBoxes) {
        // Null entries occur when the mask lacks PLAYERS; the count is then 0 and
        // IsAnyPlayerChecked is false.
        if (box != nullptr && box->checkState() == Qt::Checked) {
            ++count;
        }
    }
    return count;
}

}  // namespace ui

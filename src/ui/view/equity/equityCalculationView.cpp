#include "ui/view/equity/equityCalculationView.h"

#include <QIcon>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "backend/range/handRange.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/qmlScene.h"
#include "ui/view/equity/noHandLine.h"

namespace ui {

namespace {

// The list's scene asks for its least height and takes the height left: the section's area then
// knows the whole height that the list, the words below it (wrapped at the section's width) and
// the button need, so that each gets its own room and the words lie below the list, never under
// it or its "Out of date" badge. (A scene that asked for no height of its own was given only the
// height left beside the words, kept its least height all the same and reached over them.)
class EquityCalculationViewList : public QQuickWidget {
public:
    using QQuickWidget::QQuickWidget;
    QSize sizeHint() const override { return {QQuickWidget::sizeHint().width(), minimumHeight()}; }
};

}  // namespace

EquityCalculationView::EquityCalculationView(const PlayerNameModel& names,
                                             const CardSelectionTableModel& cards, QWidget* parent)
    : QWidget(parent), playerNameModel(names), cardsModel(cards) {
    setObjectName(QStringLiteral("EquityCalculationView"));
    equityTableModel = new EquityTableModel(&playerNameModel, this);
    movie = new QMovie(QStringLiteral(":/resources/loadingCircles.gif"), QByteArray(), this);
    freshness = new ResultFreshness(this);
    freshness->FollowCards(&cardsModel, &CardSelectionTableModel::cardsChanged,
                           cardsModel.GetBoardCards(), cardsModel.GetDeadcards());
    freshness->SetStaleReason(
        tr("Out of date: these figures belong to the previous players, ranges, board or dead "
           "cards. Run the calculation again for the current ones."));
    seenTicks = tickedPlayers();

    // The list, the words below it and the button lie in an area that scrolls when the section
    // is lower than they need (a docked section may be made lower than its content's least
    // height): the words keep room of their own and are never drawn over the rows, and every
    // row can still be scrolled into view.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("equitiesScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("equitiesContent"));
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setAlignment(Qt::AlignTop);
    quickWidget = new EquityCalculationViewList(content);
    // The list takes the height left, never asking for more than its least height: the area
    // scrolls only when the section is lower than what the list, the words and the button need.
    quickWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    button = new QPushButton(tr("Calculate Equity"), content);
    noHandLabel = noHandLine::create(content);
    layout->addWidget(quickWidget, 1);
    layout->addWidget(noHandLabel);
    layout->addWidget(button, 1);

    refreshQML();
    connect(button, &QPushButton::clicked, this, &EquityCalculationView::ToggleEquityCalculation);
    connect(movie, &QMovie::frameChanged, this,
            [this](int) { button->setIcon(QIcon(movie->currentPixmap())); });
    // A tick, a range emptied or filled, a new name: who takes part, and who has no hand left.
    connect(equityTableModel, &EquityTableModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QVector<int>& roles) {
                if (updatingRows) return;
                if (roles.isEmpty() ||
                    roles.contains(EquityTableModel::EnablePlayerCalculationRole) ||
                    roles.contains(EquityTableModel::VisiblePlayerRole)) {
                    followTickedPlayers();
                }
                if (!roles.contains(EquityTableModel::EquityRole)) updateNoHandMessage();
            });
    connect(&cardsModel, &CardSelectionTableModel::cardsChanged, this,
            &EquityCalculationView::updateNoHandMessage);
}

EquityCalculationView::~EquityCalculationView() {
    if (calculationModel != nullptr) {
        calculationModel->AbortCalculation();
    }
}

void EquityCalculationView::setModel(EquityCalculationModel& model) {
    if (calculationModel != nullptr) {
        disconnect(calculationModel, nullptr, this, nullptr);
        disconnect(calculationModel, nullptr, freshness, nullptr);
    }
    calculationModel = &model;
    connect(calculationModel, &EquityCalculationModel::equityCalculationFinished, this,
            &EquityCalculationView::displayEquityFinalResults);
    connect(calculationModel, &EquityCalculationModel::interimEquityResultYielded, this,
            &EquityCalculationView::displayEquityInterimResults);
    connect(calculationModel, &EquityCalculationModel::playerRangesUpdated, this,
            &EquityCalculationView::updateRowVisibility);
    freshness->FollowRanges(calculationModel, &EquityCalculationModel::playerRangesUpdated,
                            calculationModel->GetPlayerRanges());
    updateNoHandMessage();
}

std::map<int, bool> EquityCalculationView::tickedPlayers() const {
    std::map<int, bool> ticks;
    for (int row = 0; row < EquityTableModel::NUMBER_OF_ROWS; ++row) {
        ticks[row] = playerEquityToCalculate(row);
    }
    return ticks;
}

void EquityCalculationView::followTickedPlayers() {
    std::map<int, bool> ticks = tickedPlayers();
    if (ticks == seenTicks) return;
    seenTicks = std::move(ticks);
    freshness->InputsChanged();
}

void EquityCalculationView::updateNoHandMessage() {
    std::vector<handsInPlay::TickedPlayer> players;
    std::vector<std::size_t> blocked;
    if (calculationModel != nullptr) {
        const EquityCalculationModel::PlayerToRangeMap& ranges =
            calculationModel->GetPlayerRanges();
        const QString board = cardsModel.GetBoardCards();
        const QString dead = cardsModel.GetDeadcards();
        for (int row = 0; row < EquityTableModel::NUMBER_OF_ROWS; ++row) {
            const QModelIndex index = equityTableModel->index(row, 0);
            if (!index.data(EquityTableModel::EnablePlayerCalculationRole).toBool()) continue;
            const auto found = ranges.find(row);
            players.push_back({index.data(EquityTableModel::PlayerNameRole).toString(),
                               EquityCalculationModel::HandsLeftOf(
                                   found == ranges.end() ? nullptr : found->second, board, dead)});
        }
        // Players that cannot all be dealt together are named by their rows' names.
        for (const int row : calculationModel->PlayersNotDealtTogether(tickedPlayers())) {
            int position = 0;
            for (int other = 0; other < EquityTableModel::NUMBER_OF_ROWS; ++other) {
                if (other == row) break;
                if (equityTableModel->index(other, 0)
                        .data(EquityTableModel::EnablePlayerCalculationRole)
                        .toBool())
                    ++position;
            }
            blocked.push_back(static_cast<std::size_t>(position));
        }
    }
    const handsInPlay::NoHandWords words = handsInPlay::noHandWords(players, blocked);
    noHandMessage = words.whole;
    noHandLine::show(*noHandLabel, words);
}

void EquityCalculationView::updateStyle() {
    refreshQML();
}

void EquityCalculationView::refreshQML() {
    QQuickItem* root =
        qmlScene::load(*quickWidget, QUrl(QStringLiteral("qrc:/resources/qml/EquityTableView.qml")),
                       {{QStringLiteral("equityModel"), equityTableModel},
                        {QStringLiteral("resultFreshness"), freshness}});
    // The table is never shorter than its header, one row and the strip of its "Out of date"
    // notice.
    if (root != nullptr) {
        listLeastHeight = static_cast<int>(std::ceil(root->property("minimumHeight").toDouble()));
    }
    quickWidget->setMinimumHeight(listLeastHeight);
    // The section keeps room for the list and the button; the words below the list, when they
    // show, scroll with them where the section is lower.
    if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("equitiesScrollArea"))) {
        const QLayout* layout = scroll->widget()->layout();
        const QMargins margins = layout->contentsMargins();
        scroll->setMinimumHeight(margins.top() + listLeastHeight + layout->spacing() +
                                 button->minimumSizeHint().height() + margins.bottom());
    }
}

void EquityCalculationView::endRunningState() {
    running = false;
    button->setText(tr("Calculate Equities"));
    movie->stop();
    button->setIcon(QIcon());
}

void EquityCalculationView::ToggleEquityCalculation() {
    if (calculationModel == nullptr) {
        return;
    }
    if (running) {
        const bool enumeration = runningKind == RunningKind::Enumeration;
        endRunningState();
        if (enumeration) {
            for (int row = 0; row < EquityTableModel::NUMBER_OF_ROWS; ++row) {
                equityTableModel->setData(equityTableModel->index(row, 0), 0.0,
                                          EquityTableModel::EquityRole);
            }
            // The reset figures stand for the current inputs.
            freshness->ResultShown(freshness->InputRevision());
        }
        calculationModel->AbortCalculation();
        return;
    }

    std::map<int, bool> ticked = tickedPlayers();
    // A ticked player without a hand left takes no part: with fewer than two others, nothing
    // runs, and the line below the table says why.
    const int players = static_cast<int>(calculationModel->PlayersInPlay(ticked).size());
    // Nor when the players cannot all be dealt a hand at once: the line names them.
    if (players < 2 || !calculationModel->PlayersNotDealtTogether(ticked).empty()) {
        updateNoHandMessage();
        return;
    }

    running = true;
    const QString board = cardsModel.GetBoardCards();
    const bool enumeration = players < 3 && cardsModel.GetDeadcards().isEmpty() &&
                             (board.size() < 2 || board.size() > 5);
    runningKind = enumeration ? RunningKind::Enumeration : RunningKind::MonteCarlo;
    startedRevision = freshness->InputRevision();
    button->setText(enumeration ? tr("Abort Calculation") : tr("Finish Calculation"));

    calculationModel->SetTickedRanges(std::move(ticked));
    calculationModel->StartEquityCalculations(enumeration ? EquityCalculationModel::EnumerateAll
                                                          : EquityCalculationModel::MonteCarlo);
    movie->start();
}

void EquityCalculationView::ClearResults() {
    if (running) {
        endRunningState();
        if (calculationModel != nullptr) calculationModel->AbortCalculation();
    }
    for (int row = 0; row < EquityTableModel::NUMBER_OF_ROWS; ++row) {
        equityTableModel->setData(equityTableModel->index(row, 0), 0.0,
                                  EquityTableModel::EquityRole);
    }
    freshness->Clear();
}

void EquityCalculationView::displayEquityFinalResults(
    EquityCalculationModel::PlayerToDataMap data) {
    endRunningState();
    displayEquityResults(data);
}

void EquityCalculationView::displayEquityInterimResults(
    EquityCalculationModel::PlayerToDataMap data) {
    displayEquityResults(data);
}

void EquityCalculationView::displayEquityResults(
    const EquityCalculationModel::PlayerToDataMap& data) {
    // Each row shows the figure of its own player, and only one that the job computed; the others
    // show none (not a number), whoever is ticked now.
    for (int row = 0; row < EquityTableModel::NUMBER_OF_ROWS; ++row) {
        const auto found = data.find(row);
        const double percentage = found != data.end() && found->second.computed
                                      ? found->second.equity * 100.0
                                      : std::nan("");
        equityTableModel->setData(equityTableModel->index(row, 0), percentage,
                                  EquityTableModel::EquityRole);
    }
    freshness->ResultShown(startedRevision);
}

void EquityCalculationView::updateRowVisibility(
    EquityCalculationModel::PlayerToRangeMap playerRanges) {
    updatingRows = true;
    for (const auto& [player, range] : playerRanges) {
        if (player < 0 || player >= EquityTableModel::NUMBER_OF_ROWS) {
            continue;
        }
        equityTableModel->setData(equityTableModel->index(player, 0),
                                  range != nullptr && !range->IsEmpty(),
                                  EquityTableModel::VisiblePlayerRole);
    }
    updatingRows = false;
    followTickedPlayers();
    updateNoHandMessage();
}

bool EquityCalculationView::playerEquityToCalculate(int row) const {
    const QModelIndex index = equityTableModel->index(row, 0);
    return equityTableModel->data(index, EquityTableModel::VisiblePlayerRole).toBool() &&
           equityTableModel->data(index, EquityTableModel::EnablePlayerCalculationRole).toBool();
}

}  // namespace ui

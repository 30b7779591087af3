#include "ui/view/equity/equityCalculationView.h"

#include <QIcon>
#include <QMovie>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "backend/range/handRange.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/qmlScene.h"

namespace ui {

EquityCalculationView::EquityCalculationView(const PlayerNameModel& names,
                                             const CardSelectionTableModel& cards, QWidget* parent)
    : QWidget(parent), playerNameModel(names), cardsModel(cards) {
    setObjectName(QStringLiteral("EquityCalculationView"));
    equityTableModel = new EquityTableModel(&playerNameModel, this);
    movie = new QMovie(QStringLiteral(":/resources/loadingCircles.gif"), QByteArray(), this);
    freshness = new ResultFreshness(this);
    freshness->FollowCards(&cardsModel, &CardSelectionTableModel::cardsChanged,
                           cardsModel.GetBoardCards(), cardsModel.GetDeadcards());

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop);
    quickWidget = new QQuickWidget(this);
    button = new QPushButton(tr("Calculate Equity"), this);
    layout->addWidget(quickWidget, 1);
    layout->addWidget(button, 1);

    refreshQML();
    connect(button, &QPushButton::clicked, this, &EquityCalculationView::ToggleEquityCalculation);
    connect(movie, &QMovie::frameChanged, this,
            [this](int) { button->setIcon(QIcon(movie->currentPixmap())); });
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
        quickWidget->setMinimumHeight(
            static_cast<int>(std::ceil(root->property("minimumHeight").toDouble())));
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

    running = true;
    const QString board = cardsModel.GetBoardCards();
    const bool enumeration = determineNumberOfPlayersToCalculate() < 3 &&
                             cardsModel.GetDeadcards().isEmpty() &&
                             (board.size() < 2 || board.size() > 5);
    runningKind = enumeration ? RunningKind::Enumeration : RunningKind::MonteCarlo;
    startedRevision = freshness->InputRevision();
    button->setText(enumeration ? tr("Abort Calculation") : tr("Finish Calculation"));

    std::map<int, bool> ticked;
    for (int row = 0; row < EquityTableModel::NUMBER_OF_ROWS; ++row) {
        ticked[row] = playerEquityToCalculate(row);
    }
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
    int row = 0;
    for (const auto& entry : data) {
        if (row >= EquityTableModel::NUMBER_OF_ROWS) {
            break;
        }
        equityTableModel->setData(equityTableModel->index(row, 0), entry.second.equity * 100.0,
                                  EquityTableModel::EquityRole);
        ++row;
    }
    freshness->ResultShown(startedRevision);
}

void EquityCalculationView::updateRowVisibility(
    EquityCalculationModel::PlayerToRangeMap playerRanges) {
    for (const auto& [player, range] : playerRanges) {
        if (player < 0 || player >= EquityTableModel::NUMBER_OF_ROWS) {
            continue;
        }
        equityTableModel->setData(equityTableModel->index(player, 0),
                                  range != nullptr && !range->IsEmpty(),
                                  EquityTableModel::VisiblePlayerRole);
    }
}

bool EquityCalculationView::playerEquityToCalculate(int row) const {
    const QModelIndex index = equityTableModel->index(row, 0);
    return equityTableModel->data(index, EquityTableModel::VisiblePlayerRole).toBool() &&
           equityTableModel->data(index, EquityTableModel::EnablePlayerCalculationRole).toBool();
}

int EquityCalculationView::determineNumberOfPlayersToCalculate() const {
    int count = 0;
    for (int row = 0; row < EquityTableModel::NUMBER_OF_ROWS; ++row) {
        if (playerEquityToCalculate(row)) {
            ++count;
        }
    }
    return count;
}

}  // namespace ui

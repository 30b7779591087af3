/*
 * Runs the equity evolution panel: a button starts or stops a Monte Carlo calculation whose
 * interim and final results fill one result model per player, which the QML scene draws as charts.
 * The shell widget passes its calls to a private part that builds the widgets, connects the
 * signals and keeps the ticks. A start records the input revision, and each result is reported to
 * the freshness object with that revision. State for the scene travels as context properties,
 * which are set before the signal that makes the scene read them. The models passed in are used
 * through plain pointers and must outlive the panel.
 */
#include "ui/view/equity/equityEvolutionViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QVBoxLayout>

#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equity/equityEvolutionCalculationModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/qmlScene.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/equity/equityEvolutionSceneInterface.h"
#include "ui/view/equity/equityEvolutionViewControllerPrivate.h"

namespace ui {

namespace {

const QUrl kEvolutionSceneUrl(QStringLiteral("qrc:/resources/qml/EquityEvolutionGraphGrid.qml"));

}  // namespace

EquityEvolutionViewController::EquityEvolutionViewController(
    PlayerNameModel* playerNames, EquityEvolutionCalculationModel* calculationModel,
    CardSelectionTableModel* cardModel, QWidget* parent)
    : QWidget(parent),
      d(new EquityEvolutionViewControllerPrivate(this, playerNames, calculationModel, cardModel)) {}

// The delegated constructor builds the private part first, so d and its freshness object exist
// when the body connects the controller to them.
EquityEvolutionViewController::EquityEvolutionViewController(
    PlayerNameModel* playerNames, EquityEvolutionCalculationModel* calculationModel,
    CardSelectionTableModel* cardModel, MainModelController* mainModelController, QWidget* parent)
    : EquityEvolutionViewController(playerNames, calculationModel, cardModel, parent) {
    if (mainModelController != nullptr) {
        // The controller hands every change of the players' ranges to the equity model.
        if (const EquityCalculationModel* equity =
                mainModelController->GetEquityCalculationModel()) {
            // The current ranges are passed along as the starting point for later change signals.
            d->freshness->FollowRanges(equity, &EquityCalculationModel::playerRangesUpdated,
                                       equity->GetPlayerRanges());
        }
        // Another document is shown: the bars go, as before any evaluation.
        connect(mainModelController, &MainModelController::documentReplaced, d,
                [this] { d->clearResults(); });
        // Looked up anew at each start, so a calculation gets the node that is current then. The
        // result points into the node and is no copy, and the controller is captured as a plain
        // pointer that must stay valid as long as this source is used.
        d->rangeSource = [mainModelController](int player) -> const backend::range::HandRange* {
            const backend::range::TreeRangeNode* node =
                mainModelController->GetGlobalPlayerRange(player);
            return node != nullptr ? &node->GetRange() : nullptr;
        };
    }
}

// The private part has no QObject parent, so it is deleted by hand. This happens before the
// QWidget destructor deletes the child widgets, so the calculation is stopped while they still
// exist.
EquityEvolutionViewController::~EquityEvolutionViewController() {
    delete d;
}

void EquityEvolutionViewController::SetPlayerRangeSource(PlayerRangeSource source) {
    d->rangeSource = std::move(source);
}

void EquityEvolutionViewController::updateStyle() {
    d->updateStyle();
}

ResultFreshness* EquityEvolutionViewController::GetResultFreshness() const {
    return d->freshness;
}

EquityEvolutionViewControllerPrivate::EquityEvolutionViewControllerPrivate(
    EquityEvolutionViewController* shell, PlayerNameModel* names,
    EquityEvolutionCalculationModel* calculation, CardSelectionTableModel* cards)
    : owner(shell), playerNames(names), calculationModel(calculation), cardModel(cards) {
    // Registers the pointer type under its qualified name, so that the meta-type system can find
    // it by that name.
    qRegisterMetaType<EquityEvolutionPlayerResultModel*>("ui::EquityEvolutionPlayerResultModel*");
    freshness = new ResultFreshness(owner);
    if (cardModel != nullptr) {
        freshness->FollowCards(cardModel, &CardSelectionTableModel::cardsChanged,
                               cardModel->GetBoardCards(), cardModel->GetDeadcards());
    }

    evaluateButton = new QPushButton(tr("Evaluate"), owner);
    evaluateButton->setObjectName(QStringLiteral("evaluateButton"));
    loadingAnimation =
        new QMovie(QStringLiteral(":/resources/loadingCircles.gif"), QByteArray(), owner);
    playerList = new ColumnSelectionView(ColumnSelectionView::PLAYERS, *playerNames, owner);
    playerList->setObjectName(QStringLiteral("playerList"));
    // The ticks are set before playerCheckStateChanged is connected below, so this loop does not
    // run the slot. The map already holds these values: players 0 and 1 start ticked.
    for (const auto& [player, ticked] : playersToEvaluate) {
        playerList->SetPlayerCheckState(player, ticked);
    }
    quickWidget = new QQuickWidget(owner);
    quickWidget->setObjectName(QStringLiteral("evolutionScene"));
    quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    // A child after the scene's widget: it outlives the scene that handles its requests.
    sceneInterface = new EquityEvolutionSceneInterface(owner);
    // Needs the freshness object, the scene's widget and the scene interface, so it comes after
    // all three are created.
    refreshQML();

    auto* column = new QWidget(owner);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->addWidget(evaluateButton, 0);
    columnLayout->addWidget(new QLabel(tr("Players"), column), 0);
    columnLayout->addWidget(playerList, 1);
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(column, 0);
    layout->addWidget(quickWidget, 1);

    connect(evaluateButton, &QPushButton::clicked, this,
            &EquityEvolutionViewControllerPrivate::toggleEvaluation);
    connect(calculationModel, &EquityEvolutionCalculationModel::interimResultYielded, this,
            [this](const backend::intensiveCalculations::EquityEvolutionResult& result) {
                updateResultModels(result);
            });
    connect(calculationModel, &EquityEvolutionCalculationModel::calculationFinished, this,
            [this](const backend::intensiveCalculations::EquityEvolutionResult& result) {
                // The button returns to its idle state here only for the final result; interim
                // results leave the stop text and the animation in place.
                resetButtonAppearances();
                updateResultModels(result);
            });
    connect(playerList, &ColumnSelectionView::playerCheckStateChanged, this,
            &EquityEvolutionViewControllerPrivate::playerCheckStateChanged);
    // While a calculation runs the button must keep its stop function, so a board change touches
    // it only when idle.
    connect(cardModel, &CardSelectionTableModel::cardsChanged, this, [this] {
        if (!calculationModel->IsCalculationRunning()) {
            resetButtonAppearances();
        }
    });
    connect(loadingAnimation, &QMovie::frameChanged, this,
            [this] { evaluateButton->setIcon(QIcon(loadingAnimation->currentPixmap())); });
    // The player list follows renames itself.
    connect(playerNames, &PlayerNameModel::playerNameChanged, this,
            [this] { updatePlayerNamesInQML(); });
    // The zero timer leaves the signal handler before the charts are rebuilt, and the data is
    // requested 100 ms later, so that it reaches the charts after the rebuild was asked for. With
    // this as context, neither timer fires once the private part is gone.
    connect(quickWidget->quickWindow(), &QQuickWindow::sceneGraphInitialized, this, [this] {
        QTimer::singleShot(0, this, [this] {
            emit sceneInterface->forceReloadRequested();
            QTimer::singleShot(100, this, [this] { emit sceneInterface->dataUpdateRequested(); });
        });
    });
    // Replaces the initial text with the one that fits the current board.
    resetButtonAppearances();
}

EquityEvolutionViewControllerPrivate::~EquityEvolutionViewControllerPrivate() {
    calculationModel->StopCalculation();
}

void EquityEvolutionViewControllerPrivate::refreshQML() {
    // The scene gets plain pointers to the elements of the member array. The array has a fixed
    // size, so the addresses stay the same over reloads.
    QVariantList models;
    for (auto& model : resultModels) {
        models << QVariant::fromValue(static_cast<QObject*>(&model));
    }
    // The scene's bindings read all of them from the start.
    qmlScene::load(*quickWidget, kEvolutionSceneUrl,
                   {{QStringLiteral("resultModels"), models},
                    {QStringLiteral("resultFreshness"), freshness},
                    {QStringLiteral("playerNames"), QVariantList()},
                    {QStringLiteral("playersToEvaluate"), QVariantList()},
                    {EquityEvolutionSceneInterface::contextName, sceneInterface}});
    // Without a root object the scene did not load, and there is nothing that could handle the
    // requests.
    if (quickWidget->rootObject() != nullptr) sceneInterface->requireHandled();
    // The load started with empty lists for names and ticks; these two calls put in the real
    // values, also after a reload for a new style.
    updatePlayerNamesInQML();
    updatePlayersToEvaluateInQML();
}

void EquityEvolutionViewControllerPrivate::resetButtonAppearances() {
    loadingAnimation->stop();
    evaluateButton->setIcon(QIcon());
    evaluateButton->setEnabled(true);
    // The board is a string with two characters per card: length 6 is a flop, so the turns are
    // evaluated, and length 8 is a turn, so the rivers are. Any other length, such as 0 or 10,
    // disables the button.
    switch (cardModel->GetBoardCards().size()) {
        case 6:
            evaluateButton->setText(tr("Evaluate turns"));
            break;
        case 8:
            evaluateButton->setText(tr("Evaluate rivers"));
            break;
        default:
            evaluateButton->setText(tr("Please select board cards"));
            evaluateButton->setEnabled(false);
            break;
    }
}

// The same button starts and stops. On a stop its appearance is reset here directly, without
// waiting for calculationFinished.
void EquityEvolutionViewControllerPrivate::toggleEvaluation() {
    if (calculationModel->IsCalculationRunning()) {
        calculationModel->StopCalculation();
        resetButtonAppearances();
        return;
    }
    evaluateButton->setText(tr("Finish evaluation"));
    loadingAnimation->start();
    // Taken before the start: if ranges or cards change while the calculation runs, its results
    // still count for the inputs it began with.
    startedRevision = freshness->InputRevision();
    EquityEvolutionCalculationModel::PlayerToRangeMap ranges;
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        const auto ticked = playersToEvaluate.find(player);
        const bool evaluate = ticked != playersToEvaluate.end() && ticked->second;
        // Each player gets an entry, and null stands for taking no part. With only players 0 and 1
        // ticked, those two get the range from the source and the others null; without a source
        // all are null.
        ranges[player] = evaluate && rangeSource ? rangeSource(player) : nullptr;
    }
    calculationModel->StartCalculations(ranges, EquityEvolutionCalculationModel::MonteCarlo);
}

void EquityEvolutionViewControllerPrivate::updatePlayerNamesInQML() {
    QVariantList names;
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        // Whole: each chart cuts its title to its own width.
        names << playerNames->GetPlayerName(player);
    }
    // The property must be set before the signal, because the scene reads it while handling the
    // request.
    quickWidget->rootContext()->setContextProperty(QStringLiteral("playerNames"), names);
    emit sceneInterface->playerNamesUpdateRequested();
}

void EquityEvolutionViewControllerPrivate::updatePlayersToEvaluateInQML() {
    QVariantList ticked;
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        const auto found = playersToEvaluate.find(player);
        ticked << (found != playersToEvaluate.end() && found->second);
    }
    quickWidget->rootContext()->setContextProperty(QStringLiteral("playersToEvaluate"), ticked);
    emit sceneInterface->playersToEvaluateUpdateRequested();
}

// Interim and final results both come through here. The result is indexed by player and needs an
// entry for each result model.
void EquityEvolutionViewControllerPrivate::updateResultModels(
    const backend::intensiveCalculations::EquityEvolutionResult& result) {
    for (std::size_t player = 0; player < resultModels.size(); ++player) {
        resultModels[player].Update(result[player]);
    }
    freshness->ResultShown(startedRevision);
}

// Stops before emptying the models, so that the old calculation does not go on filling them. A
// default result empties each model, and the freshness is cleared last to match the blank charts.
void EquityEvolutionViewControllerPrivate::clearResults() {
    if (calculationModel->IsCalculationRunning()) calculationModel->StopCalculation();
    resetButtonAppearances();
    for (auto& model : resultModels) model.Update({});
    freshness->Clear();
}

// A player outside the range is ignored. A tick changes the charts shown at once, but a running
// calculation keeps the ranges it was started with; the new tick counts from the next start.
void EquityEvolutionViewControllerPrivate::playerCheckStateChanged(int player, bool ticked) {
    if (player < 0 || player >= NUMBER_OF_PLAYERS) {
        return;
    }
    playersToEvaluate[player] = ticked;
    updatePlayersToEvaluateInQML();
}

}  // namespace ui

/*
 * Judges an answer while the state is being built, then waits for one of two buttons. The
 * constructor first makes sure that the session, its last item and its training set exist; if not,
 * it calls leaveLater and returns without verdict or buttons. Otherwise isCorrect decides, the
 * result goes into the session's item, and buildBar adds the buttons. Both ways on pass handOver a
 * function that creates the next state, so that state is built only when the function is called.
 */
#include "ui/view/rangeTrainer/trainingTrainingInterimResultViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "backend/intensiveCalculations/cards.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingStateWidgets.h"
#include "ui/view/rangeTrainer/trainingTrainingResultViewController.h"
#include "ui/view/rangeTrainer/trainingTrainingViewController.h"

namespace ui {

TrainingTrainingInterimResultViewController::TrainingTrainingInterimResultViewController(
    MainModelController& mainController, TrainingSetModel& sets, TrainingSessionModel& sessions,
    int row, backend::rangeTrainer::TrainingScenario scenario, backend::rangeTrainer::Action chosen,
    int number, int count, QWidget* parent)
    : TrainingItemStateBase(mainController, sets, sessions, row, number, count, parent) {
    backend::rangeTrainer::TrainingSession* const session = this->session();
    // The item list must not be empty, because back() below needs at least one element.
    if (session == nullptr || session->trainingItems.empty()) {
        leaveLater("Session does not exist.");
        return;
    }
    if (setModel.GetTrainingSet(session->trainingSet) == nullptr) {
        leaveLater("Training set not found.");
        return;
    }
    // A reference, so that setting successful below changes the session's own item and the result
    // page can count it.
    backend::rangeTrainer::TrainingItem& item = session->trainingItems.back();
    bool correct = false;
    // Without the catch an exception from reading the hand would leave the constructor, and the
    // user would get no verdict and no way on.
    try {
        correct = isCorrect(
            scenario,
            backend::intensiveCalculations::getBoardFromNonSeperatedString(item.dealtHand), chosen);
    } catch (const std::exception&) {
        correct = false;  // a hand that is no hand has no correct answer
    }
    item.successful = correct;

    auto* verdict = trainingStateWidgets::createTitle(
        correct ? tr("Correct answer.") : tr("Wrong answer."), 30, this);
    verdict->setObjectName(QStringLiteral("verdict"));
    verdict->setStyleSheet(correct ? QStringLiteral("color:#00aa00;")
                                   : QStringLiteral("color:#ff0000;"));
    layout->addWidget(verdict);
    buildBar();
}

TrainingTrainingInterimResultViewController::~TrainingTrainingInterimResultViewController() =
    default;

void TrainingTrainingInterimResultViewController::updateStyle() {}

bool TrainingTrainingInterimResultViewController::isCorrect(
    const backend::rangeTrainer::TrainingScenario& scenario, unsigned long long hand,
    backend::rangeTrainer::Action chosen) {
    // The search does not stop at the first range that holds the hand, so a hand can have several
    // correct answers: with actions {A, B} and the hand in both ranges, A and B both count. A hand
    // in none of the ranges makes every answer wrong. A null node is skipped and the search goes
    // on.
    for (std::size_t i = 0; i < scenario.actionForReactionRangeIndex.size(); ++i) {
        const backend::range::TreeRangeNode* reaction = scenario.GetReactionRangeNode(i);
        if (reaction != nullptr && scenario.actionForReactionRangeIndex[i] == chosen &&
            reaction->GetRange().ContainsHand(hand)) {
            return true;
        }
    }
    return false;
}

void TrainingTrainingInterimResultViewController::buildBar() {
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    auto* continueButton = new QPushButton(tr("Continue... (C)"), bar);
    continueButton->setObjectName(QStringLiteral("continueButton"));
    continueButton->setToolTip(tr("Continue... (press C on your keyboard)"));
    // The key clicks the button, so keyboard and mouse both end in continueTraining.
    shortcuts.AddMapping(Qt::Key_C, continueButton);
    auto* abortButton = new QPushButton(tr("Abort training session"), bar);
    abortButton->setObjectName(QStringLiteral("abortButton"));
    abortButton->setFlat(true);
    abortButton->setStyleSheet(
        QStringLiteral("border-style:none;color:#ff0000;background-color:transparent;"));
    barLayout->addWidget(continueButton);
    barLayout->addWidget(abortButton);
    // The stretching spacer takes the spare width and keeps the buttons on the left.
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(bar);
    connect(continueButton, &QPushButton::clicked, this,
            &TrainingTrainingInterimResultViewController::continueTraining);
    connect(abortButton, &QPushButton::clicked, this,
            &TrainingTrainingInterimResultViewController::abortTraining);
}

void TrainingTrainingInterimResultViewController::continueTraining() {
    // Item numbers count from 1: with 20 items, item 19 leads to item 20, and item 20 (20 >= 20)
    // leads to the session result.
    if (itemNumber >= numberOfItems) {
        handOver([this] {
            return new TrainingTrainingResultViewController(controller, setModel, sessionModel,
                                                            sessionRow);
        });
        return;
    }
    handOver([this] {
        return new TrainingTrainingViewController(controller, setModel, sessionModel, sessionRow,
                                                  itemNumber + 1, numberOfItems);
    });
}

void TrainingTrainingInterimResultViewController::abortTraining() {
    // Once the state has handed over, a late click must not open the question, since the session
    // may already have gone on in another state.
    if (shortcuts.HandedOver()) {
        return;
    }
    // While the question is open the keys do not continue behind it (no key clicks a button
    // behind a modal window).
    const int answer = dialogHelper::question(
        this, tr("Do you really want to abort this session?"),
        tr("Do you really want to abort this training session? All results will be forgotten."),
        QMessageBox::Yes, tr("Yes"), QMessageBox::No, tr("No"));
    // Nothing has been handed over yet, so after any answer but Yes the state and its keys go on
    // as before.
    if (answer != QMessageBox::Yes) {
        return;
    }
    handOver([this] {
        // The results are forgotten, as the question promised.
        if (sessionRow >= 0 && sessionRow < sessionModel.rowCount()) {
            // Removal comes before the dashboard is created, so the dashboard starts from a model
            // without this session. It sits inside the function, so it happens only when handOver
            // calls it.
            sessionModel.removeRows(sessionRow, 1);
        }
        return new TrainingDashboardViewController(controller, setModel, sessionModel);
    });
}

}  // namespace ui

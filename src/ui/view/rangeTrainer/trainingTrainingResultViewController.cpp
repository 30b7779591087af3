/*
 * Saves the sessions, then builds the page from top to bottom: title, score, back button, and a
 * row with matrix and table. When the session row yields no session, only the title and the back
 * button appear. The button emits requestStateChange with a new dashboard, and whoever receives
 * the signal does the switch.
 */
#include "ui/view/rangeTrainer/trainingTrainingResultViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include "backend/rangeTrainer/trainingScenario.h"
#include "ui/model/rangeTrainer/trainingReportModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingStateWidgets.h"

namespace ui {

TrainingTrainingResultViewController::TrainingTrainingResultViewController(
    MainModelController& mainController, TrainingSetModel& sets, TrainingSessionModel& sessions,
    int sessionRow, QWidget* parent)
    : TrainingViewControllerStateBase(parent),
      controller(mainController),
      setModel(sets),
      sessionModel(sessions) {
    // Saving comes before the lookup, so it takes place even when no session is found, and does
    // not depend on the user pressing the back button.
    sessionModel.StoreToSettings();

    QVBoxLayout* layout =
        trainingStateWidgets::createStateLayout(tr("Training session results"), this);

    backend::rangeTrainer::TrainingSession* session =
        sessionModel.GetTrainingSession(sessionModel.index(sessionRow, 0));
    if (session != nullptr) {
        QLabel* summary = trainingStateWidgets::createTitle(summaryText(*session), 20, this);
        summary->setObjectName(QStringLiteral("summary"));
        // The summary carries <b> tags, so the format is set outright instead of being left to
        // detection.
        summary->setTextFormat(Qt::RichText);
        layout->addWidget(summary);
    }

    // The way back is there whatever was found.
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    auto* backButton = new QPushButton(tr("Back to dashboard..."), bar);
    backButton->setObjectName(QStringLiteral("backButton"));
    barLayout->addWidget(backButton);
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(bar);
    // The dashboard is created without a parent; the host adopts it when it handles the signal and
    // schedules this state for deletion.
    connect(backButton, &QPushButton::clicked, this, [this] {
        emit requestStateChange(
            new TrainingDashboardViewController(controller, setModel, sessionModel));
    });

    if (session == nullptr) {
        return;
    }
    // The list holds this session alone, so the figures leave out other sessions. As a child of
    // the page, the report is deleted with it.
    auto* report = new TrainingReportModelController({session}, setModel, this);
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(trainingStateWidgets::createMatrixView(*report, row));
    rowLayout->addWidget(trainingStateWidgets::createScenarioTable(*report, row));
    layout->addWidget(row);
}

TrainingTrainingResultViewController::~TrainingTrainingResultViewController() = default;

void TrainingTrainingResultViewController::updateStyle() {}

QString TrainingTrainingResultViewController::summaryText(
    const backend::rangeTrainer::TrainingSession& session) {
    int correct = 0;
    for (const backend::rangeTrainer::TrainingItem& item : session.trainingItems) {
        correct += item.successful ? 1 : 0;
    }
    const int total = static_cast<int>(session.trainingItems.size());
    // The factor 100.0 makes the division a floating-point one: 2 of 3 gives 66.666..., shown as
    // "66.7". Zero items are caught first, which avoids dividing by zero.
    const QString rate =
        total == 0 ? QStringLiteral("-") : QString::number(correct * 100.0 / total, 'f', 1);
    // Each arg fills the lowest marker left; the single % before </b> has no digit after it and
    // stays as text.
    return tr("You got <b>%1</b> out of <b>%2</b> items correct: <b>%3 %</b> precision.")
        .arg(correct)
        .arg(total)
        .arg(rate);
}

}  // namespace ui

/*
 * Edits a training scenario in place through combo boxes, size boxes and range rows. The
 * constructor fills the boxes from the scenario and only then connects them. From there on
 * onAfterInputChanges is the centre: it reads the boxes, rewrites the previous actions, tests
 * whether the spot can occur and renews title, sample and labels. A changed seat or first action
 * also refills the boxes that depend on it, and their signals run the same method again. Undo and
 * redo requests of the range models go to the main controller, whose applied snapshots come back
 * through onSnapshotApplied.
 */
#include "ui/view/rangeTrainer/trainingScenarioViewController.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/mainHistory.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/multiHandRangeModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/trainingDisplayHelpers.h"
#include "ui/utility/trainingHandHistoryCreator.h"
#include "ui/view/rangeTrainer/handRangeRow.h"
#include "ui/view/styledWidgets/section.h"

namespace ui {

namespace {

using backend::rangeTrainer::Action;
using backend::rangeTrainer::PlayerAction;
using backend::rangeTrainer::Position;
using backend::rangeTrainer::TrainingScenario;

// Runs once, while the program's static objects are initialised. The constructor names the
// variable only so that it counts as used.
const bool metaTypesRegistered = [] {
    qRegisterMetaType<Position>("backend::rangeTrainer::Position");
    qRegisterMetaType<Action>("backend::rangeTrainer::Action");
    qRegisterMetaType<AfterOption>("ui::AfterOption");
    return true;
}();

const QString linkButtonStyle =
    QStringLiteral("border-style:none;color:%1;background-color:transparent;")
        .arg(styleHelper::accentColour().name());

// The current entry's value; 0 when the box has none of that type.
template <typename T>
T valueOf(const QComboBox& box) {
    // A box that has just been cleared has index -1 and gives an invalid variant. Slots that run
    // in the middle of a refill therefore get the value 0 instead of failing.
    const QVariant data = box.currentData(Qt::UserRole);
    return data.isValid() && data.canConvert<T>() ? data.value<T>() : static_cast<T>(0);
}

// Selects the entry whose value equals the given one; nothing changes when none does.
template <typename T>
void select(QComboBox& box, T value) {
    const int index = box.findData(QVariant::fromValue(value), Qt::UserRole,
                                   Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Passing on the -1 of a failed search would leave the box without a current entry.
    if (index >= 0) box.setCurrentIndex(index);
}

QHBoxLayout* inputRow() {
    auto* row = new QHBoxLayout();
    row->setAlignment(Qt::AlignLeft);
    row->setContentsMargins(4, 4, 4, 4);
    return row;
}

QComboBox* comboBox(QWidget* parent, int minimumWidth, const char* name) {
    auto* box = new QComboBox(parent);
    box->setMinimumWidth(minimumWidth);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The maximum stays at Qt's default of 99.99, so a stored size of 150 shows as 99.99.
QDoubleSpinBox* sizeBox(QWidget* parent, const char* name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setSuffix(QStringLiteral("BB"));
    box->setObjectName(QLatin1String(name));
    return box;
}

// This is also the order of the entries. A refilled seat box starts on UTG, or on MP when UTG is
// left out.
const std::vector<Position> allSeats = {backend::rangeTrainer::UTG, backend::rangeTrainer::MP,
                                        backend::rangeTrainer::CO,  backend::rangeTrainer::BTN,
                                        backend::rangeTrainer::SB,  backend::rangeTrainer::BB,
                                        backend::rangeTrainer::ANY};
const std::vector<Action> allActions = {backend::rangeTrainer::BLIND, backend::rangeTrainer::CHECK,
                                        backend::rangeTrainer::RAISE, backend::rangeTrainer::CALL,
                                        backend::rangeTrainer::FOLD};
// A previous action is a raise or a call.
const std::vector<Action> notPrevious = {backend::rangeTrainer::BLIND, backend::rangeTrainer::FOLD,
                                         backend::rangeTrainer::CHECK};

}  // namespace

// Only appends, so a caller that refills a box clears it first. The first entry added to an empty
// box becomes the current one, and currentIndexChanged is emitted before the other entries exist.
void TrainingScenarioViewController::addPlayerDropdownEntries(
    QComboBox& box, const std::vector<Position>& excluded) {
    const QIcon icon(styleHelper::getStyleFilename(QStringLiteral(":/resources/player.svg")));
    for (Position seat : allSeats) {
        if (std::find(excluded.begin(), excluded.end(), seat) != excluded.end()) continue;
        box.addItem(icon, trainingDisplayHelpers::seatName(seat), QVariant::fromValue(seat));
    }
}

// The verb depends on the number of raises before it, here given as 1 or 0. With notPrevious left
// out, RAISE and CALL remain in this order, so a refilled box starts on RAISE.
void TrainingScenarioViewController::addPlayerActionDropdownEntries(
    QComboBox& box, bool afterRaise, const std::vector<Action>& excluded) {
    for (Action action : allActions) {
        if (std::find(excluded.begin(), excluded.end(), action) != excluded.end()) continue;
        box.addItem(trainingDisplayHelpers::get3rdPersonVerb(action, afterRaise ? 1 : 0, true),
                    QVariant::fromValue(action));
    }
}

TrainingScenarioViewController::TrainingScenarioViewController(
    MainModelController& mainModelController, TrainingScenario& scenario, QWidget* parent)
    : QWidget(parent), mainModelController(mainModelController), scenario(scenario) {
    (void)metaTypesRegistered;
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    section = new Section(tr("Title"), 0, this);
    frame->addWidget(section);

    // Without its three reaction ranges and its range to train a scenario cannot be edited
    // here: the editor stays an empty section.
    std::vector<backend::range::TreeRangeNode*> reactionNodes;
    // The index i stands for the same reaction in reactionNodes, reactionModel, reactionRows and
    // the scenario's actionForReactionRangeIndex; the four must keep one order.
    for (std::size_t i = 0; i < 3; ++i) reactionNodes.push_back(scenario.GetReactionRangeNode(i));
    if (std::find(reactionNodes.begin(), reactionNodes.end(), nullptr) != reactionNodes.end() ||
        scenario.GetRangeNodeToTrain() == nullptr) {
        // The pointers set below stay null and no signal is connected. This is why
        // SetRangeChangeGuard and colourRemoveButton test a pointer before they use it.
        return;
    }

    auto* content = new QVBoxLayout();
    content->setSpacing(0);

    auto* heroRow = inputRow();
    heroRow->addWidget(new QLabel(tr("Train behaviour of "), section));
    heroSeat = comboBox(section, 100, "heroSeatBox");
    addPlayerDropdownEntries(*heroSeat, {});
    heroSeat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    heroRow->addWidget(heroSeat);

    auto* firstRow = inputRow();
    firstOption = comboBox(section, 200, "firstOptionBox");
    // Blank for now: updateAfter1DropdownText writes the text, which names the hero's seat, by
    // index 0. This entry must therefore stay the first.
    firstOption->addItem(QString(), QVariant::fromValue(AfterOptionEnd));
    firstOption->addItem(tr("after"), QVariant::fromValue(AfterOptionAdd));
    firstSeat = comboBox(section, 100, "firstSeatBox");
    firstAction = comboBox(section, 100, "firstActionBox");
    firstSize = sizeBox(section, "firstSizeBox");
    firstSize->setMinimum(2);
    for (QWidget* widget : {static_cast<QWidget*>(firstOption), static_cast<QWidget*>(firstSeat),
                            static_cast<QWidget*>(firstAction), static_cast<QWidget*>(firstSize)}) {
        firstRow->addWidget(widget);
    }

    // A widget of its own, so that the whole row can be hidden at once when there is no first
    // action.
    secondRow = new QWidget(section);
    secondRow->setObjectName(QStringLiteral("secondRow"));
    auto* secondLayout = inputRow();
    secondRow->setLayout(secondLayout);
    secondOption = comboBox(secondRow, 200, "secondOptionBox");
    secondOption->addItem(tr("and that's all."), QVariant::fromValue(AfterOptionEnd));
    secondOption->addItem(tr("and"), QVariant::fromValue(AfterOptionAdd));
    secondSeat = comboBox(secondRow, 100, "secondSeatBox");
    secondAction = comboBox(secondRow, 100, "secondActionBox");
    secondSize = sizeBox(secondRow, "secondSizeBox");
    for (QWidget* widget :
         {static_cast<QWidget*>(secondOption), static_cast<QWidget*>(secondSeat),
          static_cast<QWidget*>(secondAction), static_cast<QWidget*>(secondSize)}) {
        secondLayout->addWidget(widget);
    }

    reactionModel = new MultiHandRangeModel(reactionNodes, section);
    rangeToTrainController = new HandRangeModelController(*scenario.GetRangeNodeToTrain(), this);

    // The controller's Undo and Redo are connected before onAfterInputChanges is connected to the
    // same signals, so the editor evaluates the scenario after the controller's call has returned.
    connect(reactionModel, &MultiHandRangeModel::undoTriggered, &mainModelController,
            &MainModelController::Undo);
    connect(reactionModel, &MultiHandRangeModel::redoTriggered, &mainModelController,
            &MainModelController::Redo);
    connect(rangeToTrainController, &HandRangeModelController::undoTriggered, &mainModelController,
            &MainModelController::Undo);
    connect(rangeToTrainController, &HandRangeModelController::redoTriggered, &mainModelController,
            &MainModelController::Redo);
    // Passing the toggle's present state leaves the area as it is and renews the percentage in the
    // text. The toggle is created further down, so the range must not change before that.
    connect(rangeToTrainController, &HandRangeModelController::rangeChanged, this,
            [this] { onRangeToTrainToggle(rangeToTrainToggle->isChecked()); });
    connect(reactionModel, &MultiHandRangeModel::undoTriggered, this,
            &TrainingScenarioViewController::onAfterInputChanges);
    connect(reactionModel, &MultiHandRangeModel::redoTriggered, this,
            &TrainingScenarioViewController::onAfterInputChanges);
    // An edited reaction range can decide whether the spot is possible, so title and sample are
    // worked out again.
    connect(reactionModel, &MultiHandRangeModel::rangeChanged, this,
            &TrainingScenarioViewController::onAfterInputChanges);

    connect(&mainModelController, &MainModelController::snapshotApplied, this,
            &TrainingScenarioViewController::onSnapshotApplied);
    for (std::size_t i = 0; i < 3; ++i) {
        reactionRows.push_back(new HandReactionRangeRow(
            mainModelController, reactionNodes[i], *reactionModel->GetHandRangeModelController(i),
            HandReactionRangeRow::getStoreMementoCallback(mainModelController, &scenario),
            section));
    }
    // These are first texts only: heroSeat still shows its first entry, and onAfterInputChanges
    // renews the labels once the scenario's seat is selected.
    updateReactionRowTexts();

    auto* buttonBar = new QHBoxLayout();
    buttonBar->setContentsMargins(0, 8, 0, 0);
    buttonBar->setSpacing(0);
    sampleButton = new QPushButton(tr("Show sample hand history"), section);
    sampleButton->setObjectName(QStringLiteral("sampleButton"));
    sampleButton->setCheckable(true);
    sampleButton->setStyleSheet(linkButtonStyle);
    rangeToTrainToggle = new QPushButton(section);
    rangeToTrainToggle->setObjectName(QStringLiteral("rangeToTrainToggle"));
    rangeToTrainToggle->setCheckable(true);
    rangeToTrainToggle->setStyleSheet(linkButtonStyle);
    removeButton = new QPushButton(tr("Remove scenario"), section);
    removeButton->setObjectName(QStringLiteral("removeScenarioButton"));
    removeButton->setFlat(true);
    colourRemoveButton();
    buttonBar->addWidget(sampleButton);
    buttonBar->addWidget(rangeToTrainToggle);
    buttonBar->addStretch();
    buttonBar->addWidget(removeButton);

    sampleText = new QTextEdit(section);
    sampleText->setObjectName(QStringLiteral("sampleText"));
    sampleText->setReadOnly(true);
    sampleText->hide();
    // The sample ends with the action line, the spot itself: the box grows with its text so
    // that the line shows without scrolling.
    connect(sampleText->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, sampleText,
            [this](const QSizeF& size) {
                // The text's height is rounded up and the frame added above and below: 100.3 with
                // a frame of 1 gives 101 + 2 = 103.
                const int height =
                    static_cast<int>(std::ceil(size.height())) + 2 * sampleText->frameWidth();
                // A report of an unchanged height ends here, so it does not set off another round
                // of layout.
                if (height == sampleText->minimumHeight()) return;
                sampleText->setMinimumHeight(height);
                section->updateHeights();
            });

    rangeToTrainArea = new QWidget(section);
    rangeToTrainArea->setObjectName(QStringLiteral("rangeToTrainArea"));
    auto* areaLayout = new QVBoxLayout(rangeToTrainArea);
    areaLayout->addWidget(
        new QLabel(tr("Exclude hands if the answer for them is trivial."), rangeToTrainArea));
    // The callback keeps references to the main controller and the scenario, so both must outlive
    // the row.
    rangeToTrainRow = new HandRangeRow(
        mainModelController, scenario.GetRangeNodeToTrain(), rangeToTrainController,
        [&mainModelController, &scenario] {
            return storeTrainingScenarioState(mainModelController, scenario);
        },
        rangeToTrainArea);
    areaLayout->addWidget(rangeToTrainRow);
    rangeToTrainArea->hide();

    content->addLayout(heroRow);
    content->addLayout(firstRow);
    content->addWidget(secondRow);
    // An empty label serves as a blank line between the spot and its ranges.
    content->addWidget(new QLabel(section));
    content->addWidget(new QLabel(tr("Define the ranges in this spot:"), section));
    for (HandReactionRangeRow* row : reactionRows) content->addWidget(row);
    content->addLayout(buttonBar);
    content->addWidget(sampleText);
    content->addWidget(rangeToTrainArea);
    section->setContentLayout(*content);
    connect(sampleButton, &QPushButton::toggled, this,
            &TrainingScenarioViewController::onSampleToggle);
    connect(rangeToTrainToggle, &QPushButton::toggled, this,
            &TrainingScenarioViewController::onRangeToTrainToggle);
    // The click is only passed on as a signal; the editor does not remove the scenario itself.
    connect(removeButton, &QPushButton::clicked, this,
            &TrainingScenarioViewController::requestTrainingScenarioRemoval);

    // The boxes show the scenario before any of their signals is connected; the size boxes
    // clamp what they cannot show.
    select(*heroSeat, scenario.position);
    // The entries must exist before select can find the stored values among them.
    addPlayerDropdownEntries(*firstSeat, {});
    addPlayerActionDropdownEntries(*firstAction, false, notPrevious);
    if (scenario.previousActions.empty()) {
        select(*firstOption, AfterOptionEnd);
    } else {
        select(*firstOption, AfterOptionAdd);
        const PlayerAction& first = scenario.previousActions[0];
        select(*firstSeat, first.position);
        // A stored action that the box does not offer, such as a check, leaves it on RAISE, and
        // the call of onAfterInputChanges below writes that into the scenario.
        select(*firstAction, first.action);
        firstSize->setValue(first.size);
    }
    // Both calls read the first row's boxes, so they follow its selection. They also clear the
    // second row's boxes, so they precede the selection there.
    updateAfter2PlayerDropdown();
    updateAfter2PlayerActionDropdown();
    if (scenario.previousActions.size() < 2) {
        select(*secondOption, AfterOptionEnd);
    } else {
        select(*secondOption, AfterOptionAdd);
        const PlayerAction& second = scenario.previousActions[1];
        select(*secondSeat, second.position);
        select(*secondAction, second.action);
        secondSize->setValue(second.size);
    }

    // Slots of one signal run in the order of connection: the scenario first takes the new
    // input, then the dependent boxes are refilled (which changes the scenario again).
    const auto boxChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    for (QComboBox* box :
         {firstOption, heroSeat, firstSeat, firstAction, secondOption, secondSeat, secondAction}) {
        connect(box, boxChanged, this, &TrainingScenarioViewController::onAfterInputChanges);
    }
    connect(heroSeat, boxChanged, this,
            &TrainingScenarioViewController::onPlayerToTrainDropdownChange);
    const auto sizeChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(firstSize, sizeChanged, this, &TrainingScenarioViewController::onAfterInputChanges);
    connect(secondSize, sizeChanged, this, &TrainingScenarioViewController::onAfterInputChanges);
    // Writes what the boxes show (clamped sizes included) into the scenario at once.
    onAfterInputChanges();
    // The toggle starts unchecked and emits nothing by itself; this call gives it its first text.
    onRangeToTrainToggle(false);
    // A new first seat refills two boxes: the second seat, which must not offer the same seat
    // again, and the first action.
    connect(firstSeat, boxChanged, this,
            &TrainingScenarioViewController::updateAfter2PlayerDropdown);
    connect(firstSeat, boxChanged, this,
            &TrainingScenarioViewController::updateAfter1PlayerActionDropdown);
    connect(firstAction, boxChanged, this,
            &TrainingScenarioViewController::updateAfter2PlayerActionDropdown);
    // The refill puts the second action back on its first entry, so a newly chosen second seat
    // starts with a raise.
    connect(secondSeat, boxChanged, this,
            &TrainingScenarioViewController::updateAfter2PlayerActionDropdown);
}

TrainingScenarioViewController::~TrainingScenarioViewController() = default;

void TrainingScenarioViewController::SetRangeChangeGuard(
    const HandRangeModelController::ChangeGuard& guard) {
    // An editor left empty (a scenario it cannot show) has no ranges to guard.
    if (rangeToTrainController == nullptr) return;
    rangeToTrainController->SetChangeGuard(guard);
    for (std::size_t i = 0; i < 3; ++i) {
        if (auto controller = reactionModel->GetHandRangeModelController(i))
            (*controller)->SetChangeGuard(guard);
    }
}

void TrainingScenarioViewController::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) colourRemoveButton();
}

void TrainingScenarioViewController::colourRemoveButton() {
    // A palette change can arrive through changeEvent in an editor that was left empty and has no
    // such button.
    if (removeButton == nullptr) return;
    // The editor stands on its section's background, the palette's light colour.
    const QString red =
        styleHelper::readableNameOn(QColor(0xff, 0x00, 0x00), palette().color(QPalette::Light),
                                    styleHelper::secondaryTextContrast);
    removeButton->setStyleSheet(
        QStringLiteral("border-style:none;color:%1;background-color:transparent;").arg(red));
}

TrainingScenario* TrainingScenarioViewController::GetTrainingScenarioToModify() const {
    return &scenario;
}

// A new hero seat resets the rows before it through a chain of signals. The refilled first seat
// box lands on UTG, which refills the second seat box without UTG, so that it lands on MP, and
// both action boxes, which land on RAISE.
void TrainingScenarioViewController::onPlayerToTrainDropdownChange(int) {
    updateAfter1DropdownText();
    // The method onAfterInputChanges does not store the hero's seat, and it has already run for
    // this change with the old one. The seat must be set before the refill below, whose signals
    // run that method again with the new seat.
    scenario.position = valueOf<Position>(*heroSeat);
    updateAfter1PlayerDropdown();
}

void TrainingScenarioViewController::updateAfter1DropdownText() {
    firstOption->setItemText(0, tr("with %1 being first-in.").arg(heroSeat->currentText()));
}

// Brings the scenario's previous actions and all dependent displays in line with the boxes. It can
// re-enter itself: raising the second size's minimum may change its value, which emits
// valueChanged. With a visible first size of 3 that minimum is 2 * 3 - 1 = 5, the raise to 3 plus
// its increment of 2 over the big blind; after a call the first size is hidden and the minimum is
// 2.
void TrainingScenarioViewController::onAfterInputChanges() {
    auto& actions = scenario.previousActions;
    const bool withFirst = valueOf<AfterOption>(*firstOption) == AfterOptionAdd;
    if (!withFirst) {
        firstSeat->hide();
        firstAction->hide();
        firstSize->hide();
        // A second action cannot stand without a first, so its row goes too and the whole list is
        // cleared.
        secondRow->hide();
        actions.clear();
    } else {
        firstSeat->show();
        firstAction->show();
        secondRow->show();
        firstSize->setVisible(valueOf<Action>(*firstAction) == backend::rangeTrainer::RAISE);
        // The new element only makes room; the next statement overwrites it with the boxes'
        // values.
        if (actions.empty()) actions.emplace_back();
        // The size is stored for a call as well, although its box is then hidden.
        actions[0] = PlayerAction{valueOf<Position>(*firstSeat), valueOf<Action>(*firstAction),
                                  firstSize->value()};

        if (valueOf<AfterOption>(*secondOption) != AfterOptionAdd) {
            secondSeat->hide();
            secondAction->hide();
            secondSize->hide();
            // Drops the second action but keeps the first, which was written just above.
            if (actions.size() >= 2) actions.resize(1);
        } else {
            secondSeat->show();
            secondAction->show();
            secondSize->setVisible(valueOf<Action>(*secondAction) == backend::rangeTrainer::RAISE);
            if (actions.size() < 2) actions.resize(2);
            actions[1] = PlayerAction{valueOf<Position>(*secondSeat),
                                      valueOf<Action>(*secondAction), secondSize->value()};
        }
    }
    updateAfter1DropdownText();
    // A re-raise is at least the first raise plus its increment (may change the second size,
    // which runs this once more).
    secondSize->setMinimum(firstSize->isVisible() ? 2 * firstSize->value() - 1 : 2);

    // The spot itself, or the first of its variations that can occur.
    std::optional<TrainingScenario> variation;
    // Points either to the scenario or into variation. The loop below must therefore stop at its
    // first match, as another assignment to variation would replace the spot found.
    const TrainingScenario* spot = nullptr;
    const int variations = scenario.GetVariationCount();
    if (variations == 1) {
        if (scenario.IsPossible()) spot = &scenario;
    } else if (!scenario.actionForReactionRangeIndex.empty() &&
               !scenario.AllReactionRangesEmpty()) {
        // (Every variation has the same, empty, reaction ranges otherwise: none can occur.)
        for (int i = 0; i < variations; ++i) {
            // Variations are built one at a time and tried in index order, so the sample shows the
            // possible one with the lowest index.
            variation = scenario.CreateVariation(i);
            if (variation->IsPossible()) {
                spot = &*variation;
                break;
            }
        }
    }
    if (spot != nullptr) {
        // A changed text height reaches the section through the document's size signal connected
        // in the constructor. The title below is made from the scenario itself, not from the
        // variation shown here.
        sampleText->setText(trainingHandHistoryCreator::createRandom(*spot, 0));
        updateTitle();
    } else {
        // The colour markup is put in as arguments, which keeps it out of the text to translate.
        sampleText->setText(
            tr("%1Unsupported or impossible training scenario%2")
                .arg(QStringLiteral("<span style='color:red'>"), QStringLiteral("</span>")));
        section->setTitle(tr("Invalid scenario"));
    }
    updateReactionRowTexts();
    // The rows shown or hidden above change the content's height: the section follows at once,
    // or the boxes of a newly shown row are squeezed into the old height.
    section->updateHeights();
}

void TrainingScenarioViewController::updateTitle() {
    section->setTitle(trainingDisplayHelpers::getScenarioTitle(scenario));
}

// Labels each row with the hero's seat and the verb of its reaction. Both the seat and the number
// of raises before the hero come from the boxes, so this runs after each evaluation of the input.
void TrainingScenarioViewController::updateReactionRowTexts() {
    const auto& reactions = scenario.actionForReactionRangeIndex;
    // With fewer than three reactions the rows could not all be given a verb, so every label is
    // blanked instead of reading past the end.
    if (reactions.size() < 3) {
        for (HandReactionRangeRow* row : reactionRows) row->SetLabelText(QString());
        return;
    }
    // The count chooses the verb's form: a raise and a call before the hero give 1, two raises
    // give 2, and no previous action gives 0.
    const int raises = static_cast<int>(std::count_if(
        scenario.previousActions.begin(), scenario.previousActions.end(),
        [](const PlayerAction& a) { return a.action == backend::rangeTrainer::RAISE; }));
    for (std::size_t i = 0; i < reactionRows.size(); ++i) {
        reactionRows[i]->SetLabelText(
            heroSeat->currentText() + QLatin1Char(' ') +
            trainingDisplayHelpers::get3rdPersonVerb(reactions[i], raises, false) +
            QStringLiteral(": "));
    }
}

void TrainingScenarioViewController::onRangeToTrainToggle(bool checked) {
    rangeToTrainArea->setVisible(checked);
    // The model gives a fraction: 0.4567 becomes 45.67 and is shown as "45.7". In the texts below
    // the second percent sign is the literal one that follows the number.
    const QString percentage = QString::number(
        rangeToTrainController->GetStatsModel()->GetUndiscountedRangePercentage() * 100, 'f', 1);
    rangeToTrainToggle->setText(checked ? tr("Hide area of hands to train (%1%)").arg(percentage)
                                        : tr("Change hands to train (%1%)").arg(percentage));
    // Showing or hiding the area reaches the layout through posted events. They are handled here
    // so that updateHeights measures the new height, while user input is held back so that no
    // click re-enters the editor in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    section->updateHeights();
}

void TrainingScenarioViewController::onSampleToggle(bool checked) {
    // The text is kept up to date while hidden, so it only has to be shown.
    sampleText->setVisible(checked);
    sampleButton->setText(checked ? tr("Hide sample hand history")
                                  : tr("Show sample hand history"));
    // As with the range area, pending layout events must be handled before the section measures
    // its content.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    section->updateHeights();
}

void TrainingScenarioViewController::updateAfter1PlayerDropdown() {
    // Clearing emits a change to index -1, so the connected slots already run once on the empty
    // box and again when the first entry arrives.
    firstSeat->clear();
    // No seat is left out, so the hero's own seat can be chosen here too.
    addPlayerDropdownEntries(*firstSeat, {});
}

void TrainingScenarioViewController::updateAfter1PlayerActionDropdown() {
    firstAction->clear();
    addPlayerActionDropdownEntries(*firstAction, false, notPrevious);
}

void TrainingScenarioViewController::updateAfter2PlayerDropdown() {
    secondSeat->clear();
    // While the first seat box is being refilled it can be empty, and this is then the seat of
    // value 0. The result does not last, as the first new entry triggers this method again.
    const Position first = valueOf<Position>(*firstSeat);
    // ANY names no particular seat, so nothing is excluded. With BTN as the first seat, the second
    // box offers all entries but BTN.
    if (first == backend::rangeTrainer::ANY) {
        addPlayerDropdownEntries(*secondSeat, {});
    } else {
        addPlayerDropdownEntries(*secondSeat, {first});
    }
}

// The verbs depend on the first action, so the box is filled anew rather than kept: after a raise
// they are those for one previous raise, after a call those for none.
void TrainingScenarioViewController::updateAfter2PlayerActionDropdown() {
    secondAction->clear();
    addPlayerActionDropdownEntries(
        *secondAction, valueOf<Action>(*firstAction) == backend::rangeTrainer::RAISE, notPrevious);
}

void TrainingScenarioViewController::onSnapshotApplied(
    const backend::serialization::MainHistorySnapshot& snapshot) {
    // The signal also brings snapshots of other scenarios. An empty identifier is refused before
    // the comparison, since it would equal that of a snapshot which names no scenario.
    if (scenario.identifier.empty() || scenario.identifier != snapshot.trainingScenarioIdentifier) {
        return;
    }
    // A snapshot may lack the tree or the range to train; what it lacks stays as it is in the
    // scenario.
    if (snapshot.trainingScenarioTree != nullptr)
        scenario.ReplaceTree(snapshot.trainingScenarioTree->Restore());
    if (snapshot.rangeToTrain) scenario.ReplaceRangeToTrain(*snapshot.rangeToTrain);
    // The models are updated only after both replacements, so that none of them reads a scenario
    // that is half restored.
    for (std::size_t i = 0; i < 3; ++i) {
        if (auto controller = reactionModel->GetHandRangeModelController(i)) {
            (*controller)->UpdateHandRangeModels();
        }
    }
    rangeToTrainController->UpdateHandRangeModels();
}

}  // namespace ui

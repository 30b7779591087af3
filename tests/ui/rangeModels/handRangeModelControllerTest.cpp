// The hub of one range's editing models: what each kind of edit refreshes, how many times the
// range is announced, the three roads of the weight, the suit pen, card changes, range switches
// and the weight-group list kept well-formed through every kind of edit.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "backend/range/handRange.h"
#include "backend/serialization/importLimits.h"
#include "support/heavyRanges.h"
#include "support/qtTestMain.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/handMatrix/handClassCards.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixSimpleModel.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/model/handRange/handRangeManipulationFunctionModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeNumberInputModel.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/handStrengthSelectorTreeModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/rangeModels/rangeModelsTestSupport.h"

using matrixTest::classIndex;
using matrixTest::columnOf;
using matrixTest::Family;
using matrixTest::rowOf;
using ui::HandRangeModelController;

namespace {

QItemSelection cell(const QAbstractItemModel& model, const std::string& handClass) {
    const int index = classIndex(handClass);
    const QModelIndex at = model.index(rowOf(index), columnOf(index));
    return QItemSelection(at, at);
}

QString textOf(const backend::range::HandRange& range) {
    return QString::fromStdString(rangeTest::userText(range));
}

// Every listener a view would have on the controller and its models.
struct Spies {
    explicit Spies(HandRangeModelController& controller)
        : range(&controller, &HandRangeModelController::rangeChanged),
          text(controller.GetTextModel(), &ui::HandRangeTextModel::textChanged),
          numbers(controller.GetStatsModel(), &ui::StatsModel::numbersChanged),
          groupCells(controller.GetMatrixGroupModel(), &QAbstractItemModel::dataChanged),
          simpleCells(controller.GetMatrixSimpleModel(), &QAbstractItemModel::dataChanged) {}
    QSignalSpy range;
    QSignalSpy text;
    QSignalSpy numbers;
    QSignalSpy groupCells;
    QSignalSpy simpleCells;
};

// A tree whose ranges hold exactly the most weight groups its readers take (the exchange file's
// check decides): an edited empty range with an empty part below it, ranges of a hundred groups
// each, then as many empty ranges (one group each) as the check still admits.
struct HandRangeModelControllerTestAtTheLimit {
    backend::range::Tree tree;
    backend::range::TreeRangeNode* edited = nullptr;
    backend::range::TreeRangeNode* part = nullptr;

    HandRangeModelControllerTestAtTheLimit() {
        using backend::range::TreeRangeNode;
        edited = tree.GetRoot().AddChild<TreeRangeNode>("Edited", false,
                                                        matrixTest::colorPair(90, 90, 90));
        part = edited->AddChild<TreeRangeNode>("Part", false, matrixTest::colorPair(60, 60, 60));
        backend::range::HandRange heavy;
        for (int handIndex = 0; handIndex < 99; ++handIndex) {
            heavy.SetSuits(handIndex, ui::handClassCards::handClassOf(handIndex).possibleSuits,
                           10 * (handIndex + 1));
        }
        const auto beyond = [this]() {
            return ui::HandRangeTreeModel::ExchangeLimitProblem(tree).has_value();
        };
        for (std::int64_t i = 0; i < backend::serialization::kMaxWeightGroups / 100 - 5; ++i) {
            tree.GetRoot()
                .AddChild<TreeRangeNode>("Heavy", false, matrixTest::colorPair(10, 10, 10))
                ->GetRange() = heavy;
        }
        // The count at which one empty range more goes beyond.
        const int low = testSupport::largestWithin(0, 1000, [&](int count) {
            resize(count);
            return beyond();
        });
        atTheLimit = low;
        resize(low + 1);
        QVERIFY(beyond());
        Reset();
        QVERIFY(!beyond());
    }

    // Back to empty edited ranges and a tree at the limit; the edited range takes the text, and
    // the tree as many empty ranges fewer as the text brings groups beyond its first.
    void Reset(const std::string& editedText = std::string()) {
        edited->GetRange() = rangeTest::rangeOf(editedText);
        part->GetRange() = backend::range::HandRange();
        shortBy = static_cast<int>(backend::serialization::weightGroupsOfRangeText(editedText)) - 1;
        resize(atTheLimit - shortBy);
    }
    // One empty range less: one group below the limit.
    void BelowTheLimit() { resize(atTheLimit - shortBy - 1); }

private:
    void resize(int count) {
        using backend::range::TreeRangeNode;
        while (static_cast<int>(empties.size()) > count) {
            tree.GetRoot().releaseChild(empties.back()).reset();
            empties.pop_back();
        }
        while (static_cast<int>(empties.size()) < count) {
            empties.push_back(tree.GetRoot().AddChild<TreeRangeNode>(
                "Empty", false, matrixTest::colorPair(20, 20, 20)));
        }
    }

    std::vector<backend::range::TreeRangeNode*> empties;
    int atTheLimit = 0;
    int shortBy = 0;
};

// The board of the edits (a new board refreshes the models, which then take the weight group
// shown: it is given before the edit's weight).
constexpr const char* kEditBoard = "QhJh7h";

// The kinds of edit that may give a range a weight group it does not have.
enum WeightedEdit { Paint, Text, Add, Replace, Band, Selection, Remainder, Inverse };

// The rows of a test table over the kinds of edit, up to the last one given.
void weightedEditRows(WeightedEdit last) {
    QTest::addColumn<int>("edit");
    const char* const names[] = {"paint at a new weight",
                                 "typed weighted text",
                                 "added weighted hands",
                                 "replacing weighted hands",
                                 "percentage band at a new weight",
                                 "hand-strength selection at a new weight",
                                 "remainder of a weighted parent",
                                 "inverse"};
    for (int edit = Paint; edit <= last; ++edit) QTest::newRow(names[edit]) << edit;
}

// Makes the edit through the controller's models; each brings hands at weight 500 (Inverse: the
// complement of each weight).
// The selector classifies hands on the board the controller was given before (kEditBoard): its
// top-level "Flush" row selects AKs's flushes among others.
void makeWeightedEdit(HandRangeModelController& controller, int edit) {
    controller.SetWeight(500);
    const backend::range::HandRange weighted = rangeTest::rangeOf("[50]AKs[/50]");
    ui::HandStrengthSelectorTreeModel* selector = controller.GetHandStrengthSelectorTreeModel();
    switch (edit) {
        case Paint:
            controller.GetMatrixGroupModel()->SetSelection(
                cell(*controller.GetMatrixGroupModel(), "AKs"), true);
            break;
        case Text:
            // With a piece the reader leaves out.
            controller.GetTextModel()->SetText("[50]AKs[/50],XYZ");
            break;
        case Add:
            controller.AddHands(weighted);
            break;
        case Replace:
            controller.ReplaceHands(weighted);
            break;
        case Band:
            controller.GetNumberInputModel()->SetUpperPercentage(0.1);
            break;
        case Selection:
            for (int row = 0; row < selector->rowCount(); ++row) {
                const QModelIndex flush = selector->index(row, 0);
                if (flush.data().toString() == QLatin1String("Flush"))
                    selector->Select(flush, ui::HandStrengthSelectorTypes::Exactly,
                                     ui::HandStrengthSelectorTypes::Add);
            }
            break;
        case Remainder:
            controller.GetHandRangeManipulationFunctionModel()->AddRemainder();
            break;
        default:
            controller.GetHandRangeManipulationFunctionModel()->Inverse();
    }
}

// A family whose rules reach every range: a weighted top range, two exclusive parts of it and a
// range below the first part.
struct RuledFamily {
    backend::range::Tree tree;
    std::vector<backend::range::TreeRangeNode*> ranges;
    RuledFamily() {
        using backend::range::TreeRangeNode;
        auto* top =
            tree.GetRoot().AddChild<TreeRangeNode>("Top", false, matrixTest::colorPair(1, 1, 1));
        auto* first = top->AddChild<TreeRangeNode>("First", true, matrixTest::colorPair(2, 2, 2));
        auto* second = top->AddChild<TreeRangeNode>("Second", true, matrixTest::colorPair(3, 3, 3));
        auto* below =
            first->AddChild<TreeRangeNode>("Below", false, matrixTest::colorPair(4, 4, 4));
        ranges = {top, first, second, below};
        matrixTest::setRange(top->GetRange(), "[60]AKs,AQs[/60]QQ+,AJs");
        matrixTest::setRange(first->GetRange(), "[30]AKs[/30]KK");
        matrixTest::setRange(second->GetRange(), "[20]AKs[/20]AA");
        matrixTest::setRange(below->GetRange(), "[20]AKs[/20]KhKs");
    }
    QStringList texts() const {
        QStringList all;
        for (const auto* range : ranges) all << textOf(range->GetRange());
        return all;
    }
};

}  // namespace

class HandRangeModelControllerTest : public QObject {
    Q_OBJECT

private slots:
    void modelsExistAndGroupMatrixIsActive() {
        Family family(2);
        HandRangeModelController controller(*family.groups[0]);
        QCOMPARE(controller.GetRangeNode(), family.groups[0]);
        QVERIFY(controller.GetTextModel() && controller.GetNumberInputModel() &&
                controller.GetMatrixGroupModel() && controller.GetMatrixSimpleModel() &&
                controller.GetSuitSelectionTableModel() && controller.GetStatsModel() &&
                controller.GetHandStrengthSelectorTreeModel() && controller.GetWeightGroupModel() &&
                controller.GetHandRangeManipulationFunctionModel());
        QCOMPARE(controller.GetActiveMatrixModel(),
                 static_cast<ui::HandMatrixModelBase*>(controller.GetMatrixGroupModel()));
        QCOMPARE(controller.GetMatrixGroupModel()->GetRangeNode(), family.groups[0]);
        QCOMPARE(controller.GetMatrixSimpleModel()->GetHandRange(),
                 static_cast<backend::range::HandRange*>(&family.groups[0]->GetRange()));
    }

    void equityMatrixModelIsCreatedOnce() {
        Family family(1);
        HandRangeModelController controller(*family.groups[0]);
        QVERIFY(controller.GetEquityMatrixModel() == nullptr);
        ui::EquityMatrixModel* first = controller.CreateEquityMatrixModel();
        QVERIFY(first != nullptr);
        QCOMPARE(controller.CreateEquityMatrixModel(), first);
        QCOMPARE(controller.GetEquityMatrixModel(), first);
    }

    // One painted cell: text, statistics and weight groups follow, one announcement, and the
    // group matrix is not asked to recompute what it has just painted.
    void paintingOneCellAnnouncesOnce() {
        Family family(3);
        HandRangeModelController controller(*family.groups[0]);
        Spies spies(controller);
        auto* matrix = controller.GetMatrixGroupModel();
        matrix->SetSelection(cell(*matrix, "AKs"), true);

        QCOMPARE(spies.range.count(), 1);
        QCOMPARE(spies.range.at(0).at(0).value<const backend::range::TreeRangeNode*>(),
                 family.groups[0]);
        QCOMPARE(spies.groupCells.count(), 1);  // its own painting only
        QCOMPARE(spies.numbers.count(), 1);
        QCOMPARE(spies.text.count(), 1);
        QCOMPARE(controller.GetTextModel()->GetText(), QString("AKs"));
        QCOMPARE(controller.GetStatsModel()->GetUndiscountedCombinations(), 4.0);
    }

    void textEditRefreshesTheMatrix() {
        Family family(2);
        HandRangeModelController controller(*family.groups[0]);
        Spies spies(controller);
        controller.GetTextModel()->SetText("QQ+");
        QCOMPARE(spies.range.count(), 1);
        const int aa = classIndex("AA");
        QCOMPARE(controller.GetMatrixGroupModel()->GetItem(rowOf(aa), columnOf(aa)).weight, 1000);
        const int aks = classIndex("AKs");
        QCOMPARE(controller.GetMatrixGroupModel()->GetItem(rowOf(aks), columnOf(aks)).weight, 0);
        QCOMPARE(controller.GetStatsModel()->GetUndiscountedCombinations(), 18.0);
    }

    // Disabled updates drop announcements for good; the batch ends with UpdateHandRangeModels,
    // which announces once per matrix model.
    void disabledUpdatesAnnounceNothingAndQueueNothing() {
        Family family(2);
        HandRangeModelController controller(*family.groups[0]);
        Spies spies(controller);
        controller.EnableModelUpdates(false);
        auto* matrix = controller.GetMatrixGroupModel();
        matrix->SetSelection(cell(*matrix, "AA"), true);
        controller.GetTextModel()->SetText("KK");
        controller.GetHandRangeManipulationFunctionModel()->Inverse();
        QCOMPARE(spies.range.count(), 0);
        controller.EnableModelUpdates(true);
        QCoreApplication::processEvents();
        QCOMPARE(spies.range.count(), 0);

        controller.UpdateHandRangeModels();
        QCOMPARE(spies.range.count(), 2);
        QCOMPARE(controller.GetTextModel()->GetText(), textOf(family.groups[0]->GetRange()));
    }

    void boardChangeAnnouncesTwiceAndReachesEveryModel() {
        Family family(1);
        HandRangeModelController controller(*family.groups[0]);
        controller.GetTextModel()->SetText("AsKs,QQ");
        Spies spies(controller);
        controller.SetBoard("As7c2d");
        QCOMPARE(spies.range.count(), 2);
        QCOMPARE(controller.GetStatsModel()->GetBoard(), std::string("As7c2d"));
        QCOMPARE(controller.GetStatsModel()->GetDiscountedCombinations(), 6.0);
        QCOMPARE(
            controller.GetHandStrengthSelectorTreeModel()->GetEnvironmentAwareness().GetBoard(),
            std::string("As7c2d"));
        QCOMPARE(controller.GetMatrixGroupModel()->GetEnvironmentAwareness().GetBoard(),
                 std::string("As7c2d"));
        QCOMPARE(controller.GetMatrixSimpleModel()->GetEnvironmentAwareness().GetBoard(),
                 std::string("As7c2d"));

        controller.EnableModelUpdates(false);
        controller.SetDeadcards("Qd");
        QCOMPARE(spies.range.count(), 2);
        QCOMPARE(controller.GetStatsModel()->GetDiscountedCombinations(), 3.0);
        QCOMPARE(
            controller.GetHandStrengthSelectorTreeModel()->GetEnvironmentAwareness().GetDeadcards(),
            std::string("Qd"));
    }

    void cardRemovalReachesStatisticsMatricesAndSelector() {
        Family family(1);
        HandRangeModelController controller(*family.groups[0]);
        controller.GetTextModel()->SetText("AA");
        const ui::EnvironmentAwareness::PlayerToCardsMap cards{
            {3, {matrixTest::card("As"), matrixTest::card("Ah")}}};
        controller.SetDiscountingRangeCards(cards);
        QCOMPARE(controller.GetStatsModel()->GetDiscountedCombinations(), 1.0);
        QCOMPARE(controller.GetMatrixGroupModel()
                     ->GetEnvironmentAwareness()
                     .GetDiscountingCards()
                     .size(),
                 std::size_t{2});
        QCOMPARE(controller.GetMatrixSimpleModel()
                     ->GetEnvironmentAwareness()
                     .GetDiscountingCards()
                     .size(),
                 std::size_t{2});
        QCOMPARE(controller.GetHandStrengthSelectorTreeModel()
                     ->GetEnvironmentAwareness()
                     .GetDiscountingCards()
                     .size(),
                 std::size_t{2});
    }

    // The same cards handed over again (another player's edit stored) leave the cells alone.
    void unchangedCardRemovalRecomputesNothing() {
        Family family(1);
        HandRangeModelController controller(*family.groups[0]);
        controller.GetTextModel()->SetText("AA,KK");
        const ui::EnvironmentAwareness::PlayerToCardsMap cards{{2, {matrixTest::card("Kd")}}};
        Spies spies(controller);
        controller.SetDiscountingRangeCards(cards);
        QCOMPARE(spies.groupCells.count(), 1);
        QCOMPARE(spies.range.count(), 1);
        const int kk = classIndex("KK");
        double liveKings = -1;
        for (const auto& entry :
             controller.GetMatrixGroupModel()->GetItem(rowOf(kk), columnOf(kk)).groupWeights) {
            if (entry.isCurrentRange) liveKings = entry.weight;
        }
        QCOMPARE(liveKings, 3.0);
        controller.SetDiscountingRangeCards(cards);
        QCOMPARE(spies.groupCells.count(), 1);
        QCOMPARE(spies.range.count(), 1);
        QCOMPARE(spies.numbers.count(), 3);  // the statistics are told every time
    }

    void switchAnnouncesOnceEvenWithUpdatesDisabled_data() {
        QTest::addColumn<bool>("updatesEnabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }
    void switchAnnouncesOnceEvenWithUpdatesDisabled() {
        QFETCH(bool, updatesEnabled);
        Family family(2);
        rangeTest::addHand(family.groups[1]->GetRange(), matrixTest::hand("AsKs"), 1000);
        HandRangeModelController controller(*family.groups[0]);
        controller.EnableModelUpdates(updatesEnabled);
        Spies spies(controller);
        controller.SetRangeNode(family.groups[1]);
        QCOMPARE(spies.range.count(), 1);
        QCOMPARE(spies.range.at(0).at(0).value<const backend::range::TreeRangeNode*>(),
                 family.groups[1]);
        QCOMPARE(controller.GetRangeNode(), family.groups[1]);
        QCOMPARE(controller.GetTextModel()->GetText(), QString("AsKs"));
        QCOMPARE(controller.GetStatsModel()->GetUndiscountedCombinations(), 1.0);
        QCOMPARE(controller.GetMatrixGroupModel()->GetRangeNode(), family.groups[1]);
        QCOMPARE(controller.GetHandStrengthSelectorTreeModel()->GetRangeNode(), family.groups[1]);
        QCOMPARE(controller.GetHandRangeManipulationFunctionModel()->GetRangeNode(),
                 family.groups[1]);
        QCOMPARE(controller.GetNumberInputModel()->GetHandRange(),
                 static_cast<backend::range::HandRange*>(&family.groups[1]->GetRange()));
    }

    void switchFromInsideASwitchIsIgnored() {
        Family family(3);
        HandRangeModelController controller(*family.groups[0]);
        int calls = 0;
        connect(&controller, &HandRangeModelController::rangeChanged, this, [&]() {
            ++calls;
            controller.SetRangeNode(family.groups[2]);
        });
        controller.SetRangeNode(family.groups[1]);
        QCOMPARE(calls, 1);
        QCOMPARE(controller.GetRangeNode(), family.groups[1]);
    }

    void addRemoveAndReplaceHands() {
        Family family(1);
        HandRangeModelController controller(*family.groups[0]);
        QSignalSpy changed(&controller, &HandRangeModelController::rangeChanged);
        backend::range::HandRange hands;
        matrixTest::setRange(hands, "AA,KK");
        controller.AddHands(hands);
        QCOMPARE(controller.GetTextModel()->GetText(), QString("KK+"));
        backend::range::HandRange kings;
        matrixTest::setRange(kings, "KK");
        controller.RemoveHands(kings);
        QCOMPARE(controller.GetTextModel()->GetText(), QString("AA"));
        backend::range::HandRange queens;
        matrixTest::setRange(queens, "QQ");
        controller.ReplaceHands(queens);
        QCOMPARE(controller.GetTextModel()->GetText(), QString("QQ"));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(controller.GetStatsModel()->GetUndiscountedCombinations(), 6.0);
    }

    // The weight reaches both matrices, the percentage input and the selector by a call, by the
    // selection of a weight-group row and by every change of the weight-group list.
    void weightReachesItsFourModels() {
        Family family(1);
        HandRangeModelController controller(*family.groups[0]);
        auto weights = [&controller]() {
            return QVector<int>{controller.GetMatrixSimpleModel()->GetWeight(),
                                controller.GetMatrixGroupModel()->GetWeight(),
                                controller.GetNumberInputModel()->GetWeight(),
                                controller.GetHandStrengthSelectorTreeModel()->GetWeight()};
        };
        controller.SetWeight(400);
        QCOMPARE(weights(), QVector<int>(4, 400));

        controller.GetTextModel()->SetText("[30]AA[/30]KK");
        auto* groups = controller.GetWeightGroupModel();
        int row300 = -1;
        for (int row = 0; row < groups->rowCount(); ++row) {
            if (groups->data(groups->index(row), ui::HandRangeWeightGroupModel::WeightGroupInfoRole)
                    .value<ui::HandRangeWeightGroupInfo>()
                    .weight == 300) {
                row300 = row;
            }
        }
        QVERIFY(row300 >= 0);
        groups->SelectRow(groups->index(row300));
        QCOMPARE(weights(), QVector<int>(4, 300));

        // A painted cell makes the list synchronise, which re-sends the current row's weight.
        controller.SetWeight(10);
        auto* matrix = controller.GetMatrixGroupModel();
        matrix->SetSelection(cell(*matrix, "QQ"), true);
        QCOMPARE(weights(), QVector<int>(4, 300));
    }

    void suitPenReachesOnlyTheActiveMatrix() {
        Family family(1);
        HandRangeModelController controller(*family.groups[0]);
        controller.GetSuitSelectionTableModel()->SelectSpades();
        const int pen = controller.GetSuitSelectionTableModel()->GetSuitPen();
        QVERIFY(pen != 0xFFFF);
        QCOMPARE(controller.GetMatrixGroupModel()->GetSuitPen(), pen);
        QCOMPARE(controller.GetMatrixSimpleModel()->GetSuitPen(), 0xFFFF);
    }

    void byDeltaUpdateAnnouncesThroughTheGroupMatrix() {
        Family family(1);
        HandRangeModelController controller(*family.groups[0]);
        QSignalSpy changed(&controller, &HandRangeModelController::rangeChanged);
        controller.UpdateHandRangeModelsByDiscountingCardsDelta();
        QCOMPARE(changed.count(), 1);
    }

    // The weight-group list stays a well-formed model through every kind of edit.
    void weightGroupListStaysWellFormed() {
        Family family(2);
        HandRangeModelController controller(*family.groups[0]);
        QAbstractItemModelTester tester(controller.GetWeightGroupModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto* matrix = controller.GetMatrixGroupModel();
        controller.SetWeight(500);
        matrix->SetSelection(cell(*matrix, "AKs"), true);
        controller.GetTextModel()->SetText("[25]QQ[/25][75]JJ[/75]AA");
        controller.GetNumberInputModel()->SetUpperPercentage(0.1);
        controller.GetHandStrengthSelectorTreeModel()->Select(
            controller.GetHandStrengthSelectorTreeModel()->index(3, 0),
            ui::HandStrengthSelectorTypes::Exactly, ui::HandStrengthSelectorTypes::Add);
        auto* groups = controller.GetWeightGroupModel();
        groups->SelectRow(groups->index(groups->rowCount() - 1));  // "New Weight"
        groups->SetCurrentWeightGroupWeight(650);
        controller.GetHandRangeManipulationFunctionModel()->Inverse();
        controller.GetHandRangeManipulationFunctionModel()->AddRemainder();
        controller.GetHandRangeManipulationFunctionModel()->Clear();
        controller.SetRangeNode(family.groups[1]);
        controller.SetBoard("AhKd7c");
        controller.UpdateHandRangeModels();
        QVERIFY(groups->rowCount() >= 2);
    }

    // An edit that would bring the tree beyond the weight groups its readers take is refused with
    // the reader's message and changes nothing (no announcement, so no step of history); the
    // same edit with one group less in the tree is made. Each edit brings a group of weight 500.
    void editsBeyondTheWeightGroupLimitAreRefused_data() { weightedEditRows(Remainder); }
    void editsBeyondTheWeightGroupLimitAreRefused() {
        QFETCH(int, edit);
        // Built once (it holds the most groups the readers take), put back for each edit.
        static HandRangeModelControllerTestAtTheLimit atTheLimit;
        // The remainder comes from the edited range into its part.
        atTheLimit.Reset(edit == Remainder ? "[50]AKs[/50]" : "");
        backend::range::TreeRangeNode* target =
            edit == Remainder ? atTheLimit.part : atTheLimit.edited;
        ui::HandRangeTreeModel treeModel(atTheLimit.tree);
        HandRangeModelController controller(*target);
        QStringList refused;
        controller.SetChangeGuard([&treeModel, &refused](const backend::range::TreeRangeNode& node,
                                                         const backend::range::HandRange& changed) {
            const std::optional<QString> refusal = treeModel.RangeChangeProblem(node, changed);
            if (refusal) refused.append(*refusal);
            return !refusal;
        });
        ui::HandRangeNumberInputModel* band = controller.GetNumberInputModel();
        controller.SetBoard(kEditBoard);
        const auto makeEdit = [&]() { makeWeightedEdit(controller, edit); };
        Spies spies(controller);
        QSignalSpy bandKept(band, &ui::HandRangeNumberInputModel::bandKept);
        const QString before = textOf(target->GetRange());

        makeEdit();
        QCOMPARE(refused.count(), 1);
        QString limit = backend::serialization::kTooManyWeightGroupsMessage;
        limit.chop(1);
        QVERIFY2(refused.at(0).contains(limit), qPrintable(refused.at(0)));
        QCOMPARE(textOf(target->GetRange()), before);
        QCOMPARE(controller.GetTextModel()->GetText(), before);
        QCOMPARE(spies.range.count(), 0);
        QCOMPARE(spies.text.count(), 0);
        // A refused text tells no piece left out: nothing of it was read into the range.
        QCOMPARE(controller.GetTextModel()->WasLastTextRefused(), edit == Text);
        QVERIFY(controller.GetTextModel()->GetReadingProblem().isEmpty());
        // A refused band puts the inputs back where they were.
        QCOMPARE(bandKept.count(), edit == Band ? 1 : 0);
        QCOMPARE(band->GetUpperPercentage(), 0.0);

        atTheLimit.BelowTheLimit();
        makeEdit();
        QCOMPARE(refused.count(), 1);
        QCOMPARE(spies.range.count(), 1);
        QVERIFY(textOf(target->GetRange()) != before);
        QVERIFY(target->GetRange().WeightGroupExisting(500));
    }

    // A guard that admits the edit leaves it as it is without one: the tree rules carry it into
    // the ranges around the edited one in the same way (oracle: the same edit on a second family
    // without a guard).
    void anAdmittingGuardChangesNoEdit_data() { weightedEditRows(Inverse); }
    void anAdmittingGuardChangesNoEdit() {
        QFETCH(int, edit);
        RuledFamily guarded;
        RuledFamily plain;
        HandRangeModelController withGuard(*guarded.ranges[1]);
        HandRangeModelController withoutGuard(*plain.ranges[1]);
        int asked = 0;
        withGuard.SetChangeGuard(
            [&asked](const backend::range::TreeRangeNode&, const backend::range::HandRange&) {
                ++asked;
                return true;
            });
        QCOMPARE(guarded.texts(), plain.texts());
        withGuard.SetBoard(kEditBoard);
        withoutGuard.SetBoard(kEditBoard);
        makeWeightedEdit(withGuard, edit);
        makeWeightedEdit(withoutGuard, edit);
        QCOMPARE(guarded.texts(), plain.texts());
        QVERIFY(asked <= 1);
    }

    void destructionLeavesTheTreeUsable() {
        Family family(2);
        {
            HandRangeModelController controller(*family.groups[0]);
            controller.CreateEquityMatrixModel();
            controller.GetTextModel()->SetText("AA");
        }
        QCOMPARE(textOf(family.groups[0]->GetRange()), QString("AA"));
    }
};

CORVANE_QTEST_MAIN(HandRangeModelControllerTest)
#include "handRangeModelControllerTest.moc"

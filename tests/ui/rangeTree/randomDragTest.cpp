// A few hundred random drags between the personal tree and a player's tree, as the dragging view
// does them: every drop that changes a tree is reported exactly once by that tree's model, a
// refused or cancelled drop leaves both trees byte-equal, the player's edited node is never
// destroyed under its editor, and in the personal tree undo of each drop restores the tree before
// it (redo the tree after it).

#include <QAbstractItemModelTester>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>
#include <random>

#include "backend/range/tree/treeRangeNode.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/rangeTreeEditGuard.h"
#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/rangeTree/rangeTreeTestSupport.h"
#include "ui/utility/settingsHelper.h"

using namespace rangeTreeTest;
using ui::HandRangeTreeModel;

namespace {

// The tree has no folder, which fits the player model running with folders disabled. Three groups
// under the one range give the edited second group a sibling on either side; JJ, TT and AQs belong
// to no group.
const char* dragPlayerXml() {
    return R"(<CorvaneTree version="2.0"><range name="Player 1 opening range" text="AA,KK,QQ,JJ,TT,AKs,AQs" usesColor="false" exclusive="false">
<range name="Color group 1" text="AA,KK" usesColor="true" colorFrom="200,0,0" colorTo="100,0,0" exclusive="true"/>
<range name="Color group 2" text="QQ" usesColor="true" colorFrom="0,200,0" colorTo="0,100,0" exclusive="true"/>
<range name="Color group 3" text="AKs" usesColor="true" colorFrom="0,0,200" colorTo="0,0,100" exclusive="true"/>
</range></CorvaneTree>)";
}

// Appends the rows below parent in preorder, parent itself excluded. These are plain indexes that
// go stale once the model changes, so the lists are built anew in each step.
void collect(const HandRangeTreeModel& model, const QModelIndex& parent, QModelIndexList& out) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        out << index;
        collect(model, index, out);
    }
}

// Searches by address and never reads through node, so it can be asked about a node that may
// already have been destroyed.
bool contains(const TreeNode& root, const TreeNode* node) {
    if (&root == node) return true;
    for (const auto& child : root.GetChildren()) {
        if (contains(*child, node)) return true;
    }
    return false;
}

}  // namespace

class RandomDragTest : public QObject {
    Q_OBJECT

private slots:
    void randomDrags() {
        testSupport::clearSettings();
        setColorizeAtInsert(true);
        testSupport::storeRangeTreeText(QString::fromUtf8(personalXml()));
        ui::CustomRangeTreeModelController controller;
        HandRangeTreeModel& personal = *controller.GetCustomRangeTreeModel();
        // The test dumps this tree directly to see what the player model did to it. It is declared
        // before the model and so outlives it.
        Tree playerTree = treeFromXml(dragPlayerXml());
        HandRangeTreeModel player(playerTree);
        player.SetFoldersEnabled(false);
        // The testers check the consistency of the model whenever it signals a change, and report
        // a violation as a failure of this test.
        QAbstractItemModelTester personalTester(
            &personal, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester playerTester(
            &player, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The fixed seed makes a failing run repeatable. The generator's numbers are set by the
        // standard but the mapping of the distribution is not, so another standard library may
        // walk through other drags.
        std::mt19937 random(20261213);
        // Gives 0 to n - 1 with equal chance. n has to be at least 1, as an empty range is
        // undefined for the distribution; hence the check for an empty list and the "+ 1" at the
        // calls below.
        const auto pick = [&](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(random);
        };
        const int answers[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        // Answers in place of a message box. The answer comes from the same generator as the
        // drags, so asking one question more or less changes all later steps.
        personal.SetDropQuestion([&](QWidget*) { return answers[pick(3)]; });
        player.SetDropQuestion([&](QWidget*) { return answers[pick(3)]; });

        // The player's controller edits the second group; the guard keeps it on a live node.
        const TreeNode* edited = playerTree.GetRoot().GetChildren()[0]->GetChildren()[1].get();
        int switches = 0;
        ui::rangeTreeEditGuard::install(
            player, [&]() { return edited; },
            [&](backend::range::TreeRangeNode* node) {
                // The checks in the loop follow this pointer, so from here on they look for the
                // replacement and no longer for the first group chosen.
                edited = node;
                ++switches;
            });

        QSignalSpy personalDropped(&personal, &HandRangeTreeModel::dataDropped);
        QSignalSpy playerDropped(&player, &HandRangeTreeModel::dataDropped);
        HandRangeTreeModel* models[] = {&personal, &player};
        int changedDrops = 0, refusedDrops = 0;
        for (int step = 0; step < 300; ++step) {
            HandRangeTreeModel& source = *models[pick(2)];
            // One drag in four goes to the other tree, the rest stay in their own. With personal
            // as source, pick(4) == 0 gives models[1], the player; 1, 2 or 3 gives models[0],
            // personal itself.
            HandRangeTreeModel& target = *models[pick(4) == 0 ? (&source == &personal ? 1 : 0)
                                                              : (&source == &personal ? 0 : 1)];
            QModelIndexList sourceRows, targetRows;
            collect(source, {}, sourceRows);
            collect(target, {}, targetRows);
            QModelIndexList draggable;
            for (const auto& index : sourceRows) {
                if (source.flags(index) & Qt::ItemIsDragEnabled) draggable << index;
            }
            // Without a draggable row there is nothing to pick from. The step is used up all the
            // same, so fewer than 300 drags may take place.
            if (draggable.isEmpty()) continue;
            const QModelIndex dragged = draggable[pick(draggable.size())];
            // The number one past the last row stands for the invalid index, a drop on the root.
            // With 5 target rows, choice runs from 0 to 5 and 5 means the root.
            const int choice = pick(targetRows.size() + 1);
            const QModelIndex parent =
                choice == targetRows.size() ? QModelIndex() : targetRows[choice];
            // Row -1 is Qt's way of saying "onto the item itself". Otherwise it is an insert
            // position: with 2 children 0, 1 or 2, where 2 appends.
            const int row = pick(3) == 0 ? -1 : pick(target.rowCount(parent) + 1);
            const Qt::DropAction action = pick(2) == 0 ? Qt::MoveAction : Qt::CopyAction;

            const std::string personalBefore = dump(personal.GetTree());
            const std::string playerBefore = dump(playerTree);
            // The spies count over the whole run, so a step is judged by the difference from these
            // values.
            const int personalReports = personalDropped.count();
            const int playerReports = playerDropped.count();
            const int snapshots = controller.GetCustomRangeTreeHistoryModel()->rowCount();

            // A pending drop left from an earlier step would be taken for the result of this one
            // in the check after dropMimeData.
            source.ClearPendingDrop();
            std::unique_ptr<QMimeData> payload(source.mimeData({dragged}));
            // When the drop inserts into the same model, the dragged row can shift, for example
            // from 3 to 4, and the plain index would then point to the wrong row. The persistent
            // one moves along, and turns invalid if the drop itself removed the row.
            const QPersistentModelIndex persistent(dragged);
            target.dropMimeData(payload.get(), action, row, 0, parent);
            // Finishes a move as the dragging side has to: the original row goes only after the
            // drop, and only if the source model recorded a move. The result of dropMimeData is
            // not consulted.
            if (source.HasPendingDrop() &&
                source.GetPendingDropType() == HandRangeTreeModel::Moved && persistent.isValid()) {
                source.removeRows(persistent.row(), 1, persistent.parent());
            }
            // Comes after the removal, so that the report describes the finished tree. It is also
            // called after a refused drop, for which the counts below allow no report.
            source.EmitDropSignal();
            QCoreApplication::processEvents();

            const bool personalChanged = dump(personal.GetTree()) != personalBefore;
            const bool playerChanged = dump(playerTree) != playerBefore;
            // This also rules out that a drag across the trees takes the row out of its source
            // while the target gains it.
            QVERIFY2(!(personalChanged && playerChanged), "one drop changed both trees");
            // A move onto its own place, or an overwrite by an equal copy, changes nothing and is
            // still reported.
            const auto reportedUnchangedMove = [&](QSignalSpy& spy, int before,
                                                   HandRangeTreeModel& model) {
                // Exactly one new report is needed, and from the target: with 4 reports before,
                // the count must now be 5. The drop type is the second argument of the signal. An
                // unchanged move only counts within one model, an overwrite also across the two.
                if (spy.count() != before + 1 || &target != &model) return false;
                const auto type = spy.last().at(1).value<HandRangeTreeModel::DataDropType>();
                return type == HandRangeTreeModel::Overwritten ||
                       (type == HandRangeTreeModel::Moved && &source == &model);
            };
            const bool personalNoOp =
                !personalChanged &&
                reportedUnchangedMove(personalDropped, personalReports, personal);
            const bool playerNoOp =
                !playerChanged && reportedUnchangedMove(playerDropped, playerReports, player);
            QCOMPARE(personalDropped.count() - personalReports,
                     personalChanged || personalNoOp ? 1 : 0);
            QCOMPARE(playerDropped.count() - playerReports, playerChanged || playerNoOp ? 1 : 0);
            QVERIFY(edited != nullptr);
            QVERIFY(contains(playerTree.GetRoot(), edited));
            // A reported drop without effect is neither changed nor refused, and it skips the undo
            // check, since there is no difference to undo.
            if (personalNoOp || playerNoOp) continue;
            if (!personalChanged && !playerChanged) {
                ++refusedDrops;
                continue;
            }
            ++changedDrops;
            if (personalChanged) {
                // A drop that changes the personal tree adds exactly one history row, which is
                // what a single Undo takes back.
                QCOMPARE(controller.GetCustomRangeTreeHistoryModel()->rowCount(), snapshots + 1);
                const std::string after = dump(personal.GetTree());
                controller.Undo();
                QCOMPARE(dump(personal.GetTree()), personalBefore);
                // Besides being checked, the redo puts the tree back to its state after the drop,
                // so the walk goes on from there.
                controller.Redo();
                QCOMPARE(dump(personal.GetTree()), after);
            }
        }
        // The walk must have exercised both outcomes.
        QVERIFY(changedDrops > 50);
        QVERIFY(refusedDrops > 50);
        qInfo("changed %d, refused %d, editor switched %d times", changedDrops, refusedDrops,
              switches);
    }
};

CORVANE_QTEST_MAIN(RandomDragTest)
#include "randomDragTest.moc"

// The range tree view and the pop-up tree: synthetic drag events, whole drags through startDrag
// with the drag loop replaced by scripted events, and the pop-up's placement.

#include <QAbstractItemModelTester>
#include <QDrag>
#include <QDropEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>
#include <string>

#include "support/qtTestMain.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/treeNodeMimeData.h"
#include "ui/rangeTree/rangeTreeTestSupport.h"
#include "ui/utility/dialogHelper.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"
#include "ui/view/rangeTree/handRangeTreeHover.h"
#include "ui/view/rangeTree/handRangeTreeView.h"

using namespace rangeTreeTest;
using ui::HandRangeTreeModel;
using ui::HandRangeTreeView;

namespace {

// Drag source whose platform drag loop is replaced by a script. RunDrag enters startDrag, which
// reaches execDrag, and the script plays the events a user would cause while the QDrag and its
// mime data exist. The result is IgnoreAction whatever the script did, so a test that expects a
// move proves the view learns of the drop by another way than this return value.
class ScriptedView : public HandRangeTreeView {
public:
    using HandRangeTreeView::HandRangeTreeView;
    // Left empty, the drag ends without any drop. Scripts capture test locals by reference, which
    // works because RunDrag calls them before it returns.
    std::function<void(QDrag*)> loop;
    int loops = 0;
    // startDrag is protected in Qt's item views; this makes it callable from the tests with both
    // actions offered.
    void RunDrag() { startDrag(Qt::CopyAction | Qt::MoveAction); }

protected:
    Qt::DropAction execDrag(QDrag* drag, Qt::DropActions, Qt::DropAction) override {
        ++loops;
        if (loop) loop(drag);
        return Qt::IgnoreAction;
    }
};

// Above aims at the gap before a row, so the dropped node becomes its sibling; On aims at the
// row's middle, so the row itself is the target.
enum class Place { Above, On };

// Enter, move and drop on the target view at the row; returns the drop action the drop event
// ended with.
Qt::DropAction dropAt(QTreeView& target, const QModelIndex& index, Place place,
                      const QMimeData* data, Qt::DropAction proposed) {
    const QRect rect = target.visualRect(index);
    // One pixel under the top edge is still inside the row but within the strip that Qt reads as
    // "above this item". The row must be visible, with its parents expanded, or visualRect gives
    // an empty rectangle and the position means nothing.
    const QPoint pos =
        place == Place::On ? rect.center() : QPoint(rect.center().x(), rect.top() + 1);
    const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, possible, data, Qt::LeftButton, Qt::NoModifier);
    // Set before sending, so the view's handlers see the platform's proposal and any change they
    // make can be read back afterwards.
    enter.setDropAction(proposed);
    // The events go to the viewport, because the positions are in viewport coordinates and the
    // scroll area passes its viewport's drag events on to the view.
    QApplication::sendEvent(target.viewport(), &enter);
    QDragMoveEvent move(pos, possible, data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(proposed);
    QApplication::sendEvent(target.viewport(), &move);
    QDropEvent drop(pos, possible, data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(proposed);
    QApplication::sendEvent(target.viewport(), &drop);
    return drop.dropAction();
}

// A tree, its model and a shown, fully expanded view. Member order matters: the model is built on
// the tree and the view uses the model, so destruction in reverse order takes the view first and
// the tree last.
struct TreeAndView {
    TreeAndView(const char* xml, bool constant) : tree(treeFromXml(xml)), model(tree) {
        model.SetFirstFolderConstant(constant);
        // The tester watches the model for as long as the fixture lives and turns inconsistent
        // signals or indexes into test failures, so each drag below also checks the model's row
        // bookkeeping.
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        view.setModel(&model);
        view.resize(400, 600);
        view.expandAll();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    // A path lists child positions from the top: {1, 4} is the fifth child of the second top-level
    // node.
    QModelIndex at(std::vector<int> path) const { return model.GetModelIndex(path); }
    void select(const QModelIndex& index) {
        view.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    }
    Tree tree;
    HandRangeTreeModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    ScriptedView view;
};

// One top range, {0}, with a single child, {0, 0}; a node appended to the top range therefore
// lands at {0, 1}.
const char* playerXml() {
    return R"(<CorvaneTree version="2.0"><range name="Player" text="AA,KK,QQ,JJ" usesColor="false" exclusive="false"><range name="Color group 1" text="AA" usesColor="false" exclusive="true"/></range></CorvaneTree>)";
}

// Counts the message boxes shown while it lives, notes the window of each box's parent and
// closes every box from its own event loop.
class ShownBoxCounter : public QObject {
public:
    // Boxes asked through the dialogs' seam count with the widget they were asked for.
    ShownBoxCounter() {
        QCoreApplication::instance()->installEventFilter(this);
        ui::dialogHelper::setMessageAnswer([this](const ui::dialogHelper::MessageRequest& r) {
            ++count;
            parents << r.parent;
            return int(QMessageBox::Ok);
        });
    }
    ~ShownBoxCounter() override {
        // The installed answer captures this object, so it must be cleared before the object goes.
        ui::dialogHelper::setMessageAnswer({});
        QCoreApplication::instance()->removeEventFilter(this);
    }
    int count = 0;
    QList<QWidget*> parents;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            ++count;
            parents << box->parentWidget();
            // The show event arrives before the box's own event loop runs, so accepting is put off
            // by a zero timer that fires inside that loop. With the box as context, the timer is
            // dropped if the box is destroyed first.
            QTimer::singleShot(0, box, [box] { box->accept(); });
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The paths and row counts rely on the shape of the personal tree: two
// children in {0} and five in {1}.
class HandRangeTreeViewTest : public QObject {
    Q_OBJECT

private slots:
    // Called by Qt Test before every test function and every data row, so no test depends on
    // settings left by an earlier one.
    void init() {
        testSupport::clearSettings();
        setColorizeAtInsert(false);
    }

    // A bare view without a model is enough, as these properties must already hold after
    // construction.
    void settings() {
        HandRangeTreeView view;
        QVERIFY(view.isHeaderHidden());
        QVERIFY(view.dragEnabled());
        QVERIFY(view.acceptDrops());
        QVERIFY(view.showDropIndicator());
        QVERIFY(!view.dragDropOverwriteMode());
        QVERIFY(!(view.editTriggers() & QAbstractItemView::DoubleClicked));
        QVERIFY(view.editTriggers() & QAbstractItemView::EditKeyPressed);
    }

    void expandIndexOpensAncestorsOnly() {
        TreeAndView t(personalXml(), true);
        // The fixture expands everything, so the tree is closed first; otherwise the checks below
        // would pass without ExpandIndex doing anything.
        t.view.collapseAll();
        const QModelIndex group = t.at({2, 0, 1});
        t.view.ExpandIndex(group);
        QVERIFY(t.view.isExpanded(t.at({2})));
        QVERIFY(t.view.isExpanded(t.at({2, 0})));
        QVERIFY(!t.view.isExpanded(t.at({1})));
        // An invalid index must be tolerated; the test passes here simply by returning.
        t.view.ExpandIndex(QModelIndex());
    }

    void dragInsideOneViewMovesAndReportsOnce() {
        TreeAndView t(personalXml(), true);
        QSignalSpy dropped(&t.model, &HandRangeTreeModel::dataDropped);
        const auto familiesBefore = families(t.tree);
        // Row 1 goes above row 4. Inserting before row 4 and then taking out the old row 1 shifts
        // the new node up by one, so the order becomes 0, 2, 3, 1, 4 and the node ends at {1, 3},
        // not {1, 4}. The folder still holds five rows.
        t.select(t.at({1, 1}));
        Qt::DropAction ended = Qt::IgnoreAction;
        t.view.loop = [&](QDrag* drag) {
            // The platform proposes a copy; inside one view it becomes a move.
            ended = dropAt(t.view, t.at({1, 4}), Place::Above, drag->mimeData(), Qt::CopyAction);
        };
        t.view.RunDrag();
        QCOMPARE(t.view.loops, 1);
        QCOMPARE(ended, Qt::MoveAction);
        // One signal for the whole move, carrying the node's final index, valid after the source
        // row has gone, and the kind of drop.
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(t.model.GetChildPath(dropped.at(0).at(0).value<QModelIndex>()),
                 (std::vector<int>{1, 3}));
        QCOMPARE(int(dropped.at(0).at(1).value<HandRangeTreeModel::DataDropType>()),
                 int(HandRangeTreeModel::Moved));
        QCOMPARE(t.model.data(t.at({1, 3}), Qt::EditRole).toString(), QString("B"));
        QCOMPARE(t.model.rowCount(t.at({1})), 5);
        QVERIFY(families(t.tree) == familiesBefore);
    }

    void cancelledQuestionLeavesBothNodes() {
        TreeAndView t(personalXml(), true);
        QSignalSpy dropped(&t.model, &HandRangeTreeModel::dataDropped);
        const std::string before = dump(t.tree);
        t.select(t.at({1, 0}));
        t.view.loop = [&](QDrag* drag) {
            // The answer must be arranged before the drop, because the question blocks inside
            // dropAt until it is closed.
            answerNextBox("Cancel");
            dropAt(t.view, t.at({2, 0}), Place::On, drag->mimeData(), Qt::MoveAction);
        };
        t.view.RunDrag();
        QCOMPARE(dump(t.tree), before);
        QCOMPARE(dropped.count(), 0);
    }

    void copyOutOfTheConstantFolderKeepsTheSource() {
        TreeAndView t(personalXml(), true);
        QSignalSpy dropped(&t.model, &HandRangeTreeModel::dataDropped);
        // The source lies in the first folder, which the fixture made constant. A move is
        // proposed, yet the node is copied: {0} keeps its two rows, {1} grows from five to six,
        // and the drop is reported as Inserted instead of Moved.
        t.select(t.at({0, 0}));
        t.view.loop = [&](QDrag* drag) {
            dropAt(t.view, t.at({1}), Place::On, drag->mimeData(), Qt::MoveAction);
        };
        t.view.RunDrag();
        QCOMPARE(t.model.rowCount(t.at({0})), 2);
        QCOMPARE(t.model.rowCount(t.at({1})), 6);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(int(dropped.at(0).at(1).value<HandRangeTreeModel::DataDropType>()),
                 int(HandRangeTreeModel::Inserted));
    }

    void dragToAnotherViewKeepsTheProposedActionAndTheSource() {
        TreeAndView personal(personalXml(), true);
        TreeAndView player(playerXml(), false);
        player.model.SetFoldersEnabled(false);
        QSignalSpy personalDropped(&personal.model, &HandRangeTreeModel::dataDropped);
        QSignalSpy playerDropped(&player.model, &HandRangeTreeModel::dataDropped);
        const std::string personalBefore = dump(personal.tree);
        personal.select(personal.at({1, 2}));
        Qt::DropAction ended = Qt::IgnoreAction;
        personal.view.loop = [&](QDrag* drag) {
            ended =
                dropAt(player.view, player.at({0}), Place::On, drag->mimeData(), Qt::CopyAction);
        };
        // Dropping onto a range raises a question too; choosing insert adds the node as a child,
        // after the existing one at {0, 0}.
        answerNextBox("&Insert");
        personal.view.RunDrag();
        // Lets queued work run before the checks, so a late removal in the source tree or a second
        // report would be noticed.
        QCoreApplication::processEvents();
        QCOMPARE(ended, Qt::CopyAction);
        QCOMPARE(dump(personal.tree), personalBefore);
        // Only the receiving model reports the drop; the source model stays silent and its tree is
        // unchanged.
        QCOMPARE(personalDropped.count(), 0);
        QCOMPARE(playerDropped.count(), 1);
        QCOMPARE(player.model.rowCount(player.at({0})), 2);
        QCOMPARE(player.model.data(player.at({0, 1}), Qt::EditRole).toString(), QString("C"));
    }

    // Two shown views of one tree (two range windows): a refused drop is told in one message box,
    // by the view the drop was made in, wherever the drag began; a refusal outside a drop is
    // told once too.
    void aRefusalIsToldOnceByTheViewOfTheDrop_data() {
        QTest::addColumn<bool>("dropInFirst");
        QTest::newRow("drop in the second view") << false;
        QTest::newRow("drop in the first view") << true;
    }
    void aRefusalIsToldOnceByTheViewOfTheDrop() {
        QFETCH(bool, dropInFirst);
        TreeAndView t(personalXml(), true);
        const QString problem = QStringLiteral("more than 10,000 ranges in a copy");
        // A returned text means refusal, so with this check each attempted change is turned down
        // with the same message.
        t.model.SetLimitCheck(
            [problem](const Tree&) { return std::optional<std::string>(problem.toStdString()); });
        ScriptedView second;
        second.setModel(&t.model);
        second.resize(400, 600);
        second.expandAll();
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        const std::string before = dump(t.tree);
        // The two data rows swap the roles, and in both the drag starts in one view and ends in
        // the other. A box shown by the source view, or by both views listening to the shared
        // model, would fail the test.
        ScriptedView& target = dropInFirst ? t.view : second;
        ScriptedView& source = dropInFirst ? second : t.view;
        // Each view has its own selection model even though the tree model is shared, so the
        // selection has to be made in the view that starts the drag.
        source.selectionModel()->select(t.at({1}), QItemSelectionModel::ClearAndSelect);
        source.loop = [&](QDrag* drag) {
            dropAt(target, t.at({2}), Place::Above, drag->mimeData(), Qt::CopyAction);
        };
        {
            ShownBoxCounter boxes;
            source.RunDrag();
            QCoreApplication::processEvents();
            QCOMPARE(boxes.count, 1);
            // value(0) gives null on an empty list, so this comparison is well defined even
            // without a box.
            QCOMPARE(boxes.parents.value(0), static_cast<QWidget*>(&target));
        }
        QCOMPARE(dump(t.tree), before);
        {
            ShownBoxCounter boxes;
            // No view received a drop here, so only the number of boxes is checked, not which view
            // owns the box. The refusal also shows as an invalid index.
            QVERIFY(!t.model.InsertFolder(t.at({1}), QStringLiteral("New")).isValid());
            QCoreApplication::processEvents();
            QCOMPARE(boxes.count, 1);
        }
        QCOMPARE(dump(t.tree), before);
    }

    void aStaleDropOfAnotherViewIsNeverReportedByTheNextDrag() {
        TreeAndView t(personalXml(), true);
        QSignalSpy dropped(&t.model, &HandRangeTreeModel::dataDropped);
        // A drop left pending by someone else...
        std::unique_ptr<QMimeData> data(t.model.mimeData({t.at({1, 0})}));
        // Calling the model directly bypasses the views, so the drop stays pending with no view to
        // finish it.
        t.model.dropMimeData(data.get(), Qt::MoveAction, 0, 0, t.at({2}));
        QVERIFY(t.model.HasPendingDrop());
        // ...then a drag in this view that ends without a drop.
        t.select(t.at({1, 1}));
        t.view.RunDrag();
        QCOMPARE(dropped.count(), 0);
        // Five rows mean that neither the node of the stale move, {1, 0}, nor the dragged one, {1,
        // 1}, was taken out as a finished move's source.
        QCOMPARE(t.model.rowCount(t.at({1})), 5);
    }

    void syntheticForeignDragKeepsItsAction() {
        TreeAndView personal(personalXml(), true);
        TreeAndView other(personalXml(), true);
        // The caller owns the mime data. No startDrag is running in this test, and no drop is
        // sent, so only the choice of action is exercised.
        std::unique_ptr<QMimeData> data(personal.model.mimeData({personal.at({1, 0})}));
        const QRect rect = other.view.visualRect(other.at({2}));
        QDragEnterEvent enter(rect.center(), Qt::CopyAction | Qt::MoveAction, data.get(),
                              Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::CopyAction);
        QApplication::sendEvent(other.view.viewport(), &enter);
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDragMoveEvent move(rect.center(), Qt::CopyAction | Qt::MoveAction, data.get(),
                            Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(Qt::CopyAction);
        QApplication::sendEvent(other.view.viewport(), &move);
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        QVERIFY(move.isAccepted());
        // The same payload over its own view, outside a drag of that view, is not taken for one.
        QDragMoveEvent own(personal.view.visualRect(personal.at({2})).center(),
                           Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                           Qt::NoModifier);
        own.setDropAction(Qt::CopyAction);
        QApplication::sendEvent(personal.view.viewport(), &own);
        // Inside a real drag of this view the same proposal would turn into a move, as
        // dragInsideOneViewMovesAndReportsOnce shows. Here it stays a copy, so recognising an own
        // drag takes more than a payload from the view's own model.
        QCOMPARE(own.dropAction(), Qt::CopyAction);
    }

    void popUpOnlyPicks() {
        TreeAndView t(personalXml(), true);
        // Set before the pop-up is built, since the pop-up takes its initial selection from the
        // model.
        t.model.SetSelectedModelIndex(t.at({1, 2}));
        QWidget anchor;
        anchor.resize(200, 20);
        anchor.show();
        auto* hover = new ui::HandRangeTreeHover(&t.model, &anchor);
        QSignalSpy picked(hover, &ui::HandRangeTreeHover::rangeSelected);
        auto* view = hover->GetView();
        QVERIFY(!view->dragEnabled());
        QVERIFY(!view->acceptDrops());
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(view->selectionModel()->isSelected(t.at({1, 2})));
        // Rows are painted by the range tree delegate, range text included.
        auto* delegate = dynamic_cast<ui::HandRangeTreeItemGroupDelegate*>(view->itemDelegate());
        QVERIFY(delegate != nullptr);
        QStyleOptionViewItem option;
        // A default option has an invalid decoration size, so a real one is given before asking
        // for the row text.
        option.decorationSize = QSize(16, 16);
        QVERIFY(
            delegate->rowText(option, t.at({1, 2})).contains("<span style=\"color:#666;\"> - "));
        QCOMPARE(picked.count(), 0);
        // Replacing the selection deselects {1, 2} and selects {1, 4} in one step, which must give
        // one pick, not two.
        view->selectionModel()->select(t.at({1, 4}), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).value<QModelIndex>(), t.at({1, 4}));
        // The pop-up disposes of itself after Close. It is hidden at once but deleted later, so
        // isVisible can still be asked and the deletion is waited for; the view pointer must not
        // be used after that.
        QPointer<ui::HandRangeTreeHover> alive(hover);
        hover->Close();
        QVERIFY(!hover->isVisible());
        QTRY_VERIFY(alive.isNull());
    }

    void popUpPlacement_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1000, 800);
        Q_UNUSED(screen);
        // The pop-up starts at the anchor's bottom, 100 + 20 = 120. It is 400 wide although the
        // anchor is only 300, and 200 high.
        QTest::newRow("room below") << QRect(100, 100, 300, 20) << QRect(100, 120, 400, 200);
        // Below the anchor it would span 720 to 920 on a screen 800 high, so it moves up to 800 -
        // 200 - 10 = 590, even though it then covers the anchor. The anchor's 500 exceeds 400 and
        // sets the width.
        QTest::newRow("near the bottom: moved up")
            << QRect(100, 700, 500, 20) << QRect(100, 590, 500, 200);
        // From x = 800 only 1000 - 800 - 10 = 190 fits, so the width shrinks below 400 while the
        // left edge stays aligned with the anchor.
        QTest::newRow("near the right: narrower")
            << QRect(800, 100, 100, 20) << QRect(800, 120, 190, 200);
    }

    void popUpPlacement() {
        QFETCH(QRect, anchor);
        QFETCH(QRect, expected);
        // The placement is computed from the two rectangles alone, so it is tested against a fixed
        // screen area without showing a window.
        QCOMPARE(ui::HandRangeTreeHover::PlaceBelow(anchor, QRect(0, 0, 1000, 800)), expected);
    }
};

CORVANE_QTEST_MAIN(HandRangeTreeViewTest)
#include "handRangeTreeViewTest.moc"

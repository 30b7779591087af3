/*
 * These tests drive a manager that shows one pop-over at a time inside an owner widget, filled by
 * a content factory and kept open for as long as a polled predicate returns true. For each test,
 * init() builds two windows and a manager whose callbacks read the fixture's flags, and cleanup()
 * tears them down with the manager first. Tests call ShowOrMove(), then trigger timer ticks, key
 * or mouse events, or deletion, and look at what the manager still holds. Closing has two stages:
 * the manager forgets the pop-over at once, while the widgets may be deleted later.
 */
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "support/qtTestMain.h"
#include "ui/view/toolTip/globalEventFilterToCloseHover.h"
#include "ui/view/toolTip/instantOpenWidgetToolTip.h"
#include "ui/view/toolTip/instantOpenWidgetToolTipContentBase.h"
#include "ui/view/toolTip/instantOpenWidgetToolTipManager.h"

using ui::InstantOpenWidgetToolTipManager;

namespace {

// A numbered content of fixed size with one label.
class NumberedContent : public ui::InstantOpenWidgetToolTipContentBase {
public:
    explicit NumberedContent(int number) : number(number), label(new QLabel(this)) {
        label->setText(QString::number(number));
    }
    // The call count and the rectangle are recorded so that tests can see how often and with which
    // screen area the manager asks for a layout. The fixed size makes the pop-over's size
    // predictable.
    void UpdateView(const QRect& activeDesktopRect) override {
        ++updateViewCalls;
        desktopRect = activeDesktopRect;
        setFixedSize(140, 90);
    }
    // The size changes before the signal goes out, so whoever reacts to contentChanged already
    // sees the new size hint.
    void grow(QSize size) {
        setFixedSize(size);
        emit contentChanged();
    }

    const int number;
    QLabel* label;
    int updateViewCalls = 0;
    QRect desktopRect;
};

enum class CloseTrigger { EscapePress, EscapeRelease, PressElsewhere, PressInParent, Hide, Close };

}  // namespace

// The enum is a column type in closes_data(), which requires a metatype.
Q_DECLARE_METATYPE(CloseTrigger)

class InstantOpenWidgetToolTipManagerTest : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the manager goes before the owner widget it was
    // given by reference. Keep it declared last of the three.
    std::unique_ptr<QWidget> parent_;
    std::unique_ptr<QWidget> elsewhere_;
    std::unique_ptr<InstantOpenWidgetToolTipManager> manager_;
    // Counts factory calls, including those that return null, and also serves as the number of the
    // content just made. A content numbered 2 is therefore a second one, not the first reused.
    int created_ = 0;
    bool returnNull_ = false;
    bool keepOpen_ = true;
    int predicateCalls_ = 0;

    // Assigning a new manager destroys the previous one, so a test can call this again to replace
    // the manager made by init() with other callbacks.
    void makeManager(InstantOpenWidgetToolTipManager::ContentFactory factory,
                     InstantOpenWidgetToolTipManager::KeepOpenPredicate keepOpen) {
        manager_ = std::make_unique<InstantOpenWidgetToolTipManager>(
            std::move(factory), std::move(keepOpen), *parent_, nullptr);
    }
    // The lambda reads returnNull_ when it is called, so a test can change the flag after the
    // manager exists. A new content has no parent yet; showing it places it under the pop-over's
    // wrapper.
    InstantOpenWidgetToolTipManager::ContentFactory countingFactory() {
        return [this]() -> ui::InstantOpenWidgetToolTipContentBase* {
            ++created_;
            return returnNull_ ? nullptr : new NumberedContent(created_);
        };
    }
    InstantOpenWidgetToolTipManager::KeepOpenPredicate predicate() {
        return [this] {
            ++predicateCalls_;
            return keepOpen_;
        };
    }
    // The cast holds because the factory here makes nothing but NumberedContent. A null content
    // stays null.
    NumberedContent* content() const {
        return static_cast<NumberedContent*>(manager_->GetCurrentContent());
    }
    // Finds the manager's timer as a child object, which relies on the manager having a single
    // QTimer below it.
    QTimer* timer() const { return manager_->findChild<QTimer*>(); }
    // One timeout of the manager's timer, delivered now instead of after 100 ms.
    void tick() const { QVERIFY(QMetaObject::invokeMethod(timer(), "timeout")); }

private slots:
    // QTest calls this before every test and every data row.
    void init() {
        parent_ = std::make_unique<QWidget>();
        parent_->setWindowTitle(QStringLiteral("owner"));
        parent_->setGeometry(50, 50, 400, 300);
        auto* layout = new QVBoxLayout(parent_.get());
        layout->addWidget(new QLabel(QStringLiteral("owner"), parent_.get()));
        parent_->show();
        QVERIFY(QTest::qWaitForWindowExposed(parent_.get()));
        elsewhere_ = std::make_unique<QWidget>();
        // The owner spans x from 50 to 449, so this window at 500 does not overlap it.
        elsewhere_->setGeometry(500, 50, 100, 100);
        elsewhere_->show();
        QVERIFY(QTest::qWaitForWindowExposed(elsewhere_.get()));
        // One fixture object serves all tests, so counters and flags must be reset here or they
        // would carry over.
        created_ = 0;
        predicateCalls_ = 0;
        returnNull_ = false;
        keepOpen_ = true;
        makeManager(countingFactory(), predicate());
    }
    void cleanup() {
        // The manager goes first, while the owner widget it refers to still exists.
        manager_.reset();
        elsewhere_.reset();
        parent_.reset();
        QCoreApplication::processEvents();
        // processEvents() alone can leave deleteLater() objects waiting, so their deletion is
        // forced before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void showsAtOnceBesideThePointerAndMovesOnLaterCalls() {
        const QPoint global = parent_->mapToGlobal(QPoint(30, 40));
        manager_->ShowOrMove(global);

        ui::InstantOpenWidgetToolTip* toolTip = manager_->GetCurrentContentWidget();
        QVERIFY(toolTip != nullptr);
        QVERIFY(toolTip->isVisible());
        // The pop-over is a child of the owner and not a window, so the pos() checked below is in
        // the owner's coordinates.
        QVERIFY(!toolTip->isWindow());
        QCOMPARE(toolTip->parentWidget(), parent_.get());
        QVERIFY(toolTip->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The pop-over sits 20 pixels right of and below the pointer: 30 and 40 become 50 and 60.
        QCOMPARE(toolTip->pos(), QPoint(50, 60));
        QCOMPARE(toolTip->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(toolTip->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

        QCOMPARE(created_, 1);
        NumberedContent* shown = content();
        QVERIFY(shown != nullptr);
        QCOMPARE(toolTip->GetWidget(), shown);
        QCOMPARE(shown->parentWidget(), toolTip->GetParentForWidget());
        QCOMPARE(toolTip->GetParentForWidget()->objectName(), QStringLiteral("Wrapper"));
        QVERIFY(shown->isVisible());
        // Content and label both let mouse events through, so the pop-over does not catch the
        // pointer itself.
        QVERIFY(shown->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(shown->label->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(shown->updateViewCalls, 1);
        // The expected rectangle assumes the test platform offers a screen of 800 by 600, as does
        // the edge test at the end.
        QCOMPARE(shown->desktopRect, QRect(0, 0, 800, 600));
        QVERIFY(timer()->isActive());
        QCOMPARE(timer()->interval(), 100);

        // A second call while the pop-over is open only moves it: same widget, no new content and
        // no new layout request.
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(100, 20)));
        QCOMPARE(manager_->GetCurrentContentWidget(), toolTip);
        QCOMPARE(toolTip->pos(), QPoint(120, 40));
        QCOMPARE(created_, 1);
        QCOMPARE(shown->updateViewCalls, 1);
    }

    void staysWhileThePredicateHoldsAndGoesAtTheNextTickOnceFalse() {
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        // QPointer turns null when its object is deleted, which lets the test watch the deletion.
        QPointer<QWidget> toolTip = manager_->GetCurrentContentWidget();
        QPointer<QWidget> shown = content();

        // Five ticks are 500 ms of polling.
        for (int i = 0; i < 5; ++i) {
            tick();
        }
        // A lower bound, so extra predicate calls outside the ticks are allowed.
        QVERIFY(predicateCalls_ >= 5);
        QCOMPARE(manager_->GetCurrentContentWidget(), toolTip.data());
        QVERIFY(toolTip->isVisible());

        // Once false, the first tick (at most 100 ms, well within 200 ms) closes it.
        keepOpen_ = false;
        // The timer lives in this thread, so the invoked timeout runs its handlers before tick()
        // returns and the result can be checked at once.
        tick();
        QCOMPARE(manager_->GetCurrentContentWidget(), nullptr);
        QCOMPARE(manager_->GetCurrentContent(), nullptr);
        QVERIFY(!timer()->isActive());
        // The widgets may still await deletion, so this check runs the event loop until both are
        // gone.
        QTRY_VERIFY(toolTip.isNull() && shown.isNull());

        keepOpen_ = true;
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        QCOMPARE(created_, 2);
        QCOMPARE(content()->number, 2);
    }

    void theRunningTimerClosesItEventually() {
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        // No tick is forced here. The waiting macro below runs the event loop, and the real timer
        // has to do the closing.
        keepOpen_ = false;
        QTRY_VERIFY_WITH_TIMEOUT(manager_->GetCurrentContentWidget() == nullptr,
                                 testSupport::kWaitBoundMs);
    }

    void closes_data() {
        QTest::addColumn<CloseTrigger>("trigger");
        QTest::newRow("Escape pressed") << CloseTrigger::EscapePress;
        QTest::newRow("Escape released") << CloseTrigger::EscapeRelease;
        QTest::newRow("press in another window") << CloseTrigger::PressElsewhere;
        QTest::newRow("press in the owner") << CloseTrigger::PressInParent;
        QTest::newRow("Hide") << CloseTrigger::Hide;
        QTest::newRow("closed directly") << CloseTrigger::Close;
    }
    void closes() {
        QFETCH(CloseTrigger, trigger);
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        QPointer<QWidget> toolTip = manager_->GetCurrentContentWidget();
        QPointer<QWidget> shown = content();
        switch (trigger) {
            case CloseTrigger::EscapePress:
                // The key goes to the other window, not the owner, so closing depends on a filter
                // that covers the whole application.
                QTest::keyPress(elsewhere_.get(), Qt::Key_Escape);
                break;
            case CloseTrigger::EscapeRelease:
                // A release with no press before it must be enough.
                QTest::keyRelease(parent_.get(), Qt::Key_Escape);
                break;
            case CloseTrigger::PressElsewhere:
                QTest::mousePress(elsewhere_.get(), Qt::RightButton, Qt::NoModifier,
                                  QPoint(10, 10));
                break;
            case CloseTrigger::PressInParent:
                // The point lies in the owner but outside the pop-over, whose top left corner is
                // at 50, 60.
                QTest::mousePress(parent_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                break;
            case CloseTrigger::Hide:
                manager_->Hide();
                break;
            case CloseTrigger::Close:
                // This bypasses the manager, which has to notice the closing and drop its pointers
                // and timer just as with Hide().
                toolTip->close();
                break;
        }
        QCOMPARE(manager_->GetCurrentContentWidget(), nullptr);
        QCOMPARE(manager_->GetCurrentContent(), nullptr);
        QVERIFY(!timer()->isActive());
        QTRY_VERIFY(toolTip.isNull() && shown.isNull());

        // Every way of closing must leave the manager able to open again with fresh content.
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(60, 60)));
        QCOMPARE(created_, 2);
        QCOMPARE(content()->number, 2);
        QVERIFY(manager_->GetCurrentContentWidget()->isVisible());
    }

    void aContentDeletedElsewhereIsReplacedWithItsPopOver() {
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        QPointer<QWidget> first = manager_->GetCurrentContentWidget();
        // Deleting the content behind the manager's back leaves a pop-over with nothing in it. The
        // next call must replace both instead of moving the empty one.
        delete manager_->GetCurrentContent();
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        QCOMPARE(created_, 2);
        ui::InstantOpenWidgetToolTip* second = manager_->GetCurrentContentWidget();
        QVERIFY(second != nullptr && second != first.data());
        QCOMPARE(second->GetWidget(), content());
        QVERIFY(content()->isVisible());
        QTRY_VERIFY(first.isNull());
    }

    void otherKeysAndMovesKeepItOpen() {
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        QWidget* toolTip = manager_->GetCurrentContentWidget();
        // Only Escape and mouse presses close the pop-over, so a letter key, a pointer move and
        // the release of another key must leave the same widget in place.
        QTest::keyClick(parent_.get(), Qt::Key_A);
        QTest::mouseMove(elsewhere_.get(), QPoint(20, 20));
        QTest::keyRelease(parent_.get(), Qt::Key_Shift);
        QCOMPARE(manager_->GetCurrentContentWidget(), toolTip);
    }

    void aNullContentShowsNothing() {
        returnNull_ = true;
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        // The factory was asked once. Its null result must leave neither an empty pop-over nor a
        // running timer.
        QCOMPARE(created_, 1);
        QCOMPARE(manager_->GetCurrentContent(), nullptr);
        QCOMPARE(manager_->GetCurrentContentWidget(), nullptr);
        QVERIFY(!timer()->isActive());
    }

    void anEmptyFactoryThrows() {
        // Empty braces make an empty std::function, and calling one throws std::bad_function_call.
        // The exception has to reach the caller with no pop-over left behind.
        makeManager({}, predicate());
        QVERIFY_EXCEPTION_THROWN(manager_->ShowOrMove(QPoint(100, 100)), std::bad_function_call);
        QCOMPARE(manager_->GetCurrentContentWidget(), nullptr);
    }

    void withoutAPredicateTheFirstTickCloses() {
        // A missing predicate counts as a false one: the pop-over opens but does not survive the
        // first poll.
        makeManager(countingFactory(), {});
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        QVERIFY(manager_->GetCurrentContentWidget() != nullptr);
        tick();
        QCOMPARE(manager_->GetCurrentContentWidget(), nullptr);
    }

    void theApplicationFilterIsTheManagersChild() {
        const auto filters = manager_->findChildren<ui::GlobalEventFilterToCloseHover*>();
        QCOMPARE(filters.size(), 1);
        QCOMPARE(filters.first()->parent(), manager_.get());
        // Gone with its manager: a later Escape reaches no dangling filter.
        QPointer<QObject> filter = filters.first();
        // Destroying the manager deletes its child filter, and Qt drops a destroyed filter from
        // the application's list. The key click afterwards passes through that list.
        manager_.reset();
        QVERIFY(filter.isNull());
        QTest::keyClick(parent_.get(), Qt::Key_Escape);
    }

    void contentChangedResizesThePopOver() {
        manager_->ShowOrMove(parent_->mapToGlobal(QPoint(30, 40)));
        QWidget* toolTip = manager_->GetCurrentContentWidget();
        QCOMPARE(toolTip->size(), toolTip->sizeHint());
        const QSize before = toolTip->size();
        content()->grow(QSize(220, 130));
        QCOMPARE(toolTip->size(), toolTip->sizeHint());
        // The growth from 140 by 90 to 220 by 130 must appear in full, 80 by 40, with the margins
        // around the content unchanged.
        QCOMPARE(toolTip->size() - before, QSize(220 - 140, 130 - 90));
    }

    void nearTheRightAndBottomEdgesItGoesLeftAndUp() {
        // The owner fills the assumed screen, so owner and global coordinates describe the same
        // area.
        parent_->setGeometry(0, 0, 800, 600);
        const QPoint anchor(790, 590);
        manager_->ShowOrMove(anchor);
        ui::InstantOpenWidgetToolTip* toolTip = manager_->GetCurrentContentWidget();
        const int width = ui::getWidgetWidthWithMargins(*content(), toolTip);
        const int height = ui::getWidgetHeightWithMargins(*content(), toolTip);
        QVERIFY(width > 140 && height > 90);
        const QPoint topLeft = toolTip->mapToGlobal(QPoint(0, 0));
        // To the left, the pop-over ends 10 pixels before the pointer. Vertically it is measured
        // from the last pixel row, 599, and not from the pointer. With a height of 110, the top
        // would be at 479.
        QCOMPARE(topLeft, QPoint(anchor.x() - width - 10, 599 - height - 10));
        const QRect placed(topLeft, QSize(width, height));
        // The pop-over must not cover the pointer. It may overlap it vertically because it lies
        // wholly to its left.
        QVERIFY(!placed.contains(anchor));
        QVERIFY(QRect(0, 0, 800, 600).contains(placed));
    }
};

CORVANE_QTEST_MAIN(InstantOpenWidgetToolTipManagerTest)
#include "instantOpenWidgetToolTipManagerTest.moc"

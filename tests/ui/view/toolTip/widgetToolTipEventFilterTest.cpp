/*
 * Drives a tool-tip event filter with Qt events and checks when its pop-over window opens, moves,
 * resizes and closes. Before each test or data row, init() shows a window with a watched widget
 * and installs a new filter on that widget; cleanup() takes the filter down before the window.
 * Events go either through Qt's delivery, where counters in the watched widget show what got past
 * the filter, or straight into eventFilter(), where the return value shows it. The factory given
 * to the filter builds a recording content and leaves its arguments in members of the test class,
 * which the tests read after the event.
 */
#include <QApplication>
#include <QDesktopWidget>
#include <QHelpEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <memory>
#include <stdexcept>

#include "support/qtTestMain.h"
#include "ui/view/toolTip/widgetToolTipBase.h"
#include "ui/view/toolTip/widgetToolTipEventFilter.h"

namespace {

// Compared as a whole string, so spaces and line breaks count as well as the style rules.
const QString wrapperStyleSheet = QStringLiteral(
    "#Wrapper {\nborder-width: 1px; \nborder-style: solid; \nborder-color: palette(mid);\n"
    "background-color:palette(base);\n}");

// A content of fixed size that records what the framework tells it.
class ProbeContent : public ui::WidgetToolTipBase {
public:
    ProbeContent(QWidget* parent, QSize size) : WidgetToolTipBase(parent), size_(size) {}

    // The fixed size is applied here and not in the constructor, so the window gets the right size
    // only if UpdateView runs before it is measured.
    void UpdateView(const QRect& activeDesktopRect) override {
        ++updateViewCalls;
        desktopRect = activeDesktopRect;
        setFixedSize(size_);
    }
    // Resizes first and signals second: a listener that reads the size hint in its slot must
    // already see the new size.
    void grow(QSize size) {
        setFixedSize(size);
        emit contentChanged();
    }

    int updateViewCalls = 0;
    QRect desktopRect;

private:
    QSize size_;
};

// The watched widget; counts what reaches it past the filter.
class Watched : public QWidget {
public:
    int presses = 0;
    int moves = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        ++moves;
        QWidget::mouseMoveEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        ++wheels;
        QWidget::wheelEvent(event);
    }
};

}  // namespace

class WidgetToolTipEventFilterTest : public QObject {
    Q_OBJECT

private:
    // Owns watched_ through the Qt parent relation, so watched_ is valid only as long as this
    // window.
    std::unique_ptr<QWidget> window_;
    Watched* watched_ = nullptr;
    // Declared after window_, so it would also be destroyed before it if cleanup() did not reset
    // both.
    std::unique_ptr<ui::WidgetToolTipEventFilter> filter_;
    int factoryCalls_ = 0;
    QWidget* factoryParent_ = nullptr;
    QPoint factoryPosition_;
    // Turns null by itself when the tool-tip window takes its content down, whereas a plain
    // pointer would dangle.
    QPointer<ProbeContent> content_;
    bool returnNull_ = false;

    // The returned function captures this and reads the members at call time, so a test can still
    // set returnNull_ after init() has built the filter.
    ui::WidgetToolTipEventFilter::ContentFactory factory() {
        return [this](QWidget* parent, const QPoint& position) -> ui::WidgetToolTipBase* {
            // Counted before the null return, so a call that yields no content is still seen as a
            // call.
            ++factoryCalls_;
            factoryParent_ = parent;
            factoryPosition_ = position;
            if (returnNull_) {
                return nullptr;
            }
            content_ = new ProbeContent(parent, QSize(120, 80));
            return content_;
        };
    }

    // QGuiApplication's modifier state follows the input events it processes; a key event
    // through the window system sets it.
    void holdAlt(bool held) {
        // Needs the native window handle, so the window must have been shown before. The flag held
        // selects press or release of the key as well as the modifier that goes with it.
        QTest::simulateEvent(window_->windowHandle(), held, Qt::Key_Alt,
                             held ? Qt::AltModifier : Qt::NoModifier, QString(), false);
        QCOMPARE(QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier), held);
    }

    // Opens the pop-over through a tool-tip event at the watched widget's local point.
    void openAt(const QPoint& local) {
        // sendEvent delivers synchronously and passes through the installed event filter, so the
        // window must exist as soon as it returns.
        QHelpEvent event(QEvent::ToolTip, local, watched_->mapToGlobal(local));
        QApplication::sendEvent(watched_, &event);
        QVERIFY(filter_->GetCurrentToolTip() != nullptr);
    }

    // The event enters at the top-level window, so the local point is mapped to window
    // coordinates; Qt then finds the watched widget under it.
    void moveWithModifiers(const QPoint& local, Qt::KeyboardModifiers modifiers) {
        QTest::mouseEvent(QTest::MouseMove, window_->windowHandle(), Qt::NoButton, modifiers,
                          watched_->mapTo(window_.get(), local));
    }

private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        window_->setGeometry(100, 100, 300, 200);
        auto* layout = new QVBoxLayout(window_.get());
        watched_ = new Watched();
        // Without tracking, a widget gets move events only while a button is held, and the moves
        // sent here carry none.
        watched_->setMouseTracking(true);
        layout->addWidget(watched_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        factoryCalls_ = 0;
        returnNull_ = false;
        filter_ = std::make_unique<ui::WidgetToolTipEventFilter>(factory(), nullptr);
        watched_->installEventFilter(filter_.get());
        // Comes last because it needs the shown window, and it clears an Alt state that an earlier
        // test may have left in the application.
        holdAlt(false);
    }
    void cleanup() {
        filter_.reset();
        window_.reset();
        QCoreApplication::processEvents();
        // Objects scheduled with deleteLater() are deleted now, so that their windows do not live
        // on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void toolTipEventOpensTheWrappedContentBesideThePointer() {
        const QPoint local(30, 40);
        const QPoint global = watched_->mapToGlobal(local);
        openAt(local);

        QWidget* toolTip = filter_->GetCurrentToolTip();
        QCOMPARE(factoryCalls_, 1);
        QCOMPARE(factoryPosition_, local);
        QVERIFY(toolTip->isVisible());
        // The flags are checked along with the type: a frameless top-level window, not a child
        // clipped by the watched widget's window.
        QVERIFY(toolTip->isWindow());
        QCOMPARE(toolTip->windowType(), Qt::ToolTip);
        QVERIFY(toolTip->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The window's corner lies 20 pixels right of and below the pointer, so a pointer at (150,
        // 160) gives a window at (170, 180).
        QCOMPARE(toolTip->pos(), global + QPoint(20, 20));

        QCOMPARE(factoryParent_->objectName(), QStringLiteral("Wrapper"));
        QCOMPARE(factoryParent_->styleSheet(), wrapperStyleSheet);
        // With this attribute mouse events skip the wrapper and its children and arrive at the
        // tool-tip window, which reacts to them by closing.
        QVERIFY(factoryParent_->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(factoryParent_->window(), toolTip);
        QVERIFY(content_ != nullptr);
        QCOMPARE(content_->parentWidget(), factoryParent_);
        QVERIFY(content_->isVisible());
        QCOMPARE(content_->updateViewCalls, 1);
        QCOMPARE(content_->desktopRect, QRect(0, 0, 800, 600));
        QCOMPARE(toolTip->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(toolTip->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

        // A second tool-tip event moves the same window.
        const QPoint otherLocal(90, 70);
        QHelpEvent again(QEvent::ToolTip, otherLocal, watched_->mapToGlobal(otherLocal));
        // False means the tool-tip event is not consumed, even though the filter has acted on it.
        QCOMPARE(filter_->eventFilter(watched_, &again), false);
        QCOMPARE(filter_->GetCurrentToolTip(), toolTip);
        QCOMPARE(toolTip->pos(), watched_->mapToGlobal(otherLocal) + QPoint(20, 20));
        QCOMPARE(factoryCalls_, 1);
        // Still 1: moving the window neither builds a new content nor updates the existing one.
        QCOMPARE(content_->updateViewCalls, 1);
    }

    // The events that, sent to the watched widget while the window is open, must close it. The
    // kind travels as an int, since that is the column type declared here.
    void closingEventsDeleteTheWindowAndAreConsumed_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("press") << int(QEvent::MouseButtonPress);
        QTest::newRow("release") << int(QEvent::MouseButtonRelease);
        QTest::newRow("double click") << int(QEvent::MouseButtonDblClick);
        QTest::newRow("move without Alt") << int(QEvent::MouseMove);
        QTest::newRow("focus in") << int(QEvent::FocusIn);
        QTest::newRow("focus out") << int(QEvent::FocusOut);
        QTest::newRow("window activate") << int(QEvent::WindowActivate);
        QTest::newRow("wheel") << int(QEvent::Wheel);
    }
    void closingEventsDeleteTheWindowAndAreConsumed() {
        QFETCH(int, kind);
        openAt(QPoint(10, 10));
        // A guarded pointer, because the deletion is checked after the filter has let go of the
        // window.
        QPointer<QWidget> toolTip = filter_->GetCurrentToolTip();
        const QPoint local(12, 12);
        const QPoint global = watched_->mapToGlobal(local);
        std::unique_ptr<QEvent> event;
        // Each kind is built as the event class that belongs to it, since code that casts an event
        // by its type() relies on that.
        switch (kind) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                event =
                    std::make_unique<QMouseEvent>(QEvent::Type(kind), local, global, Qt::LeftButton,
                                                  Qt::LeftButton, Qt::NoModifier);
                break;
            case QEvent::MouseMove:
                event = std::make_unique<QMouseEvent>(QEvent::MouseMove, local, global,
                                                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                break;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                event = std::make_unique<QFocusEvent>(QEvent::Type(kind));
                break;
            case QEvent::Wheel:
                event = std::make_unique<QWheelEvent>(QPointF(local), QPointF(global), QPoint(),
                                                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                      Qt::NoScrollPhase, false);
                break;
            default:
                event = std::make_unique<QEvent>(QEvent::Type(kind));
        }
        QVERIFY(filter_->eventFilter(watched_, event.get()));
        QCOMPARE(filter_->GetCurrentToolTip(), nullptr);
        // The filter forgets the window at once, but the object itself may go later in the event
        // loop; QTRY_VERIFY keeps processing events until it is gone.
        QTRY_VERIFY(toolTip.isNull());
    }

    void otherEventsPassAndKeepTheWindow_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("key press") << int(QEvent::KeyPress);
        QTest::newRow("resize") << int(QEvent::Resize);
        QTest::newRow("leave") << int(QEvent::Leave);
    }
    void otherEventsPassAndKeepTheWindow() {
        QFETCH(int, kind);
        openAt(QPoint(10, 10));
        QWidget* toolTip = filter_->GetCurrentToolTip();
        std::unique_ptr<QEvent> event;
        if (kind == QEvent::KeyPress) {
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        } else if (kind == QEvent::Resize) {
            event = std::make_unique<QResizeEvent>(QSize(10, 10), QSize(20, 20));
        } else {
            event = std::make_unique<QEvent>(QEvent::Type(kind));
        }
        // The counterpart of the closing events: false lets the event go on to the widget, and the
        // same window must stay open.
        QCOMPARE(filter_->eventFilter(watched_, event.get()), false);
        QCOMPARE(filter_->GetCurrentToolTip(), toolTip);
    }

    // The watched widget hidden (its tab goes behind another), or Escape pressed wherever the
    // keyboard focus is, closes the window; Escape without a window changes nothing.
    void hiddenWidgetOrEscapeCloses_data() {
        QTest::addColumn<bool>("hide");
        QTest::newRow("widget hidden") << true;
        QTest::newRow("escape") << false;
    }
    void hiddenWidgetOrEscapeCloses() {
        QFETCH(bool, hide);
        // A separate top-level window takes the Escape key, so closing cannot depend on the
        // watched widget or its window having the focus.
        QWidget elsewhere;
        elsewhere.show();
        // The second round shows that the filter can open a window again after either way of
        // closing.
        for (int round = 0; round < 2; ++round) {
            openAt(QPoint(10, 10));
            if (hide) {
                watched_->hide();
            } else {
                QTest::keyClick(&elsewhere, Qt::Key_Escape);
            }
            QCOMPARE(filter_->GetCurrentToolTip(), nullptr);
            // Needed after hiding, so that the next round starts from a visible widget; in the
            // Escape case it changes nothing.
            watched_->show();
        }
        const int calls = factoryCalls_;
        QTest::keyClick(&elsewhere, Qt::Key_Escape);
        QCOMPARE(factoryCalls_, calls);
        QCOMPARE(filter_->GetCurrentToolTip(), nullptr);
    }

    void clickAndWheelOnTheWatchedWidgetCloseAndNeverReachIt() {
        openAt(QPoint(10, 10));
        QTest::mouseClick(watched_, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(filter_->GetCurrentToolTip(), nullptr);
        // The press that closes the window is swallowed, so a click made to dismiss it does not
        // also act on the widget.
        QCOMPARE(watched_->presses, 0);

        openAt(QPoint(10, 10));
        QWheelEvent wheel(QPointF(20, 20), QPointF(watched_->mapToGlobal(QPoint(20, 20))), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(watched_, &wheel);
        QCOMPARE(filter_->GetCurrentToolTip(), nullptr);
        QCOMPARE(watched_->wheels, 0);
    }

    void altMovesOpenAtOnceAndFollowAMoveWithoutAltCloses() {
        // The application's modifier state and the modifiers of each move both say Alt here, so
        // the two sources agree for the filter.
        holdAlt(true);
        const QPoint first(40, 30);
        moveWithModifiers(first, Qt::AltModifier);
        QWidget* toolTip = filter_->GetCurrentToolTip();
        QVERIFY(toolTip != nullptr);
        // No tool-tip event was sent: the first Alt move alone opens the window, without the usual
        // hover delay.
        QCOMPARE(factoryCalls_, 1);
        QCOMPARE(factoryPosition_, first);
        QCOMPARE(toolTip->pos(), watched_->mapToGlobal(first) + QPoint(20, 20));
        QCOMPARE(watched_->moves, 1);  // Alt moves reach the widget

        const QPoint second(100, 60);
        moveWithModifiers(second, Qt::AltModifier);
        // The same window and an unchanged factory count show that it was moved, not closed and
        // rebuilt.
        QCOMPARE(filter_->GetCurrentToolTip(), toolTip);
        QCOMPARE(toolTip->pos(), watched_->mapToGlobal(second) + QPoint(20, 20));
        QCOMPARE(factoryCalls_, 1);
        QCOMPARE(watched_->moves, 2);

        QPointer<QWidget> guard = toolTip;
        // Alt is released before the move, so that neither the application state nor the event
        // still reports it. The move goes one pixel on, from (100, 60) to (101, 61).
        holdAlt(false);
        moveWithModifiers(QPoint(101, 61), Qt::NoModifier);
        QCOMPARE(filter_->GetCurrentToolTip(), nullptr);
        QCOMPARE(watched_->moves, 2);  // consumed
        QTRY_VERIFY(guard.isNull());
    }

    // These events go to the tool-tip window itself, unlike the closing events above, which go to
    // the watched widget.
    void theWindowClosesItselfWhenReachedOrUsed_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("enter") << int(QEvent::Enter);
        QTest::newRow("mouse move") << int(QEvent::MouseMove);
        QTest::newRow("press") << int(QEvent::MouseButtonPress);
        QTest::newRow("key press") << int(QEvent::KeyPress);
        QTest::newRow("focus in") << int(QEvent::FocusIn);
    }
    void theWindowClosesItselfWhenReachedOrUsed() {
        QFETCH(int, kind);
        openAt(QPoint(10, 10));
        QPointer<QWidget> toolTip = filter_->GetCurrentToolTip();
        std::unique_ptr<QEvent> event;
        if (kind == QEvent::MouseMove || kind == QEvent::MouseButtonPress) {
            // A plain move has no button, a press has the left one; the value serves both as the
            // button that changed and as the buttons held.
            const Qt::MouseButton button =
                kind == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            event = std::make_unique<QMouseEvent>(QEvent::Type(kind), QPointF(5, 5),
                                                  QPointF(toolTip->mapToGlobal(QPoint(5, 5))),
                                                  button, button, Qt::NoModifier);
        } else if (kind == QEvent::KeyPress) {
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        } else if (kind == QEvent::FocusIn) {
            event = std::make_unique<QFocusEvent>(QEvent::FocusIn);
        } else {
            event = std::make_unique<QEvent>(QEvent::Type(kind));
        }
        QApplication::sendEvent(toolTip, event.get());
        // The window closes on its own account, yet the filter must already report none, or it
        // would hand out a pointer to a window about to be deleted.
        QCOMPARE(filter_->GetCurrentToolTip(), nullptr);
        QTRY_VERIFY(toolTip.isNull());
    }

    void nullContentOrNoFactoryShowNothing() {
        returnNull_ = true;
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), watched_->mapToGlobal(QPoint(5, 5)));
        QCOMPARE(filter_->eventFilter(watched_, &event), false);
        // The factory was asked once and gave null, which counts as nothing to show and not as an
        // error.
        QCOMPARE(factoryCalls_, 1);
        QCOMPARE(filter_->GetCurrentToolTip(), nullptr);

        ui::WidgetToolTipEventFilter withoutFactory({}, nullptr);
        QCOMPARE(withoutFactory.eventFilter(watched_, &event), false);
        // Called directly as well, because the event path could stop before it ever reaches this
        // method.
        withoutFactory.createToolTip(QPoint(5, 5), QPoint(50, 50));
        QCOMPARE(withoutFactory.GetCurrentToolTip(), nullptr);
    }

    void aThrowingFactoryLeavesNoWindowBehind() {
        // Counts by class name through the meta-object system, so the window class need not be
        // included. Windows still waiting for their deletion count too.
        const auto toolTipWindows = [] {
            int count = 0;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                count += widget->inherits("ui::WidgetToolTip") ? 1 : 0;
            }
            return count;
        };
        // Waits for leftovers of earlier tests to go, so that a window counted at the end can come
        // only from the throwing factory.
        QTRY_COMPARE(toolTipWindows(), 0);
        ui::WidgetToolTipEventFilter throwing(
            [](QWidget*, const QPoint&) -> ui::WidgetToolTipBase* {
                throw std::runtime_error("x");
            },
            nullptr);
        // The exception has to reach the caller. By then the filter must hold no window, and one
        // created before the factory ran must go away as well.
        QVERIFY_EXCEPTION_THROWN(throwing.createToolTip(QPoint(1, 1), QPoint(50, 50)),
                                 std::runtime_error);
        QCOMPARE(throwing.GetCurrentToolTip(), nullptr);
        QTRY_COMPARE(toolTipWindows(), 0);
    }

    void contentChangedResizesTheWindowToItsSizeHint() {
        openAt(QPoint(10, 10));
        QWidget* toolTip = filter_->GetCurrentToolTip();
        const QSize before = toolTip->size();
        content_->grow(QSize(200, 150));
        QCOMPARE(toolTip->size(), toolTip->sizeHint());
        // The frame around the content is the same before and after, so it cancels out: the window
        // grows by exactly 80 x 70.
        QCOMPARE(toolTip->size() - before, QSize(200 - 120, 150 - 80));
    }

    void nearTheRightAndBottomEdgesTheWindowGoesLeftAndUp() {
        // The offscreen screen is 800 x 600; the content is 120 x 80 plus the wrapper's margins.
        const QPoint anchor(790, 590);
        // The anchor lies outside the watched widget, so the local point does too; the event is
        // handed to the filter directly, and placement depends on the global point.
        QHelpEvent event(QEvent::ToolTip, watched_->mapFromGlobal(anchor), anchor);
        filter_->eventFilter(watched_, &event);
        QWidget* toolTip = filter_->GetCurrentToolTip();
        QVERIFY(toolTip != nullptr);
        // Measured with margins, as the placement has to fit the whole window and not just the 120
        // x 80 content.
        const int width = filter_->getWidgetWidthWithMargins(*content_);
        const int height = filter_->getWidgetHeightWithMargins(*content_);
        QVERIFY(width > 120 && height > 80);
        // Right and below would start at (810, 610), off the screen. Instead x counts back from
        // the pointer and y from the last screen row, 599. With a size of 142 x 102, for example,
        // the corner is at (638, 487), and the window stops short of x = 780 and y = 589.
        QCOMPARE(toolTip->pos(), QPoint(anchor.x() - width - 10, 599 - height - 10));
        const QRect placed(toolTip->pos(), QSize(width, height));
        // A window under the pointer would receive an enter event and close itself at once.
        QVERIFY(!placed.contains(anchor));
        QVERIFY(QRect(0, 0, 800, 600).contains(placed));
    }

    void destroyingTheFilterDeletesItsWindow() {
        openAt(QPoint(10, 10));
        QPointer<QWidget> toolTip = filter_->GetCurrentToolTip();
        // The filter owns its window: with the filter gone nothing else would close it, so it must
        // go too, though perhaps only once events are processed.
        filter_.reset();
        QTRY_VERIFY(toolTip.isNull());
    }
};

CORVANE_QTEST_MAIN(WidgetToolTipEventFilterTest)
#include "widgetToolTipEventFilterTest.moc"

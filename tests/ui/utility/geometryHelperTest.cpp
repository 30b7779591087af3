#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include "support/qtTestMain.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/settingsHelper.h"

using namespace ui::geometryHelper;

// The offscreen platform has one 800 x 600 screen at the origin.
class GeometryHelperTest : public QObject {
    Q_OBJECT

private slots:
    void offscreenScreen() {
        QCOMPARE(QGuiApplication::screens().size(), 1);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 600));
    }

    void onScreenEdgesInclusive_data() {
        QTest::addColumn<QRect>("rectangle");
        QTest::addColumn<bool>("expected");
        QTest::newRow("whole screen") << QRect(0, 0, 800, 600) << true;
        QTest::newRow("inside") << QRect(10, 10, 100, 100) << true;
        QTest::newRow("one pixel too wide") << QRect(0, 0, 801, 600) << false;
        QTest::newRow("left of the screen") << QRect(-1, 0, 10, 10) << false;
        QTest::newRow("below the screen") << QRect(0, 595, 10, 10) << false;
    }
    void onScreenEdgesInclusive() {
        QFETCH(QRect, rectangle);
        QFETCH(bool, expected);
        QCOMPARE(onScreen(rectangle), expected);
    }

    void screenGeometryOfWidgetIndexAndPoint() {
        QWidget widget;
        widget.setGeometry(100, 100, 50, 50);
        QCOMPARE(screenGeometry(&widget), QRect(0, 0, 800, 600));
        QCOMPARE(screenGeometry(0), QRect(0, 0, 800, 600));
        QCOMPARE(screenGeometry(7), QRect(0, 0, 800, 600));  // no such screen: the primary's
        QCOMPARE(screenGeometry(QPoint(5000, 5000)), QRect(0, 0, 800, 600));
    }

    void validateDisplayPosition_data() {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QPoint>("expected");
        // 300 x 200 pop-ups on the 800 x 600 screen (right edge 799, bottom 599).
        QTest::newRow("fits") << QPoint(90, 90) << QPoint(100, 100) << QPoint(100, 100);
        QTest::newRow("past the right edge: left of the anchor")
            << QPoint(690, 90) << QPoint(700, 100) << QPoint(380, 100);
        QTest::newRow("no room left either: right of the anchor")
            << QPoint(200, 90) << QPoint(600, 100) << QPoint(210, 100);
        QTest::newRow("above the screen") << QPoint(90, 5) << QPoint(100, -20) << QPoint(100, 10);
        QTest::newRow("past the bottom, then off the anchor")
            << QPoint(150, 450) << QPoint(100, 510) << QPoint(100, 460);
    }
    void validateDisplayPosition() {
        QFETCH(QPoint, anchor);
        QFETCH(QPoint, position);
        QFETCH(QPoint, expected);
        QCOMPARE(ui::geometryHelper::validateDisplayPosition(anchor, position, 300, 200), expected);
    }

    // A window's frame on the available area: centred on the main window where it fits, moved
    // in by the least distance where it does not, from the area's edge when larger than it.
    void placeFrame_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("over");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<QRect>("expected");
        const QRect mainWindow(64, 40, 1152, 760);
        // The range window of a 1280 x 800 screen (at least 1278 wide), from its default place.
        QTest::newRow("range window, wide as the screen")
            << QRect(129, 80, 1280, 662) << mainWindow << true << QRect(0, 89, 1280, 662);
        // The About dialog, from the middle of the screen (its default rectangle has no size).
        QTest::newRow("about dialog, centred")
            << QRect(640, 400, 722, 502) << mainWindow << true << QRect(279, 169, 722, 502);
        QTest::newRow("first-start dialog, no main window yet")
            << QRect(384, 240, 1010, 531) << QRect(0, 0, 1280, 800) << true
            << QRect(135, 134, 1010, 531);
        QTest::newRow("stored place kept")
            << QRect(10, 20, 300, 200) << mainWindow << false << QRect(10, 20, 300, 200);
        QTest::newRow("stored place past the right and bottom edges")
            << QRect(1100, 700, 300, 200) << mainWindow << false << QRect(980, 600, 300, 200);
        QTest::newRow("main window off centre: the frame stays inside")
            << QRect(0, 0, 600, 400) << QRect(900, 600, 300, 200) << true
            << QRect(680, 400, 600, 400);
        QTest::newRow("taller than the area: from its top")
            << QRect(100, 100, 400, 900) << mainWindow << false << QRect(100, 0, 400, 900);
    }
    void placeFrame() {
        QFETCH(QRect, frame);
        QFETCH(QRect, over);
        QFETCH(bool, centre);
        QFETCH(QRect, expected);
        const QRect available(0, 0, 1280, 800);
        const QRect placed = ui::geometryHelper::placeFrame(frame, over, available, centre);
        QCOMPARE(placed, expected);
        if (frame.height() <= available.height()) QVERIFY(available.contains(placed));
    }

    // Windows that restore their appearance open inside the screen when they show: one
    // without a stored place (the About dialog's default is a point in the middle) centred on
    // the main window, one too large for the screen at its edge, one with a stored place kept.
    void windowsOpenInsideTheScreen() {
        testSupport::clearSettings();
        const QRect available = screenGeometry(0);
        QMainWindow mainWindow;
        mainWindow.setObjectName(QStringLiteral("mainWindow"));
        mainWindow.setGeometry(40, 30, 600, 500);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

        QDialog about(&mainWindow);
        about.setObjectName(QStringLiteral("aboutDialog"));
        about.setFixedSize(500, 300);
        ui::settingsHelper::rememberWidgetAppearance(&about);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY2(available.contains(about.frameGeometry()), qPrintable(describe(about)));
        QVERIFY2((about.frameGeometry().center() - mainWindow.frameGeometry().center())
                         .manhattanLength() <= 2,
                 qPrintable(describe(about)));
        about.close();

        // Wider than the screen at its smallest, from a default place a tenth in.
        QWidget wide(&mainWindow, Qt::Window);
        wide.setObjectName(QStringLiteral("handRangeManipulationWindow1"));
        wide.setMinimumSize(available.width() - 40, 200);
        ui::settingsHelper::rememberWidgetAppearance(&wide);
        wide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        QVERIFY2(available.contains(wide.frameGeometry()), qPrintable(describe(wide)));
        wide.close();

        // A stored place inside the screen stays where the user left it.
        {
            QWidget left;
            left.setObjectName(QStringLiteral("aboutDialog"));
            left.setGeometry(20, 10, 500, 300);
            ui::settingsHelper::memorizeWidgetAppearance(&left);
        }
        QDialog again(&mainWindow);
        again.setObjectName(QStringLiteral("aboutDialog"));
        again.setFixedSize(500, 300);
        ui::settingsHelper::rememberWidgetAppearance(&again);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.frameGeometry().topLeft(), QPoint(20, 10));
        testSupport::clearSettings();
    }

private:
    static QString describe(const QWidget& window) {
        const QRect frame = window.frameGeometry();
        return QStringLiteral("%1 at %2,%3 %4x%5")
            .arg(window.objectName())
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    }
};

CORVANE_QTEST_MAIN(GeometryHelperTest)
#include "geometryHelperTest.moc"

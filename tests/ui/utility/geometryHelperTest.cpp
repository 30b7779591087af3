#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "support/qtTestMain.h"
#include "ui/utility/geometryHelper.h"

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
};

CORVANE_QTEST_MAIN(GeometryHelperTest)
#include "geometryHelperTest.moc"

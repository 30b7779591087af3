// The board-hit tree's painted player cell: its numbers against JavaScript's, its bar colours
// against the other tables' gradient scene, its animation and what it paints.

#include <QImage>
#include <QJSEngine>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/qtTestMain.h"
#include "ui/view/boardHit/percentageBarCell.h"

using ui::PercentageBarCell;

namespace {

QVariantMap figures(double combinations, double hitFrequency, QVariant equity = 50.0) {
    return {{QStringLiteral("combinations"), combinations},
            {QStringLiteral("hit_frequency"), hitFrequency},
            {QStringLiteral("equity"), equity}};
}

// A cell of the given size showing a number and the bar.
void showNumberAndBar(PercentageBarCell& cell, double height, const QString& numberKey,
                      const QString& barKey) {
    cell.setWidth(300);
    cell.setHeight(height);
    cell.setValue1Key(numberKey);
    cell.setValueBarKey(barKey);
}

QQuickItem* part(PercentageBarCell& cell, const char* name) {
    return cell.findChild<QQuickItem*>(QString::fromLatin1(name));
}

}  // namespace

class PercentageBarCellTest : public QObject {
    Q_OBJECT

private slots:
    // The texts read like JavaScript's toFixed, the other tables' formatting, ties included.
    void numbersReadLikeJavaScript() {
        QJSEngine engine;
        std::vector<double> numbers = {0.0,    -0.0,       0.125,  0.375,  2.5,   -2.5,  1.005,
                                       1.45,   123.455,    99.995, 100.0,  -0.04, -0.05, 1e-7,
                                       0.0625, 1e15 + 0.5, 12.25,  33.335, 7.75,  0.5};
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> spread(-200.0, 200.0);
        for (int i = 0; i < 2000; ++i) numbers.push_back(spread(random));
        // Quarters and eighths are exact ties at one and two digits.
        for (int i = -400; i <= 400; ++i) numbers.push_back(i / 8.0);
        for (const double number : numbers) {
            for (const int digits : {1, 2}) {
                engine.globalObject().setProperty(QStringLiteral("x"), number);
                const QString expected =
                    engine.evaluate(QStringLiteral("x.toFixed(%1)").arg(digits)).toString();
                QCOMPARE(PercentageBarCell::fixed(number, digits), expected);
            }
        }
    }

    void unreadableFiguresAreZero_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QVariant(figures(120.0, 50.0)) << "combinations" << 120.0;
        QTest::newRow("whole number") << QVariant(QVariantMap{{"n", 3}}) << "n" << 3.0;
        QTest::newRow("no key") << QVariant(figures(120.0, 50.0)) << "" << 0.0;
        QTest::newRow("missing key") << QVariant(figures(120.0, 50.0)) << "other" << 0.0;
        QTest::newRow("no result yet")
            << QVariant(QVariantMap{{"equity", QStringLiteral("-")}}) << "equity" << 0.0;
        QTest::newRow("NaN") << QVariant(figures(1.0, 1.0, std::nan(""))) << "equity" << 0.0;
        QTest::newRow("no value") << QVariant() << "equity" << 0.0;
        QTest::newRow("a text") << QVariant(QStringLiteral("")) << "equity" << 0.0;
    }
    void unreadableFiguresAreZero() {
        QFETCH(QVariant, value);
        QFETCH(QString, key);
        QFETCH(double, expected);
        QCOMPARE(PercentageBarCell::readNumber(value, key), expected);
    }

    // The scene hands the cell its script object; the same rules apply to it.
    void scriptObjectsAreReadInPlace() {
        QJSEngine engine;
        const QJSValue object = engine.evaluate(
            QStringLiteral("({ combinations: 12.5, equity: '-', hit_frequency: NaN })"));
        const QVariant value = QVariant::fromValue(object);
        QCOMPARE(PercentageBarCell::readNumber(value, QStringLiteral("combinations")), 12.5);
        QCOMPARE(PercentageBarCell::readNumber(value, QStringLiteral("equity")), 0.0);
        QCOMPARE(PercentageBarCell::readNumber(value, QStringLiteral("hit_frequency")), 0.0);
        QCOMPARE(PercentageBarCell::readNumber(QVariant::fromValue(engine.evaluate("7")),
                                               QStringLiteral("combinations")),
                 0.0);
    }

    // Every whole percentage's bar has the colours of the gradient the other tables' bars use.
    void barColoursMatchTheTablesGradient() {
        QQmlEngine engine;
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/resources/qml/ColorGradient.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        for (int percentage = 0; percentage <= 100; ++percentage) {
            QScopedPointer<QObject> scene(
                component.createWithInitialProperties({{"percentage", percentage}}));
            QVERIFY(scene);
            auto* gradient = scene->property("barGradient").value<QObject*>();
            QVERIFY(gradient);
            QQmlListReference stops(gradient, "stops");
            QCOMPARE(stops.count(), 4);
            for (int i = 0; i < stops.count(); ++i) {
                const double position = stops.at(i)->property("position").toDouble();
                const QColor expected = stops.at(i)->property("color").value<QColor>();
                // Half a percentage rounds to the nearer whole one, as the tables' cache does.
                for (const double shown : {percentage - 0.4, double(percentage)}) {
                    const QColor colour =
                        PercentageBarCell::barColour(std::max(0.0, shown), position);
                    QVERIFY2(colour.rgb() == expected.rgb(),
                             qPrintable(QStringLiteral("%1 % at %2: %3, the tables %4")
                                            .arg(shown)
                                            .arg(position)
                                            .arg(colour.name(), expected.name())));
                }
            }
        }
    }

    // With animations on, the shown numbers run from the shown ones to the value's on the cell's
    // clock; a change on the way starts from where they are. The test's clock moves on with every
    // reading while a change is made, as the wall clock does for a thread that loses its core in
    // the middle of it: what shows when the change returns is still what showed before it.
    void animationRunsFromTheShownNumbers() {
        PercentageBarCell cell;
        showNumberAndBar(cell, 20, QStringLiteral("combinations"), QStringLiteral("hit_frequency"));
        cell.setValue1Percentage(false);
        qint64 now = 1000;
        qint64 perReading = 0;
        int readings = 0;
        cell.setClock([&] {
            ++readings;
            return now += perReading;
        });
        const auto change = [&](double combinations, double hitFrequency) {
            perReading = 50;
            cell.setValue(figures(combinations, hitFrequency));
            perReading = 0;
        };
        const auto step = [&](qint64 milliseconds) {
            now += milliseconds;
            cell.advanceAnimation();
        };
        // The cell's ticker moves on by itself (its ticks read the clock, which stands still).
        const auto tick = [&] {
            const int before = readings;
            QTRY_VERIFY(readings > before);
        };
        cell.setValue(figures(10.0, 20.0));
        QCOMPARE(cell.shownValueBar(), 20.0);
        QCOMPARE(cell.text1(), QStringLiteral("10.0"));

        cell.setAnimationEnabled(true);
        std::vector<double> bars;
        connect(&cell, &PercentageBarCell::shownChanged, &cell,
                [&] { bars.push_back(cell.shownValueBar()); });
        change(50.0, 80.0);
        QVERIFY(cell.animating());
        QCOMPARE(cell.shownValueBar(), 20.0);
        QCOMPARE(cell.text1(), QStringLiteral("10.0"));
        step(100);  // a quarter of the way
        QCOMPARE(cell.shownValueBar(), 35.0);
        QCOMPARE(cell.text1(), QStringLiteral("20.0"));
        step(300);
        QVERIFY(!cell.animating());
        QCOMPARE(cell.shownValueBar(), 80.0);
        QCOMPARE(cell.text1(), QStringLiteral("50.0"));
        QCOMPARE(bars, (std::vector<double>{35.0, 80.0}));

        // A change on the way: the next run starts from the numbers shown then.
        change(0.0, 0.0);
        QCOMPARE(cell.shownValueBar(), 80.0);
        step(200);
        QCOMPARE(cell.shownValueBar(), 40.0);
        tick();
        QCOMPARE(cell.shownValueBar(), 40.0);
        change(0.0, 100.0);
        QVERIFY(cell.animating());
        QCOMPARE(cell.shownValueBar(), 40.0);
        step(100);
        QCOMPARE(cell.shownValueBar(), 55.0);

        // Without a window (nothing drawn) the cell's own ticks bring the numbers to the value once
        // the clock has run out; a tick comes every few milliseconds, the bound is for a hang only.
        now += 300;
        QTRY_VERIFY_WITH_TIMEOUT(!cell.animating(), 60000);
        QCOMPARE(cell.shownValueBar(), 100.0);

        // Animations off: the value shows at once.
        cell.setAnimationEnabled(false);
        cell.setValue(figures(5.0, 30.0));
        QVERIFY(!cell.animating());
        QCOMPARE(cell.shownValueBar(), 30.0);
        QCOMPARE(part(cell, "text1")->property("text").toString(), QStringLiteral("5.0"));
    }

    void partsFollowTheKeys() {
        PercentageBarCell cell;
        cell.setWidth(300);
        cell.setHeight(20);
        cell.setValue(figures(120.0, 50.0, 10.0));
        QVERIFY(!part(cell, "text1")->isVisible());
        QVERIFY(!part(cell, "text2")->isVisible());
        QCOMPARE(part(cell, "bar")->width(), 0.0);

        cell.setValue1Key(QStringLiteral("hit_frequency"));
        cell.setValue2Key(QStringLiteral("equity"));
        cell.setValueBarKey(QStringLiteral("hit_frequency"));
        QCOMPARE(part(cell, "text1")->property("text").toString(), QStringLiteral("50.00%"));
        QCOMPARE(part(cell, "text2")->property("text").toString(), QStringLiteral("10.00%"));
        QCOMPARE(part(cell, "text2")->x(), part(cell, "text1")->width());
        QCOMPARE(part(cell, "bar")->x(), 2 * part(cell, "text1")->width());
        QVERIFY(part(cell, "bar")->width() > 0.0);

        cell.setBlank(true);
        QCOMPARE(cell.text1(), QString());
        QVERIFY(!part(cell, "bar")->isVisible());
    }

    // A cell made inside a hidden row (as a tree's loader makes it) and shown later: its parts
    // are where the keys put them, and figures of zero read as zeros.
    void cellMadeHiddenShowsItsParts() {
        QQuickItem row;
        row.setVisible(false);
        PercentageBarCell cell(&row);
        cell.setWidth(300);
        cell.setHeight(20);
        cell.setValue1Key(QStringLiteral("hit_frequency"));
        cell.setValue2Key(QStringLiteral("equity"));
        cell.setValueBarKey(QStringLiteral("hit_frequency"));
        cell.setValue(figures(0.0, 0.0, 0.0));
        row.setVisible(true);
        QCOMPARE(part(cell, "text1")->property("text").toString(), QStringLiteral("0.00%"));
        QCOMPARE(part(cell, "text2")->property("text").toString(), QStringLiteral("0.00%"));
        QVERIFY(part(cell, "text2")->isVisible());
        QCOMPARE(part(cell, "text2")->x(), part(cell, "text1")->width());
        QCOMPARE(part(cell, "bar")->x(), 2 * part(cell, "text1")->width());
    }

    // What is painted: the numbers left of a bar in the gradient's colours, dimmed when stale.
    void paintsTheBar() {
        PercentageBarCell cell;
        showNumberAndBar(cell, 40, QStringLiteral("combinations"), QStringLiteral("hit_frequency"));
        cell.setValue(figures(120.0, 100.0));
        auto render = [&] {
            QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            cell.paint(&painter);
            return image;
        };
        const QQuickItem* bar = part(cell, "bar");
        const int middle = static_cast<int>(bar->x() + bar->width() / 2);
        const int bottom = static_cast<int>(bar->y() + bar->height()) - 3;
        QImage image = render();
        const QColor fresh = image.pixelColor(middle, bottom);
        // Near the bottom the gradient is close to its last colour, the saturated green.
        const QColor green = PercentageBarCell::barColour(100.0, 1.0);
        QVERIFY2(std::abs(fresh.green() - green.green()) < 20 &&
                     std::abs(fresh.red() - green.red()) < 20,
                 qPrintable(fresh.name()));
        // Right of the bar nothing is painted.
        QCOMPARE(image.pixelColor(299, 20), QColor(Qt::white));
        // Some text pixels left of the bar.
        bool text = false;
        for (int x = 0; x < static_cast<int>(bar->x()) && !text; ++x) {
            for (int y = 0; y < 40 && !text; ++y) text = image.pixelColor(x, y) != Qt::white;
        }
        QVERIFY(text);

        cell.setStale(true);
        const QColor dimmed = render().pixelColor(middle, bottom);
        QVERIFY(dimmed.red() > fresh.red() && dimmed.blue() > fresh.blue());
    }
};

CORVANE_QTEST_MAIN(PercentageBarCellTest)
#include "percentageBarCellTest.moc"

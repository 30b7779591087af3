/*
 * These tests check the two-handled slider on its own and then inside the widget that joins it to
 * two spin boxes. A test sets a starting state, hooks signal spies on afterwards so that the setup
 * is not counted, acts through setters, mouse events or keys, and compares values and signal
 * counts. The setters let a moved handle push the other one along, while dragging and keys stop at
 * it. In the combined widget one slider step is a tenth of a spin box unit, and an edit to any
 * control has to reach the others without echoing back as a second signal.
 */
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "support/eventTurns.h"
#include "support/qtTestMain.h"
#include "ui/view/styledWidgets/spanSlider.h"
#include "ui/view/styledWidgets/spanSliderWithSpinBoxes.h"

using ui::SpanSlider;
using ui::SpanSliderWithSpinBoxes;
using Handle = ui::SpanSlider::Handle;

// QTest data columns carry their values in a QVariant, so the enum has to be a metatype before
// addColumn<Handle> and QFETCH can use it.
Q_DECLARE_METATYPE(Handle)

namespace {

// A horizontal 0..100 slider, 320 pixels wide, in its own shown window: more pixels than values,
// so every value has its own handle position.
struct SliderWindow {
    // The window owns the slider through the Qt parent, so nothing here deletes it. The fixed
    // width keeps the pixel positions independent of the layout.
    SliderWindow() {
        auto* layout = new QVBoxLayout(&window);
        slider = new SpanSlider(Qt::Horizontal, &window);
        slider->setRange(0, 100);
        slider->setFixedWidth(320);
        layout->addWidget(slider);
        window.show();
    }
    // The point is in the slider's own coordinates, which is what QTest::mousePress and drag()
    // expect.
    QPoint at(int value) const { return slider->handleCenter(value); }
    // A move with the left button held (QTest's own move only places the cursor).
    void drag(const QPoint& position) const {
        // In a move event no button causes the event, hence NoButton, while the set of held
        // buttons has to contain the left one for the move to count as a drag.
        QMouseEvent move(QEvent::MouseMove, position, slider->mapToGlobal(position), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers synchronously and does not take ownership, so the event can live on
        // the stack and callers can check the slider on the next line.
        QApplication::sendEvent(slider, &move);
    }

    QWidget window;
    SpanSlider* slider = nullptr;
};

}  // namespace

// QTest runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the slot of the same name. Every test builds its own widgets, so the tests share no state and
// their order does not matter.
class SpanSliderTest : public QObject {
    Q_OBJECT

private slots:
    // --- the two-handled slider ---

    void settersKeepTheOrderAndTheRange_data() {
        // Each row gives a starting pair, one setter call (lowerFirst picks the lower setter,
        // otherwise the upper), the pair expected afterwards and how many value signals each side
        // sends.
        QTest::addColumn<int>("startLower");
        QTest::addColumn<int>("startUpper");
        QTest::addColumn<bool>("lowerFirst");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lowerSignals");
        QTest::addColumn<int>("upperSignals");
        QTest::newRow("lower inside") << 20 << 80 << true << 50 << 50 << 80 << 1 << 0;
        QTest::newRow("upper inside") << 20 << 80 << false << 30 << 20 << 30 << 0 << 1;
        QTest::newRow("same lower is silent") << 20 << 80 << true << 20 << 20 << 80 << 0 << 0;
        // From 20 and 80, setting the lower value to 90 moves both handles to 90, so each side
        // reports one change. The requested value wins over the old position of the other handle.
        QTest::newRow("lower past upper takes it along")
            << 20 << 80 << true << 90 << 90 << 90 << 1 << 1;
        QTest::newRow("upper below lower takes it along")
            << 20 << 80 << false << 10 << 10 << 10 << 1 << 1;
        // An out-of-range request is clamped first: -5 becomes 0, which still differs from 20 and
        // so signals once.
        QTest::newRow("lower below the range") << 20 << 80 << true << -5 << 0 << 80 << 1 << 0;
        QTest::newRow("upper above the range") << 20 << 80 << false << 500 << 20 << 100 << 0 << 1;
    }
    void settersKeepTheOrderAndTheRange() {
        QFETCH(int, startLower);
        QFETCH(int, startUpper);
        QFETCH(bool, lowerFirst);
        QFETCH(int, value);
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(int, lowerSignals);
        QFETCH(int, upperSignals);
        SpanSlider slider(Qt::Horizontal);
        slider.setRange(0, 100);
        slider.setUpperValue(startUpper);
        slider.setLowerValue(startLower);
        // The spies come after the starting pair is set, so they count only the single call under
        // test.
        QSignalSpy lowerSpy(&slider, &SpanSlider::lowerValueChanged);
        QSignalSpy upperSpy(&slider, &SpanSlider::upperValueChanged);
        QSignalSpy lowerMoved(&slider, &SpanSlider::lowerPositionChanged);
        QSignalSpy upperMoved(&slider, &SpanSlider::upperPositionChanged);
        if (lowerFirst) {
            slider.setLowerValue(value);
        } else {
            slider.setUpperValue(value);
        }
        QCOMPARE(slider.lowerValue(), lower);
        QCOMPARE(slider.upperValue(), upper);
        QCOMPARE(lowerSpy.count(), lowerSignals);
        QCOMPARE(upperSpy.count(), upperSignals);
        // first() needs a recorded signal, so the argument is read only in rows that expect one.
        if (lowerSignals == 1) {
            QCOMPARE(lowerSpy.first().first().toInt(), lower);
        }
        // Programmatic changes are not user moves.
        QCOMPARE(lowerMoved.count() + upperMoved.count(), 0);
    }

    void anyValidPairSetInEitherOrderIsTaken() {
        // From random states, a valid pair set lower-then-upper or upper-then-lower ends as that
        // pair; after every single call the handles are ordered and inside the range.
        QRandomGenerator random(16);
        SpanSlider slider(Qt::Horizontal);
        slider.setRange(-50, 50);
        for (int round = 0; round < 500; ++round) {
            // The upper bound of bounded() is exclusive, so 51 makes 50 reachable and the draw
            // covers the whole range.
            int a = random.bounded(-50, 51);
            int b = random.bounded(-50, 51);
            if (a > b) {
                std::swap(a, b);
            }
            // The first call may push the other handle, and the second must then put it right.
            // From -10 and 5, the pair 20 and 40 set lower first gives 20 and 20, then 20 and 40.
            if (random.bounded(2) == 0) {
                slider.setLowerValue(a);
                QVERIFY(slider.lowerValue() <= slider.upperValue());
                slider.setUpperValue(b);
            } else {
                // The mirrored order: from 10 and 30, the pair -20 and 0 goes through 0 and 0
                // before the lower handle reaches -20.
                slider.setUpperValue(b);
                QVERIFY(slider.lowerValue() <= slider.upperValue());
                slider.setLowerValue(a);
            }
            QCOMPARE(slider.lowerValue(), a);
            QCOMPARE(slider.upperValue(), b);
            // Noise between rounds, in and out of the range.
            slider.setLowerValue(random.bounded(-80, 81));
            // A draw such as 70 is clamped to 50 and takes the upper handle there too. The next
            // round starts from whatever state this leaves.
            QVERIFY(slider.lowerValue() <= slider.upperValue());
            QVERIFY(slider.lowerValue() >= -50 && slider.upperValue() <= 50);
        }
    }

    void aNewRangeClampsBothHandles() {
        SpanSlider slider(Qt::Horizontal);
        slider.setRange(0, 1000);
        slider.setUpperValue(900);
        slider.setLowerValue(500);
        QSignalSpy lowerSpy(&slider, &SpanSlider::lowerValueChanged);
        QSignalSpy upperSpy(&slider, &SpanSlider::upperValueChanged);
        // Only the upper handle lies outside 0..600, so it alone moves, from 900 to 600, and it
        // alone signals.
        slider.setRange(0, 600);
        QCOMPARE(slider.lowerValue(), 500);
        QCOMPARE(slider.upperValue(), 600);
        QCOMPARE(lowerSpy.count(), 0);
        QCOMPARE(upperSpy.count(), 1);
        // Both 500 and 600 are below the new minimum, so both handles end on 700. Handles may
        // share a value.
        slider.setRange(700, 800);
        QCOMPARE(slider.lowerValue(), 700);
        QCOMPARE(slider.upperValue(), 700);
    }

    // A press chooses a handle and, when it lands away from that handle, also moves it to the
    // pressed value.
    void aPressPicksTheNearerHandle_data() {
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("pressValue");  // where the press lands, as a value
        QTest::addColumn<Handle>("expected");
        QTest::addColumn<int>("expectedLower");
        QTest::addColumn<int>("expectedUpper");
        QTest::newRow("on the lower handle") << 30 << 70 << 30 << Handle::Lower << 30 << 70;
        QTest::newRow("on the upper handle") << 30 << 70 << 70 << Handle::Upper << 30 << 70;
        // 45 is 15 away from the lower handle and 25 from the upper one, so the lower handle jumps
        // to 45. In the next row 56 is 26 and 14 away, and the upper handle moves.
        QTest::newRow("between, nearer lower") << 30 << 70 << 45 << Handle::Lower << 45 << 70;
        QTest::newRow("between, nearer upper") << 30 << 70 << 56 << Handle::Upper << 30 << 56;
        QTest::newRow("left of both") << 30 << 70 << 5 << Handle::Lower << 5 << 70;
        QTest::newRow("right of both") << 30 << 70 << 95 << Handle::Upper << 30 << 95;
        // With both handles on one value the distances tie, so the side of the press decides,
        // which gives the handle that can move that way.
        QTest::newRow("together, press left") << 50 << 50 << 40 << Handle::Lower << 40 << 50;
        QTest::newRow("together, press right") << 50 << 50 << 60 << Handle::Upper << 50 << 60;
        // At the maximum only the lower handle still has room to move, and at the minimum only the
        // upper one. Picking the other would leave the pair stuck to a drag, since a dragged
        // handle stops at its neighbour.
        QTest::newRow("together at the maximum")
            << 100 << 100 << 100 << Handle::Lower << 100 << 100;
        QTest::newRow("together at the minimum") << 0 << 0 << 0 << Handle::Upper << 0 << 0;
    }
    void aPressPicksTheNearerHandle() {
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(int, pressValue);
        QFETCH(Handle, expected);
        QFETCH(int, expectedLower);
        QFETCH(int, expectedUpper);
        SliderWindow view;
        view.slider->setUpperValue(upper);
        view.slider->setLowerValue(lower);
        QSignalSpy pressed(view.slider, &QAbstractSlider::sliderPressed);
        QSignalSpy released(view.slider, &QAbstractSlider::sliderReleased);
        // Press and release are sent separately because pressedHandle() names a handle only while
        // the button is down.
        QTest::mousePress(view.slider, Qt::LeftButton, Qt::NoModifier, view.at(pressValue));
        QCOMPARE(view.slider->pressedHandle(), expected);
        QCOMPARE(view.slider->lowerValue(), expectedLower);
        QCOMPARE(view.slider->upperValue(), expectedUpper);
        QCOMPARE(pressed.count(), 1);
        QTest::mouseRelease(view.slider, Qt::LeftButton, Qt::NoModifier, view.at(pressValue));
        QCOMPARE(view.slider->pressedHandle(), Handle::None);
        QCOMPARE(released.count(), 1);
    }

    // Dragging differs from the setters here: a dragged handle never pushes the other one.
    void draggingMovesOneHandleWhichStopsAtTheOther() {
        SliderWindow view;
        view.slider->setUpperValue(70);
        view.slider->setLowerValue(30);
        QSignalSpy lowerMoved(view.slider, &SpanSlider::lowerPositionChanged);
        QSignalSpy lowerSpy(view.slider, &SpanSlider::lowerValueChanged);
        QSignalSpy upperSpy(view.slider, &SpanSlider::upperValueChanged);

        // Grabbed 3 pixels right of its centre, the handle keeps that offset while dragged.
        QTest::mousePress(view.slider, Qt::LeftButton, Qt::NoModifier, view.at(30) + QPoint(3, 0));
        // A press on the handle itself must not recentre it under the pointer.
        QCOMPARE(view.slider->lowerValue(), 30);
        // The slider has roughly 3 pixels per value, so losing the 3 pixel offset would show as 51
        // instead of 50.
        view.drag(view.at(50) + QPoint(3, 0));
        QCOMPARE(view.slider->lowerValue(), 50);
        // A count of one also shows that the press alone reported no move.
        QCOMPARE(lowerMoved.count(), 1);
        QCOMPARE(lowerMoved.last().first().toInt(), 50);

        // Past the upper handle it stops there; the upper handle stays.
        view.drag(view.at(95));
        QCOMPARE(view.slider->lowerValue(), 70);
        QCOMPARE(view.slider->upperValue(), 70);
        QCOMPARE(upperSpy.count(), 0);
        // Both handles now sit on 70, yet the drag still moves the lower one: the choice made at
        // the press holds until the release.
        view.drag(view.at(10) + QPoint(3, 0));
        QCOMPARE(view.slider->lowerValue(), 10);
        QTest::mouseRelease(view.slider, Qt::LeftButton, Qt::NoModifier, view.at(10));
        // The drags to 50, 70 and 10 each change the value, and every value change made by the
        // user must come with a position signal.
        QCOMPARE(lowerSpy.count(), lowerMoved.count());

        // After the release, moves do nothing.
        view.drag(view.at(40));
        QCOMPARE(view.slider->lowerValue(), 10);
    }

    void keysMoveTheHandleUsedLast() {
        SliderWindow view;
        view.slider->setUpperValue(70);
        view.slider->setLowerValue(30);
        // The steps are set explicitly because the expected values below are computed from them.
        view.slider->setSingleStep(1);
        view.slider->setPageStep(10);
        QSignalSpy upperMoved(view.slider, &SpanSlider::upperPositionChanged);

        QTest::keyClick(view.slider, Qt::Key_Right);  // the lower handle before any press
        QCOMPARE(view.slider->lowerValue(), 31);

        // The click lands on the centre of the upper handle, so it changes which handle is active
        // but leaves the value at 70.
        QTest::mouseClick(view.slider, Qt::LeftButton, Qt::NoModifier, view.at(70));
        QCOMPARE(view.slider->activeHandle(), Handle::Upper);
        QTest::keyClick(view.slider, Qt::Key_Right);
        QCOMPARE(view.slider->upperValue(), 71);
        // A page step of 10 takes the upper handle from 71 to 61.
        QTest::keyClick(view.slider, Qt::Key_PageDown);
        QCOMPARE(view.slider->upperValue(), 61);
        QTest::keyClick(view.slider, Qt::Key_Home);  // stops at the lower handle
        QCOMPARE(view.slider->upperValue(), 31);
        QTest::keyClick(view.slider, Qt::Key_End);
        QCOMPARE(view.slider->upperValue(), 100);
        // The four moves are the key presses to 71, 61, 31 and 100. The click adds none, as it
        // moved nothing.
        QCOMPARE(upperMoved.count(), 4);
        QCOMPARE(view.slider->lowerValue(), 31);
    }

    void theSpanBetweenTheHandlesIsHighlighted() {
        SliderWindow view;
        view.slider->setUpperValue(80);
        view.slider->setLowerValue(20);
        QVERIFY(QTest::qWaitForWindowExposed(&view.window));
        // grab() renders the slider into a pixmap. Reading it at widget coordinates relies on a
        // device pixel ratio of 1.
        const QImage image = view.slider->grab().toImage();
        // The expected colour comes from the slider's own palette, so the test does not depend on
        // the theme.
        const QColor highlight = view.slider->palette().color(QPalette::Highlight);
        const int y = view.at(50).y();
        // 50 and 35 lie well inside the span from 20 to 80, away from both handles. 2 and 98 lie
        // outside it and must look different.
        QCOMPARE(image.pixelColor(view.at(50).x(), y), highlight);
        QCOMPARE(image.pixelColor(view.at(35).x(), y), highlight);
        QVERIFY(image.pixelColor(view.at(2).x(), y) != highlight);
        QVERIFY(image.pixelColor(view.at(98).x(), y) != highlight);
    }

    // --- the slider between two spin boxes ---

    void startsAtTheRangeWithoutSignals() {
        SpanSliderWithSpinBoxes widget(0.0, 100.0);
        QSignalSpy lower(&widget, &SpanSliderWithSpinBoxes::lowerValueChanged);
        QSignalSpy higher(&widget, &SpanSliderWithSpinBoxes::higherValueChanged);
        QSignalSpy either(&widget, &SpanSliderWithSpinBoxes::eitherValueChanged);
        QVERIFY(testSupport::runQueuedEvents());  // nothing queued at construction signals later
        // The slider holds whole numbers, so the range 0.0 to 100.0 becomes 0 to 1000, one step
        // for each tenth.
        QCOMPARE(widget.slider().minimum(), 0);
        QCOMPARE(widget.slider().maximum(), 1000);
        QCOMPARE(widget.slider().lowerValue(), 0);
        QCOMPARE(widget.slider().upperValue(), 1000);
        QCOMPARE(widget.slider().orientation(), Qt::Horizontal);
        QCOMPARE(widget.lowSpinBox().text(), QStringLiteral("0.0"));
        QCOMPARE(widget.highSpinBox().text(), QStringLiteral("100.0"));
        QCOMPARE(widget.GetLowValue(), 0.0);
        QCOMPARE(widget.GetHighValue(), 100.0);
        QCOMPARE(lower.count() + higher.count() + either.count(), 0);
    }

    void typingALowValueMovesTheHandleAndSignalsOnce() {
        SpanSliderWithSpinBoxes widget(0.0, 100.0);
        widget.show();
        QSignalSpy lower(&widget, &SpanSliderWithSpinBoxes::lowerValueChanged);
        QSignalSpy higher(&widget, &SpanSliderWithSpinBoxes::higherValueChanged);
        QSignalSpy either(&widget, &SpanSliderWithSpinBoxes::eitherValueChanged);
        // A spin box edits its text in an inner QLineEdit. Typing there goes through the real
        // input path instead of setValue().
        QLineEdit* line = widget.lowSpinBox().findChild<QLineEdit*>();
        // Selecting everything makes the typed text replace the existing 0.0 instead of joining
        // it.
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("12.3"));
        QCOMPARE(lower.count(), 0);  // nothing while typing
        // Return commits the text. 12.3 then becomes slider position 123.
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(widget.slider().lowerValue(), 123);
        QCOMPARE(lower.count(), 1);
        QCOMPARE(lower.first().first().toDouble(), 12.3);
        QCOMPARE(either.count(), 1);
        // This signal carries the low and the high value together, including the side that did not
        // change.
        QCOMPARE(either.first().at(0).toDouble(), 12.3);
        QCOMPARE(either.first().at(1).toDouble(), 100.0);
        QCOMPARE(higher.count(), 0);
        QCOMPARE(widget.GetLowValue(), 12.3);
    }

    void movingAHandleSetsTheSpinBoxAndSignalsOnce() {
        SpanSliderWithSpinBoxes widget(0.0, 100.0);
        QSignalSpy lower(&widget, &SpanSliderWithSpinBoxes::lowerValueChanged);
        QSignalSpy higher(&widget, &SpanSliderWithSpinBoxes::higherValueChanged);
        QSignalSpy either(&widget, &SpanSliderWithSpinBoxes::eitherValueChanged);
        // The inner slider is moved directly, as a user's drag would do. Position 57 stands for
        // 5.7.
        widget.slider().setLowerValue(57);
        QCOMPARE(widget.lowSpinBox().value(), 5.7);
        QCOMPARE(widget.GetLowValue(), 5.7);
        // Setting the spin box from the slider must not come back as another change, so a single
        // signal is expected.
        QCOMPARE(lower.count(), 1);
        QCOMPARE(lower.first().first().toDouble(), 5.7);
        QCOMPARE(either.count(), 1);
        QCOMPARE(higher.count(), 0);

        widget.slider().setUpperValue(421);
        QCOMPARE(widget.highSpinBox().value(), 42.1);
        QCOMPARE(higher.count(), 1);
        // The spies are not cleared between the two moves, so this count covers both.
        QCOMPARE(either.count(), 2);
        QCOMPARE(either.last().at(0).toDouble(), 5.7);
        QCOMPARE(either.last().at(1).toDouble(), 42.1);
    }

    void theShownValueIsNoChange() {
        SpanSliderWithSpinBoxes widget(0.0, 100.0);
        widget.updateLowValues(33.3);
        widget.updateHighValues(66.6);
        QSignalSpy lower(&widget, &SpanSliderWithSpinBoxes::lowerValueChanged);
        QSignalSpy higher(&widget, &SpanSliderWithSpinBoxes::higherValueChanged);
        QSignalSpy either(&widget, &SpanSliderWithSpinBoxes::eitherValueChanged);
        // Repeating the stored values must be silent, or a caller that writes back what it
        // received could start a loop of signals.
        widget.updateLowValues(33.3);
        widget.updateHighValues(66.6);
        // The spin box's own value is fed back as well: a tiny floating-point difference must not
        // pass for a change.
        widget.updateLowValues(widget.lowSpinBox().value());
        QCOMPARE(lower.count() + higher.count() + either.count(), 0);
        QCOMPARE(widget.slider().lowerValue(), 333);
        QCOMPARE(widget.slider().upperValue(), 666);
    }

    void theThreeControlsStayInStep() {
        // Seeded random edits through every control; afterwards all three agree, the low side is
        // at or below the high side, and the last signals carry the stored values.
        QRandomGenerator random(1615);
        SpanSliderWithSpinBoxes widget(-20.0, 80.0);
        QSignalSpy either(&widget, &SpanSliderWithSpinBoxes::eitherValueChanged);
        for (int round = 0; round < 400; ++round) {
            // Whole tenths from -20.0 to 80.0, the range of the widget. The integer drawn next
            // covers the same range in slider units, -200 to 800.
            const double value = random.bounded(-200, 801) / 10.0;
            const int tenths = random.bounded(-200, 801);
            // Six ways in: two spin boxes, two slider handles and two update methods. Values are
            // drawn without regard to the current pair, so many edits push the other side.
            switch (random.bounded(6)) {
                case 0:
                    widget.lowSpinBox().setValue(value);
                    break;
                case 1:
                    widget.highSpinBox().setValue(value);
                    break;
                case 2:
                    widget.slider().setLowerValue(tenths);
                    break;
                case 3:
                    widget.slider().setUpperValue(tenths);
                    break;
                case 4:
                    widget.updateLowValues(value);
                    break;
                default:
                    widget.updateHighValues(value);
                    break;
            }
            const double low = widget.lowSpinBox().value();
            const double high = widget.highSpinBox().value();
            // Rounding before the conversion keeps the comparison from depending on how the
            // product with 10 is represented.
            QCOMPARE(widget.slider().lowerValue(), int(std::lround(low * 10)));
            QCOMPARE(widget.slider().upperValue(), int(std::lround(high * 10)));
            QVERIFY(low <= high);
            QCOMPARE(widget.GetLowValue(), low);
            QCOMPARE(widget.GetHighValue(), high);
            // The first edits may repeat the starting value and send nothing. After that, the
            // latest signal must match the current pair even when an edit moved both sides, so it
            // may not carry a half-updated pair.
            if (!either.isEmpty()) {
                QCOMPARE(either.last().at(0).toDouble(), low);
                QCOMPARE(either.last().at(1).toDouble(), high);
            }
        }
        // Without many signals the checks inside the condition above would prove little.
        QVERIFY(either.count() > 100);
    }
};

// The class declares Q_OBJECT in a .cpp file, so its moc output has to be included at the end,
// after the class definition.
CORVANE_QTEST_MAIN(SpanSliderTest)
#include "spanSliderTest.moc"

/*
 * Puts two values, lower_ and upper_, on one QSlider, apart from the slider's own value. The
 * setters, the user's moves and range changes all end in setSpan(), which stores the pair and
 * emits what changed. A mouse press chooses a handle and notes where it was grabbed; moves turn
 * the pointer back into a value until the release. Positions come from the style, asked with an
 * option that carries the handle's value, so drawing and hit testing agree.
 */
#include "ui/view/styledWidgets/spanSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <algorithm>
#include <cstdlib>

namespace ui {

SpanSlider::SpanSlider(QWidget* parent) : SpanSlider(Qt::Horizontal, parent) {}

SpanSlider::SpanSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent), lower_(minimum()), upper_(minimum()) {}

void SpanSlider::setLowerValue(int lower) {
    lower = std::clamp(lower, minimum(), maximum());
    // With a span of 3 to 5, a lower value of 8 gives 8 to 8.
    setSpan(lower, std::max(lower, upper_));
}

void SpanSlider::setUpperValue(int upper) {
    upper = std::clamp(upper, minimum(), maximum());
    setSpan(std::min(lower_, upper), upper);
}

// Expects a pair already ordered and within the range. Both values are stored before either
// signal, so a listener that reads the other value gets the new one. An unchanged value emits
// nothing, which lets widgets that set each other come to rest.
void SpanSlider::setSpan(int lower, int upper) {
    const bool lowerChanged = lower != lower_;
    const bool upperChanged = upper != upper_;
    lower_ = lower;
    upper_ = upper;
    if (lowerChanged || upperChanged) {
        update();
    }
    if (lowerChanged) {
        emit lowerValueChanged(lower_);
    }
    if (upperChanged) {
        emit upperValueChanged(upper_);
    }
}

// Unlike the setters, this stops at the other handle instead of taking it along: with a span of 3
// to 5, moving the lower handle to 8 leaves it at 5. The position signal goes out before the value
// is stored, so lowerValue() or upperValue() still returns the old value to its listeners.
void SpanSlider::moveHandle(Handle handle, int value) {
    value = std::clamp(value, minimum(), maximum());
    if (handle == Handle::Lower) {
        value = std::min(value, upper_);
        if (value != lower_) {
            emit lowerPositionChanged(value);
            setSpan(value, upper_);
        }
    } else if (handle == Handle::Upper) {
        value = std::max(value, lower_);
        if (value != upper_) {
            emit upperPositionChanged(value);
            setSpan(lower_, value);
        }
    }
}

void SpanSlider::sliderChange(SliderChange change) {
    if (change == SliderRangeChange) {
        // Clamping both ends to the same range keeps their order: 20 to 80 becomes 30 to 50 in a
        // range of 30 to 50.
        setSpan(std::clamp(lower_, minimum(), maximum()), std::clamp(upper_, minimum(), maximum()));
    }
    QSlider::sliderChange(change);
}

QStyleOptionSlider SpanSlider::handleOption(int value) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The base option describes QSlider's own value; both fields are replaced so that the style
    // places the handle at this one.
    option.sliderPosition = value;
    option.sliderValue = value;
    return option;
}

QRect SpanSlider::handleRect(int value) const {
    const QStyleOptionSlider option = handleOption(value);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

QPoint SpanSlider::handleCenter(int value) const {
    return handleRect(value).center();
}

int SpanSlider::pick(const QPoint& point) const {
    return orientation() == Qt::Horizontal ? point.x() : point.y();
}

// Takes the pixel of the handle's left or top edge, not of the pointer; callers subtract
// grabOffset_ first. The edge can travel the groove's length less the handle's: a groove from 0 to
// 99 and a handle 10 wide give 0 to 90, so in a range of 0 to 100 pixel 45 means 50. Pixels beyond
// the travel give the range's ends.
int SpanSlider::pixelToValue(int pixel) const {
    const QStyleOptionSlider option = handleOption(minimum());
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    int first = 0;
    int last = 0;
    if (orientation() == Qt::Horizontal) {
        first = groove.x();
        last = groove.right() - handle.width() + 1;
    } else {
        first = groove.y();
        last = groove.bottom() - handle.height() + 1;
    }
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pixel - first, last - first,
                                           option.upsideDown);
}

SpanSlider::Handle SpanSlider::nearerHandle(int pixel) const {
    const int lowerCenter = pick(handleCenter(lower_));
    const int upperCenter = pick(handleCenter(upper_));
    const int toLower = std::abs(pixel - lowerCenter);
    const int toUpper = std::abs(pixel - upperCenter);
    if (toLower != toUpper) {
        return toLower < toUpper ? Handle::Lower : Handle::Upper;
    }
    if (lowerCenter != upperCenter) {
        return Handle::Lower;  // exactly midway
    }
    // Handles on one spot: a press on the minimum's side takes the lower handle, one on the
    // maximum's side the upper; a press on the spot itself the handle that still has room.
    if (pixel != lowerCenter) {
        // An upside-down slider has its minimum at the larger pixels, which reverses the test: a
        // press at 40 with the handles at 50 takes the lower handle normally, the upper one when
        // upside down.
        const bool towardsMinimum = (pixel < lowerCenter) != handleOption(lower_).upsideDown;
        return towardsMinimum ? Handle::Lower : Handle::Upper;
    }
    // Handles cannot pass each other, so with both at the maximum only the lower one can move.
    return upper_ < maximum() ? Handle::Upper : Handle::Lower;
}

void SpanSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || maximum() == minimum()) {
        event->ignore();
        return;
    }
    const int pixel = pick(event->pos());
    const Handle handle = nearerHandle(pixel);
    const int value = handle == Handle::Lower ? lower_ : upper_;
    const QRect rect = handleRect(value);
    // Set before setSliderDown(), whose sliderPressed listeners may ask which handle is held.
    // active_ outlasts the release, for the keys and the drawing order.
    pressed_ = handle;
    active_ = handle;
    // Down before any jump, so that listeners see the jump as part of the drag.
    setSliderDown(true);
    if (rect.contains(event->pos())) {
        // Kept for the whole drag so that the handle does not jump: grabbed at 48 with its edge at
        // 45, the offset is 3, and a pointer at 58 puts the edge at 55.
        grabOffset_ = pixel - pick(rect.topLeft());
    } else {
        // Beside the handle: the handle's centre jumps under the pointer.
        grabOffset_ = pick(rect.center()) - pick(rect.topLeft());
        moveHandle(handle, pixelToValue(pixel - grabOffset_));
    }
    update();
    event->accept();
}

void SpanSlider::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ == Handle::None) {
        event->ignore();
        return;
    }
    moveHandle(pressed_, pixelToValue(pick(event->pos()) - grabOffset_));
    event->accept();
}

void SpanSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (pressed_ == Handle::None || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Cleared first, so listeners of sliderReleased already find no handle held. Releasing another
    // button does not end the drag.
    pressed_ = Handle::None;
    setSliderDown(false);
    update();
    event->accept();
}

// Targets may overshoot, since moveHandle() limits them to the range and the other handle: with a
// span of 20 to 50, Home brings an active upper handle to 20. Inverted controls swap the arrow and
// page keys, but not Home and End.
void SpanSlider::keyPressEvent(QKeyEvent* event) {
    const int value = active_ == Handle::Lower ? lower_ : upper_;
    const int direction = invertedControls() ? -1 : 1;
    int target = value;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            target = value - direction * singleStep();
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            target = value + direction * singleStep();
            break;
        case Qt::Key_PageDown:
            target = value - direction * pageStep();
            break;
        case Qt::Key_PageUp:
            target = value + direction * pageStep();
            break;
        case Qt::Key_Home:
            target = minimum();
            break;
        case Qt::Key_End:
            target = maximum();
            break;
        default:
            event->ignore();
            return;
    }
    moveHandle(active_, target);
    event->accept();
}

void SpanSlider::wheelEvent(QWheelEvent* event) {
    // QSlider's own handler would change its single value, which neither handle shows; ignored,
    // the event goes on to the parent.
    event->ignore();
}

void SpanSlider::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);

    // Groove and tick marks; the handle value at the minimum keeps styles that fill the groove up
    // to the handle from filling it.
    QStyleOptionSlider option = handleOption(minimum());
    option.subControls = QStyle::SC_SliderGroove;
    if (tickPosition() != QSlider::NoTicks) {
        option.subControls |= QStyle::SC_SliderTickmarks;
    }
    option.activeSubControls = QStyle::SC_None;
    painter.drawComplexControl(QStyle::CC_Slider, option);

    // The span between the handles.
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QPoint lowerCenter = handleCenter(lower_);
    const QPoint upperCenter = handleCenter(upper_);
    QRect span;
    if (orientation() == Qt::Horizontal) {
        const int middle = groove.center().y();
        // Both corners belong to the rectangle, so the bar is 4 pixels thick. The smaller centre
        // comes first because an upside-down slider has the lower handle at the larger pixel.
        span = QRect(QPoint(std::min(lowerCenter.x(), upperCenter.x()), middle - 1),
                     QPoint(std::max(lowerCenter.x(), upperCenter.x()), middle + 2));
    } else {
        const int middle = groove.center().x();
        span = QRect(QPoint(middle - 1, std::min(lowerCenter.y(), upperCenter.y())),
                     QPoint(middle + 2, std::max(lowerCenter.y(), upperCenter.y())));
    }
    painter.fillRect(span, palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                           QPalette::Highlight));

    // The handles, the one held last so that it lies on top.
    const auto drawHandle = [&](Handle handle) {
        QStyleOptionSlider handleOptions = handleOption(handle == Handle::Lower ? lower_ : upper_);
        handleOptions.subControls = QStyle::SC_SliderHandle;
        handleOptions.activeSubControls = QStyle::SC_None;
        if (pressed_ == handle) {
            handleOptions.activeSubControls = QStyle::SC_SliderHandle;
            handleOptions.state |= QStyle::State_Sunken;
        }
        painter.drawComplexControl(QStyle::CC_Slider, handleOptions);
    };
    const Handle top = active_;
    drawHandle(top == Handle::Lower ? Handle::Upper : Handle::Lower);
    drawHandle(top);
}

}  // namespace ui

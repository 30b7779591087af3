#pragma once

#include <QSlider>

class QStyleOptionSlider;

namespace ui {

// A slider with two handles over one range: a lower and an upper value, lower <= upper always.
// The handles never pass each other. A press picks the handle nearer to the pointer (a press
// beside the handle brings it under the pointer) and drags it; the arrow, page, Home and End keys
// move the handle used last. Drawn with the style's slider parts, so style sheets for QSlider
// apply. sliderPressed and sliderReleased come from a handle's press and release.
class SpanSlider : public QSlider {
    Q_OBJECT
    Q_PROPERTY(int lowerValue READ lowerValue WRITE setLowerValue NOTIFY lowerValueChanged)
    Q_PROPERTY(int upperValue READ upperValue WRITE setUpperValue NOTIFY upperValueChanged)

public:
    // How the handles may move relative to each other; they never cross.
    enum HandleMovementMode { NoCrossing };
    Q_ENUM(HandleMovementMode)

    enum class Handle { None, Lower, Upper };

    explicit SpanSlider(QWidget* parent = nullptr);
    explicit SpanSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    HandleMovementMode handleMovementMode() const { return movementMode_; }
    void setHandleMovementMode(HandleMovementMode mode) { movementMode_ = mode; }

    int lowerValue() const { return lower_; }
    int upperValue() const { return upper_; }

    // The handle dragged now (None when no handle is held) and the one the keys move.
    Handle pressedHandle() const { return pressed_; }
    Handle activeHandle() const { return active_; }

    // Centre of the handle at the given value, in widget coordinates.
    QPoint handleCenter(int value) const;

public slots:
    // Both clamp to the range. A value past the other handle takes that handle along, so setting
    // a valid pair in either order gives exactly that pair.
    void setLowerValue(int lower);
    void setUpperValue(int upper);

signals:
    void lowerValueChanged(int lower);
    void upperValueChanged(int upper);
    // A handle moved by the user (mouse or keys); followed by the value signal.
    void lowerPositionChanged(int lower);
    void upperPositionChanged(int upper);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QStyleOptionSlider handleOption(int value) const;
    QRect handleRect(int value) const;
    int pick(const QPoint& point) const;
    int pixelToValue(int pixel) const;
    Handle nearerHandle(int pixel) const;
    void setSpan(int lower, int upper);
    void moveHandle(Handle handle, int value);

    HandleMovementMode movementMode_ = NoCrossing;
    int lower_ = 0;
    int upper_ = 0;
    Handle pressed_ = Handle::None;
    Handle active_ = Handle::Lower;
    int grabOffset_ = 0;
};

}  // namespace ui

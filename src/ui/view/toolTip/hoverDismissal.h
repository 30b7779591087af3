#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace ui {

// Closes a hover pop-over that belongs to a view: when the view is hidden (its tab or window goes
// out of sight) and, while armed, on Escape pressed anywhere in the application. Never consumes
// an event. The owner arms it when it shows the pop-over and disarms it when the pop-over goes.
// Without a view (an owner that watches the view itself) only Escape closes.
class HoverDismissal : public QObject {
    Q_OBJECT

public:
    HoverDismissal(QWidget* view, std::function<void()> close, QObject* parent);
    ~HoverDismissal() override;

    void Arm();
    void Disarm();
    bool IsArmed() const { return armed_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> view_;
    std::function<void()> close_;
    bool armed_ = false;
};

}  // namespace ui

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

namespace ui {

class HoverDismissal;
class WidgetToolTip;
class WidgetToolTipBase;

// Hover pop-over of one widget. Install it as the widget's event filter: on the widget's tool-tip
// event, or at once while Alt is held and the mouse moves, it asks the factory for a content and
// shows it in a frameless tool-tip window 20 pixels right of and below the pointer, which follows
// the pointer while Alt stays down. Mouse moves without Alt, clicks, the wheel, focus changes and
// window activation close it; those events are consumed. The widget hidden, or Escape pressed
// anywhere while the window shows, closes it too. The filter owns the window.
class WidgetToolTipEventFilter : public QObject {
    Q_OBJECT

public:
    // Receives the window's wrapper as the parent for the content and the event position in the
    // watched widget's coordinates; may return null to show nothing.
    using ContentFactory =
        std::function<WidgetToolTipBase*(QWidget* parent, const QPoint& position)>;

    WidgetToolTipEventFilter(ContentFactory factory, QObject* parent);
    ~WidgetToolTipEventFilter() override;

    // Replaces the current window by one with a new content at the given positions.
    void createToolTip(const QPoint& position, const QPoint& globalPosition);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The window shown, null when none.
    QWidget* GetCurrentToolTip() const;

    // Content size plus the current window's inner margins (no margins without a window).
    int getWidgetWidthWithMargins(const QWidget& content) const;
    int getWidgetHeightWithMargins(const QWidget& content) const;

private slots:
    void deleteToolTip();
    void resizeToolTip();

private:
    void moveToolTip(const QPoint& globalPosition);

    ContentFactory factory_;
    QPointer<WidgetToolTip> toolTip_;
    // Escape while the window shows (a child of this object).
    HoverDismissal* dismissal_ = nullptr;
};

}  // namespace ui

#pragma once

#include <QMargins>
#include <QWidget>

class QBoxLayout;

namespace ui {

// The instant pop-over: a frameless child widget of its owner's widget holding the wrapper and
// the content. Its own event filter asks to be closed on clicks, key presses and close events.
class InstantOpenWidgetToolTip : public QWidget {
    Q_OBJECT

public:
    explicit InstantOpenWidgetToolTip(QWidget* parent);

    // Puts the content into the inner layout (the pop-over takes it over), makes the content and
    // its direct child widgets transparent for the mouse and keeps it on top.
    void SetWidget(QWidget* content);
    QWidget* GetWidget() const { return content_; }
    QWidget* GetParentForWidget() const { return wrapper_; }
    QMargins GetMargins() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void eventToClose();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBoxLayout* innerLayout_ = nullptr;
    QWidget* wrapper_ = nullptr;
    QWidget* content_ = nullptr;
};

// Content size plus the pop-over's inner margins (no margins without a pop-over).
int getWidgetWidthWithMargins(const QWidget& content, const InstantOpenWidgetToolTip* toolTip);
int getWidgetHeightWithMargins(const QWidget& content, const InstantOpenWidgetToolTip* toolTip);

}  // namespace ui

#pragma once

#include <QMargins>
#include <QWidget>

class QBoxLayout;

namespace ui {

// The hover pop-over's window: a frameless top-level tool-tip window (child of the desktop
// widget) holding the wrapper and the content. It watches its own events and asks to be closed
// as soon as the pointer reaches it or the user clicks or types into it. Used by
// WidgetToolTipEventFilter only.
class WidgetToolTip : public QWidget {
    Q_OBJECT

public:
    WidgetToolTip();

    // Puts the content into the inner layout; the window takes it over.
    void SetWidget(QWidget* content);
    QWidget* GetWidget() const { return content_; }
    QWidget* GetParentForWidget() const { return wrapper_; }
    QMargins GetMargins() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void eventToClose();

private:
    QBoxLayout* innerLayout_ = nullptr;
    QWidget* wrapper_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace ui

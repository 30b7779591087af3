#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QTimer;
class QWidget;

namespace ui {

class InstantOpenWidgetToolTip;
class InstantOpenWidgetToolTipContentBase;

// Instant pop-over of one owner. The owner calls ShowOrMove from its mouse handling: the first
// call asks the factory for a content and shows it in a frameless child of the parent widget,
// every call places it 20 pixels right of and below the pointer (kept on the screen). The
// pop-over closes when the keep-open predicate no longer holds (checked every 100 ms), on any
// mouse press in the application, on Escape and on Hide; the next ShowOrMove builds a new
// content.
class InstantOpenWidgetToolTipManager : public QObject {
    Q_OBJECT

public:
    using ContentFactory = std::function<InstantOpenWidgetToolTipContentBase*()>;
    using KeepOpenPredicate = std::function<bool()>;

    // Polling interval of the keep-open predicate.
    static constexpr int checkIntervalMs = 100;

    InstantOpenWidgetToolTipManager(ContentFactory factory, KeepOpenPredicate keepOpen,
                                    QWidget& parentWidget, QObject* parent);
    ~InstantOpenWidgetToolTipManager() override;

    // Shows the pop-over if none is shown, then moves it next to the global position. Throws
    // std::bad_function_call when a content is needed and the factory is empty; a factory that
    // returns null shows nothing.
    void ShowOrMove(const QPoint& globalPosition);

    InstantOpenWidgetToolTipContentBase* GetCurrentContent() const;
    InstantOpenWidgetToolTip* GetCurrentContentWidget() const;

public slots:
    // Closes the pop-over, if any; it is deleted later.
    void Hide();

private:
    void checkKeepOpen();
    void resizeCurrentWidget();
    void onToolTipClosing();

    ContentFactory factory_;
    KeepOpenPredicate keepOpen_;
    QWidget& parentWidget_;
    QTimer* timer_ = nullptr;
    // Guarded: both die with the parent widget if that goes first.
    QPointer<InstantOpenWidgetToolTip> toolTip_;
    QPointer<InstantOpenWidgetToolTipContentBase> content_;
};

}  // namespace ui

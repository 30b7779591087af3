#pragma once

#include <QObject>

namespace ui {

class InstantOpenWidgetToolTipManager;

// Application-wide filter of an instant pop-over manager (its child): any mouse press anywhere,
// and Escape pressed or released, hide the manager's pop-over. Never consumes an event.
class GlobalEventFilterToCloseHover : public QObject {
    Q_OBJECT

public:
    explicit GlobalEventFilterToCloseHover(InstantOpenWidgetToolTipManager& manager);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InstantOpenWidgetToolTipManager& manager_;
};

}  // namespace ui

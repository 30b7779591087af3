/*
 * Wraps one application-wide event filter: the constructor installs it, AddMapping feeds it, and
 * HandOver takes it off again and sets a flag that makes later calls return false.
 */
#include "ui/view/rangeTrainer/trainingStateShortcuts.h"

#include <QCoreApplication>

#include "ui/utility/shortcutToButtonFilter.h"

namespace ui {

TrainingStateShortcuts::TrainingStateShortcuts(QObject& state)
    : filter(new ShortcutToButtonFilter(&state)) {
    filter->SetLeavesTypingAlone(true);
    QCoreApplication::instance()->installEventFilter(filter);
}

void TrainingStateShortcuts::AddMapping(int key, QPushButton* button) {
    filter->AddMapping(key, button);
}

bool TrainingStateShortcuts::HandOver() {
    if (handedOver) {
        return false;
    }
    handedOver = true;
    // The QPointer turns null once the state has deleted its child filter.
    if (!filter.isNull()) {
        QCoreApplication::instance()->removeEventFilter(filter);
    }
    return true;
}

}  // namespace ui

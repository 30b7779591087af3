#include "ui/utility/shortcutToButtonFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

ShortcutToButtonFilter::ShortcutToButtonFilter(QObject* parent) : QObject(parent) {}

void ShortcutToButtonFilter::AddMapping(int key, QPushButton* button) {
    mapping_.emplace(key, QPointer<QPushButton>(button));
}

bool ShortcutToButtonFilter::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event == nullptr || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto found = mapping_.find(static_cast<QKeyEvent*>(event)->key());
    if (found == mapping_.end() || found->second.isNull()) {
        return false;
    }
    found->second->click();
    return true;
}

}  // namespace ui

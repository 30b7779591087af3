/*
 * Builds the checkable menu action for a dock section. The text is worked out once, at
 * construction, so the code here does not follow a title that changes later.
 */
#include "ui/controller/mainView/sectionContentVisibilityAction.h"

#include <QLabel>

namespace ui {

SectionContentVisibilityAction::SectionContentVisibilityAction(
    const dock::SectionContent::RefPtr& section, bool visible, QObject* parent)
    : QAction(parent), section_(section) {
    // A null section is accepted and leaves the action without text.
    if (section_) setText(sectionText(*section_));
    setCheckable(true);
    setChecked(visible);
}

SectionContentVisibilityAction::~SectionContentVisibilityAction() {
    section_.reset();
}

QString SectionContentVisibilityAction::sectionText(const dock::SectionContent& section) {
    if (QWidget* title = section.titleWidget()) {
        if (auto* label = qobject_cast<QLabel*>(title)) return label->text();
        if (auto* label = title->findChild<QLabel*>()) return label->text();
    }
    return section.title();
}

}  // namespace ui

#pragma once

#include <QAction>

#include "ui/view/dock/sectionContent.h"

namespace ui {

// A checkable menu entry for one dock section: its text is the section's visible title (the
// title widget's label), its check state whether the section is wanted visible. It keeps a shared
// reference to the section, so the menu can name the section in the map it emits.
class SectionContentVisibilityAction : public QAction {
    Q_OBJECT

public:
    SectionContentVisibilityAction(const dock::SectionContent::RefPtr& section, bool visible,
                                   QObject* parent = nullptr);
    ~SectionContentVisibilityAction() override;

    const dock::SectionContent::RefPtr& GetSectionContent() const { return section_; }

    // The text a section shows: the title widget's text when it is a label, else the text of the
    // first label among its descendants, else the section's title.
    static QString sectionText(const dock::SectionContent& section);

private:
    dock::SectionContent::RefPtr section_;
};

}  // namespace ui

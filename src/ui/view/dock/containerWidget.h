#pragma once

// The docking area of the main window: our adapter over the docking kit's dock manager. It places,
// shows, hides and raises sections (SectionContent), reports their visibility, and saves and
// restores the arrangement.
//
// Closing never deletes: the kit's own tab and area close buttons are off (each section's title
// widget brings its own), and a section closed through the kit's tab menu is only hidden.

#include <QByteArray>
#include <QFrame>
#include <QList>
#include <QString>

#include "ui/view/dock/sectionContent.h"

class QSplitter;

namespace ads {
class CDockManager;
}

namespace ui::dock {

class ContainerWidget : public QFrame {
    Q_OBJECT

public:
    explicit ContainerWidget(QWidget* parent = nullptr);
    ~ContainerWidget() override;
    ContainerWidget(const ContainerWidget&) = delete;
    ContainerWidget& operator=(const ContainerWidget&) = delete;

    // Places a section of this container and returns the section widget that holds it now.
    // With a section widget, the area is relative to it (CenterDropArea: another tab in it);
    // without one, relative to the whole container. A section that is placed already moves.
    // Returns null, placing nothing, for a null section, one of another container or one whose
    // dock has gone. Throws ui::LogicError for a value that is not one of the five drop areas.
    SectionWidget* addSectionContent(const SectionContent::RefPtr& section,
                                     SectionWidget* sectionWidget = nullptr,
                                     DropArea area = CenterDropArea);

    // Each returns false and does nothing for a section that is not a live section of this
    // container. Showing and hiding report the change through sectionContentVisibilityChanged;
    // showing or hiding a section that is so already changes nothing.
    bool showSectionContent(const SectionContent::RefPtr& section);
    bool hideSectionContent(const SectionContent::RefPtr& section);
    // Brings a shown section's tab to the front; false for a hidden one.
    bool raiseSectionContent(const SectionContent::RefPtr& section);

    // Whether the section is open in this container (its tab may lie behind another one).
    bool isSectionContentVisible(const SectionContent::RefPtr& section) const;

    // Every section created for this container, in the order of creation.
    QList<SectionContent::RefPtr> contents() const { return contents_; }

    // Hands the sections' current titles to the kit's own menus and actions.
    void updateSectionContentTabMenus();

    // The arrangement (places, sizes, tabs in front, visibility), tagged with stateVersion().
    QByteArray saveState() const;
    // Restores an arrangement saved by saveState. Returns false and leaves the arrangement as it
    // is when the bytes are empty or not a saved arrangement, when they were saved with another
    // version, or when the kit rejects them.
    bool restoreState(const QByteArray& state);

    // Version of the saved arrangement: derived from the set of unique names, so that it changes
    // whenever the set of sections changes, and an arrangement saved for other sections is not
    // applied.
    int stateVersion() const;

    // The kit's dock manager inside this container.
    ads::CDockManager* dockManager() const { return dockManager_; }

signals:
    // A section was shown (true) or hidden (false), by a call, by the user or by a restore.
    void sectionContentVisibilityChanged(const ui::dock::SectionContent::RefPtr& section,
                                         bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SectionContent;

    // A tab group's tabs may not all fit its width; its tab strip then scrolls, and the group's
    // list button names every tab. Whenever the strip changes its width or its front tab, the
    // strip is scrolled so that the tab in front shows whole and it starts at a tab's start.
    void keepCurrentTabInView(SectionWidget* sectionWidget);
    // keepCurrentTabInView for every tab group of the container, old and new.
    void watchTabGroups();

    // Registers a section created by SectionContent::newSectionContent.
    void adopt(const SectionContent::RefPtr& section);
    bool owns(const SectionContent::RefPtr& section) const;
    bool hasSection(const QString& uniqueName) const;

    ads::CDockManager* dockManager_ = nullptr;
    QList<SectionContent::RefPtr> contents_;
};

// The widget itself when it is a QSplitter, else its nearest QSplitter ancestor; null when there
// is none (or for null).
QSplitter* findParentSplitter(QWidget* widget);

}  // namespace ui::dock

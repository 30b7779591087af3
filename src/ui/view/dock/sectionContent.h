#pragma once

// One dockable section of the main window: a content widget with a title widget, known to its
// container under a unique name. It wraps one dock widget of the docking kit; the section is
// handed around as a shared reference (RefPtr), which is also what the menus and the dock layout
// use as a map key.
//
// The dock widget belongs to the container. When the container goes (a new layout replaced it),
// every reference still held elsewhere stays valid but answers as a section that is hidden and
// not placed, and ignores the calls that would change it.

#include <qtadvanceddocking/DockAreaWidget.h>

#include <QMetaType>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class QWidget;

namespace ui::dock {

class ContainerWidget;

// Where a section goes relative to a section widget, or to the whole container when there is no
// section widget. The values are this program's own numbering; the adapter maps them by name
// onto the kit's areas, which are numbered differently. The underlying type is fixed, so that any
// int a caller passes (an unknown area, which is refused) is a value of the type.
enum DropArea : int {
    TopDropArea = 1,
    RightDropArea = 2,
    BottomDropArea = 4,
    LeftDropArea = 8,
    CenterDropArea = 16,  // another tab of the section widget
};

// The kit's tab group: one or more sections shown as tabs in one place of the container.
using SectionWidget = ads::CDockAreaWidget;

class SectionContent {
public:
    using RefPtr = QSharedPointer<SectionContent>;

    enum Flag {
        NoFlags = 0,
        // The user may close (hide) the section through the kit's own tab menu.
        Closeable = 1,
        AllFlags = Closeable,
    };

    // A new section of the container, not placed yet (ContainerWidget::addSectionContent places
    // it). The content widget is taken over; if it still sits in a dock of another container, it
    // is taken out of that dock first. The title widget is shown in the section's tab in place of
    // the kit's own title. Returns a null reference when the container or the content widget is
    // missing, the unique name is empty or the container already has a section of that name; the
    // widgets then stay the caller's.
    static RefPtr newSectionContent(const QString& uniqueName, ContainerWidget* container,
                                    QWidget* titleWidget, QWidget* contentWidget);

    ~SectionContent();
    SectionContent(const SectionContent&) = delete;
    SectionContent& operator=(const SectionContent&) = delete;

    QString uniqueName() const { return uniqueName_; }

    // The kit's title of the section (what the kit shows in its own menus and floating windows);
    // the visible title is the title widget's.
    QString title() const { return title_; }
    // wholeTitle: the whole text where the title is cut (the tip of the kit's labels).
    void setTitle(const QString& title, const QString& wholeTitle = QString());

    int flags() const { return flags_; }
    void setFlags(int flags);

    // Null once the section's dock or the widget has gone (or the content moved to another
    // container's section).
    QWidget* titleWidget() const;
    QWidget* contentWidget() const;
    ContainerWidget* containerWidget() const;
    ads::CDockWidget* dockWidget() const;

    // The section widget that holds the section now; null when the section is not placed or its
    // dock has gone.
    SectionWidget* sectionWidget() const;

    // False once the container deleted the section's dock.
    bool isAlive() const { return !dock_.isNull(); }

private:
    SectionContent(const QString& uniqueName, ContainerWidget* container, ads::CDockWidget* dock,
                   QWidget* titleWidget);

    QString uniqueName_;
    QString title_;
    int flags_ = Closeable;
    QPointer<ContainerWidget> container_;
    QPointer<ads::CDockWidget> dock_;
    QPointer<QWidget> titleWidget_;
};

}  // namespace ui::dock

Q_DECLARE_METATYPE(ui::dock::SectionContent::RefPtr)

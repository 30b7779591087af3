#include "ui/view/dock/sectionContent.h"

#include <qtadvanceddocking/DockAreaWidget.h>
#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>
#include <qtadvanceddocking/DockWidgetTab.h>
#include <qtadvanceddocking/ElidingLabel.h>

#include <QBoxLayout>
#include <QDebug>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "ui/utility/logging.h"
#include "ui/utility/textBounds.h"
#include "ui/view/dock/containerWidget.h"

namespace ui::dock {

namespace {

// The dock widget of another container that still holds the widget, if any.
ads::CDockWidget* holdingDock(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent != nullptr;
         parent = parent->parentWidget()) {
        if (auto* dock = qobject_cast<ads::CDockWidget*>(parent)) {
            return dock->widget() == widget ? dock : nullptr;
        }
    }
    return nullptr;
}

// Shows the title widget in the dock's tab in place of the kit's own title label.
void putTitleIntoTab(ads::CDockWidget* dock, QWidget* titleWidget) {
    ads::CDockWidgetTab* tab = dock->tabWidget();
    auto* layout = tab != nullptr ? qobject_cast<QBoxLayout*>(tab->layout()) : nullptr;
    if (layout == nullptr) {
        qCWarning(lcDock) << "dock: the tab of" << dock->objectName() << "has no box layout";
        titleWidget->setParent(dock);
        titleWidget->hide();
        return;
    }
    int index = 0;
    const auto kitLabels =
        tab->findChildren<ads::CElidingLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (ads::CElidingLabel* label : kitLabels) {
        const int at = layout->indexOf(label);
        if (at >= 0) index = at;
        label->hide();
    }
    layout->insertWidget(index, titleWidget, 1);
    // The title widget brings its own buttons: the kit's room around its own label and close
    // button (hidden) shrinks to a few pixels, so that a narrow tab bar keeps the titles.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(std::min(margins.left(), 4), margins.top(),
                               std::min(margins.right(), 2), margins.bottom());
    for (int item = 0; item < layout->count(); ++item) {
        if (QSpacerItem* spacer = layout->itemAt(item)->spacerItem()) {
            spacer->changeSize(std::min(spacer->sizeHint().width(), 2), spacer->sizeHint().height(),
                               QSizePolicy::Fixed, spacer->sizePolicy().verticalPolicy());
        }
    }
    layout->invalidate();
    // The style sheet colours a tab's labels by whether the tab is the active one; Qt styles a
    // child once, so the title widget is styled again whenever the tab changes that state.
    QObject::connect(tab, &ads::CDockWidgetTab::activeTabChanged, titleWidget, [titleWidget] {
        QList<QWidget*> widgets = titleWidget->findChildren<QWidget*>();
        widgets.prepend(titleWidget);
        for (QWidget* widget : widgets) {
            widget->style()->unpolish(widget);
            widget->style()->polish(widget);
        }
    });
}

}  // namespace

SectionContent::SectionContent(const QString& uniqueName, ContainerWidget* container,
                               ads::CDockWidget* dock, QWidget* titleWidget)
    : uniqueName_(uniqueName),
      title_(uniqueName),
      container_(container),
      dock_(dock),
      titleWidget_(titleWidget) {}

SectionContent::~SectionContent() = default;

SectionContent::RefPtr SectionContent::newSectionContent(const QString& uniqueName,
                                                         ContainerWidget* container,
                                                         QWidget* titleWidget,
                                                         QWidget* contentWidget) {
    if (container == nullptr || contentWidget == nullptr || uniqueName.isEmpty()) {
        qCWarning(lcDock) << "dock: a section needs a container, a content widget and a name";
        return RefPtr();
    }
    if (container->hasSection(uniqueName)) {
        qCWarning(lcDock) << "dock: the container already has a section named" << uniqueName;
        return RefPtr();
    }
    if (ads::CDockWidget* previous = holdingDock(contentWidget)) {
        previous->takeWidget();
    }

    auto* dock = new ads::CDockWidget(uniqueName, container->dockManager());
    dock->setObjectName(uniqueName);
    dock->hide();
    // Each section's title widget carries its own close button; closing through the kit hides.
    dock->setFeatures(ads::CDockWidget::DockWidgetClosable | ads::CDockWidget::DockWidgetMovable |
                      ads::CDockWidget::DockWidgetFloatable);
    dock->setWidget(contentWidget, ads::CDockWidget::ForceNoScrollArea);
    // Until the section is placed its tab belongs to nothing, and the kit would not delete it
    // with a dock that was never placed; it stays with the dock, as the kit keeps the tab of a
    // dock it took out of a tab group.
    if (ads::CDockWidgetTab* tab = dock->tabWidget(); tab != nullptr && tab->parent() == nullptr) {
        tab->setParent(dock);
        tab->hide();
    }
    if (titleWidget != nullptr) putTitleIntoTab(dock, titleWidget);

    RefPtr section(new SectionContent(uniqueName, container, dock, titleWidget));
    container->adopt(section);
    return section;
}

void SectionContent::setTitle(const QString& title, const QString& wholeTitle) {
    if (dock_.isNull()) return;
    title_ = title;
    dock_->setWindowTitle(title);
    // The kit's own labels of the title (a title may be a player's name): plain text, with the
    // whole title as the tip.
    const QString whole = wholeTitle.isEmpty() ? title : wholeTitle;
    if (ads::CDockWidgetTab* tab = dock_->tabWidget()) {
        for (ads::CElidingLabel* label : tab->findChildren<ads::CElidingLabel*>()) {
            label->setTextFormat(Qt::PlainText);
            label->setToolTip(whole != title ? textBounds::wholeToolTip(whole) : QString());
        }
    }
}

void SectionContent::setFlags(int flags) {
    if (dock_.isNull()) return;
    flags_ = flags & AllFlags;
    dock_->setFeature(ads::CDockWidget::DockWidgetClosable, (flags_ & Closeable) != 0);
}

QWidget* SectionContent::titleWidget() const {
    return dock_.isNull() ? nullptr : titleWidget_.data();
}

QWidget* SectionContent::contentWidget() const {
    return dock_.isNull() ? nullptr : dock_->widget();
}

ContainerWidget* SectionContent::containerWidget() const {
    return dock_.isNull() ? nullptr : container_.data();
}

ads::CDockWidget* SectionContent::dockWidget() const {
    return dock_.data();
}

SectionWidget* SectionContent::sectionWidget() const {
    return dock_.isNull() ? nullptr : dock_->dockAreaWidget();
}

}  // namespace ui::dock

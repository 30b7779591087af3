#include "ui/view/dock/containerWidget.h"

#include <qtadvanceddocking/DockAreaTabBar.h>
#include <qtadvanceddocking/DockAreaWidget.h>
#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>
#include <qtadvanceddocking/DockWidgetTab.h>

#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWeakPointer>
#include <algorithm>
#include <cstdint>
#include <string>

#include "ui/exception/exceptions.h"
#include "ui/utility/labelHelper.h"

namespace ui::dock {

namespace {

// Scrolls the tab strip so that its current tab shows whole, as far as the strip's width allows;
// a tab wider than the strip shows its start, where its title begins.
void showCurrentTab(ads::CDockAreaTabBar* tabBar) {
    if (tabBar == nullptr) return;
    const int index = tabBar->currentIndex();
    QWidget* tab = index >= 0 && index < tabBar->count() ? tabBar->tab(index) : nullptr;
    if (tab == nullptr || tabBar->widget() == nullptr) return;
    QScrollBar* scroll = tabBar->horizontalScrollBar();
    const int left = tab->x();
    const int right = tab->x() + tab->width();
    const int width = tabBar->viewport()->width();
    int value = scroll->value();
    if (right - value > width) value = right - width;
    if (left < value) value = left;
    scroll->setValue(value);
}

// The kit's behaviour for every container of the program. The kit keeps these flags globally and
// reads them when a dock manager and its parts are built, so they are set before each one.
ads::CDockManager::ConfigFlags kitConfiguration() {
    ads::CDockManager::ConfigFlags flags = ads::CDockManager::DefaultNonOpaqueConfig;
    // Sections close through the button of their own title widget only.
    flags &= ~ads::CDockManager::ConfigFlags(
        ads::CDockManager::ActiveTabHasCloseButton | ads::CDockManager::AllTabsHaveCloseButton |
        ads::CDockManager::DockAreaHasCloseButton | ads::CDockManager::MiddleMouseButtonClosesTab);
    // The kit's titles are internal names for the feature sections; its tab list and floating
    // window titles would show them.
    flags &= ~ads::CDockManager::ConfigFlags(ads::CDockManager::DockAreaHasTabsMenuButton |
                                             ads::CDockManager::FloatingContainerHasWidgetTitle);
    flags |= ads::CDockManager::EqualSplitOnInsertion;
    return flags;
}

ads::DockWidgetArea kitArea(DropArea area) {
    switch (area) {
        case TopDropArea:
            return ads::TopDockWidgetArea;
        case RightDropArea:
            return ads::RightDockWidgetArea;
        case BottomDropArea:
            return ads::BottomDockWidgetArea;
        case LeftDropArea:
            return ads::LeftDockWidgetArea;
        case CenterDropArea:
            return ads::CenterDockWidgetArea;
    }
    CORVANE_THROW(ui::LogicError,
                  "Unknown drop area " + std::to_string(static_cast<int>(area)) + " for a section");
}

}  // namespace

ContainerWidget::ContainerWidget(QWidget* parent) : QFrame(parent) {
    qRegisterMetaType<SectionContent::RefPtr>();
    ads::CDockManager::setConfigFlags(kitConfiguration());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dockManager_ = new ads::CDockManager(this);
    // The kit installs a style sheet of its own on the dock manager, which would win over the
    // application's theme; the theme's sheet styles the kit's classes instead.
    dockManager_->setStyleSheet(QString());
    layout->addWidget(dockManager_);
}

ContainerWidget::~ContainerWidget() {
    // The docks go with the dock manager; none of them may report to this half-destroyed object.
    for (const auto& section : contents_) {
        if (ads::CDockWidget* dock = section->dockWidget()) dock->disconnect(this);
    }
    delete dockManager_;
    dockManager_ = nullptr;
}

void ContainerWidget::adopt(const SectionContent::RefPtr& section) {
    contents_.append(section);
    const QWeakPointer<SectionContent> weak = section;
    connect(section->dockWidget(), &ads::CDockWidget::viewToggled, this, [this, weak](bool open) {
        if (const SectionContent::RefPtr strong = weak.toStrongRef()) {
            emit sectionContentVisibilityChanged(strong, open);
        }
    });
}

bool ContainerWidget::owns(const SectionContent::RefPtr& section) const {
    return !section.isNull() && section->isAlive() && section->containerWidget() == this;
}

bool ContainerWidget::hasSection(const QString& uniqueName) const {
    return std::any_of(contents_.cbegin(), contents_.cend(), [&uniqueName](const auto& section) {
        return section->uniqueName() == uniqueName;
    });
}

SectionWidget* ContainerWidget::addSectionContent(const SectionContent::RefPtr& section,
                                                  SectionWidget* sectionWidget, DropArea area) {
    const ads::DockWidgetArea target = kitArea(area);
    if (!owns(section)) return nullptr;
    if (sectionWidget != nullptr && sectionWidget->dockManager() != dockManager_) return nullptr;
    ads::CDockWidget* dock = section->dockWidget();
    if (sectionWidget != nullptr && dock->dockAreaWidget() == sectionWidget &&
        sectionWidget->dockWidgetsCount() == 1) {
        // Beside or onto itself: taking it out would leave the reference section widget empty.
        return area == CenterDropArea ? sectionWidget : nullptr;
    }
    SectionWidget* placed = dockManager_->addDockWidget(target, dock, sectionWidget);
    keepCurrentTabInView(placed);
    return placed;
}

void ContainerWidget::keepCurrentTabInView(SectionWidget* sectionWidget) {
    if (sectionWidget == nullptr) return;
    auto* tabBar = sectionWidget->findChild<ads::CDockAreaTabBar*>();
    if (tabBar == nullptr || tabBar->property("corvaneKeepsCurrentTab").toBool()) return;
    tabBar->setProperty("corvaneKeepsCurrentTab", true);
    tabBar->installEventFilter(this);
    connect(tabBar, &ads::CDockAreaTabBar::currentChanged, this,
            [tabBar] { showCurrentTab(tabBar); });
}

bool ContainerWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (auto* tabBar = qobject_cast<ads::CDockAreaTabBar*>(watched)) {
            // After the strip has laid out its scroll bar for the new width.
            QPointer<ads::CDockAreaTabBar> guarded(tabBar);
            QTimer::singleShot(0, this, [guarded] { showCurrentTab(guarded.data()); });
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool ContainerWidget::showSectionContent(const SectionContent::RefPtr& section) {
    if (!owns(section) || section->sectionWidget() == nullptr) return false;
    section->dockWidget()->toggleView(true);
    return true;
}

bool ContainerWidget::hideSectionContent(const SectionContent::RefPtr& section) {
    if (!owns(section) || section->sectionWidget() == nullptr) return false;
    section->dockWidget()->toggleView(false);
    return true;
}

bool ContainerWidget::raiseSectionContent(const SectionContent::RefPtr& section) {
    if (!isSectionContentVisible(section)) return false;
    ads::CDockWidget* dock = section->dockWidget();
    dock->setAsCurrentTab();
    dock->raise();
    return true;
}

bool ContainerWidget::isSectionContentVisible(const SectionContent::RefPtr& section) const {
    return owns(section) && section->sectionWidget() != nullptr &&
           !section->dockWidget()->isClosed();
}

void ContainerWidget::updateSectionContentTabMenus() {
    for (const auto& section : contents_) {
        if (ads::CDockWidget* dock = section->dockWidget()) {
            // Titles are player names; a "&" in them is shown, not made a shortcut.
            dock->toggleViewAction()->setText(
                utility::labelHelper::escapeMnemonic(section->title()));
        }
    }
}

int ContainerWidget::stateVersion() const {
    QStringList names;
    names.reserve(contents_.size());
    for (const auto& section : contents_) names.append(section->uniqueName());
    names.sort();
    // 32-bit FNV-1a over the sorted names, each ended by a line break: the same on every run and
    // platform, unlike the seeded hashes.
    std::uint32_t hash = 2166136261U;
    for (const QString& name : names) {
        const QByteArray bytes = name.toUtf8() + '\n';
        for (const char byte : bytes) {
            hash ^= static_cast<unsigned char>(byte);
            hash *= 16777619U;
        }
    }
    return static_cast<int>(hash & 0x7fffffffU);
}

QByteArray ContainerWidget::saveState() const {
    return dockManager_->saveState(stateVersion());
}

bool ContainerWidget::restoreState(const QByteArray& state) {
    if (state.isEmpty()) return false;
    return dockManager_->restoreState(state, stateVersion());
}

QSplitter* findParentSplitter(QWidget* widget) {
    for (QWidget* current = widget; current != nullptr; current = current->parentWidget()) {
        if (auto* splitter = qobject_cast<QSplitter*>(current)) return splitter;
    }
    return nullptr;
}

}  // namespace ui::dock

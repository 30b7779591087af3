#include "ui/view/dock/containerWidget.h"

#include <qtadvanceddocking/DockAreaTabBar.h>
#include <qtadvanceddocking/DockAreaTitleBar.h>
#include <qtadvanceddocking/DockAreaWidget.h>
#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>
#include <qtadvanceddocking/DockWidgetTab.h>

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWeakPointer>
#include <algorithm>
#include <cstdint>
#include <string>

#include "ui/exception/exceptions.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/textBounds.h"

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
    // The strip starts at the start of a tab, so that no tab shows its buttons without its title:
    // the first tab from that point on, the current one at the latest.
    int snapped = left;
    int tabsEnd = 0;
    for (int index = 0; index < tabBar->count(); ++index) {
        const QWidget* other = tabBar->tab(index);
        if (other == nullptr || !other->isVisibleTo(tabBar)) continue;
        if (other->x() >= value && other->x() < snapped) snapped = other->x();
        tabsEnd = std::max(tabsEnd, other->x() + other->width());
    }
    // Near the end of the tabs the strip could not scroll that far: room is made after the last.
    QWidget* strip = tabBar->widget();
    const int needed = snapped + width;
    strip->setMinimumWidth(needed > tabsEnd && snapped > 0 ? needed : 0);
    scroll->setValue(snapped);
}

// The kit's list of a tab group's tabs names each tab by the title its title widget shows (the
// kit's own titles are the sections' internal names): a player's name as typed (the title label
// keeps it whole in its "playerName" property; its tip is markup and its text may be cut), other
// titles by the label's text. An entry is cut in its middle only where the screen has no room
// for it, with the whole text as its tip, and an "&" in it stays an "&".
void nameListedTabs(ads::CDockAreaTabBar* tabBar, QMenu* menu) {
    if (tabBar == nullptr || menu == nullptr) return;
    const QScreen* screen = tabBar->screen();
    // The entry's text beside the menu's frame, check and margins.
    constexpr int menuChrome = 96;
    const int room = std::max(
        menuChrome, (screen != nullptr ? screen->availableGeometry().width() : 1024) - menuChrome);
    const QFontMetrics metrics(menu->font());
    for (QAction* action : menu->actions()) {
        bool ok = false;
        const int index = action->data().toInt(&ok);
        if (!ok || index < 0 || index >= tabBar->count()) continue;
        const ads::CDockWidgetTab* tab = tabBar->tab(index);
        const auto* label =
            tab != nullptr ? tab->findChild<QLabel*>(QStringLiteral("titleLabel")) : nullptr;
        if (label == nullptr) continue;
        const QVariant name = label->property("playerName");
        const QString title = name.isValid() ? name.toString() : label->text().trimmed();
        const QString shown = textBounds::elidedToWidth(title, metrics, room);
        action->setText(utility::labelHelper::escapeMnemonic(shown));
        action->setToolTip(shown != title ? textBounds::wholeToolTip(title) : QString());
    }
    menu->setToolTipsVisible(true);
}

// The kit's behaviour for every container of the program. The kit keeps these flags globally and
// reads them when a dock manager and its parts are built, so they are set before each one.
ads::CDockManager::ConfigFlags kitConfiguration() {
    ads::CDockManager::ConfigFlags flags = ads::CDockManager::DefaultNonOpaqueConfig;
    // Sections close through the button of their own title widget only.
    flags &= ~ads::CDockManager::ConfigFlags(
        ads::CDockManager::ActiveTabHasCloseButton | ads::CDockManager::AllTabsHaveCloseButton |
        ads::CDockManager::DockAreaHasCloseButton | ads::CDockManager::MiddleMouseButtonClosesTab);
    // The kit's titles are internal names for the feature sections; floating window titles
    // would show them. Its list of a group's tabs stays, named by the title widgets (a group's
    // tabs may not all fit its width).
    flags &= ~ads::CDockManager::ConfigFlags(ads::CDockManager::FloatingContainerHasWidgetTitle);
    flags |= ads::CDockManager::DockAreaHasTabsMenuButton;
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
    // Tab groups made by the kit itself (a restored arrangement, a drop) get the same care.
    connect(dockManager_, &ads::CDockContainerWidget::dockAreasAdded, this,
            &ContainerWidget::watchTabGroups);
    connect(dockManager_, &ads::CDockManager::stateRestored, this,
            &ContainerWidget::watchTabGroups);
}

void ContainerWidget::watchTabGroups() {
    for (SectionWidget* group : dockManager_->findChildren<ads::CDockAreaWidget*>()) {
        keepCurrentTabInView(group);
    }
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
    connect(tabBar, &ads::CDockAreaTabBar::currentChanged, this, [this, tabBar] {
        showCurrentTab(tabBar);
        // Again once the kit has scrolled the new front tab into view its own way.
        QPointer<ads::CDockAreaTabBar> guarded(tabBar);
        QTimer::singleShot(0, this, [guarded] { showCurrentTab(guarded.data()); });
    });
    if (auto* titleBar = sectionWidget->findChild<ads::CDockAreaTitleBar*>()) {
        auto* listButton =
            qobject_cast<QToolButton*>(titleBar->button(ads::TitleBarButtonTabsMenu));
        if (QMenu* menu = listButton != nullptr ? listButton->menu() : nullptr) {
            // After the kit has filled the list (its connection was made first).
            connect(menu, &QMenu::aboutToShow, this,
                    [tabBar, menu] { nameListedTabs(tabBar, menu); });
        }
    }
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

#pragma once

// A main window on its own model controller, and lookups of its parts through the docking
// adapter: sections by unique name, their section widgets' rectangles, the menu entries.

#include <qtadvanceddocking/DockAreaWidget.h>
#include <qtadvanceddocking/DockWidget.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QVersionNumber>
#include <algorithm>
#include <functional>
#include <memory>

#include "support/eventTurns.h"
#include "support/waitBound.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/mainViewController.h"
#include "ui/controller/mainView/mainViewDockController.h"
#include "ui/controller/mainView/menuToolBarController.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/adsHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/boardHit/boardHitViewControllerPrivate.h"
#include "ui/view/dock/containerWidget.h"

namespace mainViewTest {

using ui::dock::SectionContent;

struct MainWindow {
    // Unless a test sets this, the window starts as after its first start: without the layout
    // choice and the release notes, which would wait for an answer.
    static inline bool firstStartDialogs = false;
    bool startSettings = skipFirstStartDialogs();
    bool autoSaveSettings = autoSaveOnlyWhenAsked();
    std::unique_ptr<ui::MainModelController> controller =
        std::make_unique<ui::MainModelController>();
    std::unique_ptr<ui::MainViewController> window =
        std::make_unique<ui::MainViewController>(controller.get(), nullptr);

    ~MainWindow() {
        window.reset();  // the window goes before the models its views use
        controller.reset();
    }

    static bool skipFirstStartDialogs() {
        if (firstStartDialogs) return false;
        ui::settingsHelper::memorizeLayoutFirstShown(true);
        ui::settingsHelper::memorizeLastShownReleaseNotesVersionNumber(QVersionNumber(2, 3, 1));
        return true;
    }

    // The window's auto-save runs only in a test that chose an interval for it (another than the
    // default's). Its timer (15 s by default) runs out in the middle of a test on a busy machine:
    // its write of the auto-save file, and of the auto-save flag and the window's appearance to
    // the settings, would come between the steps a test checks (a settings write that succeeds
    // stores what a failed one left unstored; the next window of the test would recover the
    // file). True when it was switched off here.
    static constexpr int kDefaultAutoSaveSeconds = 15;
    static bool autoSaveOnlyWhenAsked() {
        if (ui::settingsHelper::rememberAutoSaveSeconds() != kDefaultAutoSaveSeconds) return false;
        ui::settingsHelper::memorizeAutoSaveSeconds(86400);
        return true;
    }

    ui::MainViewDockController* docks() const {
        return window->findChild<ui::MainViewDockController*>();
    }
    ui::MenuToolBarController* menus() const {
        return window->findChild<ui::MenuToolBarController*>();
    }
    ui::dock::ContainerWidget* container() const { return docks()->GetContainer(); }
    ui::PlayerNameModel* names() const { return controller->GetPlayerNameModel(); }
    ui::MainHistoryTableModel* history() const { return controller->GetMainHistoryTableModel(); }

    SectionContent::RefPtr section(const QString& name) const {
        auto found = ui::utility::adsHelper::findSectionContentRefPtr(*container(), name);
        return found ? *found : SectionContent::RefPtr();
    }
    bool visible(const QString& name) const {
        return container()->isSectionContentVisible(section(name));
    }
    // The section widget holding the section, in window coordinates.
    QRect areaRect(const QString& name) const {
        ui::dock::SectionWidget* area = section(name)->sectionWidget();
        return QRect(area->mapTo(window.get(), QPoint(0, 0)), area->size());
    }
    bool inFront(const QString& name) const {
        ui::dock::SectionWidget* area = section(name)->sectionWidget();
        return area != nullptr && area->currentDockWidget() == section(name)->dockWidget();
    }
    bool shareArea(const QString& a, const QString& b) const {
        return section(a)->sectionWidget() != nullptr &&
               section(a)->sectionWidget() == section(b)->sectionWidget();
    }

    // Shows the window with its container at the given size, and lets the initial sizing run
    // then: a pending sizing is held back until the window has its size.
    bool showWithContainerSize(QSize size) { return showSized(size, true); }
    // Shows the window itself at the given size (menus and tool bar included), as a window of
    // that size on the screen, and lets the initial sizing run.
    bool showWithWindowSize(QSize size) { return showSized(size, false); }
    // The size is the container's (ofContainer) or the whole window's.
    bool showSized(QSize size, bool ofContainer) {
        QTimer* timer = sizingTimer();
        bool pending = timer != nullptr && timer->isActive();
        if (pending) timer->stop();
        window->resize(size);
        window->show();
        // A sizing that waited for the window to show starts now; it too waits for the size.
        if (timer != nullptr && timer->isActive()) {
            pending = true;
            timer->stop();
        }
        if (!QTest::qWaitForWindowExposed(window.get())) return false;
        settle();
        window->resize(ofContainer ? size - (container()->size() - size) : size);
        settle();
        if (pending) timer->start();
        return waitForSizing() && (ofContainer ? container()->size() : window->size()) == size;
    }
    QTimer* sizingTimer() const {
        return docks()->findChild<QTimer*>(QStringLiteral("initialSizingTimer"));
    }
    bool waitForSizing() const {
        QTimer* timer = sizingTimer();
        if (timer == nullptr) return false;
        // Waits for the timer's event, however long the machine takes to deliver it.
        for (int turn = 0; turn < 1000000 && timer->isActive(); ++turn) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        settle();
        return !timer->isActive();
    }
    // Lets the window settle, by condition and never for a while: the board-hit panels'
    // evaluations have ended and their trees show their results, everything queued has run,
    // every shown scene has drawn a frame (so no polish is left pending: a frame polishes and lays
    // out what waits for it), and two passes in a row find the same windows (every shown widget's
    // geometry, every shown scene item's geometry, text and cut). False when the results did not
    // come within the wait bound, or when the windows kept changing for kSettlePasses passes: the
    // passes are counted, not timed, so that a slow pass on a busy machine counts as one.
    static constexpr int kSettlePasses = 500;
    static bool settle() {
        QString previous;
        for (int pass = 0; pass < kSettlePasses; ++pass) {
            const bool idle =
                QTest::qWaitFor([] { return !resultsOnTheirWay(); }, testSupport::kWaitBoundMs);
            if (!idle) return false;
            testSupport::runQueuedEvents();
            drawScenes();
            testSupport::runQueuedEvents();
            const QString state = shownState();
            if (pass > 0 && state == previous && !resultsOnTheirWay()) return true;
            previous = state;
        }
        return false;
    }
    // The measurement of a settled window: measured again after each settling until two
    // measurements in a row agree (so that what a check looks at and what it finds are taken at
    // one moment of a window that no longer changes). ok, when given, tells whether they agreed
    // (within kSettlePasses settlings).
    template <class Measure>
    static auto settledMeasurement(Measure measure, bool* ok = nullptr) -> decltype(measure()) {
        bool settled = settle();
        auto previous = measure();
        for (int pass = 0; settled && pass < kSettlePasses; ++pass) {
            settled = settle();
            auto next = measure();
            if (settled && next == previous) {
                if (ok != nullptr) *ok = true;
                return next;
            }
            previous = std::move(next);
        }
        if (ok != nullptr) *ok = false;
        return previous;
    }
    // Whether a board-hit panel's evaluation is still running, or its tree holds a result it has
    // not shown yet.
    static bool resultsOnTheirWay() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (auto* panel : top->findChildren<ui::BoardHitViewController*>()) {
                const auto& d = ui::BoardHitViewControllerPrivate::From(*panel);
                if (d.isEvaluationRunning() || d.treeModel.HasPendingResults()) return true;
            }
        }
        return false;
    }
    // Draws a frame of every shown scene: it polishes and lays out what waits for the next one.
    static void drawScenes() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            for (QQuickWidget* scene : top->findChildren<QQuickWidget*>()) {
                if (scene->isVisible() && scene->rootObject() != nullptr) scene->grabFramebuffer();
            }
        }
    }
    // What the shown windows show, as far as a check looks at it.
    static QString shownState() {
        QString state;
        QTextStream out(&state);
        std::function<void(const QQuickItem*)> item = [&](const QQuickItem* shown) {
            if (!shown->isVisible()) return;
            out << shown->metaObject()->className() << ' ' << shown->objectName() << ' '
                << shown->x() << ',' << shown->y() << ' ' << shown->width() << 'x'
                << shown->height();
            if (shown->inherits("QQuickText")) {
                out << " \"" << shown->property("text").toString().left(60) << "\" "
                    << shown->property("truncated").toBool() << ' '
                    << shown->property("lineCount").toInt();
            }
            out << '\n';
            for (const QQuickItem* child : shown->childItems()) item(child);
        };
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // A tip shown by a check goes a while after it was hidden; it covers nothing a
            // check looks at.
            if (!top->isVisible() || top->inherits("QTipLabel")) continue;
            QList<QWidget*> widgets = top->findChildren<QWidget*>();
            widgets.prepend(top);
            for (QWidget* widget : widgets) {
                if (!widget->isVisible()) continue;
                const QRect rect(widget->mapTo(top, QPoint(0, 0)), widget->size());
                out << widget->metaObject()->className() << ' ' << widget->objectName() << ' '
                    << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height()
                    << '\n';
                if (auto* scene = qobject_cast<QQuickWidget*>(widget)) {
                    if (scene->rootObject() != nullptr) item(scene->rootObject());
                }
            }
        }
        return state;
    }

    // Closes the window; a question about unsaved changes is answered with the button of that
    // text. Returns whether the window closed.
    bool closeAnswering(const QString& answer) {
        // Looks for the question on every turn of the question's own event loop, and only
        // while the window closes.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&poll, &answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
                if (button->text() == answer) {
                    poll.stop();
                    button->click();
                    return;
                }
            }
        });
        poll.start();
        const bool closed = window->close();
        poll.stop();
        return closed;
    }

    QAction* action(const QString& objectName) const {
        return window->findChild<QAction*>(objectName);
    }
    QMenu* menu(const QString& objectName) const { return window->findChild<QMenu*>(objectName); }
    // The entry of a menu with that text (player names are the entries' texts).
    static QAction* entry(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }
    static QStringList entryTexts(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) texts << action->text();
        }
        return texts;
    }
};

}  // namespace mainViewTest

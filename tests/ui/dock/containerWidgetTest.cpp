// The adapter over the docking kit: sections placed by drop area (checked by where they end up on
// screen), tabs, showing, hiding and raising with the visibility signal, closing through the
// title widget's button or the kit's own close, the title widget in the tab with the kit's close
// buttons off, saving and restoring an arrangement (round trip into a fresh container, and
// arrangements of another set of sections or broken bytes ignored), sections whose dock has gone,
// content moved between containers, the lookups by name and the splitter search.

#include <qtadvanceddocking/DockAreaTabBar.h>
#include <qtadvanceddocking/DockAreaTitleBar.h>
#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidgetTab.h>

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolButton>
#include <map>

#include "support/qtTestMain.h"
#include "ui/dock/dockTestSupport.h"
#include "ui/exception/exceptions.h"
#include "ui/utility/adsHelper.h"

using namespace dockTest;
using ui::dock::DropArea;

namespace {

// Where the first section of a pair is expected relative to the second. The four directions are
// judged by screen rectangles; SameSectionWidget means tabs of one group and is judged by the
// widget pointer.
enum class Relation { LeftOf, RightOf, Above, Below, SameSectionWidget };

// A sample arrangement of the kind the main window builds: a left column of three, a right
// column with tabs and something above and below.
const QList<Placement> sampleArrangement = {
    {QStringLiteral("p0"), QString(), ui::dock::LeftDropArea},
    {QStringLiteral("p1"), QStringLiteral("p0"), ui::dock::BottomDropArea},
    {QStringLiteral("board"), QStringLiteral("p1"), ui::dock::BottomDropArea},
    {QStringLiteral("features"), QString(), ui::dock::RightDropArea},
    {QStringLiteral("tables"), QStringLiteral("features"), ui::dock::CenterDropArea},
    {QStringLiteral("graph"), QStringLiteral("features"), ui::dock::CenterDropArea},
    {QStringLiteral("equities"), QStringLiteral("features"), ui::dock::BottomDropArea},
    {QStringLiteral("top"), QStringLiteral("features"), ui::dock::TopDropArea},
    {QStringLiteral("beside"), QStringLiteral("board"), ui::dock::LeftDropArea},
};

// The feature sections' titles, in the order the main window adds them.
QStringList containerWidgetFeatureNames() {
    // The position in this list is also the tab index that the tests of the narrow strip expect,
    // so the order matters.
    return {QStringLiteral("Board Hit Evaluation"),
            QStringLiteral("Equity Tables"),
            QStringLiteral("Equity Evolution"),
            QStringLiteral("Equity Graph"),
            QStringLiteral("EV Trees"),
            QStringLiteral("Range Training")};
}

// A left column, and right of it the named sections as tabs of one group.
QList<Placement> containerWidgetFeatureTabs(const QStringList& names) {
    // The first name opens the right-hand group and is the reference for the rest, so the list
    // must not be empty.
    QList<Placement> placements = {{QStringLiteral("left"), QString(), ui::dock::LeftDropArea},
                                   {names.first(), QString(), ui::dock::RightDropArea}};
    // Starts at 1 because the first name is already placed. Six names give seven placements,
    // counting the left column.
    for (int i = 1; i < names.size(); ++i)
        placements.append({names[i], names.first(), ui::dock::CenterDropArea});
    return placements;
}

bool overlapsHorizontally(const QRect& a, const QRect& b) {
    // QRect's right() is the last column inside the rectangle, hence <=. Columns 0 to 99 and 99 to
    // 150 overlap, 0 to 99 and 100 to 150 do not.
    return a.left() <= b.right() && b.left() <= a.right();
}
bool overlapsVertically(const QRect& a, const QRect& b) {
    // The same test for rows, with bottom() as the last row inside.
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

QToolButton* closeButtonOf(const SectionContent::RefPtr& section) {
    // Found by object name among the title widget's descendants; null when there is no such
    // button.
    return section->titleWidget()->findChild<QToolButton*>(QStringLiteral("closeButton"));
}

}  // namespace

// Lets a Relation travel through the test table, which stores its values by meta type. The macro
// has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Relation)

class ContainerWidgetTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a function ending in _data first and then runs the test of the same name once
    // for each row.
    void placesSectionsByDropArea_data();
    void placesSectionsByDropArea();
    void addReturnsTheHoldingSectionWidget();
    void centreWithoutReferenceStillPlaces();
    void refusesBadSections();
    void unknownDropAreaThrows();
    void titleWidgetSitsInTheTabWithoutKitCloseButtons();
    void titleAndFlagsReachTheKit();
    void showAndHideReportChanges();
    void closeButtonOfTitleHidesAndReports();
    void kitCloseHidesWithoutDeleting();
    void raiseBringsTabToFront();
    void frontTabShowsWholeInANarrowTabStrip();
    void everyTabReachableAndNamedInANarrowTabStrip();
    void stateRoundTripIntoFreshContainer();
    void stateVersionFollowsTheSetOfSections();
    void stateOfOtherSectionsIsIgnored();
    void brokenStateIsIgnored_data();
    void brokenStateIsIgnored();
    void deadSectionAnswersHidden();
    void contentMovesToNewContainer();
    void lookupsByName();
    void findParentSplitterWalksUp();
};

// Each row names two sections of the sample arrangement. Some pairs were never placed against each
// other directly: p1 and features only through the container's left and right edge, graph and
// tables only through features.
void ContainerWidgetTest::placesSectionsByDropArea_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<Relation>("relation");
    QTest::addColumn<QString>("second");
    QTest::newRow("left column left of right column") << "p1" << Relation::LeftOf << "features";
    QTest::newRow("bottom of p0") << "p1" << Relation::Below << "p0";
    QTest::newRow("bottom of p1") << "board" << Relation::Below << "p1";
    QTest::newRow("right of container") << "features" << Relation::RightOf << "p1";
    QTest::newRow("bottom of features") << "equities" << Relation::Below << "features";
    QTest::newRow("top of features") << "top" << Relation::Above << "features";
    QTest::newRow("left of board") << "beside" << Relation::LeftOf << "board";
    QTest::newRow("centre is a tab") << "tables" << Relation::SameSectionWidget << "features";
    QTest::newRow("second tab") << "graph" << Relation::SameSectionWidget << "tables";
}

void ContainerWidgetTest::placesSectionsByDropArea() {
    QFETCH(QString, first);
    QFETCH(Relation, relation);
    QFETCH(QString, second);
    DockWindow dock;
    build(*dock.container, sampleArrangement);
    // The window has to be on screen before rectangles are compared, since the layout gives the
    // sections their final sizes only then.
    QVERIFY(dock.show());

    const auto a = sectionNamed(*dock.container, first);
    const auto b = sectionNamed(*dock.container, second);
    QVERIFY(a && b);
    QVERIFY(dock.container->isSectionContentVisible(a));
    QVERIFY(dock.container->isSectionContentVisible(b));
    if (relation == Relation::SameSectionWidget) {
        // Checked first because two unplaced sections would both answer null and so compare as
        // equal.
        QVERIFY(a->sectionWidget() != nullptr);
        QCOMPARE(a->sectionWidget(), b->sectionWidget());
        // Tabs of one group share their rectangle, so the comparison of positions below has
        // nothing to tell for them.
        return;
    }
    QVERIFY(a->sectionWidget() != b->sectionWidget());
    const QRect ra = dock.areaRect(first);
    const QRect rb = dock.areaRect(second);
    QVERIFY2(!ra.isEmpty() && !rb.isEmpty(), "both section widgets have a size");
    // The failure text is built once and kept in a local, so that constData() stays valid for
    // whichever check uses it.
    const QByteArray where = QStringLiteral("%1 at (%2,%3 %4x%5), %6 at (%7,%8 %9x%10)")
                                 .arg(first)
                                 .arg(ra.x())
                                 .arg(ra.y())
                                 .arg(ra.width())
                                 .arg(ra.height())
                                 .arg(second)
                                 .arg(rb.x())
                                 .arg(rb.y())
                                 .arg(rb.width())
                                 .arg(rb.height())
                                 .toUtf8();
    // Each direction needs two things: the rectangles are strictly apart on one axis and overlap
    // on the other. Columns 0 to 299 beside columns 305 to 800 count as LeftOf only if the two
    // also share a row; placed diagonally they would fail.
    switch (relation) {
        case Relation::LeftOf:
            QVERIFY2(ra.right() < rb.left() && overlapsVertically(ra, rb), where.constData());
            break;
        case Relation::RightOf:
            QVERIFY2(ra.left() > rb.right() && overlapsVertically(ra, rb), where.constData());
            break;
        case Relation::Above:
            QVERIFY2(ra.bottom() < rb.top() && overlapsHorizontally(ra, rb), where.constData());
            break;
        case Relation::Below:
            QVERIFY2(ra.top() > rb.bottom() && overlapsHorizontally(ra, rb), where.constData());
            break;
        // Already returned above; listed so that the switch names every Relation.
        case Relation::SameSectionWidget:
            break;
    }
}

// Follows three sections through placing, refused moves and a real move, and checks at each step
// that the returned widget is the one the section itself reports.
void ContainerWidgetTest::addReturnsTheHoldingSectionWidget() {
    DockWindow dock;
    ContainerWidget& container = *dock.container;
    const auto left = makeSection(container, QStringLiteral("left"));
    const auto tab = makeSection(container, QStringLiteral("tab"));
    const auto below = makeSection(container, QStringLiteral("below"));

    // Making a section registers it with the container but does not place it, so it has no section
    // widget and does not count as visible.
    QVERIFY(left->sectionWidget() == nullptr);
    QVERIFY(!container.isSectionContentVisible(left));
    ui::dock::SectionWidget* leftWidget =
        container.addSectionContent(left, nullptr, ui::dock::LeftDropArea);
    QVERIFY(leftWidget != nullptr);
    QCOMPARE(left->sectionWidget(), leftWidget);
    // A drop in the centre joins the existing group, so the same widget comes back and no new one
    // is made.
    QCOMPARE(container.addSectionContent(tab, leftWidget, ui::dock::CenterDropArea), leftWidget);
    ui::dock::SectionWidget* belowWidget =
        container.addSectionContent(below, leftWidget, ui::dock::BottomDropArea);
    QVERIFY(belowWidget != nullptr && belowWidget != leftWidget);
    QCOMPARE(below->sectionWidget(), belowWidget);
    // Two tabs, left and tab; the section below has a widget of its own.
    QCOMPARE(leftWidget->dockWidgetsCount(), 2);
    // Onto its own section widget, where it is alone: it stays where it is.
    QCOMPARE(container.addSectionContent(below, belowWidget, ui::dock::CenterDropArea),
             belowWidget);
    // Docking a section at the edge of the widget it fills alone is refused with null, and the
    // section keeps its place.
    QCOMPARE(container.addSectionContent(below, belowWidget, ui::dock::LeftDropArea),
             static_cast<ui::dock::SectionWidget*>(nullptr));
    QCOMPARE(below->sectionWidget(), belowWidget);
    // A placed section moves: into the first section widget as a third tab.
    QCOMPARE(container.addSectionContent(below, leftWidget, ui::dock::CenterDropArea), leftWidget);
    QCOMPARE(leftWidget->dockWidgetsCount(), 3);
    QVERIFY(dock.show());
    // All three are now tabs of one group and all three count as visible: isSectionContentVisible
    // tells shown from hidden, not which tab is in front.
    for (const auto& section : {left, tab, below}) {
        QVERIFY(container.isSectionContentVisible(section));
    }
}

// Both sections are added with the default arguments, the first into an empty container and the
// second into one that already has a section. Neither may get lost.
void ContainerWidgetTest::centreWithoutReferenceStillPlaces() {
    DockWindow dock;
    ContainerWidget& container = *dock.container;
    const auto first = makeSection(container, QStringLiteral("first"));
    const auto second = makeSection(container, QStringLiteral("second"));
    QVERIFY(container.addSectionContent(first) != nullptr);
    QVERIFY(container.addSectionContent(second) != nullptr);
    QVERIFY(dock.show());
    QVERIFY(container.isSectionContentVisible(first));
    QVERIFY(container.isSectionContentVisible(second));
}

void ContainerWidgetTest::refusesBadSections() {
    DockWindow dock;
    ContainerWidget& container = *dock.container;
    DockWindow other;
    const auto first = makeSection(container, QStringLiteral("name"));
    QVERIFY(first);

    // An expected warning has to be announced before the call that prints it. The test also fails
    // if the warning does not come, so each refusal is proven to be reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("already has a section")));
    QVERIFY(!makeSection(container, QStringLiteral("name")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("needs a container")));
    QVERIFY(!makeSection(container, QString()));
    // A refused section does not take over its content widget, so the test still owns the label
    // and deletes it itself.
    auto* orphan = new QLabel;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("needs a container")));
    QVERIFY(!SectionContent::newSectionContent(QStringLiteral("x"), nullptr, nullptr, orphan));
    delete orphan;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("needs a container")));
    QVERIFY(!SectionContent::newSectionContent(QStringLiteral("x"), &container, nullptr, nullptr));
    // The refused attempts left nothing behind; only the first section is registered.
    QCOMPARE(container.contents().size(), 1);

    // The same name in another container is fine; its sections are not this container's.
    const auto foreign = makeSection(*other.container, QStringLiteral("name"));
    QVERIFY(foreign);
    // A section can be placed only by the container it was made for.
    QVERIFY(container.addSectionContent(foreign) == nullptr);
    QVERIFY(foreign->sectionWidget() == nullptr);
    auto* placed = container.addSectionContent(first, nullptr, ui::dock::LeftDropArea);
    QVERIFY(placed != nullptr);
    // The other way round: the section belongs to this container, but the reference widget does
    // not, and that is refused as well.
    QVERIFY(other.container->addSectionContent(foreign, placed, ui::dock::CenterDropArea) ==
            nullptr);
    // The calls on a foreign section answer false and do not throw. A null pointer, tried below,
    // is treated the same way.
    QVERIFY(!container.showSectionContent(foreign));
    QVERIFY(!container.hideSectionContent(foreign));
    QVERIFY(!container.raiseSectionContent(foreign));
    QVERIFY(!container.isSectionContentVisible(foreign));
    QVERIFY(container.addSectionContent(SectionContent::RefPtr()) == nullptr);
    QVERIFY(!container.showSectionContent(SectionContent::RefPtr()));
}

void ContainerWidgetTest::unknownDropAreaThrows() {
    DockWindow dock;
    const auto section = makeSection(*dock.container, QStringLiteral("a"));
    // The casts produce values that the adapter does not accept as drop areas.
    for (int area : {0, 3, 32}) {
        QVERIFY_EXCEPTION_THROWN(
            dock.container->addSectionContent(section, nullptr, static_cast<DropArea>(area)),
            ui::LogicError);
    }
    // The exception comes before anything is placed, so the section is as unplaced as it was.
    QVERIFY(section->sectionWidget() == nullptr);
}

void ContainerWidgetTest::titleWidgetSitsInTheTabWithoutKitCloseButtons() {
    DockWindow dock;
    build(*dock.container, sampleArrangement);
    QVERIFY(dock.show());
    // A new kit title does not bring the kit's own label back.
    for (const auto& section : dock.container->contents()) {
        section->setTitle(section->uniqueName() + QStringLiteral(" title"));
    }
    // Lets the posted events run, so that a label the kit might show again after the title change
    // would be visible by now.
    DockWindow::settle();
    for (const auto& section : dock.container->contents()) {
        ads::CDockWidget* kitDock = section->dockWidget();
        // The kit tells docks apart by object name in a saved state, so it has to be the unique
        // name and not the title, which can change.
        QCOMPARE(kitDock->objectName(), section->uniqueName());
        ads::CDockWidgetTab* tab = kitDock->tabWidget();
        QVERIFY(section->titleWidget() != nullptr);
        QVERIFY(tab->isAncestorOf(section->titleWidget()));
        QVERIFY(section->titleWidget()->isVisible());
        // The only visible label in the tab is ours, the only visible button our close button.
        QStringList labels;
        // findChildren also returns hidden widgets, and the kit's own label and button may still
        // exist, so only visible ones are collected.
        for (QLabel* label : tab->findChildren<QLabel*>()) {
            if (label->isVisible()) labels << label->text();
        }
        // The text is the unique name with four spaces after it; the kit title set above does not
        // show up here.
        QCOMPARE(labels, QStringList{section->uniqueName() + QStringLiteral("    ")});
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) {
            if (button->isVisible()) buttons << button;
        }
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.front(), closeButtonOf(section));
        ads::CDockAreaWidget* area = section->sectionWidget();
        QAbstractButton* areaClose = area->titleBarButton(ads::TitleBarButtonClose);
        // The area may have no close button at all or a hidden one; both are fine.
        QVERIFY(areaClose == nullptr || !areaClose->isVisible());
        // The content is the dock's widget itself, not wrapped into a scroll area.
        QCOMPARE(kitDock->widget(), section->contentWidget());
        QCOMPARE(section->contentWidget()->parentWidget(), kitDock);
    }
}

void ContainerWidgetTest::titleAndFlagsReachTheKit() {
    DockWindow dock;
    const auto section = makeSection(*dock.container, QStringLiteral("7"));
    // Until a title is set, the unique name serves as the title.
    QCOMPARE(section->title(), QStringLiteral("7"));
    QCOMPARE(section->flags(), int(SectionContent::Closeable));
    QVERIFY(section->dockWidget()->features().testFlag(ads::CDockWidget::DockWidgetClosable));
    // Closing must only hide a dock. With delete-on-close the section would lose its content and
    // could not be shown again.
    QVERIFY(!section->dockWidget()->features().testFlag(ads::CDockWidget::DockWidgetDeleteOnClose));
    section->setTitle(QStringLiteral("Villain"));
    QCOMPARE(section->title(), QStringLiteral("Villain"));
    QCOMPARE(section->dockWidget()->windowTitle(), QStringLiteral("Villain"));
    // A new title leaves the unique name alone, since lookups and saved states depend on it.
    QCOMPARE(section->uniqueName(), QStringLiteral("7"));
    section->setFlags(SectionContent::NoFlags);
    QCOMPARE(section->flags(), 0);
    QVERIFY(!section->dockWidget()->features().testFlag(ads::CDockWidget::DockWidgetClosable));
    section->setFlags(SectionContent::Closeable);
    QVERIFY(section->dockWidget()->features().testFlag(ads::CDockWidget::DockWidgetClosable));
    // Called after each change of title, before the text of the menu entry is checked.
    dock.container->updateSectionContentTabMenus();
    QCOMPARE(section->dockWidget()->toggleViewAction()->text(), QStringLiteral("Villain"));
    // A "&" of a title is doubled in the menu entry: shown as itself, no shortcut.
    section->setTitle(QStringLiteral("Villain & <Co>"));
    dock.container->updateSectionContentTabMenus();
    QAction* entry = section->dockWidget()->toggleViewAction();
    QCOMPARE(entry->text(), QStringLiteral("Villain && <Co>"));
    // The icon text carries the title with its single "&", while the entry's text carries the
    // doubled one.
    QCOMPARE(entry->iconText(), section->title());
    // An empty key sequence means that no letter of the title became an Alt shortcut.
    QVERIFY(QKeySequence::mnemonic(entry->text()).isEmpty());
}

// Shows and hides sections in turn and checks that the signal comes exactly once for a real change
// and not at all for a repeated request.
void ContainerWidgetTest::showAndHideReportChanges() {
    DockWindow dock;
    ContainerWidget& container = *dock.container;
    build(container, sampleArrangement);
    QVERIFY(dock.show());
    QSignalSpy spy(&container, &ContainerWidget::sectionContentVisibilityChanged);
    const auto tables = sectionNamed(container, QStringLiteral("tables"));
    const auto board = sectionNamed(container, QStringLiteral("board"));

    struct Step {
        SectionContent::RefPtr section;
        bool show;
        bool reported;  // whether the visibility changed
    };
    // Tables is hidden twice and later shown twice; the second call of each pair changes nothing.
    // Board is hidden and shown in between, so that the state of one section is seen not to affect
    // the other.
    const QList<Step> steps = {
        {tables, false, true}, {tables, false, false}, {board, false, true},
        {tables, true, true},  {tables, true, false},  {board, true, true},
    };
    for (const Step& step : steps) {
        // Cleared for each step, so that the counts below belong to this step alone.
        spy.clear();
        // The call succeeds even when the section is already in the wanted state; only the signal
        // tells whether something changed.
        QVERIFY(step.show ? container.showSectionContent(step.section)
                          : container.hideSectionContent(step.section));
        QCOMPARE(container.isSectionContentVisible(step.section), step.show);
        if (step.reported) {
            QCOMPARE(spy.count(), 1);
            // The signal carries the section first and its new visibility second.
            QCOMPARE(spy.at(0).at(0).value<SectionContent::RefPtr>(), step.section);
            QCOMPARE(spy.at(0).at(1).toBool(), step.show);
        } else {
            QCOMPARE(spy.count(), 0);
        }
    }
    // Hiding every section of a section widget hides the widget; showing one brings it back.
    const auto p0 = sectionNamed(container, QStringLiteral("p0"));
    // p0 is alone in its section widget, so hiding it leaves that widget without a shown tab.
    container.hideSectionContent(p0);
    DockWindow::settle();
    // The hidden section still knows its section widget; that is how it finds its way back when
    // shown.
    QVERIFY(!p0->sectionWidget()->isVisible());
    container.showSectionContent(p0);
    DockWindow::settle();
    QVERIFY(p0->sectionWidget()->isVisible());
    QVERIFY(p0->contentWidget()->isVisible());
}

void ContainerWidgetTest::closeButtonOfTitleHidesAndReports() {
    DockWindow dock;
    ContainerWidget& container = *dock.container;
    build(container, sampleArrangement);
    QVERIFY(dock.show());
    QSignalSpy spy(&container, &ContainerWidget::sectionContentVisibilityChanged);
    const auto graph = sectionNamed(container, QStringLiteral("graph"));
    // Guarded pointers turn null when their object is deleted, which shows whether closing
    // destroyed the dock or its content.
    QPointer<ads::CDockWidget> kitDock = graph->dockWidget();
    QPointer<QWidget> content = graph->contentWidget();

    QTest::mouseClick(closeButtonOf(graph), Qt::LeftButton);
    // Deferred deletions are run at once, so that a deleteLater() triggered by the click would
    // take effect before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<SectionContent::RefPtr>(), graph);
    QCOMPARE(spy.at(0).at(1).toBool(), false);
    QVERIFY(!container.isSectionContentVisible(graph));
    QVERIFY(!kitDock.isNull());
    QVERIFY(!content.isNull());
    QVERIFY(graph->isAlive());

    QVERIFY(container.showSectionContent(graph));
    QVERIFY(container.isSectionContentVisible(graph));
    QCOMPARE(graph->contentWidget(), content.data());
    // The section returns as a tab to the group it was closed in, not to a new place.
    QCOMPARE(graph->sectionWidget(),
             sectionNamed(container, QStringLiteral("features"))->sectionWidget());
}

// Here the close goes straight to the kit and past the adapter's own hide call, so the container
// has to notice it from the kit and still send its signal once.
void ContainerWidgetTest::kitCloseHidesWithoutDeleting() {
    DockWindow dock;
    ContainerWidget& container = *dock.container;
    build(container, sampleArrangement);
    QVERIFY(dock.show());
    QSignalSpy spy(&container, &ContainerWidget::sectionContentVisibilityChanged);
    const auto equities = sectionNamed(container, QStringLiteral("equities"));
    QPointer<ads::CDockWidget> kitDock = equities->dockWidget();
    // What the kit's tab menu and area close do.
    kitDock->closeDockWidget();
    // As after the click on the close button, any pending deletion must happen before the guarded
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!kitDock.isNull());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toBool(), false);
    QVERIFY(!container.isSectionContentVisible(equities));
    QVERIFY(container.showSectionContent(equities));
    QVERIFY(container.isSectionContentVisible(equities));
}

void ContainerWidgetTest::raiseBringsTabToFront() {
    DockWindow dock;
    ContainerWidget& container = *dock.container;
    build(container, sampleArrangement);
    QVERIFY(dock.show());
    const auto features = sectionNamed(container, QStringLiteral("features"));
    const auto tables = sectionNamed(container, QStringLiteral("tables"));
    const auto graph = sectionNamed(container, QStringLiteral("graph"));
    ads::CDockAreaWidget* area = features->sectionWidget();

    // The order differs from the order of the tabs, and the last round returns to the first tab,
    // so raising is tried in both directions.
    for (const auto& section : {features, graph, tables, features}) {
        QVERIFY(container.raiseSectionContent(section));
        DockWindow::settle();
        QCOMPARE(area->currentDockWidget(), section->dockWidget());
        QVERIFY(section->contentWidget()->isVisible());
        // Only the content of the front tab is really on screen. This checks the widgets
        // themselves, since the container counts tabs behind the front one as visible too.
        for (const auto& other : {features, tables, graph}) {
            if (other != section) QVERIFY(!other->contentWidget()->isVisible());
        }
    }
    // A hidden section is not raised and does not change the front tab.
    container.hideSectionContent(graph);
    // Raising does not show a hidden section: it returns false and leaves the front tab as it was.
    QVERIFY(!container.raiseSectionContent(graph));
    QCOMPARE(area->currentDockWidget(), features->dockWidget());
    QVERIFY(!container.isSectionContentVisible(graph));
    // Showing and raising, as the menus do for a player.
    QVERIFY(container.showSectionContent(graph));
    // Showing comes first, because raising alone would be refused while the section is hidden.
    QVERIFY(container.raiseSectionContent(graph));
    QCOMPARE(area->currentDockWidget(), graph->dockWidget());
}

// More tabs than the group's width holds, as on a small screen before the window is maximised:
// however the window was sized while the tabs were added and raised, the tab in front shows
// whole in the scrolled strip, its title from its first letter.
void ContainerWidgetTest::frontTabShowsWholeInANarrowTabStrip() {
    const QStringList names = containerWidgetFeatureNames();
    const QList<Placement> placements = containerWidgetFeatureTabs(names);
    // As the main window does: built and the first tab raised before the window shows.
    DockWindow dock(QSize(1150, 700));
    ContainerWidget& container = *dock.container;
    build(container, placements);
    const auto front = sectionNamed(container, names.first());
    // Raised while the window is still unshown, so the scroll position is set before the strip has
    // its real width.
    QVERIFY(container.raiseSectionContent(front));
    QVERIFY(dock.show());
    auto* tabBar = front->sectionWidget()->findChild<ads::CDockAreaTabBar*>();
    QVERIFY(tabBar != nullptr);
    // First wide, then narrower twice, then wider again, so that both shrinking and growing are
    // followed by a check.
    for (const int width : {1150, 700, 420, 900}) {
        dock.window->resize(width, 700);
        // Waits for the new width, since a window system may apply a resize with a delay.
        QTRY_COMPARE(dock.window->width(), width);
        DockWindow::settle();
        QCOMPARE(tabBar->currentIndex(), 0);
        QWidget* tab = tabBar->tab(0);
        // Measured in the coordinates of the strip's viewport, where a negative x means that the
        // start of the tab is scrolled out on the left.
        const QPoint topLeft = tab->mapTo(tabBar->viewport(), QPoint(0, 0));
        const QString where = QStringLiteral("window %1: tab at %2..%3 of a strip %4 wide")
                                  .arg(width)
                                  .arg(topLeft.x())
                                  .arg(topLeft.x() + tab->width())
                                  .arg(tabBar->viewport()->width());
        QVERIFY2(topLeft.x() >= 0, qPrintable(where));
        // The end must fit too, unless the tab is wider than the whole strip. In a strip of 300, a
        // tab of 120 at 200 fails because it ends at 320, while one of 320 at 0 passes.
        QVERIFY2(topLeft.x() + tab->width() <= tabBar->viewport()->width() ||
                     tab->width() > tabBar->viewport()->width(),
                 qPrintable(where));
        // The user looks at another tab, and then back at the first.
        QVERIFY(container.raiseSectionContent(sectionNamed(container, names.last())));
        DockWindow::settle();
        // Puts the first tab back in front, which the next width expects when it checks for index
        // 0.
        QVERIFY(container.raiseSectionContent(front));
        DockWindow::settle();
    }
}

// A tab group narrower than its tabs (the feature group on a 1280 x 800 screen, three players in
// the narrow left column): the group's list names every tab by the title its tab shows, picking one
// brings it to the front whole, and no tab in the strip shows without the start of its title.
void ContainerWidgetTest::everyTabReachableAndNamedInANarrowTabStrip() {
    const QStringList names = containerWidgetFeatureNames();
    const QList<Placement> placements = containerWidgetFeatureTabs(names);
    DockWindow dock(QSize(1000, 600));
    ContainerWidget& container = *dock.container;
    build(container, placements);
    // The kit's own titles are internal names, as the feature sections' are.
    for (int i = 0; i < names.size(); ++i)
        sectionNamed(container, names[i])->setTitle(QStringLiteral("internal%1").arg(i));
    QVERIFY(dock.show());
    ads::CDockAreaWidget* area = sectionNamed(container, names.first())->sectionWidget();
    auto* tabBar = area->findChild<ads::CDockAreaTabBar*>();
    QVERIFY(tabBar != nullptr);
    // The cast gives null if the kit has no such button or one of another type; the check in the
    // loop covers both.
    auto* listButton =
        qobject_cast<QToolButton*>(area->titleBarButton(ads::TitleBarButtonTabsMenu));
    for (const int width : {1000, 620, 420}) {
        dock.window->resize(width, 600);
        QTRY_COMPARE(dock.window->width(), width);
        DockWindow::settle();
        QVERIFY2(listButton != nullptr && listButton->isVisible() && listButton->menu() != nullptr,
                 "no list of the group's tabs");
        QMenu* menu = listButton->menu();
        // Emits the menu's signal by hand, so that whatever fills the list on opening runs without
        // a popup on screen.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QStringList listed;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) listed << action->text();
        // The titles shown in the tabs are expected, in tab order, and not the "internal" names
        // given to the kit.
        QCOMPARE(listed, names);
        // With six names this picks 5, 1, 4 and 0. The jumps between the two ends make the strip
        // scroll both ways.
        for (int pick : {names.size() - 1, 1, names.size() - 2, 0}) {
            // Triggers the entry as a click in the list would; its position in the menu is taken
            // as the tab index.
            menu->actions().at(pick)->trigger();
            DockWindow::settle();
            QCOMPARE(tabBar->currentIndex(), pick);
            const int stripWidth = tabBar->viewport()->width();
            for (int index = 0; index < tabBar->count(); ++index) {
                QWidget* tab = tabBar->tab(index);
                const int left = tab->mapTo(tabBar->viewport(), QPoint(0, 0)).x();
                // One past the last column of the tab. In a strip of 300, a tab at -120..0 lies
                // outside and is skipped, one at -40..80 fails because its start is cut off, and
                // one at 250..370 passes unless it is the front tab, which must also fit at its
                // end.
                const int right = left + tab->width();
                const QString where = QStringLiteral(
                                          "window %1, %2 in front: tab %3 at %4..%5 "
                                          "of a strip %6 wide")
                                          .arg(width)
                                          .arg(names[pick])
                                          .arg(names[index])
                                          .arg(left)
                                          .arg(right)
                                          .arg(stripWidth);
                if (index == pick) {
                    QVERIFY2(left >= 0 && (right <= stripWidth || tab->width() > stripWidth),
                             qPrintable(where));
                }
                // A tab in the strip starts inside it: its title is not scrolled away.
                if (right > 0 && left < stripWidth) QVERIFY2(left >= 0, qPrintable(where));
            }
        }
    }
}

// Saves a changed arrangement, restores it into a second container built from the sample, and then
// passes it on to a third. Arrangements are compared through the text of describe, splitter sizes
// separately.
void ContainerWidgetTest::stateRoundTripIntoFreshContainer() {
    QByteArray state;
    QString arranged;
    QList<int> sizes;
    {
        // The first window lives only in this block, so nothing but the saved bytes, the
        // description and the sizes reaches the second one.
        DockWindow first;
        ContainerWidget& container = *first.container;
        build(container, sampleArrangement);
        QVERIFY(first.show());
        // Rearrange: hide two sections, bring a tab to the front, move one into another group
        // and resize the left column.
        container.hideSectionContent(sectionNamed(container, QStringLiteral("p1")));
        container.hideSectionContent(sectionNamed(container, QStringLiteral("top")));
        container.raiseSectionContent(sectionNamed(container, QStringLiteral("graph")));
        // An already placed section is moved by adding it again; equities leaves the right column
        // and becomes a tab beside board.
        container.addSectionContent(
            sectionNamed(container, QStringLiteral("equities")),
            sectionNamed(container, QStringLiteral("board"))->sectionWidget(),
            ui::dock::CenterDropArea);
        container.raiseSectionContent(sectionNamed(container, QStringLiteral("board")));
        DockWindow::settle();
        // The innermost splitter around p0 is the one that divides the left column.
        QSplitter* column = ui::dock::findParentSplitter(
            sectionNamed(container, QStringLiteral("p0"))->contentWidget());
        QVERIFY(column != nullptr);
        QList<int> wanted = column->sizes();
        QVERIFY(wanted.size() >= 2);
        // A third of the first size goes to the second: of 300, 100 moves and 200 stays. The sum
        // is unchanged, so the splitter has no reason to scale the sizes.
        const int moved = wanted[0] / 3;
        wanted[0] -= moved;
        wanted[1] += moved;
        column->setSizes(wanted);
        DockWindow::settle();
        // Read back after settling, because a splitter may adjust the wanted sizes to the minimum
        // sizes of its widgets.
        sizes = column->sizes();
        arranged = describe(container);
        state = container.saveState();
    }
    QVERIFY(!state.isEmpty());

    DockWindow second;
    ContainerWidget& container = *second.container;
    build(container, sampleArrangement);
    QVERIFY(second.show());
    const QString fresh = describe(container);
    // Makes sure that the fresh container differs from the saved one; otherwise the comparison
    // after restoring would prove nothing.
    QVERIFY(fresh != arranged);
    // Created after building and showing, so that it records only what the restore reports.
    QSignalSpy spy(&container, &ContainerWidget::sectionContentVisibilityChanged);
    QVERIFY(container.restoreState(state));
    DockWindow::settle();
    QCOMPARE(describe(container), arranged);
    // The two hidden sections were reported as such.
    QSet<QString> reportedHidden;
    for (const auto& arguments : spy) {
        // Only reports of hiding are collected, and in a set, so their order and any repeats do
        // not matter.
        if (!arguments.at(1).toBool()) {
            reportedHidden.insert(arguments.at(0).value<SectionContent::RefPtr>()->uniqueName());
        }
    }
    QCOMPARE(reportedHidden, (QSet<QString>{QStringLiteral("p1"), QStringLiteral("top")}));
    QSplitter* column = ui::dock::findParentSplitter(
        sectionNamed(container, QStringLiteral("p0"))->contentWidget());
    QCOMPARE(column->sizes(), sizes);
    // Sections that moved keep their title widgets in their tabs.
    for (const auto& section : container.contents()) {
        QVERIFY(section->dockWidget()->tabWidget()->isAncestorOf(section->titleWidget()));
        // A title is visible exactly when its section is not hidden, which includes tabs behind
        // the front one.
        QCOMPARE(section->titleWidget()->isVisible(), container.isSectionContentVisible(section));
    }
    // The restored container saves the same arrangement again.
    DockWindow third;
    build(*third.container, sampleArrangement);
    QVERIFY(third.show());
    // A second trip would reveal anything that restoring takes over but saving no longer writes.
    QVERIFY(third.container->restoreState(container.saveState()));
    DockWindow::settle();
    QCOMPARE(describe(*third.container), arranged);
}

void ContainerWidgetTest::stateVersionFollowsTheSetOfSections() {
    auto versionOf = [](const QStringList& names) {
        // The sections are made but neither placed nor shown: the version depends on their names
        // alone, not on the layout.
        ContainerWidget container;
        for (const QString& name : names) makeSection(container, name);
        return container.stateVersion();
    };
    const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const int version = versionOf(names);
    QVERIFY(version >= 0);
    // The same names created in another order must give the same version.
    QCOMPARE(versionOf({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}), version);
    // One name fewer, one more, one exchanged, and none at all. The pair "ab" and "c" would match
    // "a", "b", "c" if the names were merely strung together, as both read "abc".
    const QList<QStringList> others = {
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x")},
        {QStringLiteral("ab"), QStringLiteral("c")},
        {},
    };
    for (const QStringList& other : others) {
        QVERIFY2(versionOf(other) != version, qPrintable(other.join(QLatin1Char(','))));
    }
}

void ContainerWidgetTest::stateOfOtherSectionsIsIgnored() {
    // Saved by a container with one section more, or one section fewer.
    QList<Placement> more = sampleArrangement;
    more.append({QStringLiteral("extra"), QStringLiteral("board"), ui::dock::CenterDropArea});
    // Drops the last step, "beside", which no other step uses as its reference, so the shorter
    // arrangement can still be built.
    const QList<Placement> fewer = sampleArrangement.mid(0, sampleArrangement.size() - 1);
    for (const auto& savedArrangement : {more, fewer}) {
        QByteArray state;
        {
            DockWindow saving;
            build(*saving.container, savedArrangement);
            QVERIFY(saving.show());
            // Makes the saved arrangement differ in visibility too, so that a state applied by
            // mistake would be noticed.
            saving.container->hideSectionContent(
                sectionNamed(*saving.container, QStringLiteral("p0")));
            state = saving.container->saveState();
        }
        DockWindow restoring;
        build(*restoring.container, sampleArrangement);
        QVERIFY(restoring.show());
        const QString before = describe(*restoring.container);
        QSignalSpy spy(restoring.container, &ContainerWidget::sectionContentVisibilityChanged);
        QVERIFY(!restoring.container->restoreState(state));
        DockWindow::settle();
        QCOMPARE(describe(*restoring.container), before);
        // No signal at all: the state is turned down before any section is hidden or shown.
        QCOMPARE(spy.count(), 0);
    }
}

void ContainerWidgetTest::brokenStateIsIgnored_data() {
    QTest::addColumn<QByteArray>("state");
    // Saved from the same set of sections that the test restores into, so the damaged copies
    // cannot be refused merely for naming other sections.
    QByteArray valid;
    {
        DockWindow saving;
        build(*saving.container, sampleArrangement);
        valid = saving.container->saveState();
    }
    QByteArray flipped = valid;
    // Changes every seventh byte from index 8 on (8, 15, 22 and so on) and leaves the first eight
    // as they are. XOR with a value other than zero changes each byte it touches.
    for (int i = 8; i < flipped.size(); i += 7) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not an arrangement");
    QTest::newRow("bytes") << QByteArray::fromHex("00ff10ee20dd30cc40bb50aa");
    QTest::newRow("truncated") << valid.left(valid.size() / 2);
    QTest::newRow("flipped") << flipped;
    QTest::newRow("foreign xml") << QByteArray("<?xml version=\"1.0\"?><layout><a/></layout>");
}

void ContainerWidgetTest::brokenStateIsIgnored() {
    QFETCH(QByteArray, state);
    DockWindow restoring;
    build(*restoring.container, sampleArrangement);
    QVERIFY(restoring.show());
    // Moves the container away from the freshly built arrangement, so that falling back to it
    // would be noticed as well as a half-applied state.
    restoring.container->hideSectionContent(
        sectionNamed(*restoring.container, QStringLiteral("top")));
    const QString before = describe(*restoring.container);
    QVERIFY(!restoring.container->restoreState(state));
    DockWindow::settle();
    QCOMPARE(describe(*restoring.container), before);
}

// Callers may hold a section longer than its container lives. Such a section must answer every
// question harmlessly and must not be taken for a live one of the same name.
void ContainerWidgetTest::deadSectionAnswersHidden() {
    // Held without a parent widget, so that reset() below destroys the container at once and not
    // through the event loop.
    auto oldContainer = std::make_unique<ContainerWidget>();
    const auto section = makeSection(*oldContainer, QStringLiteral("3"));
    oldContainer->addSectionContent(section, nullptr, ui::dock::LeftDropArea);
    section->setTitle(QStringLiteral("Hero"));
    QVERIFY(section->isAlive());
    // With it go sections in every state: tabs behind others, hidden ones, one never placed.
    build(*oldContainer, sampleArrangement);
    oldContainer->hideSectionContent(sectionNamed(*oldContainer, QStringLiteral("top")));
    oldContainer->hideSectionContent(sectionNamed(*oldContainer, QStringLiteral("tables")));
    const auto unplaced = makeSection(*oldContainer, QStringLiteral("unplaced"));
    // This list of pointers keeps the section objects themselves past the end of the container;
    // only their widgets go.
    const QList<SectionContent::RefPtr> all = oldContainer->contents();
    QList<QPointer<QWidget>> contents;
    QList<QPointer<QWidget>> tabs;
    // Content and tab are watched separately, because a tab sits in the tab strip and not inside
    // its dock.
    for (const auto& each : all) {
        contents << each->contentWidget();
        tabs << each->dockWidget()->tabWidget();
    }
    QVERIFY(unplaced->sectionWidget() == nullptr);
    oldContainer.reset();
    for (int i = 0; i < all.size(); ++i) {
        QVERIFY2(!all[i]->isAlive(), qPrintable(all[i]->uniqueName()));
        QVERIFY2(contents[i].isNull(), qPrintable(all[i]->uniqueName()));
        QVERIFY2(tabs[i].isNull(), qPrintable(all[i]->uniqueName()));
    }

    QVERIFY(!section->isAlive());
    QVERIFY(section->dockWidget() == nullptr);
    QVERIFY(section->containerWidget() == nullptr);
    QVERIFY(section->sectionWidget() == nullptr);
    QVERIFY(section->titleWidget() == nullptr);
    QVERIFY(section->contentWidget() == nullptr);
    // Name and title are still known after the widgets have gone, the title as it was last set.
    QCOMPARE(section->uniqueName(), QStringLiteral("3"));
    QCOMPARE(section->title(), QStringLiteral("Hero"));
    // Setters on a dead section do nothing; the checks below find the old title and flags.
    section->setTitle(QStringLiteral("ignored"));
    section->setFlags(SectionContent::NoFlags);
    QCOMPARE(section->title(), QStringLiteral("Hero"));
    QCOMPARE(section->flags(), int(SectionContent::Closeable));

    DockWindow dock;
    ContainerWidget& container = *dock.container;
    // Has the name of the dead section on purpose: the calls below must not reach this one through
    // the name.
    const auto fresh = makeSection(container, QStringLiteral("3"));
    QVERIFY(fresh);
    QVERIFY(!container.isSectionContentVisible(section));
    QVERIFY(!container.showSectionContent(section));
    QVERIFY(!container.hideSectionContent(section));
    QVERIFY(!container.raiseSectionContent(section));
    QVERIFY(container.addSectionContent(section) == nullptr);
}

void ContainerWidgetTest::contentMovesToNewContainer() {
    // The views survive a layout change: new sections of a new container take them over before
    // the old container goes.
    auto* view = new QLabel(QStringLiteral("view"));
    // Turns null if the label is deleted along with the old container.
    QPointer<QLabel> guard = view;
    DockWindow first;
    const auto oldSection = makeSection(*first.container, QStringLiteral("view"), view);
    first.container->addSectionContent(oldSection, nullptr, ui::dock::LeftDropArea);
    QVERIFY(first.show());

    // Has no parent yet; the window takes ownership when it becomes the central widget.
    auto* second = new ContainerWidget;
    // Making the new section already takes the label out of the old one, before either container
    // is touched further.
    const auto newSection = makeSection(*second, QStringLiteral("view"), view);
    QVERIFY(newSection);
    QCOMPARE(newSection->contentWidget(), view);
    QVERIFY(oldSection->contentWidget() == nullptr);
    // The old dock must be empty by now, since a dock destroys the widget it holds when it is
    // destroyed itself.
    QCOMPARE(oldSection->dockWidget()->widget(), static_cast<QWidget*>(nullptr));
    // The old container goes the way a replaced central widget does.
    first.window->setCentralWidget(second);
    second->addSectionContent(newSection, nullptr, ui::dock::LeftDropArea);
    // The window deletes a replaced central widget through deleteLater(), so the old container is
    // gone only after this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DockWindow::settle();
    QVERIFY(!guard.isNull());
    QVERIFY(!oldSection->isAlive());
    QVERIFY(second->isSectionContentVisible(newSection));
    QVERIFY(view->isVisible());
    // The label ends up in the same window as before, now inside the second container.
    QCOMPARE(view->window(), first.window.get());
}

void ContainerWidgetTest::lookupsByName() {
    namespace helper = ui::utility::adsHelper;
    DockWindow dock;
    ContainerWidget& container = *dock.container;
    build(container, sampleArrangement);
    for (const auto& section : container.contents()) {
        const auto found = helper::findSectionContentRefPtr(container, section->uniqueName());
        QVERIFY(found.has_value());
        QCOMPARE(*found, section);
        // The plain lookup gives the very object that the counted pointer refers to.
        QCOMPARE(helper::findSectionContent(container, section->uniqueName()), section.data());
    }
    // Names are matched exactly: another case, a trailing space or an empty name finds nothing.
    for (const QString& missing :
         {QString(), QStringLiteral("P0"), QStringLiteral("p0 "), QStringLiteral("nothing")}) {
        QVERIFY(!helper::findSectionContentRefPtr(container, missing).has_value());
        QVERIFY(helper::findSectionContent(container, missing) == nullptr);
    }
    // Sections serve as keys of ordered maps, as the menus and the dock layout keep them.
    std::map<SectionContent::RefPtr, bool> visibility;
    QMap<SectionContent::RefPtr, QString> names;
    for (const auto& section : container.contents()) {
        visibility[section] = container.isSectionContentVisible(section);
        names.insert(section, section->uniqueName());
    }
    // No two sections may count as equal keys, otherwise the maps would hold fewer entries than
    // there are sections.
    QCOMPARE(int(visibility.size()), container.contents().size());
    QCOMPARE(names.size(), container.contents().size());
    for (const auto& section : container.contents()) {
        // A pointer obtained by a separate lookup has to find the same entry, so the ordering must
        // depend on the section and not on the pointer object.
        const SectionContent::RefPtr copy =
            *helper::findSectionContentRefPtr(container, section->uniqueName());
        QCOMPARE(names.value(copy), section->uniqueName());
        QVERIFY(visibility.count(copy) == 1);
    }
    // contents() keeps the order of creation.
    QStringList order;
    for (const auto& section : container.contents()) order << section->uniqueName();
    QStringList expected;
    // The sample's steps are the reference here, as build makes one section for each step in turn.
    for (const auto& step : sampleArrangement) expected << step.name;
    QCOMPARE(order, expected);
}

void ContainerWidgetTest::findParentSplitterWalksUp() {
    // Null is accepted as a start and has no splitter.
    QVERIFY(ui::dock::findParentSplitter(nullptr) == nullptr);
    QWidget plain;
    auto* child = new QWidget(&plain);
    QVERIFY(ui::dock::findParentSplitter(child) == nullptr);

    QSplitter outer;
    auto* inner = new QSplitter(&outer);
    auto* holder = new QWidget(inner);
    auto* leaf = new QWidget(holder);
    // The search begins with the given widget itself, so a splitter is its own answer.
    QCOMPARE(ui::dock::findParentSplitter(&outer), &outer);
    QCOMPARE(ui::dock::findParentSplitter(inner), inner);
    QCOMPARE(ui::dock::findParentSplitter(leaf), inner);
    // To get to the next splitter further up, the search has to start from the parent.
    QCOMPARE(ui::dock::findParentSplitter(inner->parentWidget()), &outer);

    // In a container: the column of a bottom-placed section is a vertical splitter whose own
    // parent splitter is the horizontal one of the two columns.
    DockWindow dock;
    build(*dock.container, sampleArrangement);
    QVERIFY(dock.show());
    QSplitter* column = ui::dock::findParentSplitter(
        sectionNamed(*dock.container, QStringLiteral("p1"))->contentWidget());
    QVERIFY(column != nullptr);
    QCOMPARE(column->orientation(), Qt::Vertical);
    // Started from the column's parent for that reason; from the column itself the answer would be
    // the column again.
    QSplitter* row = ui::dock::findParentSplitter(column->parentWidget());
    QVERIFY(row != nullptr);
    QCOMPARE(row->orientation(), Qt::Horizontal);
    // Equities stands in the right column and p1 in the left, so a splitter that contains both is
    // the one between the columns.
    QVERIFY(row->isAncestorOf(
        sectionNamed(*dock.container, QStringLiteral("equities"))->contentWidget()));
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
CORVANE_QTEST_MAIN(ContainerWidgetTest)
#include "containerWidgetTest.moc"

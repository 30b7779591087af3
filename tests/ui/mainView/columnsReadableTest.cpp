// Every list and table of the main window reads in the default window of a 1280 x 800 screen
// (1152 x 720) in each standard layout and both themes: with the equity tables calculated, each
// section is brought to the front in turn, and no two column texts of its views are drawn over
// each other, nor is any text cut (the check: support/columnReadability.h).

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "mainViewTestSupport.h"
#include "support/columnReadability.h"
#include "support/eventTurns.h"
#include "support/qtTestMain.h"
#include "support/shownUserText.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/equityGraph/graphTestSupport.h"
#include "ui/equityTables/tablesTestSupport.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/boardHitTreeNode.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equity/equityGraphCalculationModel.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/equityTables/equityTableCalculationModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/boardHit/boardHitGroupSchemaDialog.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/boardHit/boardHitViewControllerPrivate.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/equity/equityCalculationView.h"
#include "ui/view/handMatrix/handMatrixItemDelegateBase.h"
#include "ui/view/history/historyViewController.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"

using mainViewTest::MainWindow;

namespace {

const QSize kColumnsReadableWindowSize(1152, 720);

backend::range::HandRange columnsReadableRange(const std::string& text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

// Tables in which every hand took part: the first player (whose table is shown) wins with every
// hand, so that the widest figures (100.00 %) and the narrowest (0.00 %) are shown; the others'
// equities are random.
tablesTest::Tables columnsReadableTables() {
    tablesTest::Tables tables;
    for (std::size_t player = 0; player < tables.tables.size(); ++player) {
        tables.tables[player] = tablesTest::randomTable(17 + static_cast<unsigned>(player), 1.0);
    }
    auto& first = tables.tables[0];
    first.wins = first.total;
    std::fill(first.ties.begin(), first.ties.end(), 0.0);
    return tables;
}

// Whether a table of a scene under the widget shows a text that passes the test: a Text item's,
// or a number of a cell that paints its numbers (its parts "text1" and "text2") (the walk saw
// the figures).
bool columnsReadableShows(const QWidget* root, const std::function<bool(const QString&)>& test) {
    std::function<bool(const QQuickItem*)> shows = [&](const QQuickItem* item) {
        if (item == nullptr || !item->isVisible()) return false;
        const bool text = item->inherits("QQuickText") ||
                          item->objectName() == QLatin1String("text1") ||
                          item->objectName() == QLatin1String("text2");
        if (text && test(item->property("text").toString())) return true;
        const auto children = item->childItems();
        return std::any_of(children.begin(), children.end(), shows);
    };
    const auto scenes = root->findChildren<QQuickWidget*>();
    return std::any_of(scenes.begin(), scenes.end(), [&](const QQuickWidget* scene) {
        return scene->isVisible() && shows(scene->rootObject());
    });
}

// --- Long names ---------------------------------------------------------------------------------

// A user's text of the names' full length: its start and end tell it apart
// ("<b>tag</b>Long…Endtag").
QString columnsLongName(const QString& tag) {
    // It reads as markup where it is not shown as typed.
    const QString start = QStringLiteral("<b>") + tag + QStringLiteral("</b>Long");
    const QString end = QStringLiteral("End") + tag;
    return start + QString(1000 - start.size() - end.size(), QLatin1Char('N')) + end;
}

// The faults of the lists, tables and titles under the root where the long texts are shown: the
// columns' faults (support/columnReadability.h) of every other text, and for the long texts the
// way they are shown (support/shownUserText.h): cut in their middles, whole in their tips, in
// columns whose widths do not follow them. A text of a scene that is cut in its middle with a tip
// that shows it whole (a label of a column narrowed by a long title), or wrapped onto lines of
// its own, reads: whether it is, is decided by the text's item at the moment its room is
// measured. Measured on a settled window, see columnsLongNameFaultsSettled.
QStringList columnsLongNameFaults(QWidget* root, const QStringList& longTexts, int& seen) {
    QStringList faults;
    for (const QString& fault :
         testSupport::unreadableColumns(root, testSupport::columnReadability::CutWithTip::Reads)) {
        bool read = false;
        for (const QString& text : longTexts) {
            if (fault.contains(text.left(6))) read = true;
        }
        if (!read) faults << fault;
    }
    for (const QString& text : longTexts) {
        const testSupport::shownUserText::Typed typed{text};
        faults << testSupport::shownUserText::sceneFaults(root, typed, seen);
        faults << testSupport::shownUserText::widgetFaults(root, typed);
    }
    // The texts of buttons, check boxes and labels (tool bars, tick lists, tab titles) that show
    // a long text: whole in their widgets, and the tabs' buttons beside a title within the tab.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // Tips are looked at as tips (shownUserText.h).
        if (!widget->isVisible() || widget->inherits("QTipLabel")) continue;
        QString text;
        int room = widget->width();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            room = label->contentsRect().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
        } else {
            continue;
        }
        bool long_ = false;
        for (const QString& longText : longTexts) long_ = long_ || text.contains(longText.left(6));
        if (!long_) continue;
        ++seen;
        const QString where = testSupport::shownUserText::nameOf(widget);
        const int need = qobject_cast<QAbstractButton*>(widget) != nullptr
                             ? widget->sizeHint().width()
                             : widget->fontMetrics().horizontalAdvance(text);
        if (need > room + 1)
            faults << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                          .arg(where, text.left(40))
                          .arg(need)
                          .arg(room);
        if (widget->objectName() == QLatin1String("titleLabel") && widget->parentWidget()) {
            QWidget* title = widget->parentWidget();
            QWidget* tab = title->parentWidget() ? title->parentWidget() : title;
            for (auto* button : title->findChildren<QAbstractButton*>()) {
                const QRect inTab(button->mapTo(tab, QPoint(0, 0)), button->size());
                if (!tab->rect().contains(inTab))
                    faults << QStringLiteral("%1: the tab's button %2 lies outside the tab")
                                  .arg(where, testSupport::shownUserText::nameOf(button));
            }
        }
    }
    faults.removeDuplicates();
    return faults;
}

// The long names' faults under the root, measured on a settled window until two measurements
// agree; a window that does not settle is a fault too.
QStringList columnsLongNameFaultsSettled(QWidget* root, const QStringList& longTexts, int& seen) {
    bool settled = false;
    int seenNow = 0;
    QStringList faults = MainWindow::settledMeasurement(
        [&] {
            seenNow = 0;
            return columnsLongNameFaults(root, longTexts, seenNow);
        },
        &settled);
    seen += seenNow;
    if (!settled) faults << QStringLiteral("the window did not settle");
    return faults;
}

// --- The window's widgets at a small screen and its bars, tabs and dialogs ---------------------

const QSize kSmallScreenWindowSize(1024, 700);

// The rows of a test run in each standard layout, window size and theme: the columns "layout",
// "size" and "style".
void columnsReadableLayoutRows(const std::vector<QSize>& sizes) {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("style");
    for (int layout : {1, 2, 3}) {
        for (const QSize& size : sizes) {
            for (auto [style, name] : {std::pair{ui::styleHelper::Light, "light"},
                                       std::pair{ui::styleHelper::Dark, "dark"}}) {
                QTest::newRow(qPrintable(QStringLiteral("layout %1, %2x%3, %4")
                                             .arg(layout)
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(name)))
                    << layout << size << int(style);
            }
        }
    }
}

// The part of the widget on screen, in its window's coordinates: its rectangle cut by every
// ancestor's (a scroll area's content shows through its viewport only).
QRect shownRectOf(const QWidget* widget) {
    QRect shown(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up != nullptr && !up->isWindow();
         up = up->parentWidget()) {
        shown &= QRect(up->mapTo(up->window(), QPoint(0, 0)), up->size());
    }
    return shown;
}

bool showsSomething(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
           qobject_cast<const QQuickWidget*>(widget) != nullptr ||
           (qobject_cast<const QLabel*>(widget) != nullptr &&
            (!static_cast<const QLabel*>(widget)->text().trimmed().isEmpty() ||
             static_cast<const QLabel*>(widget)->pixmap() != nullptr));
}

QString widgetName(const QWidget* widget) {
    QString name = widget->objectName().isEmpty()
                       ? QString::fromLatin1(widget->metaObject()->className())
                       : widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (!button->text().isEmpty()) name += QStringLiteral(" \"%1\"").arg(button->text());
    } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        name += QStringLiteral(" \"%1\"").arg(label->text().left(40));
    }
    return name;
}

// The widgets shown under the root that show something, each without the parts of another
// such widget (a list with its scroll bars and header is one).
void collectShownWidgets(QWidget* widget, QList<QWidget*>& shown) {
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (childWidget == nullptr || childWidget->isWindow() || !childWidget->isVisible() ||
            shownRectOf(childWidget).isEmpty()) {
            continue;
        }
        if (showsSomething(childWidget)) {
            shown << childWidget;
        } else {
            collectShownWidgets(childWidget, shown);
        }
    }
}

// Widgets drawn over each other under the root: two shown widgets whose parts on screen share
// pixels. Each fault names both.
QStringList widgetsDrawnOverEachOther(QWidget* root) {
    QList<QWidget*> shown;
    collectShownWidgets(root, shown);
    QStringList faults;
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect common = shownRectOf(shown[i]) & shownRectOf(shown[j]);
            if (common.width() > 1 && common.height() > 1) {
                faults << QStringLiteral("%1 and %2 drawn over each other (%3 x %4 pixels)")
                              .arg(widgetName(shown[i]), widgetName(shown[j]))
                              .arg(common.width())
                              .arg(common.height());
            }
        }
    }
    return faults;
}

// Buttons and check boxes under the root whose text is cut: narrower than their text needs,
// unless they show it shortened with "…" and whole in their tip.
QStringList cutButtons(QWidget* root) {
    QStringList faults;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty() || shownRectOf(button).isEmpty()) {
            continue;
        }
        const bool shortened =
            button->text().contains(QChar(0x2026)) && !button->toolTip().isEmpty();
        // A part scrolled out of view is in reach; what is on screen must show the whole text.
        const int need = button->sizeHint().width();
        const int has = std::min(button->width(), shownRectOf(button).width());
        if (need > has && !shortened) {
            faults << QStringLiteral("%1 needs %2 pixels, has %3")
                          .arg(widgetName(button))
                          .arg(need)
                          .arg(has);
        }
    }
    return faults;
}

// The dock tabs under the root: each tab's title label reads (whole, or shortened with "…"
// and whole in its tip) and its rename and close buttons lie whole inside the tab, and the part
// of the tab bar on screen shows them.
QStringList unreadableDockTabs(QWidget* root) {
    QStringList faults;
    for (QWidget* tab : root->findChildren<QWidget*>()) {
        if (!tab->inherits("ads::CDockWidgetTab") || !tab->isVisible()) continue;
        const QRect tabRect(tab->mapTo(tab->window(), QPoint(0, 0)), tab->size());
        auto* label = tab->findChild<QLabel*>(QStringLiteral("titleLabel"));
        if (label == nullptr || !label->isVisible()) continue;
        const QString text = label->text();
        const QString title = text.trimmed();
        const bool shortened = title.contains(QChar(0x2026)) && !label->toolTip().isEmpty();
        const int need = label->fontMetrics().horizontalAdvance(title);
        if (need > label->contentsRect().width() && !shortened) {
            faults << QStringLiteral("tab \"%1\": its title needs %2 pixels, has %3")
                          .arg(title)
                          .arg(need)
                          .arg(label->contentsRect().width());
        }
        // A player's tab (with its rename button) is fitted to the bar; the sections' tabs may
        // scroll out of a narrow bar, whose list button reaches them.
        bool player = false;
        for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) {
            if (button->toolTip() == QLatin1String("Rename Player")) player = true;
        }
        if (!player) continue;
        if (shownRectOf(label).width() < std::min(need, label->width())) {
            faults << QStringLiteral("tab \"%1\": its title shows on %2 of %3 pixels")
                          .arg(title)
                          .arg(shownRectOf(label).width())
                          .arg(std::min(need, label->width()));
        }
        for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) {
            if (!button->isVisible()) continue;
            const QRect rect(button->mapTo(button->window(), QPoint(0, 0)), button->size());
            // Whole inside its tab, and the part of the tab bar on screen shows it.
            if (!tabRect.contains(rect) || button->width() < button->sizeHint().width() ||
                shownRectOf(button) != rect) {
                faults << QStringLiteral("tab \"%1\": its button \"%2\" is cut (%3 of %4 pixels)")
                              .arg(title, button->toolTip())
                              .arg((shownRectOf(button) & tabRect).width())
                              .arg(button->sizeHint().width());
            }
        }
    }
    return faults;
}

// Player tabs whose titles are shown cut ("…") although their tab bar's room (its title bar less
// the buttons there) holds every tab of it with its whole title: a name is cut only where its
// room is too narrow for it.
QStringList needlesslyCutDockTabs(QWidget* root) {
    QStringList faults;
    for (QWidget* bar : root->findChildren<QWidget*>()) {
        if (!bar->inherits("ads::CDockAreaTabBar") || !bar->isVisible()) continue;
        int whole = 0;
        QStringList cut;
        for (QWidget* tab : bar->findChildren<QWidget*>()) {
            if (!tab->inherits("ads::CDockWidgetTab") || tab->isHidden()) continue;
            auto* label = tab->findChild<QLabel*>(QStringLiteral("titleLabel"));
            const QString name =
                label != nullptr ? label->property("playerName").toString() : QString();
            if (name.isEmpty()) {
                whole += tab->width();
                continue;
            }
            // The tab with its title whole and a blank after it.
            whole += tab->width() - label->width() +
                     label->fontMetrics().horizontalAdvance(name + QLatin1Char(' '));
            if (label->text().contains(QChar(0x2026))) cut << name;
        }
        // The bar's room: its title bar less the title bar's buttons.
        int room = bar->width();
        if (QWidget* titleBar = bar->parentWidget()) {
            room = titleBar->contentsRect().width();
            for (QWidget* other :
                 titleBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (other != bar && other->isVisible() && !other->inherits("ads::CSpacerWidget"))
                    room -= other->width();
            }
        }
        if (!cut.isEmpty() && whole <= room) {
            faults << QStringLiteral(
                          "tabs %1 are shown cut; their bar's room of %2 pixels "
                          "holds them whole in %3")
                          .arg(cut.join(QStringLiteral(", ")))
                          .arg(room)
                          .arg(whole);
        }
    }
    return faults;
}

// The tip shown now (a tool tip window): its text as it reads, and its faults: it must hold the
// typed text whole and lie on the screen whole. Empty text when no tip shows.
struct ShownTip {
    QString text;
    QStringList faults;
};
ShownTip shownTipOf(const QString& typed) {
    ShownTip shown;
    if (!QToolTip::isVisible()) return shown;
    shown.text = QToolTip::text();
    shown.faults << testSupport::shownUserText::tipFaults(QStringLiteral("tip"), shown.text,
                                                          {typed}, false);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->inherits("QTipLabel") || !top->isVisible()) continue;
        const QRect screen = top->screen()->availableGeometry();
        // Where the tip was placed: the test platform puts a frame of its own around a window.
        const QMargins frame =
            top->windowHandle() != nullptr ? top->windowHandle()->frameMargins() : QMargins();
        const QRect tip = top->geometry().translated(-frame.left(), -frame.top());
        if (!screen.contains(tip)) {
            shown.faults << QStringLiteral(
                                "the tip at %1,%2 %3x%4 is not on the screen %5,%6 %7x%8 "
                                "whole")
                                .arg(tip.x())
                                .arg(tip.y())
                                .arg(tip.width())
                                .arg(tip.height())
                                .arg(screen.x())
                                .arg(screen.y())
                                .arg(screen.width())
                                .arg(screen.height());
        }
    }
    return shown;
}

// The first item of the scene named so whose text starts so, or null.
QQuickItem* sceneTextItem(QQuickWidget* scene, const QString& objectName, const QString& start) {
    QQuickItem* found = nullptr;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (found != nullptr || !item->isVisible()) return;
        if (item->objectName() == objectName &&
            item->property("text").toString().startsWith(start)) {
            found = item;
            return;
        }
        for (QQuickItem* child : item->childItems()) walk(child);
    };
    scene->grabFramebuffer();
    if (scene->rootObject() != nullptr) walk(scene->rootObject());
    return found;
}

// Rests the pointer on the scene's item and waits for a tool tip window; returns it as read.
ShownTip restPointerOn(QQuickWidget* scene, QQuickItem* item, const QString& typed) {
    QToolTip::hideText();
    // From outside the item, then onto it: the hover starts.
    QTest::mouseMove(scene, QPoint(1, 1));
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseMove(scene, centre.toPoint());
    QTest::qWaitFor([] { return QToolTip::isVisible(); }, testSupport::kWaitBoundMs);
    ShownTip shown = shownTipOf(typed);
    QTest::mouseMove(scene, QPoint(1, 1));
    QToolTip::hideText();
    return shown;
}

// The window with CO's and BTN's ranges on a flop, the equities calculated (the widest
// figures) and the equity tables too.
bool columnsReadableCalculate(MainWindow& w) {
    auto player = w.controller->HandRangeModelControllerBegin();
    (*player)->ReplaceHands(columnsReadableRange("AA,KK,QQ,AKs"));
    (*(player + 1))->ReplaceHands(columnsReadableRange("22+,A2s+,KTo+"));
    ui::BoardHitEvaluationModel* boardHit = w.controller->GetBoardHitEvaluationModel();
    QSignalSpy evaluated(boardHit, &ui::BoardHitEvaluationModel::evaluationFinished);
    w.controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
    if (evaluated.count() == 0 && !evaluated.wait(testSupport::kWaitBoundMs)) return false;
    ui::EquityCalculationModel* equities = w.controller->GetEquityCalculationModel();
    equities->SetEngine(
        [](auto, const std::string&, const std::string&, int, std::atomic<bool>&, const auto&) {
            return equityTest::makeResult(1.0, {{1.0, 0.0}, {0.0, 0.0}});
        });
    w.container()->raiseSectionContent(w.section(QStringLiteral("equities")));
    if (!MainWindow::settle()) return false;
    QPushButton* calculate = nullptr;
    for (auto* button :
         w.section(QStringLiteral("equities"))->contentWidget()->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Calculate Equity")) calculate = button;
    }
    if (calculate == nullptr) return false;
    QSignalSpy finished(equities, &ui::EquityCalculationModel::equityCalculationFinished);
    calculate->click();
    if (finished.count() == 0 && !finished.wait(testSupport::kWaitBoundMs)) return false;
    if (!MainWindow::settle()) return false;
    return true;
}

// The figures of the equities list ("12.34%") with their rectangles in the window.
QList<QPair<QString, QRect>> equityFigures(QQuickWidget* scene) {
    QList<QPair<QString, QRect>> figures;
    const QRegularExpression figure(QStringLiteral("^[0-9]+\\.[0-9]+ ?%$"));
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item == nullptr || !item->isVisible() || item->opacity() <= 0.0) return;
        const bool text = item->inherits("QQuickText") ||
                          item->objectName() == QLatin1String("text1") ||
                          item->objectName() == QLatin1String("text2");
        if (text && figure.match(item->property("text").toString()).hasMatch()) {
            const QRectF inScene =
                item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QPoint origin = scene->mapTo(scene->window(), QPoint(0, 0));
            figures << qMakePair(item->property("text").toString(),
                                 inScene.toAlignedRect().translated(origin));
        }
        for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(scene->rootObject());
    return figures;
}
// Raises the equities section and runs one calculation there with a stand-in engine (after the
// given step), then gives the board: the figures are out of date. The section's view goes to view.
void showOutOfDateEquities(MainWindow& w, const QString& board, ui::EquityCalculationView*& view,
                           const std::function<void(ui::EquityCalculationView&)>& beforeRun = {}) {
    w.container()->raiseSectionContent(w.section(QStringLiteral("equities")));
    MainWindow::settle();
    view = qobject_cast<ui::EquityCalculationView*>(
        w.section(QStringLiteral("equities"))->contentWidget());
    QVERIFY(view != nullptr);
    if (beforeRun) {
        beforeRun(*view);
        if (QTest::currentTestFailed()) return;
    }
    ui::EquityCalculationModel* equities = w.controller->GetEquityCalculationModel();
    equities->SetEngine(
        [](auto, const std::string&, const std::string&, int, std::atomic<bool>&, const auto&) {
            return equityTest::makeResult(1.0, {{0.6, 0.0}, {0.4, 0.0}});
        });
    QSignalSpy finished(equities, &ui::EquityCalculationModel::equityCalculationFinished);
    view->ToggleEquityCalculation();
    QVERIFY(finished.count() > 0 || finished.wait(testSupport::kWaitBoundMs));
    w.controller->GetCardsModel()->SetBoardCards(board);
    QTRY_VERIFY(view->GetResultFreshness()->IsStale());
}

}  // namespace

class ColumnsReadableTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }
    void cleanup() {
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
        qApp->setStyleSheet(QString());
    }

    void everyColumnReads_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("style");
        for (int layout : {1, 2, 3}) {
            for (auto [style, name] : {std::pair{ui::styleHelper::Light, "light"},
                                       std::pair{ui::styleHelper::Dark, "dark"}}) {
                QTest::newRow(qPrintable(QStringLiteral("layout %1, %2").arg(layout).arg(name)))
                    << layout << int(style);
            }
        }
    }
    void everyColumnReads() {
        QFETCH(int, layout);
        QFETCH(int, style);
        ui::styleHelper::applyStyle(static_cast<ui::styleHelper::Style>(style));
        MainWindow w;
        if (layout != 1) w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(layout));
        QVERIFY(w.showWithWindowSize(kColumnsReadableWindowSize));
        QCOMPARE(w.window->size(), kColumnsReadableWindowSize);

        // CO and BTN on a flop: the board-hit tree evaluates at once.
        auto player = w.controller->HandRangeModelControllerBegin();
        (*player)->ReplaceHands(columnsReadableRange("AA,KK,QQ,AKs"));
        (*(player + 1))->ReplaceHands(columnsReadableRange("22+,A2s+,KTo+"));
        ui::BoardHitEvaluationModel* boardHit = w.controller->GetBoardHitEvaluationModel();
        QSignalSpy evaluated(boardHit, &ui::BoardHitEvaluationModel::evaluationFinished);
        w.controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
        QVERIFY(evaluated.count() > 0 || evaluated.wait(testSupport::kWaitBoundMs));

        // The equity tables, calculated (by an engine that answers at once).
        ui::EquityTableCalculationModel* tablesModel =
            w.controller->GetEquityTableCalculationModel();
        tablesModel->SetEngine([](const auto&, const std::string&, const std::string&, int,
                                  std::atomic<bool>&,
                                  const auto&) { return columnsReadableTables(); });
        w.container()->raiseSectionContent(w.section(QStringLiteral("equityTables")));
        QVERIFY(MainWindow::settle());
        auto* calculate = w.section(QStringLiteral("equityTables"))
                              ->contentWidget()
                              ->findChild<QPushButton*>(QStringLiteral("calculateButton"));
        QVERIFY(calculate != nullptr);
        QSignalSpy finished(tablesModel,
                            &ui::EquityTableCalculationModel::equityCalculationFinished);
        calculate->click();
        QVERIFY(finished.count() > 0 || finished.wait(testSupport::kWaitBoundMs));

        // The equities too: the widest figure, 100 %, and the narrowest, 0 %.
        ui::EquityCalculationModel* equities = w.controller->GetEquityCalculationModel();
        equities->SetEngine(
            [](auto, const std::string&, const std::string&, int, std::atomic<bool>&, const auto&) {
                return equityTest::makeResult(1.0, {{1.0, 0.0}, {0.0, 0.0}});
            });
        w.container()->raiseSectionContent(w.section(QStringLiteral("equities")));
        QVERIFY(MainWindow::settle());
        QPushButton* calculateEquity = nullptr;
        for (auto* button :
             w.section(QStringLiteral("equities"))->contentWidget()->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Calculate Equity")) calculateEquity = button;
        }
        QVERIFY(calculateEquity != nullptr);
        QSignalSpy equitiesFinished(equities,
                                    &ui::EquityCalculationModel::equityCalculationFinished);
        calculateEquity->click();
        QVERIFY(equitiesFinished.count() > 0 || equitiesFinished.wait(testSupport::kWaitBoundMs));
        QVERIFY(MainWindow::settle());

        int checked = 0;
        QStringList faults;
        for (const auto& section : w.container()->contents()) {
            if (!w.container()->isSectionContentVisible(section)) continue;
            w.container()->raiseSectionContent(section);
            QWidget* content = section->contentWidget();
            const QString name = section->uniqueName();
            // What is shown and its faults, taken together on the settled window.
            struct Measured {
                bool figures = true;
                int texts = 0;
                QStringList faults;
                bool operator==(const Measured& other) const {
                    return figures == other.figures && texts == other.texts &&
                           faults == other.faults;
                }
            };
            bool settled = false;
            const Measured measured = MainWindow::settledMeasurement(
                [&] {
                    Measured now;
                    if (name == QLatin1String("equityTables") ||
                        name == QLatin1String("equities")) {
                        now.figures = columnsReadableShows(content, [](const QString& text) {
                            return text == QLatin1String("100.00%");
                        });
                    } else if (name == QLatin1String("boardHitEvaluation")) {
                        // The players' figures (a number, a percentage or not).
                        const QRegularExpression figure(QStringLiteral("^[0-9]+\\.[0-9]+%?$"));
                        now.figures = columnsReadableShows(content, [&figure](const QString& text) {
                            return figure.match(text).hasMatch();
                        });
                    }
                    now.texts = testSupport::shownColumnTexts(content);
                    now.faults = testSupport::unreadableColumns(content);
                    return now;
                },
                &settled);
            QVERIFY2(settled, qPrintable(name));
            QVERIFY2(measured.figures, qPrintable(name));
            checked += measured.texts;
            for (const QString& fault : measured.faults)
                faults << name + QStringLiteral(": ") + fault;
        }
        // The walk saw the tables: the equity tables' rows and header at least.
        QVERIFY2(checked > 20, qPrintable(QString::number(checked)));
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }

    // A name is cut only where its room is too narrow for it: in each layout and theme of the
    // default window, with CO, BTN and SB holding ranges, no name of the equities list (nor of
    // any other list of the sections) and no player tab title is shown cut while its room
    // holds it whole. Measured once two passes over the settled window agree.
    void namesCutOnlyWithoutRoom_data() { everyColumnReads_data(); }
    void namesCutOnlyWithoutRoom() {
        QFETCH(int, layout);
        QFETCH(int, style);
        ui::styleHelper::applyStyle(static_cast<ui::styleHelper::Style>(style));
        MainWindow w;
        QVERIFY(w.showWithWindowSize(kColumnsReadableWindowSize));
        // The layout is chosen in the shown window, as on the first start.
        w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(layout));
        QVERIFY(w.waitForSizing());
        // Made narrow, where the tabs' titles are cut, and wide again: they get their room back.
        w.window->resize(kColumnsReadableWindowSize.width() / 3,
                         kColumnsReadableWindowSize.height());
        MainWindow::settle();
        w.window->resize(kColumnsReadableWindowSize);
        MainWindow::settle();
        // A third player's tab, UTG's, shown.
        w.menu(QStringLiteral("playersMenu"))->actions().value(2)->trigger();
        MainWindow::settle();
        // The ranges come one after the other, as typed.
        auto player = w.controller->HandRangeModelControllerBegin();
        for (const auto& [index, text] :
             {std::pair{0, "AA,KK,QQ,AKs"}, std::pair{1, "22+,A2s+,KTo+"},
              std::pair{4, "JJ,TT,AQs"}}) {
            (*(player + index))->ReplaceHands(columnsReadableRange(text));
            MainWindow::settle();
        }
        w.container()->raiseSectionContent(w.section(QStringLiteral("equities")));
        MainWindow::settle();
        QWidget* equities = w.section(QStringLiteral("equities"))->contentWidget();
        // The three rows of names are shown.
        int names = 0;
        std::function<void(const QQuickItem*)> count = [&](const QQuickItem* item) {
            if (item->objectName() == QLatin1String("playerName") && item->isVisible()) ++names;
            for (const QQuickItem* child : item->childItems()) count(child);
        };
        for (QQuickWidget* scene : equities->findChildren<QQuickWidget*>()) {
            scene->grabFramebuffer();
            count(scene->rootObject());
        }
        QVERIFY2(names >= 3, qPrintable(QString::number(names)));

        const auto measure = [&w] {
            QStringList faults;
            for (const auto& section : w.container()->contents()) {
                if (!w.container()->isSectionContentVisible(section)) continue;
                if (!w.inFront(section->uniqueName())) continue;
                for (const QString& fault :
                     testSupport::needlesslyCutTexts(section->contentWidget())) {
                    faults << section->uniqueName() + QStringLiteral(": ") + fault;
                }
            }
            faults << needlesslyCutDockTabs(w.window.get());
            return faults;
        };
        bool settled = false;
        const QStringList faults = MainWindow::settledMeasurement(measure, &settled);
        QVERIFY(settled);
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }

    // A third player's tab on small screens, in every layout (in layout 1 the three players
    // share one bar, in the others UTG joins BTN's): every tab shows in the bar with its name
    // whole, whichever tab is the current one, and the current tab has its rename and close
    // buttons.
    void playerTabsReadInANarrowBar_data() {
        columnsReadableLayoutRows({kColumnsReadableWindowSize, kSmallScreenWindowSize});
    }
    void playerTabsReadInANarrowBar() {
        QFETCH(int, layout);
        QFETCH(QSize, size);
        QFETCH(int, style);
        ui::styleHelper::applyStyle(static_cast<ui::styleHelper::Style>(style));
        MainWindow w;
        QVERIFY(w.showWithWindowSize(size));
        w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(layout));
        QVERIFY(w.waitForSizing());
        w.menu(QStringLiteral("playersMenu"))->actions().value(2)->trigger();
        QVERIFY(MainWindow::settle());
        // Layout 1 shows the three in one bar, the others UTG beside BTN.
        const QString first = layout == 1 ? QStringLiteral("0") : QStringLiteral("1");
        QVERIFY(w.shareArea(first, QStringLiteral("2")));

        // The player tabs of the bar UTG's tab joined.
        const auto tabsOfTheBar = [&w] {
            std::vector<QWidget*> tabs;
            QWidget* title = w.section(QStringLiteral("2"))->titleWidget();
            QWidget* bar = title;
            while (bar != nullptr && !bar->inherits("ads::CDockAreaTabBar"))
                bar = bar->parentWidget();
            if (bar == nullptr) return tabs;
            for (QWidget* tab : bar->findChildren<QWidget*>()) {
                if (tab->inherits("ads::CDockWidgetTab") && !tab->isHidden()) tabs.push_back(tab);
            }
            return tabs;
        };
        const auto measure = [&] {
            QStringList faults;
            for (QWidget* tab : tabsOfTheBar()) {
                auto* label = tab->findChild<QLabel*>(QStringLiteral("titleLabel"));
                if (label == nullptr) continue;
                const QString name = label->property("playerName").toString();
                if (label->text().trimmed() != name)
                    faults << QStringLiteral("%1 reads \"%2\"").arg(name, label->text());
                if (tab->visibleRegion().boundingRect() != tab->rect())
                    faults << QStringLiteral("%1's tab is not whole in its bar").arg(name);
                const bool current = tab->property("activeTab").toBool();
                for (const char* button : {"renameButton", "closeButton"}) {
                    auto* shown = tab->findChild<QWidget*>(QLatin1String(button));
                    if (current && (shown == nullptr || !shown->isVisible()))
                        faults
                            << QStringLiteral("%1, the current tab, has no %2").arg(name, button);
                }
            }
            return faults;
        };
        const std::vector<QWidget*> tabs = tabsOfTheBar();
        QCOMPARE(int(tabs.size()), layout == 1 ? 3 : 2);
        // As shown, UTG's tab the current one; then each tab made the current one in turn.
        bool shownSettled = false;
        const QStringList shownFaults = MainWindow::settledMeasurement(measure, &shownSettled);
        QVERIFY(shownSettled);
        QVERIFY2(shownFaults.isEmpty(), qPrintable(shownFaults.join(QStringLiteral("; "))));
        for (QWidget* tab : tabs) {
            QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(4, tab->height() / 2));
            bool settled = false;
            const QStringList faults = MainWindow::settledMeasurement(measure, &settled);
            QVERIFY(settled);
            QVERIFY(tab->property("activeTab").toBool());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        }
    }

    // The board-hit tree's label column in layout 3 (the standard layout that gives the panel
    // the least width) with two and three players: at least as wide as the widest built-in label
    // of the tree needs with its row's indentation and colour box, in bold on a category's row,
    // whether the row is shown or not; with every row shown and expanded, no built-in label is
    // cut (where the columns need more room than the panel has, the tree scrolls sideways).
    void boardHitLabelColumnHoldsEveryBuiltInLabel_data() {
        QTest::addColumn<int>("players");
        QTest::newRow("two players") << 2;
        QTest::newRow("three players") << 3;
    }
    void boardHitLabelColumnHoldsEveryBuiltInLabel() {
        QFETCH(int, players);
        MainWindow w;
        w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(3));
        QVERIFY(w.showWithWindowSize(kColumnsReadableWindowSize));
        // The third player's dock, shown from the players menu.
        if (players > 2) {
            QAction* third = w.menu(QStringLiteral("playersMenu"))->actions().value(2);
            QVERIFY(third != nullptr);
            if (!third->isChecked()) third->trigger();
            QVERIFY(MainWindow::settle());
            if (w.sizingTimer()->isActive()) QVERIFY(w.waitForSizing());
        }
        auto controllers = w.controller->HandRangeModelControllerBegin();
        const char* ranges[] = {"AA,KK,QQ,AKs", "22+,A2s+,KTo+", "A2s+,K9s+,QTs+,JTs"};
        for (int player = 0; player < players; ++player)
            (*(controllers + player))->ReplaceHands(columnsReadableRange(ranges[player]));
        w.controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
        w.container()->raiseSectionContent(w.section(QStringLiteral("boardHitEvaluation")));
        QVERIFY(MainWindow::settle());

        QWidget* content = w.section(QStringLiteral("boardHitEvaluation"))->contentWidget();
        auto* panel = qobject_cast<ui::BoardHitViewController*>(content);
        if (panel == nullptr) panel = content->findChild<ui::BoardHitViewController*>();
        QVERIFY(panel != nullptr);
        auto& d = ui::BoardHitViewControllerPrivate::From(*panel);
        // Every row shown, the empty ones too.
        auto* hideEmpty = panel->findChild<QCheckBox*>(QStringLiteral("hideEmptyRowsCheckBox"));
        QVERIFY(hideEmpty != nullptr);
        hideEmpty->setChecked(false);
        QVERIFY(MainWindow::settle());
        auto* scene = panel->findChild<QQuickWidget*>(QStringLiteral("boardHitScene"));
        QVERIFY(scene != nullptr && scene->rootObject() != nullptr);
        QQuickItem* tree =
            scene->rootObject()->objectName() == QLatin1String("boardHitEvaluationTree")
                ? scene->rootObject()
                : scene->rootObject()->findChild<QQuickItem*>(
                      QStringLiteral("boardHitEvaluationTree"));
        QVERIFY(tree != nullptr);
        QCOMPARE(tree->property("visiblePlayerColumns").toInt(), players);

        // Every built-in label's need: the row's indentation (a level's 16 pixels for each), the
        // colour box of a hand type's or group's row (a 20-pixel row's box and its 5-pixel gap),
        // the text in the label's font (bold on a category's or a group's row) and a margin of 8
        // pixels before the next column.
        ui::BoardHitTreeModel& model = d.treeModel;
        const QSet<QString>& builtIn = ui::boardHitTreeModelHelperFunctions::builtInLabels();
        QFont font = scene->rootObject()->property("font").isValid()
                         ? scene->rootObject()->property("font").value<QFont>()
                         : QGuiApplication::font();
        QFont bold = font;
        bold.setBold(true);
        const QFontMetricsF plainMetrics(font);
        const QFontMetricsF boldMetrics(bold);
        const double labelColumn = tree->property("labelColumnWidth").toDouble();
        double widest = 0.0;
        QString widestLabel;
        int labels = 0;
        std::vector<QModelIndex> parents;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                const QString text = index.data(Qt::DisplayRole).toString();
                const int type = index.data(ui::BoardHitTreeModel::NodeTypeRole).toInt();
                const int depth = index.data(ui::BoardHitTreeModel::DepthRole).toInt();
                const bool category = type == ui::BoardHitTreeNode::Category;
                const bool group = type == ui::BoardHitTreeNode::CustomSum;
                const bool box = type == ui::BoardHitTreeNode::HandStrength || group;
                if (builtIn.contains(text)) {
                    ++labels;
                    const double need =
                        16.0 * depth + (box ? (20 - 4) / 2.5 + 5 : 0.0) +
                        (category || group ? boldMetrics : plainMetrics).horizontalAdvance(text) +
                        8.0;
                    if (need > widest) {
                        widest = need;
                        widestLabel = text;
                    }
                }
                if (model.rowCount(index) > 0) {
                    parents.push_back(index);
                    walk(index);
                }
            }
        };
        walk(QModelIndex());
        QVERIFY2(labels > 100, qPrintable(QString::number(labels)));
        QVERIFY2(labelColumn + 0.5 >= widest,
                 qPrintable(QStringLiteral("the label column is %1 pixels wide, \"%2\" needs %3")
                                .arg(labelColumn)
                                .arg(widestLabel)
                                .arg(widest, 0, 'f', 1)));

        // Every row expanded: no shown built-in label is cut.
        for (const QModelIndex& parent : parents) {
            QVERIFY(QMetaObject::invokeMethod(tree, "expand",
                                              Q_ARG(QVariant, QVariant::fromValue(parent))));
        }
        bool settled = false;
        const QStringList cut = MainWindow::settledMeasurement(
            [&] {
                QStringList found;
                std::function<void(const QQuickItem*)> look = [&](const QQuickItem* item) {
                    if (!item->isVisible() || item->height() <= 0) return;
                    if (item->objectName() == QLatin1String("label") &&
                        builtIn.contains(item->property("text").toString()) &&
                        (item->property("truncated").toBool() ||
                         item->width() + 0.5 < item->implicitWidth())) {
                        found << QStringLiteral("\"%1\" is %2 pixels wide, needs %3")
                                     .arg(item->property("text").toString())
                                     .arg(item->width())
                                     .arg(item->implicitWidth());
                    }
                    for (const QQuickItem* child : item->childItems()) look(child);
                };
                look(tree);
                return found;
            },
            &settled);
        QVERIFY(settled);
        QVERIFY2(
            cut.isEmpty(),
            qPrintable(QStringLiteral("%1 cut, the first: %2").arg(cut.size()).arg(cut.value(0))));
    }

    // With long names (a player's, a range's in his tree and in the library, a schema's and its
    // group's), every list, table, legend, tool bar and tab of the window, the History window,
    // the range window and the schema dialog still reads: the long texts cut in their middles
    // with their whole texts in tips, every other text as before.
    void longNamesReadEverywhere_data() {
        QTest::addColumn<int>("layout");
        for (int layout : {1, 2, 3})
            QTest::newRow(qPrintable(QStringLiteral("layout %1").arg(layout))) << layout;
    }
    void longNamesReadEverywhere() {
        QFETCH(int, layout);
        const QString player = columnsLongName(QStringLiteral("P"));
        const QString range = columnsLongName(QStringLiteral("R"));
        const QString library = columnsLongName(QStringLiteral("L"));
        const QString schema = columnsLongName(QStringLiteral("S"));
        const QString group = columnsLongName(QStringLiteral("G"));
        const QStringList longTexts{player, range, library, schema, group};

        MainWindow w;
        if (layout != 1) w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(layout));
        QVERIFY(w.names()->SetPlayerName(0, player));
        QVERIFY(w.showWithWindowSize(kColumnsReadableWindowSize));
        auto controllers = w.controller->HandRangeModelControllerBegin();
        (*controllers)->ReplaceHands(columnsReadableRange("AA,KK,QQ,AKs"));
        (*(controllers + 1))->ReplaceHands(columnsReadableRange("22+,A2s+,KTo+"));
        ui::BoardHitEvaluationModel* boardHit = w.controller->GetBoardHitEvaluationModel();
        QSignalSpy evaluated(boardHit, &ui::BoardHitEvaluationModel::evaluationFinished);
        w.controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
        QVERIFY(evaluated.count() > 0 || evaluated.wait(testSupport::kWaitBoundMs));
        w.controller->StoreHandRangeState(**controllers);

        // A schema of that name whose group has a long label.
        ui::BoardHitGroupSchemaModel* schemas = w.controller->GetBoardHitGroupSchemaModel();
        const int customRow = schemas->rowCount() - 1;
        QVERIFY(customRow >= 1);
        QVERIFY(schemas->setData(schemas->index(customRow, 0), schema, Qt::EditRole));

        // The equity graph of both players: its legend names them.
        ui::EquityGraphCalculationModel* graph = w.controller->GetEquityGraphCalculationModel();
        graph->SetEngine([](const auto&, std::atomic<bool>&, const auto&) {
            graphTest::Result result{};
            for (int p = 0; p < 2; ++p) {
                for (int i = 0; i < 6; ++i)
                    result[static_cast<std::size_t>(p)].push_back(
                        graphTest::hand(0.9 - 0.1 * i, 0, i));
            }
            return result;
        });
        w.container()->raiseSectionContent(w.section(QStringLiteral("equityGraph")));
        QVERIFY(MainWindow::settle());
        QWidget* graphView = w.section(QStringLiteral("equityGraph"))->contentWidget();
        auto* graphPlayers =
            graphView->findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"));
        QVERIFY(graphPlayers != nullptr);
        graphPlayers->SetPlayerCheckState(0, true);
        graphPlayers->SetPlayerCheckState(1, true);
        QSignalSpy graphFinished(graph, &ui::EquityGraphCalculationModel::calculationFinished);
        graphView->findChild<QPushButton*>(QStringLiteral("evaluateButton"))->click();
        QVERIFY(graphFinished.count() > 0 || graphFinished.wait(testSupport::kWaitBoundMs));

        QStringList faults;
        int seen = 0;
        testSupport::shownUserText::checkedPlaces().clear();
        const auto take = [&faults](const QString& where, const QStringList& found) {
            for (const QString& fault : found) faults << where + QStringLiteral(": ") + fault;
        };
        for (const auto& section : w.container()->contents()) {
            if (!w.container()->isSectionContentVisible(section)) continue;
            w.container()->raiseSectionContent(section);
            take(section->uniqueName(),
                 columnsLongNameFaultsSettled(section->contentWidget(), longTexts, seen));
        }
        // The window itself: the dock tabs and their titles.
        take(QStringLiteral("window"),
             columnsLongNameFaultsSettled(w.window.get(), longTexts, seen));

        // The History window.
        w.action(QStringLiteral("showHistoryAction"))->trigger();
        auto* history = w.window->findChild<ui::HistoryViewController*>();
        QVERIFY(history != nullptr);
        history->resize(kColumnsReadableWindowSize);
        QVERIFY(QTest::qWaitForWindowExposed(history));
        take(QStringLiteral("History"), columnsLongNameFaultsSettled(history, longTexts, seen));
        history->close();

        // The range window: the player's tree with a long range name, and the library.
        emit w.docks()->openRangeManipulationWindowButtonClicked(0);
        QVERIFY(MainWindow::settle());
        ui::HandRangeManipulationViewController* rangeWindow = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<ui::HandRangeManipulationViewController*>(top))
                rangeWindow = found;
        }
        QVERIFY(rangeWindow != nullptr);
        auto* tree = rangeWindow->findChild<QTreeView*>(QStringLiteral("rangeTree"));
        auto* libraryView =
            rangeWindow->findChild<QTreeView*>(QStringLiteral("customRangeTreeView"));
        QVERIFY(tree != nullptr && libraryView != nullptr);
        tree->expandAll();
        const QModelIndex groupRow = tree->model()->index(0, 0, tree->model()->index(0, 0));
        QVERIFY(tree->model()->setData(groupRow, range, Qt::EditRole));
        QVERIFY(libraryView->model()->rowCount() > 0);
        libraryView->expandAll();
        QModelIndex libraryRow = libraryView->model()->index(0, 0);
        if (libraryView->model()->rowCount(libraryRow) > 0)
            libraryRow = libraryView->model()->index(0, 0, libraryRow);
        QVERIFY(libraryView->model()->setData(libraryRow, library, Qt::EditRole));
        rangeWindow->resize(kColumnsReadableWindowSize);
        rangeWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(rangeWindow));
        take(QStringLiteral("range window"),
             columnsLongNameFaultsSettled(rangeWindow, longTexts, seen));
        rangeWindow->close();

        // The schema dialog on the long-named schema, its group labelled with a long label.
        {
            ui::BoardHitGroupSchemaDialog dialog(*schemas, customRow);
            ui::BoardHitTreeModel& groups = *dialog.GetTreeModel();
            QModelIndex groupIndex;
            for (int row = 0; row < groups.rowCount() && !groupIndex.isValid(); ++row) {
                const QModelIndex candidate = groups.index(row, 0);
                // A selection group (node type 30): its label is the user's.
                const int type = candidate.data(groups.roleNames().key("node_type")).toInt();
                if (type == 30 && !candidate.data(ui::BoardHitTreeModel::IsRemainderRole).toBool())
                    groupIndex = candidate;
            }
            QVERIFY(groupIndex.isValid());
            QVERIFY(groups.setData(groupIndex, group, Qt::DisplayRole));
            dialog.resize(kColumnsReadableWindowSize);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            take(QStringLiteral("schema dialog"),
                 columnsLongNameFaultsSettled(&dialog, longTexts, seen));
        }

        // The walk saw the long texts.
        QVERIFY2(seen >= 6, qPrintable(QString::number(seen)));
        const QString checked = testSupport::shownUserText::checkedPlaces().join(QLatin1Char('|'));
        for (const char* place : {"legend entry", "MainHistoryTableView header", "rangeTree row",
                                  "customRangeTreeView row", "QListView row"}) {
            QVERIFY2(checked.contains(QLatin1String(place)), place);
        }
        faults.removeDuplicates();
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }

    // A window of a 1024 x 700 screen in layout 1: every figure of the equities list in full
    // view inside the list, no two widgets of a section drawn over each other, and the player
    // tabs show their titles and buttons.
    void smallScreenKeepsEverythingInReach_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("light") << int(ui::styleHelper::Light);
        QTest::newRow("dark") << int(ui::styleHelper::Dark);
    }
    void smallScreenKeepsEverythingInReach() {
        QFETCH(int, style);
        ui::styleHelper::applyStyle(static_cast<ui::styleHelper::Style>(style));
        MainWindow w;
        QVERIFY(w.showWithWindowSize(kSmallScreenWindowSize));
        QCOMPARE(w.window->size(), kSmallScreenWindowSize);
        QVERIFY(columnsReadableCalculate(w));

        QWidget* equities = w.section(QStringLiteral("equities"))->contentWidget();
        auto* list = equities->findChild<QQuickWidget*>();
        QVERIFY(list != nullptr);
        const auto figures = equityFigures(list);
        QCOMPARE(figures.size(), 2);  // CO's and BTN's
        for (const auto& [text, rect] : figures) {
            QVERIFY2(shownRectOf(list).contains(rect),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, the list shows %6,%7 %8x%9")
                                    .arg(text)
                                    .arg(rect.x())
                                    .arg(rect.y())
                                    .arg(rect.width())
                                    .arg(rect.height())
                                    .arg(shownRectOf(list).x())
                                    .arg(shownRectOf(list).y())
                                    .arg(shownRectOf(list).width())
                                    .arg(shownRectOf(list).height())));
        }

        QStringList faults;
        for (const auto& section : w.container()->contents()) {
            if (!w.container()->isSectionContentVisible(section)) continue;
            w.container()->raiseSectionContent(section);
            QVERIFY(MainWindow::settle());
            for (const QString& fault : widgetsDrawnOverEachOther(section->contentWidget())) {
                faults << section->uniqueName() + QStringLiteral(": ") + fault;
            }
        }
        faults << unreadableDockTabs(w.window.get());
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }

    // The words below the equities list take room of their own: with CO left without a hand
    // by the board, BTN and UTG holding ranges and the figures out of date, in layout 1 of the
    // default window and of a 1024 x 700 screen, the no-hand sentence lies below the list (no
    // widget of the section drawn over another, the "Out of date" badge within the list), and
    // every row can be scrolled into the list's view above its badge.
    void noHandWordsKeepEveryRowInReach_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("style");
        for (const QSize& size : {kColumnsReadableWindowSize, kSmallScreenWindowSize}) {
            for (auto [style, name] : {std::pair{ui::styleHelper::Light, "light"},
                                       std::pair{ui::styleHelper::Dark, "dark"}}) {
                QTest::newRow(qPrintable(
                    QStringLiteral("%1x%2, %3").arg(size.width()).arg(size.height()).arg(name)))
                    << size << int(style);
            }
        }
    }
    void noHandWordsKeepEveryRowInReach() {
        QFETCH(QSize, size);
        QFETCH(int, style);
        ui::styleHelper::applyStyle(static_cast<ui::styleHelper::Style>(style));
        MainWindow w;
        QVERIFY(w.showWithWindowSize(size));
        // A third player, UTG, shown and ticked.
        w.menu(QStringLiteral("playersMenu"))->actions().value(2)->trigger();
        MainWindow::settle();
        auto player = w.controller->HandRangeModelControllerBegin();
        (*player)->ReplaceHands(columnsReadableRange("KhKd"));
        (*(player + 1))->ReplaceHands(columnsReadableRange("22+,A2s+,KTo+"));
        (*(player + 2))->ReplaceHands(columnsReadableRange("JJ+,AQs+"));
        w.controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4c"));
        // Figures, then a new board: out of date.
        ui::EquityCalculationView* view = nullptr;
        showOutOfDateEquities(
            w, QStringLiteral("Kh9s4c2d"), view, [](ui::EquityCalculationView& shown) {
                ui::EquityTableModel* rows = shown.GetEquityTableModel();
                rows->setData(rows->index(2, 0), true,
                              ui::EquityTableModel::EnablePlayerCalculationRole);
                QTRY_VERIFY(shown.NoHandMessage().startsWith(QLatin1String("CO has no hand left")));
            });
        if (QTest::currentTestFailed()) return;
        MainWindow::settle();

        auto* label = view->findChild<QLabel*>(QStringLiteral("noHandMessage"));
        auto* list = view->findChild<QQuickWidget*>();
        QVERIFY(label != nullptr && label->isVisible() && list != nullptr);
        QQuickItem* table = list->rootObject();
        auto* flickable = qvariant_cast<QQuickItem*>(table->property("flickableItem"));
        QVERIFY(flickable != nullptr);
        // Decided once two passes over the settled section agree.
        const auto measure = [&] {
            QStringList faults = widgetsDrawnOverEachOther(view);
            list->grabFramebuffer();
            const QPoint origin = list->mapTo(list->window(), QPoint(0, 0));
            const QRect shown = shownRectOf(list);
            // The badge lies in the list's part on screen.
            for (QQuickItem* item : table->childItems()) {
                if (item->objectName() != QLatin1String("staleNotice") || !item->isVisible())
                    continue;
                const QRect badge =
                    item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                        .toAlignedRect()
                        .translated(origin);
                if (!shown.contains(badge))
                    faults << QStringLiteral(
                                  "the badge at y %1..%2 lies outside the list's "
                                  "shown part y %3..%4")
                                  .arg(badge.top())
                                  .arg(badge.bottom())
                                  .arg(shown.top())
                                  .arg(shown.bottom());
            }
            // Each shown row, scrolled to the end of the list, then to its start: the last and
            // the first row lie whole in the list's view, above the badge's strip.
            const QRectF listView =
                flickable->mapRectToScene(QRectF(0, 0, flickable->width(), flickable->height()));
            const QRect viewInWindow = listView.toAlignedRect().translated(origin) & shown;
            const double contentHeight = flickable->property("contentHeight").toDouble();
            for (const double y : {std::max(0.0, contentHeight - flickable->height()), 0.0}) {
                flickable->setProperty("contentY", y);
                list->grabFramebuffer();
                std::vector<QRect> rowRects;
                std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                    if (item->objectName() == QLatin1String("equityRow") && item->height() > 0)
                        rowRects.push_back(
                            item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                                .toAlignedRect()
                                .translated(origin));
                    for (QQuickItem* child : item->childItems()) walk(child);
                };
                walk(flickable);
                if (rowRects.size() < 3)
                    faults << QStringLiteral("%1 rows shown").arg(rowRects.size());
                std::sort(rowRects.begin(), rowRects.end(),
                          [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
                const QRect row = y > 0 ? rowRects.back() : rowRects.front();
                if (!rowRects.empty() &&
                    (row.top() < viewInWindow.top() || row.bottom() > viewInWindow.bottom()))
                    faults << QStringLiteral(
                                  "scrolled to y %1 the row at y %2..%3 lies outside "
                                  "the list's view y %4..%5")
                                  .arg(y)
                                  .arg(row.top())
                                  .arg(row.bottom())
                                  .arg(viewInWindow.top())
                                  .arg(viewInWindow.bottom());
            }
            return faults;
        };
        bool settled = false;
        const QStringList faults = MainWindow::settledMeasurement(measure, &settled);
        QVERIFY(settled);
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }

    // The words below the equities list are never covered by the list: with CO left without a
    // hand by the board, BTN the only player with one (two lines of words, "Nothing is
    // calculated" the second) and the figures out of date, in each standard layout and theme of
    // a 1280 x 800 window and of the default window of that screen, the words, scrolled into the
    // section's view, lie whole in their label, and neither the list nor its "Out of date" badge
    // shares a pixel with them.
    void noHandWordsNeverCovered_data() {
        columnsReadableLayoutRows({QSize(1280, 800), kColumnsReadableWindowSize});
    }
    void noHandWordsNeverCovered() {
        QFETCH(int, layout);
        QFETCH(QSize, size);
        QFETCH(int, style);
        ui::styleHelper::applyStyle(static_cast<ui::styleHelper::Style>(style));
        MainWindow w;
        QVERIFY(w.showWithWindowSize(size));
        if (layout != 1) w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(layout));
        MainWindow::settle();
        auto player = w.controller->HandRangeModelControllerBegin();
        (*player)->ReplaceHands(columnsReadableRange("KhKd"));
        (*(player + 1))->ReplaceHands(columnsReadableRange("AA,QJs"));
        // Figures without a board, then the board takes CO's hands: out of date, nothing to run.
        ui::EquityCalculationView* view = nullptr;
        showOutOfDateEquities(w, QStringLiteral("Kh9s4c"), view);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(view->NoHandMessage(),
                 QStringLiteral("CO has no hand left: every hand of the range holds a board "
                                "card.\nNothing is calculated: fewer than two players have a "
                                "hand left."));
        MainWindow::settle();

        auto* label = view->findChild<QLabel*>(QStringLiteral("noHandMessage"));
        auto* list = view->findChild<QQuickWidget*>();
        auto* scroll = view->findChild<QScrollArea*>();
        QVERIFY(label != nullptr && label->isVisible() && list != nullptr && scroll != nullptr);
        QQuickItem* table = list->rootObject();
        QVERIFY(table != nullptr);
        const auto measure = [&] {
            scroll->ensureWidgetVisible(label, 0, 0);
            list->grabFramebuffer();
            QStringList faults;
            const QRect words(label->mapTo(label->window(), label->contentsRect().topLeft()),
                              QSize(label->contentsRect().width(),
                                    label->heightForWidth(label->width()) -
                                        (label->height() - label->contentsRect().height())));
            if (!shownRectOf(label).contains(words))
                faults << QStringLiteral(
                              "the words need %1,%2 %3x%4, their label shows %5,%6 "
                              "%7x%8")
                              .arg(words.x())
                              .arg(words.y())
                              .arg(words.width())
                              .arg(words.height())
                              .arg(shownRectOf(label).x())
                              .arg(shownRectOf(label).y())
                              .arg(shownRectOf(label).width())
                              .arg(shownRectOf(label).height());
            const QRect under = shownRectOf(list) & words;
            if (!under.isEmpty())
                faults << QStringLiteral("the list lies over %1x%2 pixels of the words")
                              .arg(under.width())
                              .arg(under.height());
            bool badgeSeen = false;
            const QPoint origin = list->mapTo(list->window(), QPoint(0, 0));
            for (QQuickItem* item : table->childItems()) {
                if (item->objectName() != QLatin1String("staleNotice") || !item->isVisible())
                    continue;
                badgeSeen = true;
                const QRect badge =
                    item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                        .toAlignedRect()
                        .translated(origin) &
                    shownRectOf(list);
                const QRect covered = badge & words;
                if (!covered.isEmpty())
                    faults << QStringLiteral("the badge lies over %1x%2 pixels of the words")
                                  .arg(covered.width())
                                  .arg(covered.height());
            }
            if (!badgeSeen) faults << QStringLiteral("no badge shown");
            return faults;
        };
        bool settled = false;
        const QStringList faults = MainWindow::settledMeasurement(measure, &settled);
        QVERIFY(settled);
        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }

    // Every cut text shows whole in a tip that is on the screen whole: with a 1,000-character
    // name, resting the pointer on its cut places (the equities list's name, the board-hit
    // tree's column title, the equity evolution chart's title) opens a tool tip window with the
    // whole name in lines, on the screen; the closed drop-down that shows it cut has it whole
    // as its tip; the equity tables' tick list and the schema dialog's list cut it in its middle
    // within their edges.
    void cutTextsShowWholeTipsOnTheScreen() {
        const QString name = columnsLongName(QStringLiteral("P"));
        MainWindow w;
        QVERIFY(w.names()->SetPlayerName(0, name));
        QVERIFY(w.showWithWindowSize(kColumnsReadableWindowSize));
        QVERIFY(columnsReadableCalculate(w));
        QStringList faults;
        const auto check = [&](const QString& where, QQuickWidget* scene, QQuickItem* item) {
            if (item == nullptr) {
                faults << where + QStringLiteral(": the name is not shown");
                return;
            }
            if (!item->property("truncated").toBool()) {
                faults << where + QStringLiteral(": the name is not cut");
                return;
            }
            const ShownTip tip = restPointerOn(scene, item, name);
            if (tip.text.isEmpty()) faults << where + QStringLiteral(": no tip shows");
            for (const QString& fault : tip.faults) faults << where + QStringLiteral(": ") + fault;
        };

        QWidget* equities = w.section(QStringLiteral("equities"))->contentWidget();
        auto* list = equities->findChild<QQuickWidget*>();
        QVERIFY(list != nullptr);
        check(QStringLiteral("equities list"), list,
              sceneTextItem(list, QStringLiteral("playerName"), name.left(6)));

        w.container()->raiseSectionContent(w.section(QStringLiteral("boardHitEvaluation")));
        MainWindow::settle();
        QWidget* boardHit = w.section(QStringLiteral("boardHitEvaluation"))->contentWidget();
        auto* tree = boardHit->findChild<QQuickWidget*>();
        QVERIFY(tree != nullptr);
        check(QStringLiteral("board-hit column title"), tree,
              sceneTextItem(tree, QStringLiteral("title"), name.left(6)));

        // The equity evolution chart's title: cut to the chart, whole in the title's tip.
        w.container()->raiseSectionContent(w.section(QStringLiteral("equityEvolution")));
        MainWindow::settle();
        auto* evolution = w.section(QStringLiteral("equityEvolution"))
                              ->contentWidget()
                              ->findChild<QQuickWidget*>(QStringLiteral("evolutionScene"));
        QVERIFY(evolution != nullptr);
        check(QStringLiteral("evolution chart title"), evolution,
              sceneTextItem(evolution, QStringLiteral("titleTip"), name.left(6)));

        // The equity tables: the closed drop-down of the chosen player and the tick list.
        w.container()->raiseSectionContent(w.section(QStringLiteral("equityTables")));
        MainWindow::settle();
        QWidget* tables = w.section(QStringLiteral("equityTables"))->contentWidget();
        for (QComboBox* box : tables->findChildren<QComboBox*>()) {
            if (!box->isVisible() || !box->currentText().startsWith(name.left(6))) continue;
            faults << testSupport::shownUserText::tipFaults(
                QStringLiteral("closed drop-down %1 tip").arg(box->objectName()), box->toolTip(),
                {name}, false);
        }
        auto* ticks = tables->findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"));
        QVERIFY(ticks != nullptr);
        for (QCheckBox* box : ticks->findChildren<QCheckBox*>()) {
            // A box scrolled out of the list's view is reached by scrolling.
            if (!box->isVisible() || shownRectOf(box).isEmpty()) continue;
            QString text = box->text();
            text.replace(QStringLiteral("&&"), QStringLiteral("&"));
            const int need = box->sizeHint().width();
            const int has = shownRectOf(box).width();
            if (need > has)
                faults << QStringLiteral("tick list: \"%1\" needs %2 pixels, shows %3")
                              .arg(text.left(40))
                              .arg(need)
                              .arg(has);
            faults << testSupport::shownUserText::shownFaults(QStringLiteral("tick list"), text,
                                                              {name})
                          .filter(name.left(6));
        }

        // The schema dialog's list: a long schema name is cut at the list's edge, with "…".
        ui::BoardHitGroupSchemaModel* schemas = w.controller->GetBoardHitGroupSchemaModel();
        const int customRow = schemas->rowCount() - 1;
        QVERIFY(schemas->setData(schemas->index(customRow, 0), name, Qt::EditRole));
        {
            ui::BoardHitGroupSchemaDialog dialog(*schemas, customRow);
            dialog.resize(kColumnsReadableWindowSize);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            MainWindow::settle();
            bool seenSchema = false;
            for (QListView* list : dialog.findChildren<QListView*>()) {
                if (!list->isVisible() || list->model() == nullptr) continue;
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    const QModelIndex index = list->model()->index(row, 0);
                    if (!index.data().toString().startsWith(name.left(6))) continue;
                    seenSchema = true;
                    const QRect rect = list->visualRect(index);
                    if (rect.right() > list->viewport()->rect().right())
                        faults << QStringLiteral(
                                      "schema list: the name's cell runs to x %1, "
                                      "past the list's edge at %2")
                                      .arg(rect.right())
                                      .arg(list->viewport()->rect().right());
                }
            }
            QVERIFY(seenSchema);
        }

        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }

    // The range window opened from a window of a small screen is no larger than the screen's
    // available area (the test platform's screen, 800 x 600, is smaller still).
    void rangeWindowFitsTheScreen() {
        MainWindow w;
        QVERIFY(w.showWithWindowSize(kSmallScreenWindowSize));
        emit w.docks()->openRangeManipulationWindowButtonClicked(0);
        auto* range = w.window->findChild<ui::HandRangeManipulationViewController*>();
        QVERIFY(range != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(range));
        QVERIFY(MainWindow::settle());
        const QRect available = range->screen()->availableGeometry();
        QVERIFY2(range->frameGeometry().width() <= available.width() &&
                     range->frameGeometry().height() <= available.height(),
                 qPrintable(QStringLiteral("the range window is %1 x %2, the screen %3 x %4")
                                .arg(range->frameGeometry().width())
                                .arg(range->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        QVERIFY(available.contains(range->frameGeometry()));
        range->close();
    }

    // The equity tables' matrices read in every layout, with two and with three players ticked,
    // on a small screen and a smaller one: each matrix row has room for a hand's name above its
    // equity in the readable size, or, where the layout has no more room, each name reads alone.
    void equityTablesMatricesRead_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("players");
        QTest::addColumn<QSize>("size");
        for (const QSize& size : {kColumnsReadableWindowSize, kSmallScreenWindowSize}) {
            for (int layout : {1, 2, 3}) {
                for (int players : {2, 3}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1x%2, layout %3, %4 players")
                                                 .arg(size.width())
                                                 .arg(size.height())
                                                 .arg(layout)
                                                 .arg(players)))
                        << layout << players << size;
                }
            }
        }
    }
    void equityTablesMatricesRead() {
        QFETCH(int, layout);
        QFETCH(int, players);
        QFETCH(QSize, size);
        MainWindow w;
        if (layout != 1) w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(layout));
        QVERIFY(w.showWithWindowSize(size));
        w.container()->raiseSectionContent(w.section(QStringLiteral("equityTables")));
        QWidget* content = w.section(QStringLiteral("equityTables"))->contentWidget();
        auto* list = content->findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"));
        QVERIFY(list != nullptr);
        for (int player = 0; player < players; ++player) list->SetPlayerCheckState(player, true);
        // The matrices' cells, measured on the settled window until two passes agree.
        const auto rows = [content] {
            QList<QSize> cells;
            for (QTableView* matrix : content->findChildren<QTableView*>(
                     QRegularExpression(QStringLiteral("^equityMatrix")))) {
                if (matrix->isVisible()) {
                    cells << QSize(matrix->columnWidth(0), matrix->rowHeight(0));
                    // The thirteen rows and columns lie in the view.
                    if (13 * matrix->rowHeight(0) > matrix->viewport()->height() ||
                        13 * matrix->columnWidth(0) > matrix->viewport()->width())
                        cells << QSize();
                }
            }
            return cells;
        };
        bool settled = false;
        const QList<QSize> cells = MainWindow::settledMeasurement(rows, &settled);
        QVERIFY(settled);
        QCOMPARE(cells.size(), players);
        // Where the rows are too low for that, each hand's name reads alone, in at least the
        // smallest readable size (the equity in the cell's colour, the figures in the table
        // below and the cell's tip): the cells widen into the free width for it. Only where the
        // matrices side by side take their whole share of the area's width, and the cells are
        // still too narrow for the names, is there no more room to give.
        QWidget* area = content->findChild<QWidget*>(QStringLiteral("matrixArea"));
        QVERIFY(area != nullptr);
        const int perRow = players == 3 ? 3 : 2;
        const QString ranks = QStringLiteral("AKQJT98765432");
        for (const QSize cell : cells) {
            const int height = cell.height();
            if (height >= 2 * ui::HandMatrixItemDelegateBase::kReadableLabelPixels + 2) continue;
            QVERIFY2(cell.width() < ui::HandMatrixItemDelegateBase::hideDetailsBelowPixels() ||
                         cell.width() > height,
                     qPrintable(QStringLiteral("cells of %1 x %2 pixels show their figures too")
                                    .arg(cell.width())
                                    .arg(height)));
            QVERIFY2(height >= ui::HandMatrixItemDelegateBase::kReadableLabelPixels + 2,
                     qPrintable(QStringLiteral("rows of %1 pixels").arg(height)));
            // The first name drawn smaller than the smallest readable size, if any.
            const auto unreadable = [&]() -> QString {
                for (int row = 0; row < 13; ++row) {
                    for (int column = 0; column < 13; ++column) {
                        const QString name = row == column ? QString(2, ranks[row])
                                                           : QString(ranks[std::min(row, column)]) +
                                                                 ranks[std::max(row, column)] +
                                                                 (row < column ? 's' : 'o');
                        const int pixels = ui::HandMatrixItemDelegateBase::largeLabelFont(
                                               name, cell.width(), height)
                                               .pixelSize();
                        if (pixels < ui::HandMatrixItemDelegateBase::kSmallestReadablePixels)
                            return QStringLiteral("%1 at %2 pixels").arg(name).arg(pixels);
                    }
                }
                return {};
            }();
            if (unreadable.isEmpty()) continue;
            const bool widthBound = 13 * (cell.width() + 1) * perRow > area->width();
            QVERIFY2(widthBound, qPrintable(QStringLiteral("%1 in a cell of %2 x %3, in an area "
                                                           "%4 pixels wide")
                                                .arg(unreadable)
                                                .arg(cell.width())
                                                .arg(height)
                                                .arg(area->width())));
            qWarning().noquote() << QStringLiteral(
                                        "cells of %1 x %2 pixels: %3 matrices side by side "
                                        "share the area's %4 pixels")
                                        .arg(cell.width())
                                        .arg(height)
                                        .arg(perRow)
                                        .arg(area->width());
        }
    }

    // In the default window of a 1280 x 800 screen, in each layout and theme, with one long
    // player name: every button and check box of the sections reads whole (or shortened with
    // "…" and a tip), the dock tabs keep their titles and buttons, the equity tables' matrices
    // keep room for their rows, and the history window with every column ticked has readable
    // columns in both of its tabs.
    void barsTabsAndHistoryRead_data() { everyColumnReads_data(); }
    void barsTabsAndHistoryRead() {
        QFETCH(int, layout);
        QFETCH(int, style);
        ui::styleHelper::applyStyle(static_cast<ui::styleHelper::Style>(style));
        MainWindow w;
        if (layout != 1) w.docks()->ApplyLayout(static_cast<ui::LayoutSelectionLayout>(layout));
        QVERIFY(w.showWithWindowSize(kColumnsReadableWindowSize));
        w.names()->SetPlayerName(0, QStringLiteral("Maximilian Featherstonehaugh"));
        QVERIFY(columnsReadableCalculate(w));

        QStringList faults;
        for (const auto& section : w.container()->contents()) {
            if (!w.container()->isSectionContentVisible(section)) continue;
            w.container()->raiseSectionContent(section);
            QVERIFY(MainWindow::settle());
            QWidget* content = section->contentWidget();
            for (const QString& fault : cutButtons(content)) {
                faults << section->uniqueName() + QStringLiteral(": ") + fault;
            }
            if (section->uniqueName() == QLatin1String("equityTables")) {
                // The matrices above the table have room for thirteen rows of a hand's name and
                // its equity in their readable size, or all the room the table leaves at its
                // least height.
                auto* splitter = content->findChild<QSplitter*>(QStringLiteral("splitter"));
                QVERIFY(splitter != nullptr && splitter->count() == 2);
                const bool tableAtLeast = splitter->widget(1)->height() <=
                                          splitter->widget(1)->minimumSizeHint().height();
                int matrices = 0;
                for (QAbstractItemView* matrix : content->findChildren<QAbstractItemView*>(
                         QRegularExpression(QStringLiteral("^equityMatrix")))) {
                    if (!matrix->isVisible()) continue;
                    ++matrices;
                    const int row = matrix->viewport()->height() / 13;
                    if (row < 2 * ui::HandMatrixItemDelegateBase::kReadableLabelPixels + 2 &&
                        !tableAtLeast) {
                        faults << QStringLiteral("equityTables: %1 has rows of %2 pixels")
                                      .arg(matrix->objectName())
                                      .arg(row);
                    }
                }
                QVERIFY(matrices >= 2);
            }
        }
        faults << unreadableDockTabs(w.window.get());

        // The history window with every column ticked: both tabs.
        w.action(QStringLiteral("showHistoryAction"))->trigger();
        auto* history = qobject_cast<QMainWindow*>(
            w.window->findChild<QMainWindow*>(QStringLiteral("historyWindow")));
        if (history == nullptr) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QLatin1String("historyWindow")) {
                    history = qobject_cast<QMainWindow*>(top);
                }
            }
        }
        QVERIFY(history != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(history));
        for (QCheckBox* box : history->findChildren<QCheckBox*>()) box->setChecked(true);
        QVERIFY(MainWindow::settle());
        auto* tabs = history->findChild<QTabWidget*>();
        QVERIFY(tabs != nullptr && tabs->count() == 2);
        int shown = 0;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QVERIFY(MainWindow::settle());
            shown += testSupport::shownColumnTexts(history);
            for (const QString& fault : testSupport::unreadableColumns(history)) {
                faults << QStringLiteral("history tab %1: ").arg(tab) + fault;
            }
        }
        QVERIFY2(shown > 10, qPrintable(QString::number(shown)));
        history->close();

        for (const QString& fault : faults) qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2")
                                                  .arg(faults.size())
                                                  .arg(faults.value(0))));
    }
};

CORVANE_QTEST_MAIN(ColumnsReadableTest)
#include "columnsReadableTest.moc"

// The hand-matrix pop-overs: their statistics lines over ranges in known states, the parent line's
// place, the equity line, sizing from the settings, painting in the embedded matrix, the close
// signal and the pop-over opened through the hover filter.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "support/contrast.h"
#include "support/qtTestMain.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handMatrixHover/handMatrixHoverWidgets.h"
#include "ui/view/styledWidgets/verticalSeparator.h"
#include "ui/view/toolTip/widgetToolTipEventFilter.h"

using backend::range::ColorPair;
using backend::range::TreeRangeNode;
using ui::HandMatrixHoverFastWidget;
using ui::HandMatrixHoverWidget;

namespace {

// Every range node in this file gets this one pair. No check here looks at the colours, so the
// values are free to change.
const ColorPair kColour{200, 120, 40, 150, 80, 20, true};

// Parses the user notation into the range through a temporary manipulator. A weight is written
// around a hand as in "[50]KK[/50]", which counts KK at one half, and an empty text gives a range
// of 0 combinations.
void setHoverRange(backend::range::HandRange& range, const std::string& text) {
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
}

// Rebuilds the expected rich text character for character, so any change of markup in the widgets
// has to be repeated here. The grey is the one the light theme uses: comparisons through this
// helper hold only while the light style is applied.
QString combinationsText(const QString& discounted, const QString& undiscounted) {
    return "Combinations: <b>" + discounted +
           "</b> (<span style=\"color:#515151\">undiscounted:</span> " + undiscounted + ")";
}

// The title is a parameter because the two widgets word this line differently: "Range size" in the
// fast one, "Percentage" in the other. Both figures are passed without their percent signs.
QString rangeText(const QString& title, const QString& discounted, const QString& undiscounted) {
    return title + ": <b>" + discounted +
           "%</b> (<span style=\"color:#515151\">undiscounted:</span> " + undiscounted + "%)";
}

// A top range and one colour group below it; the group is the range the pop-overs show.
struct Scene {
    // Declared before the controller on purpose of lifetime: members are destroyed in reverse
    // order, so the controller goes first, while the node it was built on still exists. The two
    // node pointers own nothing.
    backend::range::Tree tree;
    TreeRangeNode* top = nullptr;
    TreeRangeNode* group = nullptr;
    std::unique_ptr<ui::HandRangeModelController> controller;

    // The group hangs below another range, not directly below the root, so a parent percentage
    // exists for it. Both ranges are filled before the controller is built. An empty group text
    // gives a group with nothing painted yet, which the painting test starts from.
    Scene(const std::string& topText, const std::string& groupText) {
        top = tree.GetRoot().AddChild<TreeRangeNode>("Opening", false, kColour);
        setHoverRange(top->GetRange(), topText);
        group = top->AddChild<TreeRangeNode>("Value", false, kColour);
        setHoverRange(group->GetRange(), groupText);
        controller = std::make_unique<ui::HandRangeModelController>(*group);
    }
    // The models are reached through the controller, so widgets built on them must be destroyed
    // before the scene. The tests get this by declaring the scene first.
    ui::HandMatrixGroupModel* model() const { return controller->GetMatrixGroupModel(); }
    ui::StatsModel* stats() const { return controller->GetStatsModel(); }
};

// Delivers the event synchronously, so its effects can be checked right after the call. The
// position is local to the target. The button is the one that changed and the buttons are those
// held afterwards: a press names the left button in both, a move has no button but the left one
// held, a release has the left button and none held.
void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The result is in viewport coordinates, as visualRect gives them, so events at this point must be
// sent to the view's viewport and not to the view itself. The view must already have its final
// size.
QPoint cellCentre(ui::HandMatrixView* view, int row, int column) {
    return view->visualRect(view->model()->index(row, column)).center();
}

}  // namespace

// Lets QTest store the optional in a data column and fetch it again. The macro must stand at
// global scope and before the first use of the type as a column.
Q_DECLARE_METATYPE(std::optional<double>)

class HandMatrixHoverTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row, so a matrix size or dark mode
    // stored by one row cannot reach the next.
    void init() { testSupport::clearSettings(); }

    // The three statistics lines of both widgets over plain ranges in known states.
    void statsLines_data() {
        QTest::addColumn<QString>("rangeText");
        QTest::addColumn<QString>("board");
        QTest::addColumn<double>("overridingCombinations");  // < 0: none
        QTest::addColumn<QString>("discounted");
        QTest::addColumn<QString>("undiscounted");
        QTest::addColumn<QString>("discountedShare");
        QTest::addColumn<QString>("undiscountedShare");
        // Four aces form 6 pairs; 6 of all 1326 two-card combinations is 0.45 %, shown as 0.5.
        QTest::newRow("aces") << "AA"
                              << "" << -1.0 << "6.0"
                              << "6.0"
                              << "0.5"
                              << "0.5";
        // The ace on the board leaves three aces and so 3 pairs. The share stays relative to all
        // 1326 combinations: 3 / 1326 is 0.23 %, shown as 0.2, whereas dividing by the 1176
        // combinations of the 49 remaining cards would show 0.3.
        QTest::newRow("aces on an ace") << "AA"
                                        << "AhKd7c" << -1.0 << "3.0"
                                        << "6.0"
                                        << "0.2"
                                        << "0.5";
        // 6 aces plus half of 6 kings make 9 combinations, 0.68 % of 1326. Weights therefore count
        // in the undiscounted figures too; only the board is left out of those.
        QTest::newRow("weighted") << "AA,[50]KK[/50]"
                                  << "" << -1.0 << "9.0"
                                  << "9.0"
                                  << "0.7"
                                  << "0.7";
        // The override replaces the discounted count and the share derived from it, 12.5 / 1326 =
        // 0.94 %, while the undiscounted figures still come from the range.
        QTest::newRow("overridden") << "AA"
                                    << "" << 12.5 << "12.5"
                                    << "6.0"
                                    << "0.9"
                                    << "0.5";
        // Nothing to count must print as plain zeros.
        QTest::newRow("empty") << ""
                               << "" << -1.0 << "0.0"
                               << "0.0"
                               << "0.0"
                               << "0.0";
    }

    // Both widgets are built without a matrix model, which they must accept, and before the board
    // or the override is set. The labels compared at the end therefore show that open widgets
    // follow later changes.
    void statsLines() {
        QFETCH(QString, rangeText);
        QFETCH(QString, board);
        QFETCH(double, overridingCombinations);
        QFETCH(QString, discounted);
        QFETCH(QString, undiscounted);
        QFETCH(QString, discountedShare);
        QFETCH(QString, undiscountedShare);

        backend::range::HandRange range;
        setHoverRange(range, rangeText.toStdString());
        ui::StatsModel stats(&range);
        HandMatrixHoverFastWidget fast(nullptr, &stats, false);
        HandMatrixHoverWidget hover(nullptr, &stats, false);
        // Changes reach both widgets through numbersChanged.
        if (!board.isEmpty()) stats.SetBoard(board.toStdString());
        // A negative column value means that no override is set; 0 would be a real override.
        if (overridingCombinations >= 0)
            stats.SetOverridingDiscountedCombinations(overridingCombinations);

        QCOMPARE(fast.GetCombinationsLabel()->text(), combinationsText(discounted, undiscounted));
        QCOMPARE(hover.GetCombinationsLabel()->text(), combinationsText(discounted, undiscounted));
        // The fetched column named rangeText hides the helper function of the same name, hence the
        // leading :: in these two calls.
        QCOMPARE(fast.GetRangeLabel()->text(),
                 ::rangeText("Range size", discountedShare, undiscountedShare));
        QCOMPARE(hover.GetRangeLabel()->text(),
                 ::rangeText("Percentage", discountedShare, undiscountedShare));
        QCOMPARE(hover.GetHintLabel()->text(),
                 QString("<i>Hold down ALT key to keep hover open</i>"));
        // The model was given a bare range with no tree node, so there is no parent to take a
        // percentage of and the label is not created at all.
        QVERIFY(fast.GetParentLabel() == nullptr);
        QVERIFY(hover.GetParentLabel() == nullptr);
    }

    // The grey "undiscounted" figures read as secondary text on both backgrounds a content
    // stands on (the window colour of the EV/FE tree's pop-over, the base of the pop-over frame),
    // also once the theme has changed under an open pop-over; the light theme keeps its grey.
    void undiscountedReadsInBothThemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // The widgets are built under the light style and the row's theme is applied afterwards, so
    // the dark row passes only if the existing labels rewrite the colour embedded in their text.
    void undiscountedReadsInBothThemes() {
        QFETCH(bool, dark);
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
        backend::range::HandRange range;
        setHoverRange(range, "AA,KK");
        ui::StatsModel stats(&range);
        HandMatrixHoverFastWidget fast(nullptr, &stats, false);
        HandMatrixHoverWidget hover(nullptr, &stats, false);
        // The stored setting and the applied style are switched together, before the palette and
        // the label texts are read.
        ui::settingsHelper::memorizeDarkMode(dark);
        ui::styleHelper::applyStyle(dark ? ui::styleHelper::Dark : ui::styleHelper::Light);
        const QPalette palette = QApplication::palette();
        // Captures the colour from the label's markup. The palette alone would not do, since the
        // grey is written into the rich text.
        const QRegularExpression colour(QStringLiteral("color:(#[0-9a-fA-F]{6})"));
        QStringList seen;
        for (const QLabel* label : {fast.GetCombinationsLabel(), fast.GetRangeLabel(),
                                    hover.GetCombinationsLabel(), hover.GetRangeLabel()}) {
            const QRegularExpressionMatch match = colour.match(label->text());
            QVERIFY2(match.hasMatch(), qPrintable(label->text()));
            seen << match.captured(1);
            for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
                const double ratio =
                    testSupport::contrastRatio(QColor(match.captured(1)), palette.color(role));
                QVERIFY2(ratio >= ui::styleHelper::secondaryTextContrast,
                         qPrintable(QStringLiteral("%1 on %2: %3")
                                        .arg(match.captured(1), palette.color(role).name())
                                        .arg(ratio)));
            }
        }
        // The application style outlives this test, and the other tests compare against the light
        // grey, so the light style is put back.
        testSupport::clearSettings();
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
        // filter keeps the entries containing the light grey; equal sizes mean that all four
        // labels use it. For the dark theme only the contrast is demanded, not a particular
        // colour.
        if (!dark) QCOMPARE(seen.filter(QStringLiteral("#515151")).size(), seen.size());
    }

    // The parent line: created on first need at position 4, above the equity or hint line, and
    // kept there while hidden and shown again; the overriding title only in the fast widget.
    void parentLine() {
        backend::range::Tree tree;
        auto* top = tree.GetRoot().AddChild<TreeRangeNode>("Top", false, kColour);
        setHoverRange(top->GetRange(), "AA,KK");
        // This node sits directly under the root, which has no range, so neither widget has a
        // parent label yet.
        ui::StatsModel stats(top);
        HandMatrixHoverFastWidget fast(nullptr, &stats, false);
        HandMatrixHoverWidget hover(nullptr, &stats, false);
        QVERIFY(fast.GetParentLabel() == nullptr);

        auto* group = top->AddChild<TreeRangeNode>("Group", false, kColour);
        setHoverRange(group->GetRange(), "AA");
        // Switching the node alone must create the labels: 6 combinations of aces out of the
        // parent's 12 give 50.0 %.
        stats.SetRangeNode(group);
        QVERIFY(fast.GetParentLabel() != nullptr);
        QVERIFY(hover.GetParentLabel() != nullptr);
        QCOMPARE(fast.GetParentLabel()->text(), QString("Percentage of Parent: <b>50.0%</b>"));
        QCOMPARE(hover.GetParentLabel()->text(), QString("Percentage of Parent: <b>50.0%</b>"));
        for (QWidget* widget : std::initializer_list<QWidget*>{&fast, &hover}) {
            QCOMPARE(widget->layout()->count(), 6);
        }
        // A layout keeps the entries of hidden widgets, so these positions can be checked while a
        // line is hidden. QCOMPARE returns from the lambda only: a mismatch is recorded as a
        // failure, but the calling test runs on to its next step.
        auto checkOrder = [&]() {
            QCOMPARE(fast.layout()->indexOf(fast.GetParentLabel()), 4);
            QCOMPARE(fast.layout()->indexOf(fast.GetEquityLabel()), 5);
            QCOMPARE(hover.layout()->indexOf(hover.GetParentLabel()), 4);
            QCOMPARE(hover.layout()->indexOf(hover.GetHintLabel()), 5);
            QCOMPARE(hover.layout()->indexOf(hover.GetRangeLabel()), 3);
        };
        checkOrder();
        // Kept to prove further down that showing the line again reuses this label. Together with
        // the unchanged count of 6 entries, this rules out a second label in the layout.
        QLabel* created = fast.GetParentLabel();

        stats.SetRangeNode(top);  // no parent range: hidden, not removed
        QVERIFY(fast.GetParentLabel()->isHidden());
        QVERIFY(hover.GetParentLabel()->isHidden());
        checkOrder();

        // The range shown is still the top one, so here the override alone brings the line back.
        // The percentage is given as a fraction: 0.1234 prints as 12.3 %.
        stats.SetOverridingParentPercentageLabel("Share of hits");
        stats.SetOverridingParentPercentage(0.1234);
        stats.Update();
        QCOMPARE(fast.GetParentLabel(), created);
        QVERIFY(!fast.GetParentLabel()->isHidden());
        QCOMPARE(fast.GetParentLabel()->text(), QString("Share of hits: <b>12.3%</b>"));
        QCOMPARE(hover.GetParentLabel()->text(), QString("Percentage of Parent: <b>12.3%</b>"));
        QCOMPARE(fast.layout()->count(), 6);
        checkOrder();
    }

    // The line is hidden for a missing, zero or non-finite equity. The column is an optional so
    // that "none" and 0.0 stay separate cases: the first clears the equity, the second sets it.
    // Shown values are fractions printed as percentages with two decimals, so 0.5725 reads 57.25.
    void equityLine_data() {
        QTest::addColumn<std::optional<double>>("equity");
        QTest::addColumn<QString>("text");  // empty: hidden
        QTest::newRow("none") << std::optional<double>() << "";
        QTest::newRow("zero") << std::optional<double>(0.0) << "";
        QTest::newRow("nan") << std::optional<double>(std::numeric_limits<double>::quiet_NaN())
                             << "";
        QTest::newRow("infinite") << std::optional<double>(std::numeric_limits<double>::infinity())
                                  << "";
        QTest::newRow("57.25") << std::optional<double>(0.5725)
                               << "Equity against other players: <b>57.25%</b>";
        QTest::newRow("full") << std::optional<double>(1.0)
                              << "Equity against other players: <b>100.00%</b>";
    }

    void equityLine() {
        QFETCH(std::optional<double>, equity);
        QFETCH(QString, text);
        backend::range::HandRange range;
        setHoverRange(range, "QQ");
        ui::StatsModel stats(&range);
        stats.SetEquity(0.25);  // shown first, so hiding is observed
        HandMatrixHoverFastWidget fast(nullptr, &stats, false);
        QVERIFY(!fast.GetEquityLabel()->isHidden());
        // Setting a value must refresh the open widget by itself; after clearing, the test calls
        // Update before it looks at the label.
        if (equity) {
            stats.SetEquity(*equity);
        } else {
            stats.ClearEquity();
            stats.Update();
        }
        if (text.isEmpty()) {
            QVERIFY(fast.GetEquityLabel()->isHidden());
        } else {
            QVERIFY(!fast.GetEquityLabel()->isHidden());
            QCOMPARE(fast.GetEquityLabel()->text(), text);
        }
    }

    // UpdateView: the stored size (or 450 x 450) goes to the matrix (fast) or the whole widget
    // (hover), and contentChanged follows.
    void updateView_data() {
        QTest::addColumn<QSize>("stored");  // invalid: nothing stored
        QTest::addColumn<QSize>("expected");
        // A default-constructed QSize is invalid, which the test reads as "store nothing"; the
        // widgets must then fall back to their own default.
        QTest::newRow("default") << QSize() << QSize(450, 450);
        QTest::newRow("stored") << QSize(300, 300) << QSize(300, 300);
    }

    void updateView() {
        QFETCH(QSize, stored);
        QFETCH(QSize, expected);
        // Must come before UpdateView, which is where the size is applied.
        if (stored.isValid()) ui::settingsHelper::memorizeHandMatrixSize(stored);
        Scene scene("AA,KK,QQ", "AA");

        HandMatrixHoverFastWidget fast(scene.model(), scene.stats(), true);
        QSignalSpy fastChanged(&fast, &HandMatrixHoverFastWidget::contentChanged);
        fast.UpdateView(QRect(0, 0, 1920, 1080));
        QCOMPARE(fastChanged.count(), 1);
        // Equal minimum and maximum sizes mean that the matrix is fixed at the expected size. The
        // lines come on top of it, so this widget grows beyond the stored height.
        QCOMPARE(fast.GetHandMatrixView()->minimumSize(), expected);
        QCOMPARE(fast.GetHandMatrixView()->maximumSize(), expected);
        QVERIFY(fast.height() > expected.height());  // matrix plus the lines

        HandMatrixHoverWidget hover(scene.model(), scene.stats(), true);
        QSignalSpy hoverChanged(&hover, &HandMatrixHoverWidget::contentChanged);
        hover.UpdateView(QRect(0, 0, 1920, 1080));
        QCOMPARE(hoverChanged.count(), 1);
        // Here the fixed size is that of the whole widget, so matrix and labels share the 450 or
        // 300 pixels.
        QCOMPARE(hover.minimumSize(), expected);
        QCOMPARE(hover.maximumSize(), expected);
        // The widget was built with true as its third argument, and the delegate must report it.
        // The next check makes sure that the view really paints with this same delegate.
        QVERIFY(hover.GetDelegate()->GetOtherGroupsGreyedOut());
        QVERIFY(qobject_cast<ui::HandMatrixItemGroupDelegate*>(
                    hover.GetHandMatrixView()->itemDelegate()) == hover.GetDelegate());
        QCOMPARE(hover.GetHandMatrixView()->GetModelKind(), ui::HandMatrixView::ModelKind::Group);
    }

    void labelSectionHeight() {
        // A range under the root: no parent line between the labels.
        backend::range::Tree tree;
        auto* top = tree.GetRoot().AddChild<TreeRangeNode>("Alone", false, kColour);
        setHoverRange(top->GetRange(), "AA,KK");
        ui::HandRangeModelController controller(*top);
        HandMatrixHoverWidget hover(controller.GetMatrixGroupModel(), controller.GetStatsModel(),
                                    false);
        QVERIFY(hover.GetParentLabel() == nullptr);
        hover.UpdateView(QRect());
        // The label geometry is read below, so the widget has to be shown and exposed first;
        // before that its layout may not have been carried out.
        hover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hover));
        // The labels' section spans from the matrix's bottom edge to the hint's bottom edge.
        const int span = hover.GetHintLabel()->geometry().bottom() -
                         hover.GetHandMatrixView()->geometry().bottom();
        QCOMPARE(hover.GetLabelSectionHeight(), span);
        // The section holds the combinations, range and hint lines, and what lies between them has
        // to count as well.
        QVERIFY(hover.GetLabelSectionHeight() > 3 * hover.GetRangeLabel()->height());
    }

    // A click and a drag paint the range through the embedded matrix; each release is re-emitted
    // once.
    void paintingInTheMatrix() {
        // The group starts empty, so each combination counted later was painted by the test.
        Scene scene("AA,KK,QQ,AKs,AQs,AJs", "");
        HandMatrixHoverWidget hover(scene.model(), scene.stats(), false);
        QSignalSpy released(&hover, &HandMatrixHoverWidget::mouseReleasedOnHandMatrixView);
        hover.UpdateView(QRect());
        hover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hover));
        ui::HandMatrixView* view = hover.GetHandMatrixView();
        // Item views receive their mouse events on the viewport, and cellCentre gives its
        // coordinates.
        QWidget* viewport = view->viewport();

        // Row 0, column 0 is the pair of aces, worth 6 combinations.
        const QPoint aces = cellCentre(view, 0, 0);
        sendMouse(viewport, QEvent::MouseButtonPress, aces, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, aces, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(released.count(), 1);
        QCOMPARE(scene.group->GetRange().GetCombinations(), 6.0);
        QVERIFY(hover.GetCombinationsLabel()->text().startsWith("Combinations: <b>6.0</b>"));

        // Drag along the top row from AKs to AJs.
        sendMouse(viewport, QEvent::MouseButtonPress, cellCentre(view, 0, 1), Qt::LeftButton,
                  Qt::LeftButton);
        // The moves stop in each cell on the way, so AQs is passed through and not jumped over.
        sendMouse(viewport, QEvent::MouseMove, cellCentre(view, 0, 2), Qt::NoButton,
                  Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, cellCentre(view, 0, 3), Qt::NoButton,
                  Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, cellCentre(view, 0, 3), Qt::LeftButton,
                  Qt::NoButton);
        // The count runs on from the click: the drag over three cells adds one signal, not three.
        QCOMPARE(released.count(), 2);
        // The 6 aces remain and each of the three suited hands adds 4 combinations, 18 in all.
        QCOMPARE(scene.group->GetRange().GetCombinations(), 6.0 + 3 * 4.0);
        QVERIFY(hover.GetCombinationsLabel()->text().startsWith("Combinations: <b>18.0</b>"));
    }

    // Hiding must stay silent and only closing may signal. The spies watch across both phases, so
    // the zero counts cover the hide and the final ones the close. The widgets live on the stack,
    // so closing must not delete them.
    void closedOnCloseNotOnHide() {
        Scene scene("AA", "AA");
        HandMatrixHoverFastWidget fast(scene.model(), scene.stats(), false);
        HandMatrixHoverWidget hover(scene.model(), scene.stats(), false);
        QSignalSpy fastClosed(&fast, &HandMatrixHoverFastWidget::closed);
        QSignalSpy hoverClosed(&hover, &HandMatrixHoverWidget::closed);
        fast.show();
        hover.show();
        fast.hide();
        hover.hide();
        QCOMPARE(fastClosed.count(), 0);
        QCOMPARE(hoverClosed.count(), 0);
        fast.show();
        hover.show();
        fast.close();
        hover.close();
        QCOMPARE(fastClosed.count(), 1);
        QCOMPARE(hoverClosed.count(), 1);
    }

    // Opened through the hover filter, the pop-over shows the range's own statistics.
    void throughTheHoverFilter() {
        Scene scene("AA,KK,QQ,JJ", "AA,[50]KK[/50]");
        scene.controller->SetBoard("Ah7c2d");
        QWidget anchor;
        anchor.resize(200, 100);
        // The filter has the anchor as its parent and is deleted with it. The factory passes its
        // parent argument on to each pop-over it makes, so that the pop-over is owned by that
        // parent.
        auto* filter = new ui::WidgetToolTipEventFilter(
            [&scene](QWidget* parent, const QPoint&) -> ui::WidgetToolTipBase* {
                return new HandMatrixHoverWidget(scene.model(), scene.stats(), false, parent);
            },
            &anchor);
        anchor.installEventFilter(filter);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        // Opens the pop-over directly, without waiting for a hover delay. Both arguments are the
        // same point, first local to the anchor and then on the screen.
        filter->createToolTip(QPoint(10, 10), anchor.mapToGlobal(QPoint(10, 10)));
        QWidget* window = filter->GetCurrentToolTip();
        QVERIFY(window != nullptr);
        // The window the filter reports is searched for the content, since the widget made by the
        // factory is expected inside it.
        auto* content = window->findChild<HandMatrixHoverWidget*>();
        QVERIFY(content != nullptr);
        const ui::StatsModel* stats = scene.stats();
        // 3 live aces plus half of 6 kings; 15 of the parent's 21 live combinations.
        QCOMPARE(stats->GetDiscountedCombinations(), 6.0);
        // The undiscounted count ignores the board: 6 aces plus half of 6 kings is 9. As shares of
        // 1326, the 6 live and 9 undiscounted combinations read 0.5 and 0.7 %.
        QCOMPARE(content->GetCombinationsLabel()->text(), combinationsText("6.0", "9.0"));
        QCOMPARE(content->GetRangeLabel()->text(), rangeText("Percentage", "0.5", "0.7"));
        QVERIFY(content->GetParentLabel() != nullptr);
        // With one ace on the board the parent keeps 3 aces and 6 each of kings, queens and jacks,
        // 21 in all. The group's weighted 6 of them print as 28.6 %.
        QCOMPARE(content->GetParentLabel()->text(),
                 QString("Percentage of Parent: <b>%1%</b>")
                     .arg(QString::number(6.0 / 21.0 * 100, 'f', 1)));
        // The pop-over works on the scene's own model, not on a copy of it.
        QCOMPARE(content->GetHandMatrixView()->model(), scene.model());
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
CORVANE_QTEST_MAIN(HandMatrixHoverTest)
#include "handMatrixHoverTest.moc"

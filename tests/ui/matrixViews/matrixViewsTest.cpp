// The hand-matrix view and the suit table view: painting with the mouse, modifier lines, the
// right-button setting, hover only while inputs are disabled, the suit pop-over and the style
// switch.

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>
#include <set>
#include <string>

#include "support/qtTestMain.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixSimpleModel.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handMatrix/suitHoverWidget.h"
#include "ui/view/handMatrix/suitTableItemDelegates.h"
#include "ui/view/toolTip/widgetToolTipEventFilter.h"

using matrixTest::classIndex;
using matrixTest::columnOf;
using matrixTest::Family;
using matrixTest::rowOf;
using ui::HandMatrixGroupModel;
using ui::HandMatrixView;

namespace {

// The Fixture resizes its view to 455 x 455 pixels, and 455 / 13 columns gives 35. The points
// computed below hit the intended cells only while these two sizes agree.
constexpr int kCell = 35;

// Columns run along x and rows along y, so the arguments swap places. Row 1, column 2 gives (2 *
// 35 + 17, 35 + 17) = (87, 52), in viewport coordinates.
QPoint centreOf(int row, int column) {
    return QPoint(column * kCell + kCell / 2, row * kCell + kCell / 2);
}

// Lets tests name a cell by its label: "AKs" lies in row 0, column 1 and becomes the point (52,
// 17).
QPoint centreOf(const std::string& handClass) {
    const int index = classIndex(handClass);
    return centreOf(rowOf(index), columnOf(index));
}

// As in Qt's own events, button is the one that caused the event and buttons are those held after
// it. A move therefore passes NoButton as the cause, and a release leaves its button out of the
// held ones.
void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, modifiers);
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack and
    // callers may check the result on the next line.
    QApplication::sendEvent(target, &event);
}

// One stroke: press at the first point, move through the others, release at the last.
void stroke(QWidget* viewport, const std::vector<QPoint>& points,
            Qt::MouseButton button = Qt::LeftButton,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // At least one point is needed, because front() and back() are read without a check.
    sendMouse(viewport, QEvent::MouseButtonPress, points.front(), button, button, modifiers);
    // Starts at the second point, as the press already used the first. A single point gives a
    // press and a release with no move between them.
    for (std::size_t k = 1; k < points.size(); ++k) {
        sendMouse(viewport, QEvent::MouseMove, points[k], Qt::NoButton, button, modifiers);
    }
    sendMouse(viewport, QEvent::MouseButtonRelease, points.back(), button, Qt::NoButton, modifiers);
}

// A stroke of one point, so press and release meet the same cell. The modifiers come before the
// button here, the other way round from stroke().
void click(QWidget* viewport, const std::string& handClass,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::MouseButton button = Qt::LeftButton) {
    stroke(viewport, {centreOf(handClass)}, button, modifiers);
}

// The labels of every selected cell.
std::set<std::string> selectedClasses(const HandMatrixGroupModel& model) {
    // A sorted set makes comparisons independent of the order in which cells were selected or are
    // scanned.
    std::set<std::string> selected;
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 13; ++column) {
            const QModelIndex index = model.index(row, column);
            if (model.IsSelected(index)) {
                selected.insert(model.GetItem(row, column).label.toStdString());
            }
        }
    }
    return selected;
}

// The labels of every class whose text holds the rank.
std::set<std::string> classesHolding(char rank) {
    // Ranks run from high to low, so a smaller position means a higher card; the label building
    // below relies on this.
    const std::string ranks = "AKQJT98765432";
    std::set<std::string> classes;
    for (std::size_t a = 0; a < ranks.size(); ++a) {
        for (std::size_t b = 0; b < ranks.size(); ++b) {
            // Keeps only combinations in which at least one card has the wanted rank.
            if (ranks[a] != rank && ranks[b] != rank) continue;
            if (a == b) {
                classes.insert(std::string(2, ranks[a]));
            } else {
                // The higher card comes first in a label whichever loop found it. With 'T', both
                // (0, 4) and (4, 0) give "ATs" and "ATo", and the set drops the repeats: one pair
                // plus 12 * 2 others makes 25 classes.
                const std::size_t high = std::min(a, b);
                const std::size_t low = std::max(a, b);
                classes.insert(std::string{ranks[high], ranks[low], 's'});
                classes.insert(std::string{ranks[high], ranks[low], 'o'});
            }
        }
    }
    return classes;
}

// A view of 455 x 455 pixels (35-pixel cells) on a group model of one colour group.
struct Fixture {
    // Member order matters: the model is built on a range node of the family, and the view shows
    // the model. Destruction runs backwards, so the tester and the view go before the model, and
    // the model before the family.
    Family family{1};
    HandMatrixGroupModel model{family.groups[0]};
    HandMatrixView view;
    // Owned by the view as its QObject parent; setItemDelegate() does not take ownership, and this
    // pointer is only for the tests to look at.
    ui::HandMatrixItemGroupDelegate* delegate = new ui::HandMatrixItemGroupDelegate(&view);
    std::unique_ptr<QAbstractItemModelTester> tester = matrixTest::attachTester(&model);

    Fixture() {
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(455, 455);
        view.show();
        // Qt holds back resize events for a hidden widget until it is shown, so the tests start
        // only after the window is up and the cells have their size.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    // An item view receives its mouse events on the viewport, so strokes go there and not to the
    // view itself.
    QWidget* viewport() { return view.viewport(); }
};

// Counts the style updates the style switch hands to a matrix delegate.
class CountingDelegate : public ui::HandMatrixItemDelegateBase {
public:
    using HandMatrixItemDelegateBase::HandMatrixItemDelegateBase;
    // Replaces the base version without calling it, so only the number of calls is observed.
    void UpdateStyle() override { ++updates; }
    int updates = 0;
};

// Returns null when the view has no tool tip filter, when no tool tip is open, or when the open
// one holds no suit hover. The result belongs to the tool tip and must not be deleted by the
// caller.
ui::SuitHoverWidget* hoverOf(const HandMatrixView& view) {
    const auto* filter = view.findChild<ui::WidgetToolTipEventFilter*>();
    if (filter == nullptr || filter->GetCurrentToolTip() == nullptr) {
        return nullptr;
    }
    return filter->GetCurrentToolTip()->findChild<ui::SuitHoverWidget*>();
}

// Goes to the view, unlike the strokes, which go to its viewport.
void sendToolTip(HandMatrixView& view, QPoint position) {
    QHelpEvent event(QEvent::ToolTip, position, view.mapToGlobal(position));
    QApplication::sendEvent(&view, &event);
}

}  // namespace

namespace QTest {
// Lets a failing QCOMPARE print both sets, for example "AA AKs ". The specialization has to stand
// before the first comparison of such sets, or the general template would already be in use.
template <>
char* toString(const std::set<std::string>& classes) {
    QByteArray text;
    for (const std::string& handClass : classes) {
        text += QByteArray::fromStdString(handClass) + ' ';
    }
    // QTest frees the returned text with delete[], so it must be a copy made by qstrdup and not a
    // pointer into the local byte array.
    return qstrdup(text.constData());
}
}  // namespace QTest

// Each test builds its own views and models, so selections do not carry over. What the tests do
// share is the stored settings and the application style.
class MatrixViewsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this before each test function and each data row. Without it, the right-button
    // setting switched on by one test would change strokes in later ones.
    void init() { testSupport::clearSettings(); }

    void constructionAndGeometry() {
        Fixture f;
        QVERIFY(f.view.horizontalHeader()->isHidden());
        QVERIFY(f.view.verticalHeader()->isHidden());
        QVERIFY(!f.view.showGrid());
        QVERIFY(f.view.viewport()->testAttribute(Qt::WA_Hover));
        // Checked on its own because sendMouse() delivers moves directly; the other tests would
        // pass without tracking, while a real mouse would then send no moves unless a button is
        // held.
        QVERIFY(f.view.hasMouseTracking());
        QCOMPARE(f.view.GetModelKind(), HandMatrixView::ModelKind::Group);
        QCOMPARE(f.delegate->GetMatrixSize(), QSize(455, 455));
        for (int k = 0; k < 13; ++k) {
            QCOMPARE(f.view.rowHeight(k), kCell);
            QCOMPARE(f.view.columnWidth(k), kCell);
        }
        QCOMPARE(f.view.maximumWidth(), 455);
        // Created after the fixture has taken its first size, so only the resize below is counted.
        QSignalSpy resized(&f.view, &HandMatrixView::resized);
        f.view.resize(300, 260);
        QTRY_COMPARE(resized.count(), 1);
        QCOMPARE(resized.at(0).at(0).toSize(), f.view.size());
        // The smaller side decides: 260 / 13 = 20, although the width of 300 would allow 23. The
        // maximum width then follows the cells, 13 * 20 = 260.
        QCOMPARE(f.view.rowHeight(0), 20);
        QCOMPARE(f.view.columnWidth(12), 20);
        QCOMPARE(f.view.maximumWidth(), 260);
    }

    void clickTogglesAndDragPaints() {
        Fixture f;
        // Counts one signal per stroke, however many cells it crosses: two clicks and two drags
        // make the 4 checked at the end.
        QSignalSpy released(&f.view, &HandMatrixView::mouseReleased);
        click(f.viewport(), "AKs");
        QCOMPARE(selectedClasses(f.model), std::set<std::string>{"AKs"});
        QCOMPARE(released.count(), 1);
        click(f.viewport(), "AKs");
        QVERIFY(selectedClasses(f.model).empty());
        // A drag from an unselected cell selects every cell crossed ...
        stroke(f.viewport(), {centreOf("AA"), centreOf("AKs"), centreOf("AQs"), centreOf("KQs")});
        QCOMPARE(selectedClasses(f.model), (std::set<std::string>{"AA", "AKs", "AQs", "KQs"}));
        // ... and one from a selected cell unselects, even across unselected ones.
        stroke(f.viewport(), {centreOf("AQs"), centreOf("AJs"), centreOf("AKs")});
        // The first cell, AQs, was selected and so sets the whole stroke to unselecting. AJs was
        // not selected and stays that way instead of being toggled; AA and KQs are not touched.
        QCOMPARE(selectedClasses(f.model), (std::set<std::string>{"AA", "KQs"}));
        QCOMPARE(released.count(), 4);
    }

    void modifierLines_data() {
        QTest::addColumn<QString>("handClass");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("expected");
        // Shift on a suited hand runs left along its row, keeping the high card and raising the
        // other until the pair is reached.
        QTest::newRow("Shift on ATs")
            << "ATs" << int(Qt::ShiftModifier) << QStringList{"ATs", "AJs", "AQs", "AKs", "AA"};
        // An offsuit hand runs up its column instead, to the same pair.
        QTest::newRow("Shift on ATo")
            << "ATo" << int(Qt::ShiftModifier) << QStringList{"ATo", "AJo", "AQo", "AKo", "AA"};
        // A pair climbs the main diagonal up to AA.
        QTest::newRow("Shift on 99")
            << "99" << int(Qt::ShiftModifier) << QStringList{"99", "TT", "JJ", "QQ", "KK", "AA"};
        // Control runs diagonally up and left, raising both cards by one rank per step until the
        // ace is reached.
        QTest::newRow("Control on T9s")
            << "T9s" << int(Qt::ControlModifier) << QStringList{"T9s", "JTs", "QJs", "KQs", "AKs"};
        // Already in the top row, so there is no step to take and only the clicked cell is
        // selected.
        QTest::newRow("Control on A5s") << "A5s" << int(Qt::ControlModifier) << QStringList{"A5s"};
        QTest::newRow("Control on A2o") << "A2o" << int(Qt::ControlModifier) << QStringList{"A2o"};
        // One step from the left edge: K2o becomes A3o, and the line ends there.
        QTest::newRow("Control on K2o")
            << "K2o" << int(Qt::ControlModifier) << QStringList{"K2o", "A3o"};
    }
    void modifierLines() {
        QFETCH(QString, handClass);
        QFETCH(int, modifiers);
        QFETCH(QStringList, expected);
        Fixture f;
        // The modifiers travel through the data table as a plain int and are turned back into
        // flags here.
        click(f.viewport(), handClass.toStdString(), Qt::KeyboardModifiers(modifiers));
        std::set<std::string> want;
        for (const QString& text : expected) want.insert(text.toStdString());
        QCOMPARE(selectedClasses(f.model), want);
    }

    // Row and column together: on a pair, every hand holding its rank; elsewhere the 25 cells
    // of the row and the column.
    void shiftAndControlSelectRowAndColumn() {
        for (const std::string pair : {"TT", "AA", "22"}) {
            // A new fixture for each pair, as selections would otherwise add up. AA and 22 are the
            // corners of the matrix, TT lies inside it.
            Fixture f;
            click(f.viewport(), pair, Qt::ShiftModifier | Qt::ControlModifier);
            QCOMPARE(selectedClasses(f.model), classesHolding(pair[0]));
        }
        Fixture f;
        click(f.viewport(), "T9s", Qt::ShiftModifier | Qt::ControlModifier);
        const std::set<std::string> selected = selectedClasses(f.model);
        // 13 cells of the row plus 13 of the column, less T9s itself, which lies in both. Row
        // cells hold a ten and column cells a nine.
        QCOMPARE(selected.size(), std::size_t(25));
        for (const std::string& handClass : selected) {
            QVERIFY(handClass.find('T') != std::string::npos ||
                    handClass.find('9') != std::string::npos);
        }
    }

    void rightButtonSetting() {
        Fixture f;
        stroke(f.viewport(), {centreOf("AA"), centreOf("KK")});
        QCOMPARE(selectedClasses(f.model), (std::set<std::string>{"AA", "KK"}));
        // Setting off: a right-button drag changes nothing.
        stroke(f.viewport(), {centreOf("AA"), centreOf("KK"), centreOf("QQ")}, Qt::RightButton);
        QCOMPARE(selectedClasses(f.model), (std::set<std::string>{"AA", "KK"}));

        // Setting on: right unselects, left selects, decided at every event.
        ui::settingsHelper::memorizeUnselectItemsWithRightMouseButton(true);
        stroke(f.viewport(), {centreOf("AA"), centreOf("KK")}, Qt::RightButton);
        QVERIFY(selectedClasses(f.model).empty());
        // The left press selects QQ and the move with the left button selects JJ.
        sendMouse(f.viewport(), QEvent::MouseButtonPress, centreOf("QQ"), Qt::LeftButton,
                  Qt::LeftButton);
        sendMouse(f.viewport(), QEvent::MouseMove, centreOf("JJ"), Qt::NoButton, Qt::LeftButton);
        // With both buttons held the left one wins, so TT is selected.
        sendMouse(f.viewport(), QEvent::MouseMove, centreOf("TT"), Qt::NoButton,
                  Qt::LeftButton | Qt::RightButton);
        // Only the right button is left, so going back to QQ unselects it within the same stroke.
        // JJ and TT remain.
        sendMouse(f.viewport(), QEvent::MouseMove, centreOf("QQ"), Qt::NoButton, Qt::RightButton);
        sendMouse(f.viewport(), QEvent::MouseButtonRelease, centreOf("QQ"), Qt::RightButton,
                  Qt::NoButton);
        QCOMPARE(selectedClasses(f.model), (std::set<std::string>{"JJ", "TT"}));
    }

    void disabledInputsOnlyHover() {
        Fixture f;
        f.view.SetInputsEnabled(false);
        stroke(f.viewport(), {centreOf("AKs"), centreOf("QJo")});
        QVERIFY(selectedClasses(f.model).empty());
        // The hover follows the stroke, so the suit table ends on the last cell entered.
        QCOMPARE(f.model.GetSuitInfoTableModel()->GetIndex(), classIndex("QJo"));
        // Moves without a button hover as well while inputs are enabled.
        f.view.SetInputsEnabled(true);
        QSignalSpy moved(&f.view, &HandMatrixView::mouseMoved);
        // No button is held, which makes this a hover: the suit table moves to 72o and the
        // selection stays empty.
        sendMouse(f.viewport(), QEvent::MouseMove, centreOf("72o"), Qt::NoButton, Qt::NoButton);
        QCOMPARE(f.model.GetSuitInfoTableModel()->GetIndex(), classIndex("72o"));
        QVERIFY(selectedClasses(f.model).empty());
        QCOMPARE(moved.count(), 1);
    }

    void toolTipOpensSuitHoverOfTheModelsStyle() {
        Fixture f;
        sendMouse(f.viewport(), QEvent::MouseMove, centreOf("AKs"), Qt::NoButton, Qt::NoButton);
        sendToolTip(f.view, centreOf("AKs"));
        ui::SuitHoverWidget* hover = hoverOf(f.view);
        QVERIFY(hover != nullptr);
        QCOMPARE(hover->GetDisplayStyle(), ui::SuitHoverWidget::Group);
        QVERIFY(qobject_cast<ui::SuitInfoTableGroupItemDelegate*>(hover->GetSuitTableDelegate()));
        // The pop-over shows the model's own suit table and not a copy, so it follows the hovered
        // hand. The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(hover->GetSuitTableView()->model(),
                 static_cast<QAbstractItemModel*>(f.model.GetSuitInfoTableModel()));

        // Greyed-out groups reach the pop-overs created afterwards.
        f.view.SetOtherGroupsGreyedOut(true);
        // Created without a parent, so the test owns the widget and deletes it below.
        auto* created = f.view.createToolTipWidget(nullptr, QPoint());
        auto* groupHover = qobject_cast<ui::SuitHoverWidget*>(created);
        QVERIFY(groupHover != nullptr);
        QVERIFY(static_cast<ui::SuitInfoTableGroupItemDelegate*>(groupHover->GetSuitTableDelegate())
                    ->GetOtherGroupsGreyedOut());
        delete created;

        // The equity look takes precedence here over the group look, although the model is still a
        // group model.
        f.view.ShowEquity(true);
        std::unique_ptr<ui::WidgetToolTipBase> equity(f.view.createToolTipWidget(nullptr, {}));
        QCOMPARE(qobject_cast<ui::SuitHoverWidget*>(equity.get())->GetDisplayStyle(),
                 ui::SuitHoverWidget::Equity);

        // A plain model gives the plain look.
        backend::range::HandRange range;
        ui::HandMatrixSimpleModel simple(&range);
        HandMatrixView plainView;
        plainView.setModel(&simple);
        std::unique_ptr<ui::WidgetToolTipBase> plain(plainView.createToolTipWidget(nullptr, {}));
        QCOMPARE(qobject_cast<ui::SuitHoverWidget*>(plain.get())->GetDisplayStyle(),
                 ui::SuitHoverWidget::Simple);

        // Without a model kind there is no pop-over.
        Fixture base;
        // Sets the model without recording its kind. The view then has data to show but no basis
        // for choosing a pop-over style.
        base.view.setModelBase(&base.model);
        QCOMPARE(base.view.GetModelKind(), HandMatrixView::ModelKind::None);
        QVERIFY(base.view.createToolTipWidget(nullptr, {}) == nullptr);
        sendToolTip(base.view, centreOf("AQs"));
        QVERIFY(hoverOf(base.view) == nullptr);
        HandMatrixView empty;
        QVERIFY(empty.createToolTipWidget(nullptr, {}) == nullptr);
    }

    void selectItemsWithoutModelDoNothing() {
        HandMatrixView view;
        view.selectItem(QModelIndex(), true);  // must not crash
        Fixture f;
        // The selection is the rectangle from row 0, column 0 to row 0, column 2, which covers AA,
        // AKs and AQs.
        f.view.selectItems(QItemSelection(f.model.index(0, 0), f.model.index(0, 2)), true);
        QCOMPARE(selectedClasses(f.model), (std::set<std::string>{"AA", "AKs", "AQs"}));
        f.view.selectItem(f.model.index(0, 1), false);
        QCOMPARE(selectedClasses(f.model), (std::set<std::string>{"AA", "AQs"}));
    }

    // The painted view: a held cell in its group's colours, the hovered cell gold.
    void paintedViewShowsGroupsAndHover() {
        Fixture f;
        f.family.groups[0]->GetRange().AddSuits(classIndex("AA"), 0xFFFF, 1000);
        // The range was changed directly and not through the model, so the model has to be told to
        // read it again before painting.
        f.model.UpdateRangeNode();
        // Sent by hand so that the test does not depend on the real pointer; the old position (-1,
        // -1) lies outside the widget.
        QHoverEvent hover(QEvent::HoverMove, centreOf("KQs"), QPoint(-1, -1));
        QApplication::sendEvent(f.viewport(), &hover);
        const QImage image = f.viewport()->grab().toImage();
        // Accepts a colour whose channels each lie between those of the two ends, in either order,
        // with a margin of 3. Red between 40 and 20 passes from 17 to 43. This allows for a colour
        // gradient across the cell.
        const auto within = [](const QColor& c, const QColor& a, const QColor& b) {
            const auto in = [](int v, int x, int y) {
                return v >= std::min(x, y) - 3 && v <= std::max(x, y) + 3;
            };
            return in(c.red(), a.red(), b.red()) && in(c.green(), a.green(), b.green()) &&
                   in(c.blue(), a.blue(), b.blue());
        };
        // Family colours of the first group: (40, 250, 120) to half of it.
        const QColor aces = image.pixelColor(5, 25);
        QVERIFY2(within(aces, QColor(40, 250, 120), QColor(20, 125, 60)), qPrintable(aces.name()));
        // KQs is row 1, column 2, with its centre at (87, 52). The offset gives (75, 60), still
        // inside the cell, which spans 70 to 104 across and 35 to 69 down.
        const QPoint kqs = centreOf("KQs") + QPoint(-12, 8);
        const QColor hovered = image.pixelColor(kqs);
        QVERIFY2(within(hovered, QColor(255, 225, 64), QColor(255, 192, 0)),
                 qPrintable(hovered.name()));
    }

    void styleSwitchUpdatesMatrixDelegates() {
        HandMatrixView counted;
        auto* delegate = new CountingDelegate(&counted);
        counted.setItemDelegate(delegate);
        HandMatrixView plainDelegate;  // a QStyledItemDelegate: left alone
        ui::styleHelper::setStyledIcons(ui::styleHelper::Dark);
        // Exactly one update per switch: the total is 1 after the first and 2 after the second.
        QCOMPARE(delegate->updates, 1);
        ui::styleHelper::setStyledIcons(ui::styleHelper::Light);
        QCOMPARE(delegate->updates, 2);
    }

    void suitPenViewClicksAndDrags() {
        ui::SuitSelectionTableModel pen;
        ui::SuitTableView view;
        view.setItemDelegate(new ui::SuitSelectionTableItemDelegate(&view));
        view.setModel(&pen);
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // 300 x 300 gives cells of 75 x 46 and a view fitted around them.
        QCOMPARE(view.columnWidth(0), 75);
        QCOMPARE(view.rowHeight(0), 46);
        // Four columns of 75 and four rows of 46 make 300 x 184, and the view is 2 pixels larger
        // each way. The check waits because the fitting may finish only once events have run.
        QTRY_COMPARE(view.size(), QSize(302, 186));
        QCOMPARE(view.sizeHint(), view.size());

        QSignalSpy penChanged(&pen, &ui::SuitSelectionTableModel::suitPenChanged);
        // Asks the view where the cell starts instead of multiplying sizes. The offset (30, 20)
        // lies inside a cell of 75 x 46.
        const auto cellCentre = [&](int row, int column) {
            return QPoint(view.columnViewportPosition(column) + 30,
                          view.rowViewportPosition(row) + 20);
        };
        // Everything is selected at first: a stroke from a selected cell unselects.
        stroke(view.viewport(), {cellCentre(0, 0), cellCentre(0, 1), cellCentre(1, 1)});
        // Bit row * 4 + column stands for a cell: (0, 0) is 0x0001, (0, 1) is 0x0002 and (1, 1) is
        // bit 5, 0x0020. Clearing them leaves 0xFFDC.
        QCOMPARE(pen.GetSuitPen(), 0xFFFF & ~(0x0001 | 0x0002 | 0x0020));
        QVERIFY(penChanged.count() >= 1);
        stroke(view.viewport(), {cellCentre(0, 0)});  // selects it again
        QVERIFY(pen.IsSelected(0, 0));
        // Right button with the setting off: nothing.
        stroke(view.viewport(), {cellCentre(3, 3)}, Qt::RightButton);
        QVERIFY(pen.IsSelected(3, 3));
        ui::settingsHelper::memorizeUnselectItemsWithRightMouseButton(true);
        stroke(view.viewport(), {cellCentre(3, 3)}, Qt::RightButton);
        QVERIFY(!pen.IsSelected(3, 3));

        // The suit hover's table is read-only.
        Family family(1);
        // Built on a group's range, which starts empty, so a stroke that wrote through the table
        // would show up in the last check.
        ui::SuitInfoTableModel info(family.groups[0], classIndex("AKs"));
        ui::SuitTableView hoverView;
        hoverView.setModel(&info);
        hoverView.resize(300, 186);
        hoverView.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoverView));
        QSignalSpy changed(&info, &QAbstractItemModel::dataChanged);
        stroke(hoverView.viewport(), {QPoint(10, 10), QPoint(100, 60)});
        // Both ends are checked: the model reports no change, and the range behind it is still
        // empty.
        QCOMPARE(changed.count(), 0);
        QVERIFY(family.groups[0]->GetRange().IsEmpty());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file, and
// it has to come after the class.
CORVANE_QTEST_MAIN(MatrixViewsTest)
#include "matrixViewsTest.moc"

/*
 * Drives a collapsible section and a separator line as real widgets through Qt Test, checking
 * height limits, arrow direction and painted pixels. Most tests build a fresh window around one
 * section, change its state by a mouse click or a direct call, then compare its height limits with
 * the content layout's size hint. A duration of zero lets results be compared straight after the
 * call, while a non-zero one needs polling. The closed height must be read before the section
 * opens, because the expected open height is that value plus the content height.
 */
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "support/qtTestMain.h"
#include "ui/view/styledWidgets/section.h"
#include "ui/view/styledWidgets/verticalSeparator.h"

namespace {

// A shown section with a content of two fixed-height labels; the handles a test needs.
struct SectionWindow {
    explicit SectionWindow(int duration) {
        auto* layout = new QVBoxLayout(&window);
        section = new ui::Section(QStringLiteral("Details"), duration, &window);
        layout->addWidget(section);
        layout->addStretch();
        content = new QVBoxLayout();
        for (int i = 0; i < 2; ++i) {
            auto* label = new QLabel(QStringLiteral("line %1").arg(i));
            label->setFixedHeight(40);
            content->addWidget(label);
        }
        // The layout must be on the heap: the section takes it over and deletes it when another
        // replaces it.
        section->setContentLayout(*content);
        window.resize(300, 400);
        window.show();
        button = section->findChild<QToolButton*>();
        area = section->findChild<QScrollArea*>();
        // QLabel and QScrollArea derive from QFrame too, so this search also returns them; the
        // HLine shape picks out the header line.
        for (QFrame* frame : section->findChildren<QFrame*>()) {
            if (frame->frameShape() == QFrame::HLine) {
                headerLine = frame;
            }
        }
    }
    // Computed afresh on each call, so it follows labels added later. The two labels give 2 * 40 =
    // 80, plus any spacing and margins. Not to be called once the content layout has been
    // replaced, as the pointer then dangles.
    int contentHeight() const { return content->sizeHint().height(); }

    QWidget window;
    ui::Section* section = nullptr;
    QVBoxLayout* content = nullptr;
    QToolButton* button = nullptr;
    QScrollArea* area = nullptr;
    QFrame* headerLine = nullptr;
};

}  // namespace

// Qt Test runs each private slot as a test of its own, and each builds its own widgets, so no
// state carries over.
class SectionTest : public QObject {
    Q_OBJECT

private slots:
    void startsCollapsedBesideItsHeaderLine() {
        SectionWindow view(0);
        QVERIFY(view.button && view.area && view.headerLine);
        QCOMPARE(view.button->text(), QStringLiteral("Details"));
        QCOMPARE(view.button->arrowType(), Qt::RightArrow);
        QVERIFY(view.button->isCheckable());
        QVERIFY(!view.button->isChecked());
        QVERIFY(!view.section->isExpanded());
        QCOMPARE(view.area->maximumHeight(), 0);
        QCOMPARE(view.headerLine->frameShadow(), QFrame::Sunken);
        // isVisible() is true only when the ancestors are shown as well, which is why the helper
        // shows its window.
        QVERIFY(view.headerLine->isVisible());
    }

    void withDurationZeroItOpensAndClosesAtOnce() {
        SectionWindow view(0);
        const int collapsed = view.section->maximumHeight();
        const int content = view.contentHeight();
        QVERIFY(content >= 80);

        QTest::mouseClick(view.button, Qt::LeftButton);
        QVERIFY(view.section->isExpanded());
        QCOMPARE(view.button->arrowType(), Qt::DownArrow);
        QCOMPARE(view.area->maximumHeight(), content);
        // Equal minimum and maximum pin the open height: with 30 closed and 90 of content, both
        // must be 120.
        QCOMPARE(view.section->minimumHeight(), collapsed + content);
        QCOMPARE(view.section->maximumHeight(), collapsed + content);

        QTest::mouseClick(view.button, Qt::LeftButton);
        QVERIFY(!view.section->isExpanded());
        QCOMPARE(view.button->arrowType(), Qt::RightArrow);
        QCOMPARE(view.area->maximumHeight(), 0);
        QCOMPARE(view.section->maximumHeight(), collapsed);
        QVERIFY(view.headerLine->isVisible());
    }

    void aDirectToggleMovesTheTitleButtonAlong() {
        SectionWindow view(0);
        view.section->toggle(true);
        QVERIFY(view.button->isChecked());
        QTest::mouseClick(view.button, Qt::LeftButton);  // closes, not a second open
        QVERIFY(!view.section->isExpanded());
        QCOMPARE(view.area->maximumHeight(), 0);
    }

    void withADurationItSlidesToTheEnd() {
        // The same section without animation gives the closed height.
        const int collapsed = SectionWindow(0).section->maximumHeight();
        SectionWindow view(60);
        // Even the initial closed height is polled for here, so that the slide starts from a
        // settled state.
        QTRY_COMPARE_WITH_TIMEOUT(view.section->maximumHeight(), collapsed,
                                  testSupport::kWaitBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(view.area->maximumHeight(), 0, testSupport::kWaitBoundMs);
        view.section->toggle(true);
        // Both sides are evaluated again on each poll while events are processed, which lets the
        // animation advance.
        QTRY_COMPARE_WITH_TIMEOUT(view.area->maximumHeight(), view.contentHeight(),
                                  testSupport::kWaitBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(view.section->maximumHeight(), collapsed + view.contentHeight(),
                                  testSupport::kWaitBoundMs);
        view.section->toggle(false);
        QTRY_COMPARE_WITH_TIMEOUT(view.area->maximumHeight(), 0, testSupport::kWaitBoundMs);
    }

    void newContentGivesNewHeightsInTheCurrentState() {
        SectionWindow view(0);
        const int collapsed = view.section->maximumHeight();
        view.section->toggle(true);

        // More content, then updateHeights: the open section grows by it.
        auto* label = new QLabel(QStringLiteral("more"));
        label->setFixedHeight(50);
        view.content->addWidget(label);
        view.section->updateHeights();
        QCOMPARE(view.area->maximumHeight(), view.contentHeight());
        QCOMPARE(view.section->maximumHeight(), collapsed + view.contentHeight());

        // A replacing layout takes the place of the old one, which goes.
        QPointer<QVBoxLayout> old = view.content;
        auto* replacement = new QVBoxLayout();
        auto* single = new QLabel(QStringLiteral("single"));
        single->setFixedHeight(30);
        replacement->addWidget(single);
        view.section->setContentLayout(*replacement);
        QVERIFY(old.isNull());
        // Measured on the replacement, since contentHeight() would read the deleted layout. The
        // section is still open, so the new height applies without another toggle.
        QCOMPARE(view.area->maximumHeight(), replacement->sizeHint().height());
    }

    void withoutContentOnlyTheStateChanges() {
        // No content layout is ever set, so updateHeights and toggle must both cope with its
        // absence.
        ui::Section section(QStringLiteral("Empty"), 0);
        section.updateHeights();
        section.toggle(true);
        QVERIFY(section.isExpanded());
        QCOMPARE(section.findChild<QToolButton*>()->arrowType(), Qt::DownArrow);
        section.setTitle(QStringLiteral("Renamed"));
        QCOMPARE(section.findChild<QToolButton*>()->text(), QStringLiteral("Renamed"));
    }

    void separatorDrawsOneGreyLineAcrossItsWidth() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* separator = new ui::VerticalSeparator(&window);
        layout->addWidget(separator);
        window.resize(200, separator->sizeHint().height() + 20);
        window.show();
        // Waits until the window is on screen, so the layout has given the separator its final
        // size before it is grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(separator->frameShape(), QFrame::HLine);
        const QImage image = separator->grab().toImage();
        const QColor grey(0xa0, 0xa0, 0xa0);
        const int bottom = image.height() - 1;
        int greyInBottomRow = 0;
        // Counts matching pixels against the image's own width, which can exceed the widget's on a
        // scaled display. One pixel of another colour makes the count fall short.
        for (int x = 0; x < image.width(); ++x) {
            greyInBottomRow += image.pixelColor(x, bottom) == grey ? 1 : 0;
        }
        QCOMPARE(greyInBottomRow, image.width());
        // A widget filled with grey would pass the count above, so the top row must differ.
        QVERIFY(image.pixelColor(image.width() / 2, 0) != grey);
    }
};

CORVANE_QTEST_MAIN(SectionTest)
#include "sectionTest.moc"

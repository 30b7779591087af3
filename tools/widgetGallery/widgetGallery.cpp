// Shows the small styled widgets and an instant pop-over in one window titled "Widget gallery":
// a span slider between spin boxes, a plain two-handled slider with tick marks, one styled by a
// style sheet, an open and a closed section and separators, with the pop-over open over the
// window. Closes by itself after the number of seconds given as the first argument, if any.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/view/styledWidgets/section.h"
#include "ui/view/styledWidgets/spanSlider.h"
#include "ui/view/styledWidgets/spanSliderWithSpinBoxes.h"
#include "ui/view/styledWidgets/verticalSeparator.h"
#include "ui/view/toolTip/instantOpenWidgetToolTipContentBase.h"
#include "ui/view/toolTip/instantOpenWidgetToolTipManager.h"

namespace {

// A pop-over content in the way the hover widgets build theirs: a title, a separator, lines.
class GalleryHover : public ui::InstantOpenWidgetToolTipContentBase {
public:
    GalleryHover() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("<b>AKs</b> &mdash; 4 combinations"), this));
        layout->addWidget(new ui::VerticalSeparator(this));
        layout->addWidget(new QLabel(QStringLiteral("Equity 67.3 %"), this));
        layout->addWidget(new QLabel(QStringLiteral("Weight 100 %"), this));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Widget gallery"));
    auto* layout = new QVBoxLayout(&window);

    layout->addWidget(new QLabel(QStringLiteral("Span slider between spin boxes"), &window));
    auto* spanWithSpinBoxes = new ui::SpanSliderWithSpinBoxes(0.0, 100.0, &window);
    spanWithSpinBoxes->updateLowValues(12.3);
    spanWithSpinBoxes->updateHighValues(57.0);
    layout->addWidget(spanWithSpinBoxes);

    layout->addWidget(new ui::VerticalSeparator(&window));

    layout->addWidget(new QLabel(QStringLiteral("Two-handled slider with ticks"), &window));
    auto* slider = new ui::SpanSlider(Qt::Horizontal, &window);
    slider->setRange(0, 1000);
    slider->setTickInterval(50);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setUpperValue(800);
    slider->setLowerValue(250);
    layout->addWidget(slider);

    // Style sheets for QSlider apply to both handles.
    auto* styled = new ui::SpanSlider(Qt::Horizontal, &window);
    styled->setStyleSheet(QStringLiteral(
        "QSlider::handle:horizontal {background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
        "stop:0 #eee, stop:1 #ccc);border: 1px solid #777;width: 13px;margin-top: -2px;"
        "margin-bottom: -2px;border-radius: 4px;}"));
    styled->setRange(0, 1000);
    styled->setUpperValue(600);
    styled->setLowerValue(100);
    layout->addWidget(styled);

    layout->addWidget(new ui::VerticalSeparator(&window));

    auto* section = new ui::Section(QStringLiteral("Open section"), 0, &window);
    auto* sectionContent = new QVBoxLayout();
    sectionContent->addWidget(new QLabel(QStringLiteral("First line of the section"), section));
    sectionContent->addWidget(new QLabel(QStringLiteral("Second line of the section"), section));
    section->setContentLayout(*sectionContent);
    section->toggle(true);
    layout->addWidget(section);

    auto* closedSection = new ui::Section(QStringLiteral("Closed section"), 0, &window);
    auto* closedContent = new QVBoxLayout();
    closedContent->addWidget(new QLabel(QStringLiteral("Hidden line"), closedSection));
    closedSection->setContentLayout(*closedContent);
    layout->addWidget(closedSection);
    layout->addStretch();

    window.resize(520, 420);
    window.show();

    ui::InstantOpenWidgetToolTipManager manager([] { return new GalleryHover(); },
                                                [] { return true; }, window, nullptr);
    QTimer::singleShot(200, &window, [&window, &manager] {
        manager.ShowOrMove(window.mapToGlobal(QPoint(260, 250)));
    });

    if (argc > 1) {
        QTimer::singleShot(QString::fromLocal8Bit(argv[1]).toInt() * 1000, &app,
                           &QApplication::quit);
    }
    return app.exec();
}

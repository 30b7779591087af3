// Not a test: shows the matrix views for screenshots. One window holds the opening range's
// matrix (first colour group edited, board AhKd7c) with the cell AQs hovered and its suit hover
// open, the equity matrix of "QQ+,AKs" against every hand, and the suit pen after SelectHearts.
// Run with QT_SCALE_FACTOR=2 for the 2x look; --dark for the dark style. Settings and data go to
// a temporary folder, as in the tests.

#include <QApplication>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "backend/range/element.h"
#include "support/viewerMain.h"
#include "ui/matrixViews/matrixScene.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handMatrix/suitTableItemDelegates.h"
#include "ui/view/toolTip/widgetToolTipEventFilter.h"

namespace {

QWidget* titled(const QString& title, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(title, box));
    layout->addWidget(content);
    layout->addStretch(1);
    return box;
}

}  // namespace

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv,
                                       testSupport::ViewerSetup()
                                           .HighDpi()
                                           .ApplicationName(QStringLiteral("corvane-matrix-viewer"))
                                           .StyledByViewer());
    const bool dark = app.dark();

    matrixScene::OpeningRange opening;
    matrixScene::EquityRange equity;
    ui::SuitSelectionTableModel pen;
    pen.SelectHearts();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Matrix viewer"));
    auto* layout = new QHBoxLayout(&window);

    auto* groupView = new ui::HandMatrixView(&window);
    auto* groupDelegate = new ui::HandMatrixItemGroupDelegate(groupView);
    groupView->setItemDelegate(groupDelegate);
    groupView->setModel(opening.model.get());
    groupView->setFixedSize(450, 450);
    layout->addWidget(
        titled(QStringLiteral("Opening range: Value group, board AhKd7c"), groupView, &window));

    auto* equityView = new ui::HandMatrixView(&window);
    equityView->setItemDelegate(new ui::HandMatrixItemEquityDelegate(equityView));
    equityView->setModel(equity.model.get());
    equityView->ShowEquity(true);
    equityView->setFixedSize(450, 450);
    layout->addWidget(titled(QStringLiteral("QQ+,AKs against every hand"), equityView, &window));

    auto* penView = new ui::SuitTableView(&window);
    penView->setItemDelegate(new ui::SuitSelectionTableItemDelegate(penView));
    penView->setModel(&pen);
    penView->resize(300, 186);
    penView->setMinimumSize(302, 186);
    layout->addWidget(titled(QStringLiteral("Suit pen after SelectHearts"), penView, &window));

    // The style switch as the program runs it: palette, sheet and every matrix delegate.
    testSupport::useColourMode(dark);
    window.show();

    // Hover AQs of the opening range and open its suit hover.
    QTimer::singleShot(300, [&] {
        const backend::range::Element aqs('A', 'Q', backend::range::Element::Suits::suited);
        const int row = (168 - aqs.index) / 13;
        const int column = (168 - aqs.index) % 13;
        const QRect cell = groupView->visualRect(opening.model->index(row, column));
        const QPoint centre = cell.center();
        QWidget* viewport = groupView->viewport();
        QHoverEvent hover(QEvent::HoverMove, centre, centre);
        QApplication::sendEvent(viewport, &hover);
        QMouseEvent move(QEvent::MouseMove, centre, viewport->mapToGlobal(centre), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        if (auto* filter = groupView->findChild<ui::WidgetToolTipEventFilter*>()) {
            filter->createToolTip(centre, viewport->mapToGlobal(centre));
        }
    });
    return app.exec();
}

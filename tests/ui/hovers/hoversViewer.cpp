// Not a test: shows the hover pop-overs and the range delegates for screenshots. One window holds
// the hover pop-over of a weighted colour group (with its parent line), the instant pop-over with
// an equity line, a range tree and the weight-group list painted by the range delegates, and a
// range line edit with the range name at its right end. Run with QT_SCALE_FACTOR=2 for the 2x
// look. Settings and data go to a temporary folder, as in the tests.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include "support/viewerMain.h"
#include "ui/matrixViews/matrixScene.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrixHover/handMatrixHoverWidgets.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"

namespace {

QWidget* titled(const QString& title, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("<b>") + title + QStringLiteral("</b>"), box));
    layout->addWidget(content);
    return box;
}

class RangeLineEdit : public QLineEdit {
public:
    ui::HandRangeLineDelegate* delegate = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (delegate) delegate->paintEvent(event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv,
                                       testSupport::ViewerSetup()
                                           .HighDpi()
                                           .ApplicationName(QStringLiteral("corvane-hovers-viewer"))
                                           .StyledByViewer());
    ui::styleHelper::applyStylesheet(ui::styleHelper::Light);
    ui::settingsHelper::memorizeHandMatrixSize(QSize(320, 320));

    matrixScene::OpeningRange opening;
    ui::StatsModel hoverStats(opening.groups[0]);
    hoverStats.SetBoard("AhKd7c");
    ui::StatsModel fastStats(opening.groups[1]);
    fastStats.SetBoard("AhKd7c");
    fastStats.SetOverridingParentPercentageLabel(QStringLiteral("Share of hits"));
    fastStats.SetEquity(0.5725);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Hovers viewer"));
    auto* layout = new QGridLayout(&window);

    auto* hover = new ui::HandMatrixHoverWidget(opening.model.get(), &hoverStats, true, &window);
    hover->UpdateView(QRect());
    layout->addWidget(titled(QStringLiteral("Hover pop-over: Value group"), hover, &window), 0, 0);

    auto* fast = new ui::HandMatrixHoverFastWidget(opening.model.get(), &fastStats, false, &window);
    fast->UpdateView(QRect());
    layout->addWidget(titled(QStringLiteral("Instant pop-over with equity"), fast, &window), 0, 1);

    ui::HandRangeTreeModel treeModel(opening.tree);
    auto* tree = new QTreeView(&window);
    tree->setModel(&treeModel);
    tree->setItemDelegate(new ui::HandRangeTreeItemGroupDelegate(true, tree));
    tree->setIconSize(QSize(12, 12));
    tree->expandAll();
    tree->setMinimumSize(420, 160);
    layout->addWidget(titled(QStringLiteral("Range tree"), tree, &window), 1, 0);

    auto* weights = new QListView(&window);
    weights->setModel(opening.weights.get());
    weights->setItemDelegate(new ui::HandRangeWeightGroupListItemDelegate(weights));
    weights->setIconSize(QSize(24, 12));
    weights->setMinimumSize(240, 160);
    auto* right = new QWidget(&window);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(titled(QStringLiteral("Weight groups"), weights, right));
    ui::HandRangeModelController controller(*opening.groups[2]);
    auto* line = new RangeLineEdit;
    line->setParent(right);
    line->delegate = new ui::HandRangeLineDelegate(&controller, line);
    line->setText(QStringLiteral("33-22,A7s-A2s,98s,87s"));
    line->setMinimumWidth(300);
    rightLayout->addWidget(titled(QStringLiteral("Range line"), line, right));
    layout->addWidget(right, 1, 1);

    window.show();
    return app.exec();
}

// Opens the personal range tree panel for a look at it (screenshots): the built-in tree expanded,
// one range with a note whose tooltip is shown; --dark for the dark theme. Settings and data go to
// a temporary folder, as in the tests.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QToolTip>

#include "backend/range/tree/treeNode.h"
#include "support/viewerMain.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/view/rangeTree/customRangeTreeViewController.h"
#include "ui/view/rangeTree/handRangeTreeView.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv);

    ui::CustomRangeTreeModelController controller;
    ui::HandRangeTreeModel* model = controller.GetCustomRangeTreeModel();
    const QModelIndex noted = model->index(1, 0, model->index(0, 0));
    static_cast<backend::range::TreeNode*>(noted.internalPointer())
        ->SetNote("Open from the button.\nCall a raise with the top half.");
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvane2 range tree"));
    auto* panel = new ui::CustomRangeTreeViewController(
        controller, static_cast<const backend::range::Tree*>(nullptr), &window);
    window.setCentralWidget(panel);
    window.resize(420, 640);
    panel->GetView()->expandAll();
    panel->GetView()->selectionModel()->select(noted, QItemSelectionModel::ClearAndSelect);
    window.show();
    QTimer::singleShot(300, [&]() {
        auto* view = panel->GetView();
        const QRect rect = view->visualRect(noted);
        QToolTip::showText(view->viewport()->mapToGlobal(rect.center()),
                           model->data(noted, Qt::ToolTipRole).toString(), view->viewport());
    });
    return QApplication::exec();
}

// Opens the layout selection dialog for a look at it (screenshots), in the light theme or, with
// --dark, the dark one; with --gallery a window of common widgets and the styled widgets instead.
// Settings and data go to a temporary folder, as in the tests.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <cstdio>

#include "support/viewerMain.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/layoutSelection/layoutSelectionDialog.h"
#include "ui/view/styledWidgets/clickableSvgWidget.h"
#include "ui/view/styledWidgets/iconButton.h"
#include "ui/view/styledWidgets/styledAction.h"

namespace {

// Runs its own event loop on a window kept on the stack, so the window and its child widgets live
// until the loop ends and are destroyed on return. An application object must already exist, and
// the result is the exit code of the loop.
int showGallery() {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvane2 gallery"));
    QToolBar* toolBar = window.addToolBar(QStringLiteral("tools"));
    toolBar->addAction(
        new ui::StyledAction(QStringLiteral(":/resources/up.svg"), QStringLiteral("Up"), toolBar));
    toolBar->addAction(new ui::StyledAction(QStringLiteral(":/resources/down.svg"),
                                            QStringLiteral("Down"), toolBar));
    auto* central = new QWidget(&window);
    auto* form = new QFormLayout(central);
    auto* tabs = new QTabBar(central);
    tabs->addTab(QStringLiteral("First"));
    tabs->addTab(QStringLiteral("Second"));
    form->addRow(QStringLiteral("Tabs"), tabs);
    form->addRow(QStringLiteral("Spin box"), new QSpinBox(central));
    auto* doubleSpin = new QDoubleSpinBox(central);
    // 12.5 lies in the default range of 0 to 99.99 and appears with the default two decimals.
    doubleSpin->setValue(12.5);
    form->addRow(QStringLiteral("Double spin box"), doubleSpin);
    auto* combo = new QComboBox(central);
    combo->addItems(
        {QStringLiteral("Button"), QStringLiteral("Cut-off"), QStringLiteral("Big blind")});
    form->addRow(QStringLiteral("Combo box"), combo);
    form->addRow(QStringLiteral("Line edit"), new QLineEdit(QStringLiteral("AKs, QQ+"), central));
    form->addRow(QStringLiteral("Push button"),
                 new QPushButton(QStringLiteral("Calculate"), central));
    auto* disabled = new QPushButton(QStringLiteral("Disabled"), central);
    disabled->setEnabled(false);
    form->addRow(QStringLiteral("Disabled"), disabled);
    form->addRow(QStringLiteral("Styled button"),
                 new ui::StyledIconButton(QStringLiteral(":/resources/remove.svg"),
                                          QStringLiteral("Remove"), central));
    auto* logo = new ui::ClickableSvgWidget(QStringLiteral(":/resources/logo.svg"), central);
    logo->setFixedSize(48, 48);
    form->addRow(QStringLiteral("Logo"), logo);
    // QTreeView::setModel() does not take ownership, so the window is the model's parent and frees
    // it.
    auto* model = new QStandardItemModel(&window);
    // Gives two top-level rows with two children each. appendRow() hands each item to its parent
    // item or to the model.
    for (const char* folder : {"Predefined", "Custom"}) {
        auto* item = new QStandardItem(QString::fromLatin1(folder));
        item->appendRow(new QStandardItem(QStringLiteral("Any pair")));
        item->appendRow(new QStandardItem(QStringLiteral("Broadway")));
        model->appendRow(item);
    }
    auto* tree = new QTreeView(central);
    tree->setModel(model);
    // Indexes belong to a model, so the model is set first. Only "Predefined" is expanded, which
    // shows an open and a closed branch together, and its child "Any pair" becomes the current
    // row, so the look of a selection is visible too.
    tree->expand(model->index(0, 0));
    tree->setCurrentIndex(model->index(0, 0, model->index(0, 0)));
    form->addRow(QStringLiteral("Tree"), tree);
    window.setCentralWidget(central);
    window.resize(420, 480);
    window.show();
    return QApplication::exec();
}

}  // namespace

// The application object comes first because widgets can't be created without it.
int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().ProgramDisplayName());
    const QStringList& arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--gallery"))) {
        return showGallery();
    }
    ui::LayoutSelectionDialog dialog;
    dialog.exec();
    // Read after exec() has returned, since the buttons in the dialog can change both values. The
    // result of exec() is not looked at, so the line is printed however the dialog was left;
    // choosing the middle picture and applying gives layout 3.
    std::printf("layout %d, dark mode %d\n", static_cast<int>(dialog.GetLayout()),
                ui::settingsHelper::rememberDarkMode() ? 1 : 0);
    return 0;
}

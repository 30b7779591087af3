#pragma once

// The hand-strength selector tree with its action buttons: every category row gets add,
// overwrite and remove buttons plus a menu of the comparison and inverse variants. The
// "Combinations Mode" button on the last row switches to selecting several rows, whose common
// hands the last row's buttons then apply.

#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QTreeView>

#include "ui/model/handRange/handStrengthSelectorTreeModel.h"

class QPushButton;

namespace ui {

class HandStrengthSelectorTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit HandStrengthSelectorTreeView(QWidget* parent = nullptr);

    // Installs the model and creates the buttons of the whole tree (once per model).
    void setModel(HandStrengthSelectorTreeModel* model);
    HandStrengthSelectorTreeModel* GetModel() const { return selectorModel; }

    bool IsCombinationMode() const { return combinationMode; }
    // The mode switch on the combination row; null before setModel.
    QPushButton* GetCombinationModeButton() const { return combinationModeButton; }

    QSize sizeHint() const override;

    // The action texts of a row's menu in menu order, main section then the inverse submenu.
    static QStringList MenuActionTexts();

private slots:
    void onCombinationModeToggle(QModelIndex combinationRowIndex);

private:
    using QTreeView::setModel;

    void addButtons(const QModelIndex& parent);
    int buttonWidth() const;
    void onButtonClick(const QModelIndex& index, HandStrengthSelectorTypes::Comparator comparator,
                       HandStrengthSelectorTypes::Operator op);
    void openMenu(const QModelIndex& index, QPushButton* button);
    // Enables the buttons of the combination row when combinationRowEnabled, every other row's
    // buttons otherwise.
    void modifyAllButtonStatus(const QModelIndex& parent, bool combinationRowEnabled);

    QIcon plusIcon;
    QIcon checkIcon;
    QIcon removeIcon;
    QIcon downIcon;
    bool combinationMode = false;
    QPushButton* combinationModeButton = nullptr;
    HandStrengthSelectorTreeModel* selectorModel = nullptr;
};

}  // namespace ui

#pragma once

// The panel of the personal range tree: the tree above a grid of twelve buttons (store, use,
// create, remove, undo, redo, move up, move down, rename, note, export, import). It is tied to the
// current range of its window either through that window's range tree ("store" copies the tree's
// top range with all its groups) or through a single range node.

#include <QModelIndex>
#include <QWidget>
#include <functional>
#include <memory>

namespace backend::range {
class Tree;
class TreeRangeNode;
}  // namespace backend::range

class QPushButton;

namespace ui {

class CustomRangeTreeModelController;
class CustomRangeTreeViewControllerPrivate;
class HandRangeTreeView;

class CustomRangeTreeViewController : public QWidget {
    Q_OBJECT
public:
    CustomRangeTreeViewController(CustomRangeTreeModelController& controller,
                                  const backend::range::Tree* tree, QWidget* parent = nullptr);
    CustomRangeTreeViewController(CustomRangeTreeModelController& controller,
                                  const backend::range::TreeRangeNode* rangeNode,
                                  QWidget* parent = nullptr);
    ~CustomRangeTreeViewController() override;

    HandRangeTreeView* GetView() const;
    // The range that "store" copies, for a panel tied to a single range node: its window edits
    // another node now (the node it showed may be gone).
    void SetRangeNode(const backend::range::TreeRangeNode* rangeNode);
    // The button by its text ("store", "use", "create", ...); null for an unknown text.
    QPushButton* GetButton(const QString& text) const;

signals:
    void rangeNodeActivated(const backend::range::TreeRangeNode* rangeNode,
                            QModelIndex sourceIndex);
    void rangeNodeActivatedForRangeTransfer(const backend::range::TreeRangeNode* rangeNode,
                                            QModelIndex sourceIndex);

private:
    friend class CustomRangeTreeViewControllerPrivate;
    std::unique_ptr<CustomRangeTreeViewControllerPrivate> d;
};

}  // namespace ui

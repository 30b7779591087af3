/*
 * Shows hand-strength categories as a tree and turns clicks on the buttons in its rows into
 * selections in the model. Setting a model walks the tree and places the buttons; each button or
 * menu action ends in onButtonClick, which passes on a comparator, an operator and either the
 * clicked row or, for the combination row, the rows selected in the view. The mode switch changes
 * both which buttons are enabled and whether rows can be selected, so the two ways of working do
 * not mix. The menu is built from two constant tables, which also supply the list of action texts.
 */
#include "ui/view/handStrength/handStrengthSelectorTreeView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPushButton>

#include "ui/utility/styleHelper.h"

namespace ui {

namespace {

using Row = HandStrengthSelectorTreeModel::RowInformation;
using namespace HandStrengthSelectorTypes;

// The row information is read from column 0, whichever column the index is in. The result is null
// for an invalid index or a row without such data, so callers check it.
const Row* rowOf(const QModelIndex& index) {
    return index.sibling(index.row(), 0).data(Qt::UserRole).value<Row*>();
}

enum class IconKind { Check, Plus, Remove };

// One menu action: what it shows, and the comparator and operator that its click passes to
// onButtonClick.
struct MenuEntry {
    const char* text;
    IconKind icon;
    Comparator comparator;
    Operator op;
    bool separatorBefore;
};

// The main section of a row's menu.
const MenuEntry kMainEntries[] = {
    {"Overwrite Exactly and Above", IconKind::Check, ExactlyAndAbove, Overwrite, false},
    {"Overwrite Exactly and Below", IconKind::Check, ExactlyAndBelow, Overwrite, false},
    {"Add Exactly and Above", IconKind::Plus, ExactlyAndAbove, Add, true},
    {"Add Exactly and Below", IconKind::Plus, ExactlyAndBelow, Add, false},
    {"Remove Exactly and Above", IconKind::Remove, ExactlyAndAbove, Remove, true},
    {"Remove Exactly and Below", IconKind::Remove, ExactlyAndBelow, Remove, false},
};

// The "Inverse Actions" submenu.
const MenuEntry kInverseEntries[] = {
    {"Overwrite Inversely Exactly", IconKind::Check, Exactly, OverwriteInversely, false},
    {"Overwrite Inversely Exactly and Above", IconKind::Check, ExactlyAndAbove, OverwriteInversely,
     false},
    {"Overwrite Inversely Exactly and Below", IconKind::Check, ExactlyAndBelow, OverwriteInversely,
     false},
    {"Add Inversely Exactly", IconKind::Plus, Exactly, AddInversely, true},
    {"Add Inversely Exactly and Above", IconKind::Plus, ExactlyAndAbove, AddInversely, false},
    {"Add Inversely Exactly and Below", IconKind::Plus, ExactlyAndBelow, AddInversely, false},
    {"Remove Inversely Exactly", IconKind::Remove, Exactly, RemoveInversely, true},
    {"Remove Inversely Exactly and Above", IconKind::Remove, ExactlyAndAbove, RemoveInversely,
     false},
    {"Remove Inversely Exactly and Below", IconKind::Remove, ExactlyAndBelow, RemoveInversely,
     false},
};

// Column 0 holds the label; add, overwrite, remove and menu follow in columns 1 to 4.
constexpr int kFirstButtonColumn = 1;
constexpr int kMenuColumn = 4;

}  // namespace

HandStrengthSelectorTreeView::HandStrengthSelectorTreeView(QWidget* parent)
    : QTreeView(parent),
      plusIcon(styleHelper::getStyleFilename(QStringLiteral(":/resources/plus.svg"))),
      checkIcon(styleHelper::getStyleFilename(QStringLiteral(":/resources/check.svg"))),
      removeIcon(styleHelper::getStyleFilename(QStringLiteral(":/resources/remove.svg"))),
      downIcon(styleHelper::getStyleFilename(QStringLiteral(":/resources/down.svg"))) {
    // Rows become selectable only while the combination mode is on; see onCombinationModeToggle.
    setSelectionMode(QAbstractItemView::NoSelection);
    setAlternatingRowColors(true);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QTreeView::item {color: palette(text);}"));
}

// Follows the order in which openMenu adds the actions, without separators or the submenu's title:
// 6 main and 9 inverse texts, 15 in all.
QStringList HandStrengthSelectorTreeView::MenuActionTexts() {
    QStringList texts;
    for (const MenuEntry& entry : kMainEntries) texts << QString::fromLatin1(entry.text);
    for (const MenuEntry& entry : kInverseEntries) texts << QString::fromLatin1(entry.text);
    return texts;
}

void HandStrengthSelectorTreeView::setModel(HandStrengthSelectorTreeModel* model) {
    QTreeView::setModel(model);
    // Must be set before addButtons, which reads the rows through this member.
    selectorModel = model;
    combinationMode = false;
    combinationModeButton = nullptr;

    auto* newHeader = new QHeaderView(Qt::Horizontal, this);
    // The new header takes over the view's model here and so gets the sections that the calls
    // below configure.
    setHeader(newHeader);
    newHeader->setStretchLastSection(false);
    // The label column absorbs the remaining width; a stretched last section would widen the menu
    // column instead.
    newHeader->setSectionResizeMode(0, QHeaderView::Stretch);
    // A hidden header still determines the column widths.
    header()->hide();
    if (model == nullptr) return;

    addButtons(QModelIndex());

    // The button columns keep the width of an icon with a small margin, so that the labels get
    // the rest.
    for (int column = kFirstButtonColumn; column < HandStrengthSelectorTreeModel::NUMBER_OF_COLUMNS;
         ++column) {
        newHeader->resizeSection(column, buttonWidth());
        newHeader->setSectionResizeMode(column, QHeaderView::Fixed);
    }
}

// One width for the header sections, the buttons and the size hint, so that they agree: an icon 16
// pixels wide gives 34.
int HandStrengthSelectorTreeView::buttonWidth() const {
    return iconSize().width() + 18;
}

QSize HandStrengthSelectorTreeView::sizeHint() const {
    // Room for the longest labels beside the four button columns.
    const int labels =
        fontMetrics().horizontalAdvance(QStringLiteral("Backdoor Straight Draw (2xOESD, 2xGS)"));
    // With a label width of 250, buttons of 34 and an indentation of 20 the hint is 250 + 136 + 60
    // = 446 pixels wide. The height is the base class's.
    return {labels + 4 * buttonWidth() + 3 * indentation(), QTreeView::sizeHint().height()};
}

// Walks the tree depth first. Header rows get no buttons, but their children are visited all the
// same.
void HandStrengthSelectorTreeView::addButtons(const QModelIndex& parent) {
    for (int row = 0; row < selectorModel->rowCount(parent); ++row) {
        const QModelIndex index = selectorModel->index(row, 0, parent);
        const Row* info = rowOf(index);
        if (info != nullptr && !info->isHeader) {
            // The click handlers outlive this loop, and a plain index would go stale when the
            // model's rows move. The persistent one follows its row and turns invalid when the row
            // is removed.
            const QPersistentModelIndex persistent(index);
            auto makeButton = [this, &index](int column, const QIcon& icon) {
                // Created without a parent, because setIndexWidget takes ownership of the button
                // and places it in the viewport.
                auto* button = new QPushButton(icon, QString());
                button->setFlat(true);
                button->setFixedWidth(buttonWidth());
                setIndexWidget(index.sibling(index.row(), column), button);
                return button;
            };
            QPushButton* add = makeButton(1, plusIcon);
            QPushButton* overwrite = makeButton(2, checkIcon);
            QPushButton* remove = makeButton(3, removeIcon);
            QPushButton* menu = makeButton(kMenuColumn, downIcon);
            connect(add, &QPushButton::clicked, this,
                    [this, persistent] { onButtonClick(persistent, Exactly, Add); });
            connect(overwrite, &QPushButton::clicked, this,
                    [this, persistent] { onButtonClick(persistent, Exactly, Overwrite); });
            connect(remove, &QPushButton::clicked, this,
                    [this, persistent] { onButtonClick(persistent, Exactly, Remove); });
            connect(menu, &QPushButton::clicked, this,
                    [this, persistent, menu] { openMenu(persistent, menu); });
            if (info->isCombinationRow) {
                // These four act on selected rows, and none can be selected in the normal mode, so
                // they start disabled.
                for (QPushButton* button : {add, overwrite, remove, menu})
                    button->setEnabled(false);
                combinationModeButton = new QPushButton(tr("Combinations Mode"));
                combinationModeButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
                // The switch covers the label cell in column 0, outside the columns that
                // modifyAllButtonStatus touches, so it stays usable in both modes.
                setIndexWidget(index, combinationModeButton);
                connect(combinationModeButton, &QPushButton::clicked, this,
                        [this, persistent] { onCombinationModeToggle(persistent); });
            }
        }
        addButtons(index);
    }
}

void HandStrengthSelectorTreeView::onButtonClick(const QModelIndex& index, Comparator comparator,
                                                 Operator op) {
    // A persistent index whose row has been removed arrives here as invalid, and the click does
    // nothing.
    if (selectorModel == nullptr || !index.isValid()) return;
    const Row* info = rowOf(index);
    if (info != nullptr && info->isCombinationRow) {
        QList<QModelIndex> selected;
        // The selection lists cells, not rows: two rows selected across columns 0 to 4 give ten
        // indexes, of which the column 0 filter keeps two, one per row.
        for (const QModelIndex& candidate : selectionModel()->selectedIndexes()) {
            if (candidate.column() == 0) selected.append(candidate);
        }
        selectorModel->Select(selected, comparator, op);
    } else {
        selectorModel->Select(index.sibling(index.row(), 0), comparator, op);
    }
}

void HandStrengthSelectorTreeView::openMenu(const QModelIndex& index, QPushButton* button) {
    // The menu runs its own event loop, during which the model may change, so the actions hold a
    // persistent index too.
    const QPersistentModelIndex persistent(index);
    QMenu menu(this);
    auto iconOf = [this](IconKind kind) -> const QIcon& {
        switch (kind) {
            case IconKind::Check:
                return checkIcon;
            case IconKind::Plus:
                return plusIcon;
            default:
                return removeIcon;
        }
    };
    // Taking the table as a reference of deduced type keeps its array length, so one lambda serves
    // both tables.
    auto addEntries = [&](QMenu& target, const auto& entries) {
        for (const MenuEntry& entry : entries) {
            if (entry.separatorBefore) target.addSeparator();
            QAction* action = target.addAction(iconOf(entry.icon), QString::fromLatin1(entry.text));
            const Comparator comparator = entry.comparator;
            const Operator op = entry.op;
            connect(action, &QAction::triggered, this, [this, persistent, comparator, op] {
                onButtonClick(persistent, comparator, op);
            });
        }
    };
    addEntries(menu, kMainEntries);
    menu.addSeparator();
    QMenu* inverse = menu.addMenu(QStringLiteral("Inverse Actions"));
    addEntries(*inverse, kInverseEntries);

    // A button's position is relative to its parent, so the same parent has to map it to the
    // screen. A button at (300, 40) with a height of 24 opens the menu at (300, 64), its lower
    // left corner.
    const QPoint below = button->pos() + QPoint(0, button->height());
    const QWidget* origin = button->parentWidget() != nullptr ? button->parentWidget() : this;
    // exec returns only after the menu has closed, so the menu can live on the stack while its
    // actions run.
    menu.exec(origin->mapToGlobal(below));
}

// The mode belongs to the whole view, so the row that was clicked does not matter.
void HandStrengthSelectorTreeView::onCombinationModeToggle(QModelIndex combinationRowIndex) {
    Q_UNUSED(combinationRowIndex);
    if (selectorModel == nullptr) return;
    if (!combinationMode) {
        modifyAllButtonStatus(QModelIndex(), true);
        setSelectionMode(QAbstractItemView::MultiSelection);
        if (combinationModeButton != nullptr) {
            // The button names the mode that the next click leads to, not the current one.
            combinationModeButton->setText(tr("Fast Selection Mode"));
        }
    } else {
        modifyAllButtonStatus(QModelIndex(), false);
        // reset drops the selection without emitting signals, so the view is not told to redraw;
        // the viewport update below removes the highlight.
        selectionModel()->reset();
        setSelectionMode(QAbstractItemView::NoSelection);
        viewport()->update();
        if (combinationModeButton != nullptr) {
            combinationModeButton->setText(tr("Combinations Mode"));
        }
    }
    // Flipped last, because the branches above test the mode being left.
    combinationMode = !combinationMode;
}

void HandStrengthSelectorTreeView::modifyAllButtonStatus(const QModelIndex& parent,
                                                         bool combinationRowEnabled) {
    const int columns = selectorModel->columnCount(parent);
    for (int row = 0; row < selectorModel->rowCount(parent); ++row) {
        const QModelIndex index = selectorModel->index(row, 0, parent);
        const Row* info = rowOf(index);
        const bool isCombinationRow = info != nullptr && info->isCombinationRow;
        // Starting after column 0 spares the mode switch, which must stay enabled to lead back.
        for (int column = kFirstButtonColumn; column < columns; ++column) {
            if (QWidget* widget = indexWidget(index.sibling(row, column))) {
                // Enabled when both sides agree: with true the combination row gets true == true
                // and other rows false == true, which disables them; with false it is the reverse.
                // Header rows have no button widgets and are skipped.
                widget->setEnabled(isCombinationRow == combinationRowEnabled);
            }
        }
        modifyAllButtonStatus(index, combinationRowEnabled);
    }
}

}  // namespace ui

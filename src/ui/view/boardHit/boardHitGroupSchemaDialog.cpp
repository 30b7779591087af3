/*
 * Edits a shared list of schemas, each kept as JSON text, through a tree model that holds one
 * schema at a time. Making a row current parses its text into the tree; clicks in the QML scene
 * and the detail editors then change the tree alone. The row therefore holds old text until
 * saveTreeModelToSchema writes the tree back, which must happen before anything reads the row's
 * text or replaces the tree. The clicked node is shared through detailIndex: updateDetailView sets
 * it, and the editors' handlers write to the node it points at. Those handlers are kept silent
 * while the editors are being filled. Closing writes the tree to its row first and then the list
 * to the settings.
 */
#include "ui/view/boardHit/boardHitGroupSchemaDialog.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QQuickWidget>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "backend/serialization/boundedFile.h"
#include "backend/serialization/importLimits.h"
#include "backend/serialization/textLimits.h"
#include "globals/buildInfo.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/qmlScene.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/textBounds.h"

namespace ui {

namespace {

constexpr qint64 kMaxImportBytes = backend::serialization::kMaxImportFileBytes;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Gives "Corvane Schemas Files (*.json);;All Files (*)" when untranslated; the two semicolons
// separate the filter entries.
QString schemaFileFilter() {
    return BoardHitGroupSchemaDialog::tr("%1 Files (*.%2);;All Files (*)")
        .arg(QStringLiteral("Corvane Schemas"), QStringLiteral("json"));
}

// The bound's message when the error is a refusal of a text past its bound (textLimits.h).
std::optional<QString> boundRefusal(const char* what) {
    // Compares only the end of the message, so a refusal is also found behind other text: for a
    // refusal of 20 characters and a message of 50, the last 20 are compared. The size check comes
    // first because the unsigned subtraction would wrap around for a shorter message.
    const std::string_view message(what);
    for (const backend::serialization::TextBound* bound : backend::serialization::kTextBounds) {
        const std::string_view refusal(bound->tooLongMessage);
        if (message.size() >= refusal.size() &&
            message.substr(message.size() - refusal.size()) == refusal)
            return BoardHitGroupSchemaDialog::tr(bound->tooLongMessage);
    }
    // No bound matched; showImportError then reports a broken format.
    return std::nullopt;
}

// Serves as the starting point of both the save and the open dialog. With /home/data as the last
// folder it gives /home/data/cv-schemas.json; without a last folder the current directory takes
// its place.
QString proposedSchemaFile() {
    QString folder = settingsHelper::lastFolder();
    if (folder.isEmpty()) folder = QDir::currentPath();
    return folder + BoardHitGroupSchemaDialog::tr("/cv-schemas.") + QStringLiteral("json");
}

}  // namespace

// The dialog keeps a reference to the list, so the list must outlive it. The row is the schema
// shown first. The tree model and the widgets have to exist before the connections are made and
// the first schema is loaded.
BoardHitGroupSchemaDialog::BoardHitGroupSchemaDialog(BoardHitGroupSchemaModel& schemaList, int row,
                                                     QWidget* parent)
    : QDialog(parent), schemas(schemaList) {
    setObjectName(QStringLiteral("boardHitGroupSchemaDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Board hit group schemas"));
    std::array<bool, NUMBER_OF_PLAYERS> hidden{};
    treeModel = new BoardHitTreeModel(hidden, nullptr, this);
    treeModel->SetEmptyRowsHidden(false);
    buildLayout();
    loadSettings();

    connect(addSchemaButton, &QPushButton::clicked, this, [this]() {
        // The temporary standard tree lives until the end of this full expression, long enough for
        // the export to read it.
        schemas.Append(
            {tr("New schema"),
             boardHitTreeModelHelperFunctions::exportToJSON(
                 *boardHitTreeModelHelperFunctions::createStandardTreeWithoutGroups(false)),
             false});
    });
    connect(cloneSchemaButton, &QPushButton::clicked, this, [this]() {
        const QModelIndex current = GetSelectedSchemaIndex();
        if (!current.isValid()) return;
        // The copy is made from the row, so without this step the clone would lack the changes
        // made since the schema was loaded.
        saveTreeModelToSchema(current);
        schemas.CopyAndAppend(current);
    });
    connect(removeSchemaButton, &QPushButton::clicked, this, [this]() {
        const QModelIndex current = GetSelectedSchemaIndex();
        // There is no read-only test here: onCurrentSchemaChanged disables the button for such
        // schemas.
        if (current.isValid()) schemas.removeRows(current.row(), 1);
    });
    connect(addGroupButton, &QPushButton::clicked, this,
            &BoardHitGroupSchemaDialog::addSelectionGroup);
    connect(exportButton, &QPushButton::clicked, this, &BoardHitGroupSchemaDialog::exportSchemas);
    connect(importButton, &QPushButton::clicked, this, &BoardHitGroupSchemaDialog::importSchemas);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(changeColorButton, &QPushButton::clicked, this, [this]() {
        if (!detailIndex.isValid()) return;
        const QColor color =
            QColorDialog::getColor(detailIndex.data(BoardHitTreeModel::ColorRole).value<QColor>(),
                                   this, tr("Select Color"));
        // A cancelled colour dialog returns an invalid colour, and the node keeps the one it has.
        if (color.isValid()) treeModel->setData(detailIndex, color, BoardHitTreeModel::ColorRole);
    });
    connect(removeGroupButton, &QPushButton::clicked, this, [this]() {
        if (!detailIndex.isValid()) return;
        treeModel->RemoveRow(detailIndex);
        // Clears the details after the removal, so that no editor stays open for a node that is
        // gone.
        updateDetailView(QModelIndex());
    });
    connect(schemaListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &BoardHitGroupSchemaDialog::onCurrentSchemaChanged);
    // The scene goes before its model: the tree model is destroyed before the view.
    connect(treeModel, &QObject::destroyed, this, [this]() { treeView->setSource(QUrl()); });

    const QModelIndex first = schemas.index(row, 0);
    schemaListView->selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::Select | QItemSelectionModel::Current);
    onCurrentSchemaChanged(first, QModelIndex());
    connectDetailSignals();
    // Comes after the first schema has been loaded, so the scene starts with a filled model.
    refreshQML();
    schemaListView->setFocus();
}

// Unloads the scene while the model still exists, then deletes the model by hand, because the base
// class deletes the child widgets only after this body. The handler for the model's destroyed
// signal runs during the delete and still finds treeView alive.
BoardHitGroupSchemaDialog::~BoardHitGroupSchemaDialog() {
    treeView->setSource(QUrl());
    delete treeModel;
    treeModel = nullptr;
}

// Creates and arranges the widgets but connects nothing. The three columns have the stretches 2, 4
// and 3: of 900 free pixels they get about 200, 400 and 300, as far as the minimum sizes allow.
void BoardHitGroupSchemaDialog::buildLayout() {
    schemaListView = new QListView(this);
    schemaListView->setModel(&schemas);
    // The view does not take ownership of a delegate, so the delegate is made its child.
    schemaListView->setItemDelegate(new nameEditing::NameDelegate(schemaListView));
    textBounds::elideInMiddle(*schemaListView);
    // Laid out anew at each width: a long name is cut to the list's width.
    schemaListView->setResizeMode(QListView::Adjust);
    treeView = new QQuickWidget(this);
    detailsContainer = new QWidget(this);
    form = new QFormLayout(detailsContainer);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    headerLabel = new QLabel(tr("Please select a hand type left"), detailsContainer);
    // The header is row 0 of the form and stays there for good; updateDetailView exchanges the
    // rows from 1 on.
    form->addRow(headerLabel);
    labelEditor = new QLineEdit(detailsContainer);
    nameEditing::limit(labelEditor);
    colorSwatch = new QLabel(detailsContainer);
    changeColorButton = new QPushButton(tr("Change color"), detailsContainer);
    groupSelector = new QComboBox(detailsContainer);
    removeGroupButton = new QPushButton(tr("Remove custom group"), detailsContainer);
    removeGroupButton->setStyleSheet(QStringLiteral("color:#ff0000"));
    for (QWidget* widget :
         {static_cast<QWidget*>(colorSwatch), static_cast<QWidget*>(changeColorButton),
          static_cast<QWidget*>(groupSelector), static_cast<QWidget*>(removeGroupButton)}) {
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // These editors belong to the container but are in no layout yet; left visible, they would lie
    // on top of each other in its corner. updateDetailView adds and shows those that fit the
    // clicked node.
    for (QWidget* widget :
         {static_cast<QWidget*>(labelEditor), static_cast<QWidget*>(colorSwatch),
          static_cast<QWidget*>(changeColorButton), static_cast<QWidget*>(groupSelector),
          static_cast<QWidget*>(removeGroupButton)}) {
        widget->hide();
    }
    detailsContainer->hide();
    infoLabel = new QLabel(this);
    infoLabel->setWordWrap(true);
    addSchemaButton = new QPushButton(tr("Add schema"), this);
    cloneSchemaButton = new QPushButton(tr("Clone schema"), this);
    removeSchemaButton = new QPushButton(tr("Remove schema"), this);
    addGroupButton = new QPushButton(tr("Add selection group"), this);
    importButton = new QPushButton(tr("Import schemas"), this);
    exportButton = new QPushButton(tr("Export schemas"), this);
    closeButton = new QPushButton(tr("Close"), this);
    // Enter presses Close, unless another push button has the focus: buttons in a QDialog are
    // auto-default and then take the key themselves.
    closeButton->setDefault(true);
    closeButton->setAutoDefault(true);

    // The row layouts are created without a parent; addLayout hands them over to the column that
    // receives them.
    auto buttonRow = [](std::initializer_list<QWidget*> buttons) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 8, 0);
        for (QWidget* button : buttons) row->addWidget(button);
        return row;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Board hit group schemas"), this));
    left->addWidget(schemaListView, 1);
    left->addLayout(buttonRow({addSchemaButton, cloneSchemaButton, removeSchemaButton}));
    auto* middle = new QVBoxLayout;
    middle->addWidget(new QLabel(tr("Selected schema"), this));
    middle->addWidget(treeView, 1);
    middle->addLayout(buttonRow({addGroupButton}));
    auto* right = new QVBoxLayout;
    right->setAlignment(Qt::AlignTop);
    right->addWidget(new QLabel(tr("Details for selection"), this));
    right->addWidget(detailsContainer);
    right->addWidget(infoLabel);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addLayout(middle, 4);
    top->addLayout(right, 3);
    auto* bottom = new QHBoxLayout;
    // The stretches add up to 14: of 1400 free pixels, 800 stay empty on the left and each button
    // gets 200.
    bottom->addStretch(8);
    bottom->addWidget(importButton, 2);
    bottom->addWidget(exportButton, 2);
    bottom->addWidget(closeButton, 2);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(top, 1);
    main->addLayout(bottom, 0);
}

// Returns the list's current row, not its selection; the index is invalid when there is no current
// row, so callers have to check it.
QModelIndex BoardHitGroupSchemaDialog::GetSelectedSchemaIndex() const {
    return schemaListView->selectionModel()->currentIndex();
}

// Having no current schema counts as read-only, which leaves the detail editors disabled in that
// case too.
bool BoardHitGroupSchemaDialog::isReadOnly() const {
    const QModelIndex current = GetSelectedSchemaIndex();
    return !current.isValid() || current.data(BoardHitGroupSchemaModel::ReadOnlyRole).toBool();
}

// The previous row is saved first, because loading the new schema replaces the only copy of its
// edited tree. An invalid current index changes nothing.
void BoardHitGroupSchemaDialog::onCurrentSchemaChanged(QModelIndex current, QModelIndex previous) {
    if (!current.isValid()) return;
    if (previous.isValid()) saveTreeModelToSchema(previous);
    auto root = boardHitTreeModelHelperFunctions::importFromJSON(
        utf8(current.data(BoardHitGroupSchemaModel::SchemaRole).toString()));
    // A text that gives no tree leaves the shown tree; it still belongs to its own row only.
    if (root->GetChildCount() > 0) treeModel->RecreateStructure(std::move(root), current);
    // Adding groups and removing the schema are barred for a read-only schema; cloning stays
    // enabled, since a copy leaves the original as it is.
    const bool editable = !current.data(BoardHitGroupSchemaModel::ReadOnlyRole).toBool();
    addGroupButton->setEnabled(editable);
    removeSchemaButton->setEnabled(editable);
    // The node shown so far belonged to the tree before the change, so the details start empty.
    updateDetailView(QModelIndex());
}

// Ignores an invalid index, so that exporting and closing can call it without checking for a
// current schema.
void BoardHitGroupSchemaDialog::saveTreeModelToSchema(const QModelIndex& index) {
    if (index.isValid()) treeModel->WriteTreeToSchema(schemas, index);
}

void BoardHitGroupSchemaDialog::reactToTreeViewMouseClickEvent(int button, QModelIndex idx, int) {
    if (!idx.isValid()) {
        updateDetailView(idx);
        return;
    }
    // Only a left click on an editable schema changes the tree; other clicks just show the node's
    // details.
    if (GetSelectedSchemaIndex().isValid() && !isReadOnly() && button == Qt::LeftButton) {
        // The groups are the first top-level rows. With 3 groups, top-level rows 0 to 2 choose the
        // group that later clicks assign, and every other row is handled as a hand type click. The
        // parent test is needed because a child's row number can also be below 3.
        if (!idx.parent().isValid() && idx.row() < treeModel->GetNumberOfCustomSumNodes()) {
            treeModel->setData(idx, 0, BoardHitTreeModel::SelectedCustomSumRowRole);
        } else {
            treeModel->setData(idx, 0, BoardHitTreeModel::CheckedStateRole);
        }
    }
    updateDetailView(idx);
}

// Rebuilds the detail form for one node; an invalid index hides it. The index is stored first and
// persistently, so it follows its node when rows move and becomes invalid when the node is
// removed.
void BoardHitGroupSchemaDialog::updateDetailView(const QModelIndex& index) {
    detailIndex = QPersistentModelIndex(index);
    const bool readOnly = isReadOnly();
    if (index.isValid()) {
        addGroupButton->setEnabled(!readOnly);
        // Clearing and refilling the box changes its current entry. Without the block, the handler
        // would write that passing entry to the node as its group, since detailIndex already
        // points at the new node.
        groupSelector->blockSignals(true);
        groupSelector->clear();
        for (int row = 0; row < treeModel->rowCount(); ++row) {
            const QModelIndex top = treeModel->index(row, 0);
            // The groups stand in front of all other rows, so the loop ends at the first row of
            // another type. This makes an entry's number equal to its group's row, which the
            // selection below and the selector's handler rely on.
            if (top.data(BoardHitTreeModel::NodeTypeRole).toInt() != BoardHitTreeNode::CustomSum)
                break;
            textBounds::addNameItem(*groupSelector, top.data().toString());
        }
        groupSelector->blockSignals(false);
        // Uses takeRow, because removeRow would delete the editors, which are reused. The
        // captions, created anew by addRow, are deleted, while the editors are only hidden and
        // their layout items freed.
        while (form->rowCount() > 1) {
            const QFormLayout::TakeRowResult taken = form->takeRow(1);
            if (taken.labelItem != nullptr) {
                delete taken.labelItem->widget();
                delete taken.labelItem;
            }
            if (taken.fieldItem != nullptr) {
                if (taken.fieldItem->widget() != nullptr) taken.fieldItem->widget()->hide();
                delete taken.fieldItem;
            }
        }
    }
    const int type = index.isValid() ? index.data(BoardHitTreeModel::NodeTypeRole).toInt() : 0;
    // Fills the label editor with its signals blocked, so that showing a name does not write it
    // back to the model. The explicit show is needed because the editor was hidden when its row
    // was taken out.
    auto showLabelEditor = [this, &index]() {
        labelEditor->blockSignals(true);
        labelEditor->setText(index.data().toString());
        labelEditor->blockSignals(false);
        form->addRow(tr("Label"), labelEditor);
        labelEditor->show();
    };
    bool shown = true;
    if (type == BoardHitTreeNode::Category) {
        headerLabel->setText(tr("Category"));
        showLabelEditor();
        infoLabel->setText(tr("You can change the category label on this selection."));
    } else if (type == BoardHitTreeNode::HandStrength) {
        headerLabel->setText(tr("Hand type"));
        showLabelEditor();
        // The cast relies on the index coming straight from treeModel, whose internal pointer is
        // the node.
        const int group =
            treeModel->GetRootNode() != nullptr
                ? static_cast<BoardHitTreeNode*>(index.internalPointer())->GetSelectionGroup()
                : BoardHitTreeNode::NoGroup;
        groupSelector->blockSignals(true);
        // The last entry is the remainder and stands for having no group. With 3 entries, group 1
        // selects entry 1, while a negative group or one from 3 up selects entry 2.
        groupSelector->setCurrentIndex(
            group < 0 || group >= groupSelector->count() ? groupSelector->count() - 1 : group);
        groupSelector->blockSignals(false);
        form->addRow(QStringLiteral("Category"), groupSelector);
        groupSelector->show();
        infoLabel->setText(
            tr("You can change the label and group assignment of this selection. "
               "Alternatively, select a group on the left (making it bold) and click "
               "on hand types afterwards to change the group assignment."));
    } else if (type == BoardHitTreeNode::CustomSum) {
        headerLabel->setText(tr("Selection group"));
        showLabelEditor();
        // The remainder offers its label only: neither a colour nor the button for removing it.
        if (index.data(BoardHitTreeModel::IsRemainderRole).toBool()) {
            infoLabel->setText(
                tr("You have selected the remainder group. Click on hand types on the "
                   "left to remove a group from a hand type."));
        } else {
            colorSwatch->setStyleSheet(
                QStringLiteral("background-color:") +
                index.data(BoardHitTreeModel::ColorRole).value<QColor>().name(QColor::HexArgb));
            form->addRow(tr("Color"), colorSwatch);
            form->addRow(QString(), changeColorButton);
            form->addRow(removeGroupButton);
            colorSwatch->show();
            changeColorButton->show();
            removeGroupButton->show();
            infoLabel->setText(
                tr("You have selected a group and can change label and color above. "
                   "For adding/removing hand types into/from this group, just select "
                   "them on the left."));
        }
    } else {
        headerLabel->setText(QString());
        shown = false;
    }
    // Covers the hidden editors as well, so their state is already right when a later node shows
    // them.
    for (QWidget* editor :
         {static_cast<QWidget*>(labelEditor), static_cast<QWidget*>(groupSelector),
          static_cast<QWidget*>(changeColorButton), static_cast<QWidget*>(removeGroupButton)}) {
        editor->setEnabled(!readOnly);
    }
    // Replaces the hint chosen above, which would invite changes that the disabled editors do not
    // allow.
    if (readOnly && shown) {
        infoLabel->setText(QStringLiteral(
            "The currently selected schema is <b>read-only</b>. If you would like to do changes, "
            "please copy this schema or create an entirely new one."));
    }
    // Without a node the old rows stay in the hidden form; the next valid index clears them.
    detailsContainer->setVisible(shown);
    if (!shown) infoLabel->setText(tr("Please select a hand type to view details."));
}

// Each keystroke or choice goes to the tree model at once, so there is no separate step for
// applying it. The schema's row gets the change only when the tree is next saved.
void BoardHitGroupSchemaDialog::connectDetailSignals() {
    connect(labelEditor, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (detailIndex.isValid()) treeModel->setData(detailIndex, text, Qt::DisplayRole);
    });
    connect(groupSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int entry) {
                if (!detailIndex.isValid()) return;
                // The reverse of the mapping in updateDetailView: with 3 entries, 0 and 1 are the
                // group numbers themselves and 2, the remainder, becomes NoGroup.
                const int group =
                    entry + 1 == groupSelector->count() ? BoardHitTreeNode::NoGroup : entry;
                treeModel->setData(detailIndex, group, BoardHitTreeModel::SelectionGroupRole);
            });
}

void BoardHitGroupSchemaDialog::addSelectionGroup() {
    if (treeModel->rowCount() == 0) return;
    const int groups = treeModel->GetNumberOfCustomSumNodes();
    // The new group goes in front of the remainder, so at least one group row must exist.
    if (groups == 0) return;
    QColor color;
    // Draws again until each channel is at least 92, which keeps dark colours out: (200, 91, 150)
    // is rejected, (200, 92, 150) is taken. About 26 percent of the draws pass (164/256 cubed), so
    // four draws are typical.
    do {
        color = QColor::fromRgb(QRandomGenerator::global()->generate());
        color.setAlpha(255);
    } while (color.red() < 92 || color.green() < 92 || color.blue() < 92);
    // Ownership passes from the derived smart pointer to one of the base type. Inserting at groups
    // - 1 keeps the remainder last: with 3 groups the new one becomes row 2 and the remainder
    // moves to row 3. The selector depends on this, since it reads its last entry as NoGroup.
    treeModel->InsertNode(
        BoardHitTreeNode::Ptr(
            makeBoardHitTreeNode<BoardHitTreeHandStrengthCustomSumNode>(
                tr("Custom group"), color, backend::intensiveCalculations::BoardHitCustomSum())
                .release()),
        groups - 1, QModelIndex());
    updateDetailView(QModelIndex());
}

// Writes the whole list, not just the current schema. The folder is remembered only once the file
// is in place.
void BoardHitGroupSchemaDialog::exportSchemas() {
    const QString file = dialogHelper::getSaveFileName(this, tr("Save As"), proposedSchemaFile(),
                                                       schemaFileFilter(), QStringLiteral("json"));
    if (file.isEmpty()) return;
    // The file holds what the dialog shows: the current tree goes into its row first.
    saveTreeModelToSchema(GetSelectedSchemaIndex());
    const std::string text = exportGroupSchemasToJson(schemas.GetSchemas());
    QString error;
    const fileSaving::Result result =
        fileSaving::write(file, QByteArray::fromStdString(text), &error);
    if (!fileSaving::placed(result)) {
        // The system's cause follows, as a failed save tells it.
        dialogHelper::warning(
            this, tr("Export error"),
            fileSaving::withCause(
                tr("The schemas could not be written to %1.").arg(QDir::toNativeSeparators(file)),
                error));
        return;
    }
    // This result counts as placed: the file is there, so the user gets a warning but the export
    // goes on to its end.
    if (result == fileSaving::Result::NotSynced) {
        dialogHelper::warning(this, tr("Folder not synced"),
                              fileSaving::notSyncedText(QDir::toNativeSeparators(file), error));
    }
    settingsHelper::memorizeLastFolderByPath(file);
}

void BoardHitGroupSchemaDialog::showImportError(const std::optional<QString>& reason) {
    if (reason) {
        // A file refused for a bound is not broken: the message says which bound.
        dialogHelper::warning(
            this, tr("Import error"),
            tr("Import failed: %1 Your old schemas have been kept.").arg(*reason));
        return;
    }
    const QString support = QString::fromUtf8(globals::buildInfo::supportEmailText);
    const QString text =
        support.isEmpty()
            ? tr("Import failed: The file has a broken format. Your old schemas have been kept.")
            : tr("Import failed: The file has a broken format. Gladly contact %1 for support. Your "
                 "old schemas have been kept.")
                  .arg(support);
    dialogHelper::warning(this, tr("Import error"), text);
}

// Reads and checks everything into a local list first, so each failure and a refusal by the user
// return with the current schemas untouched.
void BoardHitGroupSchemaDialog::importSchemas() {
    const QString file = dialogHelper::getOpenFileName(this, tr("Open"), proposedSchemaFile(),
                                                       schemaFileFilter(), QStringLiteral("json"));
    if (file.isEmpty()) return;
    // Only a regular file is opened, and only up to the import limit; a file that cannot be
    // opened reads as nothing, which is no schema list.
    std::string text;
    try {
        text = backend::serialization::readBoundedFile(QFile::encodeName(file).toStdString(),
                                                       kMaxImportBytes);
    } catch (const backend::exception::FileReadError& error) {
        // A file that could not be opened is reported as a broken format; any other read error is
        // shown with its own text as the reason.
        if (std::string_view(error.what()) == backend::serialization::kFileNotOpenedMessage) {
            showImportError();
        } else {
            showImportError(tr(error.what()));
        }
        return;
    }
    std::vector<BoardHitGroupSchemaModel::GroupSchema> imported;
    try {
        // The list and every schema's tree are read before anything changes: one schema the
        // tree reader cannot read refuses the whole file.
        imported = importGroupSchemasFromJson(text);
        checkGroupSchemaTrees(imported);
    } catch (const std::exception& error) {
        // The reason is empty unless the error names a text bound, so other parse errors lead to
        // the broken-format message.
        showImportError(boundRefusal(error.what()));
        return;
    }
    // A file with no schema in it ("[]", "null", "{}") would empty the list, the built-in
    // schema included: it is refused like a broken one.
    if (imported.empty()) {
        showImportError();
        return;
    }
    // The list in use goes, the built-in schemas excepted: only when the user says so.
    const int answer = dialogHelper::question(
        this, tr("Do you really want to import these schemas?"),
        tr("Do you really want to import these schemas? Your current schemas will be "
           "overwritten. The built-in schema \"%1\" stays.")
            .arg(standardGroupSchema().label),
        QMessageBox::Yes, tr("Yes"), QMessageBox::No, tr("No"), QMessageBox::NoButton, QString(),
        QMessageBox::No);
    // No is the default answer, so pressing Enter right away keeps the current list.
    if (answer != QMessageBox::Yes) return;
    int firstImported = 0;
    // The built-in schemas take the first rows, so the call also reports where the imported ones
    // begin: behind a single built-in schema that is row 1, and this row is shown next.
    schemas.SetSchemas(withBuiltInSchemas(std::move(imported), &firstImported));
    const QModelIndex first = schemas.index(firstImported, 0);
    schemaListView->selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::Select | QItemSelectionModel::Current);
    // Loads the schema even if the current index did not change and the signal stayed silent. The
    // invalid previous index means that this call saves no tree into the new list.
    onCurrentSchemaChanged(first, QModelIndex());
}

// Hands the scene its two names: myModel for the tree and controller for this dialog, through
// which the scene reports clicks to reactToTreeViewMouseClickEvent.
void BoardHitGroupSchemaDialog::refreshQML() {
    static const QUrl source(
        QStringLiteral("qrc:/resources/qml/BoardHitEvaluationTreeConfigView.qml"));
    qmlScene::load(*treeView, source,
                   {{QStringLiteral("myModel"), treeModel}, {QStringLiteral("controller"), this}});
}

void BoardHitGroupSchemaDialog::loadSettings() {
    settingsHelper::rememberWidgetAppearance(this);
}

// Stores the list as it stands, so the caller must have written the tree into its row before.
void BoardHitGroupSchemaDialog::saveSettings() const {
    settingsHelper::memorizeWidgetAppearance(this);
    schemas.StoreInSettings();
}

void BoardHitGroupSchemaDialog::closeEvent(QCloseEvent* event) {
    saveTreeModelToSchema(GetSelectedSchemaIndex());
    saveSettings();
    // For a visible dialog, the base class calls reject() from here, so the saving runs a second
    // time with the same tree and the same list.
    QDialog::closeEvent(event);
}

void BoardHitGroupSchemaDialog::reject() {
    // Escape ends the dialog without a close event: the tree and the list are stored all the same.
    saveTreeModelToSchema(GetSelectedSchemaIndex());
    saveSettings();
    QDialog::reject();
}

}  // namespace ui

/*
 * Shows a node's name above a bounded editor that holds its note, and stores the edited text in
 * closeEvent. The Close button and the window's close control both lead to that handler, so saving
 * happens in one place. The node is held as a raw pointer from construction until closing and must
 * outlive the dialog.
 */
#include "ui/view/rangeTree/noteDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/styledWidgets/boundedTextEdit.h"

namespace ui {

using backend::range::TreeNodeType;

NoteDialog::NoteDialog(backend::range::TreeNode* node, QWidget* parent)
    : QDialog(parent), node(node) {
    setObjectName(QStringLiteral("noteDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    // Stays empty for a null node or one that is neither folder nor range.
    QString name;
    if (node != nullptr && node->GetNodeType() == TreeNodeType::Folder) {
        name =
            QString::fromStdString(static_cast<backend::range::TreeFolderNode*>(node)->GetName());
    } else if (node != nullptr && node->GetNodeType() == TreeNodeType::Range) {
        name = QString::fromStdString(static_cast<backend::range::TreeRangeNode*>(node)->GetName());
    }
    // The label is rich text, so the name is escaped: "a<b" goes in as "a&lt;b" instead of being
    // read as the start of a tag.
    auto* label =
        new QLabel(QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b>"), this);
    label->setObjectName(QStringLiteral("noteDialogName"));
    label->setTextFormat(Qt::RichText);
    // A note keeps within its bound; it wraps at word boundaries, which its bound keeps quick.
    editor = new BoundedTextEdit(backend::serialization::kNoteBound,
                                 QTextOption::WrapAtWordBoundaryOrAnywhere, this);
    editor->setObjectName(QStringLiteral("noteEditor"));
    editor->setPlainText(node != nullptr ? QString::fromStdString(node->GetNote()) : QString());
    auto* close = new QPushButton(QCoreApplication::translate("ui::NoteDialog", "Close"), this);
    close->setObjectName(QStringLiteral("noteDialogClose"));
    // Connected to close and not to accept, so that a close event is sent and the note gets saved.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(label);
    layout->addWidget(editor);
    layout->addWidget(close);
    ui::settingsHelper::rememberWidgetAppearance(this);
}

// Stores plain text, so formatting in the editor is not kept. Without a node the dialog just
// closes.
void NoteDialog::closeEvent(QCloseEvent* event) {
    ui::settingsHelper::memorizeWidgetAppearance(this);
    if (node != nullptr) node->SetNote(editor->toPlainText().toStdString());
    event->accept();
}

}  // namespace ui

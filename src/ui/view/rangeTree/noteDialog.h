#pragma once

// Shows a range tree node's name and edits its free-text note. The note is written back when the
// dialog is closed (Close button or the window's close control); Escape leaves it unchanged.

#include <QDialog>

class QTextEdit;

namespace backend::range {
class TreeNode;
}

namespace ui {

class NoteDialog : public QDialog {
    Q_OBJECT
public:
    NoteDialog(backend::range::TreeNode* node, QWidget* parent = nullptr);

    QTextEdit* GetEditor() const { return editor; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    backend::range::TreeNode* node;
    QTextEdit* editor;
};

}  // namespace ui

#include "ui/utility/dialogHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QWidget>

#include "ui/utility/fileChecks.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/nameEditing.h"
#include "ui/utility/textBounds.h"

namespace ui::dialogHelper {

namespace {

// A prompt's label takes at most three quarters of the available width of the screen, which
// leaves the dialog's margins and frame room on it.
int promptWidth(QWidget* parent) {
    return geometryHelper::screenGeometry(parent).width() * 3 / 4;
}

QIcon windowIconFor(QWidget* parent) {
    return parent != nullptr ? parent->windowIcon() : QApplication::windowIcon();
}

void relabel(QMessageBox& box, QMessageBox::StandardButton which, const QString& text) {
    // A caller may pass NoButton (or the same button twice); only an existing button is relabelled.
    if (QAbstractButton* button = box.button(which)) {
        button->setText(text);
    }
}

std::function<QString(const FileDialogRequest&)>& fileDialogAnswer() {
    static std::function<QString(const FileDialogRequest&)> answer;
    return answer;
}

std::function<int(const MessageRequest&)>& messageAnswer() {
    static std::function<int(const MessageRequest&)> answer;
    return answer;
}

std::function<bool(QSaveFile&)>& commitAnswer() {
    static std::function<bool(QSaveFile&)> answer;
    return answer;
}

QString fileName(const FileDialogRequest& request) {
    if (fileDialogAnswer()) return fileDialogAnswer()(request);
    QFileDialog dialog(request.parent, request.caption, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

// A box with the icon of the parent's window and without the context help button. Its text is
// plain: it quotes names and file paths as they were typed, never read as markup.
void prepareBox(QMessageBox& box, QWidget* parent, QMessageBox::Icon icon, const QString& title,
                const QString& text, QMessageBox::StandardButtons buttons) {
    box.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(windowIconFor(parent));
    box.setIcon(icon);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(buttons);
}

// A message shows at most an excerpt of any input it quotes (textBounds.h).
void warnWith(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
    const QString shown = textBounds::boundedMessage(text);
    if (messageAnswer()) {
        messageAnswer()(MessageRequest{icon, parent, title, shown, QMessageBox::Ok});
        return;
    }
    QMessageBox box;
    prepareBox(box, parent, icon, title, shown, QMessageBox::Ok);
    box.raise();
    box.exec();
}

}  // namespace

int question(QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButton firstButton, const QString& firstText,
             QMessageBox::StandardButton secondButton, const QString& secondText,
             QMessageBox::StandardButton thirdButton, const QString& thirdText,
             QMessageBox::StandardButton defaultButton) {
    const QMessageBox::StandardButtons buttons =
        QMessageBox::StandardButtons(firstButton) | secondButton | thirdButton;
    const QString shown = textBounds::boundedMessage(text);
    if (messageAnswer()) {
        return messageAnswer()(
            MessageRequest{QMessageBox::Question, parent, title, shown, buttons, defaultButton});
    }
    QMessageBox box;
    prepareBox(box, parent, QMessageBox::Question, title, shown, buttons);
    relabel(box, firstButton, firstText);
    relabel(box, secondButton, secondText);
    if (!thirdText.isEmpty()) {
        relabel(box, thirdButton, thirdText);
    }
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    box.raise();
    return box.exec();
}

int textInput(QWidget* parent, const QString& title, const QString& label, QString& text,
              const QString& preset, bool isName) {
    QInputDialog dialog;
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.setWindowIcon(windowIconFor(parent));
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(preset);
    dialog.setLabelText(label);
    // The prompt may carry a user's text (a player's name): shown as it is, never as markup, and
    // within its share of the screen (a long name keeps its start and end around an ellipsis, and
    // the label's tool tip shows it whole), so that the buttons stay on the screen.
    auto* prompt = dialog.findChild<QLabel*>();
    auto showPrompt = [prompt, width = promptWidth(parent)](const QString& shown) {
        if (prompt != nullptr) textBounds::showElided(*prompt, shown, width);
    };
    showPrompt(label);
    if (isName) {
        if (auto* editor = dialog.findChild<QLineEdit*>()) {
            nameEditing::limit(editor);
            // A name cut at the bound is told in the dialog as well, where it stays: the tool tip
            // goes with the next key.
            QObject::connect(
                editor, &QLineEdit::inputRejected, &dialog, [&dialog, editor, label, showPrompt] {
                    if (editor->text().size() < editor->maxLength()) return;
                    showPrompt(label + QStringLiteral("\n\n") + nameEditing::tooLongText());
                    dialog.adjustSize();
                });
        }
    }
    geometryHelper::placeWhenShown(&dialog, true);
    dialog.raise();
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        text = dialog.textValue();
    }
    return result;
}

void raisedWarning(QString title, QString text) {
    QMessageBox box;
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(textBounds::boundedMessage(text));
    box.setWindowIcon(QApplication::windowIcon());
    box.setWindowFlags(Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    box.setStandardButtons(QMessageBox::Ok);
    box.setIcon(QMessageBox::Information);
    box.raise();
    box.exec();
}

void warning(QWidget* parent, const QString& title, const QString& text) {
    warnWith(QMessageBox::Warning, parent, title, text);
}

void critical(QWidget* parent, const QString& title, const QString& text) {
    warnWith(QMessageBox::Critical, parent, title, text);
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter, const QString& defaultSuffix) {
    const QString path =
        fileName(FileDialogRequest{false, parent, caption, folder, filter, defaultSuffix});
    // Refused before any reader opens it: opening a FIFO without a writer would block.
    const QString problem = fileChecks::notRegularFileProblem(path);
    if (problem.isEmpty()) return path;
    warning(parent, caption, problem);
    return QString();
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter, const QString& defaultSuffix) {
    return fileName(FileDialogRequest{true, parent, caption, folder, filter, defaultSuffix});
}

bool commitFile(QSaveFile& file) {
    if (commitAnswer()) return commitAnswer()(file);
    return file.commit();
}

void setFileDialogAnswer(std::function<QString(const FileDialogRequest&)> answer) {
    fileDialogAnswer() = std::move(answer);
}

void setMessageAnswer(std::function<int(const MessageRequest&)> answer) {
    messageAnswer() = std::move(answer);
}

void setCommitAnswer(std::function<bool(QSaveFile&)> answer) {
    commitAnswer() = std::move(answer);
}

}  // namespace ui::dialogHelper

#pragma once

// The dialog in which the user pastes one hand history and turns it into an EV/FE tree. The
// text is parsed and converted into a memento with its own range trees; both are kept only when
// the whole import succeeded, and the window then closes. A failure shows its message under the
// text field and keeps the window open for another try.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/range/tree/tree.h"
#include "backend/serialization/evFeInternalTreeMemento.h"

class QLabel;
class QPushButton;

namespace ui {

class BoundedTextEdit;

class HandHistoryImporterWindow : public QDialog {
    Q_OBJECT

public:
    using Memento = backend::serialization::EvFeInternalTreeMemento;
    // Parses the text and converts it into the memento and its range trees (given empty).
    using Importer = std::function<void(std::string& text, std::unique_ptr<Memento>& memento,
                                        std::vector<backend::range::Tree>& rangeTrees)>;

    explicit HandHistoryImporterWindow(QWidget* parent = nullptr);
    ~HandHistoryImporterWindow() override;

    // The imported memento; empty unless an import succeeded.
    std::optional<std::reference_wrapper<const Memento>> GetImportedTree() const;

    // The parser and converter of the hand-history parser.
    static Importer DefaultImporter();
    // For tests: another importer, and the support address the parse-error text names (the
    // build's by default; empty: the text ends after its first sentence).
    void SetImporter(Importer newImporter) { importer = std::move(newImporter); }
    void SetSupportAddress(const QString& address) { supportAddress = address; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onFromClipboardClicked();
    void onImportClicked();
    void onCancelClicked();

private:
    void showError(const QString& text);

    BoundedTextEdit* textEdit = nullptr;
    QPushButton* pasteButton = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* cancelButton = nullptr;
    std::unique_ptr<Memento> importedTree;
    // The per-player range trees the memento refers to.
    std::vector<backend::range::Tree> importedRangeTrees;
    QLabel* errorLabel = nullptr;
    Importer importer;
    QString supportAddress;
};

}  // namespace ui

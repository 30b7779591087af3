#pragma once

// The import of a previous-generation analysis file: the user opens a file, picks a scenario and,
// optionally, one of its lines and one of the line's variants. Import gives global players 1 and 2
// the scenario's ranges, sets its board and dead cards and, with a variant, makes the variant's
// EV/FE tree the analysis's tree; everything as one undo step. An import is checked whole before
// anything changes: a failure shows a message, leaves players, cards and history as they were and
// keeps the dialog open. Reactions of the variant that the tree rules refuse are left out of the
// tree, and a warning after the import names them. GUI thread only.

#include <QDialog>
#include <optional>
#include <vector>

#include "backend/serialization/importLimits.h"
#include "backend/serialization/legacy/scenarioSerializer.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ui {

class MainModelController;

class ImportCVADialog : public QDialog {
    Q_OBJECT

public:
    // Files larger than this are refused before they are read.
    static constexpr qint64 kMaxFileSize = backend::serialization::kMaxImportFileBytes;

    ImportCVADialog(MainModelController& controller, QWidget* parent = nullptr);

    void loadSettings();
    void saveSettings() const;

signals:
    void closed();
    // Spelled so: an EV/FE tree was stored.
    void EVTreeImorted();

protected:
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private slots:
    void importClicked();
    void cancelClicked();
    void openFileClicked();
    void updateScenarios();
    void updateVariants();
    void updateLines();

private:
    // The scenario at the scenario box's row, null when there is none.
    const ScenarioSerializer::Scenario* currentScenario() const;
    // Checks and converts everything first, then stores it as one history step.
    void importScenario(const ScenarioSerializer::Scenario& scenario);

    QLabel* infoLabel;
    QPushButton* fileButton;
    QComboBox* scenarioBox;
    QComboBox* variantBox;
    QComboBox* lineBox;
    QPushButton* importButton;
    QPushButton* cancelButton;
    std::optional<std::vector<ScenarioSerializer::Scenario>> scenarios;
    MainModelController& modelController;
};

}  // namespace ui

#pragma once

// The trainer's first screen: the training sets with the buttons that train, define, remove,
// report, export and import them, and the list of past training sessions. It keeps no data of its
// own: everything it shows comes from the set and session models. The sessions table's sorting
// is remembered in the settings when the dashboard goes.

#include <vector>

#include "ui/view/rangeTrainer/trainingViewControllerStateBase.h"

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace backend::rangeTrainer {
struct TrainingSession;
}

namespace ui {

class MainModelController;
class TrainingSessionModel;
class TrainingSetModel;

class TrainingDashboardViewController : public TrainingViewControllerStateBase {
    Q_OBJECT
public:
    TrainingDashboardViewController(MainModelController& controller, TrainingSetModel& setModel,
                                    TrainingSessionModel& sessionModel, QWidget* parent = nullptr);
    ~TrainingDashboardViewController() override;

    void updateStyle() override;

public slots:
    // "Train this": a new session of the selected set (one with scenarios) and its first item.
    void startTrainingSession();

protected:
    // Shown again (its tab chosen), it shows what another running copy stored meanwhile.
    void showEvent(QShowEvent* event) override;

private:
    void addNewSet();
    void editSet();
    void removeSet();
    void viewReport();
    void viewSession();
    void exportSets();
    void importSets();
    // While an import reads its file, the sets cannot be used: the dashboard is disabled and
    // says so; once it ends, a refused import is reported.
    void showImportRunning(bool running);
    void importFinished(const QString& problem);

    // The row of the one selected set; -1 unless exactly one set row is selected.
    int selectedSetRow() const;
    // Where the file dialogs start: the last folder, else the current directory, with the
    // proposed file name.
    QString proposedSetsFile() const;

    void updateButtonEnables();
    // Takes what another running copy stored of the sets and the sessions.
    void syncWithStore();
    void loadSettings();
    void saveSettings();

    MainModelController& controller;
    TrainingSetModel& setModel;
    TrainingSessionModel& sessionModel;
    QSortFilterProxyModel* sessionProxy;
    QTableView* setsTable;
    QTableView* sessionsTable;
    QPushButton* trainButton;
    QPushButton* addButton;
    QPushButton* removeButton;
    QPushButton* editButton;
    QPushButton* reportButton;
    QPushButton* exportButton;
    QPushButton* importButton;
    QPushButton* viewSessionButton;
    QLabel* importNotice;
};

}  // namespace ui

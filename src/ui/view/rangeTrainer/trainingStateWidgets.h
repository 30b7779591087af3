#pragma once

// Parts that the training states share: the title, and for the session result and the report
// the hand matrix of correct answers and the table of success rates per scenario, both read only,
// over a report controller's models.

class QLabel;
class QString;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace ui {

class HandMatrixView;
class TrainingReportModelController;

namespace trainingStateWidgets {

// A label in its font at the pixel size.
QLabel* createTitle(const QString& text, int pixelSize, QWidget* parent);
// The state's own layout (no margins, top aligned) opened by its 20-pixel title "title".
QVBoxLayout* createStateLayout(const QString& title, QWidget* state);

// The controller's matrix model through the equity delegate, inputs off, the values shown.
HandMatrixView* createMatrixView(const TrainingReportModelController& report, QWidget* parent);
// The per-scenario table through a sorting proxy on the exact rate, sorted by the rate ascending
// (lowest first), sortable by its headers, no selection, columns stretched, no row numbers.
QTableView* createScenarioTable(const TrainingReportModelController& report, QWidget* parent);

}  // namespace trainingStateWidgets

}  // namespace ui

#pragma once

// The success rate of each session of a report, in session order, as the chart reads it: row r
// gives the point {x: r + 1, y: correct / total} (a fraction of 1; not a number for a session
// without items, which the chart leaves out and breaks its line at).

#include <QAbstractListModel>
#include <QMetaType>
#include <QString>
#include <vector>

namespace ui {

// One point of the chart. Scenes read x and y; as text (what item views show of the display
// role) it is "x: y" with y in per cent.
struct TrainingSuccessPoint {
    Q_GADGET
    Q_PROPERTY(int x MEMBER x)
    Q_PROPERTY(double y MEMBER y)

public:
    int x = 0;
    double y = 0.0;

    QString toString() const;
};

// One session's outcome.
struct SessionResult {
    int correctItems = 0;
    int totalItems = 0;
};

class TrainingSuccessGraphModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TrainingSuccessGraphModel(QObject* parent = nullptr);

    // Replaces the rows inside a model reset.
    void SetSessionResults(const std::vector<SessionResult>& results);

    // Sessions; a valid parent has no rows.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display role of a row of the list only; an invalid value otherwise.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<SessionResult> results;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::TrainingSuccessPoint)

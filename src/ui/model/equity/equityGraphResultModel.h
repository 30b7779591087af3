#pragma once

// The points of the equity graph: one column per player position (ten), one row per hand of that
// player in the order of the result, each hand's position on the horizontal axis, its equity, its
// two cards and its hand-type group. New results are announced at most once per rendered frame of
// the scene that shows them: the owner clears readyForUpdate while a frame renders and sets it
// again afterwards; data taken while it is clear is announced by AnnouncePendingUpdate. GUI
// thread only.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "ui/model/playerCount.h"

namespace ui {

// One point of a player's graph (display role of EquityGraphResultModel): x = (row + 1) / hands
// of the player, y = equity as a fraction (not a number for a total of 0), the two cards (lower
// card first) and the hand-type group as decimal text.
struct EquityGraphPointData {
    Q_GADGET
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(QString card MEMBER card)
    Q_PROPERTY(QString selectionGroup MEMBER selectionGroup)

public:
    double x = 0.0;
    double y = 0.0;
    QString card;
    QString selectionGroup;

    QString toText() const;
};

class EquityGraphResultModel : public QAbstractTableModel {
    Q_OBJECT
    // The display mode of the result held: AnyMode (no result, or one of no particular mode),
    // SortedMode or ClusteredMode. A chart takes points only from a result of its own mode.
    Q_PROPERTY(int resultMode READ GetResultMode NOTIFY resultModeChanged)

public:
    // Header role of a player's visibility (bool).
    static constexpr int VisibilityRole = Qt::UserRole;
    enum ResultMode { AnyMode = -1, SortedMode = 0, ClusteredMode = 1 };
    Q_ENUM(ResultMode)

    explicit EquityGraphResultModel(QObject* parent = nullptr);

    // Whether the next Update may announce its data (true at construction; each announcement
    // clears it and only the owner sets it again).
    bool readyForUpdate = true;

    // The most hands of any player (a table: a cell has no rows of its own).
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The number of hands of the player in that column (0 outside 0 to 9).
    Q_INVOKABLE int pointCount(int column) const;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display role of a hand: its EquityGraphPointData. Anything else: invalid.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The points of the player in that column at once, as the charts read them: four lists of one
    // entry per hand in row order, the x and y of the display role and the hand's index and
    // group as numbers (empty lists outside 0 to 9). One call in place of a data call per hand.
    Q_INVOKABLE QVariantList chartColumn(int column) const;
    // The two cards of every hand index (0 to 1,325) as the display role gives them.
    Q_INVOKABLE QStringList handCards() const;
    // Horizontal: the player's name (display role) and visibility (VisibilityRole).
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Takes the ten hand lists of a result of the given display mode; announces them only when
    // readyForUpdate is set.
    void Update(const backend::intensiveCalculations::EquityGraphResult& result,
                ResultMode mode = AnyMode);
    // Drops the result held (no points; AnyMode) and announces it at once as a reset, whatever
    // readyForUpdate says: the charts must not show a result that no longer belongs to them.
    void Clear();
    int GetResultMode() const { return resultMode; }
    // Announces data an Update took while readyForUpdate was clear, when it is set again.
    void AnnouncePendingUpdate();
    bool HasPendingUpdate() const { return pending; }

    void SetPlayerNames(std::vector<QString> names);
    void SetPlayerNamesAndVisibilities(std::vector<QString> names, std::vector<bool> visibilities);

signals:
    void resultModeChanged();

private:
    void setResultMode(ResultMode mode);

    void announce();

    backend::intensiveCalculations::EquityGraphResult hands;
    std::vector<QString> playerNames;
    std::vector<bool> playerVisibilities;
    bool pending = false;
    ResultMode resultMode = AnyMode;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::EquityGraphPointData)

#pragma once

// One board-hit category tree as an item model for the QML tree views: per node its label, kind,
// depth, group check state and colour, and per player a map of the evaluated figures. Clicks
// assign leaves and categories to the selected group; evaluation results are stored into the
// tree by UpdateResults and announced at most once per rendered frame. GUI thread only.

#include <QAbstractItemModel>
#include <QList>
#include <QMetaObject>
#include <QPersistentModelIndex>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "ui/model/boardHit/boardHitTreeNode.h"
#include "ui/model/playerCount.h"

namespace ui {

class BoardHitGroupSchemaModel;
class PlayerNameModel;

class BoardHitTreeModel : public QAbstractItemModel {
    Q_OBJECT
    Q_PROPERTY(QList<QString> playerColumnTitles MEMBER playerColumnTitles NOTIFY
                   playerColumnTitlesChanged)
    Q_PROPERTY(QList<bool> playerColumnVisibilities MEMBER playerColumnVisibilities NOTIFY
                   playerColumnVisibilitiesChanged)
    Q_PROPERTY(int numberOfVisiblePlayerColumns READ GetNumberOfVisiblePlayerColumns NOTIFY
                   playerColumnVisibilitiesChanged)
    Q_PROPERTY(QVariantList labelRows READ GetLabelRows NOTIFY labelsChanged)

public:
    // One column and one figures role per player (ui::NUMBER_OF_PLAYERS), each the index into
    // the evaluation's per-player figures.
    static_assert(NUMBER_OF_PLAYERS ==
                      static_cast<int>(backend::intensiveCalculations::kBoardHitPlayers),
                  "one column per player the evaluation reports");

    enum Roles {
        NodeTypeRole = 256,
        FirstPlayerDataRole = 257,
        LastPlayerDataRole = 266,
        DepthRole = 267,
        CheckedStateRole = 268,
        ColorRole = 269,
        VisibleRole = 270,
        SelectedCustomSumRowRole = 271,
        SelectionGroupRole = 272,
        IsRemainderRole = 273,
    };
    static_assert(LastPlayerDataRole - FirstPlayerDataRole + 1 == NUMBER_OF_PLAYERS,
                  "one figures role per player");

    struct WinSplitSample {
        double win = 0.0;
        double split = 0.0;
        double sample = 0.0;
    };

    using Result = backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums;

    BoardHitTreeModel(const std::array<bool, NUMBER_OF_PLAYERS>& visiblePlayerColumns,
                      const PlayerNameModel* names, QObject* parent = nullptr);
    ~BoardHitTreeModel() override;

    // 1.0 once the scene rendered a frame, 0.0 when the next one starts: results are announced
    // only while it is non-zero. An announcement sets it to 0.0; when no frame follows (nothing
    // on screen changed, or the scene is not shown) it is set back to 1.0 after
    // kRenderGateFallbackMs all the same, so later results are never held back for good.
    double renderingDone = 0.0;
    static constexpr int kRenderGateFallbackMs = 50;

    void SetPlayerNameModel(const PlayerNameModel* names);
    // Replaces the tree inside a model reset, rebuilds the group definitions and remembers the
    // schema row it came from; the rows show no figures until a result for it arrives.
    void RecreateStructure(BoardHitTreeRootPtr root, const QModelIndex& schemaIndex);
    BoardHitTreeRootNode* GetRootNode() const { return root.get(); }
    // The schema row the tree was read from (invalid when none or when that row went).
    QModelIndex GetSchemaIndex() const { return schemaIndex; }
    // Writes the tree as JSON into the schema text (SchemaRole) of the row of schemas, only when
    // that is the row the tree was read from and the tree has rows (an empty tree stands for a
    // schema whose text gave none, and never replaces that text); true when written.
    bool WriteTreeToSchema(BoardHitGroupSchemaModel& schemas, const QModelIndex& schemaRow) const;

    // Every row's label as the label column lays it out, whether the row is expanded or shown
    // or not (the column's least width follows them, not the figures): a map per row, pre-order,
    // of "text", "depth" (DepthRole), "category" (drawn bold), "group" (a group's row, bold
    // while selected), "box" (a colour box before the text) and "builtIn" (one of the built-in
    // tree's labels; any other is a user's text, cut in its middle where it is long).
    // labelsChanged announces a change of the structure or of a label.
    QVariantList GetLabelRows() const;

    void SetPlayerColumnVisibility(int player, bool visible);
    int GetNumberOfVisiblePlayerColumns() const;
    // A display switch: recomputes the shown state of the categories only. The groups of hand
    // types (stored with the schema, and the group definitions) stay as they are.
    void SetEmptyRowsHidden(bool hidden);
    int GetNumberOfCustomSumNodes() const;
    BoardHitTreeHandStrengthCustomSumNode* GetCustomSumNodeBySelectionGroup(
        const BoardHitTreeNode& node) const;
    std::vector<backend::intensiveCalculations::BoardHitCustomSum> GetCurrentEvaluationGroups()
        const;
    // Row insertion and removal; a group node that comes or goes renumbers the groups, so every
    // row is announced as changed after it.
    void InsertNode(BoardHitTreeNode::Ptr node, int row, const QModelIndex& parent);
    void RemoveRow(const QModelIndex& index);

    // Stores a result into the tree; announced now when a frame was rendered since the last
    // announcement, otherwise kept pending for AnnouncePendingResults. A player the result dealt
    // no hand to (no combinations: not evaluated) gets no figures from it: the player's cells
    // read as before any result, whatever the player's column showed.
    void UpdateResults(const Result& result);
    // Announces a stored result that was not announced yet (after the next rendered frame).
    void AnnouncePendingResults();
    // Drops every figure (another document is shown): the rows read as before any evaluation,
    // and while empty rows are hidden no category of the previous figures stays listed.
    // Announced at once; a result still pending is dropped with them.
    void ClearResults();
    bool HasPendingResults() const { return resultsPending; }

    std::vector<std::uint64_t> GetPlayerHands(const QModelIndex& index, int player) const;
    WinSplitSample GetWinSplitSampleCombinations(const QModelIndex& index, int player) const;
    // The assignment sequence: the node (and its non-category subtree) takes the group, parents
    // are recomputed, the change is announced and the group definitions rebuilt.
    void SetNodeSelectionGroupAndNotify(BoardHitTreeNode& node, int group);

    Q_INVOKABLE int GetRoleIDForName(const QString& role) const;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;

    QList<QString> playerColumnTitles;
    QList<bool> playerColumnVisibilities;

signals:
    void labelsChanged();
    void playerColumnVisibilitiesChanged(QList<bool> playerColumnVisibilities);
    void playerColumnTitlesChanged(QList<QString> playerColumnTitles);

private:
    BoardHitTreeNode* NodeOf(const QModelIndex& index) const;
    QVariant PlayerData(const BoardHitTreeNode& node, int player) const;
    void UpdateSubtreeSelectionGroup(BoardHitTreeNode& node, int group);
    int GroupFromChildren(const BoardHitTreeNode& node) const;
    void UpdateParentsSelectionGroup(BoardHitTreeNode* node);
    void UpdateAllParentsSelectionGroups();
    void UpdateCustomSumData();
    void UpdateSubtreeResults(BoardHitTreeNode& node, const Result& result);
    static void ClearSubtreeResults(BoardHitTreeNode& node);
    // The totals and the pending announcements of a result: none.
    void ForgetTotals();
    void EmitDataChangedForSubtree(BoardHitTreeNode& node, const QModelIndex& index);
    void AnnounceWholeTree();
    // After an announcement: closed until a frame was rendered, or until the fallback ran out.
    void CloseRenderGate();
    void OnRenderGateFallback();
    // Announces the figures (and the visibility) of the rows whose figures changed since the last
    // announcement, in runs of neighbouring rows; every row with figures when none changed.
    void AnnounceChangedResults();
    void AnnounceChangedResults(BoardHitTreeNode& node, const QModelIndex& index,
                                const QVector<int>& roles);
    bool ResultsChanged(const BoardHitTreeNode& node) const;

    BoardHitTreeRootPtr root;
    double totalSampleWeight = 0.0;
    const PlayerNameModel* playerNames = nullptr;
    QMetaObject::Connection nameConnection;
    int selectedCustomSumRow = BoardHitTreeNode::NoGroup;
    bool emptyRowsHidden = true;
    std::array<double, NUMBER_OF_PLAYERS> playerTotals{};
    // The players the shown result computed figures for.
    std::array<bool, NUMBER_OF_PLAYERS> computedPlayers{};
    QPersistentModelIndex schemaIndex;
    bool resultsPending = false;
    QTimer renderGateFallback;
    // Rows whose figures changed since they were last announced; every row with figures when
    // the totals changed between showing a result and showing none, every row with a hit when
    // they changed otherwise.
    std::unordered_set<const BoardHitTreeNode*> changedResultRows;
    bool allResultRowsChanged = false;
    bool hitResultRowsChanged = false;
};

}  // namespace ui

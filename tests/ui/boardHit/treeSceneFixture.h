#pragma once

// Context of the board-hit panel's tree scene under test: a tree model with the standard tree
// (every row shown) as "myModel" and, as "controller", an object that records the scene's calls
// the way the panel receives them.

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantMap>
#include <array>

#include "support/quickTestMain.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/utility/qmlScene.h"

class TreeSceneFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int clicks MEMBER clicks NOTIFY called)

public:
    TreeSceneFixture() : model(std::array<bool, 10>{true, true}, nullptr) {
        model.SetEmptyRowsHidden(false);
        model.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                                {});
    }

    // The panel's side: what the scene called last.
    Q_INVOKABLE void reactToTreeViewMouseMoveEvent(QModelIndex idx, int column) {
        record(QStringLiteral("move"), 0, idx, column);
    }
    Q_INVOKABLE void reactToTreeViewMouseClickEvent(int button, QModelIndex idx, int column) {
        record(QStringLiteral("click"), button, idx, column);
    }
    Q_INVOKABLE void reactToTreeViewToolTipEvent(QModelIndex idx, int column) {
        record(QStringLiteral("toolTip"), 0, idx, column);
    }
    Q_INVOKABLE QVariantMap lastCall(const QString& kind) const { return last.value(kind).toMap(); }

    // The first count players' columns are shown, the others hidden.
    Q_INVOKABLE void showPlayers(int count) {
        for (int player = 0; player < ui::NUMBER_OF_PLAYERS; ++player) {
            model.SetPlayerColumnVisibility(player, player < count);
        }
    }
    Q_INVOKABLE void setEmptyRowsHidden(bool hidden) { model.SetEmptyRowsHidden(hidden); }
    // The label of a top-level row, as the user renames it.
    Q_INVOKABLE bool setLabel(int row, const QString& label) {
        return model.setData(model.index(row, 0), label, Qt::DisplayRole);
    }
    Q_INVOKABLE void setColumnTitles(const QStringList& titles) {
        model.setProperty("playerColumnTitles", QVariant::fromValue(QList<QString>(titles)));
    }

    // A result in which every hand type and group has the same figures: player 1 is in 60 of 120
    // sampled weight with 240 combinations and wins 6 (combinations 120, hit frequency 50 %,
    // equity 10 %); player 2 is in 30 with 200 combinations and wins 12, splits 3 (50, 25 %,
    // 50 %). Announced at once, as after a rendered frame.
    Q_INVOKABLE void publishResult() {
        ui::BoardHitTreeModel::Result result;
        result.totalWeight = 120.0;
        result.playerCombinations[0] = 240.0;
        result.playerCombinations[1] = 200.0;
        auto fill = [](auto& entry) {
            entry.hitWeights[0] = 60.0;
            entry.winShares[0] = 6.0;
            entry.hitWeights[1] = 30.0;
            entry.winShares[1] = 12.0;
            entry.tieShares[1] = 3.0;
        };
        result.evaluations =
            ui::boardHitTreeModelHelperFunctions::getDetailHandEvaluations(*model.GetRootNode());
        for (auto& evaluation : result.evaluations) fill(evaluation);
        result.customSums = model.GetCurrentEvaluationGroups();
        for (auto& sum : result.customSums) fill(sum);
        model.renderingDone = 1.0;
        model.UpdateResults(result);
    }

    Q_INVOKABLE void reset() {
        clicks = 0;
        last.clear();
        showPlayers(2);
        setColumnTitles({});
        model.SetEmptyRowsHidden(false);
        model.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                                {});
    }

signals:
    void called();

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        testSupport::countSceneWarnings(engine);
        ui::qmlScene::registerTypes();
        engine->rootContext()->setContextProperty(QStringLiteral("myModel"), &model);
        engine->rootContext()->setContextProperty(QStringLiteral("controller"), this);
        engine->rootContext()->setContextProperty(QStringLiteral("treeFixture"), this);
    }

private:
    void record(const QString& kind, int button, const QModelIndex& idx, int column) {
        if (kind == QLatin1String("click")) ++clicks;
        last.insert(kind, QVariantMap{{QStringLiteral("button"), button},
                                      {QStringLiteral("valid"), idx.isValid()},
                                      {QStringLiteral("row"), idx.row()},
                                      {QStringLiteral("parentRow"), idx.parent().row()},
                                      {QStringLiteral("label"), idx.sibling(idx.row(), 0).data()},
                                      {QStringLiteral("column"), column}});
        emit called();
    }

    ui::BoardHitTreeModel model;
    int clicks = 0;
    QVariantMap last;
};

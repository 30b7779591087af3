/*
 * Gives a dialog scene a real tree model and counts the row clicks it reports. The constructor
 * fills the tree, qmlEngineAvailable() publishes the model and this object to QML, and clicked()
 * announces new values of both click properties. The fixture owns the model, so it must outlive
 * the scene that uses it.
 */
#pragma once

// Context of the group schema dialog's tree scene under test: a tree model with the standard
// tree (every row shown) as "myModel" and a controller that records the scene's calls.

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <memory>

#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"

class ConfigSceneFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int clicks MEMBER clicks NOTIFY clicked)
    Q_PROPERTY(int lastClickedRow MEMBER lastClickedRow NOTIFY clicked)

public:
    ConfigSceneFixture() : model(std::array<bool, 10>{}, nullptr) {
        model.SetEmptyRowsHidden(false);
        model.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                                {});
    }

    Q_INVOKABLE void reactToTreeViewMouseClickEvent(int, QModelIndex idx, int) {
        // Both members are written before the signal, so a handler of clicked() reads the new
        // values.
        ++clicks;
        lastClickedRow = idx.row();
        emit clicked();
    }
    Q_INVOKABLE void selectGroup(int row) {
        // A negative row falls back to top-level row 5, the choice reset() makes.
        if (row < 0) {
            model.setData(model.index(5, 0), 0, ui::BoardHitTreeModel::SelectedCustomSumRowRole);
        } else {
            model.setData(model.index(row, 0), 0, ui::BoardHitTreeModel::SelectedCustomSumRowRole);
        }
    }
    Q_INVOKABLE void setEmptyRowsHidden(bool hidden) { model.SetEmptyRowsHidden(hidden); }
    Q_INVOKABLE void reset() {
        clicks = 0;
        lastClickedRow = -1;
        selectGroup(-1);
        model.SetEmptyRowsHidden(false);
    }

signals:
    void clicked();

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        // Qt Quick Test calls this slot before it loads the QML files, so the names resolve there.
        engine->rootContext()->setContextProperty(QStringLiteral("myModel"), &model);
        engine->rootContext()->setContextProperty(QStringLiteral("controller"), this);
        engine->rootContext()->setContextProperty(QStringLiteral("configFixture"), this);
    }

private:
    ui::BoardHitTreeModel model;
    int clicks = 0;
    int lastClickedRow = -1;
};

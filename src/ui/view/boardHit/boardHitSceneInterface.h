#pragma once

// What the board-hit panel asks of its tree scene (BoardHitEvaluationTreeView.qml), given to the
// scene as the context property "panelRequests": the scene handles both signals (Connections),
// so the panel calls no scene function by name. GUI thread only.

#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QVariant>

#include "ui/utility/qmlScene.h"

namespace ui {

class BoardHitSceneInterface : public qmlScene::SceneInterface {
    Q_OBJECT

public:
    // The name of the context property.
    static const QString contextName;  // "panelRequests"

    using SceneInterface::SceneInterface;

    // Tells the scene which figures the two numbers and the bar of a cell show, and whether each
    // number is a percentage.
    void SetDisplayParameters(const QString& value1Key, const QString& value2Key,
                              const QString& valueBarKey, bool value1Percentage,
                              bool value2Percentage);
    // The model index of the row at a global screen position; invalid where there is none, and
    // without a scene.
    QModelIndex ModelIndexAt(const QPoint& global);

    // The scene's answer to modelIndexAtRequested (a model index).
    Q_INVOKABLE void answerModelIndex(const QVariant& index);

signals:
    void displayParametersChanged(const QString& value1Key, const QString& value2Key,
                                  const QString& valueBarKey, bool value1Percentage,
                                  bool value2Percentage);
    // Answered at once through answerModelIndex.
    void modelIndexAtRequested(int globalX, int globalY);

private:
    QModelIndex answer;
};

}  // namespace ui

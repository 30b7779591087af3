#pragma once

// What the EV/FE view asks of its scene (EVFEView.qml), given to the scene as the context
// property "viewRequests": the scene handles both signals (Connections), so the view calls no
// scene function by name. GUI thread only.

#include <QString>
#include <QVariant>

#include "ui/utility/qmlScene.h"

namespace ui {

class EVFESceneInterface : public qmlScene::SceneInterface {
    Q_OBJECT

public:
    // The name of the context property.
    static const QString contextName;  // "viewRequests"

    using SceneInterface::SceneInterface;

    // Shows the error or warning that the scene placed over the tree, if any.
    void ShowErrorOrWarning();
    // The canvas position that shows the node of the row in the middle of the view (a point, as
    // the scene gives it); invalid without a scene or nodes.
    QVariant NodePosition(int row);

    // The scene's answer to nodePositionRequested.
    Q_INVOKABLE void answerNodePosition(const QVariant& position);

signals:
    void errorOrWarningRequested();
    // Answered at once through answerNodePosition.
    void nodePositionRequested(int row);

private:
    QVariant answer;
};

}  // namespace ui

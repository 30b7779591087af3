#pragma once

// What the equity graph view asks of its scene (EquityGraphGrid.qml), given to the scene as the
// context property "viewRequests": the scene handles the signal (Connections), so the view calls
// no scene function by name. GUI thread only.

#include <QString>

#include "ui/utility/qmlScene.h"

namespace ui {

class EquityGraphSceneInterface : public qmlScene::SceneInterface {
    Q_OBJECT

public:
    // The name of the context property.
    static const QString contextName;  // "viewRequests"

    using SceneInterface::SceneInterface;

signals:
    // Lays the charts out anew for the players ticked in the context property
    // "playersToEvaluate": one chart per player in cluster mode, one chart for all otherwise.
    void playersToEvaluateUpdateRequested(bool clusterMode);
};

}  // namespace ui

#pragma once

// What the equity evolution view asks of its scene (EquityEvolutionGraphGrid.qml), given to the
// scene as the context property "viewRequests": the scene handles every signal (Connections),
// so the view calls no scene function by name. GUI thread only.

#include <QString>

#include "ui/utility/qmlScene.h"

namespace ui {

class EquityEvolutionSceneInterface : public qmlScene::SceneInterface {
    Q_OBJECT

public:
    // The name of the context property.
    static const QString contextName;  // "viewRequests"

    using SceneInterface::SceneInterface;

signals:
    // Builds the charts again and repaints them from scratch.
    void forceReloadRequested();
    // Reads every chart's result model again.
    void dataUpdateRequested();
    // Shows the names of the context property "playerNames" in the chart titles.
    void playerNamesUpdateRequested();
    // Shows one chart per player ticked in the context property "playersToEvaluate".
    void playersToEvaluateUpdateRequested();
};

}  // namespace ui

#pragma once

// What the training report asks of its chart scene (RangeTrainerGraph.qml), given to the scene
// as the context property "viewRequests": the scene handles the signal (Connections), so the
// report calls no scene function by name. GUI thread only.

#include <QString>

#include "ui/utility/qmlScene.h"

namespace ui {

class TrainingReportSceneInterface : public qmlScene::SceneInterface {
    Q_OBJECT

public:
    // The name of the context property.
    static const QString contextName;  // "viewRequests"

    using SceneInterface::SceneInterface;

signals:
    // Reads every row of the result model and draws the points.
    void drawPointsRequested();
};

}  // namespace ui

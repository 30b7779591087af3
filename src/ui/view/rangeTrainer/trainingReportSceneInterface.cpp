/*
 * Defines the name under which the chart scene sees its requests.
 */
#include "ui/view/rangeTrainer/trainingReportSceneInterface.h"

namespace ui {

const QString TrainingReportSceneInterface::contextName = QStringLiteral("viewRequests");

}  // namespace ui

/*
 * Defines the context property name under which the scene receives its requests.
 */
#include "ui/view/equity/equityGraphSceneInterface.h"

namespace ui {

const QString EquityGraphSceneInterface::contextName = QStringLiteral("viewRequests");

}  // namespace ui

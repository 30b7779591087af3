/*
 * Defines the context property name under which the scene receives its requests.
 */
#include "ui/view/equity/equityEvolutionSceneInterface.h"

namespace ui {

const QString EquityEvolutionSceneInterface::contextName = QStringLiteral("viewRequests");

}  // namespace ui

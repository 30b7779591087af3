/*
 * Passes the view's requests to the scene as signals; a reply must arrive during the emit, through
 * a shared member.
 */
#include "ui/view/evFe/evFeSceneInterface.h"

namespace ui {

const QString EVFESceneInterface::contextName = QStringLiteral("viewRequests");

void EVFESceneInterface::ShowErrorOrWarning() {
    emit errorOrWarningRequested();
}

QVariant EVFESceneInterface::NodePosition(int row) {
    // Without this reset, an unanswered request could return a stale position.
    answer = QVariant();
    emit nodePositionRequested(row);
    const QVariant position = answer;
    answer = QVariant();
    return position;
}

void EVFESceneInterface::answerNodePosition(const QVariant& position) {
    answer = position;
}

}  // namespace ui

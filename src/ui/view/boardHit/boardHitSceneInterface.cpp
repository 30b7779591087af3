/*
 * Turns panel calls into signals for the QML scene. The one call that needs a reply keeps it in a
 * member, which the scene fills through answerModelIndex while the signal is still being emitted.
 */
#include "ui/view/boardHit/boardHitSceneInterface.h"

namespace ui {

const QString BoardHitSceneInterface::contextName = QStringLiteral("panelRequests");

void BoardHitSceneInterface::SetDisplayParameters(const QString& value1Key,
                                                  const QString& value2Key,
                                                  const QString& valueBarKey, bool value1Percentage,
                                                  bool value2Percentage) {
    emit displayParametersChanged(value1Key, value2Key, valueBarKey, value1Percentage,
                                  value2Percentage);
}

QModelIndex BoardHitSceneInterface::ModelIndexAt(const QPoint& global) {
    // Cleared before and after the request, so an unanswered one yields an invalid index and not
    // the previous row.
    answer = QModelIndex();
    emit modelIndexAtRequested(global.x(), global.y());
    const QModelIndex index = answer;
    answer = QModelIndex();
    return index;
}

void BoardHitSceneInterface::answerModelIndex(const QVariant& index) {
    answer = index.value<QModelIndex>();
}

}  // namespace ui

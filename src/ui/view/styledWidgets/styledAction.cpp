/*
 * Turns a stored icon path into the current theme's icon through styleHelper, once in the
 * constructor and again on each updateStyle, which setIconName also goes through.
 */
#include "ui/view/styledWidgets/styledAction.h"

#include <QIcon>

#include "ui/utility/styleHelper.h"

namespace ui {

StyledAction::StyledAction(const QString& iconName, const QString& text, QObject* parent)
    : QAction(QIcon(styleHelper::getStyleFilename(iconName)), text, parent), iconName_(iconName) {}

void StyledAction::setIconName(const QString& iconName) {
    iconName_ = iconName;
    updateStyle();
}

void StyledAction::updateStyle() {
    setIcon(QIcon(styleHelper::getStyleFilename(iconName_)));
}

}  // namespace ui

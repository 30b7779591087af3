/*
 * Buttons that load an icon from one path and remember a separate name for it; the styled kind
 * derives the path from that name, at construction and again on updateStyle().
 */
#include "ui/view/styledWidgets/iconButton.h"

#include <QIcon>

#include "ui/utility/styleHelper.h"

namespace ui {

IconButton::IconButton(const QString& iconFile, const QString& iconName, const QString& text,
                       QWidget* parent)
    : QPushButton(QIcon(iconFile), text, parent), iconName_(iconName) {}

StyledIconButton::StyledIconButton(const QString& iconName, const QString& text, QWidget* parent)
    : IconButton(styleHelper::getStyleFilename(iconName), iconName, text, parent) {
    setFlat(true);
}

void StyledIconButton::updateStyle() {
    setIcon(QIcon(styleHelper::getStyleFilename(getIconName())));
}

}  // namespace ui

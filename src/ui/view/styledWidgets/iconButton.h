#pragma once

#include <QPushButton>
#include <QString>

namespace ui {

// A push button showing the icon loaded from a file, remembering the name it was given for it.
class IconButton : public QPushButton {
    Q_OBJECT

public:
    IconButton(const QString& iconFile, const QString& iconName, const QString& text,
               QWidget* parent = nullptr);

    QString getIconName() const { return iconName_; }

private:
    QString iconName_;
};

// A flat icon button whose icon follows the theme: it shows the current theme's variant of its
// icon file and loads it again on updateStyle().
class StyledIconButton : public IconButton {
    Q_OBJECT

public:
    StyledIconButton(const QString& iconName, const QString& text, QWidget* parent = nullptr);

    void updateStyle();
};

}  // namespace ui

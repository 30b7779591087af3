#pragma once

#include <QAction>
#include <QString>

namespace ui {

// An action whose icon follows the theme: it keeps the plain icon path and shows the current
// theme's variant of it.
class StyledAction : public QAction {
    Q_OBJECT

public:
    StyledAction(const QString& iconName, const QString& text, QObject* parent = nullptr);

    QString getIconName() const { return iconName_; }
    // Keeps the new path and loads its icon at once.
    void setIconName(const QString& iconName);
    // Loads the icon again for the stored theme.
    void updateStyle();

private:
    QString iconName_;
};

}  // namespace ui

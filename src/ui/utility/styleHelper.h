#pragma once

#include <QColor>
#include <QString>

// The light and dark themes: palette, application style sheet and the themed images of the
// widgets. GUI thread only.
namespace ui::styleHelper {

enum Style { Dark = 0, Light = 1 };

// The accent of both themes (#ff9f00): the action buttons, separators and links, the splash
// screen's bars and the dark theme's selection. Style sheets take its name().
inline QColor accentColour() {
    return QColor(0xff, 0x9f, 0x00);
}

// Sub-folder beside the light images that holds their dark variants.
extern const QString darkImageFolder;  // "dark_images"

// Palette, style sheet, then the themed widgets. Store general/darkMode first: the widgets choose
// their images through that setting.
void applyStyle(Style style);
void applyPalette(Style style);
void applyStylesheet(Style style);
// Tells every themed widget and action to load its images again; the argument is not used.
void setStyledIcons(Style style);

// The path of the image to load under the stored theme: in dark mode an ".svg" path becomes its
// "_dark" variant in the dark_images folder beside it; otherwise the path unchanged.
QString getStyleFilename(const QString& path);

}  // namespace ui::styleHelper

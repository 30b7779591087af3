#pragma once

#include <QColor>
#include <QPalette>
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

// The least contrast (WCAG 2 ratio, 1 to 21) of text against its background, and of secondary and
// disabled text (descriptions, range texts beside names, unselected tabs, disabled buttons).
constexpr double textContrast = 4.5;
constexpr double secondaryTextContrast = 3.0;

// The WCAG 2 contrast ratio of two opaque colours: (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances, from 1 to 21.
double contrastRatio(const QColor& first, const QColor& second);

// The colour itself when it reaches the ratio against the background; else the first colour on its
// way to black or to white (the nearer one that gets there) that does, or the better of black and
// white when neither gets there. A translucent colour counts as laid over the background.
QColor readableOn(const QColor& colour, const QColor& background, double ratio);

// The name ("#rrggbb") of readableOn's colour, for rich text and style sheets.
QString readableNameOn(const QColor& colour, const QColor& background, double ratio);

// The text colour of a row drawn on the highlight of the palette: its highlighted-text colour
// where that reads on it, else a colour that does.
QColor highlightedTextOf(const QPalette& palette, QPalette::ColorGroup group);

// The style sheet of the accent's action buttons (Evaluate): dark text on the accent, and a
// disabled one's text dimmer but still reading on it (4.5:1).
QString accentButtonStyleSheet();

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

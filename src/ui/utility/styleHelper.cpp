/*
 * Switches the running application between the light and the dark theme and computes text colours
 * that stay readable on a given background. applyStyle drives the switch: the palette comes first,
 * then the common sheet with the theme's block appended, then a walk over all widgets that
 * refreshes images and polishes each one again. The image paths come from getStyleFilename, which
 * looks at the stored dark mode setting and not at the Style passed along, so the two have to
 * agree when the walk starts. The contrast functions keep no state; the palettes and the button
 * sheet get their disabled text through readableOn.
 */
#include "ui/utility/styleHelper.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDebug>
#include <QFile>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QTextStream>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "ui/utility/logging.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/equity/equityCalculationView.h"
#include "ui/view/equity/equityEvolutionViewController.h"
#include "ui/view/equity/equityGraphViewController.h"
#include "ui/view/equityTables/equityTableViewController.h"
#include "ui/view/evFe/evFeViewController.h"
#include "ui/view/handMatrix/handMatrixItemDelegateBase.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/rangeTrainer/trainingViewController.h"
#include "ui/view/styledWidgets/clickableSvgWidget.h"
#include "ui/view/styledWidgets/iconButton.h"
#include "ui/view/styledWidgets/styledAction.h"

namespace ui::styleHelper {

// The header's extern declaration gives this constant external linkage; a namespace-level const
// would otherwise be visible in this file only.
const QString darkImageFolder = QStringLiteral("dark_images");

namespace {

const QString commonStyleFile = QStringLiteral(":resources/style.qss");

// The rules that differ between the themes, appended to the common sheet; %1 in the dark block
// stands for the accent colour.
const QString darkThemeBlock = QStringLiteral(R"(
/* dark theme */
ads--CDockAreaTitleBar #dockAreaCloseButton, ads--CDockWidgetTab #tabCloseButton {
    border: none;
    margin: 0px;
    padding: 0px;
    qproperty-icon: url(:/resources/dark_images/remove_dark.svg);
}
QPushButton, QSpinBox, QDoubleSpinBox {
    border: 1px solid #666;
}
QLineEdit {
    border-color: #666;
}
QSpinBox::up-button, QDoubleSpinBox::up-button {
    width: 12px;
    border-image: url(:/resources/dark_images/up_dark.svg);
}
QSpinBox::down-button, QDoubleSpinBox::down-button {
    width: 12px;
    border-image: url(:/resources/dark_images/down_dark.svg);
}
ui--dock--ContainerWidget, ads--CDockSplitter::handle {
    background: palette(base);
}
QComboBox {
    border: 1px solid #666;
    padding: 2px;
    color: palette(text);
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 15px;
    border-left: 1px solid #666;
    border-top-right-radius: 3px;
    border-bottom-right-radius: 3px;
}
QComboBox::down-arrow {
    image: url(:/resources/dark_images/down_dark.svg);
    width: 100%;
}
ads--CDockAreaTitleBar #tabsMenuButton {
    border-width: 0px;
    qproperty-icon: url(:/resources/dark_images/down_dark.svg);
}
QTreeView::branch:closed:has-children {
    border-image: none;
    image: url(:/resources/dark_images/right_small_dark.svg);
    width: 5px;
    height: 5px;
}
QTreeView::branch:open:has-children {
    border-image: none;
    image: url(:/resources/dark_images/down_small_dark.svg);
}
QCheckBox::indicator, QRadioButton::indicator {
    width: 12px;
    height: 12px;
    border: 1px solid #a0a0a0;
    background: palette(base);
}
QRadioButton::indicator {
    border-radius: 7px;
}
QCheckBox::indicator:checked {
    image: url(:/resources/dark_images/check_dark.svg);
}
QRadioButton::indicator:checked {
    background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
                                stop: 0 %1, stop: 0.5 %1, stop: 0.6 palette(base));
}
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled {
    border-color: #6a6a6a;
}
QTabBar::tab:!selected {
    color: #9a9a9a;
}
)");

// Appended as it stands, without arg(), so a %1 in here would stay in the sheet; the checked radio
// button takes palette(highlight) instead. The application sheet is replaced whole at each change,
// so a rule that both themes need belongs in both blocks or in the common sheet.
const QString lightThemeBlock = QStringLiteral(R"(
/* light theme */
ads--CDockAreaTitleBar #dockAreaCloseButton, ads--CDockWidgetTab #tabCloseButton {
    border: none;
    margin: 0px;
    padding: 0px;
    qproperty-icon: url(:/resources/remove.svg);
}
QPushButton, QSpinBox, QDoubleSpinBox {
    border: 1px solid #999;
}
QLineEdit {
    border-color: #999;
}
QSpinBox::up-button, QDoubleSpinBox::up-button {
    width: 12px;
    border-image: url(:/resources/up.svg);
}
QSpinBox::down-button, QDoubleSpinBox::down-button {
    width: 12px;
    border-image: url(:/resources/down.svg);
}
ui--dock--ContainerWidget, ads--CDockSplitter::handle {
    background: palette(dark);
}
QComboBox {
    border: 1px solid #ccc;
    padding: 2px;
    color: palette(text);
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 15px;
    border-left: 1px solid #ccc;
    border-top-right-radius: 3px;
    border-bottom-right-radius: 3px;
}
QComboBox::down-arrow {
    image: url(:/resources/down.svg);
    width: 100%;
}
ads--CDockAreaTitleBar #tabsMenuButton {
    border-width: 0px;
    qproperty-icon: url(:/resources/down.svg);
}
QCheckBox::indicator, QRadioButton::indicator {
    width: 12px;
    height: 12px;
    border: 1px solid #767676;
    background: palette(base);
}
QRadioButton::indicator {
    border-radius: 7px;
}
QCheckBox::indicator:checked {
    image: url(:/resources/check.svg);
}
QRadioButton::indicator:checked {
    background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
                                stop: 0 palette(highlight), stop: 0.5 palette(highlight),
                                stop: 0.6 palette(base));
}
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled {
    border-color: #b0b0b0;
}
ads--CDockWidgetTab QLabel {
    color: #707070;
}
)");

// x runs from 0 (black) to 1 (white); grey(0.196078) is 50 of 255, #323232.
QColor grey(double x) {
    return QColor::fromRgbF(x, x, x, 1.0);
}
// The colour on screen depends on what lies below, so a contrast check has to blend it first, as
// readableOn does.
QColor whiteWithAlpha(double alpha) {
    return QColor::fromRgbF(1.0, 1.0, 1.0, alpha);
}
// The text of selected rows and items on the accent, as on the accent's buttons (#222).
QColor highlightedTextOnAccent() {
    return QColor(0x22, 0x22, 0x22);
}

// One row of the dark palette: a role in every colour group, or in the disabled group only.
struct PaletteEntry {
    QPalette::ColorRole role;
    bool disabledOnly;
    QColor colour;
};

// Set in this order; later rows of the same role refine the disabled group.
std::vector<PaletteEntry> darkPaletteEntries() {
    const QColor black = QColor::fromRgbF(0.0, 0.0, 0.0, 1.0);
    // A row for all groups also overwrites the disabled group, so the disabled row of a role has
    // to follow its general one. With the two Text rows swapped, disabled text would end at alpha
    // 0.85 instead of 0.25 and look enabled.
    return {
        {QPalette::Light, false, grey(0.215686)},
        {QPalette::Midlight, false, grey(0.203922)},
        {QPalette::Dark, false, grey(0.749020)},
        {QPalette::Mid, false, grey(0.140047)},
        {QPalette::Shadow, false, black},
        {QPalette::Window, false, grey(0.196078)},
        {QPalette::WindowText, false, whiteWithAlpha(0.847059)},
        {QPalette::Base, false, grey(0.117647)},
        {QPalette::AlternateBase, false, grey(0.196078)},
        {QPalette::ToolTipBase, false, whiteWithAlpha(0.247059)},
        {QPalette::ToolTipText, false, black},
        {QPalette::Text, false, whiteWithAlpha(0.847059)},
        {QPalette::Text, true, whiteWithAlpha(0.247059)},
        {QPalette::Button, false, grey(0.196078)},
        {QPalette::ButtonText, false, black},
        {QPalette::ButtonText, true, grey(0.122545)},
        {QPalette::BrightText, false, grey(0.215686)},
        {QPalette::Link, false, QColor::fromRgbF(0.0, 0.0, 1.0, 1.0)},
        {QPalette::Highlight, false, accentColour()},
        // Dark text on the accent: light text on it stays below 2:1.
        {QPalette::HighlightedText, false, highlightedTextOnAccent()},
        {QPalette::HighlightedText, true, whiteWithAlpha(0.247059)},
    };
}

// What a theme change does to a widget of a themed class. The first row whose class the widget
// is an instance of applies; views with themed images or scenes add their rows here.
struct StyledWidgetUpdate {
    std::function<bool(QWidget*)> apply;  // false when the widget is not of the row's class
};

// Wraps an update of one widget class into the untyped form of a row. The cast accepts subclasses
// too, so the row of a base class placed before that of a derived class would take the derived
// widgets as well.
template <typename Widget, typename Update>
StyledWidgetUpdate updateOf(Update update) {
    return {[update](QWidget* widget) {
        auto* styled = qobject_cast<Widget*>(widget);
        if (styled == nullptr) {
            return false;
        }
        update(*styled);
        return true;
    }};
}

// Built on the first call and kept, since setStyledIcons asks for the table once per widget.
const std::vector<StyledWidgetUpdate>& styledWidgetUpdates() {
    static const std::vector<StyledWidgetUpdate> updates = {
        updateOf<StyledIconButton>([](StyledIconButton& button) { button.updateStyle(); }),
        updateOf<ClickableSvgWidget>([](ClickableSvgWidget& picture) {
            // The path is derived from getFileName() at each change, so that has to be the light
            // image's path: a name already ending in "_dark" would get the suffix a second time.
            picture.load(getStyleFilename(picture.getFileName()));
        }),
        updateOf<HandMatrixView>([](HandMatrixView& view) {
            // A delegate is no widget and the walk over the widgets does not meet it, so it is
            // reached through its view. The viewport is then repainted, because a change inside
            // the delegate does not redraw the cells by itself.
            if (auto* delegate = qobject_cast<HandMatrixItemDelegateBase*>(view.itemDelegate())) {
                delegate->UpdateStyle();
                view.viewport()->update();
            }
        }),
        updateOf<EquityCalculationView>([](EquityCalculationView& view) { view.updateStyle(); }),
        updateOf<BoardHitViewController>([](BoardHitViewController& view) { view.updateStyle(); }),
        updateOf<EquityTableViewController>(
            [](EquityTableViewController& view) { view.updateStyle(); }),
        updateOf<EquityEvolutionViewController>(
            [](EquityEvolutionViewController& view) { view.updateStyle(); }),
        updateOf<EquityGraphViewController>(
            [](EquityGraphViewController& view) { view.updateStyle(); }),
        updateOf<EVFEViewController>([](EVFEViewController& view) { view.updateStyle(); }),
        updateOf<TrainingViewController>([](TrainingViewController& view) { view.updateStyle(); }),
    };
    return updates;
}

}  // namespace

// The order of the colours does not matter and their alpha is ignored. Black and white give (1 +
// 0.05) / (0 + 0.05) = 21; #222222 on the accent gives about 7.7, white on the accent only about
// 2.1.
double contrastRatio(const QColor& first, const QColor& second) {
    const auto luminance = [](const QColor& colour) {
        // Turns an sRGB channel into linear light: a straight line near black, a power curve above
        // it. The three weights below add up to 1, so white has luminance 1.
        const auto channel = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double a = luminance(first);
    const double b = luminance(second);
    // Taking the lighter one as the numerator keeps the result at 1 or above; the 0.05 keeps the
    // divisor from being zero for black.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A colour that already reads comes back unchanged, its alpha included; any replacement is opaque.
// The background's own alpha is not looked at.
QColor readableOn(const QColor& colour, const QColor& background, double ratio) {
    const double alpha = colour.alphaF();
    // In whole 8-bit steps, as the colour is drawn and written into style sheets.
    const auto mix = [](const QColor& from, const QColor& to, double share) {
        // A share of 0 gives the first colour, 1 the second. Rounding before the test means that
        // the ratio is checked for the very colour that is returned.
        const auto channel = [share](int a, int b) { return qRound(a + (b - a) * share); };
        return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                      channel(from.blue(), to.blue()));
    };
    // What the eye sees of a translucent colour: white at alpha 0.5 over black is tested as
    // #808080.
    const QColor opaque =
        mix(background, QColor(colour.red(), colour.green(), colour.blue()), alpha);
    if (contrastRatio(opaque, background) >= ratio) return colour;
    constexpr int steps = 64;
    for (int step = 1; step <= steps; ++step) {
        const double share = static_cast<double>(step) / steps;
        // Both directions are tried at the same share before the next step, so the smallest change
        // wins, and black wins a tie. The last step has share 1 and tests pure black and pure
        // white.
        for (const QColor& end : {QColor(Qt::black), QColor(Qt::white)}) {
            const QColor candidate = mix(opaque, end, share);
            if (contrastRatio(candidate, background) >= ratio) return candidate;
        }
    }
    // Reached only for a ratio above about 4.58 (the square root of 21): for any background, black
    // or white gets at least that far, so both contrast constants of the header are met inside the
    // loop.
    return contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}

// name() writes no alpha, so a translucent colour that readableOn returns unchanged is named as
// its opaque form.
QString readableNameOn(const QColor& colour, const QColor& background, double ratio) {
    return readableOn(colour, background, ratio).name();
}

// In the disabled group of the dark palette the text is white at alpha 0.25 on the accent. Even
// pure white stays near 2:1 there, so the search ends on the way to black.
QColor highlightedTextOf(const QPalette& palette, QPalette::ColorGroup group) {
    return readableOn(palette.color(group, QPalette::HighlightedText),
                      palette.color(group, QPalette::Highlight), textContrast);
}

// #666666 reaches only about 2.8:1 on the accent, so readableOn darkens it: step 19 of 64 gives
// #484848 with about 4.45:1, and step 20 gives #464646 with about 4.6:1, which is used.
QString accentButtonStyleSheet() {
    // Dimmer than the enabled text, so that the state shows, and still reading as body text.
    const QColor disabledText = readableOn(QColor(0x66, 0x66, 0x66), accentColour(), textContrast);
    return QStringLiteral(
               "QPushButton { background-color: %1; color: #222; }"
               " QPushButton:disabled { color: %2; }")
        .arg(accentColour().name(), disabledText.name());
}

void applyStyle(Style style) {
    // The sheets refer to palette(base), palette(text) and the like, so the palette is in place
    // before them; the widgets are polished last, when both are set.
    applyPalette(style);
    applyStylesheet(style);
    setStyledIcons(style);
}

void applyPalette(Style style) {
    if (style == Light) {
        // Starts from the style's own palette and not from the current one, so no colour of the
        // dark theme survives the switch back.
        QPalette palette = QApplication::style()->standardPalette();
        // The style's disabled text is too pale to read on its background: darkened as far as
        // secondary text needs, so that it still looks disabled beside the enabled text.
        const std::pair<QPalette::ColorRole, QPalette::ColorRole> textOnBackground[] = {
            {QPalette::WindowText, QPalette::Window},
            {QPalette::Text, QPalette::Base},
            {QPalette::ButtonText, QPalette::Button}};
        for (const auto& [text, background] : textOnBackground) {
            // Text and background are both read from the disabled group and only that group is
            // written; active and inactive text keep the style's colours.
            palette.setColor(
                QPalette::Disabled, text,
                readableOn(palette.color(QPalette::Disabled, text),
                           palette.color(QPalette::Disabled, background), secondaryTextContrast));
        }
        QApplication::setPalette(palette);
        return;
    }
    // Here the current palette is the base: roles without a row in the table keep what they had,
    // and applying the dark theme twice gives the same palette.
    QPalette palette = QApplication::palette();
    for (const PaletteEntry& entry : darkPaletteEntries()) {
        const QBrush brush(entry.colour, Qt::SolidPattern);
        if (entry.disabledOnly) {
            palette.setBrush(QPalette::Disabled, entry.role, brush);
        } else {
            palette.setBrush(entry.role, brush);
        }
    }
    QApplication::setPalette(palette);
}

// When the common sheet is absent or cannot be opened, the function returns before setting
// anything, and the application keeps its previous style sheet.
void applyStylesheet(Style style) {
    QFile file(commonStyleFile);
    if (!file.exists()) {
        qCDebug(lcStyle) << "Style file does not exist.";
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcStyle) << "Style file cannot be read.";
        return;
    }
    QTextStream stream(&file);
    // Has to come before the read: the text stream would otherwise decode the file with the system
    // locale's codec.
    stream.setCodec("UTF-8");
    QString sheet = stream.readAll();
    // arg() fills every %1 of the dark block with "#ff9f00". Being appended, the block wins over
    // common rules of equal specificity.
    sheet += style == Dark ? darkThemeBlock.arg(accentColour().name()) : lightThemeBlock;
    qApp->setStyleSheet(sheet);
}

void setStyledIcons(Style /*style*/) {
    // Hidden widgets are included, so a window opened later already shows the new theme.
    for (QWidget* widget : QApplication::allWidgets()) {
        for (const StyledWidgetUpdate& update : styledWidgetUpdates()) {
            // The search ends with the first row that accepts the widget; a class without a row
            // runs through the table and is only polished.
            if (update.apply(widget)) {
                break;
            }
        }
        // Done for themed and plain widgets alike: a qproperty rule of the sheet, such as the dock
        // buttons' icons, is applied when a widget is polished, not while it is drawn.
        QStyle* widgetStyle = widget->style();
        widgetStyle->unpolish(widget);
        widgetStyle->polish(widget);
    }
    // Actions are not widgets, so they are looked up below the windows; one without a window among
    // its ancestors is not reached. A dialog with a parent window is searched both by itself and
    // through that parent, so updateStyle can run twice for one action.
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        for (StyledAction* action : topLevel->findChildren<StyledAction*>()) {
            action->updateStyle();
        }
    }
}

// In dark mode ":/resources/up.svg" becomes ":/resources/dark_images/up_dark.svg", the form the
// dark block spells out by hand. The suffix goes before the last dot: "a.b.svg" gives
// "a.b_dark.svg".
QString getStyleFilename(const QString& path) {
    // The test is case-sensitive, and an empty path fails it, so both ".SVG" and empty paths come
    // back unchanged.
    if (!settingsHelper::rememberDarkMode() || !path.endsWith(QLatin1String(".svg"))) {
        return path;
    }
    QStringList parts = path.split(QLatin1Char('/'));
    const QString fileName = parts.takeLast();
    QStringList pieces = fileName.split(QLatin1Char('.'));
    // The file name ends in ".svg", so it has at least two pieces.
    pieces[pieces.size() - 2] += QLatin1String("_dark");
    QString result;
    // With the file name taken off, each remaining part gets its slash back; a bare file name
    // leaves nothing here and the result starts with the dark folder.
    for (const QString& folder : parts) {
        result += folder + QLatin1Char('/');
    }
    return result + darkImageFolder + QLatin1Char('/') + pieces.join(QLatin1Char('.'));
}

}  // namespace ui::styleHelper

#pragma once

#include <QMargins>
#include <QPoint>

class QBoxLayout;
class QWidget;

// The frame shared by both pop-over windows: a margin-free horizontal box on the window holding
// one plain widget named "Wrapper" (border and background from the style sheet below, transparent
// for the mouse), whose vertical box (default margins) takes the content.
namespace ui::toolTipWrapper {

// Where a pop-over opens: this far right of and below the pointer.
inline constexpr QPoint pointerOffset{20, 20};

// Object name and style sheet of the wrapper widget.
extern const char* const wrapperName;
extern const char* const wrapperStyleSheet;

struct Parts {
    QWidget* wrapper = nullptr;
    QBoxLayout* innerLayout = nullptr;
};

// Builds the structure on the window (which must not have a layout yet) and gives the window the
// pop-overs' size policy: preferred horizontally, expanding vertically.
Parts build(QWidget& window);

// Brings the cached size hints from the content up to the window up to date at once, so that a
// content that has just changed gives the window its new size hint (layout requests otherwise
// climb one level per pass of the event loop).
void refreshSizeHints(QWidget& content, QWidget& window);

// Content size plus the inner layout's margins, the size the positioning uses.
int widthWithMargins(const QWidget& content, const QMargins& margins);
int heightWithMargins(const QWidget& content, const QMargins& margins);

}  // namespace ui::toolTipWrapper

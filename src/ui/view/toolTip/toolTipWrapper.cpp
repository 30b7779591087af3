/*
 * Builds the frame both pop-over windows share, and supplies the size arithmetic and the refresh
 * of size hints they use when a content changes.
 */
#include "ui/view/toolTip/toolTipWrapper.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace ui::toolTipWrapper {

// The style sheet selects by this object name, so the two must change together; the selector also
// keeps the border off the content's widgets.
const char* const wrapperName = "Wrapper";
const char* const wrapperStyleSheet =
    "#Wrapper {\nborder-width: 1px; \nborder-style: solid; \nborder-color: palette(mid);\n"
    "background-color:palette(base);\n}";

Parts build(QWidget& window) {
    auto* outerLayout = new QHBoxLayout(&window);
    outerLayout->setSpacing(0);
    outerLayout->setContentsMargins(0, 0, 0, 0);

    Parts parts;
    parts.wrapper = new QWidget(&window);
    parts.wrapper->setObjectName(QLatin1String(wrapperName));
    parts.wrapper->setAttribute(Qt::WA_TransparentForMouseEvents);
    parts.wrapper->setStyleSheet(QLatin1String(wrapperStyleSheet));
    outerLayout->addWidget(parts.wrapper);

    // The default margins of this box are what the windows return from GetMargins.
    parts.innerLayout = new QVBoxLayout(parts.wrapper);
    window.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return parts;
}

void refreshSizeHints(QWidget& content, QWidget& window) {
    for (QWidget* widget = &content; widget != nullptr; widget = widget->parentWidget()) {
        if (QLayout* layout = widget->layout()) {
            layout->invalidate();
        }
        // The climb ends at the window, after its own layout is invalidated, so widgets above it
        // are not touched.
        if (widget == &window) {
            break;
        }
        widget->updateGeometry();
    }
}

// For example, a width of 200 with margins of 11 on both sides gives 222.
int widthWithMargins(const QWidget& content, const QMargins& margins) {
    return content.width() + margins.left() + margins.right();
}

int heightWithMargins(const QWidget& content, const QMargins& margins) {
    return content.height() + margins.top() + margins.bottom();
}

}  // namespace ui::toolTipWrapper

/*
 * Builds the row of icon buttons from a small table: one loop creates, names and styles each
 * button and passes its click on as the widget's own signal.
 */
#include "ui/view/rangeInput/handRangeButtons.h"

#include <QHBoxLayout>

#include "ui/view/styledWidgets/iconButton.h"

namespace ui {

HandRangeButtons::HandRangeButtons(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 8, 0);
    struct RangeButton {
        const char* name;
        const char* icon;
        QString toolTip;
        // A pointer to the signal itself rather than its name, so a wrong entry fails to compile.
        void (HandRangeButtons::*signal)();
    };
    // The order here is the order in the layout. The tool tips are translated once, at
    // construction, so a later language change does not reach them.
    const RangeButton rangeButtons[] = {
        {"clearButton", ":/resources/remove.svg", tr("Clear range"),
         &HandRangeButtons::clearClicked},
        {"inverseButton", ":/resources/blackwhite.svg", tr("Inverse range"),
         &HandRangeButtons::inverseClicked},
        {"addRemainderButton", ":/resources/plus.svg", tr("Add remainder to range"),
         &HandRangeButtons::addRemainderClicked},
    };
    for (const RangeButton& rangeButton : rangeButtons) {
        auto* button = new StyledIconButton(QString::fromLatin1(rangeButton.icon), QString(), this);
        button->setObjectName(QString::fromLatin1(rangeButton.name));
        button->setToolTip(rangeButton.toolTip);
        button->setStyleSheet(QStringLiteral("padding-left:0px;padding-right:0px;"));
        // The clicked signal carries a checked flag; the target signals take no argument, so Qt
        // drops it.
        connect(button, &QAbstractButton::clicked, this, rangeButton.signal);
        layout->addWidget(button);
    }
}

}  // namespace ui

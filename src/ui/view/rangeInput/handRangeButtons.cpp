#include "ui/view/rangeInput/handRangeButtons.h"

#include <QHBoxLayout>

#include "ui/view/styledWidgets/iconButton.h"

namespace ui {

HandRangeButtons::HandRangeButtons(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 8, 0);
    struct Spec {
        const char* name;
        const char* icon;
        QString toolTip;
        void (HandRangeButtons::*signal)();
    };
    const Spec specs[] = {
        {"clearButton", ":/resources/remove.svg", tr("Clear range"),
         &HandRangeButtons::clearClicked},
        {"inverseButton", ":/resources/blackwhite.svg", tr("Inverse range"),
         &HandRangeButtons::inverseClicked},
        {"addRemainderButton", ":/resources/plus.svg", tr("Add remainder to range"),
         &HandRangeButtons::addRemainderClicked},
    };
    for (const Spec& spec : specs) {
        auto* button = new StyledIconButton(QString::fromLatin1(spec.icon), QString(), this);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setToolTip(spec.toolTip);
        button->setStyleSheet(QStringLiteral("padding-left:0px;padding-right:0px;"));
        connect(button, &QAbstractButton::clicked, this, spec.signal);
        layout->addWidget(button);
    }
}

}  // namespace ui

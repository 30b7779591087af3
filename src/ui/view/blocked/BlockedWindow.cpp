/*
 * Builds the notice entirely in its constructor as three bands stacked without gaps: a dark
 * heading with logo and product name, a thin line in the accent colour and a light band with the
 * message. Parent ownership frees the widgets with the window. Nothing is connected and no state
 * is kept, so the texts and colours stay as they were when the window was built.
 */
#include "ui/view/blocked/BlockedWindow.h"

#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/utility/styleHelper.h"

namespace ui {

BlockedWindow::BlockedWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BlockedWindow"));
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    // Together with the fully transparent background in the style sheet, this lets the desktop
    // show through the layout's margin, so only the three bands are visible.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(475, 164);
    setWindowTitle(tr("Dialog"));
    setStyleSheet(QStringLiteral(
        "QDialog,#SplashScreen {background-color: rgba(255,255,255,0); padding: 12px;}"));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    auto* upperWidget = new QWidget(this);
    upperWidget->setObjectName(QStringLiteral("upperWidget"));
    // Asks the style to paint this plain widget's background, so that the colour set next fills
    // the whole band.
    upperWidget->setAttribute(Qt::WA_StyledBackground);
    upperWidget->setStyleSheet(QStringLiteral("background-color:#222;color:#f9f9f9;"));
    auto* upperLayout = new QHBoxLayout(upperWidget);
    upperLayout->setSpacing(12);
    upperLayout->setContentsMargins(6, 6, 6, 6);
    // This stretch and its twin after the title share the spare width equally, which keeps logo
    // and title together in the centre.
    upperLayout->addStretch();
    auto* logo = new QLabel(upperWidget);
    logo->setObjectName(QStringLiteral("logoLabel"));
    logo->setMaximumSize(64, 64);
    logo->setScaledContents(true);
    logo->setPixmap(QIcon(QStringLiteral(":/resources/logo.svg")).pixmap(64, 64));
    upperLayout->addWidget(logo);
    auto* titleColumn = new QWidget(upperWidget);
    auto* titleLayout = new QVBoxLayout(titleColumn);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    auto* title = new QLabel(titleColumn);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setTextFormat(Qt::RichText);
    title->setStyleSheet(QStringLiteral("color:#f9f9f9;"));
    title->setText(QStringLiteral(
        "<h1 style='margin-top:18px;margin-bottom:12px;'><span style='font-size:x-large;"
        "font-weight:600;'>Corvane2</span></h1>"));
    titleLayout->addWidget(title);
    upperLayout->addWidget(titleColumn);
    upperLayout->addStretch();
    layout->addWidget(upperWidget, 1);

    auto* separatorWidget = new QWidget(this);
    separatorWidget->setObjectName(QStringLiteral("separatorWidget"));
    separatorWidget->setAttribute(Qt::WA_StyledBackground);
    separatorWidget->setFixedHeight(2);
    // The accent colour is read once, here; a later change does not reach a window that is already
    // built.
    separatorWidget->setStyleSheet(
        QStringLiteral("background-color:%1;").arg(styleHelper::accentColour().name()));
    layout->addWidget(separatorWidget);

    auto* lowerWidget = new QWidget(this);
    lowerWidget->setObjectName(QStringLiteral("lowerWidget"));
    lowerWidget->setAttribute(Qt::WA_StyledBackground);
    lowerWidget->setStyleSheet(QStringLiteral("background-color:#eeeeee;"));
    auto* lowerLayout = new QHBoxLayout(lowerWidget);
    auto* message = new QLabel(tr("Corvane is blocked while PokerStars is opened."), lowerWidget);
    message->setObjectName(QStringLiteral("messageLabel"));
    // Starts from a copy of the label's own font, so that only the weight changes and family and
    // size stay.
    QFont bold = message->font();
    bold.setWeight(75);
    message->setFont(bold);
    message->setStyleSheet(QStringLiteral("color:#222;"));
    message->setAlignment(Qt::AlignCenter);
    lowerLayout->addWidget(message, 5);
    // Has the same stretch as the heading band, so the two share the height left by the fixed
    // 2-pixel line.
    layout->addWidget(lowerWidget, 1);
}

}  // namespace ui

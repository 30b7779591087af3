/*
 * A titled box that opens and shuts by animating heights. A click on the title button, or a direct
 * call of toggle(), records the state and runs one animation group forward or backward. The group
 * gets its ranges from updateHeights(), which setContentLayout() calls; until then toggling
 * changes only the arrow and the state.
 */
#include "ui/view/styledWidgets/section.h"

#include <QFrame>
#include <QGridLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>

namespace ui {

Section::Section(const QString& title, int animationDuration, QWidget* parent)
    : QWidget(parent),
      mainLayout_(new QGridLayout(this)),
      toggleButton_(new QToolButton(this)),
      headerLine_(new QFrame(this)),
      toggleAnimation_(new QParallelAnimationGroup(this)),
      contentArea_(new QScrollArea(this)),
      animationDuration_(animationDuration) {
    toggleButton_->setStyleSheet(
        QStringLiteral("QToolButton {border: none; color: palette(text);}"));
    toggleButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggleButton_->setArrowType(Qt::RightArrow);
    toggleButton_->setText(title);
    toggleButton_->setCheckable(true);
    toggleButton_->setChecked(false);

    headerLine_->setFrameShape(QFrame::HLine);
    headerLine_->setFrameShadow(QFrame::Sunken);
    headerLine_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    contentArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Zero is the collapsed height, and setContentLayout() later subtracts this maximum from the
    // size hint.
    contentArea_->setMaximumHeight(0);
    contentArea_->setMinimumHeight(0);

    // The order matters: updateHeights gives the last animation the content's own range.
    toggleAnimation_->addAnimation(new QPropertyAnimation(this, "maximumHeight"));
    // Minimum and maximum run over the same values, so each step pins the section to one height
    // that an outer layout can neither stretch nor squeeze.
    toggleAnimation_->addAnimation(new QPropertyAnimation(this, "minimumHeight"));
    toggleAnimation_->addAnimation(new QPropertyAnimation(contentArea_, "maximumHeight"));

    mainLayout_->setVerticalSpacing(0);
    mainLayout_->setContentsMargins(0, 0, 0, 0);
    mainLayout_->addWidget(toggleButton_, 0, 0, 1, 1, Qt::AlignLeft);
    mainLayout_->addWidget(headerLine_, 0, 2, 1, 1);
    mainLayout_->addWidget(contentArea_, 1, 0, 1, 3);

    connect(toggleButton_, &QToolButton::toggled, this, &Section::toggle);
}

void Section::toggle(bool expanded) {
    // Called directly, the title button follows, so that its next click reverses this.
    if (toggleButton_->isChecked() != expanded) {
        // setChecked() would emit toggled, which is connected to this slot, and the change would
        // run twice.
        const QSignalBlocker blocker(toggleButton_);
        toggleButton_->setChecked(expanded);
    }
    toggleButton_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    expanded_ = expanded;
    runAnimation();
}

void Section::runAnimation() {
    // Without a content the animations have no heights yet; the state alone changes.
    if (contentArea_->layout() == nullptr) {
        return;
    }
    // The direction picks the end a stopped group starts from. During a slide it turns the motion
    // round where it stands, and start() then does nothing.
    toggleAnimation_->setDirection(expanded_ ? QAbstractAnimation::Forward
                                             : QAbstractAnimation::Backward);
    toggleAnimation_->start();
}

void Section::setContentLayout(QLayout& contentLayout) {
    // A widget that has a layout refuses another, so the old one goes first. The content area then
    // owns the new one, which must be allocated with new.
    delete contentArea_->layout();
    contentArea_->setLayout(&contentLayout);
    collapsedHeight_ = sizeHint().height() - contentArea_->maximumHeight();
    updateHeights();
}

void Section::updateHeights() {
    const QLayout* contentLayout = contentArea_->layout();
    if (contentLayout == nullptr) {
        return;
    }
    const int contentHeight = contentLayout->sizeHint().height();
    const int last = toggleAnimation_->animationCount() - 1;
    for (int i = 0; i < last; ++i) {
        auto* animation = static_cast<QPropertyAnimation*>(toggleAnimation_->animationAt(i));
        animation->setDuration(animationDuration_);
        animation->setStartValue(collapsedHeight_);
        // With a collapsed height of 24 and a content of 200, the section runs from 24 to 224
        // while the content area runs from 0 to 200.
        animation->setEndValue(collapsedHeight_ + contentHeight);
    }
    auto* contentAnimation = static_cast<QPropertyAnimation*>(toggleAnimation_->animationAt(last));
    contentAnimation->setDuration(animationDuration_);
    contentAnimation->setStartValue(0);
    contentAnimation->setEndValue(contentHeight);
    runAnimation();
}

void Section::setTitle(const QString& title) {
    toggleButton_->setText(title);
}

}  // namespace ui

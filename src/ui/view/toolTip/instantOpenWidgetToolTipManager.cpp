/*
 * Keeps at most one pop-over and its content for an owner. ShowOrMove creates the pair when needed
 * and places it. Every way of closing, whether the timer, the application filter, Hide or the
 * pop-over's own events, ends in onToolTipClosing, which schedules both for deletion and clears
 * the pointers so that the next ShowOrMove starts afresh.
 */
#include "ui/view/toolTip/instantOpenWidgetToolTipManager.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "ui/utility/geometryHelper.h"
#include "ui/view/toolTip/globalEventFilterToCloseHover.h"
#include "ui/view/toolTip/instantOpenWidgetToolTip.h"
#include "ui/view/toolTip/instantOpenWidgetToolTipContentBase.h"
#include "ui/view/toolTip/toolTipWrapper.h"

namespace ui {

InstantOpenWidgetToolTipManager::InstantOpenWidgetToolTipManager(ContentFactory factory,
                                                                 KeepOpenPredicate keepOpen,
                                                                 QWidget& parentWidget,
                                                                 QObject* parent)
    : QObject(parent),
      factory_(std::move(factory)),
      keepOpen_(std::move(keepOpen)),
      parentWidget_(parentWidget),
      timer_(new QTimer(this)) {
    timer_->setInterval(checkIntervalMs);
    connect(timer_, &QTimer::timeout, this, &InstantOpenWidgetToolTipManager::checkKeepOpen);
    // A child of the manager, so it leaves the application's filters with it.
    QCoreApplication::instance()->installEventFilter(new GlobalEventFilterToCloseHover(*this));
}

InstantOpenWidgetToolTipManager::~InstantOpenWidgetToolTipManager() {
    // The guarded pointer is already null if the parent widget went first. The content sits inside
    // the pop-over and is deleted with it.
    if (toolTip_ != nullptr) {
        toolTip_->deleteLater();
    }
}

InstantOpenWidgetToolTipContentBase* InstantOpenWidgetToolTipManager::GetCurrentContent() const {
    return content_.data();
}

InstantOpenWidgetToolTip* InstantOpenWidgetToolTipManager::GetCurrentContentWidget() const {
    return toolTip_.data();
}

void InstantOpenWidgetToolTipManager::ShowOrMove(const QPoint& globalPosition) {
    // Content and pop-over come and go together: a pop-over whose content was deleted elsewhere
    // is closed before a new content is made.
    if (content_ == nullptr && toolTip_ != nullptr) {
        // Hide runs through the close event into onToolTipClosing before it returns, so both
        // pointers are null for the steps below.
        Hide();
    }
    if (content_ == nullptr) {
        InstantOpenWidgetToolTipContentBase* content = factory_();
        if (content == nullptr) {
            return;
        }
        content_ = content;
        // Connected before UpdateView is called below, since a content may emit contentChanged
        // from there.
        connect(content, &InstantOpenWidgetToolTipContentBase::contentChanged, this,
                &InstantOpenWidgetToolTipManager::resizeCurrentWidget);
    }
    if (toolTip_ == nullptr) {
        auto* toolTip = new InstantOpenWidgetToolTip(&parentWidget_);
        toolTip_ = toolTip;
        // The predicate is polled only while a pop-over exists; onToolTipClosing stops the timer
        // again.
        timer_->start();
        connect(toolTip, &InstantOpenWidgetToolTip::eventToClose, this,
                &InstantOpenWidgetToolTipManager::onToolTipClosing);
        toolTip->SetWidget(content_);
        // The content sets its size here, so this comes before adjustSize and before the placement
        // below reads that size.
        content_->UpdateView(geometryHelper::screenGeometry(globalPosition));
        toolTip->adjustSize();
        toolTip->show();
        toolTip->raise();
    }
    // With the pointer at (100, 100) the wished corner is (120, 120); the helper gets both points
    // and the size and may shift the corner to keep the pop-over on the screen.
    const QPoint topLeft = geometryHelper::validateDisplayPosition(
        globalPosition, globalPosition + toolTipWrapper::pointerOffset,
        getWidgetWidthWithMargins(*content_, toolTip_),
        getWidgetHeightWithMargins(*content_, toolTip_));
    // The pop-over is a child widget, so move expects the parent's coordinates, not global ones.
    toolTip_->move(parentWidget_.mapFromGlobal(topLeft));
}

void InstantOpenWidgetToolTipManager::Hide() {
    if (toolTip_ != nullptr) {
        toolTip_->close();
    }
}

void InstantOpenWidgetToolTipManager::checkKeepOpen() {
    // An empty predicate counts as false: the pop-over then closes at the first tick, after about
    // 100 ms.
    if (keepOpen_ && keepOpen_()) {
        return;
    }
    Hide();
}

void InstantOpenWidgetToolTipManager::resizeCurrentWidget() {
    if (toolTip_ == nullptr) {
        return;
    }
    if (QWidget* content = toolTip_->GetWidget()) {
        toolTipWrapper::refreshSizeHints(*content, *toolTip_);
    }
    toolTip_->resize(toolTip_->sizeHint());
}

// One mouse press can lead here twice, through the application filter's Hide and through the
// pop-over's own filter; the null check makes the second call do nothing.
void InstantOpenWidgetToolTipManager::onToolTipClosing() {
    if (toolTip_ == nullptr) {
        return;
    }
    timer_->stop();
    // Deleted later because the pop-over is still handling the event that emitted the signal.
    toolTip_->deleteLater();
    if (content_ != nullptr) {
        content_->deleteLater();
    }
    toolTip_ = nullptr;
    content_ = nullptr;
}

}  // namespace ui

#pragma once

// Showing that something does not happen without waiting for a while: a marker is posted behind
// whatever is already queued (posted events, zero-time timers) and the event loop runs until the
// marker has run. Anything that was queued before it has run by then, so an assertion made after
// this sees its effect, however loaded the machine is.

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <memory>

namespace testSupport {

// Runs the event loop until everything queued before the call has been handled; false when that
// took more than timeoutMs (a modal loop that never ends, say).
inline bool runQueuedEvents(int timeoutMs = 30000) {
    auto ran = std::make_shared<bool>(false);
    QTimer::singleShot(0, QCoreApplication::instance(), [ran] { *ran = true; });
    return QTest::qWaitFor([ran] { return *ran; }, timeoutMs);
}

}  // namespace testSupport

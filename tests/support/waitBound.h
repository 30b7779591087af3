#pragma once

// How long a test waits at most for something bound to happen (a signal, a timer's event, a
// worker's result, a window's frame or a scene's load). The bound only ends a hang: a test's
// outcome never depends on it, so it is wide enough for a sanitizer build on a machine that runs
// several times as many processes as it has cores. The one place of that bound for the Qt tests
// (Qt Test's waiting checks, which wait 5 s unless told otherwise, wait up to it here) and for
// the QML test cases (import CorvaneTest 1.0, TestWait.bound: support/quickTest.cmake makes it
// from the number here).
//
// A check that fails waits three times the bound in all (Qt Test then waits twice as long again to
// tell whether a longer wait would have done): well inside a test function's time limit.

#include <QtTest>

namespace testSupport {

inline constexpr int kWaitBoundMs = 30000;

}  // namespace testSupport

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), testSupport::kWaitBoundMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), testSupport::kWaitBoundMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) \
    QTRY_COMPARE_WITH_TIMEOUT((expr), (expected), testSupport::kWaitBoundMs)

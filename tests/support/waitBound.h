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

#include <QProcess>
#include <QtTest>

namespace testSupport {

inline constexpr int kWaitBoundMs = 30000;

// A child process (another copy of the program, a tool) is waited for as long as it runs: its
// start, its next line and its end take minutes for a sanitizer build on a busy machine, and a
// child that hangs is ended with the test function by its time limit (QTEST_FUNCTION_TIMEOUT).
// The waits below hold no bound of their own for that reason.

// Whether the child started.
inline bool waitForChildStarted(QProcess& process) {
    while (process.state() == QProcess::Starting) process.waitForStarted(kWaitBoundMs);
    return process.state() == QProcess::Running;
}

// The child's next line on its output; empty when it ended without one.
inline QByteArray waitForChildLine(QProcess& process) {
    // What it wrote before it ended stays readable after its end.
    while (!process.canReadLine()) {
        if (process.state() == QProcess::NotRunning) return QByteArray();
        process.waitForReadyRead(kWaitBoundMs);
    }
    return process.readLine().trimmed();
}

// Whether the child ended on its own (with exitCode and exitStatus to read then).
inline bool waitForChildEnd(QProcess& process) {
    while (process.state() != QProcess::NotRunning) process.waitForFinished(kWaitBoundMs);
    return process.exitStatus() == QProcess::NormalExit;
}

}  // namespace testSupport

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), testSupport::kWaitBoundMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), testSupport::kWaitBoundMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) \
    QTRY_COMPARE_WITH_TIMEOUT((expr), (expected), testSupport::kWaitBoundMs)

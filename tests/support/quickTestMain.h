#pragma once

// Main of every Qt Quick Test executable: the same isolation of home, standard paths and
// settings stores as the Qt tests (support/qtTestMain.h), then the QML test cases of the given
// folder.

#include <QQmlEngine>
#include <QtQuickTest>
#include <cstdio>

#include "support/qtTestMain.h"
#include "support/sourceRoot.h"

namespace testSupport {

// The scene's canvases hand their images to deferred deletion; without a turn of the event loop
// after the last scene they would still exist at exit.
inline void deleteLeftovers() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Every warning of a scene's engine (a script error in a paint included) is counted; a run with
// any fails (the QML test cases cannot see them). A test main's setup object calls
// countSceneWarnings from its qmlEngineAvailable slot.
inline int& sceneWarningCount() {
    static int count = 0;
    return count;
}
inline void countSceneWarnings(QQmlEngine* engine) {
    QObject::connect(engine, &QQmlEngine::warnings, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings) {
            std::fprintf(stderr, "scene warning: %s\n", qPrintable(warning.toString()));
        }
        sceneWarningCount() += warnings.size();
    });
}
// The run's result: its failures, one more when a scene warned.
inline int failuresWithSceneWarnings(int failures) {
    if (sceneWarningCount() == 0) return failures;
    std::fprintf(stderr, "FAIL: %d warning(s) of the scenes\n", sceneWarningCount());
    return failures + 1;
}

}  // namespace testSupport

// The main of a Qt Quick Test executable: the folders isolated, the QML test cases of sourceDir
// (its path below the checkout's root) run with a setup object of type Setup (its
// qmlEngineAvailable slot prepares each engine), the scenes' leftovers deleted; fails when a case
// failed or a scene warned.
#define CORVANE_QUICK_TEST_MAIN(name, sourceDir, Setup)                                            \
    int main(int argc, char** argv) {                                                              \
        testSupport::IsolatedFolders isolatedFolders;                                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        Setup setup;                                                                               \
        const std::string folder = testSupport::sourcePath(sourceDir);                             \
        const int failures = quick_test_main_with_setup(argc, argv, name, folder.c_str(), &setup); \
        testSupport::deleteLeftovers();                                                            \
        return testSupport::failuresWithSceneWarnings(failures);                                   \
    }

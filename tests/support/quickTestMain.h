#pragma once

// Main of every Qt Quick Test executable: the same isolation of home, standard paths and
// settings stores as the Qt tests (support/qtTestMain.h), then the QML test cases of the given
// folder.

#include <QtQuickTest>

#include "support/qtTestMain.h"

namespace testSupport {

// The scene's canvases hand their images to deferred deletion; without a turn of the event loop
// after the last scene they would still exist at exit.
inline void deleteLeftovers() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace testSupport

#define CORVANE_QUICK_TEST_MAIN(name, sourceDir)                            \
    int main(int argc, char** argv) {                                       \
        testSupport::IsolatedFolders isolatedFolders;                       \
        QApplication app(argc, argv);                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                            \
        const int failures = quick_test_main(argc, argv, #name, sourceDir); \
        testSupport::deleteLeftovers();                                     \
        return failures;                                                    \
    }

#pragma once

// Main of every Qt Quick Test executable: the same isolation of home, standard paths and
// settings stores as the Qt tests (support/qtTestMain.h), then the QML test cases of the given
// folder.

#include <QtQuickTest>

#include "support/qtTestMain.h"

#define CORVANE_QUICK_TEST_MAIN(name, sourceDir)                               \
    int main(int argc, char** argv) {                                         \
        testSupport::IsolatedFolders isolatedFolders;                         \
        QApplication app(argc, argv);                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                              \
        return quick_test_main(argc, argv, #name, sourceDir);                 \
    }

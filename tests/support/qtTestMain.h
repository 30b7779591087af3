#pragma once

// Main of every Qt test: the folders and settings stores are isolated (isolatedFolders.h) before
// the application exists, so no test ever reads or writes the user's own settings or data.

#include <QApplication>
#include <QtTest>

#include "support/isolatedFolders.h"

// Like QTEST_MAIN, with the folders isolated first.
#define CORVANE_QTEST_MAIN(TestObject)                          \
    int main(int argc, char** argv) {                           \
        testSupport::IsolatedFolders isolatedFolders;           \
        QApplication app(argc, argv);                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                \
        TestObject testObject;                                  \
        QTEST_SET_MAIN_SOURCE_PATH                              \
        return QTest::qExec(&testObject, argc, argv);           \
    }

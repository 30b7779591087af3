#pragma once

// Main of every Qt test: the folders and settings stores are isolated (isolatedFolders.h) before
// the application exists, so no test ever reads or writes the user's own settings or data.
//
// The Qt tests of one folder share one executable (tests/CMakeLists.txt, which defines
// CORVANE_QTEST_SHARED_MAIN for it): each source names its test object with CORVANE_QTEST_MAIN,
// which registers it under the object's class name, and the shared main
// (support/qtTestRunner.cpp) runs the one named by its first argument (CTest passes the class
// named on the test's CORVANE_QTEST_MAIN line). Built without that definition, the line is a main
// of its own as before.
#include <QApplication>
#include <QObject>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "support/isolatedFolders.h"
#include "support/waitBound.h"

namespace testSupport {

// A registered test object: made once the application exists.
struct QtTestSuite {
    std::function<std::unique_ptr<QObject>()> make;
    const char* sourceFile = nullptr;
};

inline std::map<std::string, QtTestSuite>& qtTestSuites() {
    static std::map<std::string, QtTestSuite> suites;
    return suites;
}

inline bool registerQtTestSuite(const char* name, const char* sourceFile,
                                std::function<std::unique_ptr<QObject>()> make) {
    qtTestSuites()[name] = QtTestSuite{std::move(make), sourceFile};
    return true;
}

// Runs one test object like QTEST_MAIN, with the folders isolated first.
template <typename MakeTestObject>
int runQtTest(int argc, char** argv, const char* sourceFile, MakeTestObject make) {
    IsolatedFolders isolatedFolders;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    auto testObject = make();
    QTest::setMainSourcePath(sourceFile);
    return QTest::qExec(testObject.get(), argc, argv);
}

}  // namespace testSupport

#ifdef CORVANE_QTEST_SHARED_MAIN
// The flag's name holds the class's, so that several test sources compiled as one (a unity
// build) each register their own.
#define CORVANE_QTEST_MAIN(TestObject)                                                             \
    namespace {                                                                                    \
    [[maybe_unused]] const bool corvaneQtTestRegistered##TestObject =                              \
        testSupport::registerQtTestSuite(#TestObject, __FILE__, []() -> std::unique_ptr<QObject> { \
            return std::make_unique<TestObject>();                                                 \
        });                                                                                        \
    }
#else
// Like QTEST_MAIN, with the folders isolated first.
#define CORVANE_QTEST_MAIN(TestObject)                                                \
    int main(int argc, char** argv) {                                                 \
        return testSupport::runQtTest(argc, argv, __FILE__,                           \
                                      [] { return std::make_unique<TestObject>(); }); \
    }
#endif

#pragma once

// Main of the benchmarks of the Qt layer: they run offscreen (Qt Quick on its software renderer)
// and, like the tests, with their folders and settings stores in a temporary folder, so a run
// never reads or writes the user's own settings.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <functional>

#include "support/isolatedFolders.h"

namespace benchSupport {

struct QtBenchmarkOptions {
    // Qt's high-DPI scaling, for runs under QT_SCALE_FACTOR.
    bool highDpiScaling = false;
    // Run once the application object exists (for example to apply the style sheet).
    std::function<void()> afterStart;
};

template <class Application>
int runQtBenchmarks(int argc, char** argv, const QtBenchmarkOptions& options = {}) {
    testSupport::IsolatedFolders isolatedFolders;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (options.highDpiScaling) {
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
        QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    }
    Application application(argc, argv);
    if (options.afterStart) options.afterStart();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchSupport

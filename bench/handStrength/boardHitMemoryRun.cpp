// Runs the sampled board-hit evaluation of six players with equity for a number of seconds
// (default 60) and reports the resident memory at the start, every ten seconds and at the end,
// together with the deals counted, so that a long run shows whether memory stays flat.
//
//   build-hits/bench/handStrength/board_hit_memory_run [seconds]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "boardHitCommon.h"

using namespace handStrengthBench;

namespace {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    std::atomic<bool> abort{false};
    const auto start = std::chrono::steady_clock::now();
    auto nextReport = start;
    long firstRss = -1;
    double lastDeals = 0;
    std::size_t lastEntries = 0;
    int interims = 0;
    const auto report = [&](const char* when, double deals) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-8s t=%6.1f s  deals=%12.0f  hand-list entries=%8zu  rss=%ld kB\n", when,
                    elapsed, deals, lastEntries, residentKilobytes());
        std::fflush(stdout);
    };
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        abort = true;
    });
    const auto result = getMultiPlayerHitEvaluationViaMonteCarlo(
        sixPlayers(), "Kh7d2c", "", standardCategories(), standardGroups(), abort,
        [&](MultiPlayerDetailHandEvaluationsWithCustomSums r) {
            ++interims;
            lastDeals = r.totalWeight;
            lastEntries = 0;
            for (const auto& e : r.evaluations)
                for (const auto& hands : e.hands) lastEntries += hands.size();
            if (firstRss < 0) {
                firstRss = residentKilobytes();
                report("first", lastDeals);
                nextReport = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            } else if (std::chrono::steady_clock::now() >= nextReport) {
                report("running", lastDeals);
                nextReport += std::chrono::seconds(10);
            }
        },
        3, true);
    stopper.join();
    report("end", result.totalWeight);
    std::printf("interim results: %d; resident memory growth since the first: %ld kB\n", interims,
                residentKilobytes() - firstRss);
    return 0;
}

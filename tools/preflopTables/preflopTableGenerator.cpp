// Enumerates the heads-up preflop counts and writes the compact data file of the preflop tables.
//
//   preflop_table_generator <output file> [threads]
//
// One record per class pair and suit pattern (see preflopTableLayout.h): wins and ties of the
// pattern's first entry over all five-card boards of the 48 remaining cards, counted by the
// engine's own enumeration. The file goes to src/backend/intensiveCalculations/preflop/
// preflopEquityData.bin.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/preflop/preflopTableLayout.h"

namespace ic = backend::intensiveCalculations;
namespace pf = backend::intensiveCalculations::preflopEquityTables;

namespace {

struct Job {
    int p;
    int q;
    int offset;  // the record's representative entry in the block
};

std::vector<Job> collectJobs() {
    std::vector<Job> jobs;
    jobs.reserve(pf::numberOfRecords());
    for (int p = 0; p < pf::kNumberOfRankClasses; ++p) {
        for (int q = p; q < pf::kNumberOfRankClasses; ++q) {
            const pf::BlockLayout& layout = pf::blockLayout(p, q);
            for (int record = 0; record < layout.records; ++record)
                jobs.push_back({p, q, layout.firstEntryOfRecord[record]});
        }
    }
    return jobs;
}

// Wins and ties of X against Y over every five-card board of the remaining cards; false when
// the counts do not add up to every board.
bool enumerate(const Job& job, pf::Record& record) {
    const pf::EntryCards cards = pf::entryCards(job.p, job.q, job.offset);
    const ic::CardMask x = pf::cardMaskOf(cards.ranks[0], cards.suits[0]) |
                           pf::cardMaskOf(cards.ranks[1], cards.suits[1]);
    const ic::CardMask y = pf::cardMaskOf(cards.ranks[2], cards.suits[2]) |
                           pf::cardMaskOf(cards.ranks[3], cards.suits[3]);
    std::atomic<bool> abort{false};
    const ic::MultiEquityEvaluation result = ic::getEquity({{x}, {y}}, 0, 0, abort);
    const auto wins = static_cast<std::uint64_t>(result.wins[0]);
    const auto ties = static_cast<std::uint64_t>(2.0 * result.ties[0]);
    const auto losses = static_cast<std::uint64_t>(result.wins[1]);
    if (wins + ties + losses != pf::kPreflopSamples ||
        static_cast<std::uint64_t>(result.total) != pf::kPreflopSamples || wins + ties == 0)
        return false;
    record = {static_cast<std::uint32_t>(wins), static_cast<std::uint32_t>(ties)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "Usage: " << argv[0] << " <output file> [threads]\n";
        return EXIT_FAILURE;
    }
    const std::string path = argv[1];
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (argc == 3) {
        const int requested = std::atoi(argv[2]);
        if (requested < 1) {
            std::cerr << "The number of threads must be a positive integer.\n";
            return EXIT_FAILURE;
        }
        threads = static_cast<unsigned>(requested);
    }

    // The records go to a temporary file beside the target, renamed at the end, so that an
    // interrupted run leaves an existing file alone. Opening it first makes a bad path fail at
    // once instead of after the enumeration.
    const std::string temporary = path + ".partial";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "Cannot open " << temporary << " for writing.\n";
        return EXIT_FAILURE;
    }

    const auto started = std::chrono::steady_clock::now();
    const std::vector<Job> jobs = collectJobs();
    std::vector<pf::Record> records(jobs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < jobs.size() && !failed; i = next++) {
                if (!enumerate(jobs[i], records[i])) {
                    const pf::EntryCards c = pf::entryCards(jobs[i].p, jobs[i].q, jobs[i].offset);
                    std::cerr << "Inconsistent counts in class pair " << jobs[i].p << ", "
                              << jobs[i].q << " entry " << jobs[i].offset << " (suits "
                              << c.suits[0] << c.suits[1] << c.suits[2] << c.suits[3] << ").\n";
                    failed = true;
                }
                const std::size_t finished = ++done;
                if (finished % 5000 == 0)
                    std::cerr << finished << " of " << jobs.size() << " patterns\n";
            }
        });
    }
    for (auto& worker : workers) worker.join();
    if (failed) {
        out.close();
        std::remove(temporary.c_str());
        return EXIT_FAILURE;
    }

    const std::vector<unsigned char> file = pf::encodeDataFile(records);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (out.fail()) {
        std::cerr << "Cannot write " << temporary << ".\n";
        std::remove(temporary.c_str());
        return EXIT_FAILURE;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cerr << "Cannot replace " << path << " by " << temporary << ".\n";
        std::remove(temporary.c_str());
        return EXIT_FAILURE;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "Wrote " << records.size() << " records (" << file.size() << " bytes) to " << path
              << " in " << seconds << " s with " << threads << " threads.\n";
    return EXIT_SUCCESS;
}

// Build-time generator of the evaluator's hash tables.
//
// Every seven-card rank multiset without a flush has one strength value. The evaluator finds it
// by summing per-rank keys (base 5, so the sum names the multiset) and looking the sum up in a
// minimal-collision-free ("perfect") hash table built here from the category rules. Usage:
//   generateEvaluatorTables <parameters header> <tables file>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "backend/intensiveCalculations/evaluatorRules.h"

using namespace backend::intensiveCalculations;

namespace {

struct Entry {
    std::uint32_t key;
    std::uint32_t value;
};

void collectMultisets(int rank, int cardsLeft, std::uint32_t key, CardMask cards, int nextSuit,
                      std::vector<Entry>& out) {
    if (rank == 13) {
        if (cardsLeft == 0) {
            out.push_back({key, detail::compressStrength(detail::evaluateBoardByRules(cards, 7))});
        }
        return;
    }
    for (int count = 0; count <= 4 && count <= cardsLeft; ++count) {
        CardMask withRank = cards;
        int suit = nextSuit;
        for (int i = 0; i < count; ++i) {
            withRank |= CardMask{1} << (13 * suit + rank);
            suit = (suit + 1) % 4;  // cycling the suits never puts five cards in one suit
        }
        collectMultisets(rank + 1, cardsLeft - count, key + count * detail::rankKey(rank), withRank,
                         suit, out);
    }
}

struct Hash {
    std::uint32_t rowMultiplier = 0;
    std::uint32_t positionMultiplier = 0;
    std::vector<std::uint16_t> offsets;
    std::vector<std::uint32_t> table;
};

bool tryBuild(const std::vector<Entry>& entries, Hash& hash) {
    const unsigned rowBits = detail::kHashRowBits;
    const unsigned tableBits = detail::kHashTableBits;
    const std::uint32_t tableSize = 1u << tableBits;
    static_assert(detail::kHashTableBits <= 16, "row offsets are stored in 16 bits");
    std::vector<std::vector<std::size_t>> rows(std::size_t{1} << rowBits);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint32_t row = (entries[i].key * hash.rowMultiplier) >> (32 - rowBits);
        rows[row].push_back(i);
    }
    std::vector<std::uint32_t> order(rows.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return rows[a].size() > rows[b].size();
    });

    std::vector<bool> used(tableSize, false);
    hash.offsets.assign(rows.size(), 0);
    hash.table.assign(tableSize, 0);
    std::vector<std::uint32_t> positions;
    for (const std::uint32_t row : order) {
        if (rows[row].empty()) break;
        positions.clear();
        for (const std::size_t i : rows[row]) {
            positions.push_back((entries[i].key * hash.positionMultiplier) >> (32 - tableBits));
        }
        std::vector<std::uint32_t> sorted = positions;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
        bool placed = false;
        for (std::uint32_t offset = 0; offset < tableSize && !placed; ++offset) {
            bool free = true;
            for (const std::uint32_t p : positions) {
                if (used[p ^ offset]) {
                    free = false;
                    break;
                }
            }
            if (!free) continue;
            for (std::size_t k = 0; k < positions.size(); ++k) {
                used[positions[k] ^ offset] = true;
                hash.table[positions[k] ^ offset] = entries[rows[row][k]].value;
            }
            hash.offsets[row] = static_cast<std::uint16_t>(offset);
            placed = true;
        }
        if (!placed) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: generateEvaluatorTables <parameters header> <tables file>\n";
        return 2;
    }
    std::vector<Entry> entries;
    collectMultisets(0, 7, 0, 0, 0, entries);

    // Keys must name their multiset.
    std::vector<std::uint32_t> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) {
        std::cerr << "rank keys do not separate the multisets\n";
        return 1;
    }

    // Deterministic search for multipliers that give a collision-free table.
    Hash hash;
    std::uint32_t state = 0x9E3779B9u;
    bool built = false;
    for (int attempt = 0; attempt < 1000 && !built; ++attempt) {
        state = state * 1664525u + 1013904223u;
        hash.rowMultiplier = state | 1u;
        state = state * 1664525u + 1013904223u;
        hash.positionMultiplier = state | 1u;
        built = tryBuild(entries, hash);
    }
    if (!built) {
        std::cerr << "no collision-free table found\n";
        return 1;
    }

    std::ofstream header(argv[1]);
    std::ofstream tables(argv[2]);
    if (!header || !tables) {
        std::cerr << "cannot open the output files\n";
        return 1;
    }
    header << "// Generated by generateEvaluatorTables; do not edit.\n#pragma once\n"
           << "#include <cstdint>\n"
           << "namespace backend::intensiveCalculations::detail {\n"
           << "inline constexpr std::uint32_t kHashRowMultiplier = " << hash.rowMultiplier << "u;\n"
           << "inline constexpr std::uint32_t kHashPositionMultiplier = " << hash.positionMultiplier
           << "u;\n"
           << "}  // namespace backend::intensiveCalculations::detail\n";
    tables << "// Generated by generateEvaluatorTables; do not edit.\n"
           << "alignas(64) const std::uint16_t hashRowOffsets[" << hash.offsets.size() << "] = {";
    for (std::size_t i = 0; i < hash.offsets.size(); ++i)
        tables << (i % 16 == 0 ? "\n" : "") << hash.offsets[i] << "u,";
    tables << "\n};\nalignas(64) const std::uint32_t hashStrengths[" << hash.table.size()
           << "] = {";
    for (std::size_t i = 0; i < hash.table.size(); ++i)
        tables << (i % 16 == 0 ? "\n" : "") << hash.table[i] << "u,";
    // For evaluateBoard, which returns the full 64-bit form: each position names one of the few
    // thousand distinct strengths in 16 bits, and a small table holds those in full. The two
    // tables take 128 KB and under 32 KB where the full strengths by position would take 512 KB.
    std::vector<std::uint32_t> distinct(hash.table);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() > 65536) {
        std::cerr << "too many distinct strengths for 16-bit classes\n";
        return 1;
    }
    tables << "\n};\nalignas(64) const std::uint16_t hashStrengthClasses[" << hash.table.size()
           << "] = {";
    for (std::size_t i = 0; i < hash.table.size(); ++i) {
        const auto found = std::lower_bound(distinct.begin(), distinct.end(), hash.table[i]);
        tables << (i % 16 == 0 ? "\n" : "") << (found - distinct.begin()) << "u,";
    }
    tables << "\n};\nalignas(64) const std::uint64_t strengthsByClass[" << distinct.size()
           << "] = {";
    for (std::size_t i = 0; i < distinct.size(); ++i)
        tables << (i % 8 == 0 ? "\n" : "") << detail::expandStrength(distinct[i]) << "u,";
    tables << "\n};\n";
    header.close();
    tables.close();
    if (!header || !tables) {
        std::cerr << "cannot write the output files\n";
        return 1;
    }
    return 0;
}

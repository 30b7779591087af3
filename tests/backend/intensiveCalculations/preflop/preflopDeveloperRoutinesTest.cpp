/*
 * Tests the preflop developer routines through their visible effects: the file written, the names
 * returned, and how much of standard input is consumed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/preflop/preflopDeveloperRoutines.h"

namespace ic = backend::intensiveCalculations;
namespace pf = backend::intensiveCalculations::preflopEquityTables;

namespace {

TEST(PreflopDeveloperRoutines, WritesTheEmptyInitializerToTheGivenPath) {
    const std::string path = ::testing::TempDir() + "preflopEquities.h";
    // Removes any leftover file, so the text compared below must come from this call.
    std::remove(path.c_str());
    ASSERT_TRUE(pf::createPreflopEquityTables(path));
    // Binary mode avoids newline translation, keeping the comparison exact to the byte.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "unsigned int winsAndSplits[] = {\n};");
    EXPECT_TRUE(ic::allPossibleBoardsInitialized());
    std::remove(path.c_str());
}

TEST(PreflopDeveloperRoutines, ReportsAPathThatCannotBeOpened) {
    EXPECT_FALSE(pf::createPreflopEquityTables(::testing::TempDir() + "no/such/folder/x.h"));
    EXPECT_FALSE(pf::createPreflopEquityTables(""));
}

TEST(PreflopDeveloperRoutines, StartingHandNames) {
    // Index 0 is the ace and 12 the deuce; the row's rank comes first, so (1, 0) gives "KAo", not
    // "AKo".
    EXPECT_EQ(pf::startingHandName(0, 0), "AA");
    EXPECT_EQ(pf::startingHandName(0, 1), "AKs");
    EXPECT_EQ(pf::startingHandName(1, 0), "KAo");
    EXPECT_EQ(pf::startingHandName(12, 12), "22");
    EXPECT_EQ(pf::startingHandName(11, 12), "32s");
    std::set<std::string> names;
    for (int row = 0; row < 13; ++row)
        for (int column = 0; column < 13; ++column) names.insert(pf::startingHandName(row, column));
    // 13 pairs, 78 suited and 78 offsuit names: no two cells may share one.
    EXPECT_EQ(names.size(), 169u);
}

TEST(PreflopDeveloperRoutines, MainReadsOneIntegerAndReturnsZero) {
    std::istringstream input("42 17");
    std::streambuf* saved = std::cin.rdbuf(input.rdbuf());
    const int result = ic::main();
    // Restored before input is destroyed, or std::cin would keep a dangling buffer.
    std::cin.rdbuf(saved);
    EXPECT_EQ(result, 0);
    std::string rest;
    std::getline(input, rest);
    EXPECT_EQ(rest, " 17");  // exactly one integer was consumed
}

}  // namespace

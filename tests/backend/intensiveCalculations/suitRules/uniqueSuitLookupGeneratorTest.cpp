// The suit-pattern table generator's full run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "backend/intensiveCalculations/suitRules/suitCanonicalKeys.h"

namespace ic = backend::intensiveCalculations;

namespace {

// Owns a fresh directory for one test run and deletes it, with the table in it, on leaving the
// scope.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the real name over the six X's, so it needs a writable array, not a
        // literal.
        char dir[] = "/tmp/uniqueSuitsXXXXXX";
        dir_ = mkdtemp(dir);
    }
    ~TempFolder() {
        // The file goes first, since rmdir removes only an empty directory.
        std::remove(file().c_str());
        rmdir(dir_.c_str());
    }
    std::string file() const { return dir_ + "/table.h"; }

private:
    std::string dir_;
};

}  // namespace

// Draws hands at random until every suit pattern has been met: a few seconds in Release.
TEST(UniqueSuitLookupGenerator, DerivesTheTableFromRandomHands) {
    TempFolder folder;
    // A fixed seed gives std::rand the same sequence on each run.
    std::srand(7);
    std::ostringstream log;
    ASSERT_TRUE(ic::createUniqueSuitLookup(folder.file(), log)) << log.str();
    EXPECT_NE(log.str().find("0 not set."), std::string::npos);

    std::ifstream in(folder.file());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "static const short uniqueSuitsHUForBoard[] {");
    // One line per key, 2^14 in all; ASSERT stops at the first bad one.
    for (int key = 0; key < 16384; ++key) {
        ASSERT_TRUE(std::getline(in, line));
        ASSERT_EQ(line, std::to_string(ic::uniqueSuitsHUForBoard[key]) + ",") << key;
    }
    std::getline(in, line);
    EXPECT_EQ(line, "};");
}

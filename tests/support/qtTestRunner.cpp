// The main of a folder's Qt test executable: runs the test object registered under the class name
// given as the first argument (CTest passes the test's class) with the remaining arguments, which
// Qt Test reads as usual; without a known name it lists the registered ones.

#include <cstdio>
#include <cstring>

#include "support/qtTestMain.h"

int main(int argc, char** argv) {
    const auto& suites = testSupport::qtTestSuites();
    const auto found = argc >= 2 ? suites.find(argv[1]) : suites.end();
    if (found == suites.end()) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]; the tests:\n",
                     argc >= 1 ? argv[0] : "test");
        for (const auto& suite : suites) std::fprintf(stderr, "  %s\n", suite.first.c_str());
        return 2;
    }
    // The test's name leaves the arguments that Qt Test sees.
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    argv[argc - 1] = nullptr;
    --argc;
    return testSupport::runQtTest(argc, argv, found->second.sourceFile, found->second.make);
}

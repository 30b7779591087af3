// Derives the table that maps each suit pattern of two hands and a flop onto the representative
// of its class under relabelling of suits, and writes it as C++ source.
//
// Usage: unique_suits_table_generator <output file>

#include <iostream>

#include "backend/intensiveCalculations/suitRules/suitCanonicalKeys.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: " << argv[0] << " <output file>\n";
        return 2;
    }
    if (!backend::intensiveCalculations::createUniqueSuitLookup(argv[1], std::cout)) {
        std::cerr << "\nNo table written.\n";
        return 1;
    }
    std::cout << "\n";
    return 0;
}

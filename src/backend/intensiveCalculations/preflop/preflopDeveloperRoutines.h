#pragma once

// Developer leftovers of the preflop tables; nothing in the program calls them. The tables
// themselves are produced by tools/preflopTables.

#include <string>

namespace backend::intensiveCalculations {

namespace preflopEquityTables {

// Makes sure the list of all boards exists, then writes the frame of an empty initializer,
// "unsigned int winsAndSplits[] = {" and a line break, flushing once per starting-hand class, and
// closes it with "};". Returns false when the file cannot be opened or written.
bool createPreflopEquityTables(const std::string& path);

// The 169 starting-hand class names, row rank by column rank of "AKQJT98765432": suited above
// the diagonal, the pair on it, offsuit below.
std::string startingHandName(int row, int column);

}  // namespace preflopEquityTables

// Reads one integer from standard input and returns 0.
int main();

}  // namespace backend::intensiveCalculations

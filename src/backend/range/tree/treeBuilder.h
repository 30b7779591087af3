#pragma once

#include <memory>
#include <string>

#include "backend/range/tree/tree.h"

namespace backend::range::treeBuilder {

// A new tree whose root holds exactly one range node of that name and exclusive flag, in the
// standard colour, holding the range read from the user range text. Errors of the range text
// reader propagate.
std::unique_ptr<Tree> buildSingleRangeTree(const std::string& name, const std::string& rangeText,
                                           bool exclusive);

}  // namespace backend::range::treeBuilder

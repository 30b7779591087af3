#pragma once

// Precompiled once per build tree for every GoogleTest executable (see tests/CMakeLists.txt):
// the framework and the standard headers that most tests include. Tests still include what they
// use themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

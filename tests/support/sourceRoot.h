#pragma once

// The folder of the checkout, where the tests' data files live, and the build tree's. Only one
// small source of the build tree names them (tests/sourceRoot.cpp there, written by CMake): every
// other test object is the same in any folder, so that a clone elsewhere takes them from the
// compiler cache. The tests name their data by its path below the root (CORVANE_DOCUMENTS_DIR and
// the like are relative), and a program of the build tree by its path below the build tree.

#include <string>

#ifdef QT_CORE_LIB
#include <QString>
#endif

namespace testSupport {

extern const char* const kSourceRoot;
extern const char* const kBuildRoot;

// The file or folder at this path below the checkout's root.
inline std::string sourcePath(const std::string& belowRoot) {
    return std::string(kSourceRoot) + "/" + belowRoot;
}

// The file at this path below the build tree.
inline std::string buildPath(const std::string& belowBuildRoot) {
    return std::string(kBuildRoot) + "/" + belowBuildRoot;
}

#ifdef QT_CORE_LIB
// The same, as the Qt tests name files.
inline QString sourceFile(const std::string& belowRoot) {
    return QString::fromStdString(sourcePath(belowRoot));
}
#endif

}  // namespace testSupport

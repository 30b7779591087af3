// Runs the QML scenes of the shared table components (tst_*.qml beside this file).

#include <QtQuickTest>
#include <string>

#include "support/sourceRoot.h"

int main(int argc, char** argv) {
    const std::string folder = testSupport::sourcePath(CORVANE_QUICK_TEST_DIR);
    return quick_test_main(argc, argv, "sharedTableComponents", folder.c_str());
}

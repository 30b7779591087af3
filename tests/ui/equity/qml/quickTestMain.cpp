// Runs the QML scenes of the shared table components (tst_*.qml beside this file).

#include <QtQuickTest>

QUICK_TEST_MAIN(sharedTableComponents)

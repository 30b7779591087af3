/*
 * Runs the tree scene's QML tests with TreeSceneFixture as setup object.
 */
#include "support/quickTestMain.h"
#include "treeSceneFixture.h"

CORVANE_QUICK_TEST_MAIN("boardHitTreeScene", CORVANE_QUICK_TEST_DIR, TreeSceneFixture)

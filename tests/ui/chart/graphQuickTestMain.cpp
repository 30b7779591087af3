/*
 * Starts the equity graph's QML test cases with GraphSceneFixture as setup object.
 */
#include "graphSceneFixture.h"
#include "support/quickTestMain.h"

CORVANE_QUICK_TEST_MAIN("equityGraph", CORVANE_QUICK_TEST_DIR, GraphSceneFixture)

/*
 * Runs the config scene's QML tests with ConfigSceneFixture as setup object.
 */
#include "configSceneFixture.h"
#include "support/quickTestMain.h"

CORVANE_QUICK_TEST_MAIN("boardHitConfigScene", CORVANE_QUICK_TEST_DIR, ConfigSceneFixture)

/*
 * Starts the EV/FE scene's QML tests with EvFeSceneFixture as their setup object.
 */
#include "evFeSceneFixture.h"
#include "support/quickTestMain.h"

CORVANE_QUICK_TEST_MAIN("evFeScene", CORVANE_QUICK_TEST_DIR, EvFeSceneFixture)

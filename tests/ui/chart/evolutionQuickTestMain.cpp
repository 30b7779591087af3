/*
 * Runs the equity evolution QML tests with EvolutionSceneFixture as their setup object.
 */
#include "evolutionSceneFixture.h"
#include "support/quickTestMain.h"

CORVANE_QUICK_TEST_MAIN("equityEvolution", CORVANE_QUICK_TEST_DIR, EvolutionSceneFixture)

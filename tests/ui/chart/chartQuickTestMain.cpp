#include "support/quickTestMain.h"

CORVANE_QUICK_TEST_MAIN(chart, CORVANE_QUICK_TEST_DIR)

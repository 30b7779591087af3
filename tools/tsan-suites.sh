# The ThreadSanitizer selection: the targets to build and the CTest tests to run, in two groups.
# Sourced (not run) by tools/run-tests.sh, which configures build/tsan, builds the *_targets there
# and runs the *_tests, and by tools/stress-tests.sh, which builds nothing and runs the *_tests
# again in that build/tsan.
# Backend: the EV/FE evaluation on the worker pool and the pool itself. The targets register one
# CTest test per GoogleTest suite, so the test pattern names the suites.
tsan_backend_targets=(backend_evfe_threads_tests threadPoolTest)
tsan_backend_tests="^(TreeEvaluationThreads|ThreadPool)$"
# Qt layer: the calculation models' job protocol, run with Qt's own hand-overs suppressed
# (tools/tsan-qt.supp). build/tsan makes one executable per test, and each of these targets
# registers one CTest test of its own name, so the test pattern is made of the target names.
tsan_ui_targets=(ui_equity_protocol_tests ui_equity_evolution_model_tests
    ui_equity_table_calculation_model_tests ui_evfe_calculation_model_tests
    ui_equity_graph_model_tests ui_board_hit_evaluation_model_tests)
tsan_ui_tests="^($(IFS='|'; echo "${tsan_ui_targets[*]}"))\$"

# The tests that run under ThreadSanitizer, read by tools/run-tests.sh and tools/stress-tests.sh.
# Backend (build/tsan): the EV/FE evaluation on the worker pool and the pool itself.
tsan_backend_targets=(backend_evfe_threads_tests threadPoolTest)
tsan_backend_tests="^(TreeEvaluationThreads|ThreadPool)$"
# Qt layer (build/tsan-ui): the calculation models' job protocol; each target is one CTest test.
tsan_ui_targets=(ui_equity_protocol_tests ui_equity_evolution_model_tests
    ui_equity_table_calculation_model_tests ui_evfe_calculation_model_tests
    ui_equity_graph_model_tests ui_board_hit_evaluation_model_tests)
tsan_ui_tests="^($(IFS='|'; echo "${tsan_ui_targets[*]}"))\$"

#!/usr/bin/env bash
# Runs the whole test suite several times in a row on a machine kept busy on every core, to show
# that no test depends on the clock or the machine's load.
#
# Needs the builds of tools/run-tests.sh (build/release, build/debug, build/tsan);
# builds nothing itself. One run is the release build's ctest (every test), then the backend and Qt
# tests of the debug build with sanitizers and assertions, and the threaded tests of the
# ThreadSanitizer build, each with ctest -j nproc and the selection of CI.
# Meanwhile one `yes > /dev/null` per core competes for the processors; the script starts them
# and ends them (also when interrupted).
#
# Usage: tools/stress-tests.sh [runs]   (default 5). Logs go to build/stress/. Exits non-zero
# when any test failed in any run.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

source tools/tsan-suites.sh
runs=${1:-5}
jobs=$(nproc)
logs=build/stress
mkdir -p "$logs"

for dir in build/release build/debug build/tsan; do
  if [ ! -f "$dir/CTestTestfile.cmake" ]; then
    echo "missing $dir: run tools/run-tests.sh first" >&2
    exit 2
  fi
done

load_pids=()
stop_load() {
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null; done
  load_pids=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

for ((i = 0; i < jobs; ++i)); do
  yes > /dev/null &
  load_pids+=("$!")
done
echo "load: ${#load_pids[@]} yes processes on $jobs cores"

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
failed_runs=0
start=$(date +%s)
for ((run = 1; run <= runs; ++run)); do
  run_start=$(date +%s)
  status=ok
  for suite in release debug tsan tsan-ui; do
    log="$logs/run$run-$suite.log"
    args=(-j "$jobs" --output-on-failure)
    tsan_options=$TSAN_OPTIONS
    case $suite in
      debug) args+=(-L "backend|frame|ui" -LE slow) ;;
      tsan) args+=(-R "$tsan_backend_tests") ;;
      # The Qt layer's job protocol tests, with Qt's own hand-overs left out as in CI.
      tsan-ui)
        args+=(-R "$tsan_ui_tests")
        tsan_options="$TSAN_OPTIONS ignore_noninstrumented_modules=1 suppressions=$root/tools/tsan-qt.supp"
        ;;
    esac
    if ! (cd "build/${suite%-ui}" && LSAN_OPTIONS="suppressions=$root/tools/lsan-qt.supp" \
          TSAN_OPTIONS="$tsan_options" ctest "${args[@]}") > "$log" 2>&1; then
      status=FAILED
      echo "run $run: $suite failed, see $log"
      grep -E "^\s+[0-9]+ - " "$log" || true
    fi
    echo "run $run: $suite $(grep -E 'tests passed|tests failed' "$log" | tail -1)"
  done
  [ "$status" = ok ] || failed_runs=$((failed_runs + 1))
  echo "run $run: $status in $(($(date +%s) - run_start)) s"
done
stop_load

echo "stress: $runs runs, $failed_runs failed, $(($(date +%s) - start)) s in all"
[ "$failed_runs" -eq 0 ]

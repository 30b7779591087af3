#!/usr/bin/env bash
# Builds everything and runs every test: first an optimised build (GCC), then the tests again
# (backend and Qt layer) under AddressSanitizer and UndefinedBehaviorSanitizer as a debug build with
# the assertions on (clang, which compiles this about twice as fast as GCC and checks enum values
# as well; at -O1, so that the brute-force oracles finish in reasonable time; line tables only; the
# leaks of Qt's offscreen platform plugin are suppressed), the libFuzzer targets for 60 s each
# (clang), then the threaded EV/FE evaluation and the calculation models' job protocol under
# ThreadSanitizer, whose build starts beside the last round of fuzzers. Installs missing packages
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash tools/install-deps.sh

jobs=$(nproc)
# The cache statistics printed at the end count this run only.
if command -v ccache >/dev/null 2>&1; then ccache -z >/dev/null; fi
# Each stage's time, printed as it ends and again at the close: "stage <name>: <seconds> s".
run_start=$(date +%s)
stage_start=$run_start
stage_times=()
stage_done() {
  local now
  now=$(date +%s)
  stage_times+=("$1: $((now - stage_start)) s")
  echo "stage $1: $((now - stage_start)) s (run so far: $((now - run_start)) s)"
  stage_start=$now
}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Paths below the checkout are hashed relative to it, and the build folder is left out of the hash,
# so that a clone in another folder (CI's) hits what an earlier build cached.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
stage_done "optimised build"
(cd build/release && ctest --output-on-failure -j "$jobs")
stage_done "optimised tests"

CC=clang CXX=clang++ cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
    -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCHMARKS=OFF -DCORVANE_BACKEND_ONLY=OFF
# Only the test executables and what they link: no viewer, tool or application.
cmake --build build/debug -j "$jobs" --target corvane_tests
stage_done "sanitizer build"
(cd build/debug && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$root/tools/lsan-qt.supp" \
    ctest --output-on-failure -j "$jobs" -L "backend|frame|ui" -LE slow)
stage_done "sanitizer tests"

# Under ThreadSanitizer (clang, which builds these about a third faster than GCC), in one tree that
# builds only these tests and what they link (one executable per test, not one per folder; line
# tables only):
# - the EV/FE evaluation on the worker pool: a driver writes key figures while another thread
#   reads them under the lock, then the run is stopped, waited for and the tree goes;
# - the calculation models' job protocol: a real pool, a gated engine, stops and superseded jobs.
#   Qt is not built for ThreadSanitizer: the allocations and copies Qt makes itself (a queued
#   signal's event and its arguments, made on the worker and freed on the GUI thread after Qt's
#   own queue handed them over) are left out of the race detection, and Qt's remaining hand-overs
#   are suppressed.
CC=clang CXX=clang++ cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DCORVANE_TSAN=ON \
    -DCORVANE_NATIVE_ARCH=OFF -DCORVANE_BUILD_BENCHMARKS=OFF -DCORVANE_COMBINE_TESTS=OFF
source tools/tsan-suites.sh

# The libFuzzer targets and the backend libraries they link, built with clang 14 under
# AddressSanitizer and UndefinedBehaviorSanitizer; each fuzzer runs 60 s from its committed seed
# corpus (new inputs go to a scratch folder; a finding is written to build/fuzz/ and fails the
# run).
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DCORVANE_FUZZ=ON -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCHMARKS=OFF \
    -DCORVANE_BACKEND_ONLY=ON -DCORVANE_NATIVE_ARCH=OFF
cmake --build build/fuzz -j "$jobs" --target fuzzers
stage_done "fuzz build"
# The fuzzers run side by side, as many at a time as there are cores; each is single-threaded.
fuzz_pids=()
fuzz_names=()
# run_fuzzer <fuzzer> <corpus> [max_len] [further libFuzzer flags, which override the defaults]
run_fuzzer() {
    local fuzzer=$1 corpus=$2 max_len=${3:-512}
    shift $(($# < 3 ? $# : 3))
    local scratch="build/fuzz/scratch/$(basename "$fuzzer")"
    rm -rf "$scratch" && mkdir -p "$scratch"
    "build/fuzz/$fuzzer" -max_total_time=60 -max_len="$max_len" -print_final_stats=1 \
        -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix=build/fuzz/ "$@" "$scratch" "$corpus" > "$scratch.log" 2>&1 &
    fuzz_pids+=("$!")
    fuzz_names+=("$fuzzer")
    if [ "${#fuzz_pids[@]}" -ge "$jobs" ]; then wait_fuzzers; fi
}
fuzz_passed=0
fuzz_failures=0
wait_fuzzers() {
    local i
    for i in "${!fuzz_pids[@]}"; do
        local log="build/fuzz/scratch/$(basename "${fuzz_names[$i]}").log"
        if wait "${fuzz_pids[$i]}"; then
            echo "fuzzer ${fuzz_names[$i]}: no finding ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" || true))"
            fuzz_passed=$((fuzz_passed + 1))
        else
            echo "fuzzer ${fuzz_names[$i]} FAILED:"
            tail -40 "$log"
            fuzz_failures=$((fuzz_failures + 1))
        fi
    done
    fuzz_pids=()
    fuzz_names=()
}
run_fuzzer fuzz/range/range_text_fuzzer fuzz/range/corpus
run_fuzzer fuzz/serialization/range_tree_document_fuzzer tests/backend/serialization/data/rangeTree 32768
run_fuzzer fuzz/serialization/evfe_memento_fuzzer tests/backend/serialization/data/memento 32768
# Pasted hand histories through parse and conversion, seeded with the hand-history fixtures; up to
# 64 KB, so that shapes which grow faster than the text show; an input that takes more than a
# second is a finding as well.
run_fuzzer fuzz/handHistoryParser/hand_history_fuzzer tests/data/handHistory 65536 -timeout=1
# The previous generation's range model: 60 s each (three fuzzer-minutes in all).
run_fuzzer fuzz/serialization/legacy/legacy_range_text_fuzzer tests/data/legacy/rangeText 65536 \
    -timeout=1
run_fuzzer fuzz/serialization/legacy/legacy_tree_xml_fuzzer tests/data/legacy/treeXml 32768
run_fuzzer fuzz/serialization/legacy/legacy_old_range_fuzzer tests/data/legacy/oldRange 4096
run_fuzzer fuzz/serialization/legacy/legacy_cva_fuzzer tests/data/legacy/cva 16384
# The previous generation's stored tree blob, seeded by the tests' blob writer.
run_fuzzer fuzz/serialization/legacy/legacy_stored_tree_fuzzer tests/data/legacy/storedTree 8192
# The cores that the last round of fuzzers leaves free start the ThreadSanitizer build meanwhile
# (its output goes to build/tsan-build.log). It runs in a process group of its own, which is
# interrupted when the fuzzers end (ninja removes what the interrupted steps left half-written);
# the build then goes on with every core, keeping the steps already done.
tsan_build() {
    cmake --build build/tsan -j "$1" --target "${tsan_backend_targets[@]}" "${tsan_ui_targets[@]}"
}
tsan_pid=
if [ "${#fuzz_pids[@]}" -gt 0 ]; then
    set -m  # background jobs in process groups of their own
    tsan_build $((jobs - ${#fuzz_pids[@]})) > build/tsan-build.log 2>&1 &
    tsan_pid=$!
    set +m
fi
wait_fuzzers
stage_done "fuzzers"
if [ -n "$tsan_pid" ]; then
    kill -INT -- "-$tsan_pid" 2>/dev/null || true
    wait "$tsan_pid" || true
fi
tsan_build "$jobs"
stage_done "ThreadSanitizer build (the rest)"
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure -j "$jobs" -R "$tsan_backend_tests")
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$root/tools/tsan-qt.supp" \
    ctest --output-on-failure -R "$tsan_ui_tests")
stage_done "ThreadSanitizer tests"

printf '%s\n' "${stage_times[@]}"
echo "whole run: $(($(date +%s) - run_start)) s on $jobs cores"
if command -v ccache >/dev/null 2>&1; then ccache -s | grep -E "Hits|Misses" || true; fi
echo "fuzzers: $fuzz_passed passed, $fuzz_failures failed"
[ "$fuzz_failures" -eq 0 ]

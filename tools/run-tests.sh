#!/usr/bin/env bash
# Checks the format of the C++ files changed since the last whole-tree formatting, then builds
# everything and runs every test: first an optimised build (GCC), then the tests again
# (backend and Qt layer) under AddressSanitizer and UndefinedBehaviorSanitizer as a debug build with
# the assertions on (clang, which compiles this about twice as fast as GCC and checks enum values
# as well; at -O1, so that the brute-force oracles finish in reasonable time; line tables only; the
# leaks of Qt's offscreen platform plugin are suppressed) side by side with the libFuzzer targets,
# 60 s each (clang), then the threaded EV/FE evaluation and the calculation models' job protocol
# under ThreadSanitizer. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash tools/install-deps.sh

jobs=$(nproc)
# The tests run two to a core: a window test spends about a third of its time waiting for the events
# it checks (a timer, a queued report, a window's first paint), and the other test on its core
# uses that time. Measured on 2 cores, the optimised tests took 360 s in place of 457 s. The tests
# wait for the events they check, never for a time, so the load does not change their verdict.
test_jobs=$((jobs * 2))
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

# The C++ files changed since the tree was last formatted keep the repository's format.
bash tools/check-format.sh
stage_done "format check"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
stage_done "optimised build"
(cd build/release && ctest --output-on-failure -j "$test_jobs")
stage_done "optimised tests"

CC=clang CXX=clang++ cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
    -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_BENCHMARKS=OFF -DCORVANE_BACKEND_ONLY=OFF
# Only the test executables and what they link: no viewer, tool or application.
cmake --build build/debug -j "$jobs" --target corvane_tests
stage_done "sanitizer build"

# The libFuzzer targets and the backend libraries they link, built with clang 14 under
# AddressSanitizer and UndefinedBehaviorSanitizer; each fuzzer is a CTest test of that tree that
# runs it 60 s from its committed seed corpus (new inputs go to a scratch folder; a finding is
# written to build/fuzz/ and fails the run; fuzz/CMakeLists.txt). Every core may run a fuzzer:
# CTest starts them first (the longest runs), and the tests fill each core a fuzzer leaves, so that
# the stage takes about the cores' share of the work instead of the fuzzers' time on half of them
# (on 2 cores the 11 fuzzers alone took 11 minutes on one core while the tests ended earlier on
# the other).
# A fuzzer takes two of CTest's slots (two tests to a core), so that it has its core to itself.
fuzz_slots=$jobs
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DCORVANE_FUZZ=ON -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCHMARKS=OFF \
    -DCORVANE_BACKEND_ONLY=ON -DCORVANE_NATIVE_ARCH=OFF "-DCORVANE_FUZZ_SLOTS=$fuzz_slots" \
    "-DCORVANE_FUZZ_PROCESSORS=$((test_jobs / jobs))"
cmake --build build/fuzz -j "$jobs" --target fuzzers
stage_done "fuzz build"

# The sanitizer tree's tests and the fuzzers in one CTest run (build/check holds only the list of
# both trees), so that every core stays busy until both are done: the fuzzers start first, and the
# tests fill the cores they leave.
mkdir -p build/check
printf 'subdirs("%s")\nsubdirs("%s")\n' "$root/build/debug" "$root/build/fuzz" \
    > build/check/CTestTestfile.cmake
(cd build/check && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$root/tools/lsan-qt.supp" \
    ctest --output-on-failure -j "$test_jobs" -L "backend|frame|ui|fuzz" -LE slow)
for log in build/fuzz/scratch/*.log; do
    echo "fuzzer $(basename "$log" .log): $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" || true)"
done
stage_done "sanitizer tests and fuzzers"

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
cmake --build build/tsan -j "$jobs" --target "${tsan_backend_targets[@]}" "${tsan_ui_targets[@]}"
stage_done "ThreadSanitizer build"
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure -j "$jobs" -R "$tsan_backend_tests")
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$root/tools/tsan-qt.supp" \
    ctest --output-on-failure -R "$tsan_ui_tests")
stage_done "ThreadSanitizer tests"

printf '%s\n' "${stage_times[@]}"
echo "whole run: $(($(date +%s) - run_start)) s on $jobs cores"
if command -v ccache >/dev/null 2>&1; then ccache -s | grep -E "Hits|Misses" || true; fi

#!/bin/sh
# Runs one libFuzzer target for 60 s from its seed corpus (the CTest test of each fuzzer, see
# fuzz/CMakeLists.txt):
#   run-fuzzer.sh <fuzzer> <seed corpus> <scratch folder> <artifact prefix> <max_len> [flags...]
# New inputs go to the scratch folder, emptied first; a finding is written with the artifact
# prefix. The fuzzer's output goes to <scratch folder>.log; this prints its count of executed
# inputs, or the end of the log when the fuzzer found something (and then fails).
set -u
fuzzer=$1 corpus=$2 scratch=$3 artifacts=$4 max_len=$5
shift 5
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
log=$scratch.log
if "$fuzzer" -max_total_time=60 -max_len="$max_len" -print_final_stats=1 -timeout=20 \
    -rss_limit_mb=2048 -artifact_prefix="$artifacts" "$@" "$scratch" "$corpus" > "$log" 2>&1; then
    echo "$(basename "$fuzzer"): no finding ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log"))"
else
    status=$?
    echo "$(basename "$fuzzer") FAILED ($status); the end of $log:"
    tail -40 "$log"
    exit "$status"
fi

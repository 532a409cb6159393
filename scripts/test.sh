#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every
# test, then builds and runs the tests once more under ASan and UBSan, then runs each
# fuzz target for a few seconds (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# One job per core, but at most one per 3 GB of free memory: the sanitizer builds link
# every test program against the whole game, and many such links at once run out of memory.
jobs="$(nproc)"
mem_jobs=$(( $(awk '/^MemAvailable:/ {print $2}' /proc/meminfo) / 3145728 ))
[ "$mem_jobs" -lt 1 ] && mem_jobs=1
[ "$mem_jobs" -lt "$jobs" ] && jobs=$mem_jobs

cmake --preset test >/dev/null
cmake --build --preset test -j"$jobs"
ctest --preset test

cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan

./scripts/fuzz.sh 8

#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every
# test, then builds and runs the tests once more under ASan and UBSan, then runs each
# fuzz target for a few seconds (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs="$(nproc)"

cmake --preset test >/dev/null
cmake --build --preset test -j"$jobs"
ctest --preset test

cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan

./scripts/fuzz.sh 8

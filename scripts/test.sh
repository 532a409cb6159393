#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every
# test, then builds and runs the tests once more under ASan and UBSan, then runs each
# fuzz target for a few seconds (scripts/fuzz.sh).
#
# The stages overlap where one leaves cores idle: the suite (whose window checks take
# turns on one X server in real time) runs while the sanitizer build compiles, and the
# sanitizer suite while the fuzz targets build and run. The builds beside the tests write
# their output to their folder's build.log and show its end when they fail.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# One job per core, but at most one per 1.5 GB of free memory: the largest compile (a
# batch of the game under the sanitizers) peaks at about 1.2 GB; links take far less.
jobs="$(nproc)"
mem_jobs=$(( $(awk '/^MemAvailable:/ {print $2}' /proc/meminfo) / 1572864 ))
[ "$mem_jobs" -lt 1 ] && mem_jobs=1
[ "$mem_jobs" -lt "$jobs" ] && jobs=$mem_jobs
export ZV_JOBS=$jobs

# CI compiles each target's sources in batches (ZV_UNITY, see CMakeLists.txt).
cmake --preset test -DZV_UNITY=ON >/dev/null
cmake --preset asan -DZV_UNITY=ON >/dev/null
cmake --preset fuzz -DZV_UNITY=ON >/dev/null

# build PRESET: builds it into build/PRESET/build.log; its tail on failure.
build() {
  if ! cmake --build --preset "$1" -j"$jobs" > "build/$1/build.log" 2>&1; then
    tail -60 "build/$1/build.log" >&2
    echo "the $1 build failed; its output is in build/$1/build.log" >&2
    return 1
  fi
}

cmake --build --preset test -j"$jobs"
failed=0
build asan & asan_build=$!
ctest --preset test -j"$jobs" || failed=1
wait "$asan_build" || failed=1
[ "$failed" -eq 0 ] || exit 1

./scripts/fuzz.sh 8 > build/fuzz.log 2>&1 & fuzz=$!
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j"$jobs" || failed=1
wait "$fuzz" || failed=1
cat build/fuzz.log
exit "$failed"

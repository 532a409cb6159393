#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every
# test, then builds and runs the tests once more under ASan and UBSan, then runs each
# fuzz target for a few seconds (scripts/fuzz.sh).
#
# The three builds share one pool of jobs (make's jobserver, which `cmake --build` passes
# on to the build it runs), so the cores one build leaves idle while it waits on its last
# compiles and links go to the others; each suite starts as soon as its own build is done.
# Every step writes its output to a log, shown in order once all are done (the end of a
# failed build's).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# One job per core (or ZV_JOBS), but at most one per GB of free memory: the largest
# compile (a batch of the game under the sanitizers) peaks at about 1.3 GB, most take
# 0.4 GB, links less, and a suite running beside the builds adds a few hundred MB.
jobs="${ZV_JOBS:-$(nproc)}"
mem_jobs=$(( $(awk '/^MemAvailable:/ {print $2}' /proc/meminfo) / 1048576 ))
[ "$mem_jobs" -lt 1 ] && mem_jobs=1
[ "$mem_jobs" -lt "$jobs" ] && jobs=$mem_jobs
export ZV_JOBS=$jobs

# CI compiles each target's sources in batches (ZV_UNITY, see CMakeLists.txt).
cmake --preset test -DZV_UNITY=ON >/dev/null
cmake --preset asan -DZV_UNITY=ON >/dev/null
cmake --preset fuzz -DZV_UNITY=ON >/dev/null

logs=build/ci
rm -rf "$logs"
mkdir -p "$logs"
unset CMAKE_BUILD_PARALLEL_LEVEL MAKEFLAGS MFLAGS MAKELEVEL
set +e
# A build's recipe line starts with + so that make hands it the jobserver. The suites run
# their tests with `jobs` processes of their own, beside whatever builds are still going.
make -k -j"$jobs" -f - LOGS="$logs" JOBS="$jobs" <<'EOF'
SHELL := /bin/bash
all: test-suite asan-suite fuzz-run
build-test:
	+@cmake --build --preset test > $(LOGS)/test-build.log 2>&1 || { echo failed > $(LOGS)/test-build.failed; exit 1; }
build-asan:
	+@cmake --build --preset asan > $(LOGS)/asan-build.log 2>&1 || { echo failed > $(LOGS)/asan-build.failed; exit 1; }
build-fuzz:
	+@ZV_FUZZ_STEPS=build ./scripts/fuzz.sh > $(LOGS)/fuzz-build.log 2>&1 || { echo failed > $(LOGS)/fuzz-build.failed; exit 1; }
test-suite: build-test
	@ctest --preset test -j$(JOBS) > $(LOGS)/test-suite.log 2>&1 || { echo failed > $(LOGS)/test-suite.failed; exit 1; }
asan-suite: build-asan
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --preset asan -j$(JOBS) > $(LOGS)/asan-suite.log 2>&1 || { echo failed > $(LOGS)/asan-suite.failed; exit 1; }
fuzz-run: build-fuzz
	@ZV_FUZZ_STEPS=run ./scripts/fuzz.sh 8 > $(LOGS)/fuzz-run.log 2>&1 || { echo failed > $(LOGS)/fuzz-run.failed; exit 1; }
.PHONY: all test-suite asan-suite fuzz-run build-test build-asan build-fuzz
EOF
rc=$?
set -e

for step in test-build test-suite asan-build asan-suite fuzz-build fuzz-run; do
  [ -f "$logs/$step.log" ] || continue
  echo "==== $step ($logs/$step.log)"
  case $step in
    *-build) if [ -f "$logs/$step.failed" ]; then tail -60 "$logs/$step.log"; else tail -1 "$logs/$step.log"; fi ;;
    *) cat "$logs/$step.log" ;;
  esac
  if [ -f "$logs/$step.failed" ]; then echo "==== $step FAILED"; fi
done
exit "$rc"

#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every
# test, then builds and runs the tests once more under ASan and UBSan, then runs each
# fuzz target for a few seconds (scripts/fuzz.sh).
#
# The three builds share one pool of jobs (make's jobserver, which `cmake --build` passes
# on to the build it runs), so the cores one build leaves idle while it waits on its last
# compiles and links go to the others; each suite starts as soon as its own build is done.
# Each step writes its output to build/ci/STEP.log and says when it starts and ends; once
# all are done the suites' logs are shown in order, and the end of any failed build's.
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
# their tests with `jobs` processes of their own, beside whatever builds are still going;
# the builds run niced, so that tests which wait on real time get the cores first.
make -k -j"$jobs" -f - LOGS="$logs" JOBS="$jobs" <<'EOF'
SHELL := /bin/bash
# step NAME COMMAND...: runs the command into $(LOGS)/NAME.log, saying when it starts and ends.
step = echo "$$(date +%T) $(1) started"; \
  if $(2) > $(LOGS)/$(1).log 2>&1; then echo "$$(date +%T) $(1) done"; \
  else echo "$$(date +%T) $(1) FAILED"; touch $(LOGS)/$(1).failed; exit 1; fi
all: test-suite asan-suite fuzz-run
test-build:
	+@$(call step,test-build,nice cmake --build --preset test)
asan-build:
	+@$(call step,asan-build,nice cmake --build --preset asan)
fuzz-build:
	+@$(call step,fuzz-build,nice env ZV_FUZZ_STEPS=build ./scripts/fuzz.sh)
test-suite: test-build
	@$(call step,test-suite,ctest --preset test -j$(JOBS))
asan-suite: asan-build
	@$(call step,asan-suite,env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j$(JOBS))
fuzz-run: fuzz-build
	@$(call step,fuzz-run,env ZV_FUZZ_STEPS=run ./scripts/fuzz.sh 8)
.PHONY: all test-build asan-build fuzz-build test-suite asan-suite fuzz-run
EOF
rc=$?
set -e

for step in test-build test-suite asan-build asan-suite fuzz-build fuzz-run; do
  [ -f "$logs/$step.log" ] || continue
  if [ -f "$logs/$step.failed" ]; then
    echo "==== $step FAILED ($logs/$step.log)"
    case $step in *-build) tail -60 "$logs/$step.log" ;; *) cat "$logs/$step.log" ;; esac
  elif [[ $step != *-build ]]; then
    echo "==== $step ($logs/$step.log)"
    cat "$logs/$step.log"
  fi
done
exit "$rc"

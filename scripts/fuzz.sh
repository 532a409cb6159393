#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, clang) and runs each for a bounded
# time over the checked-in seed corpus and regression inputs, side by side. Fails when a target
# crashes, leaks, times out or runs out of memory; the input is kept under
# build/fuzz/artifacts/ (copy it to fuzz/regressions/NAME/ once fixed).
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]   (default 8 s, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-8}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(assets data_files html url_base64 script save_value transfer_save)
fi

# ZV_FUZZ_STEPS="build" or "run" does only that step (scripts/test.sh builds beside the
# other builds and runs later). Under a make jobserver the build takes its jobs from it.
steps=${ZV_FUZZ_STEPS:-build run}
jobs_arg=(-j"${ZV_JOBS:-$(nproc)}")
[[ "${MAKEFLAGS:-}" == *--jobserver-auth* ]] && jobs_arg=()

mkdir -p build/fuzz
if [[ " $steps " == *" build "* ]]; then
  cmake --preset fuzz >/dev/null
  if ! cmake --build --preset fuzz "${jobs_arg[@]}" --target "${targets[@]/#/fuzz_}" > build/fuzz/build.log 2>&1; then
    tail -40 build/fuzz/build.log >&2
    exit 1
  fi
fi
[[ " $steps " == *" run "* ]] || exit 0

work=build/fuzz/runs
# Each target is one process on one core: they run side by side, at most one per job.
run_target() {
  local t=$1 rc inputs=(fuzz/corpus/"$1")
  rm -rf "$work/$t"
  mkdir -p "$work/$t/corpus" "build/fuzz/artifacts/$t"
  [ -d "fuzz/regressions/$t" ] && inputs+=(fuzz/regressions/"$t")
  # New inputs go to the scratch corpus (first folder); the checked-in ones stay as they are.
  set +e
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$t/" \
    "$work/$t/corpus" "${inputs[@]}" > "$work/$t/log" 2>&1
  rc=$?
  set -e
  echo "$rc" > "$work/$t/rc"
}
max_jobs=${ZV_JOBS:-$(nproc)}
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$max_jobs" ]; do wait -n || true; done
  run_target "$t" &
done
wait

failed=()
printf '%-15s %12s %8s\n' target executions result
for t in "${targets[@]}"; do
  rc=$(cat "$work/$t/rc" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/log" | tail -1)
  if [ "$rc" -eq 0 ]; then
    printf '%-15s %12s %8s\n' "$t" "${runs:-?}" ok
  else
    printf '%-15s %12s %8s\n' "$t" "${runs:-?}" FAILED
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix|Test unit written)' "$work/$t/log" | head -5 >&2 || true
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: ${failed[*]} failed; logs in $work/" >&2
  exit 1
fi

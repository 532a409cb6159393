#!/usr/bin/env bash
# Start to title, headless: the wall time from starting the game binary to the title
# screen with its cover gone (bench/startup/title.play), as a player's launch on a saved
# game. One launch first creates the save and the record of checked files; then RUNS
# launches are timed. Prints the median (and the first launch, on fresh storage, for
# reference) and exits 1 when the median is above the goal (60 ms).
#
#   bench/startup_time.sh [GAME_BINARY] [RUNS]   (default: the release build's game, 15 runs)
set -euo pipefail
GOAL_MS=60
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ge 1 ]; then
  game=$(realpath "$1")
else
  game=$("$root/scripts/release_game.sh")
fi
runs=${2:-15}
script="$root/bench/startup/title.play"
work=$(mktemp -d "${TMPDIR:-/tmp}/zv-startup-XXXXXX")
trap 'rm -rf "$work"' EXIT

# launch STORAGE: one launch to the title; prints its wall time in microseconds.
launch() {
  local start end
  start=$(date +%s%N)
  if ! "$game" --headless --quiet --script "$script" --storage "$1" --snapshots "$work" >"$work/log" 2>&1; then
    echo "the launch failed:" >&2
    tail -n 3 "$work/log" >&2
    exit 2
  fi
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

first=$(launch "$work/storage")
times=()
for _ in $(seq "$runs"); do times+=("$(launch "$work/storage")"); done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }')
range=$(printf '%s\n' "${times[@]}" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.1f–%.1f", lo / 1000, hi / 1000 }')
load=$(cut -d' ' -f1 /proc/loadavg)
awk -v m="$median" -v r="$range" -v f="$first" -v n="$runs" -v l="$load" -v g="$GOAL_MS" 'BEGIN {
  printf "start to title: %.1f ms median of %d launches (%s ms; the first, on fresh storage: %.1f ms); load %s; goal %d ms\n",
         m / 1000, n, r, f / 1000, l, g }'
awk -v m="$median" -v g="$GOAL_MS" 'BEGIN { exit !(m / 1000 <= g) }'

#!/usr/bin/env bash
# Peak memory (resident, VmHWM) and threads of the window build under a private Xvfb,
# from start through the title into stage 1 and SECONDS on it. Prints both and exits 1
# above the goal (100 MB), 77 without Xvfb.
#
#   bench/window_memory.sh GAME_BINARY [SECONDS]
#
# ZARVIK5_RENDERER (auto, software, gpu) passes through to the game.
set -euo pipefail
GOAL_MB=100

[ $# -ge 1 ] || { echo "usage: $0 GAME_BINARY [SECONDS]" >&2; exit 2; }
game=$(realpath "$1")
seconds=${2:-5}
out=$(mktemp -d "${TMPDIR:-/tmp}/zv-memory-XXXXXX")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/window/window_lib.sh
. "$here/../tests/window/window_lib.sh"

start_xvfb >/dev/null
start_resting_window "$game" stage "$out"
sleep "$seconds"
kill -0 "$window_pid" 2>/dev/null || fail "the window ended early (log: $out/window.log)"
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$window_pid/status")
threads=$(awk '/^Threads:/ { print $2 }' "/proc/$window_pid/status")
close_window
peak_mb=$(awk -v k="$peak_kb" 'BEGIN { printf "%.0f", k / 1024 }')
echo "window peak memory: ${peak_mb} MB, ${threads} threads ($(renderer_line "$out/window.log"))"
rm -rf "$out"
[ "$peak_mb" -le "$GOAL_MB" ]

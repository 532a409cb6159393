#!/usr/bin/env bash
# CPU of the window build resting on the title screen, under a private Xvfb: the game
# starts, the title settles, then the process's CPU time is read over SECONDS. Prints
# the share of one core and exits 1 above the goal (5 %), 77 without Xvfb.
#
#   bench/idle_window_cpu.sh GAME_BINARY [SECONDS]
set -euo pipefail
GOAL_PERCENT=5
SETTLE_S=4

[ $# -ge 1 ] || { echo "usage: $0 GAME_BINARY [SECONDS]" >&2; exit 2; }
game=$(realpath "$1")
seconds=${2:-10}
out=$(mktemp -d "${TMPDIR:-/tmp}/zv-idle-XXXXXX")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/window/window_lib.sh
. "$here/../tests/window/window_lib.sh"

start_xvfb
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/audio.raw \
  "$game" --quiet --storage "$tmp/storage" >"$out/window.log" 2>&1 &
window_pid=$!
sleep "$SETTLE_S"
kill -0 "$window_pid" 2>/dev/null || fail "the window ended early (log: $out/window.log)"

ticks() { awk '{ print $14 + $15 }' "/proc/$window_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
close_window
percent=$(awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * d / hz / s }')
echo "idle title: ${percent} % of one core over ${seconds} s"
rm -rf "$out"
awk -v p="$percent" -v g="$GOAL_PERCENT" 'BEGIN { exit !(p <= g) }'

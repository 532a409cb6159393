#!/usr/bin/env bash
# CPU of the window build resting with no input, under a private Xvfb: on the title
# screen, or on stage 1 (reached by two taps from a save that skips its tutorial). Once
# the screen has settled, the process's CPU time is read over SECONDS. Prints the share
# of one core and exits 1 above the goal (5 %), 77 without Xvfb.
#
#   bench/idle_window_cpu.sh GAME_BINARY [SECONDS [title|stage]]
#
# ZARVIK5_RENDERER (auto, software, gpu) passes through to the game.
set -euo pipefail
GOAL_PERCENT=5

[ $# -ge 1 ] || { echo "usage: $0 GAME_BINARY [SECONDS [title|stage]]" >&2; exit 2; }
game=$(realpath "$1")
seconds=${2:-10}
screen=${3:-title}
out=$(mktemp -d "${TMPDIR:-/tmp}/zv-idle-XXXXXX")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/window/window_lib.sh
. "$here/../tests/window/window_lib.sh"

start_xvfb >/dev/null
start_resting_window "$game" "$screen" "$out"

ticks() { awk '{ print $14 + $15 }' "/proc/$window_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
kill -0 "$window_pid" 2>/dev/null || fail "the window ended while measured (log: $out/window.log)"
[ "$screen" != stage ] || ! grep -qF "[GameScene] gameLoop() @ 終了タグ" "$out/window.log" ||
  fail "stage 1 ended while measured: measure fewer seconds"
close_window
percent=$(awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * d / hz / s }')
echo "idle $screen: ${percent} % of one core over ${seconds} s ($(renderer_line "$out/window.log"))"
rm -rf "$out"
awk -v p="$percent" -v g="$GOAL_PERCENT" 'BEGIN { exit !(p <= g) }'

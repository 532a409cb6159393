#!/usr/bin/env bash
# Stage 1 plays from the title to its result in the window, by taps alone.
#
#   stage_play_test.sh GAME_BINARY OUTDIR
#
# A headless run first leaves a save in which stage 1 has been cleared and the
# how-to-play has been seen, so that the play has no finger tutorial and no dialog:
# the unprotected hero is soaked on the weather's own timeline. The window then taps
# the title's start and stage 1's tile, and must show the result screen's opening in
# its log before it freezes. The window's last frame stays in OUTDIR as window.png (when
# the screenshot tools are there), with the logs. Exits 77 (skipped) without Xvfb.
set -euo pipefail

# The soaked ending comes at weather count 275 after the cut-in, and the result screen
# some 120 frames later.
FRAMES=700
TIMEOUT_S=90
RESULT_LINE="[GameScene] popLoop() @ 結果画面 BAD 開始。"

if [ $# -ne 2 ]; then
  echo "usage: $0 GAME_BINARY OUTDIR" >&2
  exit 2
fi
game=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_lib.sh
. "$here/window_lib.sh"

[ -x "$game" ] || fail "no game binary at $1"
start_xvfb

# ---- the save: stage 1 cleared, the how-to-play seen -------------------------------------
storage="$tmp/window-storage"
seed_stage1_save "$game" "$storage" "$out/seed.log"

# ---- the window ---------------------------------------------------------------------------
run_frozen_window "$game" "$FRAMES" "$tmp/audio.raw" "$storage" "$TIMEOUT_S" "${STAGE1_TAPS[@]}"
if command -v xwd >/dev/null && command -v convert >/dev/null; then
  window_geometry
  xwd -display "$display" -name Zarvik5 -silent >"$tmp/window.xwd"
  convert "xwd:$tmp/window.xwd" -crop "${width}x${height}+${border:-0}+${border:-0}" +repage \
    -alpha off "png24:$out/window.png" || true
fi
close_window

grep -qF "[STAGE_RAIN] init() @ 開始。" "$out/window.log" || fail "the window never started stage 1 (log: $out/window.log)"
grep -qF "[GameScene] gameLoop() @ 終了タグ BAD1。" "$out/window.log" ||
  fail "stage 1 never reached its ending in the window (log: $out/window.log)"
grep -qF "$RESULT_LINE" "$out/window.log" || fail "the result screen never opened in the window (log: $out/window.log)"
if grep -qF "<ERROR>" "$out/window.log"; then
  grep -F "<ERROR>" "$out/window.log" >&2
  fail "the window logged errors (log: $out/window.log)"
fi
echo "PASSED"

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

# Title start after frame 40; the select page has slid in by frame 80, with stage 1
# selected, so one tap on its tile starts it. The soaked ending comes at weather
# count 275 after the cut-in, and the result screen some 120 frames later.
TAPS=(--tap-at-frame 40,320,820 --tap-at-frame 80,178,288)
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
cat >"$tmp/seed.play" <<'EOF'
wait-until-log "[Main] appStartCallback() @ アプリ起動。" max 40
progress-stage 1 4
play-stage 1
wait-until-log "[STAGE_RAIN] init() @ 開始。" max 200
wait 120
tap Main.GameScene.HowToPlayPop.button_close
wait 12
expect-save tutorial 1
progress-save
EOF
if ! "$game" --headless --script "$tmp/seed.play" --storage "$storage" >"$out/seed.log" 2>&1; then
  tail -n 20 "$out/seed.log" >&2 || true
  fail "the headless run that prepares the save failed (log: $out/seed.log)"
fi

# ---- the window ---------------------------------------------------------------------------
run_frozen_window "$game" "$FRAMES" "$tmp/audio.raw" "$storage" "$TIMEOUT_S" "${TAPS[@]}"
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

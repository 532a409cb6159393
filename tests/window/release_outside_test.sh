#!/usr/bin/env bash
# A press let go outside the window ends there, with the real mouse.
#
#   release_outside_test.sh GAME_BINARY FAKE_POINTER OUTDIR
#
# A headless run leaves a save with stages 1 to 6 open; the window passes the title by
# itself. The X pointer (through XTEST) then presses stage 6's tile, slides out past the
# window's right edge and lets go there, and taps stage 2's tile twice: the first tap
# selects it, the second starts stage 2. A press left open on stage 6 would outvote the
# first tap and no stage would start. Exits 77 (skipped) without Xvfb or XTEST.
set -euo pipefail

TIMEOUT_S=20
STARTED_LINE="[GameScene] _start() @ ステージ 2 "

if [ $# -ne 3 ]; then
  echo "usage: $0 GAME_BINARY FAKE_POINTER OUTDIR" >&2
  exit 2
fi
game=$(realpath "$1")
fake=$(realpath "$2")
out=$3
mkdir -p "$out"
out=$(realpath "$out")

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_lib.sh
. "$here/window_lib.sh"

[ -x "$game" ] || fail "no game binary at $1"
[ -x "$fake" ] || fail "no pointer tool at $2"
command -v xwininfo >/dev/null || skip "xwininfo is not installed (Debian package x11-utils)"
start_xvfb

# ---- the save: stages 1 to 6 open ---------------------------------------------------------
storage="$tmp/window-storage"
cat >"$tmp/seed.play" <<'EOF_SEED'
wait-until-log "[Main] appStartCallback() @ アプリ起動。" max 40
progress-stage 1-6 3
progress-save
EOF_SEED
"$game" --headless --script "$tmp/seed.play" --storage "$storage" >"$out/seed.log" 2>&1 ||
  fail "the headless run that prepares the save failed (log: $out/seed.log)"

# ---- the window ---------------------------------------------------------------------------
start_window "$game" "$out" "[Main] appStartCallback() @ アプリ起動。" --storage "$storage" --tap-at-frame 40,320,820
# The title's start comes after frame 40; the select page has slid in a second later.
sleep 5

# Stage points to root-window pixels: the stage is the largest stage-shaped rectangle
# centred in the window.
info=$(xwininfo -display "$display" -name Zarvik5)
wx=$(sed -n 's/^ *Absolute upper-left X: *\(-\?[0-9]*\)$/\1/p' <<<"$info")
wy=$(sed -n 's/^ *Absolute upper-left Y: *\(-\?[0-9]*\)$/\1/p' <<<"$info")
ww=$(sed -n 's/^ *Width: *\([0-9]*\)$/\1/p' <<<"$info")
wh=$(sed -n 's/^ *Height: *\([0-9]*\)$/\1/p' <<<"$info")
[ -n "$wx" ] && [ -n "$ww" ] || fail "no window geometry: $info"
at() {
  awk -v sx="$1" -v sy="$2" -v wx="$wx" -v wy="$wy" -v ww="$ww" -v wh="$wh" 'BEGIN {
    s = ww / 640; if (wh / 1120 < s) s = wh / 1120
    printf "%d %d", wx + (ww - 640 * s) / 2 + sx * s, wy + (wh - 1120 * s) / 2 + sy * s }'
}
pointer() {
  DISPLAY=$display "$fake" "$@" || {
    status=$?
    [ "$status" -eq 77 ] && skip "no XTEST on the display"
    fail "the pointer tool failed: $*"
  }
  sleep 0.3
}
# shellcheck disable=SC2046
pointer move $(at 462 880)
pointer press
pointer move $((wx + ww + 60)) $((wy + wh / 2))
pointer release
sleep 0.5
for _ in 1 2; do
  # shellcheck disable=SC2046
  pointer move $(at 462 290)
  pointer press
  pointer release
  sleep 0.5
done

started=0
for _ in $(seq $((TIMEOUT_S * 10))); do
  if grep -qF "$STARTED_LINE" "$out/window.log"; then
    started=1
    break
  fi
  kill -0 "$window_pid" 2>/dev/null || break
  sleep 0.1
done
close_window
[ "$started" -eq 1 ] || fail "two taps on stage 2's tile after a press let go outside the window started no stage 2 (log: $out/window.log)"
if grep -qF "<ERROR>" "$out/window.log"; then
  grep -F "<ERROR>" "$out/window.log" >&2
  fail "the window logged errors (log: $out/window.log)"
fi
echo "PASSED"

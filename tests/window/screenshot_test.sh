#!/usr/bin/env bash
# The window shows exactly the pixels of a headless snapshot of the same frame.
#
#   screenshot_test.sh GAME_BINARY OUTDIR [FRAMES [TAP_FRAME,X,Y]]
#
# Starts a private Xvfb, runs the game in a window frozen after FRAMES frames (30 by
# default), takes a screenshot of the window, runs the same binary headless to a
# snapshot of the same frame and compares the two: not one pixel may differ. With a tap,
# both runs tap the stage point after that frame (to reach a screen behind the title). The pictures, the difference
# and the logs stay in OUTDIR. Exits 77 (skipped) when Xvfb or the screenshot tools
# are not installed (scripts/setup.sh installs them).
set -euo pipefail

FRAMES=${3:-30}
TAP=${4:-}
TIMEOUT_S=60

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 GAME_BINARY OUTDIR [FRAMES [TAP_FRAME,X,Y]]" >&2
  exit 2
fi
game=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_lib.sh
. "$here/window_lib.sh"

require_tools "x11-apps / x11-utils" xwd xwininfo
require_tools imagemagick convert compare identify
[ -x "$game" ] || fail "no game binary at $1"

start_xvfb

# ---- the window, frozen after FRAMES frames ----------------------------------------------
# The disk driver writes what the game plays to a file, at the device's pace.
audio_file="$tmp/audio.raw"
window_args=()
[ -z "$TAP" ] || window_args=(--tap-at-frame "$TAP")
run_frozen_window "$game" "$FRAMES" "$audio_file" "$tmp/window-storage" "$TIMEOUT_S" "${window_args[@]}"

# xwd includes the window border: crop to the window's own size inside it.
window_geometry
[ -n "$width" ] && [ -n "$height" ] || fail "cannot read the window's size: $info"
xwd -display "$display" -name Zarvik5 -silent >"$tmp/window.xwd"
convert "xwd:$tmp/window.xwd" -crop "${width}x${height}+${border:-0}+${border:-0}" +repage \
  -alpha off "png24:$out/window.png"

close_window

# ---- the same frame headless ------------------------------------------------------------
if [ -z "$TAP" ]; then
  printf 'wait %d\nsnapshot headless.png\n' "$FRAMES" >"$tmp/snapshot.script"
else
  IFS=, read -r tap_frame tap_x tap_y <<<"$TAP"
  # tap-at runs the press frame and the release frame.
  printf 'wait %d\ntap-at %s %s\nwait %d\nsnapshot headless.png\n' "$tap_frame" "$tap_x" "$tap_y" \
    $((FRAMES - tap_frame - 2)) >"$tmp/snapshot.script"
fi
if ! "$game" --headless --script "$tmp/snapshot.script" --snapshots "$out" \
  --storage "$tmp/headless-storage" >"$out/headless.log" 2>&1; then
  tail -n 20 "$out/headless.log" >&2 || true
  fail "the headless run failed (log: $out/headless.log)"
fi
[ -f "$out/headless.png" ] || fail "the headless run wrote no snapshot"
convert "$out/headless.png" -alpha off "png24:$tmp/headless.png"

# ---- compare ------------------------------------------------------------------------------
window_size=$(identify -format '%wx%h' "$out/window.png")
headless_size=$(identify -format '%wx%h' "$tmp/headless.png")
if [ "$window_size" != "$headless_size" ]; then
  fail "the window is $window_size but the frame is $headless_size (a display too small to show it at scale 1?)"
fi
set +e
differing=$(compare -metric AE "$out/window.png" "$tmp/headless.png" "$out/diff.png" 2>&1)
compare_status=$?
set -e
[ "$compare_status" -le 1 ] || fail "compare could not compare the pictures: $differing"
echo "window $window_size vs headless snapshot: $differing pixels differ"
colours=$(identify -format '%k' "$out/window.png")
# One flat colour matches trivially: say so, since the frame shows nothing to compare.
[ "$colours" -gt 1 ] || echo "note: frame $FRAMES is a single flat colour, which proves little"
[ "$differing" = "0" ] || fail "the window differs from the headless snapshot in $differing pixels (see $out/diff.png)"
rm -f "$out/diff.png"

# ---- sound (reported, not required: the game may be silent in its first frames) ----------
if grep -q "^\[Window\] no audio" "$out/window.log"; then
  echo "audio: the disk audio device did not open; the window ran silent"
elif [ -s "$audio_file" ]; then
  bytes=$(stat -c %s "$audio_file")
  nonzero=$(tr -d '\000' <"$audio_file" | wc -c)
  if [ "$nonzero" -gt 0 ]; then
    echo "audio: $bytes bytes written, with sound in them"
  else
    echo "audio: $bytes bytes written, all silence"
  fi
else
  echo "audio: nothing written"
fi
echo "PASSED"

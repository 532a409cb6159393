#!/usr/bin/env bash
# The window shows exactly the pixels of a headless snapshot of the same frame.
#
#   screenshot_test.sh GAME_BINARY OUTDIR
#
# Starts a private Xvfb, runs the game in a window frozen after FRAMES frames, takes a
# screenshot of the window, runs the same binary headless to a snapshot of the same
# frame and compares the two: not one pixel may differ. The pictures, the difference
# and the logs stay in OUTDIR. Exits 77 (skipped) when Xvfb or the screenshot tools
# are not installed (scripts/setup.sh installs them).
set -euo pipefail

FRAMES=30
TIMEOUT_S=60

if [ $# -ne 2 ]; then
  echo "usage: $0 GAME_BINARY OUTDIR" >&2
  exit 2
fi
game=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
for tool in xwd xwininfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (Debian package x11-apps / x11-utils)"
done
for tool in convert compare identify; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (Debian package imagemagick)"
done
[ -x "$game" ] || fail "no game binary at $1"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zv-window-XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  # Only what this script started, by its own process ids.
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- a private X server on a free display --------------------------------------------
# -displayfd lets the server pick a free display number and say which once it is ready.
display=""
: >"$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1400x24 -nolisten tcp 3>"$tmp/displayfd" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  if read -r n <"$tmp/displayfd" && [ -n "$n" ]; then
    display=":$n"
    break
  fi
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  # A server without -displayfd: try numbers until one is free.
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  for n in $(seq 99 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1400x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -S "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      display=":$n"
      break
    fi
    xvfb_pid=""
  done
fi
[ -n "$display" ] || fail "Xvfb did not start (see $out/xvfb.log)"
echo "Xvfb on display $display"

# ---- the window, frozen after FRAMES frames ----------------------------------------------
# The disk driver writes what the game plays to a file, at the device's pace.
audio_file="$tmp/audio.raw"
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio_file \
  "$game" --stop-after-frames "$FRAMES" --storage "$tmp/window-storage" >"$out/window.log" 2>&1 &
game_pid=$!

frozen=""
for _ in $(seq $((TIMEOUT_S * 10))); do
  if grep -q "^window: frozen at frame $FRAMES\$" "$out/window.log"; then
    frozen=yes
    break
  fi
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$frozen" ]; then
  tail -n 20 "$out/window.log" >&2 || true
  fail "the window never froze at frame $FRAMES (log: $out/window.log)"
fi

# xwd includes the window border: crop to the window's own size inside it.
info=$(xwininfo -display "$display" -name Zarvik5)
width=$(sed -n 's/^ *Width: *\([0-9]*\)$/\1/p' <<<"$info")
height=$(sed -n 's/^ *Height: *\([0-9]*\)$/\1/p' <<<"$info")
border=$(sed -n 's/^ *Border width: *\([0-9]*\)$/\1/p' <<<"$info")
[ -n "$width" ] && [ -n "$height" ] || fail "cannot read the window's size: $info"
xwd -display "$display" -name Zarvik5 -silent >"$tmp/window.xwd"
convert "xwd:$tmp/window.xwd" -crop "${width}x${height}+${border:-0}+${border:-0}" +repage \
  -alpha off "png24:$out/window.png"

# Closing the window is the game's exiting path; SDL turns the TERM into a quit.
kill "$game_pid"
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  kill -KILL "$game_pid" 2>/dev/null || true
  fail "the window game did not end within 10 s of being closed (log: $out/window.log)"
fi
game_status=0
wait "$game_pid" || game_status=$?
game_pid=""
[ "$game_status" -eq 0 ] || fail "the window game ended with status $game_status when closed (log: $out/window.log)"

# ---- the same frame headless ------------------------------------------------------------
printf 'wait %d\nsnapshot headless.png\n' "$FRAMES" >"$tmp/snapshot.script"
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

#!/usr/bin/env bash
# The window build plays audible sound: what it mixes reaches the audio device.
#
#   window_audio_test.sh BINARY OUTDIR [FRAMES]
#
# Starts a private Xvfb, runs BINARY (window_audio_probe, or the game once its start-up
# plays music) in a window frozen after FRAMES frames (default 48, two seconds at
# 24 fps), with SDL's disk audio driver writing the device's samples to a file, then
# closes it and checks that the file holds samples above silence. Exits 77 (skipped)
# when Xvfb or od is missing. The log and the samples stay in OUTDIR.
set -euo pipefail

TIMEOUT_S=60
# Peak sample the file must reach; the title track alone plays at 0.5 of a tone
# whose peaks stay near 0.5.
MIN_PEAK=0.01

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 BINARY OUTDIR [FRAMES]" >&2
  exit 2
fi
bin=$(realpath "$1")
out=$2
frames=${3:-48}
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
command -v od >/dev/null || skip "od is not installed (Debian package coreutils)"
[ -x "$bin" ] || fail "no binary at $1"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zv-audio-XXXXXX")
xvfb_pid=""
bin_pid=""
cleanup() {
  # Only what this script started, by its own process ids.
  if [ -n "$bin_pid" ] && kill -0 "$bin_pid" 2>/dev/null; then
    kill "$bin_pid" 2>/dev/null || true
    wait "$bin_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- a private X server; -displayfd names a free display once it is ready ----------
: >"$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1400x24 -nolisten tcp 3>"$tmp/displayfd" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
  if read -r n <"$tmp/displayfd" && [ -n "$n" ]; then
    display=":$n"
    break
  fi
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$display" ] || fail "Xvfb did not start (see $out/xvfb.log)"

# ---- the window, with the disk driver standing in for the sound card --------------------
audio="$out/audio.raw"
rm -f "$audio"
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio \
  "$bin" --stop-after-frames "$frames" --storage "$tmp/storage" >"$out/window.log" 2>&1 &
bin_pid=$!

frozen=""
for _ in $(seq $((TIMEOUT_S * 10))); do
  if grep -q "^window: frozen at frame $frames\$" "$out/window.log"; then
    frozen=yes
    break
  fi
  kill -0 "$bin_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$frozen" ]; then
  tail -n 20 "$out/window.log" >&2 || true
  fail "the window never froze at frame $frames (log: $out/window.log)"
fi

# Closing the window is the exiting path; SDL turns the TERM into a quit.
kill "$bin_pid"
for _ in $(seq 100); do
  kill -0 "$bin_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$bin_pid" 2>/dev/null; then
  kill -KILL "$bin_pid" 2>/dev/null || true
  fail "the window did not end within 10 s of being closed (log: $out/window.log)"
fi
status=0
wait "$bin_pid" || status=$?
bin_pid=""
[ "$status" -eq 0 ] || fail "the window ended with status $status (log: $out/window.log)"

# ---- the samples ---------------------------------------------------------------------------
if grep -q "^\[Window\] no audio" "$out/window.log"; then
  fail "the disk audio device did not open: $(grep '^\[Window\] no audio' "$out/window.log")"
fi
[ -s "$audio" ] || fail "the audio device wrote nothing"
bytes=$(stat -c %s "$audio")
# The backend asks for 32-bit float stereo; the disk driver writes the device format as is.
peak=$(od -An -v -f -w4 "$audio" | awk -v p=0 '{ v = $1 < 0 ? -$1 : $1; if (v > p) p = v } END { printf "%.4f", p }')
echo "audio: $bytes bytes written, peak sample $peak"
awk -v p="$peak" -v m="$MIN_PEAK" 'BEGIN { exit !(p >= m) }' || fail "the samples are silent (peak $peak)"
echo "PASSED"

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

# shellcheck source=../../window/window_lib.sh
. "$(cd "$(dirname "$0")/../../window" && pwd)/window_lib.sh"

command -v od >/dev/null || skip "od is not installed (Debian package coreutils)"
[ -x "$bin" ] || fail "no binary at $1"

start_xvfb

# ---- the window, with the disk driver standing in for the sound card --------------------
audio="$out/audio.raw"
rm -f "$audio"
run_frozen_window "$bin" "$frames" "$audio" "$tmp/storage" "$TIMEOUT_S"
close_window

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

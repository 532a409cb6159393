#!/usr/bin/env bash
# The window shows the simulated advertisements: the 640 x 100 dummy banner at the foot
# of the screen, then the full-screen dummy video with its buttons.
#
#   ad_screenshot_test.sh PROBE_BINARY OUTDIR
#
# Runs ad_window_probe in a private Xvfb twice, frozen after 40 frames, takes a
# screenshot of the window each time and checks colours where the banner and the video
# draw (the window holds the frame pixel for pixel at scale 1). The pictures and logs
# stay in OUTDIR. Exits 77 (skipped) when Xvfb or the screenshot tools are missing.
set -euo pipefail

FRAMES=40
if [ $# -ne 2 ]; then
  echo "usage: $0 PROBE_BINARY OUTDIR" >&2
  exit 2
fi
probe=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=window_lib.sh
. "$here/window_lib.sh"

require_tools "x11-apps / x11-utils" xwd xwininfo
require_tools imagemagick convert
[ -x "$probe" ] || fail "no probe binary at $1"

start_xvfb

shot() {  # NAME
  window_geometry
  [ "$width" = 640 ] && [ "$height" = 1120 ] || fail "the window is ${width}x${height}, not at scale 1"
  xwd -display "$display" -name Zarvik5 -silent >"$tmp/$1.xwd"
  convert "xwd:$tmp/$1.xwd" -crop "640x1120+${border:-0}+${border:-0}" +repage -alpha off "png24:$out/$1.png"
}
pixel() {  # NAME X Y -> "R,G,B"
  convert "$out/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
expect_pixel() {  # NAME X Y R,G,B WHAT
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) of $1.png is $got, expected $4"
  echo "$5: ($2, $3) = $got"
}

# ---- the banner -------------------------------------------------------------------------
run_frozen_window "$probe" "$FRAMES" "$tmp/audio1.raw" "$tmp/storage1" 60
shot banner
close_window
# The inner banner starts on its middle layout: 0.7 of 640 x 100, centred, at the top
# edge of the strip (y 1020 to 1090, x 96 to 544), green.
expect_pixel banner 320 1085 46,125,50 "the dummy banner"
expect_pixel banner 100 1030 46,125,50 "the dummy banner's left part"

# ---- the dummy video ----------------------------------------------------------------------
ZV_AD_PROBE=video run_frozen_window "$probe" "$FRAMES" "$tmp/audio2.raw" "$tmp/storage2" 60
shot video
close_window
expect_pixel video 320 200 16,24,40 "the video's background"
expect_pixel video 200 615 255,255,255 "its 閉じる button"
expect_pixel video 200 715 255,255,255 "its 再生失敗した button"

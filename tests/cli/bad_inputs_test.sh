#!/usr/bin/env bash
# Every unusable command line or file ends the game binary with one clear line on
# stderr and a non-zero exit before the game starts (or, for an asset file, when the
# symbol is built), never an abort.
#
#   bad_inputs_test.sh GAME_BINARY SOURCE_ASSETS WORKDIR
set -euo pipefail
game=$(realpath "$1")
src_assets=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

mkdir -p "$work/folder" "$work/storage"
printf 'wait 1\n' >"$work/ok.play"
printf 'not a font\n' >"$work/font.ttf"
: >"$work/empty.ttf"
# Asset folders with one broken file each.
broken_assets() {
  cp -rL "$src_assets" "$work/$1"
}
broken_assets assets-frames
sed -i 's/"frames": 18/"frames": "18"/' "$work/assets-frames/symbols/system/Loading.json"
grep -q '"frames": "18"' "$work/assets-frames/symbols/system/Loading.json"
broken_assets assets-appjson
rm "$work/assets-appjson/app.json" && mkdir "$work/assets-appjson/app.json"

h="--headless --quiet --storage $work/storage --max-frames 300"
# exit code | arguments | what the one stderr line says
cases=(
  "2|--headless --script $work/folder|cannot read the script '$work/folder': not a file"
  "2|--headless --script $work/none.play|cannot read the script '$work/none.play': no such file"
  "2|$h --font $work/none.ttf|cannot read the font '$work/none.ttf': no such file"
  "2|$h --font $work/font.ttf|cannot use the font: "
  "2|$h --font $work/empty.ttf|cannot use the font: "
  "2|--headless --storage=|--storage needs a value"
  "2|$h --storage $work/ok.play|--storage names '$work/ok.play', which is not a folder"
  "2|$h --assets $work/nowhere|the assets folder '$work/nowhere' does not exist"
  "2|--script $work/ok.play|--script works only with --headless"
  "2|--max-frames 10|--max-frames works only with --headless"
  "2|--headless --stop-after-frames 5|--stop-after-frames works only in the window"
  "2|--headless --script $work/ok.play --snapshots $work/ok.play|--snapshots names '$work/ok.play', which is not a folder"
  "1|$h --assets $work/assets-frames|symbols/system/Loading.json: Loading: \"frames\" must be a whole number"
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r code args expected <<<"$c"
  set +e
  # shellcheck disable=SC2086
  "$game" $args >"$work/out" 2>"$work/err"
  rc=$?
  set -e
  first=$(head -n 1 "$work/err")
  if [ "$rc" -ne "$code" ] || [[ "$first" != "zarvik5: $expected"* ]] || grep -q "terminate called" "$work/err"; then
    echo "FAILED: $args" >&2
    echo "  expected exit $code and 'zarvik5: $expected'; got exit $rc and:" >&2
    sed 's/^/    /' "$work/err" >&2
    failed=1
  fi
done

# An application descriptor that is a folder is logged, and the game still runs.
"$game" $h --assets "$work/assets-appjson" >"$work/out" 2>"$work/err" || { echo "FAILED: app.json folder" >&2; failed=1; }
[ "$failed" -eq 0 ] && echo "every bad input refused cleanly"
exit "$failed"

#!/usr/bin/env bash
# A launch skips the check of the asset files only when the same files passed it
# unchanged before: a file changed, added or replaced after a good launch is refused
# as on a first launch, and a refused launch leaves nothing that lets the next one pass.
#
#   launch_record_test.sh GAME_BINARY SOURCE_ASSETS WORKDIR
set -euo pipefail
game=$(realpath "$1")
src_assets=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

assets="$work/assets"
cp -rL "$src_assets" "$assets"
# Files a minute old: a launch records only files that have settled.
find "$assets" -exec touch -d '1 minute ago' {} +
# A symbol the launch does not build, so only the check can find it broken.
pop="$assets/symbols/result/ResultGoodPop.json"
cp -p "$pop" "$work/pop.good"
printf 'wait 1\n' >"$work/ok.play"
broken_message='zarvik5: symbols/result/ResultGoodPop.json: ResultGoodPop: "frames" must be a whole number from 1 to 100000, not string'
break_pop() { sed -i '0,/"frames": 1,/s//"frames": "1",/' "$pop"; }

failed=0
# launch NAME EXPECTED_EXIT [EXPECTED_FIRST_STDERR_LINE]: one headless launch on $assets.
launch() {
  local name=$1 code=$2 expected=${3:-} rc
  set +e
  "$game" --headless --quiet --storage "$work/storage" --assets "$assets" --script "$work/ok.play" \
    >"$work/out" 2>"$work/err"
  rc=$?
  set -e
  if [ "$rc" -ne "$code" ] || { [ -n "$expected" ] && [ "$(head -n 1 "$work/err")" != "$expected" ]; }; then
    echo "FAILED: $name: expected exit $code ${expected:+and '$expected'}; got exit $rc and:" >&2
    sed 's/^/    /' "$work/err" >&2
    failed=1
  fi
}
good() { cp -p "$work/pop.good" "$pop"; }

# step | what is done to the files before the launch | exit | first stderr line
launch "first launch" 0
launch "unchanged files" 0
break_pop
launch "a file changed after a good launch" 1 "$broken_message"
launch "the same broken file again" 1 "$broken_message"
good
launch "the file mended" 0
# The same size as before: only the modification time tells.
sed -i '0,/"frames": 1,/s//"frames":[],/' "$pop"
[ "$(stat -c %s "$pop")" = "$(stat -c %s "$work/pop.good")" ] || { echo "FAILED: the edit changed the size" >&2; failed=1; }
launch "a same-size change" 1 "${broken_message%string}array"
good
launch "mended again" 0
# The old modification time kept: only the size tells.
break_pop
touch -r "$work/pop.good" "$pop"
launch "a change that keeps the time" 1 "$broken_message"
good
launch "mended once more" 0
printf '{ "frames": [] }\n' >"$assets/symbols/system/ZzAdded.json"
launch "a broken file added" 1 'zarvik5: symbols/system/ZzAdded.json: ZzAdded: "frames" must be a whole number from 1 to 100000, not array'
rm "$assets/symbols/system/ZzAdded.json"
launch "the added file removed" 0

# A program with no assets beside it (an installed game) keeps its record in the storage folder.
mkdir -p "$work/bin"
cp -p "$game" "$work/bin/"
game="$work/bin/$(basename "$game")"
rm -rf "$work/storage"
launch "installed: first launch" 0
ls "$work/storage/launch-check/"*.checked >/dev/null 2>&1 || { echo "FAILED: no record in the storage folder" >&2; failed=1; }
launch "installed: unchanged files" 0
break_pop
launch "installed: a file changed after a good launch" 1 "$broken_message"

[ "$failed" -eq 0 ] && echo "every changed file refused after a good launch"
exit "$failed"

#!/usr/bin/env bash
# Broken data and symbol files stop the game before it starts, at the data-file error
# screen: headless, one "zarvik5: FILE: FIELD" line on stderr and exit 1, never a crash.
# Each case breaks one file of a copy of the assets, plays a script that would open
# every scene, and puts the file back.
#
#   broken_data_test.sh GAME_BINARY SOURCE_ASSETS WORKDIR
set -euo pipefail
game=$(realpath "$1")
src_assets=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work/storage"
work=$(realpath "$work")
assets="$work/assets"
cp -rL "$src_assets" "$assets"
t="$assets/textfile"
# Past the launch check the script would go to every scene; it must never run.
cat >"$work/scenes.play" <<'PLAY'
wait 1
transfer-to-scene TitleSelectScene
wait 2
transfer-to-scene GameScene
wait 2
transfer-to-scene StickerScene
wait 2
PLAY

# Breakers: each gets the file and changes it in place.
rows3000() { { head -n 1 "$1"; for _ in $(seq 94); do tail -n +2 "$src_assets/textfile/StageData.txt"; done | head -n 3000; } >"$1.new" && mv "$1.new" "$1"; }
damage_cell() { awk -F'\t' -v OFS='\t' 'NR == 6 { $5 = "x" } { print }' "$1" >"$1.new" && mv "$1.new" "$1"; }
empty_cell() { awk -F'\t' -v OFS='\t' 'NR == 3 { $2 = "" } { print }' "$1" >"$1.new" && mv "$1.new" "$1"; }
missing() { rm "$1"; }
empty() { : >"$1"; }
header_only() { head -n 1 "$1" >"$1.new" && mv "$1.new" "$1"; }
cr_only() { printf '\r\r\r\r' >"$1"; }
blank_line() { awk 'NR == 4 { print "" } { print }' "$1" >"$1.new" && mv "$1.new" "$1"; }
deep() { python3 -c "
n = 50000
print('{\"frames\": 1, \"children\": [' + '{\"kind\": \"clip\", \"name\": \"c\", \"children\": [' * n + ']}' * n + ']}')" >"$1"; }
chain() {  # 40 symbols, each placing the next
  for i in $(seq 0 39); do
    printf '{"frames": 1, "children": [{"kind": "clip", "name": "c", "symbol": "Chain%d"}]}\n' $((i + 1)) >"$(dirname "$1")/Chain$i.json"
  done
  printf '{"frames": 1}\n' >"$(dirname "$1")/Chain40.json"
}

# file (under the assets) | breaker | the start of what stderr's first line says after "zarvik5: "
cases=(
  "textfile/StageData.txt|rows3000|textfile/StageData.txt: must hold 32 rows, not 3000"
  "textfile/StageData.txt|damage_cell|textfile/StageData.txt: row 5: \"upDownCamera\" must be a whole number from 1 to 8, not \"x\""
  "textfile/StageData.txt|empty_cell|textfile/StageData.txt: row 2: has 1 cells"
  "symbols/pop/StickerPop.json|missing|symbols/StickerPop.json: the symbol StickerPop is missing"
  "symbols/scene/StageCutIn.json|missing|symbols/StageCutIn.json: the symbol StageCutIn is missing"
  "symbols/Deep.json|deep|Deep: Deep.json: nests deeper than 100 levels"
  "symbols/chain/Chain0.json|chain|symbols/chain/Chain0.json: symbols nest deeper than 32"
)
for f in HintData QuizData StageData StickerData; do
  cases+=(
    "textfile/$f.txt|missing|textfile/$f.txt: cannot be read"
    "textfile/$f.txt|empty|textfile/$f.txt: has no header row"
    "textfile/$f.txt|header_only|textfile/$f.txt: must hold "
    "textfile/$f.txt|cr_only|textfile/$f.txt: has no header row"
    "textfile/$f.txt|blank_line|textfile/$f.txt: line 4 is blank, so the rows after it are lost"
  )
done

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file breaker expected <<<"$c"
  path="$assets/$file"
  mkdir -p "$(dirname "$path")"
  [ -e "$path" ] && cp "$path" "$work/saved"
  "$breaker" "$path"
  set +e
  "$game" --headless --quiet --assets "$assets" --storage "$work/storage" --script "$work/scenes.play" \
    --max-frames 300 >"$work/out" 2>"$work/err"
  rc=$?
  set -e
  first=$(head -n 1 "$work/err")
  if [ "$rc" -ne 1 ] || [[ "$first" != "zarvik5: $expected"* ]] || grep -q "terminate called" "$work/err"; then
    echo "FAILED: $file broken by $breaker" >&2
    echo "  expected exit 1 and 'zarvik5: $expected'; got exit $rc and:" >&2
    head -n 5 "$work/err" | sed 's/^/    /' >&2
    failed=1
  fi
  # Put everything back for the next case.
  rm -rf "$assets/symbols/chain" "$assets/symbols/Deep.json"
  if [ -e "$work/saved" ]; then mv "$work/saved" "$path"; fi
done
[ "$failed" -eq 0 ] && echo "every broken data and symbol file stopped the start cleanly"
exit "$failed"

#!/usr/bin/env bash
# The save folder end to end, on the game binary:
#  - each hostile row (a value the game cannot use, a list of millions of cells) written
#    over a genuine save: the launch reaches the title; with --peak-memory also under
#    100 MB of peak memory;
#  - two games on one storage folder: the second is refused with the in-use screen and
#    the first one's files are never moved aside.
# Usage: run_save_scripts.sh GAME WORKDIR [--peak-memory]
set -euo pipefail
game=$1 work=$2 memory=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
play() {  # storage script
  "$game" --headless --quiet --seed 1 --script "$here/$2" --storage "$1" --max-frames 200000
}

echo "== a genuine save"
play "$work/genuine" title.play

# name | key | type | SQL giving the value
rows=(
  "lastStageNo past the stages|lastStageNo|P|'40'"
  "lastStageNo below 0|lastStageNo|P|'-100'"
  "lastStageNo at the largest integer|lastStageNo|P|'2147483647'"
  "a stage state outside 0 to 5|stageStats|A|char(10) || '9' || char(10) || '9' || char(10)"
  "7.5 MB of empty stage states|stageStats|A|replace(hex(zeroblob(7500000)), '00', char(10))"
  "a million waiting events|System.SendWaitingEvents|P|replace(hex(zeroblob(999999)), '00', 'e,') || 'e'"
  "a long list of stage numbers to open, every slot new|releaseStageNoStocks|A|replace(hex(zeroblob(1000000)), '00', '31' || char(10))"
)
failed=0
for r in "${rows[@]}"; do
  IFS='|' read -r name key type sql <<<"$r"
  echo "== $name"
  storage="$work/row-$key-$RANDOM"
  cp -r "$work/genuine" "$storage"
  rm -f "$storage"/*.lock
  sqlite3 "$storage/zarvik5DB.db" "INSERT OR REPLACE INTO etc_data_zarvik5 VALUES ('$key', $sql, '$type')"
  if [ "$key" = releaseStageNoStocks ]; then
    sqlite3 "$storage/zarvik5DB.db" "INSERT OR REPLACE INTO etc_data_zarvik5 VALUES ('initDataFlgs', '', 'A')"
  fi
  if [ "$memory" = --peak-memory ]; then
    /usr/bin/time -f '%M' -o "$storage.peak" "$game" --headless --quiet --seed 1 --script "$here/title.play" --storage "$storage" || failed=1
    peak=$(tail -n 1 "$storage.peak")
    echo "peak memory: $peak KB"
    if [ "$peak" -ge 102400 ]; then
      echo "FAILED: $name: peak memory $peak KB, over 100 MB" >&2
      failed=1
    fi
  else
    play "$storage" title.play || { echo "FAILED: $name" >&2; failed=1; }
  fi
done
[ "$memory" = --peak-memory ] && exit $failed

echo "== two games on one folder"
shared="$work/shared"
cp -r "$work/genuine" "$shared"
# The first game plays on until it is killed below; a slow machine (a sanitizer build
# under load) must not see it end, or start late, before the second one is refused.
"$game" --headless --quiet --seed 1 --script "$here/hold.play" --storage "$shared" --max-frames 20000000 &
first=$!
# The first game holds the folder once it holds a lock (Linux lists it in /proc/locks).
# Trying the lock ourselves would take it for a moment, and a game starting in that
# moment would find its folder in use.
held=0
for _ in $(seq 1 1200); do
  if awk -v pid="$first" '$2 == "FLOCK" && $5 == pid { found = 1 } END { exit !found }' /proc/locks; then held=1; break; fi
  kill -0 "$first" 2>/dev/null || break
  sleep 0.05
done
if [ "$held" != 1 ]; then
  echo "FAILED: the first game never held its storage folder" >&2
  kill "$first" 2>/dev/null || true
  exit 1
fi
play "$shared" second.play || { echo "FAILED: the second game" >&2; failed=1; }
if ! kill -0 "$first" 2>/dev/null; then
  echo "FAILED: the first game ended before the second one was refused" >&2
  failed=1
fi
kill "$first" 2>/dev/null || true
wait "$first" 2>/dev/null || true
if ls "$shared" | grep -q damaged; then
  echo "FAILED: a save file was moved aside: $(ls "$shared")" >&2
  failed=1
fi
play "$shared" title.play || { echo "FAILED: the relaunch after both games" >&2; failed=1; }
exit $failed

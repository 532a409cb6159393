#!/usr/bin/env bash
# Peak memory over many visits of one stage, each left through the in-game menu for the
# select and each checked freed at its change: the peak of VISITS visits against the
# peak of 2, each the lower of two runs (a single launch now and then peaks a few MB
# higher, whatever it plays). Prints both and exits non-zero when a scene stays in
# memory or the peak grows by more than the goal.
#
#   bench/stage_visits_memory.sh GAME [VISITS] [GOAL_KB]   (defaults: 40 visits, 1024 KB)
set -euo pipefail
game=$(realpath "$1") visits=${2:-40} goal=${3:-1024}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The script of N visits of stage 4 (its how-to-play closed on the first).
script() {
  cat <<'PLAY'
wait-until-log "[Main] appStartCallback() @ アプリ起動。" max 20
wait 12
tap Main.TitleSelectScene.mc_title.anim_start
wait 30
progress-stage 4 3
PLAY
  for ((i = 1; i <= $1; ++i)); do
    echo "log \"visit $i\""
    echo "play-stage 4"
    echo "wait-until-log \"[GameScene] _start() @ ステージ 4 \" max 300"
    echo "watch-scene"
    echo "wait 120"
    [ "$i" = 1 ] && printf 'tap Main.GameScene.HowToPlayPop.button_close\nwait 12\n'
    echo "back"
    echo "wait 12"
    echo "tap Main.GameScene.MenuPop.mc_dialog.button_stage"
    echo "wait 100"
    echo "expect-watched-scene freed"
  done
}

run() {
  rm -rf "$work/storage" && mkdir -p "$work/storage"
  /usr/bin/time -f "%M" -o "$work/rss-$1" "$game" --headless --quiet --seed 1 --script "$work/visits-$1.play" \
    --storage "$work/storage" >"$work/out-$1" 2>&1 || { echo "FAILED: $1 visits" >&2; tail -n 5 "$work/out-$1" >&2; return 1; }
  tail -n 1 "$work/rss-$1"
}

peak() {
  script "$1" >"$work/visits-$1.play"
  local a b
  a=$(run "$1") && b=$(run "$1") || return 1
  echo $((a < b ? a : b))
}

few=$(peak 2)
many=$(peak "$visits")
growth=$((many - few))
echo "peak memory: 2 visits $few KB, $visits visits $many KB, growth $growth KB (goal ≤ $goal KB)"
[ "$growth" -le "$goal" ]

#!/usr/bin/env bash
# Replays every ending of every landed stage headless, one after another on one core,
# and prints how many there were, the total time and the CPU time they took. Every
# stage ending has its script
# tests/scripts/game/stages/TAG_ENDING.play (TAG: the stage's tag in the stage table;
# ENDING: a name for the ending); each is also a test of its own (Script.stages.TAG_ENDING).
# Fails when a script fails. Without GAME_BINARY it builds the release game first.
#
#   scripts/replay_endings.sh [GAME_BINARY]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ge 1 ]; then
  game=$(realpath "$1")
else
  game=$("$root/scripts/release_game.sh")
fi

shopt -s nullglob
scripts=("$root"/tests/scripts/game/stages/*_*.play)
work=$(mktemp -d "${TMPDIR:-/tmp}/zv-endings-XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=0
start=$(date +%s%N)
for script in "${scripts[@]}"; do
  name=$(basename "$script" .play)
  if ! "$root/tests/run_script.sh" "$game" "$script" "$work/$name" >"$work/$name.log" 2>&1; then
    echo "FAILED $name:" >&2
    tail -n 3 "$work/$name.log" >&2
    failed=$((failed + 1))
  fi
done
end=$(date +%s%N)
# The CPU time of everything the replays ran (the second line of `times`: user, system).
times >"$work/times"  # in this shell: in a pipeline it would time only its subshell
cpu=$(tail -n 1 "$work/times" | awk '{ for (i = 1; i <= 2; i++) { split($i, p, "m"); s += p[1] * 60 + p[2] } printf "%.1f", s }')
awk -v n=${#scripts[@]} -v ns=$((end - start)) -v f=$failed -v cpu="$cpu" \
  'BEGIN { printf "%d endings replayed in %.1f s, %.1f s of CPU%s\n", n, ns / 1e9, cpu, f ? " (" f " failed)" : "" }'
[ "$failed" -eq 0 ]

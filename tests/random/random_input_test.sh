#!/usr/bin/env bash
# Plays one random-input script per seed (zv_random_input SEED) against the game, each on
# a fresh storage folder, and fails on a sanitizer report, a crash, a hang or a run the
# player could not finish, naming the seed, how to replay it and the script. A run that
# ends because the game asked to exit (a random tap said yes to leaving) is a clean end.
#
#   random_input_test.sh GAME GENERATOR WORKDIR SEED...
set -uo pipefail
game=$1 generator=$2 work=$3
shift 3
# Wall-clock limit of one run (a sanitizer build plays a run in a few seconds).
limit=${ZV_RANDOM_RUN_SECONDS:-120}
rm -rf "$work"
mkdir -p "$work"

failed=0
for seed in "$@"; do
  run=$work/seed-$seed
  mkdir -p "$run/storage" "$run/snapshots"
  "$generator" "$seed" >"$run/script.play" || { echo "seed $seed: the generator failed"; failed=1; continue; }
  device=$("$generator" "$seed" --device)
  timeout -k 10 "$limit" "$game" --headless --quiet --seed "$seed" --device "$device" --max-frames 30000 \
    --script "$run/script.play" --storage "$run/storage" --snapshots "$run/snapshots" >"$run/out.txt" 2>&1
  rc=$?
  why=
  if grep -qE 'ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|SUMMARY: .*Sanitizer' "$run/out.txt"; then
    why="a sanitizer report"
  elif [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    why="no end within $limit s (a hang)"
  elif [ $rc -gt 128 ]; then
    why="killed by signal $((rc - 128)) (a crash)"
  elif [ $rc -ne 0 ] && ! grep -qE '^script [^ ]*: the game exited at frame [0-9]+$' "$run/out.txt"; then
    why="exit code $rc"
  fi
  if [ -z "$why" ]; then
    echo "seed $seed ($device): $(tail -n 1 "$run/out.txt")"
    continue
  fi
  failed=1
  cat <<EOF
---- seed $seed failed: $why
To replay it:
  $generator $seed > seed-$seed.play
  $game --headless --seed $seed --device $device --script seed-$seed.play --storage \$(mktemp -d)
The script:
$(cat "$run/script.play")
The end of the output:
$(tail -n 60 "$run/out.txt")
----
EOF
done
exit $failed

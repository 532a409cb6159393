#!/usr/bin/env bash
# Plays one headless script against the game with a fresh storage folder.
# Usage: run_script.sh GAME SCRIPT WORKDIR
set -euo pipefail
game=$1 script=$2 work=$3
rm -rf "$work"
mkdir -p "$work/storage" "$work/snapshots"
exec "$game" --headless --quiet --seed 1 --script "$script" --storage "$work/storage" --snapshots "$work/snapshots"

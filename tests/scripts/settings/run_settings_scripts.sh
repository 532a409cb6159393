#!/usr/bin/env bash
# Changes the settings in one run of the game (change.play) and checks them in a second
# run on the same storage folder (relaunch.play).
# Usage: run_settings_scripts.sh GAME WORKDIR
set -euo pipefail
game=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/storage" "$work/snapshots"
for script in change.play relaunch.play; do
  echo "== $script"
  "$game" --headless --quiet --seed 1 --script "$here/$script" --storage "$work/storage" --snapshots "$work/snapshots"
done

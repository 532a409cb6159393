#!/usr/bin/env bash
# Plays the scripts that need the maker's host settings, with made-up hosts that never
# resolve; every request the game sends goes to the loopback server instead (the base
# settings), so nothing leaves the machine. Page addresses are only logged.
# Usage: run_host_scripts.sh GAME LOOPBACK WORKDIR
set -euo pipefail
game=$1 loopback=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/snapshots"

# The server stops at EOF on its stdin, so it ends with this script whatever happens.
# No house advertisement: it would cover the title.
coproc LOOPBACK { exec "$loopback" --app --transfer --status /app_cm/300x250_disp_ver2.php 404; }
read -r port <&"${LOOPBACK[0]}"
base="http://127.0.0.1:$port"
export ZARVIK5_DOMAIN=app.zarvik5.example ZARVIK5_WEB_DOMAIN=www.zarvik5.example ZARVIK5_PUSH_DOMAIN=push.zarvik5.example
export ZARVIK5_API_BASE=$base ZARVIK5_PUSH_BASE=$base ZARVIK5_TRANSFER_BASE=$base
for script in "$here"/*.play; do
    name=$(basename "$script" .play)
    echo "== $name"
    "$game" --headless --quiet --seed 1 --script "$script" --storage "$work/$name" --snapshots "$work/snapshots"
done

#!/usr/bin/env bash
# Plays the save-transfer scripts against the loopback server, each device with its
# own storage folder: device A sends (send.play), device B receives (receive.play),
# then device B starts again on the imported save (relaunch.play).
# Usage: run_transfer_scripts.sh GAME LOOPBACK WORKDIR
# GAME must define the transfer-* script commands (TransferScriptCommands).
set -euo pipefail
game=$1 loopback=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/a" "$work/b" "$work/snapshots"

# The server stops at EOF on its stdin, so it ends with this script whatever happens.
# The scripts type the codes it hands out first, in this order.
coproc LOOPBACK { exec "$loopback" --transfer-codes K7ZQ2M4P:4821,M3XW8R2D:1357; }
server_pid=$LOOPBACK_PID
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
read -r port <&"${LOOPBACK[0]}"
export ZARVIK5_TRANSFER_BASE="http://127.0.0.1:$port"

play() {  # SCRIPT STORAGE
    echo "== $1 ($(basename "$2"))"
    "$game" --headless --quiet --seed 1 --script "$here/$1" --storage "$2" --snapshots "$work/snapshots"
}
play send.play "$work/a"
play receive.play "$work/b"
play relaunch.play "$work/b"

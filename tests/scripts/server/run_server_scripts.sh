#!/usr/bin/env bash
# Plays the scripts that need the maker's servers against the loopback server's app-API
# routes, then checks what the server received:
#  - optin_startup.play with the opt-in chain's questions open (optin.json);
#  - offline_play.play with the server down, then answering garbage on every route.
# Usage: run_server_scripts.sh GAME LOOPBACK WORKDIR
set -euo pipefail
game=$1 loopback=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/snapshots"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

start_server() {  # LOGFILE ARGS... ; sets port
    coproc SERVER { exec "$loopback" --log "$1" "${@:2}"; }
    pids+=("$SERVER_PID")
    server_pid=$SERVER_PID
    read -r port <&"${SERVER[0]}"
}
stop_server() {  # the server stops on SIGTERM and writes its log
    kill -TERM "$server_pid"
    wait "$server_pid" 2>/dev/null || true
}
play() {  # SCRIPT STORAGE
    echo "== $1 ($(basename "$2"))"
    "$game" --headless --quiet --seed 1 --script "$here/$1" --storage "$2" --snapshots "$work/snapshots"
}
fail() { echo "run_server_scripts: $*" >&2; exit 1; }
count() { grep -c -- "$1" "$2" || true; }

# 1. The opt-in chain, the check-in and the beacons.
start_server "$work/optin.log" --app
export ZARVIK5_API_BASE="http://127.0.0.1:$port" ZARVIK5_PUSH_BASE="http://127.0.0.1:$port"
ZARVIK5_SIMULATION="$here/optin.json" play optin_startup.play "$work/optin"
stop_server
log=$work/optin.log
[ "$(count '^GET /api_v1/app_launch.php app_id=241&app_ver=[^&]*&os=3&rnd=' "$log")" = 1 ] || fail "first check-in: $(cat "$log")"
[ "$(count '^GET /api_v1/app_launch.php .*&os=3&qv_user_id=U00000001&rnd=' "$log")" = 1 ] || fail "second check-in"
[ "$(count '^GET /install/zarvik5_install.php ram=[0-9]*&os=2&mode=ini&app_id=241$' "$log")" = 1 ] || fail "install beacon"
[ "$(count '^GET /install/zarvik5_install.php ram=[0-9]*&os=2&mode=act&app_id=241&install_date=2027-01-01$' "$log")" = 1 ] \
    || fail "daily beacon: $(grep install "$log")"
[ "$(count '^GET /tenjin/get_tenjin_stat.php app_id=241&os=other&rnd=' "$log")" = 2 ] || fail "attribution check"
[ "$(count '^POST /api/v1/firebase_token app_id=241&os=other&env=production&token=sim-push-token-1&rnd=' "$log")" = 1 ] \
    || fail "push token: $(grep firebase "$log")"
[ "$(count 'send_event' "$log")" = 0 ] || fail "the desktop build sends no events"

# 2. A whole run with the server down, then one with garbage on every route.
start_server "$work/down.log" --app
down_port=$port
stop_server
ZARVIK5_API_BASE="http://127.0.0.1:$down_port" ZARVIK5_PUSH_BASE="http://127.0.0.1:$down_port" \
    ZARVIK5_SIMULATION="$here/optin.json" play offline_play.play "$work/down"
start_server "$work/garbage.log" --app-garbage
ZARVIK5_API_BASE="http://127.0.0.1:$port" ZARVIK5_PUSH_BASE="http://127.0.0.1:$port" \
    ZARVIK5_SIMULATION="$here/optin.json" play offline_play.play "$work/garbage"
stop_server
[ "$(count '^GET /api_v1/app_launch.php' "$work/garbage.log")" = 1 ] || fail "garbage: one check-in"
[ "$(count '^GET /tenjin/get_tenjin_stat.php' "$work/garbage.log")" = 1 ] || fail "garbage: attribution is switched on by it"
echo "run_server_scripts: ok"

#!/usr/bin/env bash
# Plays the scripts that need the maker's servers against the loopback server's app-API
# routes, then checks what the server received:
#  - optin_startup.play with the opt-in chain's questions open (optin.json);
#  - offline_play.play with the server down, then answering garbage on every route;
#  - the check-in against status 500 on every attempt (checkin_attempts.play), against a
#    closed connection, a 500 and an answer in turn (checkin_recovers.play), and against a
#    server that never answers (silent_server.play);
#  - hostile_values.play against a server whose every reply holds one value that is no
#    usable number, a launch for each value.
# The server writes its log as requests come, "TIME METHOD PATH QUERY" a line.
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
# Lines of the server's log matching a pattern, the time at the start of each left off.
count() { cut -d' ' -f2- "$2" | grep -c -- "$1" || true; }
# Every line of a log starts with its time of arrival.
timed() { ! grep -qv '^20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\.[0-9]\{3\}Z ' "$1"; }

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
timed "$log" || fail "log lines without their time: $(cat "$log")"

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

# 3. The check-in's three attempts against status 500, and its recovery on the third after a
#    closed connection and a 500.
launch=/api_v1/app_launch.php
start_server "$work/attempts.log" --app --status "$launch" 500
export ZARVIK5_API_BASE="http://127.0.0.1:$port" ZARVIK5_PUSH_BASE="http://127.0.0.1:$port"
play checkin_attempts.play "$work/attempts"
stop_server
[ "$(count "^GET $launch " "$work/attempts.log")" = 3 ] || fail "three check-in attempts: $(cat "$work/attempts.log")"
start_server "$work/recovers.log" --app --sequence "$launch" close,500,ok --server-time 1893456000
export ZARVIK5_API_BASE="http://127.0.0.1:$port" ZARVIK5_PUSH_BASE="http://127.0.0.1:$port"
play checkin_recovers.play "$work/recovers"
stop_server
[ "$(count "^GET $launch " "$work/recovers.log")" = 3 ] || fail "three check-in attempts: $(cat "$work/recovers.log")"

# 4. A server that never answers the check-in, the advertising units or the house page.
start_server "$work/silent.log" --app --hold "$launch" --hold /api_v1/get_max.php --hold /app_cm/300x250_disp_ver2.php
export ZARVIK5_API_BASE="http://127.0.0.1:$port" ZARVIK5_PUSH_BASE="http://127.0.0.1:$port"
play silent_server.play "$work/silent"
stop_server
[ "$(count "^GET $launch " "$work/silent.log")" = 3 ] || fail "silent: three check-in attempts: $(cat "$work/silent.log")"
[ "$(count '^GET /api_v1/get_max.php ' "$work/silent.log")" -ge 4 ] || fail "silent: the units are asked for again"
timed "$work/silent.log" || fail "silent: log lines without their time"
# 5. Every reply holding one value that is no usable number (as it stands in the body).
n=0
for value in abc nan inf 1e300 -1e300 %FF%FE 99999999999999999; do
    n=$((n + 1))
    echo "-- every value: $value"
    start_server "$work/hostile-$n.log" --every-value "$value"
    export ZARVIK5_API_BASE="http://127.0.0.1:$port" ZARVIK5_PUSH_BASE="http://127.0.0.1:$port"
    ZARVIK5_SIMULATION="$here/optin.json" play hostile_values.play "$work/hostile-$n"
    stop_server
    for route in app_launch.php get_max.php get_tenjin_stat.php firebase_token; do
        [ "$(count " /[^ ]*$route " "$work/hostile-$n.log")" -ge 1 ] || fail "every value $value: $route was asked"
    done
done
echo "run_server_scripts: ok"

#!/usr/bin/env bash
# Plays the advertising scripts that need the maker's server against the loopback
# server's app-API routes, each with its own storage folder and its own server, whose
# house-advertisement page and advertising-unit replies each script chooses (a page, a
# delay, a sequence of replies).
# Usage: run_ad_scripts.sh GAME LOOPBACK WORKDIR
set -euo pipefail
game=$1 loopback=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/snapshots"

good='<html><head><title>おすすめアプリ</title></head><body><a href="https://store.example/app/1">app</a> <a href="/app_cm/300x250_disp_ver2.php?inview=2">ad</a></body></html>'
badlink='<html><head><title>おすすめアプリ</title></head><body><a href="http:///127.0.0.1/app_cm/300x250_disp_ver2.php?inview=2">ad</a></body></html>'
bad='<html><head><title>404 Not Found</title></head><body>Not Found</body></html>'
house=/app_cm/300x250_disp_ver2.php

play() {  # SCRIPT SERVER-ARGS...
    local script=$1
    shift
    echo "== $script"
    mkdir -p "$work/${script%.play}"
    # The server stops at EOF on its stdin, so it ends with its script whatever happens.
    coproc LOOPBACK { exec "$loopback" --app "$@"; }
    local pid=$LOOPBACK_PID port
    read -r port <&"${LOOPBACK[0]}"
    local rc=0
    ZARVIK5_API_BASE="http://127.0.0.1:$port" ZARVIK5_INVIEW_AD_HOST=127.0.0.1 \
        "$game" --headless --quiet --seed 1 --script "$here/$script" --storage "$work/${script%.play}" \
        --snapshots "$work/snapshots" || rc=$?
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $rc
}
play house_good.play --reply "$house" "$good"
play house_bad.play --reply "$house" "$bad"
play house_2s.play --reply "$house" "$good" --delay "$house" 2000
play house_bad_link.play --reply "$house" "$badlink"
play house_slow.play --reply "$house" "$good" --delay "$house" 4000
play units_status_500.play --sequence /api_v1/get_max.php 500,500
play back_key_order.play --reply "$house" "$good"

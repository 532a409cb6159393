#!/usr/bin/env bash
# Peak memory of a launch (check-in, beacons, advertising configuration, the house
# full-screen advertisement) against a server whose every reply is hostile: a small gzip
# body that decodes to a gigabyte, or gigabytes of plain text, announced or chunked.
# Prints each launch's peak resident size and exits non-zero when one passes the goal.
#
#   bench/hostile_replies_memory.sh GAME LOOPBACK [GOAL_MB]   (goal: 100 MB)
set -euo pipefail
game=$(realpath "$1") loopback=$(realpath "$2") goal=${3:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/launch.play" <<'PLAY'
wait-until-log "[Main] appStartCallback() @ アプリ起動。" max 20
wait 14
ad-net-settle
wait 40
ad-net-settle
PLAY

gib=$((1 << 30))
# what | the loopback's options
cases=(
  "1 MB of gzip decoding to 1 GB on every route|--gzip all $gib"
  "3 GB of plain text on every route|--stream all $((3 * gib))"
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r what options <<<"$c"
  rm -rf "$work/storage" && mkdir -p "$work/storage"
  # shellcheck disable=SC2086
  coproc LOOPBACK { exec "$loopback" --app $options; }
  pid=$LOOPBACK_PID
  read -r port <&"${LOOPBACK[0]}"
  ZARVIK5_API_BASE="http://127.0.0.1:$port" ZARVIK5_PUSH_BASE="http://127.0.0.1:$port" ZARVIK5_INVIEW_AD_HOST=127.0.0.1 \
    /usr/bin/time -f "%M" -o "$work/rss" "$game" --headless --quiet --seed 1 --script "$work/launch.play" \
    --storage "$work/storage" >"$work/out" 2>&1 || { echo "FAILED: the launch itself ($what)"; cat "$work/out"; failed=1; }
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kb=$(tail -n 1 "$work/rss")
  mb=$((kb / 1024))
  echo "$what: peak $mb MB (goal ≤ $goal MB)"
  [ "$mb" -le "$goal" ] || failed=1
done
exit "$failed"

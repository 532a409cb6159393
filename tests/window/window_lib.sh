# Shared by the window checks: a private Xvfb, a frozen game window, and clean-up of
# only what the calling script started. Source it after setting `out` (log folder);
# it sets `tmp`, and defines skip/fail, require_tools, start_xvfb, window_geometry,
# run_frozen_window, close_window, seed_stage1_save, and the taps to stage 1.

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# require_tools PACKAGE TOOL...: skips the check when a tool is missing.
require_tools() {
  local package=$1
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (Debian package $package)"
  done
}

# window_geometry: sets `width`, `height` and `border` of the game's window.
window_geometry() {
  local info
  info=$(xwininfo -display "$display" -name Zarvik5)
  width=$(sed -n 's/^ *Width: *\([0-9]*\)$/\1/p' <<<"$info")
  height=$(sed -n 's/^ *Height: *\([0-9]*\)$/\1/p' <<<"$info")
  border=$(sed -n 's/^ *Border width: *\([0-9]*\)$/\1/p' <<<"$info")
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zv-window-XXXXXX")
xvfb_pid=""
window_pid=""
_stop_pid() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
_cleanup() {
  _stop_pid "$window_pid"
  _stop_pid "$xvfb_pid"
  rm -rf "$tmp"
}
trap _cleanup EXIT
trap 'exit 130' INT TERM

# start_xvfb: starts a server on a free display and sets `display`.
start_xvfb() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
  display=""
  # -displayfd lets the server pick a free display number and say which once it is ready.
  : >"$tmp/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1400x24 -nolisten tcp 3>"$tmp/displayfd" >"$out/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if read -r n <"$tmp/displayfd" && [ -n "$n" ]; then
      display=":$n"
      break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$display" ]; then
    # A server without -displayfd: try numbers until one is free.
    _stop_pid "$xvfb_pid"
    xvfb_pid=""
    for n in $(seq 99 199); do
      [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
      Xvfb ":$n" -screen 0 1280x1400x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 50); do
        [ -S "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
      done
      if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        display=":$n"
        break
      fi
      xvfb_pid=""
    done
  fi
  [ -n "$display" ] || fail "Xvfb did not start (see $out/xvfb.log)"
  echo "Xvfb on display $display"
}

# run_frozen_window BINARY FRAMES AUDIO_FILE STORAGE [TIMEOUT_S [GAME_OPTION...]]: starts the window with
# SDL's disk audio driver writing AUDIO_FILE and waits until it froze after FRAMES frames.
# The game's log is window.log; stderr (SDL's own messages; the debug console only with
# --console) is window.err, and without --console it holds no stack frame.
run_frozen_window() {
  local bin=$1 frames=$2 audio=$3 storage=$4 timeout=${5:-60}
  shift $(($# < 5 ? $# : 5))  # the rest are further options of the game
  DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio \
    "$bin" --stop-after-frames "$frames" --storage "$storage" "$@" >"$out/window.log" 2>"$out/window.err" &
  window_pid=$!
  for _ in $(seq $((timeout * 10))); do
    if grep -q "^window: frozen at frame $frames\$" "$out/window.log"; then
      check_renderer "$out/window.log"
      if [[ " $* " != *" --console "* ]] && grep -q $'^\tat ' "$out/window.err"; then
        fail "stack frames on the terminal without --console (see $out/window.err)"
      fi
      return 0
    fi
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  tail -n 20 "$out/window.log" "$out/window.err" >&2 || true
  fail "the window never froze at frame $frames (log: $out/window.log)"
}

# close_window: closing is the game's exiting path (SDL turns the TERM into a quit);
# it must end by itself, with status 0, within 10 s.
close_window() {
  kill "$window_pid"
  for _ in $(seq 100); do
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$window_pid" 2>/dev/null; then
    kill -KILL "$window_pid" 2>/dev/null || true
    fail "the window did not end within 10 s of being closed (log: $out/window.log)"
  fi
  local status=0
  wait "$window_pid" || status=$?
  window_pid=""
  [ "$status" -eq 0 ] || fail "the window ended with status $status when closed (log: $out/window.log)"
}

# The taps from the title to stage 1 in a save made by seed_stage1_save: the title's
# start after frame 40; the select page has slid in by frame 80, with stage 1 selected,
# so one tap on its tile starts it.
STAGE1_TAPS=(--tap-at-frame 40,320,820 --tap-at-frame 80,178,288)

# seed_stage1_save BINARY STORAGE LOG: a headless run leaves a save in which stage 1 has
# been cleared and the how-to-play has been seen, so that stage 1 plays with no finger
# tutorial and no dialog.
seed_stage1_save() {
  local bin=$1 storage=$2 log=$3
  cat >"$tmp/seed.play" <<'EOF_SEED'
wait-until-log "[Main] appStartCallback() @ アプリ起動。" max 40
progress-stage 1 4
play-stage 1
wait-until-log "[STAGE_RAIN] init() @ 開始。" max 200
wait 120
tap Main.GameScene.HowToPlayPop.button_close
wait 12
expect-save tutorial 1
progress-save
EOF_SEED
  if ! "$bin" --headless --script "$tmp/seed.play" --storage "$storage" >"$log" 2>&1; then
    tail -n 20 "$log" >&2 || true
    fail "the headless run that prepares the save failed (log: $log)"
  fi
}

# start_resting_window BINARY title|stage LOGDIR: starts the window with no input of its
# own (stage: a seeded save and the two taps to stage 1), waits until the screen has
# settled, and sets `window_pid`. The game's log goes to LOGDIR/window.log.
start_resting_window() {
  local bin=$1 screen=$2 logs=$3 line settle_s=4
  local args=(--storage "$tmp/storage")
  case $screen in
    title) line="[Main] appStartCallback() @ アプリ起動。" ;;
    stage)
      seed_stage1_save "$bin" "$tmp/storage" "$logs/seed.log"
      args+=("${STAGE1_TAPS[@]}")
      line="[STAGE_RAIN] init() @ 開始。"
      settle_s=3
      ;;
    *) fail "no resting screen '$screen' (title, stage)" ;;
  esac
  start_window "$bin" "$logs" "$line" "${args[@]}"
  sleep "$settle_s"
}

# start_window BINARY LOGDIR LINE [GAME_OPTION...]: starts the window, running on, with
# the options given and waits until its log (LOGDIR/window.log) shows LINE; sets
# `window_pid`.
start_window() {
  local bin=$1 logs=$2 line=$3
  shift 3
  DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/audio.raw \
    "$bin" "$@" >"$logs/window.log" 2>&1 &
  window_pid=$!
  for _ in $(seq 600); do
    grep -qF "$line" "$logs/window.log" && break
    kill -0 "$window_pid" 2>/dev/null || fail "the window ended early (log: $logs/window.log)"
    sleep 0.1
  done
  grep -qF "$line" "$logs/window.log" || fail "the window never logged \"$line\" (log: $logs/window.log)"
}

# renderer_line LOG: the way the window drew, as it logged it.
renderer_line() {
  sed -n 's/^.*\[Window\] renderer: //p' "$1" | head -n 1
}

# check_renderer LOG: says which way the window drew, and fails when ZARVIK5_RENDERER
# forced one and the window took the other.
check_renderer() {
  local taken
  taken=$(renderer_line "$1")
  echo "renderer: ${taken:-(not logged)}"
  case ${ZARVIK5_RENDERER:-} in
    software | gpu) [[ $taken == "$ZARVIK5_RENDERER"* ]] || fail "ZARVIK5_RENDERER=$ZARVIK5_RENDERER, but the window drew: ${taken:-(not logged)}" ;;
  esac
}

#!/usr/bin/env bash
# The debug console (the platform layer's diagnostics, such as the extension wrappers'
# failed version reads, with their stack traces) reaches the terminal only with
# --console, and then its frames name their functions with file and line. Neither the
# log on stdout nor, without --console, stderr carries a stack frame.
#
#   console_test.sh GAME_BINARY WORKDIR
set -euo pipefail
game=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

failed=0
problem() {
  echo "FAILED: $1" >&2
  sed 's/^/    /' "$2" >&2
  failed=1
}
# launch DEVICE [OPTION...]: a headless launch of two seconds, not quiet.
launch() {
  local device=$1
  shift
  "$game" --headless --storage "$work/storage-$device" --device "$device" --max-frames 48 "$@" \
    >"$work/out" 2>"$work/err"
}
tab=$'\t'
for device in desktop ios android; do
  launch "$device"
  grep -q "^${tab}at " "$work/err" && problem "$device: stack frames on stderr without --console" "$work/err"
  grep -q "getExtensionVersion" "$work/err" && problem "$device: console lines on stderr without --console" "$work/err"
  grep -q "^${tab}at \|getExtensionVersion" "$work/out" && problem "$device: console lines in the log" "$work/out"

  launch "$device" --console
  # the wrapper's prefix | the extension | the frame that asks | its file
  # (the consent wrapper is asked before it is made, when its log has no name yet)
  for wrapper in "Max|jp.quorvane.Max|Max::extensionVersion()|Max.cpp" \
                 "TenjinExtension|jp.quorvane.Tenjin|TenjinExtension::extensionVersion()|TenjinExtension.cpp" \
                 "unknown|jp.quorvane.UMP|ump::UMP::VERSION()|UMP.cpp"; do
    IFS='|' read -r prefix id function file <<<"$wrapper"
    grep -qxF "[$prefix] <ERROR> getExtensionVersion() @ Error: the extension directory of $id is not found" "$work/err" ||
      problem "$device: no version error of $id with --console" "$work/err"
    if ! grep -F "${tab}at $function (" "$work/err" >"$work/frames" || ! grep -q "[(/]$file:[0-9]*)\$" "$work/frames"; then
      problem "$device: no frame naming $function in $file" "$work/err"
    fi
  done
  grep -q "^${tab}at \|getExtensionVersion" "$work/out" && problem "$device: console lines in the log with --console" "$work/out"
done
[ "$failed" -eq 0 ] && echo "the debug console reaches the terminal only when asked"
exit "$failed"

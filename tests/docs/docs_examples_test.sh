#!/usr/bin/env bash
# The examples of docs/headless-player.md run as written: the command line (from the
# repository root, with the built game and a scratch storage folder) and the example
# script.
#
#   docs_examples_test.sh GAME_BINARY REPOSITORY WORKDIR
set -euo pipefail
game=$(realpath "$1")
repo=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
doc="$repo/docs/headless-player.md"

# The first fenced block that is a zarvik5 command line.
command=$(awk '/^```/ { inside = !inside; next } inside && /^zarvik5 / { print; exit }' "$doc")
[ -n "$command" ] || { echo "no command line in $doc" >&2; exit 1; }
read -r -a words <<<"${command//\/tmp\/zv-save/$work/storage}"
words[0]=$game
echo "running: ${words[*]}"
(cd "$repo" && "${words[@]}" --quiet --snapshots "$work")

# The fenced block under "## Example".
awk '/^## Example$/ { found = 1; next } found && /^```/ { if (inside) exit; inside = 1; next } inside { print }' \
  "$doc" > "$work/example.play"
[ -s "$work/example.play" ] || { echo "no example script in $doc" >&2; exit 1; }
"$game" --headless --quiet --seed 7 --script "$work/example.play" --storage "$work/example-storage" --snapshots "$work"

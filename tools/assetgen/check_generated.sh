#!/usr/bin/env bash
# Runs one asset generator into a scratch folder and checks that every file it writes is
# identical to the checked-in file of the same path under the assets folder. Each FOLDER
# given after them (relative to the assets folder) is the generator's alone: every file
# checked in there must be one it writes, so that none is written by hand.
#
#   check_generated.sh GENERATOR ASSETS SCRATCH [FOLDER...]
set -euo pipefail
gen="$1" assets="$2" scratch="$3"
shift 3
rm -rf "$scratch"
mkdir -p "$scratch"
"$gen" "$scratch"
status=0
count=0
while IFS= read -r -d '' f; do
  rel="${f#"$scratch"/}"
  count=$((count + 1))
  if ! cmp -s "$f" "$assets/$rel"; then
    echo "out of date: assets/$rel (run $(basename "$gen") $assets)"
    status=1
  fi
done < <(find "$scratch" -type f -print0)
if [ "$count" -eq 0 ]; then
  echo "$(basename "$gen") wrote no files"
  exit 1
fi
for folder in "$@"; do
  while IFS= read -r -d '' f; do
    rel="${f#"$assets"/}"
    if [ ! -e "$scratch/$rel" ]; then
      echo "not generated: assets/$rel lies in $folder, which $(basename "$gen") writes"
      status=1
    fi
  done < <(find "$assets/$folder" -type f -print0)
done
exit "$status"

#!/usr/bin/env bash
# Prints the path of the release build's game binary, building it first (and installing
# what is missing); the benchmarks that time the game use it when given no binary.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
./scripts/setup.sh >&2
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target zarvik5 >/dev/null
echo "$root/build/release/app/zarvik5"

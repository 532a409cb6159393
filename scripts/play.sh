#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
# Extra arguments go to the game (for example --storage DIR or --device ios); relative
# paths in them are read from the folder play.sh was called from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$root"
  ./scripts/setup.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" --target zarvik5
)
exec "$root/build/release/app/zarvik5" "$@"

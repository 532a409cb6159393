#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Installs nothing when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config clang-14 lld
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libsqlite3-dev sqlite3
  libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev
  nlohmann-json3-dev libicu-dev
  libdw-dev  # names the frames of the debug console's stack traces
  libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev
  libpixman-1-dev  # the reference compositor of bench/pixman_bench only; the game does not link it
  xvfb xauth x11-apps x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These packages are missing and sudo is not available: ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

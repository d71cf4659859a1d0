#!/usr/bin/env bash
# Installs the Debian packages Runeward needs to build, play and test. As root it runs
# apt-get itself; otherwise it prints the exact command to run and stops.
set -euo pipefail

packages=(
  g++ clang cmake ninja-build pkg-config
  libsdl2-dev nlohmann-json3-dev libcli11-dev libpng-dev libinih-dev libzip-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(xvfb xdotool python3 libfuzzer-14-dev)
fi

source "$(dirname "$0")/debian_packages.sh"
need_packages "Runeward" "${packages[@]}"

#!/usr/bin/env bash
# Installs the Debian packages Runeward needs to build, play and test. As root it runs
# apt-get itself; otherwise it prints the exact command to run and stops.
set -euo pipefail

packages=(
  g++ clang cmake ninja-build pkg-config
  libsdl2-dev nlohmann-json3-dev libcli11-dev libpng-dev libinih-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(xvfb xdotool python3 libfuzzer-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Runeward needs these Debian packages. Install them with:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
  fi
fi

#!/usr/bin/env bash
# The browser build: installs what is missing (as root), builds the bundled data with a
# native build in build-web/native, builds the game to WebAssembly with emcmake in
# build-web/, lays the site out in build-web/site/ and serves it on
# http://127.0.0.1:8000/. --build-only stops after the build.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=false
[[ "${1:-}" == "--build-only" ]] && build_only=true

scripts/setup.sh
packages=(emscripten nlohmann-json3-dev python3)
source scripts/debian_packages.sh
need_packages "The browser build" "${packages[@]}"
# Emscripten's optimiser runs on node and needs Debian's node modules when the node on
# the path is another one.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${WEB_JOBS:-$(nproc)}

# The data is made by the data builder, a native program; RUNEWARD_WEB_DATA may name a
# data directory built already.
data=${RUNEWARD_WEB_DATA:-}
if [[ -z "$data" ]]; then
  cmake -S . -B build-web/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNEWARD_TESTS=OFF >/dev/null
  cmake --build build-web/native -j "$jobs" --target runeward_data
  data=$PWD/build-web/native/data
fi

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRUNEWARD_WEB_DATA="$(realpath "$data")" -DRUNEWARD_WERROR="${RUNEWARD_WERROR:-OFF}" >/dev/null
cmake --build build-web -j "$jobs"
# Shown as plain text by any browser and any static host: the whole README, and the
# players' part of it (the page's "How to play").
cp README.md build-web/site/README.txt
# (A byte-order mark, so that a host that names no character set still shows UTF-8.)
{ printf '\xEF\xBB\xBFRuneward: how to play\n\n'
awk '/^### / { keep = /^### (Keys|Objectives|Game controllers|Sound|Playing in the browser|The map editor)$/ }
     /^## / { keep = 0 } keep' README.md; } >build-web/site/how-to-play.txt
echo "The site is in build-web/site/"

if ! $build_only; then
  echo "Serving it on http://127.0.0.1:8000/ (Ctrl+C stops)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
fi

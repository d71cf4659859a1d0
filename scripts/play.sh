#!/usr/bin/env bash
# Sets up, builds and starts Runeward on the bundled campaigns.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNEWARD_TESTS=OFF >/dev/null
cmake --build build
exec build/src/runeward "$@"

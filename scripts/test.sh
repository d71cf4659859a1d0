#!/usr/bin/env bash
# Sets up, builds and runs every test: once with g++, once with clang under the address
# and undefined-behaviour sanitizers; then every fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
jobs=$(nproc)

# run_suite DIR [CMAKE OPTION...]; $ctest_options go to ctest.
ctest_options=()
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DRUNEWARD_WERROR=ON -DRUNEWARD_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 "${ctest_options[@]}")
}

# The g++ suite is the README's Release build optimised file by file (no link-time
# optimisation, which would hide warnings in the link), so its warnings as errors also
# stand for the package test's check of the release's warnings.
run_suite build-test-gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DRUNEWARD_LTO=OFF

# The clang build is the fuzz targets' build too: every library carries the fuzzer's
# coverage besides the address and undefined-behaviour sanitizers, so the suite runs under
# the sanitizers and the same objects link the fuzz targets. The measures of the bundled
# campaigns (label content) test the maps, not the code, and ran in the g++ suite.
ctest_options=(-LE content)
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-test-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRUNEWARD_FUZZ=ON

# Each fuzz target for FUZZ_SECONDS (30 by default), side by side.
FUZZ_BUILD=build-test-clang FUZZ_PARALLEL=1 fuzz/run.sh "${FUZZ_SECONDS:-30}"

# The README's Release build, and the Debian package made from it: checked, installed,
# played and removed.
RUNEWARD_RELEASE_BUILD=build-test-gcc scripts/package-test.sh

# The browser build and its tests in headless Chromium, on the g++ build's program and data.
RUNEWARD_NATIVE_BUILD=build-test-gcc tests/web/run_tests.sh

# The Windows build, cross-compiled, its tests under Wine and the tutorial compared with
# the g++ build's.
RUNEWARD_LINUX_BUILD=build-test-gcc scripts/windows.sh

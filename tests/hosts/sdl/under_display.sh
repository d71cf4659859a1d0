#!/usr/bin/env bash
# Runs a test program under a virtual X display of its own, for tests that open the
# game's real window. Skips (status 77) where Xvfb is not installed.
set -euo pipefail
source "$(dirname "$0")/../../e2e/window_test_lib.sh"
require_tools Xvfb
start_display
SDL_AUDIODRIVER=dummy "$@"

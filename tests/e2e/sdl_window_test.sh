#!/usr/bin/env bash
# The real windowed host under a virtual X display: keys sent to the window with xdotool
# must reach the game's key table. The game is left in the campaign selector with S held
# down until its frame limit ends the run; the state dump then lists scan code 31.
set -euo pipefail
game=$1
data=$2

source "$(dirname "$0")/window_test_lib.sh"
require_tools Xvfb xdotool python3
start_display

cp -r "$data" "$work/data"
SDL_AUDIODRIVER=dummy "$game" --data "$work/data" --seed 7 --max-frames 700 \
  --dump "$work/dump.json" >"$work/game.log" 2>&1 &
game_pid=$!

wait_for_window
pass_intro
xdotool windowfocus --sync "$window" keydown s

wait_game
xdotool keyup s || true
[[ $game_status -eq 0 ]] || fail "the game exited with $game_status"
python3 - "$work/dump.json" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
print("exit:", dump["exit"], "frames:", dump["frames"], "keysHeld:", dump["keysHeld"])
assert dump["exit"] == "frame-limit", dump["exit"]
assert 31 in dump["keysHeld"], dump["keysHeld"]
PY

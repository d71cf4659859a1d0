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

window=$(timeout 20 xdotool search --sync --name '^Runeward$' | head -n 1)
sleep 0.5
hold Return          # past the first picture
sleep 1
hold Return          # past the logo
sleep 0.5
xdotool windowfocus --sync "$window" keydown s

status=0
wait "$game_pid" || status=$?
game_pid=
xdotool keyup s || true
if [[ $status -ne 0 ]]; then
  echo "game exited with $status"; cat "$work/game.log"; exit 1
fi
python3 - "$work/dump.json" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
print("exit:", dump["exit"], "frames:", dump["frames"], "keysHeld:", dump["keysHeld"])
assert dump["exit"] == "frame-limit", dump["exit"]
assert 31 in dump["keysHeld"], dump["keysHeld"]
PY

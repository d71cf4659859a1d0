#!/usr/bin/env bash
# The Windows game in a real window under Wine's X11 driver on a virtual X display: the
# arrow keys sent with xdotool walk the hero on the tutorial's first map. The game
# starts the tutorial from the selector, takes the Right presses and ends at its frame
# limit; the state dump then has the hero right of where the map starts him.
#   wine_window_test.sh WINE-RUN GAME.EXE DATA
set -euo pipefail
wine_run=$1
game=$2
data=$3

source "$(dirname "$0")/../e2e/window_test_lib.sh"
require_tools Xvfb xdotool python3
start_display

cp -r "$data" "$work/data"
SDL_AUDIODRIVER=dummy "$wine_run" "$game" --data "$work/data" --seed 7 --max-frames 1200 \
  --dump "$work/dump.json" >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 60 xdotool search --sync --name '^Runeward$' | head -n 1)
sleep 0.5
for _ in 1 2 3; do   # past the first picture and the logo, then the tutorial
  hold Return
  sleep 1.2
done
sleep 2
for _ in 1 2 3 4 5 6; do
  hold Right
done

status=0
wait "$game_pid" || status=$?
game_pid=
if [[ $status -ne 0 ]]; then
  echo "game exited with $status"; cat "$work/game.log"; exit 1
fi
python3 - "$work/dump.json" "$work/data" <<'PY'
import json, pathlib, re, sys
dump = json.load(open(sys.argv[1]))
data = pathlib.Path(sys.argv[2])
script = (data / "tutorial" / "local.dat").read_bytes().decode()
name = re.search(r"filename, *(\w+)", script).group(1)
rows = (data / "tutorial" / f"{name}.dat").read_bytes().decode().split("\r\n")
start_y = next(y for y, row in enumerate(rows) if "*" in row)
start_x = rows[start_y].index("*")
state = dump["state"]
print("exit:", dump["exit"], "start:", (start_x, start_y), "hero:", (state["heroX"], state["heroY"]))
assert dump["exit"] == "frame-limit", dump["exit"]
assert state["campaignDir"] == "tutorial" and state["mapNumber"] == 1, state
assert state["heroY"] == start_y and state["heroX"] > start_x, "the hero did not walk right"
PY

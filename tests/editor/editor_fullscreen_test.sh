#!/usr/bin/env bash
# The editor's mouse after fullscreen on and off (F11 twice) under a virtual X display
# without a window manager: a click still paints the cell it points at.
set -euo pipefail
game=$1
data=$2

source "$(dirname "$0")/../e2e/window_test_lib.sh"
start_window_session

cp -r "$data" "$work/data"
"$game" --data "$work/data" --edit custom/win.dat --dump "$work/dump.json" >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_window 1
hold F11
sleep 0.5
hold F11
sleep 0.8
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
w=${geometry%x*}
h=${geometry#*x}
# The middle of map cell (5, 5) in window points.
point=$(python3 -c "import sys; w, h = map(int, sys.argv[1:]); print(int(79 * w / 320), int(83 * h / 200))" "$w" "$h")
xdotool mousemove --window "$window" $point click 1
sleep 0.5
close_game
python3 - "$work/dump.json" <<'PY' || fail "the click after F11 twice"
import json, sys
editor = json.load(open(sys.argv[1]))["editor"]
print("cursor", editor["cursorX"], editor["cursorY"], "row 5:", repr(editor["rows"][5]))
assert (editor["cursorX"], editor["cursorY"]) == (5, 5)
assert editor["rows"][5][5] == "w"
PY
echo "the click after fullscreen on and off lands on its cell"

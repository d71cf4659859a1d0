#!/usr/bin/env bash
# The Windows game in a real window under Wine's X11 driver on a virtual X display:
# 1. the arrow keys sent with xdotool walk the hero on the tutorial's first map. The game
#    starts the tutorial from the selector, takes the Right presses and ends at its frame
#    limit; the state dump then has the hero right of where the map starts him, and
#    --stats names the renderer asked for.
# 2. started with no console and no standard streams, as Explorer starts it, a fatal
#    error (a data folder that is missing) stays up in a message box until it is closed.
# 3. a start with a renderer that aborts the program is followed by one in software.
# SDL may make its window anew once it is up, so the window is looked up again for every
# key, and the keys go to whichever window has the focus.
#   wine_window_test.sh WINE-RUN GAME.EXE DATA
set -euo pipefail
wine_run=$1
game=$2
data=$3

source "$(dirname "$0")/../e2e/window_test_lib.sh"
require_tools Xvfb xdotool python3
start_display

# The newest window of that name, or nothing.
find_window() { xdotool search --name "$1" 2>/dev/null | tail -n 1; }
wait_window() {  # name: waits up to 60 s for a window of that name
  for _ in $(seq 600); do
    [[ -n $(find_window "$1") ]] && return 0
    sleep 0.1
  done
  fail "no window '$1' came up"
}
press() {
  local id
  id=$(find_window '^Runeward$')
  [[ -n $id ]] && xdotool windowfocus "$id" 2>/dev/null || true
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1"
  sleep 0.3
}

cp -r "$data" "$work/data"
SDL_AUDIODRIVER=dummy "$wine_run" "$game" --data "$work/data" --seed 7 --max-frames 900 \
  --renderer software --stats --dump "$work/dump.json" >"$work/game.log" 2>&1 &
game_pid=$!

wait_window '^Runeward$'
sleep 0.5
for _ in 1 2 3; do   # past the first picture and the logo, then the tutorial
  press Return
  sleep 1.2
done
sleep 2
for _ in 1 2 3 4 5 6; do
  press Right
done

status=0
timeout 120 tail --pid="$game_pid" -f /dev/null || fail "the game did not end at its frame limit"
wait "$game_pid" || status=$?
game_pid=
[[ $status -eq 0 ]] || fail "game exited with $status"
grep -q '^runeward: renderer: software' "$work/game.log" || fail "--stats names no software renderer"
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

# 2. Started as Explorer starts it (Wine's start gives it no console and no streams):
# the error goes into a message box, which holds the game until it is closed; the exit
# status is the error's.
"$wine_run" start /wait /unix "$game" --data "$work/no such data" </dev/null >"$work/start.log" 2>&1 &
game_pid=$!
wait_window '^Runeward$'
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended without waiting for its message box"
press Return
status=0
timeout 30 tail --pid="$game_pid" -f /dev/null || fail "the message box did not close"
wait "$game_pid" || status=$?
game_pid=
[[ $status -eq 2 ]] || fail "the game with a missing data folder exited with $status, not 2"
echo "the error was shown in a message box"

# 3. Direct3D 12 aborts the program under Wine (vkd3d) before its first frame: the next
# start draws in software. (Where it draws, both starts keep it.)
run_d3d12() {
  SDL_AUDIODRIVER=dummy timeout 60 "$wine_run" "$game" --data "$work/data" --max-frames 1 --stats \
    --renderer direct3d12 </dev/null >"$work/d3d12.log" 2>&1
}
first=0
run_d3d12 || first=$?
if [[ $first -ne 0 ]]; then
  run_d3d12 || fail "the start after Direct3D 12's failed too: $(cat "$work/d3d12.log")"
  grep -q 'ended before it drew a frame; drawing in software' "$work/d3d12.log" ||
    fail "the start after Direct3D 12's is not told: $(cat "$work/d3d12.log")"
  grep -q '^runeward: renderer: software' "$work/d3d12.log" || fail "not drawn in software"
  echo "Direct3D 12 ended the first start ($first); the next one drew in software"
else
  grep -q '^runeward: renderer: direct3d12' "$work/d3d12.log" || fail "no Direct3D 12: $(cat "$work/d3d12.log")"
fi

#!/usr/bin/env bash
# A whole session recorded in a real window under a virtual X display: into the first
# campaign, a few steps, Escape out of the map, a key past the high-score table, Escape
# in the selector. The game stops there by itself; the recording, played headless, stops
# the same way in the same state. Escape has scan code 1, which a script must not write
# as the digit key "1".
set -euo pipefail
game=$1
data=$2

source "$(dirname "$0")/window_test_lib.sh"
require_tools Xvfb xdotool python3
start_display
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" SDL_AUDIODRIVER=dummy

cp -r "$data" "$work/data-window"
cp -r "$data" "$work/data-replay"
# A table whose last score is above what the session scores: no name to enter, the table
# waits for a key.
campaign=$(head -n 1 "$data/global.dat" | cut -d, -f1)
for copy in data-window data-replay; do
  for s in 900 800 700 600 500 400 300 200 100 50; do printf 'Someone \r\n %d \r\n' "$s"; done \
    >"$work/$copy/$campaign/high.txt"
done

# The frame limit only stops a session that went astray; this one ends at its Escape.
frames=20000
"$game" --data "$work/data-window" --max-frames "$frames" --record "$work/session.txt" \
  --dump "$work/window.json" >"$work/window.log" 2>&1 &
game_pid=$!

window=$(timeout 20 xdotool search --sync --name '^Runeward$' | head -n 1)
sleep 0.5
hold Return      # past the first picture
sleep 1
hold Return      # past the logo
sleep 0.5
hold Return      # the first campaign
sleep 1
hold Right
hold Down
hold Escape      # out of the map: the burst, then the high-score table
sleep 2
hold Return      # past the table, back in the selector
sleep 1
# Out of the selector: the game stops on the key going down, and its window is gone
# before the key could come up.
xdotool windowfocus --sync "$window" keydown Escape

status=0
timeout 20 tail --pid="$game_pid" -f /dev/null || { echo "the game did not stop"; exit 1; }
wait "$game_pid" || status=$?
game_pid=
if [[ $status -ne 0 ]]; then
  echo "window run exited with $status"; cat "$work/window.log"; exit 1
fi

replay_status=0
timeout 60 "$game" --data "$work/data-replay" --script "$work/session.txt" --max-frames "$frames" \
  --dump "$work/replay.json" >"$work/replay.log" 2>&1 || replay_status=$?
if [[ $replay_status -ne 0 ]]; then
  echo "replay exited with $replay_status"; cat "$work/replay.log"; cat "$work/session.txt"; exit 1
fi

python3 - "$work/window.json" "$work/replay.json" "$work/session.txt" <<'PY'
import json, sys
window, replay = (json.load(open(p)) for p in sys.argv[1:3])
session = open(sys.argv[3]).read()
pacing = {"frameDelay", "framesThisSecond", "framesLastSecond", "lastClockText"}
print("exit:", window["exit"], "frames:", window["frames"], "replay:", replay["exit"],
      replay["frames"])
assert window["exit"] == "fatal-stop", f"the window run ended with {window['exit']}"
lines = session.splitlines()
assert lines.count("press Esc") == 2, session
assert "press Right" in lines and "press Down" in lines, session
problems = []
for key in ("exit", "frames", "map", "monsters", "effects", "keysHeld", "screenHash"):
    if window[key] != replay[key]:
        problems.append(f"{key}: {window[key]} != {replay[key]}")
for field, value in window["state"].items():
    if field not in pacing and replay["state"].get(field) != value:
        problems.append(f"state.{field}: {value} != {replay['state'].get(field)}")
if problems:
    print(session)
    sys.exit("\n".join(problems))
PY

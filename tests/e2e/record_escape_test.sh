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
start_window_session

copy_session_data
# A table whose last score is above what the session scores: no name to enter, the table
# waits for a key.
campaign=$(head -n 1 "$data/global.dat" | cut -d, -f1)
for copy in data-window data-replay; do
  for s in 900 800 700 600 500 400 300 200 100 50; do printf 'Someone \r\n %d \r\n' "$s"; done \
    >"$work/$copy/$campaign/high.txt"
done

# The frame limit only stops a session that went astray; this one ends at its Escape.
frames=20000
record_session "$frames"

wait_for_window
enter_first_campaign
hold Right
hold Down
hold Escape      # out of the map: the burst, then the high-score table
wait_idle        # which waits for a key
hold Return      # past the table, back in the selector
wait_frames 10
# Out of the selector: the game stops on the key going down, and its window is gone
# before the key could come up.
xdotool windowfocus --sync "$window" keydown Escape

wait_recording
replay_session "$frames"

python3 - "$work/window.json" "$work/replay.json" "$work/session.txt" <<'PY'
import json, sys
window, replay = (json.load(open(p)) for p in sys.argv[1:3])
session = open(sys.argv[3]).read()
print("exit:", window["exit"], "frames:", window["frames"], "replay:", replay["exit"],
      replay["frames"])
assert window["exit"] == "fatal-stop", f"the window run ended with {window['exit']}"
lines = session.splitlines()
assert lines.count("press Esc") == 2, session
assert "press Right" in lines and "press Down" in lines, session
PY
same_as_replay

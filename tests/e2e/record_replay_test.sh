#!/usr/bin/env bash
# A session played in a real window under a virtual X display, with keys from xdotool,
# recorded with --record and no seed given; the recording, played headless, ends in the
# same state: the same game state (but for the frame pacing, which follows the real
# clock), map, monsters, sparks, held keys and screen.
set -euo pipefail
game=$1
data=$2

source "$(dirname "$0")/window_test_lib.sh"
require_tools Xvfb xdotool python3
start_display
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" SDL_AUDIODRIVER=dummy

# Each run gets a fresh copy of the data: the game writes into it.
cp -r "$data" "$work/data-window"
cp -r "$data" "$work/data-replay"
frames=800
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
hold Right
hold Down
xdotool windowfocus --sync "$window" keydown space keydown Left
sleep 0.3
xdotool windowfocus --sync "$window" keyup Left keyup space
sleep 0.3
hold Up

status=0
wait "$game_pid" || status=$?
game_pid=
if [[ $status -ne 0 ]]; then
  echo "window run exited with $status"; cat "$work/window.log"; exit 1
fi

"$game" --data "$work/data-replay" --script "$work/session.txt" --max-frames "$frames" \
  --dump "$work/replay.json" >"$work/replay.log" 2>&1 || {
  echo "replay failed"; cat "$work/replay.log"; cat "$work/session.txt"; exit 1; }

python3 - "$work/window.json" "$work/replay.json" "$work/session.txt" <<'PY'
import json, sys
window, replay = (json.load(open(p)) for p in sys.argv[1:3])
session = open(sys.argv[3]).read()
pacing = {"frameDelay", "framesThisSecond", "framesLastSecond", "lastClockText"}
print("exit:", window["exit"], "frames:", window["frames"], "campaign:",
      window["state"]["campaignDir"], "hero:", window["state"]["heroX"], window["state"]["heroY"])
assert window["exit"] == "frame-limit", window["exit"]
assert window["state"]["campaignDir"] == "tutorial", "the session never reached the map"
assert "\nseed " in session and "press Right" in session and "press Space" in session, session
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

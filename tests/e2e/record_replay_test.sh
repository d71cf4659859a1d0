#!/usr/bin/env bash
# A session played in a real window under a virtual X display, with keys from xdotool,
# recorded with --record and no seed given; the recording, played headless, ends in the
# same state: the same game state (but for the frame pacing, which follows the real
# clock), map, monsters, sparks, held keys and screen.
set -euo pipefail
game=$1
data=$2

source "$(dirname "$0")/window_test_lib.sh"
start_window_session

copy_session_data
frames=800
record_session "$frames"

wait_for_window
enter_first_campaign
hold Right
hold Right
hold Down
press space
press Left
release Left
release space
hold Up

wait_recording
replay_session "$frames"

python3 - "$work/window.json" "$work/replay.json" "$work/session.txt" <<'PY'
import json, sys
window, replay = (json.load(open(p)) for p in sys.argv[1:3])
session = open(sys.argv[3]).read()
print("exit:", window["exit"], "frames:", window["frames"], "campaign:",
      window["state"]["campaignDir"], "hero:", window["state"]["heroX"], window["state"]["heroY"])
assert window["exit"] == "frame-limit", window["exit"]
assert window["state"]["campaignDir"] == "tutorial", "the session never reached the map"
assert "\nseed " in session and "press Right" in session and "press Space" in session, session
PY
same_as_replay

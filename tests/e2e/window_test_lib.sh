# Shared set-up of the window tests, sourced by each: the tools they need, a work
# directory removed at the end, and a virtual X display of its own.
#   require_tools TOOL...  skips the test (status 77) when a tool is missing
#   start_display          starts Xvfb on a free display and exports DISPLAY
#   start_window_session   all of the above for a game played with xdotool's keys:
#                          Xvfb, xdotool and python3 required, a display started, the
#                          player's settings and data directories under $work, no sound
#   wait_for_window [S]    waits for the game's window, sets $window, then lets S seconds
#                          (0.5 by default) pass for the game to take its first frames
#   hold KEY               holds a key (or a chord such as alt+Return) in $window long
#                          enough for the game's poll to see it down, then releases it
#   pass_intro             Return past the first picture, then past the logo
#   enter_first_campaign   pass_intro, then Return on the selector's first campaign
#   wait_game              waits for $game_pid to end; its exit status in $game_status
#   close_game             closes the window as a desktop does (SIGTERM), then wait_game
#   fail MESSAGE           reports a failure with every log in $work, and exits 1
#   copy_session_data      copies $data to data-window and data-replay: each run of a
#                          recorded session gets a fresh copy, since the game writes into it
#   record_session FRAMES  plays data-window in a window, recorded to session.txt and
#                          dumped to window.json, in the background; the caller sends
#                          the keys and then waits with wait_recording
#   wait_recording         waits for that game to end by itself; fails if it did not
#   replay_session FRAMES  plays session.txt headless on another copy, into replay.json
#   same_as_replay         fails unless window.json and replay.json hold the same game
#                          (but for the frame pacing, which follows the real clock)
# The caller may set game_pid; that process is stopped at the end as well.

require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

work=$(mktemp -d)
cleanup() {
  [[ -n "${game_pid:-}" ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_display() {
  # Xvfb picks a free display itself and writes its number once it is ready, so tests
  # running side by side never meet on one display.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
}

hold() {
  xdotool windowfocus --sync "$window" keydown "$1"
  sleep 0.3
  xdotool windowfocus --sync "$window" keyup "$1"
  sleep 0.3
}

start_window_session() {
  require_tools Xvfb xdotool python3
  start_display
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" SDL_AUDIODRIVER=dummy
}

fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "== $f"; cat "$f"; done; exit 1; }

wait_for_window() {
  window=$(timeout 20 xdotool search --sync --name '^Runeward$' | head -n 1)
  sleep "${1:-0.5}"
}

pass_intro() {
  hold Return          # past the first picture
  sleep 1
  hold Return          # past the logo
  sleep 0.5
}

enter_first_campaign() {
  pass_intro
  hold Return          # the first campaign
}

wait_game() {
  game_status=0
  wait "$game_pid" || game_status=$?
  game_pid=
}

close_game() {
  kill -TERM "$game_pid"
  wait_game
}

copy_session_data() {
  cp -r "$data" "$work/data-window"
  cp -r "$data" "$work/data-replay"
}

record_session() {
  "$game" --data "$work/data-window" --max-frames "$1" --record "$work/session.txt" \
    --dump "$work/window.json" >"$work/window.log" 2>&1 &
  game_pid=$!
}

wait_recording() {
  timeout 60 tail --pid="$game_pid" -f /dev/null || { echo "the game did not stop"; exit 1; }
  wait_game
  if [[ $game_status -ne 0 ]]; then
    echo "window run exited with $game_status"; cat "$work/window.log"; exit 1
  fi
}

replay_session() {
  local status=0
  # The window keeps the places of campaigns left in its player's folder, which began
  # empty; so does the replay's.
  timeout 60 "$game" --data "$work/data-replay" --script "$work/session.txt" --max-frames "$1" \
    --player-dir "$work/player-replay" --dump "$work/replay.json" >"$work/replay.log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    echo "replay exited with $status"; cat "$work/replay.log"; cat "$work/session.txt"; exit 1
  fi
}

same_as_replay() {
  python3 - "$work/window.json" "$work/replay.json" "$work/session.txt" <<'PY'
import json, sys
window, replay = (json.load(open(p)) for p in sys.argv[1:3])
session = open(sys.argv[3]).read()
pacing = {"frameDelay", "framesThisSecond", "framesLastSecond", "lastClockText"}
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
}

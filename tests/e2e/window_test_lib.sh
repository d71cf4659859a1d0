# Shared set-up of the window tests, sourced by each: the tools they need, a work
# directory removed at the end, and a virtual X display of its own.
#   require_tools TOOL...  skips the test (status 77) when a tool is missing
#   start_display          starts Xvfb on a free display and exports DISPLAY
#   start_window_session   all of the above for a game played with xdotool's keys:
#                          Xvfb, xdotool and python3 required, a display started, the
#                          player's settings and data directories under $work, no sound
#   wait_for_window        waits for the game's window, sets $window, then waits until the
#                          game has shown its first frame
#   hold KEY               holds a key (or a chord such as alt+Return) in $window until
#                          the game has acted on it, then releases it and waits the same
#   press KEY              presses a key and leaves it held, once the game has taken it
#   release KEY            lets a key up, once the game has taken it
#   taken N XDOTOOL...     runs xdotool with the arguments and waits until the game has
#                          taken N input events from it (key or button presses and
#                          releases; 0 for a pointer that only moves) and acted on them
#   wait_idle              waits until the game blocks, waiting for input
#   wait_frames N          waits until the game has shown N more frames
#   pass_intro             Return past the first picture, then past the logo
#   enter_first_campaign   pass_intro, then Return on the selector's first campaign, and
#                          waits until its first map has been played for 30 frames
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
#
# The game in the window tells how far it has got in $RUNEWARD_PROGRESS: a line
# "FRAMES EVENTS WAITING" each time the frames it has shown, the input events it has
# taken (keys and mouse buttons) or its waiting for input change. The helpers wait on that, each within $progress_limit
# seconds, never for a fixed time.

require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

work=$(mktemp -d)
export RUNEWARD_PROGRESS="$work/progress"
progress_limit=30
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

# The game's last progress line's field N (1 frames, 2 keys, 3 waiting); 0 before any.
progress_field() {
  awk -v n="$1" 'END { print (NR ? $n : 0) }' "$RUNEWARD_PROGRESS" 2>/dev/null || echo 0
}

# Waits until an awk condition over the progress lines holds (exit 0), or fails.
wait_progress() {
  local what=$1 program=$2 deadline=$((SECONDS + progress_limit))
  until awk "$program" "$RUNEWARD_PROGRESS" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the game did not get on ($what): $(tail -n 3 "$RUNEWARD_PROGRESS" 2>/dev/null)"
    kill -0 "${game_pid:-$$}" 2>/dev/null || fail "the game ended while the test waited ($what)"
    sleep 0.02
  done
}

# Until the game has taken N input events and acted on them: it waited for input again
# afterwards, or showed $act_frames more frames. In play the keys are looked at once a
# step, and a step that lets the monsters move takes up to nine frames.
act_frames=12
wait_keys_taken() {
  wait_progress "$1 input events" "
    !done && \$2 >= $1 { done = 1; frame = \$1; next }
    done && (\$3 == 1 || \$1 >= frame + $act_frames) { found = 1; exit }
    END { exit !found }"
}

# Until the game has acted on what came after progress line L: a later line where it
# took something and then one where it waits again, or $act_frames more frames.
wait_after_line() {
  wait_progress "input after line $1" "
    NR <= $1 { frame = \$1; next }
    \$3 == 0 { came = 1 }
    (came && \$3 == 1) || \$1 >= frame + $act_frames { found = 1; exit }
    END { exit !found }"
}

taken() {
  local events=$1 before lines
  shift
  before=$(progress_field 2)
  lines=$(wc -l <"$RUNEWARD_PROGRESS" 2>/dev/null || echo 0)
  xdotool "$@"
  if ((events > 0)); then wait_keys_taken $((before + events)); else wait_after_line "$lines"; fi
}

wait_idle() {
  wait_progress "waiting for input" 'END { exit !(NR && $3 == 1) }'
}

wait_frames() {
  local target=$(($(progress_field 1) + $1))
  wait_progress "$1 frames" "\$1 >= $target { found = 1; exit } END { exit !found }"
}

press() {
  local keys
  keys=$(progress_field 2)
  xdotool windowfocus --sync "$window" keydown "$1"
  wait_keys_taken $((keys + 1))
}

release() {
  local keys
  keys=$(progress_field 2)
  xdotool windowfocus --sync "$window" keyup "$1"
  wait_keys_taken $((keys + 1))
}

hold() {
  local keys parts
  keys=$(progress_field 2)
  parts=$(($(tr -cd '+' <<<"$1" | wc -c) + 1))
  xdotool windowfocus --sync "$window" keydown "$1"
  wait_keys_taken $((keys + parts))
  xdotool windowfocus --sync "$window" keyup "$1"
  wait_keys_taken $((keys + 2 * parts))
}

start_window_session() {
  require_tools Xvfb xdotool python3
  start_display
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" SDL_AUDIODRIVER=dummy
}

fail() { echo "FAIL: $*"; for f in "$work"/*.log; do echo "== $f"; cat "$f"; done; exit 1; }

wait_for_window() {
  # Looked for once the first frame is shown: the window may be made again before that
  # (another renderer when the first cannot be had), and the first one is then gone.
  wait_progress "the first frame" 'END { exit !(NR && $1 >= 1) }'
  window=$(timeout 20 xdotool search --sync --name '^Runeward$' | head -n 1)
}

pass_intro() {
  wait_idle
  hold Return          # past the first picture
  wait_idle
  hold Return          # past the logo
}

enter_first_campaign() {
  pass_intro
  hold Return          # the first campaign
  wait_frames 30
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

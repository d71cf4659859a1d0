# Shared set-up of the window tests, sourced by each: the tools they need, a work
# directory removed at the end, and a virtual X display of its own.
#   require_tools TOOL...  skips the test (status 77) when a tool is missing
#   start_display          starts Xvfb on a free display and exports DISPLAY
#   hold KEY               holds a key (or a chord such as alt+Return) in $window long
#                          enough for the game's poll to see it down, then releases it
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

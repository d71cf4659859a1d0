#!/usr/bin/env bash
# Measures the windowed game under a virtual X display at the default window size: the
# CPU use of the selector and of an idle play screen, of a play screen with rain and
# clouds against a minimal SDL program showing a changing picture at the same size and
# rate, and the frame rate of the play screen. Prints the numbers; asserts nothing.
#
#   tests/perf/window_cpu.sh BUILD-DIR [SECONDS]
set -euo pipefail
build=$1
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
game="$build/src/runeward"

work=$(mktemp -d)
cleanup() {
  [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null || true
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
display=$(( 90 + RANDOM % 400 ))
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

g++ -O2 -std=c++20 "$here/present_baseline.cpp" -o "$work/baseline" $(sdl2-config --cflags --libs)

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# CPU use of a process over the measuring time, in percent of one core.
cpu() {
  local a b
  a=$(ticks "$1"); sleep "$seconds"; b=$(ticks "$1")
  echo "scale=2; 100 * ($b - $a) / $hz / $seconds" | bc
}
hold() {
  xdotool windowfocus --sync "$window" keydown "$1"; sleep 0.3
  xdotool windowfocus --sync "$window" keyup "$1"; sleep 0.3
}
start() {  # the game on the data copy, through the intro into the selector
  "$game" --data "$work/data" --seed 1 --dump "$work/dump.json" >"$work/game.log" 2>&1 &
  pid=$!
  window=$(timeout 20 xdotool search --sync --name '^Runeward$' | head -n 1)
  sleep 0.5; hold Return; sleep 1; hold Return; sleep 1
}
stop() { kill -TERM "$pid"; wait "$pid" || true; pid=; }
rate_of_dump() {
  python3 -c "import json;print(json.load(open('$work/dump.json'))['state']['framesLastSecond'])"
}

cp -r "$build/data" "$work/data"
start
echo "selector, idle:            $(cpu "$pid") % of one core"
hold Return; sleep 2
idle=$(cpu "$pid")
stop
echo "play screen, idle:         $idle % of one core ($(rate_of_dump) frames in the last second)"

# Rain and clouds on the first map of the first campaign.
rm -rf "$work/data"; cp -r "$build/data" "$work/data"
sed -i 's/^objective, final_door\r$/objective, final_door\r\nrainy, 1\r\ncloudy, 1\r/' \
  "$work/data/tutorial/local.dat"
grep -q rainy "$work/data/tutorial/local.dat" || { echo "could not add the weather"; exit 1; }
start
hold Return; sleep 2
weather=$(cpu "$pid")
stop
rate=$(rate_of_dump)
echo "play screen, rain+clouds:  $weather % of one core ($rate frames in the last second)"
"$work/baseline" 960 720 "$rate" $((seconds + 2)) &
pid=$!
sleep 1
base=$(cpu "$pid")
wait "$pid" || true; pid=
echo "minimal SDL program:       $base % of one core (960x720, $rate frames a second)"
echo "ratio:                     $(echo "scale=2; $weather / $base" | bc)"

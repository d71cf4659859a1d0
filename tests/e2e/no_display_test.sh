#!/usr/bin/env bash
# Started in a window where there is no display, the game says so and how to play
# without one, and stops with status 1 instead of playing on unseen. A player who asks
# SDL for a driver that shows nothing gets it.
set -euo pipefail
game=$1
data=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
fail() { echo "FAIL: $*"; exit 1; }

# No display at all, and a display that cannot be opened. The frame limit would end a
# game that ran on in spite of it; the timeout ends one that hangs.
for display in "" ":97"; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ${display:+DISPLAY=$display} \
    timeout 20 "$game" --data "$work/data" --max-frames 100 >"$work/out.txt" 2>"$work/err.txt" \
    || status=$?
  [[ $status -eq 1 ]] || fail "DISPLAY='$display': status $status: $(cat "$work/err.txt")"
  grep -q -- "--headless --script FILE" "$work/err.txt" || fail "no advice: $(cat "$work/err.txt")"
  if [[ -z "$display" ]]; then
    grep -q "no display was found" "$work/err.txt" || fail "no word: $(cat "$work/err.txt")"
  else
    grep -q "the display $display cannot be opened" "$work/err.txt" || fail "$(cat "$work/err.txt")"
  fi
done

# Asked for by name, the driver that shows nothing plays a script in its "window".
printf 'idle\ntap Enter\nframes 3\n' >"$work/script.txt"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen \
  timeout 20 "$game" --data "$work/data" --window --script "$work/script.txt" \
  --dump "$work/dump.json" >"$work/out.txt" 2>"$work/err.txt" || fail "offscreen: $(cat "$work/err.txt")"
grep -q '"exit": *"script-end"' "$work/dump.json" || fail "offscreen: $(head -c 200 "$work/dump.json")"
echo "refused without a display, played when asked"

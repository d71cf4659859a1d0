#!/usr/bin/env bash
# The window's own side under a virtual X display: the settings file and the options
# that override it decide the window's size; F11, F12 and Alt+Enter never reach the
# game; F12 saves the screen in the player's data directory; the renderer is the one
# asked for, or another when it cannot be had.
set -euo pipefail
game=$1
data=$2

source "$(dirname "$0")/window_test_lib.sh"
start_window_session
cp -r "$data" "$work/data"

# Starts the game in the background and waits for its window.
start() {
  "$game" --data "$work/data" --seed 7 "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_for_window
}
# Closes the window the way a desktop does and waits for the game to end.
stop() {
  close_game
  [[ $game_status -eq 0 ]] || fail "the game ended with $game_status"
}
geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }

# 1. No settings file yet: the defaults (3 x 320x240), and a file that documents them.
start --record "$work/keys.txt" --screen-out "$work/end.png"
[[ $(geometry) == 960x720 ]] || fail "default window $(geometry)"
hold F12
hold F11
hold F11
stop
grep -q '^;scale = 3$' "$XDG_CONFIG_HOME/runeward/settings.ini" || fail "no settings template"
shots=("$XDG_DATA_HOME"/runeward/screenshots/runeward-*.png)
[[ ${#shots[@]} -eq 1 && -f "${shots[0]}" ]] || fail "screenshots: ${shots[*]}"
grep -q "screenshot saved to ${shots[0]}" "$work/game.log" || fail "the screenshot's path is not told"
# The intro's first picture stayed up: the screenshot is that screen in its colours.
cmp "${shots[0]}" "$work/end.png" || fail "the screenshot differs from the screen"
if grep -Eq '^(press|release) (F11|F12)$' "$work/keys.txt"; then
  fail "F11 or F12 reached the game: $(cat "$work/keys.txt")"
fi

# 2. Alt+Enter switches the window; Enter never reaches the game (Alt does).
start --record "$work/keys.txt"
hold alt+Return
stop
grep -q '^press Alt$' "$work/keys.txt" || fail "Alt did not reach the game: $(cat "$work/keys.txt")"
grep -Eq '^(press|release) Enter$' "$work/keys.txt" && fail "Enter reached the game: $(cat "$work/keys.txt")"

# An Enter that went down for the game comes up for the game, Alt pressed meanwhile or
# not: it must not stay held in the game's key table.
start --record "$work/keys.txt"
press Return
press alt
release Return
release alt
stop
grep -q '^release Enter$' "$work/keys.txt" || fail "Enter stayed down: $(cat "$work/keys.txt")"

# 3. A settings file with a bad line: the line is reported, the good ones are used.
printf 'scale = 1\naspect = false\nbogus = 1\n' >"$XDG_CONFIG_HOME/runeward/settings.ini"
start
[[ $(geometry) == 320x200 ]] || fail "settings window $(geometry)"
stop
grep -q "settings.ini:3: unknown setting 'bogus'; ignored" "$work/game.log" ||
  fail "the bad line is not reported"

# 4. The command line wins over the settings file.
start --scale 2
[[ $(geometry) == 640x400 ]] || fail "--scale 2 window $(geometry)"
stop
# 5. The renderer: the settings file's, then --renderer over it; one this build lacks
# gives way to another, and --stats names the one that drew.
printf 'renderer = software\n' >"$XDG_CONFIG_HOME/runeward/settings.ini"
timeout 60 "$game" --data "$work/data" --seed 7 --max-frames 1 --stats >"$work/game.log" 2>&1 ||
  fail "the run with renderer = software failed"
grep -q '^runeward: renderer: software$' "$work/game.log" || fail "not drawn in software"
timeout 60 "$game" --data "$work/data" --seed 7 --max-frames 1 --stats --renderer direct3d12 \
  >"$work/game.log" 2>&1 || fail "the run with --renderer direct3d12 failed"
grep -q 'this build has no renderer direct3d12; using the system' "$work/game.log" ||
  fail "the missing renderer is not told"
grep -Eq '^runeward: renderer: [a-z0-9]+$' "$work/game.log" || fail "no renderer named"
grep -q '^runeward: renderer: software$' "$work/game.log" && fail "--renderer did not win over the file"
# 6. A start that ended before its first frame (its check file left behind) is followed
# by one in software; that one draws, so the next start has its renderer again.
: >"$XDG_CONFIG_HOME/runeward/settings.ini"   # the renderer is auto again
echo opengl >"$XDG_CONFIG_HOME/runeward/renderer-check.txt"
timeout 60 "$game" --data "$work/data" --seed 7 --max-frames 1 --stats >"$work/game.log" 2>&1 ||
  fail "the run after a start that drew nothing failed"
grep -q 'the last start (renderer opengl) ended before it drew a frame; drawing in software' \
  "$work/game.log" || fail "the start after a failed one is not told"
grep -q '^runeward: renderer: software$' "$work/game.log" || fail "not drawn in software after a failed start"
[[ ! -e $XDG_CONFIG_HOME/runeward/renderer-check.txt ]] || fail "the check file stayed after a frame"
timeout 60 "$game" --data "$work/data" --seed 7 --max-frames 1 --stats >"$work/game.log" 2>&1 ||
  fail "the next run failed"
grep -q 'ended before it drew a frame' "$work/game.log" && fail "a good start was taken for a failed one"
echo "window options fine"

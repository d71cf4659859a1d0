#!/usr/bin/env bash
# The player's key bindings in a real window under a virtual X display: with walk-left
# bound to A alone, an A held in the first map walks the hero left and reaches the game
# as its Left key, while Left itself does nothing; a name typed into the high-score
# table keeps its letters, and the map editor has the keys as they are. A key bound to
# two actions is reported with the file and the line.
set -euo pipefail
game=$1
data=$2

source "$(dirname "$0")/window_test_lib.sh"
start_window_session

settings="$XDG_CONFIG_HOME/runeward/settings.ini"
mkdir -p "$(dirname "$settings")"
printf 'scale = 1\n[keys]\nwalk_left = a\nfast_on = a\n' >"$settings"

# The first map of the first campaign: an empty hall with the hero in its middle, at
# column 15, so that nothing but the hero moves.
cp -r "$data" "$work/data"
python3 - "$work/data/tutorial/keys.dat" <<'PY'
import sys
rows = ["w" * 30] + ["w" + " " * 28 + "w"] * 13 + ["w" * 30]
rows[7] = "w" + " " * 14 + "*" + " " * 13 + "w"
open(sys.argv[1], "wb").write("".join(r + "\r\n" for r in rows).encode())
PY

# Plays into the first map with KEY held down from then on, and closes the window while
# it is still held; the dump tells where the hero stands and which keys the game holds.
play_holding() {
  local key=$1 dump=$2
  "$game" --data "$work/data" --seed 7 --dump "$dump" >"$work/game-$key.log" 2>&1 &
  game_pid=$!
  wait_for_window
  enter_first_campaign
  press "$key"
  wait_frames 200      # the hero walks on while it is held
  close_game
  xdotool keyup "$key" || true
  [[ $game_status -eq 0 ]] || fail "the game ended with $game_status"
}

play_holding a "$work/a.json"
play_holding Left "$work/left.json"

# A name typed into the high-score table keeps its letters, bound keys or not: leave
# the map with Escape, with a table that takes any score, and type "as".
for _ in 1 2 3 4 5 6 7 8 9 10; do printf 'Nobody\r\n0\r\n'; done >"$work/data/tutorial/high.txt"
"$game" --data "$work/data" --seed 7 >"$work/game-name.log" 2>&1 &
game_pid=$!
wait_for_window
enter_first_campaign
hold Escape          # leave it: the high-score table
wait_frames 60       # the burst, then the table with its line for the name
xdotool windowfocus --sync "$window" type --delay 150 as
hold Return          # the name is entered
xdotool windowfocus --sync "$window" type x   # the table is saved; the game ends
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -TERM "$game_pid" 2>/dev/null || true
wait_game
[[ $game_status -eq 0 ]] || fail "the game ended with $game_status"
grep -q '^as' "$work/data/tutorial/high.txt" ||
  fail "the typed name is not 'as': $(tr '\r\n' '|' <"$work/data/tutorial/high.txt")"

# The map editor has the keys as they are: Left moves its cursor (it starts on the
# hero's cell) and A picks the code 'a' without moving it.
"$game" --data "$work/data" --edit tutorial/keys.dat --dump "$work/editor.json" \
  >"$work/game-editor.log" 2>&1 &
game_pid=$!
wait_for_window
for key in Left Left a; do hold "$key"; done
# Its test play (F5) has the player's keys again: A walks the hero left.
hold F5
wait_frames 30
press a
wait_frames 140
close_game
xdotool keyup a || true
[[ $game_status -eq 0 ]] || fail "the editor ended with $game_status"
python3 - "$work/editor.json" <<'PY' || fail "the editor did not get its keys"
import json, sys
dump = json.load(open(sys.argv[1]))
editor = dump["editor"]
print("editor: cursor at", editor["cursorX"], editor["cursorY"], "code", editor["code"],
      "message", editor["message"], "hero at", dump["state"]["heroX"], dump["state"]["heroY"],
      "keysHeld", dump["keysHeld"])
assert (editor["cursorX"], editor["cursorY"]) == (13, 7)
assert editor["code"] == "a"
assert dump["state"]["heroX"] < 15 and dump["state"]["heroY"] == 7
assert dump["keysHeld"] == [75]
PY

grep -q "settings.ini:4: 'a' is bound to 'walk_left' on line 3 already; 'fast_on' keeps its default keys" \
  "$work/game-a.log" || fail "the key bound twice is not reported"

python3 - "$work/a.json" "$work/left.json" <<'PY' || fail "the dumps say otherwise"
import json, sys
a, left = (json.load(open(path)) for path in sys.argv[1:3])
for name, dump in (("a", a), ("Left", left)):
    print(name, "held: hero at", dump["state"]["heroX"], dump["state"]["heroY"],
          "keysHeld", dump["keysHeld"], "map", dump["state"]["mapFileName"])
    assert dump["state"]["mapFileName"].strip().lower() == "keys", "not in the first map"
    assert dump["state"]["heroY"] == 7, "the hero left his row"
# A is the game's Left key (scan code 75) and walks; the game never sees an A (30).
assert a["state"]["heroX"] < 15, "A did not walk the hero left"
assert 75 in a["keysHeld"] and 30 not in a["keysHeld"], a["keysHeld"]
# Left reaches the game as nothing at all.
assert left["state"]["heroX"] == 15, "Left walked the hero"
assert 75 not in left["keysHeld"], left["keysHeld"]
PY
echo "key bindings fine"

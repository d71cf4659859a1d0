#!/usr/bin/env bash
# The editor in a real window under a virtual X display: mouse clicks and a drag sent
# with xdotool paint the cells they point at, once at the default size (the picture
# shown 4:3) and once with --no-aspect (square pixels); typed codes land on the cursor. The window is closed as a
# desktop closes it; the state dump then holds the editor's rows.
set -euo pipefail
game=$1
data=$2

source "$(dirname "$0")/../e2e/window_test_lib.sh"
start_window_session

# The window point over the middle of map cell (x, y), for a picture of w x h window
# pixels (the whole window at these sizes: no bars).
point() {
  python3 -c "import sys; x, y, w, h = map(int, sys.argv[1:]); \
print(int((39 + 8 * x) * w / 320), int((43 + 8 * y) * h / 200))" "$@"
}

run() {
  local name=$1 pictureW=$2 pictureH=$3
  shift 3
  rm -rf "$work/data"
  cp -r "$data" "$work/data"
  "$game" --data "$work/data" --edit custom/win.dat --dump "$work/$name.json" "$@" \
    >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_for_window
  local geometry
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  [[ $geometry == "${pictureW}x${pictureH}" ]] || fail "$name: window $geometry"

  # A click paints the code being placed (a wall); a drag paints along its way.
  taken 2 mousemove --window "$window" $(point 5 5 "$pictureW" "$pictureH") click 1
  taken 1 mousemove --window "$window" $(point 8 9 "$pictureW" "$pictureH") mousedown 1
  taken 0 mousemove --window "$window" $(point 10 9 "$pictureW" "$pictureH")
  taken 1 mousemove --window "$window" $(point 13 9 "$pictureW" "$pictureH") mouseup 1
  # The right button takes the code under it (floor), which then paints over a wall.
  taken 2 mousemove --window "$window" $(point 20 3 "$pictureW" "$pictureH") click 3
  taken 2 mousemove --window "$window" $(point 9 9 "$pictureW" "$pictureH") click 1
  # Keys: a typed code goes to the cursor (where the pointer last was), an arrow moves it.
  taken 2 key --window "$window" k
  taken 2 key --window "$window" Right
  taken 2 key --window "$window" dollar

  close_game
  python3 - "$work/$name.json" "$name" <<'PY' || fail "$name"
import json, sys
editor = json.load(open(sys.argv[1]))["editor"]
rows = editor["rows"]
print(sys.argv[2], "rows 5 and 9:", repr(rows[5]), repr(rows[9]))
assert rows[5][5] == "w", rows[5]
assert rows[5].count("w") == 3, rows[5]
assert rows[9][8:14] == "wk$www", rows[9]
assert rows[9].count("w") == 6, rows[9]
assert editor["undo"] == 5, editor["undo"]
PY
}

run aspect 960 720
run square 960 600 --no-aspect

# The player's bindings of play keys do not reach the editor: with walk_left bound to A,
# A still types arrows and Left still moves the cursor.
mkdir -p "$work/config/runeward"
printf '[keys]\nwalk_left = a\n' >"$work/config/runeward/settings.ini"
rm -rf "$work/data"
cp -r "$data" "$work/data"
"$game" --data "$work/data" --edit custom/win.dat --dump "$work/bound.json" >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_window
taken 0 mousemove --window "$window" $(point 6 4 960 720)
taken 2 key --window "$window" Left
taken 2 key --window "$window" a
close_game
python3 - "$work/bound.json" <<'PY' || fail "bindings"
import json, sys
rows = json.load(open(sys.argv[1]))["editor"]["rows"]
print("bound: row 4:", repr(rows[4]))
assert rows[4][5] == "a" and rows[4].count("a") == 1, rows[4]
PY

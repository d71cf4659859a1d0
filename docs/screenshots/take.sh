#!/usr/bin/env bash
# Takes the screenshots of the README from real headless runs of the game on the bundled
# data, scaled up three times for viewing.
#     docs/screenshots/take.sh [BUILD_DIR]      (default: build)
# Needs the built program and data, python3 and ImageMagick's convert.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
game=$build/src/runeward
out=$top/docs/screenshots
scripts=$top/tests/e2e/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Plays a script on a fresh copy of the data; its "screen" commands write into $work.
play() {
  rm -rf "$work/data"
  cp -r "$build/data" "$work/data"
  "$game" --data "$work/data" --seed 11 --script "$1" >/dev/null
}

# The intro's two pictures, the selector, and the custom setup set to a rainy, cloudy
# night in the grove (which comes with the forest it was made for), then that map after
# a few steps.
cat >"$work/menus.txt" <<EOF
frames 2
idle
screen $work/intro.png
tap Enter
frames 1
idle
screen $work/logo.png
tap Enter
frames 3
screen $work/selector.png
tap C
frames 2
tap Right
frames 2
tap Right
frames 2
tap Down
frames 2
tap Right
frames 2
tap Down
frames 2
tap Down
frames 2
tap Right
frames 2
tap Down
frames 2
tap Down
frames 2
tap Right
frames 2
screen $work/custom-setup.png
tap Enter
frames 40
tap Right
frames 10
tap Right
frames 10
tap Down
frames 40
screen $work/night-rain.png
EOF
play "$work/menus.txt"

# The tutorial's orc dens by day, just after the first blow, taken from the moves
# of the tutorial play-through; the start of its magic lesson, whose keys the banner
# names; and its high-score table with the name typed.
python3 - "$scripts" "$work" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import moves_to_script
work = sys.argv[2]
moves = open(sys.argv[1] + "/tutorial.moves", encoding="utf-8").read()
day = moves[:moves.index("# Map 3")] + (
    "5D 6R W SR\n> frames 30\n> screen %s/day.png\n" % work)
open(work + "/day.txt", "w").write(moves_to_script.expand(day))
lesson = moves[:moves.index("# Map 7")] + "> frames 5\n> screen %s/lesson.png\n" % work
open(work + "/lesson.txt", "w").write(moves_to_script.expand(lesson))
table = moves.replace("> type x", "> screen %s/high-scores.png\n> type x" % work)
open(work + "/table.txt", "w").write(moves_to_script.expand(table))
EOF
play "$work/day.txt"
play "$work/lesson.txt"
play "$work/table.txt"

# A map well into each of the other campaigns, continued (R on the selector) from a place
# kept for it: the quest's pond, the sands' sun hall and the Deep Forge's anvil ring.
continued() {  # campaign, its line on the selector (from 0), map, screenshot
  mkdir -p "$work/player/places"
  rm -f "$work/player/places/"*
  printf 'map %s\nscore 0\nfiles 0000000000000000\n' "$3" >"$work/player/places/$1.txt"
  {
    printf 'frames 2\nidle\ntap Enter\nframes 1\nidle\ntap Enter\nframes 3\n'
    for ((n = 0; n < $2; n++)); do printf 'tap Down\nframes 2\n'; done
    printf 'tap R\nframes 40\nscreen %s/%s.png\n' "$work" "$4"
  } >"$work/continued.txt"
  rm -rf "$work/data"
  cp -r "$build/data" "$work/data"
  "$game" --data "$work/data" --player-dir "$work/player" --seed 11 --script "$work/continued.txt" >/dev/null
}
continued quest 1 8 quest
continued sands 2 12 sands
continued ember 3 13 ember

for name in intro logo selector custom-setup day night-rain high-scores lesson quest sands ember; do
  convert "$work/$name.png" -scale 300% -strip -define png:exclude-chunks=date,time "$out/$name.png"
done
echo "screenshots written to $out"

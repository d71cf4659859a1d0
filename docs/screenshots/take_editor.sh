#!/usr/bin/env bash
# Takes the README's screenshots of the map editor from a headless run on the bundled
# data, scaled up three times for viewing.
#     docs/screenshots/take_editor.sh [BUILD_DIR]      (default: build)
# Needs the built program and data and ImageMagick's convert.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out=$top/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/data" "$work/data"

# A new map of the tutorial: a room with a door and a key, an orc and a troll, treasure;
# the last wall dragged with the mouse, the palette opened last.
cell() { echo "$((39 + 8 * $1)) $((43 + 8 * $2))"; }
{
  echo idle
  for _ in 1 2 3 4 5 6 7 8 9; do echo "tap Right"; done
  for _ in 1 2 3; do echo "tap Down"; done
  echo "press Shift"
  for _ in 1 2 3 4 5 6 7 8 9 10; do echo "tap Right"; done
  for _ in 1 2 3 4 5 6; do echo "tap Down"; done
  echo "release Shift"
  echo "tap Tab"; echo "tap R"
  echo "press Ctrl"; echo "tap R"; echo "release Ctrl"
  echo "tap Up"; echo "tap Up"; echo "tap Up"; echo "tap D"
  echo "tap Left"; echo "tap Left"; echo "tap Left"; echo "tap P"
  echo "tap Left"; echo "tap Left"; echo "tap C"
  echo "tap Left"; echo "tap J"; echo "tap Up"; echo "press Shift"; echo "tap 4"; echo "release Shift"
  echo "mouse $(cell 3 6)"; echo "button left down"; echo "frames 1"
  echo "mouse $(cell 3 11)"; echo "frames 1"; echo "button left up"; echo "frames 1"
  echo "mouse $(cell 5 11)"; echo "tap K"; echo "tap Right"; echo "tap A"
  echo "tap Right"; echo "tap M"
  echo "mouse $(cell 25 3)"; echo "tap I"
  echo "screen $work/editor.png"
  echo "tap Tab"; echo "tap Right"; echo "tap Right"
  echo "screen $work/editor-palette.png"
} >"$work/paint.txt"
"$build/src/runeward" --data "$work/data" --seed 3 --edit tutorial/new.dat \
  --script "$work/paint.txt" >/dev/null

# The campaign view of a new campaign with three maps, then F1 on a map of it.
typed() {
  local text=$1 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      " ") echo "tap Space" ;;
      [A-Z]) echo "press Shift"; echo "tap $c"; echo "release Shift" ;;
      *) echo "tap ${c^^}" ;;
    esac
  done
  echo "tap Enter"
}
{
  echo idle
  typed "The Three Gates"
  echo "tap A"; typed cave
  echo "tap A"; typed ford
  echo "tap A"; typed tower
  echo "tap Up"
  echo "screen $work/editor-campaign.png"
  echo "tap Enter"; echo "tap F1"
  echo "screen $work/editor-help.png"
} >"$work/campaign.txt"
"$build/src/runeward" --data "$work/data" --seed 3 --edit gates \
  --script "$work/campaign.txt" >/dev/null || true
rm -rf "$work/data/gates"

for name in editor editor-palette editor-campaign editor-help; do
  convert "$work/$name.png" -scale 300% -strip -define png:exclude-chunks=date,time "$out/$name.png"
done
echo "screenshots written to $out"

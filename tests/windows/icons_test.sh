#!/usr/bin/env bash
# Each Windows program carries the game's icon as Explorer wants it: 32-bit pictures of
# 16, 32, 48 and 256 pixels; and its manifest asks for per-monitor DPI awareness.
#   icons_test.sh PROGRAM.exe...
set -euo pipefail
for tool in wrestool icotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
want=$'16x16x32\n32x32x32\n48x48x32\n256x256x32'
for program in "$@"; do
  wrestool -x -t 14 "$program" -o "$work/icon.ico"
  sizes=$(icotool -l "$work/icon.ico" |
          sed -E 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+).*/\1x\2x\3/')
  [[ $sizes == "$want" ]] || { echo "FAIL: $program has the pictures"; echo "$sizes"; exit 1; }
  wrestool -x --raw -t 24 "$program" -o "$work/manifest.xml"
  grep -q 'PerMonitorV2' "$work/manifest.xml" || { echo "FAIL: $program is not per-monitor DPI aware"; exit 1; }
  echo "$(basename "$program"): $(echo $sizes), per-monitor DPI aware"
done

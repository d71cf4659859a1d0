#!/bin/sh
# A long headless run: a custom map at night with rain and clouds, left to idle for
# FRAMES displayed frames (default 500000) on a copy of the bundled data. Prints the
# run's --stats line, its peak memory and its resident memory a second after the start
# and at the end. A measurement: it asserts nothing.
#
#   bench/soak.sh BUILD-DIR [FRAMES]
set -eu
build=$1
frames=${2:-500000}
game="$build/src/runeward"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/data" "$work/data"

# The intro, the selector, the custom set-up (night, rain, clouds) and then a wait
# longer than the run. Keys are given two frames each, so that every one is seen.
cat >"$work/idle.txt" <<'SCRIPT'
idle
tap Enter
idle
tap Enter
frames 3
tap C
frames 3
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
tap Enter
frames 1000000000
SCRIPT

run="$game --data $work/data --seed 1 --script $work/idle.txt --max-frames $frames --stats"
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v $run 2>"$work/err" &
else
  $run 2>"$work/err" &
fi
runner=$!
sleep 1
pid=$(pgrep -n -f "$work/idle.txt" || true)
first=$(grep VmRSS "/proc/$pid/status" 2>/dev/null | awk '{print $2}')
last=$first
while kill -0 "$pid" 2>/dev/null; do
  now=$(grep VmRSS "/proc/$pid/status" 2>/dev/null | awk '{print $2}')
  [ -n "$now" ] && last=$now
  sleep 0.5
done
wait "$runner" || true
grep -E '^runeward:' "$work/err"
grep -E 'Maximum resident' "$work/err" || true
echo "resident memory after 1 s: ${first:-?} kB, at the end: ${last:-?} kB"

#!/usr/bin/env bash
# The sound of a windowed game under a virtual display, with SDL's disk audio driver
# standing in for the sound card: a custom map with rain and clouds is played for a
# while (SOUND_SECONDS, 10 by default; 600 for the ten-minute run), then the device's
# figures are checked: no buffer came late, no request was lost, and the driver was
# handed as many samples as the time played took.
#   sound_window_test.sh RUNEWARD DATA_DIR
set -euo pipefail
source "$(dirname "$0")/window_test_lib.sh"
require_tools Xvfb python3
game=$1
data=$2
seconds=${SOUND_SECONDS:-10}
start_display
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

# The selector's C sets up a custom map: rain (fourth row) and clouds (sixth) on.
{
  printf 'idle\ntap Enter\nframes 1\nidle\ntap Enter\nframes 3\ntap C\nframes 5\n'
  printf 'tap Down\nframes 3\ntap Down\nframes 3\ntap Down\nframes 3\ntap Right\nframes 3\n'
  printf 'tap Down\nframes 3\ntap Down\nframes 3\ntap Right\nframes 3\ntap Enter\n'
  # The play loop shows some 45 frames a second in a window; the frame limit ends the run.
  printf 'frames 1000000\n'
} >"$work/script.txt"

frames=$((seconds * 45))
started=$(date +%s.%N)
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
  timeout $((seconds * 3 + 60)) "$game" --data "$data" --window --script "$work/script.txt" \
  --max-frames "$frames" --dump "$work/dump.json" --stats 2>"$work/stderr.txt"
ended=$(date +%s.%N)
cat "$work/stderr.txt"

python3 - "$work" "$started" "$ended" <<'PY'
import json, os, re, sys
work, started, ended = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
dump = json.load(open(os.path.join(work, "dump.json")))
err = open(os.path.join(work, "stderr.txt")).read()
problems = []
if dump["state"]["rainy"] != 1 or dump["state"]["cloudy"] != 1:
    problems.append("the map is not rainy and cloudy")
m = re.search(r"audio: (\d+) buffers of (\d+) samples, (\d+) late, longest gap ([\d.]+) ms, "
              r"longest wait of a sound for its buffer ([\d.]+) ms, (\d+) requests dropped", err)
if not m:
    sys.exit("no audio figures in the output: no device?")
buffers, size, late, gap, wait, dropped = int(m[1]), int(m[2]), int(m[3]), float(m[4]), float(m[5]), int(m[6])
if size > 1024: problems.append(f"buffers of {size} samples")
if late: problems.append(f"{late} buffers came late")
if dropped: problems.append(f"{dropped} requests dropped")
# The driver takes samples at the pace of the clock: as many as the run lasted, give or
# take the start-up before the device opened and a few buffers.
played = os.path.getsize(os.path.join(work, "audio.raw")) / 2 / 44100
if not (ended - started - 3 <= played <= ended - started + 0.5):
    problems.append(f"{played:.1f} s of samples in {ended - started:.1f} s")
print(f"sound: {played:.1f} s played in {buffers} buffers of {size}, {late} late, "
      f"longest gap {gap} ms, longest wait {wait} ms: latency at most {wait + 1000 * size / 44100:.1f} ms "
      f"after the request")
if problems:
    sys.exit("; ".join(problems))
PY

#!/usr/bin/env bash
# An audio driver that starts but cannot open its device gives way to the next one: SDL's
# disk driver, told to write into a folder that does not exist, then the dummy driver,
# which opens. The game says so and plays on with the sound device open.
#   audio_driver_fallback_test.sh RUNEWARD DATA_DIR
set -euo pipefail
source "$(dirname "$0")/window_test_lib.sh"
require_tools Xvfb
game=$1
data=$2
start_display
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

SDL_AUDIODRIVER=disk,dummy SDL_DISKAUDIOFILE="$work/no such folder/audio.raw" \
  timeout 60 "$game" --data "$data" --max-frames 1 --stats 2>"$work/stderr.txt" ||
  fail "the game failed"
cat "$work/stderr.txt"
grep -q '^runeward: the audio driver disk cannot open a device (.*); trying dummy$' "$work/stderr.txt" ||
  fail "the failing driver is not told"
grep -q '^runeward: audio: ' "$work/stderr.txt" || fail "no audio device was opened"
grep -q 'no sound' "$work/stderr.txt" && fail "the game played without sound"
echo "audio driver fallback fine"

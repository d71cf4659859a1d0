#!/usr/bin/env bash
# F9 in a window under a virtual display, with SDL's disk audio driver standing in for
# the sound card: the intro's tune is heard, F9 silences it, F9 brings it back, and the
# game never sees the key. Without a sound card the game plays on, silent, and says so
# in one line.
#   sound_mute_key_test.sh RUNEWARD DATA_DIR
set -euo pipefail
source "$(dirname "$0")/window_test_lib.sh"
require_tools Xvfb xdotool python3
game=$1
data=$2
start_display
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
  "$game" --data "$data" --seed 7 --record "$work/keys.txt" >"$work/game.log" 2>&1 &
game_pid=$!
wait_for_window
# The sound device takes the tune at its own pace, so the spans heard and muted are spans
# of real time.
sleep 2
hold F9
sleep 2.5
hold F9
sleep 2
close_game
[[ $game_status -eq 0 ]] || { cat "$work/game.log"; echo "FAIL: the game ended with $game_status"; exit 1; }
if grep -Eq '^(press|release) 67$' "$work/keys.txt"; then
  echo "FAIL: F9 reached the game: $(cat "$work/keys.txt")"
  exit 1
fi

python3 - "$work/audio.raw" <<'PY'
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
rate = 44100
# The longest stretch of silence, in samples, and what lies around it.
best, start, run_start = 0, 0, None
for i, s in enumerate(samples):
    if s == 0:
        if run_start is None: run_start = i
        if i + 1 - run_start > best: best, start = i + 1 - run_start, run_start
    else:
        run_start = None
loud = lambda part: sum(1 for s in part if abs(s) > 100)
before, after = samples[:start], samples[start + best:]
print(f"{len(samples) / rate:.1f} s heard; silent from {start / rate:.2f} s for {best / rate:.2f} s")
if best < 2 * rate: sys.exit("FAIL: F9 did not silence the sound for the two seconds it was held off")
if loud(before) < rate // 2 or loud(after) < rate // 2:
    sys.exit("FAIL: the tune is not heard before the first F9 and after the second")
PY

# No audio device: one line on the standard error, and the game goes on as ever.
printf 'idle\ntap Enter\nframes 20\n' >"$work/short.txt"
status=0
SDL_AUDIODRIVER=nosuchdriver timeout 60 "$game" --data "$data" --window --script "$work/short.txt" \
  --max-frames 50 --dump "$work/silent.json" 2>"$work/silent.log" || status=$?
[[ $status -eq 0 ]] || { cat "$work/silent.log"; echo "FAIL: without sound the game ended with $status"; exit 1; }
grep -Eq '"exit": "(script-end|frame-limit)"' "$work/silent.json" || { echo "FAIL: the silent run did not play on"; exit 1; }
[[ $(grep -c . "$work/silent.log") -eq 1 ]] && grep -q '^runeward: no sound: ' "$work/silent.log" ||
  { echo "FAIL: not one line about the missing sound:"; cat "$work/silent.log"; exit 1; }

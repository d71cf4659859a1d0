#!/usr/bin/env python3
"""Plays every map of a campaign on its own with find_moves.py and tells how many moves
the win it finds takes.

    map_wins.py --game RUNEWARD --data DATA_DIR [--seed 11] [--budget 5000] [--rising]
                CAMPAIGN [MAP ...]

For each map (all of the campaign's script, or the numbers given) a copy of the data
directory is made whose campaign list holds only that campaign and whose script holds
only that map, with the settings it plays with (the tileset, objective and pictures it
keeps from the maps before it, and its own). The search starts from the intro and
prints one line a map: its number, its file, the number of moves of the win found (each
step, blow, arrow, barrier and wait is one) and the moves. The search is not exhaustive:
it is the length of the first win found, with the monsters of that seed. With --rising
the exit status is 1 unless every map has a win found, each longer than the one before.
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from one_map import PREFIX, OneMap, read_script  # noqa: E402


def count_moves(line):
    total = 0
    for word in line.split():
        for count, _ in re.findall(r"(\d*)([SAM][RLUD]|[RLUDWN])", word):
            total += int(count or "1")
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--seed", type=int, default=11)
    parser.add_argument("--budget", type=int, default=5000)
    parser.add_argument("--rising", action="store_true",
                        help="fail unless each map's win is longer than the one before")
    parser.add_argument("--without", action="append", default=[],
                        help="find_moves.py's --without, passed on")
    parser.add_argument("campaign")
    parser.add_argument("maps", nargs="*", type=int)
    args = parser.parse_args()
    all_sections = read_script(args.data, args.campaign)
    numbers = args.maps or range(1, len(all_sections) + 1)
    faults = []
    before = None  # the label and the length of the map played before
    for n in numbers:
        alone = OneMap(args.data, args.campaign, all_sections, n)
        name = [l for l in all_sections[n - 1] if l.lower().startswith("filename")]
        moves = os.path.join(alone.work, "start.moves")
        with open(moves, "w") as f:
            f.write(PREFIX)
        out = os.path.join(alone.work, "found.moves")
        without = [w for m in args.without for w in ("--without", m)]
        run = subprocess.run([sys.executable, os.path.join(HERE, "find_moves.py"), "--game", args.game,
                              "--data", alone.data, "--seed", str(args.seed), "--budget", str(args.budget),
                              *without, moves, out], capture_output=True, text=True)
        won = [l for l in run.stdout.splitlines() if l.startswith("map 1 won: ")]
        label = f"map {n} ({name[0].split(',', 1)[1].strip() if name else '?'})"
        if won:
            line = won[0][len("map 1 won: "):]
            length = count_moves(line)
            print(f"{label}: {length} moves: {line}", flush=True)
            if before and length <= before[1]:
                faults.append(f"{label}: {length} moves is not longer than {before[0]}'s {before[1]}")
            before = (label, length)
        else:
            print(f"{label}: no win found: {(run.stdout + run.stderr).strip().splitlines()[-1:]}", flush=True)
            faults.append(f"{label}: no win found")
            before = None
        alone.remove()
    if args.rising and faults:
        print("the wins do not rise:\n  " + "\n  ".join(faults), flush=True)
        sys.exit(1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Expands a file of hero moves into an input script of the game.

Usage: moves_to_script.py MOVES [SCRIPT]   (the script goes to standard output without SCRIPT)
       moves_to_script.py --check MOVES SCRIPT   (exit status 1 when SCRIPT is not MOVES expanded)

The moves file is text; "#" starts a comment that runs to the end of the line. A line
whose first non-blank character is ">" is copied into the script as it stands (without
the ">"), for the menus, the name entry and dumps. Every other line is a list of move
words separated by blanks; a word is a string of moves, each optionally preceded by a
repeat count:

    R L U D     one step right, left, up or down (walk, take, open)
    SR SL ...   strike towards a side (Space held with the direction key)
    AR AL ...   shoot an arrow towards a side (S held with the direction key)
    MR ML ...   raise a magic barrier on a side (M held with the direction key)
    W           wait a turn (full stop)
    N           the map is won: wait for the won picture, then press Enter

So "3R2D SR AU W N" is three steps right, two down, a blow to the right, an arrow up,
a turn of waiting and the change to the next map.
"""

import re
import sys

KEYS = {"R": "Right", "L": "Left", "U": "Up", "D": "Down"}
HOLD = {"S": "Space", "A": "S", "M": "M"}

# Frames to let pass after each kind of action, so that the next key is pressed when
# the game reads the keys again: one frame of the play loop, eight of the turn, and
# the action's own animation (twelve frames of a blow, four a cell for an arrow in
# flight, across the whole map at most).
FRAMES_AFTER_STEP = 10
FRAMES_AFTER_STRIKE = 24
FRAMES_AFTER_ARROW = 130
FRAMES_AFTER_MAGIC = 10

MOVE = re.compile(r"(\d*)([SAM][RLUD]|[RLUDWN])")


def expand_word(word, line_number):
    commands = []
    position = 0
    while position < len(word):
        match = MOVE.match(word, position)
        if not match:
            raise SystemExit(f"line {line_number}: cannot read the moves '{word[position:]}'")
        count = int(match.group(1) or "1")
        move = match.group(2)
        for _ in range(count):
            commands += expand_move(move)
        position = match.end()
    return commands


def expand_move(move):
    if move in KEYS:
        return [f"tap {KEYS[move]}", f"frames {FRAMES_AFTER_STEP}"]
    if move == "W":
        return ["tap Period", f"frames {FRAMES_AFTER_STEP}"]
    if move == "N":
        return ["idle", "tap Enter", "frames 2"]
    hold, side = HOLD[move[0]], KEYS[move[1]]
    after = {"Space": FRAMES_AFTER_STRIKE, "S": FRAMES_AFTER_ARROW, "M": FRAMES_AFTER_MAGIC}[hold]
    return [f"press {hold}", f"tap {side}", f"release {hold}", f"frames {after}"]


def expand(text):
    script = []
    for number, line in enumerate(text.splitlines(), start=1):
        stripped = line.strip()
        if stripped.startswith(">"):
            script.append(stripped[1:].strip())
            continue
        stripped = stripped.split("#", 1)[0]
        if not stripped:
            continue
        script.append(f"# {stripped}")
        for word in stripped.split():
            script += expand_word(word, number)
    return "\n".join(script) + "\n"


def main():
    args = sys.argv[1:]
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    if len(args) not in (1, 2) or (check and len(args) != 2):
        raise SystemExit(__doc__)
    with open(args[0], encoding="utf-8") as source:
        script = expand(source.read())
    if check:
        with open(args[1], encoding="utf-8") as target:
            if target.read() != script:
                raise SystemExit(f"{args[1]} is not {args[0]} expanded; run: "
                                 f"moves_to_script.py {args[0]} {args[1]}")
    elif len(args) == 2:
        with open(args[1], "w", encoding="utf-8") as target:
            target.write(script)
    else:
        sys.stdout.write(script)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Searches hero moves that win the next maps of a campaign, by playing the game.

    find_moves.py --game RUNEWARD --data DATA_DIR [--seed 11] [--last-map N]
                  [--without MECHANIC ...] MOVES OUT

MOVES is a moves file (see moves_to_script.py) that leads up to the start of a map,
for example the menus and the maps already played, ending with "N". The search plays
on from there and writes MOVES with the moves it found, one line a map, to OUT; it
stops when the map number passes N (default: when the campaign is over).

The game is played for real: every candidate move is tried by running the whole
script so far with the move added, so the monsters' random steps are those of the
final script. A move that loses the map is dropped, and when every move of a position
loses, the search goes back one move. The candidates come in this order: touching the
final door or the magical item, a blow at an orc next to the hero, an arrow at a troll
in line (or, without arrows, a barrier between him and it), steps on a shortest way to the map's goal that no monster can catch, barriers
between the hero and a monster close by, the other steps on that way with the fewest
expected catches first, arrows at orcs, a few turns of waiting, and barriers that leave
the way open. The goal is, first, the arrows and then the magic when the hero has none
and monsters stand in the way (on a kill-all map, or within three cells of the way to
the goal), whatever the objective; then the monsters (the arrows when there are trolls
and no arrows), a key when the goal lies behind a door or the final door is to be
passed without one, the exit or the item. This finds the easy maps by itself; maps whose
monsters must be led somewhere first need moves written by hand.

With --without MECHANIC (barrier, block, troll-arrow, orc-arrow) the search never uses
that mechanic, so a map it cannot win that way needs it.
"""

import argparse
import heapq
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import moves_to_script  # noqa: E402

SIDES = {"R": (1, 0), "L": (-1, 0), "U": (0, -1), "D": (0, 1)}
EXTRA_FRAMES = 60  # let a won or lost picture finish before the state is read
MAX_DEPTH = 800
MAX_WAITS = 3
# The mechanics a search can be asked to do without (--without), to tell which of them a
# map needs: barriers, blows at cracked blocks, arrows at trolls, arrows at orcs.
MECHANICS = ("barrier", "block", "troll-arrow", "orc-arrow")


class Runner:
    def __init__(self, game, data, seed):
        self.game, self.data, self.seed = game, data, seed
        self.work = tempfile.mkdtemp(prefix="find-moves-")
        self.runs = 0

    def state(self, moves, extra_frames=0):
        """The state dump after playing the moves (and some frames more)."""
        self.runs += 1
        script = os.path.join(self.work, "script.txt")
        dump = os.path.join(self.work, "dump.json")
        text = moves
        if extra_frames:
            text += f"> frames {extra_frames}\n"
        text += f"> dump {dump}\n"
        with open(script, "w", encoding="utf-8") as f:
            f.write(moves_to_script.expand(text))
        if os.path.exists(dump):
            os.remove(dump)
        subprocess.run([self.game, "--data", self.data, "--seed", str(self.seed), "--script",
                        script, "--max-frames", "500000"], check=False, capture_output=True)
        with open(dump, encoding="utf-8") as f:
            return json.load(f)


def frames_of(move):
    """Frames the expanded move waits for when nothing blocks it."""
    total = 0
    for line in moves_to_script.expand(move + "\n").splitlines():
        words = line.split()
        if words and words[0] == "tap":
            total += 1
        elif words and words[0] == "frames":
            total += int(words[1])
    return total


class Position:
    """What a state dump tells about the map, the hero and the monsters."""

    without = frozenset()  # the mechanics the search must do without

    def __init__(self, dump, frames, waits=0):
        self.dump, self.frames, self.waits = dump, frames, waits
        self.s = dump["state"]
        self.grid = [list(row) for row in dump["map"]]
        self.hero = (self.s["heroX"], self.s["heroY"])
        self.monsters = [(m["x"], m["y"], m["kind"]) for m in dump["monsters"] if m["kind"]]
        self.occupied = {(x, y) for x, y, _ in self.monsters}

    def cell(self, x, y):
        return self.grid[y][x] if 0 <= x < 30 and 0 <= y < 15 else "\0"

    def cells(self):
        return [(x, y) for y in range(15) for x in range(30)]

    def cost(self, x, y, monsters_block=True):
        """Turns it takes to enter the cell, None when it cannot be entered."""
        if monsters_block and (x, y) in self.occupied:
            return None
        code = self.cell(x, y).lower()
        if code == " " or code in "kaj$m":
            return 1
        if code == "d" and self.s["keys"] > 0:
            return 1
        if code == "b" and "block" not in self.without:
            return 2  # a blow, then the step
        return None

    def distances(self, goals, monsters_block=True):
        """Turns from every cell to the nearest goal cell."""
        dist = {}
        heap = [(0, g) for g in goals]
        while heap:
            d, (x, y) = heapq.heappop(heap)
            if (x, y) in dist:
                continue
            dist[(x, y)] = d
            step = 1 if (x, y) in goals else (self.cost(x, y, monsters_block) or 1)
            for dx, dy in SIDES.values():
                nxt = (x + dx, y + dy)
                if nxt not in dist and (nxt == self.hero or
                                        self.cost(*nxt, monsters_block) is not None):
                    heapq.heappush(heap, (d + step, nxt))
        return dist

    def seen(self, kind):
        """Sides on which a monster of the kind stands in line over floor, nearest first."""
        found = []
        for side, (dx, dy) in SIDES.items():
            x, y = self.hero
            for distance in range(1, 31):
                x, y = x + dx, y + dy
                if (x, y) in self.occupied:
                    if any(m[2] == kind for m in self.monsters if (m[0], m[1]) == (x, y)):
                        found.append((distance, side))
                    break
                if self.cell(x, y) != " ":
                    break
        return [side for _, side in sorted(found)]

    def goals(self):
        stock = self.stock()
        if stock:
            return stock
        return self.objective_goals()

    def pick_ups(self, code):
        return [c for c in self.cells() if self.cell(*c).lower() == code]

    def stock(self):
        """The arrows, then the magic, to fetch first when monsters stand in the way: on
        a kill-all map, or near the way to the goal; none when none can be reached."""
        if not self.monsters:
            return []
        wanted = []
        if self.s["arrows"] <= 0 and not self.without >= {"troll-arrow", "orc-arrow"}:
            wanted.append("a")
        if self.s["magic"] <= 0 and "barrier" not in self.without:
            wanted.append("m")
        if not wanted:
            return []
        if self.s["objective"] != "killer":
            goal = self.objective_goals()
            dist = self.distances(goal, monsters_block=False)
            if self.hero not in dist:
                return []
            way = self.way(dist)
            if not any(abs(x - wx) + abs(y - wy) <= 3 for x, y, _ in self.monsters for wx, wy in way):
                return []
        for code in wanted:
            cells = self.pick_ups(code)
            if cells and self.hero in self.distances(cells, monsters_block=False):
                return cells
        return []

    def way(self, dist):
        """The cells of a shortest way from the hero down the distances."""
        cells, here = [], self.hero
        while dist.get(here, 0) > 0:
            nxt = [(here[0] + dx, here[1] + dy) for dx, dy in SIDES.values()]
            nxt = [c for c in nxt if c in dist and dist[c] < dist[here]]
            if not nxt:
                break
            here = min(nxt, key=lambda c: dist[c])
            cells.append(here)
        return cells

    def objective_goals(self):
        objective = self.s["objective"]
        if objective == "killer":
            if any(k == 2 for *_, k in self.monsters) and self.s["arrows"] <= 0:
                arrows = self.pick_ups("a")
                if arrows:
                    return arrows
            near = [(x + dx, y + dy) for x, y, _ in self.monsters for dx, dy in SIDES.values()]
            return [c for c in near if self.cell(*c) == " " and c not in self.occupied]
        if objective.startswith("leave_"):
            side = objective[len("leave_"):]
            edge = {"east": lambda x, y: x == 29, "west": lambda x, y: x == 0,
                    "north": lambda x, y: y == 0, "south": lambda x, y: y == 14}[side]
            return [c for c in self.cells() if edge(*c) and self.cost(*c) is not None]
        targets = "i" if objective == "item" else "iy"
        if targets == "iy" and self.s["keys"] <= 0 and not any(self.cell(*c).lower() == "i" for c in self.cells()):
            # The final door takes a key: fetch one first.
            keys = [c for c in self.cells() if self.cell(*c).lower() == "k"]
            if keys:
                return keys
        # The cells to touch it from: those the hero can stand on, not walls or hazards.
        return [(x + dx, y + dy) for x, y in self.cells() if self.cell(x, y).lower() in targets
                for dx, dy in SIDES.values()
                if (x + dx, y + dy) == self.hero or self.cost(x + dx, y + dy, False) is not None]

    def troll_step(self, x, y, chased, opened=()):
        """The cell a troll at (x, y) steps to when it chases the cell and does not rest;
        the opened cells are floor by the time the monsters move (a pick-up or a door the
        hero has just taken, a block he has just broken)."""
        hx, hy = chased

        def free(side):
            if side is None:
                return False
            dx, dy = SIDES[side]
            c = (x + dx, y + dy)
            return (self.cell(*c) == " " or c in opened) and c not in self.occupied

        across = "R" if x < hx else ("L" if x > hx else None)
        along = "D" if y < hy else ("U" if y > hy else None)
        if abs(hy - y) < abs(hx - x):
            side = across if free(across) else along
        else:
            side = along if free(along) else across
        if not free(side):
            return (x, y)
        return (x + SIDES[side][0], y + SIDES[side][1])

    def expected_catches(self, side, breaks=False):
        """How likely the monsters' next turn catches the hero after a step to the side
        (None: no step), or after a blow that breaks the block on that side (breaks)."""
        hx, hy = self.hero
        nxt = (hx + SIDES[side][0], hy + SIDES[side][1]) if side else (hx, hy)
        end = (hx, hy) if breaks else nxt
        # A step left or up takes the hero to his new cell at once, a step right or down
        # only at its end, so the trolls chase the one or the other.
        chased = end if end != (hx, hy) and side in ("L", "U") else (hx, hy)
        # The cell taken or broken is floor when the monsters move: a troll may step in.
        opened = {nxt}
        risk = 0.0
        for x, y, kind in self.monsters:
            if kind == 2 and self.troll_step(x, y, chased, opened) == end:
                risk += 2 / 3
            elif kind == 1 and abs(x - end[0]) + abs(y - end[1]) == 1:
                risk += 1 / 5
        return risk

    def touches_and_blows(self):
        """Moves that win at once (the item, the final door with a key), then blows at
        the orcs next to the hero."""
        hx, hy = self.hero
        moves = []
        for side, (dx, dy) in SIDES.items():
            code = self.cell(hx + dx, hy + dy).lower()
            if code == "i" or (code == "y" and self.s["keys"] > 0):
                moves.append(side)
        for side, (dx, dy) in SIDES.items():
            if any((x, y, k) == (hx + dx, hy + dy, 1) for x, y, k in self.monsters):
                moves.append("S" + side)
        return moves

    def goal_distances(self):
        """The goal cells and the turns from every cell to them: the goals, past the
        monsters when they shut the way (to shoot or strike them), else the keys."""
        goals = self.goals()
        dist = self.distances(goals)
        if self.hero not in dist:
            dist = self.distances(goals, monsters_block=False)
        if self.hero not in dist:
            goals = self.pick_ups("k")
            dist = self.distances(goals)
            if self.hero not in dist:
                dist = self.distances(goals, monsters_block=False)
        return goals, dist

    def candidates(self):
        hx, hy = self.hero
        moves = self.touches_and_blows()
        if self.s["arrows"] > 0 and "troll-arrow" not in self.without:
            moves += ["A" + side for side in self.seen(2)]
        goals, dist = self.goal_distances()
        can_cast = self.s["magic"] > 0 and "barrier" not in self.without
        if can_cast and self.s["arrows"] <= 0:
            # A troll coming down a passage at a hero without arrows: wall it off.
            moves += [m for m in self.barriers(goals) if m[1] in self.seen(2)]
        here = dist.get(self.hero, 10**6)
        options = []
        for side, (dx, dy) in SIDES.items():
            nxt = (hx + dx, hy + dy)
            if nxt in dist and self.cost(*nxt) is not None:
                breaks = self.cell(*nxt).lower() == "b"
                move = f"S{side} {side}" if breaks else side
                options.append((self.expected_catches(side, breaks),
                                dist[nxt] >= here, dist[nxt], move))
        if self.waits < MAX_WAITS:
            options.append((self.expected_catches(None), True, here, "W"))
        options.sort()
        closer = [o for o in options if not o[1]]
        moves += [o[-1] for o in closer if o[0] == 0]
        if can_cast:
            moves += self.barriers(goals, facing_monsters=True)
        moves += [o[-1] for o in closer]
        if self.s["arrows"] > 0 and "orc-arrow" not in self.without:
            moves += ["A" + side for side in self.seen(1)]
        moves += [o[-1] for o in options if o[1]]
        if can_cast:
            moves += self.barriers(goals)
        unique = []
        for move in moves:
            if move not in unique:
                unique.append(move)
        return unique

    def barriers(self, goals, facing_monsters=False):
        """Barriers next to the hero that do not cut him off from the goal; with
        facing_monsters only those between him and a monster two or three cells away."""
        hx, hy = self.hero
        found = []
        for side, (dx, dy) in SIDES.items():
            x, y = hx + dx, hy + dy
            if self.cell(x, y) != " " or (x, y) in self.occupied:
                continue
            if facing_monsters and not any(abs(mx - x) + abs(my - y) <= 2 and
                                           (mx - hx) * dx + (my - hy) * dy > 0
                                           for mx, my, _ in self.monsters):
                continue
            self.grid[y][x] = "!"
            open_way = self.hero in self.distances(goals, monsters_block=False)
            self.grid[y][x] = " "
            if open_way:
                found.append("M" + side)
        return found


def search(runner, moves, last_map, budget):
    """Moves that win the maps from the one the moves lead to up to last_map."""
    dump = runner.state(moves)
    stack = [(moves, Position(dump, dump["frames"]))]
    stack[-1] += (stack[-1][1].candidates(),)
    while stack:
        if runner.runs > budget:
            raise SystemExit(f"no way found within {budget} runs")
        before, position, untried = stack[-1]
        if not untried:
            stack.pop()
            continue
        move = untried.pop(0)
        text = before + move + "\n"
        dump = runner.state(text, EXTRA_FRAMES)
        state = dump["state"]
        if state["mapNumber"] > position.s["mapNumber"]:
            line = compact(text[len(stack[0][0]):])
            print(f"map {position.s['mapNumber']} won: {line}", flush=True)
            if state["campaignOver"] or state["mapNumber"] > last_map:
                return text
            text += "N\n"
            dump = runner.state(text)
            start = Position(dump, dump["frames"])
            stack = [(text, start, start.candidates())]
            continue
        expected = position.frames + frames_of(move) + EXTRA_FRAMES
        if dump["frames"] < expected - 3:
            continue  # the game stopped for the lost picture
        if len(stack) > MAX_DEPTH:
            raise SystemExit("the search went too deep")
        waits = position.waits + 1 if move == "W" else 0
        nxt = Position(dump, dump["frames"] - EXTRA_FRAMES, waits)
        stack.append((text, nxt, nxt.candidates()))
    raise SystemExit("every way loses")


def compact(text):
    """The moves of a text as one line, repeats counted: "R R R" becomes "3R"."""
    words = []
    for line in text.splitlines():
        if line.strip().startswith(">"):
            continue
        words += line.split("#", 1)[0].split()
    runs = []
    for word in words:
        if runs and runs[-1][1] == word:
            runs[-1][0] += 1
        else:
            runs.append([1, word])
    return " ".join(f"{n}{w}" if n > 1 else w for n, w in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--seed", type=int, default=11)
    parser.add_argument("--last-map", type=int, default=99)
    parser.add_argument("--budget", type=int, default=5000, help="most runs of the game")
    parser.add_argument("--without", action="append", default=[], choices=MECHANICS,
                        help="search for a win without this mechanic (may be given again)")
    parser.add_argument("moves")
    parser.add_argument("out")
    args = parser.parse_args()
    with open(args.moves, encoding="utf-8") as f:
        moves = f.read()
    Position.without = frozenset(args.without)
    runner = Runner(args.game, args.data, args.seed)
    try:
        result = search(runner, moves, args.last_map, args.budget)
    finally:
        shutil.rmtree(runner.work, ignore_errors=True)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(moves + compact_maps(result[len(moves):]))
    print(f"{runner.runs} runs of the game")


def compact_maps(text):
    """The found moves, one line a map."""
    return "".join(compact(part) + ("\nN\n" if i < len(parts) - 1 else "\n")
                   for parts in [text.split("N\n")] for i, part in enumerate(parts))


if __name__ == "__main__":
    main()

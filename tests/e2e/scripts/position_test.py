#!/usr/bin/env python3
"""What the win search and the scripted players read from a position: which steps a
monster can catch, and where the goal lies when monsters shut the way."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from find_moves import Position  # noqa: E402


def position(rows, keys=0, objective="item"):
    """A position from a small map: "*" the hero, "p" an orc, "c" a troll; the rest of
    the 30x15 grid is wall."""
    grid = [["w"] * 30 for _ in range(15)]
    hero, monsters = None, []
    for y, row in enumerate(rows):
        for x, code in enumerate(row):
            if code == "*":
                hero, code = (x, y), " "
            elif code in "pc":
                monsters.append({"x": x, "y": y, "kind": 1 if code == "p" else 2})
                code = " "
            grid[y][x] = code
    state = {"heroX": hero[0], "heroY": hero[1], "keys": keys, "arrows": 0, "magic": 0,
             "objective": objective, "mapNumber": 1}
    return Position({"state": state, "map": ["".join(r) for r in grid], "monsters": monsters}, 0)


class Catches(unittest.TestCase):
    # A troll stands above the cell east of the hero, the cell the hero steps to; the
    # cell is floor, a pick-up or a door (taken or opened before the monsters move), or a
    # block the hero breaks and does not enter.
    CASES = [
        ("floor", [" c  ", "*   "], 0, "R", False, True),
        ("arrows taken", [" c  ", "*a  "], 0, "R", False, True),
        ("key taken", [" c  ", "*k  "], 0, "R", False, True),
        ("door opened", [" c  ", "*d  "], 1, "R", False, True),
        ("treasure taken, stepping left", [" c  ", " $* "], 0, "L", False, True),
        ("wall beside the troll", [" cw ", "* w "], 0, None, False, False),
        ("block broken, hero stays", ["    ", "*bc "], 0, "R", True, False),
    ]

    def test_a_troll_steps_into_the_cell_the_hero_takes(self):
        for name, rows, keys, side, breaks, caught in self.CASES:
            with self.subTest(name):
                risk = position(rows, keys).expected_catches(side, breaks)
                self.assertEqual(risk > 0, caught, f"{name}: risk {risk}")

    def test_a_troll_comes_through_a_block_the_hero_breaks(self):
        # The troll waits behind the block; once it is broken the troll steps into it,
        # next to the hero, and catches him the turn after, not this one.
        here = position(["*bc "])
        self.assertEqual(here.troll_step(2, 0, here.hero, {(1, 0)}), (1, 0))
        self.assertEqual(here.troll_step(2, 0, here.hero), (2, 0))

    def test_an_orc_next_to_the_cell_catches_one_time_in_five(self):
        self.assertAlmostEqual(position(["*k  ", " p  "]).expected_catches("R"), 1 / 5)
        self.assertEqual(position(["*k  ", "  p "]).expected_catches("R"), 0)


class Goals(unittest.TestCase):
    def test_a_key_behind_an_orc_is_still_fetched(self):
        # The item lies behind a door; the only key lies past an orc in a passage.
        here = position(["*  p k  di"])
        goals, dist = here.goal_distances()
        self.assertEqual(goals, [(5, 0)])
        self.assertIn(here.hero, dist)
        self.assertLess(dist[(1, 0)], dist[here.hero])


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Scripted players: each plays one map of a campaign through the real game, headless,
reading a state dump after every move through a pipe (--script -, dump -), and tells
whether the hero won, was lost, or got nowhere.

    players.py --game RUNEWARD --data DATA_DIR [--seeds 12] [--first-seed 1]
               CAMPAIGN [MAP ...]

prints, for each map, the death rate of each player over the seeds.

The simple player walks a shortest way to the map's goal, strikes an orc next to him,
shoots a troll that stands in a clear line (without arrows but with magic, raises a
barrier between them, where it leaves his own way open), fetches a key the goal needs
(and, on a kill-all map with trolls, the arrows), and ignores danger otherwise. The careful player
does the same but never steps where a monster can catch him at the end of the turn: an
orc next to the cell he would stand on, or a troll whose chase would take it there; when
every step of his way is such a step he takes another safe step or waits. Both take at
most MAX_MOVES moves; a game that ends neither won nor lost counts as stuck, not as a
death.
"""

import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import moves_to_script  # noqa: E402
from find_moves import SIDES, Position, frames_of  # noqa: E402
from one_map import PREFIX, OneMap, read_script  # noqa: E402

MAX_MOVES = 300
PLAYERS = ("simple", "careful")


class PipedGame:
    """The game played through a pipe: moves go in, a state dump comes back."""

    def __init__(self, game, data, seed):
        self.process = subprocess.Popen(
            [game, "--data", data, "--seed", str(seed), "--script", "-", "--max-frames", "200000"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def play(self, moves):
        """The dump after the moves (a moves file's text), None when the game has ended."""
        try:
            self.process.stdin.write(moves_to_script.expand(moves + "> dump -\n"))
            self.process.stdin.flush()
        except BrokenPipeError:
            return None
        lines = []
        for line in self.process.stdout:
            lines.append(line)
            if line == "}\n":
                return json.loads("".join(lines))
        return None

    def close(self):
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        self.process.wait(timeout=60)


class Player(Position):
    """A player's view of a position, and the move it makes there."""

    careful = False

    def goals(self):
        # No stocking up beyond what the objective needs: the simple way.
        return self.objective_goals()

    def safe(self, side, breaks=False):
        return self.expected_catches(side, breaks) == 0

    def move(self):
        hx, hy = self.hero
        first = self.touches_and_blows()
        if first:
            return first[0]
        if self.s["arrows"] > 0:
            trolls = self.seen(2)
            if trolls:
                return "A" + trolls[0]
        goals, dist = self.goal_distances()
        if self.s["magic"] > 0:
            walls = [m for m in self.barriers(goals) if m[1] in self.seen(2)]
            if walls:
                return walls[0]
        here = dist.get(self.hero, 10**6)
        steps = []
        for side, (dx, dy) in SIDES.items():
            nxt = (hx + dx, hy + dy)
            if nxt in dist and self.cost(*nxt) is not None:
                breaks = self.cell(*nxt).lower() == "b"
                steps.append((dist[nxt], breaks, side))
        steps.sort()
        if not self.careful:
            if steps and steps[0][0] < here:
                return f"S{steps[0][2]}" if steps[0][1] else steps[0][2]
            return "W"
        for d, breaks, side in steps:
            if d < here and self.safe(side, breaks):
                return f"S{side}" if breaks else side
        if self.safe(None):
            return "W"
        for d, breaks, side in steps:
            if not breaks and self.safe(side):
                return side
        for side, (dx, dy) in SIDES.items():
            if self.cost(hx + dx, hy + dy) is not None and self.cell(hx + dx, hy + dy) == " " \
                    and self.safe(side):
                return side
        return steps[0][2] if steps and not steps[0][1] else "W"


def play_map(game, data, seed, careful):
    """One game of the map: "won", "lost" or "stuck", and the moves made."""
    piped = PipedGame(game, data, seed)
    try:
        dump = piped.play(PREFIX)
        made = 0
        while dump is not None and made < MAX_MOVES:
            player = Player(dump, dump["frames"])
            player.careful = careful
            move = player.move()
            made += 1
            after = piped.play(move + "\n> frames 60\n")
            if after is None:
                return "stuck", made
            if after["state"]["mapNumber"] > dump["state"]["mapNumber"] or after["state"]["campaignOver"]:
                return "won", made
            if after["frames"] < dump["frames"] + frames_of(move) + 60 - 3:
                return "lost", made
            # The 60 frames let a lost picture show; a turn that was not lost has them
            # as a pause, which the monsters do not see.
            dump = after
        return "stuck", made
    finally:
        piped.close()


def death_rates(game, data, campaign, n, seeds):
    """Per player: the share of games lost, and the outcomes seed by seed."""
    all_sections = read_script(data, campaign)
    alone = OneMap(data, campaign, all_sections, n)
    try:
        found = {}
        for name in PLAYERS:
            outcomes = [play_map(game, alone.data, seed, name == "careful")[0] for seed in seeds]
            found[name] = {"rate": outcomes.count("lost") / len(outcomes), "outcomes": outcomes}
        return found
    finally:
        alone.remove()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--seeds", type=int, default=12)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("campaign")
    parser.add_argument("maps", nargs="*", type=int)
    args = parser.parse_args()
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    numbers = args.maps or range(1, len(read_script(args.data, args.campaign)) + 1)
    for n in numbers:
        found = death_rates(args.game, args.data, args.campaign, n, seeds)
        print(f"map {n}: " + ", ".join(
            f"{name} {100 * found[name]['rate']:.0f}% lost ({' '.join(o[0] for o in found[name]['outcomes'])})"
            for name in PLAYERS), flush=True)


if __name__ == "__main__":
    main()

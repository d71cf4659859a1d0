#!/usr/bin/env python3
"""Measures every map of the bundled campaigns and writes the table of docs/campaigns.md.

    campaigns.py --game RUNEWARD --data DATA_DIR --measure [--jobs 4]
    campaigns.py --game RUNEWARD --data DATA_DIR --check [--at-least N --not-yet NAMES]
                 [--rising CAMPAIGN [--order 3,2,1]] [--replay-seeds 2]

For each map of each campaign of global.dat: its objective, its monsters, its looks
(night, rain, clouds, see-through and invisible monsters, a picture behind the map,
invisible walls, a barrier standing at the start), the mechanics it needs to be won,
the length of the win the search finds with each of the search seeds, and the death
rates of the two scripted players over the player seeds (players.py).

A mechanic is needed when the map cannot be won without it. Found by the win search
(find_moves.py --without) for raising a barrier, shooting a troll and shooting an orc:
only when the search's win with a seed used the mechanic is it searched again without,
and the mechanic counts as needed when no seed then finds a win (within a smaller
budget of runs); shooting a troll is needed on every kill-all map with a troll, since a
blow leaves a troll unharmed. Found from the map's
cells alone, with monsters left out and every door open, for breaking a cracked block
(the goal cannot be reached without), crossing hazards (the goal cannot be reached
without walking next to a hazard) and the order of doors (more doors than keys, and the
goal cannot be reached without opening one).

--measure plays everything and writes the results (MEASURES, beside this script) and
docs/campaigns.md; a map whose files, settings and measuring code are unchanged keeps
its results. --check measures nothing: it fails when a map's results are missing or
out of date (the map, its settings or the measuring code changed since), when
docs/campaigns.md is not the table the results give, when a mechanic, an objective or
a look is on fewer maps than --at-least without being named in --not-yet, or when one
named there has reached it; it prints the tally. With
--rising it holds the campaign (its maps in --order when given) to rising difficulty:
each map's shortest win and careful death rate at least those of the map before, less a
small dip, and neither a cliff: at most twice the longest win and double the highest death
rate before it (the first death at most one game in the seeds). --replay-seeds N plays
the careful player again on the first N player seeds of every map and fails unless the
outcomes are those stored.
"""

import argparse
import hashlib
import json
import os
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, HERE)
import players  # noqa: E402
from map_wins import count_moves  # noqa: E402
from one_map import PREFIX, OneMap, read_script, settings  # noqa: E402

MEASURES = os.path.join(HERE, "campaigns.json")
TABLE = os.path.join(TOP, "docs", "campaigns.md")
SEARCH_SEEDS = (11, 12, 13)
PLAYER_SEEDS = tuple(range(1, 13))
BUDGET = 3000
BUDGET_WITHOUT = 600  # a search that is to fail spends all of its budget

MECHANICS = ("barrier", "block", "troll-arrow", "orc-arrow", "door-order", "hazards")
# Those told by the map's cells alone; the others by the win search.
STATIC_MECHANICS = ("block", "door-order", "hazards")
MECHANIC_NAMES = {"barrier": "barrier", "block": "block", "troll-arrow": "shoot troll",
                  "orc-arrow": "shoot orc", "door-order": "door order", "hazards": "hazards"}
OBJECTIVES = ("killer", "leave_east", "leave_west", "leave_north", "leave_south", "final_door", "item")
LOOKS = ("night", "rain", "clouds", "see-through", "invisible", "picture", "invisible walls",
         "barrier at start")
# Each campaign may fall by this much from one map to the next.
DIP_MOVES = 0.25      # a quarter of the longest shortest win before
DIP_DEATHS = 0.10     # ten points of careful death rate

SIDES = ((1, 0), (-1, 0), (0, 1), (0, -1))


def code_hash():
    """Fingerprints of the code the results come from: the win search's, the players'."""
    def of(names):
        digest = hashlib.sha1()
        for name in names:
            with open(os.path.join(HERE, name), "rb") as f:
                digest.update(f.read())
        return digest.hexdigest()[:12]
    common = ("find_moves.py", "one_map.py", "moves_to_script.py")
    return {"search": of(common), "players": of(common + ("players.py",))}


def campaigns(data):
    with open(os.path.join(data, "global.dat"), encoding="latin-1") as f:
        return [line.split(",", 1)[0].strip() for line in f if line.strip()]


def map_rows(data, campaign, name):
    with open(os.path.join(data, campaign, name + ".dat"), encoding="latin-1") as f:
        rows = [line.rstrip("\r\n") for line in f][:15]
    return [(row + " " * 30)[:30] for row in rows]


def map_key(data, campaign, sections, n):
    own = settings(sections, n)
    # A hint changes what the banner says and the music what is heard, not how the map plays.
    digest = hashlib.sha1("\n".join(f"{k}={v}" for k, v in sorted(own.items())
                                    if k not in ("hint", "music")).encode())
    digest.update("\n".join(map_rows(data, campaign, own["filename"])).encode())
    return digest.hexdigest()[:12]


# The map's cells alone.

def reach(rows, goals, blocked):
    """Cells from which a goal cell can be reached over the cells not blocked."""
    seen = set(goals)
    todo = list(goals)
    while todo:
        x, y = todo.pop()
        for dx, dy in SIDES:
            c = (x + dx, y + dy)
            if c not in seen and 0 <= c[0] < 30 and 0 <= c[1] < 15 and not blocked(c):
                seen.add(c)
                todo.append(c)
    return seen


def static_facts(rows, objective):
    cells = {(x, y): rows[y][x].lower() for y in range(15) for x in range(30)}
    start = [c for c, v in cells.items() if v == "*"][-1:]
    hazard = {c for c, v in cells.items() if v == "f"}
    near_hazard = {(x + dx, y + dy) for x, y in hazard for dx, dy in SIDES}
    walkable = set(" kajm$*pcd b") | {"%"}  # "%" in a file is floor; "f" is the hazard

    def goal_sets():
        """The goals, each a set of cells one of which the hero must reach."""
        if objective == "killer":
            return [[c] for c, v in cells.items() if v in "pc"]
        if objective.startswith("leave_"):
            edge = {"leave_east": lambda x, y: x == 29, "leave_west": lambda x, y: x == 0,
                    "leave_north": lambda x, y: y == 0, "leave_south": lambda x, y: y == 14}[objective]
            return [[c for c in cells if edge(*c) and cells[c] in walkable]]
        targets = "i" if objective == "item" else "iy"
        return [[(x + dx, y + dy) for (x, y), v in cells.items() if v in targets for dx, dy in SIDES
                 if cells.get((x + dx, y + dy), "w") in walkable]]

    def reached(extra):
        return bool(start) and all(
            start[0] in reach(rows, goals, lambda c: cells[c] not in walkable or extra(c))
            for goals in goal_sets())

    doors = sum(v == "d" for v in cells.values())
    keys = sum(v == "k" for v in cells.values())
    return {
        "block": reached(lambda c: False) and not reached(lambda c: cells[c] == "b"),
        "hazards": bool(hazard) and reached(lambda c: False) and not reached(lambda c: c in near_hazard),
        "door-order": doors > keys and reached(lambda c: False) and not reached(lambda c: cells[c] == "d"),
        "orcs": sum(v == "p" for v in cells.values()),
        "trolls": sum(v == "c" for v in cells.values()),
        "invisible walls": any(v == "/" for v in cells.values()),
        "barrier at start": any(v == "!" for v in cells.values()),
    }


# The win search and the players.

def search(game, data, seed, without=()):
    """The moves of the win the search finds, None when it finds none."""
    start = os.path.join(data, "..", f"start-{seed}-{'-'.join(without)}.moves")
    out = start + ".found"
    with open(start, "w") as f:
        f.write(PREFIX)
    flags = [w for m in without for w in ("--without", m)]
    run = subprocess.run([sys.executable, os.path.join(HERE, "find_moves.py"), "--game", game, "--data", data,
                          "--seed", str(seed), "--budget", str(BUDGET_WITHOUT if without else BUDGET),
                          *flags, start, out],
                         capture_output=True, text=True)
    won = [l for l in run.stdout.splitlines() if l.startswith("map 1 won: ")]
    return won[0][len("map 1 won: "):] if won else None


def used(moves, mechanic):
    words = moves.split()
    if mechanic == "barrier":
        return any("M" in w for w in words)
    if mechanic in ("troll-arrow", "orc-arrow"):
        return any("A" in w for w in words)
    return False


def measure_map(job):
    """The map's results; those of an earlier row (old) whose code is still the same are
    kept instead of measured again."""
    game, data, campaign, n, old = job
    sections = read_script(data, campaign)
    row = static_row(data, campaign, sections, n)
    alone = OneMap(data, campaign, sections, n)
    try:
        if "wins" in old:
            row["needed"], row["wins"] = old["needed"], old["wins"]
        else:
            wins = {seed: search(game, alone.data, seed) for seed in SEARCH_SEEDS}
            needed = []
            if row["objective"] == "killer" and row["trolls"]:
                needed.append("troll-arrow")  # a blow leaves a troll unharmed
            for mechanic in ("barrier", "troll-arrow", "orc-arrow"):
                if mechanic not in needed and any(w and used(w, mechanic) for w in wins.values()):
                    if not any(search(game, alone.data, seed, (mechanic,)) for seed in SEARCH_SEEDS):
                        needed.append(mechanic)
            # An arrow shot on a map whose only monsters are of one kind was shot at that kind.
            needed = [m for m in needed if not (m == "troll-arrow" and row["trolls"] == 0)
                      and not (m == "orc-arrow" and row["orcs"] == 0)]
            row["needed"] = [m for m in MECHANICS if m in needed or m in row["needed"]]
            row["wins"] = {str(seed): (count_moves(w) if w else None) for seed, w in wins.items()}
        if "deaths" in old:
            row["deaths"] = old["deaths"]
        else:
            row["deaths"] = {name: [players.play_map(game, alone.data, seed, name == "careful")[0]
                                    for seed in PLAYER_SEEDS] for name in players.PLAYERS}
    finally:
        alone.remove()
    return row


def static_row(data, campaign, sections, n):
    """What the map's cells and settings tell without playing it."""
    own = settings(sections, n)
    facts = static_facts(map_rows(data, campaign, own["filename"]), own.get("objective", ""))
    looks = [name for name, key in (("night", "night"), ("rain", "rainy"), ("clouds", "cloudy"),
                                    ("picture", "map-picture")) if key in own and own[key] != "0"]
    ghosts = [own.get("orc-ghost", "0"), own.get("troll-ghost", "0")]
    if "1" in ghosts:
        looks.append("see-through")
    if "2" in ghosts:
        looks.append("invisible")
    looks += [look for look in ("invisible walls", "barrier at start") if facts[look]]
    return {
        "key": map_key(data, campaign, sections, n),
        "file": own["filename"],
        "objective": own.get("objective", ""),
        "orcs": facts["orcs"], "trolls": facts["trolls"],
        "looks": [l for l in LOOKS if l in looks],
        "needed": [m for m in STATIC_MECHANICS if facts[m]],
    }


def rate(outcomes):
    return outcomes.count("lost") / len(outcomes)


def shortest(row):
    found = [v for v in row["wins"].values() if v]
    return min(found) if found else None


def render(data, measures):
    lines = ["# The campaigns, measured", "",
             "Written by `tests/e2e/scripts/campaigns.py --measure` from the maps, the win search",
             "(`find_moves.py`) and the scripted players (`players.py`); do not edit by hand.",
             f"Shortest win: the moves of the win the search finds with the seeds {', '.join(map(str, SEARCH_SEEDS))}",
             "(each step, blow, arrow, barrier and wait is one; - where it finds none). Death rates:",
             f"the share of {len(PLAYER_SEEDS)} games (seeds {PLAYER_SEEDS[0]} to {PLAYER_SEEDS[-1]}) "
             "that the simple and the careful player lose, monsters moving.",
             "Needed: the mechanics without which the map cannot be won.", ""]
    for campaign in campaigns(data):
        rows = measures.get(campaign, [])
        total = sum(shortest(r) or 0 for r in rows)
        worst = max((rate(r["deaths"]["careful"]) for r in rows), default=0)
        lines += [f"## {campaign}", "",
                  f"{len(rows)} maps; the shortest wins add up to {total} moves; the highest careful "
                  f"death rate is {100 * worst:.0f}%.", "",
                  "| map | file | objective | monsters | looks | needed | shortest win per seed | "
                  "simple dies | careful dies |",
                  "|---|---|---|---|---|---|---|---|---|"]
        for n, r in enumerate(rows, start=1):
            monsters = ", ".join(f"{count} {kind}{'s' if count > 1 else ''}"
                                 for count, kind in ((r["orcs"], "orc"), (r["trolls"], "troll")) if count) or "none"
            wins = " / ".join(str(v) if v else "-" for v in r["wins"].values())
            lines.append(f"| {n} | {r['file']} | {r['objective']} | {monsters} | {', '.join(r['looks']) or '-'} | "
                         f"{', '.join(MECHANIC_NAMES[m] for m in r['needed']) or '-'} | {wins} | "
                         f"{100 * rate(r['deaths']['simple']):.0f}% | {100 * rate(r['deaths']['careful']):.0f}% |")
        lines.append("")
    return "\n".join(lines)


def tally(measures):
    counts = {}
    for rows in measures.values():
        for r in rows:
            for name in ([MECHANIC_NAMES[m] for m in r["needed"]] + ["objective " + r["objective"]] +
                         ["look " + l for l in r["looks"]]):
                counts[name] = counts.get(name, 0) + 1
    wanted = ([MECHANIC_NAMES[m] for m in MECHANICS] + ["objective " + o for o in OBJECTIVES] +
              ["look " + l for l in LOOKS if l != "invisible"])
    return {name: counts.get(name, 0) for name in wanted}, counts.get("look invisible", 0)


def rising_faults(rows, order):
    """Where the maps, in the order given, fall by more than the dip allowed."""
    faults = []
    longest, deadliest = 0, 0.0
    for n in order:
        r = rows[n - 1]
        moves, deaths = shortest(r), rate(r["deaths"]["careful"])
        if moves is None:
            faults.append(f"map {n} ({r['file']}): no win found")
            continue
        if moves < longest * (1 - DIP_MOVES):
            faults.append(f"map {n} ({r['file']}): its shortest win, {moves} moves, falls more than "
                          f"{100 * DIP_MOVES:.0f}% below the longest before it, {longest}")
        if deaths < deadliest - DIP_DEATHS:
            faults.append(f"map {n} ({r['file']}): its careful death rate, {100 * deaths:.0f}%, falls more than "
                          f"{100 * DIP_DEATHS:.0f} points below the highest before it, {100 * deadliest:.0f}%")
        # No cliff: no map more than twice as long, or as deadly, as the worst before it;
        # where no game was lost before, one lost game in the seeds is the first step.
        if longest and moves > 2 * longest:
            faults.append(f"map {n} ({r['file']}): its shortest win, {moves} moves, is more than twice "
                          f"the longest before it, {longest}")
        first_step = 1 / len(PLAYER_SEEDS)
        if deaths > max(2 * deadliest, first_step) + 1e-9:
            faults.append(f"map {n} ({r['file']}): its careful death rate, {100 * deaths:.0f}%, is more than "
                          + (f"double the highest before it, {100 * deadliest:.0f}%" if deadliest else
                             f"one game in {len(PLAYER_SEEDS)}, and none was lost before it"))
        longest, deadliest = max(longest, moves), max(deadliest, deaths)
    return faults


def load():
    if not os.path.exists(MEASURES):
        return {"code": None, "campaigns": {}}
    with open(MEASURES, encoding="utf-8") as f:
        return json.load(f)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--at-least", type=int, default=0,
                        help="each mechanic, objective and look on at least this many maps")
    parser.add_argument("--not-yet", default="",
                        help="names of the tally (comma-separated) known to be on fewer maps; "
                             "the check fails when one of them has reached --at-least")
    parser.add_argument("--rising")
    parser.add_argument("--order")
    parser.add_argument("--replay-seeds", type=int, default=0)
    args = parser.parse_args()
    stored = load()
    code = code_hash()
    lists = {c: read_script(args.data, c) for c in campaigns(args.data) if c != "custom"}

    if args.measure:
        same = {part: stored["code"] and stored["code"].get(part) == code[part] for part in code}
        measures, jobs = {}, []
        for campaign, sections in lists.items():
            before = {r["key"]: r for r in stored["campaigns"].get(campaign, [])}
            measures[campaign] = []
            for n in range(1, len(sections) + 1):
                row = before.get(map_key(args.data, campaign, sections, n), {})
                kept = {k: row[k] for k, part in (("wins", "search"), ("deaths", "players")) if row and same[part]}
                if "wins" in kept:
                    kept["needed"] = row["needed"]
                measures[campaign].append(row if len(kept) == 3 else None)
                if len(kept) < 3:
                    jobs.append((args.game, args.data, campaign, n, kept))
        with ProcessPoolExecutor(args.jobs) as pool:
            for job, row in zip(jobs, pool.map(measure_map, jobs)):
                measures[job[2]][job[3] - 1] = row
                print(f"{job[2]} map {job[3]} ({row['file']}): needs {row['needed']}, wins {row['wins']}, "
                      f"careful {rate(row['deaths']['careful']):.2f}", flush=True)
        with open(MEASURES, "w", encoding="utf-8") as f:
            json.dump({"code": code, "campaigns": measures}, f, indent=1)
            f.write("\n")
        with open(TABLE, "w", encoding="utf-8") as f:
            f.write(render(args.data, measures))
        return

    faults = []
    measures = stored["campaigns"]
    if stored["code"] != code:
        faults.append("the measuring code changed since the maps were measured")
    for campaign, sections in lists.items():
        rows = measures.get(campaign, [])
        if len(rows) != len(sections):
            faults.append(f"{campaign}: {len(sections)} maps, {len(rows)} measured")
            continue
        for n, r in enumerate(rows, start=1):
            now = static_row(args.data, campaign, sections, n)
            if r["key"] != now["key"]:
                faults.append(f"{campaign} map {n}: the map or its settings changed since it was measured")
            elif any(r[k] != now[k] for k in ("file", "objective", "orcs", "trolls", "looks")) or \
                    [m for m in r["needed"] if m in STATIC_MECHANICS] != now["needed"]:
                faults.append(f"{campaign} map {n}: what its cells and settings tell is not what was stored")
    with open(TABLE, encoding="utf-8") as f:
        if f.read() != render(args.data, measures):
            faults.append("docs/campaigns.md is not the table of the measured results")
    counts, invisible = tally(measures)
    print("maps on which each is needed or used: " + ", ".join(f"{k} {v}" for k, v in counts.items()))
    if invisible:
        faults.append(f"{invisible} maps have an invisible monster (orc-ghost or troll-ghost 2)")
    not_yet = [n.strip() for n in args.not_yet.split(",") if n.strip()]
    unknown = [n for n in not_yet if n not in counts]
    if unknown:
        faults.append(f"--not-yet names what the tally does not count: {', '.join(unknown)}")
    short = [k for k, v in counts.items() if v < args.at_least and k not in not_yet]
    if short:
        faults.append(f"on fewer than {args.at_least} maps: {', '.join(short)}")
    met = [k for k in not_yet if counts.get(k, 0) >= args.at_least]
    if met:
        faults.append(f"now on {args.at_least} maps or more, no longer to be listed in --not-yet: {', '.join(met)}")
    print(f"on fewer than {args.at_least} maps, as stated: {', '.join(not_yet) or 'none'}")
    if args.rising:
        rows = measures.get(args.rising, [])
        order = [int(n) for n in args.order.split(",")] if args.order else range(1, len(rows) + 1)
        found = rising_faults(rows, order)
        print(f"{args.rising} in the order {','.join(map(str, order))}: " +
              ("difficulty rises" if not found else "does not rise:\n  " + "\n  ".join(found)))
        faults += found
    if args.replay_seeds:
        for campaign, sections in lists.items():
            for n, r in enumerate(measures.get(campaign, []), start=1):
                alone = OneMap(args.data, campaign, sections, n)
                try:
                    for seed in PLAYER_SEEDS[:args.replay_seeds]:
                        got = players.play_map(args.game, alone.data, seed, True)[0]
                        if got != r["deaths"]["careful"][seed - PLAYER_SEEDS[0]]:
                            faults.append(f"{campaign} map {n}: the careful player {got} with seed {seed}, "
                                          f"measured {r['deaths']['careful'][seed - PLAYER_SEEDS[0]]}")
                finally:
                    alone.remove()
    if faults:
        print("\n".join(faults))
        sys.exit(1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Measures the custom maps as the setup starts them: each with the tileset
custom/defaults.txt gives it (the first of the list otherwise), kill 'em all, day, no
rain, no clouds.

    custom_maps.py --game RUNEWARD --data DATA_DIR [--jobs 4] [--objective killer] [MAP ...]

Each map is played as map 1 of a campaign of its own, made in a copy of the data
directory, with the win search (find_moves.py, seeds 11, 12, 13) and the scripted
players (players.py, seeds 1 to 12), as campaigns.py measures the campaigns' maps; it
prints a table of the shortest wins and the death rates. The results are not kept: the
custom maps are no campaign, and the player may play them with other settings.
"""

import argparse
import os
import shutil
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor, as_completed

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import campaigns  # noqa: E402

# The campaign the custom maps are played in, beside the others in the copy.
PLAYED = "custmeas"


def read_items(path):
    with open(path, encoding="latin-1") as f:
        return [line.strip() for line in f if line.strip()]


def custom_lists(data):
    items = read_items(os.path.join(data, "custom", "custom.txt"))
    cut = items.index("--------")
    return items[:cut], [t for t in items[cut + 1:] if t != "--------"]


def default_tilesets(data):
    path = os.path.join(data, "custom", "defaults.txt")
    found = {}
    if os.path.exists(path):
        for line in read_items(path):
            name, _, tileset = line.partition(",")
            found[name.strip().lower()] = tileset.strip()
    return found


def make_data(data, maps, objective):
    """A copy of the data directory with one more campaign playing the custom maps."""
    work = tempfile.mkdtemp(prefix="custom-maps-")
    copy = os.path.join(work, "data")
    shutil.copytree(data, copy)
    played = os.path.join(copy, PLAYED)
    shutil.copytree(os.path.join(copy, "custom"), played)
    for name in ("highscr.bsp", "high.txt"):
        shutil.copy(os.path.join(copy, "tutorial", name), played)
    _, tilesets = custom_lists(data)
    defaults = default_tilesets(data)
    script = ""
    for n, name in enumerate(maps, start=1):
        script += (f"[MAP{n}]\r\nfilename, {name}\r\ntileset, {defaults.get(name.lower(), tilesets[0])}\r\n"
                   f"objective, {objective}\r\nscreen-won, winner1\r\nscreen-lost, loser1\r\n[/MAP{n}]\r\n")
    with open(os.path.join(played, "local.dat"), "w", newline="") as f:
        f.write(script)
    with open(os.path.join(copy, "global.dat"), "a", newline="") as f:
        f.write(f"{PLAYED}, Custom Maps Measured\r\n")
    return work, copy


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--objective", default="killer")
    parser.add_argument("maps", nargs="*")
    args = parser.parse_args()
    listed, _ = custom_lists(args.data)
    maps = args.maps or listed
    work, copy = make_data(args.data, maps, args.objective)
    print("| map | monsters | needed | shortest win per seed | simple dies | careful dies |")
    print("|---|---|---|---|---|---|", flush=True)
    try:
        jobs = [(args.game, copy, PLAYED, n, {}) for n in range(1, len(maps) + 1)]
        with ProcessPoolExecutor(args.jobs) as pool:
            for done in as_completed([pool.submit(campaigns.measure_map, job) for job in jobs]):
                print(row_text(done.result()), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def row_text(r):
    monsters = f"{r['orcs']} orcs, {r['trolls']} trolls"
    wins = " / ".join(str(v) if v else "-" for v in r["wins"].values())
    return (f"| {r['file']} | {monsters} | {', '.join(r['needed']) or '-'} | {wins} | "
            f"{100 * campaigns.rate(r['deaths']['simple']):.0f}% | "
            f"{100 * campaigns.rate(r['deaths']['careful']):.0f}% |")

if __name__ == "__main__":
    main()

"""A campaign's map set up to be played on its own: a copy of the data directory whose
campaign list holds only that campaign and whose script holds only that map, with the
settings it plays with (the tileset, objective and pictures it keeps from the maps
before it, and its own), and the moves that lead from the intro to its start.
"""

import os
import re
import shutil
import tempfile

KEPT = ("filename", "tileset", "objective", "screen-won", "screen-lost")

# From the intro through the selector's first campaign to the start of its first map.
PREFIX = """> idle
> tap Enter
> frames 1
> idle
> tap Enter
> frames 3
> tap Enter
> frames 5
"""


def read_script(data, campaign):
    with open(os.path.join(data, campaign, "local.dat"), encoding="latin-1") as f:
        return sections(f.read())


def sections(script):
    """The settings lines of each section, in order."""
    found = re.findall(r"\[MAP(\d+)\](.*?)\[/MAP\1\]", script, re.S)
    return [[line.strip() for line in body.splitlines() if line.strip()] for _, body in found]


def one_map_script(all_sections, n):
    kept = {}
    for lines in all_sections[:n - 1]:
        for line in lines:
            key = line.split(",", 1)[0].strip().lower()
            if key in KEPT:
                kept[key] = line
    own = all_sections[n - 1]
    lines = [kept[k] for k in KEPT if k in kept and not any(l.lower().startswith(k) for l in own)] + own
    return "[MAP1]\r\n" + "".join(line + "\r\n" for line in lines) + "[/MAP1]\r\n"


def settings(all_sections, n):
    """The map's settings as it plays them, key (lower case) to value ("" for none)."""
    found = {}
    for line in one_map_script(all_sections, n).splitlines()[1:-1]:
        key, _, value = line.partition(",")
        found[key.strip().lower()] = value.strip()
    return found


class OneMap:
    """A data directory that plays map n of the campaign alone; remove() when done."""

    def __init__(self, data, campaign, all_sections, n):
        self.work = tempfile.mkdtemp(prefix="one-map-")
        self.data = os.path.join(self.work, "data")
        shutil.copytree(data, self.data)
        with open(os.path.join(self.data, "global.dat"), "w", newline="") as f:
            f.write(f"{campaign}, One Map\r\n")
        with open(os.path.join(self.data, campaign, "local.dat"), "w", newline="") as f:
            f.write(one_map_script(all_sections, n))

    def remove(self):
        shutil.rmtree(self.work, ignore_errors=True)

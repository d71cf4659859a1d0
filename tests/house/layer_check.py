#!/usr/bin/env python3
"""Holds the code to its layers: a file of src/ or tools/ includes only from its own layer
or the layers below it. Prints every include that points upward, with its file and line,
and exits 1 when there is one.

    layer_check.py [--root DIR] [--show]

--show prints the layers and how many includes each takes from each layer below it.
"""
import argparse
import collections
import pathlib
import re
import sys

# From the bottom. Folders of one rank (the hosts) may include one another.
LAYERS = [
    ("platform", ["src/platform"]),
    ("state", ["src/state"]),
    ("graphics", ["src/graphics"]),
    ("screens", ["src/screens"]),
    ("world", ["src/world"]),
    ("flow", ["src/flow"]),
    ("campaign", ["src/campaign"]),
    ("audio", ["src/audio"]),
    ("program", ["src/program"]),
    ("editor", ["src/editor"]),
    ("hosts", ["src/hosts"]),
    ("tools", ["tools"]),
]
# screens and world stand side by side: neither includes the other.
APART = {("screens", "world"), ("world", "screens")}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative):
    """The rank and name of the layer a path (relative to the repository) belongs to."""
    for rank, (name, folders) in enumerate(LAYERS):
        for folder in folders:
            if relative == folder or relative.startswith(folder + "/"):
                return rank, name
    return None


def resolve(root, including, target):
    """The repository path of an included file: beside the including file, under src/, or
    under tools/ (the include folders of the build)."""
    for base in (including.parent, root / "src", root / "tools"):
        candidate = base / target
        if candidate.is_file():
            return candidate.resolve().relative_to(root).as_posix()
    return None


def check(root):
    upward = []
    counts = collections.Counter()
    for path in sorted(root.glob("src/**/*")) + sorted(root.glob("tools/**/*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        own = layer_of(relative)
        if own is None:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(root, path, match.group(1))
            if target is None:
                continue
            theirs = layer_of(target)
            if theirs is None:
                continue
            counts[(own[1], theirs[1])] += 1
            if theirs[0] > own[0] or (own[1], theirs[1]) in APART:
                upward.append(f"{relative}:{number}: {own[1]} includes {target} ({theirs[1]})")
    return upward, counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2])
    parser.add_argument("--show", action="store_true")
    args = parser.parse_args()
    root = pathlib.Path(args.root).resolve()
    upward, counts = check(root)
    if args.show:
        for name, _ in LAYERS:
            below = [f"{other} {counts[(name, other)]}" for other, _ in LAYERS
                     if other != name and counts[(name, other)]]
            print(f"{name}: {', '.join(below) if below else 'nothing below'}")
    for finding in upward:
        print(finding)
    total = sum(counts.values())
    print(f"{total} includes between the layers' files, {len(upward)} pointing upward")
    return 1 if upward else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when an include points up the game's layers.

The order comes from the command line, lowest layer first; layers joined by a comma share a tier
and may not use one another:

    tools/check_layers.py ROOT engine panels services board ads,cashout screens app

With --within LAYER the tiers are the folders of src/LAYER/ instead, and only that layer's own
includes are checked (its tests may use all of it):

    tools/check_layers.py --within engine ROOT util,platform async core ...

A file of src/<layer>/ may include its own layer and the layers below it. A test of
tests/<layer>/ may include the same, its own layer's test files, the shared helpers at the top of
tests/support/, and the helpers of tests/support/<layer>/ for its own layer or one below it. A
helper under tests/support/<layer>/ keeps the rules of that layer. Each fault is printed as
"path:line: error: ..." and the exit status is 1 when there was one.
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".in"}


class Layers:
    def __init__(self, tiers, within=None):
        self.within = within
        self.tier = {}
        self.lowest = tiers[0].split(",")[0]
        for index, group in enumerate(tiers):
            for name in group.split(","):
                if not name or name in self.tier:
                    raise SystemExit(f"check_layers: bad layer order {' '.join(tiers)}")
                self.tier[name] = index
        self.order = " < ".join(" | ".join(group.split(",")) for group in tiers)
        self.kind = "layer" if within is None else f"tier of {within}"

    def may_use(self, user, used):
        return user == used or self.tier[used] < self.tier[user]

    def why_not(self, user, used):
        if self.tier[used] == self.tier[user]:
            return f"{user} and {used} share a tier and may not use each other"
        return f"{user} sits below {used} and may not use it"


def zone_of(path, root, layers):
    """Where a file lives: (kind, layer), kind being src, tests, support, or None outside."""
    try:
        parts = path.relative_to(root).parts
    except ValueError:
        return None, None
    if layers.within is not None:
        if len(parts) >= 4 and parts[:2] == ("src", layers.within) and parts[2] in layers.tier:
            return "src", parts[2]
        return None, None
    if len(parts) >= 3 and parts[0] == "src" and parts[1] in layers.tier:
        return "src", parts[1]
    if len(parts) >= 2 and parts[0] == "tests":
        if parts[1] == "support":
            if len(parts) >= 4 and parts[2] in layers.tier:
                return "support", parts[2]
            return "support", None
        if len(parts) >= 3 and parts[1] in layers.tier:
            return "tests", parts[1]
    return None, None


def resolve(including, kind, bracket, name, root):
    """The file an include names, searched the way the compiler does; None when outside the tree."""
    candidates = []
    if bracket == '"':
        candidates.append(including.parent / name)
    if kind in ("tests", "support"):
        candidates.append(root / "tests" / name)
    candidates.append(root / "src" / name)
    for candidate in candidates:
        if candidate.is_file():
            return candidate.resolve()
    # A header generated into the build tree (ads/BuildSettings.h) belongs to the layer it names.
    first = pathlib.PurePosixPath(name).parts[0] if name else ""
    if (root / "src" / first).is_dir():
        return (root / "src" / name).resolve()
    return None


def fault(kind, layer, used_kind, used_layer, layers):
    """Why a file of (kind, layer) may not include one of (used_kind, used_layer), or None."""
    # The shared test helpers at the top of tests/support/ may use the lowest layer alone.
    user = layer if layer is not None else layers.lowest
    if kind == "src" and used_kind != "src":
        return "the game's code includes test code"
    if used_kind == "tests" and (kind != "tests" or used_layer != layer):
        return f"only the tests of {used_layer} may include tests/{used_layer}/"
    if used_kind == "support" and used_layer is None:
        return None
    if not layers.may_use(user, used_layer):
        return layers.why_not(user, used_layer)
    return None


def check(root, layers):
    problems = []
    base = root / "src" if layers.within is None else root / "src" / layers.within
    for directory in sorted(p for p in base.iterdir() if p.is_dir()):
        if directory.name not in layers.tier:
            place = directory.relative_to(root)
            problems.append(f"{place}: error: not a {layers.kind} of the order {layers.order}")
    files = [p for top in ("src", "tests") for p in (root / top).rglob("*")]
    for path in sorted(p for p in files if p.suffix in SOURCE_SUFFIXES and p.is_file()):
        path = path.resolve()
        kind, layer = zone_of(path, root, layers)
        if kind is None:
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            target = resolve(path, kind, bracket, name, root)
            if target is None:
                continue
            used_kind, used_layer = zone_of(target, root, layers)
            if used_kind is None:
                continue
            reason = fault(kind, layer, used_kind, used_layer, layers)
            if reason:
                closing = ">" if bracket == "<" else '"'
                problems.append(
                    f"{path.relative_to(root)}:{number}: error: includes {bracket}{name}{closing}"
                    f" ({target.relative_to(root)}): {reason}"
                )
    return problems


def main(argv):
    within = None
    if len(argv) >= 3 and argv[1] == "--within":
        within = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print("usage: check_layers.py [--within LAYER] ROOT LAYER... "
              "(lowest first, tier-mates joined by commas)", file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    layers = Layers(argv[2:], within)
    problems = check(root, layers)
    order = "layer order" if within is None else f"order of {within}'s tiers"
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the {order}, lowest first: {layers.order}")
        return 1
    print(f"every include keeps the {order} {layers.order}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

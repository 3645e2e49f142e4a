#!/usr/bin/python3
"""Writes the panel and game prefabs (assets/UIPrefabs, assets/GamePrefabs) from tools/prefabs/.

Usage: tools/make_prefabs.py [--check]

--check writes nothing: it names every prefab that is missing, differs from what the generator
makes (a hand edit or a forgotten run), or is not made by the generator, and exits 1 if any is.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # ctest runs this in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from prefabs import ASSETS, kit  # noqa: E402

ASSETS_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets")
FOLDERS = ("UIPrefabs", "GamePrefabs")


def generated():
    out = {}
    for module in ASSETS:
        address = module.ADDRESS
        if address in out:
            raise SystemExit(f"{address} is made by two modules")
        if address.split("/")[0] not in FOLDERS or not address.endswith(".prefab"):
            raise SystemExit(f"{module.__name__}: {address} is not a prefab in {' or '.join(FOLDERS)}")
        out[address] = kit.to_text(module.build())
    return out


def on_disk():
    found = set()
    for folder in FOLDERS:
        for name in sorted(os.listdir(os.path.join(ASSETS_DIR, folder))):
            if name.endswith(".prefab"):
                found.add(f"{folder}/{name}")
    return found


def read(address):
    try:
        with open(os.path.join(ASSETS_DIR, address), encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="write nothing; fail naming stale or missing files")
    args = ap.parse_args()
    files = generated()
    if args.check:
        faults = []
        for address, text in files.items():
            current = read(address)
            if current is None:
                faults.append(f"missing: assets/{address}")
            elif current != text:
                faults.append(f"stale: assets/{address} differs from what tools/prefabs makes")
        for address in sorted(on_disk() - set(files)):
            faults.append(f"not generated: assets/{address} has no module in tools/prefabs")
        for fault in faults:
            print(fault, file=sys.stderr)
        if faults:
            print("run tools/make_prefabs.py and commit its output (see tools/README.md)", file=sys.stderr)
            return 1
        print(f"{len(files)} prefabs up to date")
        return 0
    for address, text in files.items():
        if read(address) != text:
            with open(os.path.join(ASSETS_DIR, address), "w", encoding="utf-8") as f:
                f.write(text)
            print(f"wrote assets/{address}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

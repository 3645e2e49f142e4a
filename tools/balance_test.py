#!/usr/bin/python3
"""The balance report end to end on a few short sessions of the given game: it writes every plot
its README embeds, says how it was made, comes out byte for byte the same when made again, and
refuses bad arguments with its usage, writing nothing.

    tools/balance_test.py GAME
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BALANCE = ROOT / "tools" / "balance.py"
PLOTS = ["win-rate.png", "time-per-level.png", "endless-picks.png", "popups-per-minute.png", "economy.png"]
# Two minutes of game time take both players through level 1 on these seeds.
SHORT = ["--runs", "2", "--seed", "3", "--minutes", "2", "--jobs", "4"]

BAD = [
    ["--runs", "0"],
    ["--runs", "many"],
    ["--runs", "-2"],
    ["--seed", "1e3"],
    ["--minutes", "0"],
    ["--jobs", "0"],
    ["--colour", "red"],
]


def balance(args):
    return subprocess.run([sys.executable, str(BALANCE)] + args, capture_output=True, text=True, timeout=300)


def main():
    game = sys.argv[1]
    faults = []
    with tempfile.TemporaryDirectory(prefix="stockroom-balance-test-") as tmp:
        tmp = Path(tmp)
        for args in BAD:
            run = balance(args + ["--binary", game, "--out", str(tmp / "bad")])
            if run.returncode != 2 or "usage: scripts/balance" not in run.stderr or (tmp / "bad").exists():
                faults.append(f"{args}: status {run.returncode}, wrote {(tmp / 'bad').exists()}\n{run.stderr}")

        first = balance(SHORT + ["--binary", game, "--out", str(tmp / "a")])
        if first.returncode != 0:
            faults.append(f"the short report failed, status {first.returncode}:\n{first.stderr}")
        else:
            readme = (tmp / "a" / "README.md").read_text()
            if "`scripts/balance --runs 2 --seed 3 --minutes 2`" not in readme:
                faults.append("the README does not say how it was made")
            for plot in PLOTS:
                if f"]({plot})" not in readme or not (tmp / "a" / plot).read_bytes().startswith(b"\x89PNG"):
                    faults.append(f"{plot} is missing or not embedded")
            for level in (1,):
                row = re.search(rf"^\| {level} \| greedy \| (\d+) / (\d+) \|", readme, re.M)
                if row is None or int(row.group(2)) == 0:
                    faults.append(f"no decided board of level {level} for the greedy player")

            again = balance(SHORT + ["--binary", game, "--out", str(tmp / "b")])
            names = sorted(p.name for p in (tmp / "a").iterdir())
            if again.returncode != 0 or names != sorted(p.name for p in (tmp / "b").iterdir()):
                faults.append(f"the second report differs in its files:\n{again.stderr}")
            else:
                for name in names:
                    if (tmp / "a" / name).read_bytes() != (tmp / "b" / name).read_bytes():
                        faults.append(f"{name} differs between two runs with the same arguments")
    for fault in faults:
        print("FAIL", fault)
    if not faults:
        print("ok   the balance report: plots, how it was made, the same twice, bad arguments refused")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

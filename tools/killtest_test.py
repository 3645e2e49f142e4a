#!/usr/bin/env python3
"""The kill test's own checks: it must pass a game that keeps every write and report the faults
of one that does not, run against the stand-in of tests/fixtures/killtest/fake_game.py."""

import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
KILLTEST = ROOT / "tools" / "killtest.py"
FAKE = ROOT / "tests" / "fixtures" / "killtest" / "fake_game.py"

CASES = [
    # mode, exit status, texts the output must hold
    ("sound", 0, ["runs 6, first starts 0, losses 0, crashes 0, seed 7"]),
    ("late", 1, ["losses 6", "the first fault in detail", "  lost    'Steps'"]),
    ("damaged", 1, ["losses 6", "the store was moved aside as damaged: prefs.db.corrupt-"]),
]


def main():
    failures = 0
    for mode, status, texts in CASES:
        run = subprocess.run([sys.executable, str(KILLTEST), "6", "--game", str(FAKE), "--seed", "7",
                              "--max-frames", "400", "--jobs", "2"],
                             env={**os.environ, "KILLTEST_FAKE": mode}, capture_output=True, text=True,
                             timeout=120)
        missing = [t for t in texts if t not in run.stdout]
        if run.returncode != status or missing:
            failures += 1
            print(f"FAIL {mode}: status {run.returncode} (want {status}), missing {missing}\n"
                  f"{run.stdout}{run.stderr}")
        else:
            print(f"ok   {mode}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Cases of tools/bench_table.py on Google Benchmark JSON written here: one row per benchmark and
argument, each ratio against the right baseline."""

import json
import pathlib
import re
import subprocess
import sys
import tempfile

TABLE = pathlib.Path(__file__).with_name("bench_table.py")


def run(name, ms, label="", run_name=None, **extra):
    return {"name": name, "run_name": run_name or name, "run_type": "iteration", "real_time": ms * 1000,
            "time_unit": "us", "label": label, **extra}


def median(run_name, ms, label=""):
    return {**run(run_name + "_median", ms, label, run_name), "run_type": "aggregate", "aggregate_name": "median"}


BENCHMARKS = [
    # Arguments are benchmarks of their own.
    run("BM_EndlessBoardFrame/0", 2.0),
    run("BM_EndlessBoardFrame/1000", 8.0),
    # A baseline with the same arguments pairs argument by argument; one without them pairs with all.
    run("BM_Awaiters/8", 1.0, "vs BM_Floor"),
    run("BM_Awaiters/256", 6.0, "vs BM_Floor"),
    run("BM_Floor/8", 0.5),
    run("BM_Floor/256", 2.0),
    run("BM_Lines/1048576", 3.0, "vs BM_Plain"),
    run("BM_Plain", 1.5),
    # How a benchmark ran is no part of its name.
    run("BM_Cold/iterations:20/real_time", 40.0, "vs BM_Minimal", items_per_second=12.5),
    run("BM_Minimal/iterations:20/real_time", 10.0),
    # Repetitions show their median, whatever order the runs come in.
    run("BM_SetInt/repeats:3", 9.0, "vs BM_Raw"),
    median("BM_SetInt/repeats:3", 3.0, "vs BM_Raw"),
    {**median("BM_SetInt/repeats:3", 99.0), "aggregate_name": "mean", "name": "BM_SetInt/repeats:3_mean"},
    run("BM_SetInt/repeats:3", 7.0, "vs BM_Raw"),
    median("BM_Raw/repeats:3", 1.0),
    {"name": "BM_Broken/4", "run_name": "BM_Broken/4", "run_type": "iteration", "error_occurred": True,
     "error_message": "no window"},
]

# benchmark -> (time, baseline, ratio, counters); the program column is "bench_x" throughout.
WANTED = {
    "BM_EndlessBoardFrame/0": ("2.000 ms", "", "", ""),
    "BM_EndlessBoardFrame/1000": ("8.000 ms", "", "", ""),
    "BM_Awaiters/8": ("1.000 ms", "BM_Floor/8", "2.00x", ""),
    "BM_Awaiters/256": ("6.000 ms", "BM_Floor/256", "3.00x", ""),
    "BM_Floor/8": ("0.500 ms", "", "", ""),
    "BM_Floor/256": ("2.000 ms", "", "", ""),
    "BM_Lines/1048576": ("3.000 ms", "BM_Plain", "2.00x", ""),
    "BM_Plain": ("1.500 ms", "", "", ""),
    "BM_Cold": ("40.000 ms", "BM_Minimal", "4.00x", "items_per_second 12.5"),
    "BM_Minimal": ("10.000 ms", "", "", ""),
    "BM_SetInt": ("3.000 ms", "BM_Raw", "3.00x", ""),
    "BM_Raw": ("1.000 ms", "", "", ""),
    "BM_Broken/4": ("failed", "", "", "no window"),
}


def rows(output):
    """The table's rows by benchmark, each cell found by the header's column starts."""
    lines = output.splitlines()
    starts = [m.start() for m in re.finditer(r"\S+( \S+)*", lines[0])]
    table = {}
    for line in lines[2:]:
        cells = [line[a:b].strip() for a, b in zip(starts, starts[1:] + [len(line)])]
        table[cells[1]] = cells
    return table


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "bench_x.json"
        path.write_text(json.dumps({"context": {}, "benchmarks": BENCHMARKS}))
        # A program whose benchmarks a filter left out writes an empty file, and adds no rows.
        empty = pathlib.Path(folder) / "bench_y.json"
        empty.write_text("")
        result = subprocess.run([sys.executable, TABLE, str(empty), str(path)], capture_output=True, text=True,
                                check=False)
    if result.returncode != 0:
        print(f"FAIL: bench_table.py exited with {result.returncode}\n{result.stderr}")
        return 1
    table = rows(result.stdout)
    failures = 0
    if list(table) != list(WANTED):
        failures += 1
        print(f"FAIL: rows {list(table)}, wanted {list(WANTED)}")
    for name, (time, base, ratio, counters) in WANTED.items():
        cells = table.get(name)
        if cells is None:
            continue
        got = (cells[0], cells[2], cells[3], cells[5], cells[6])
        if got != ("bench_x", time, base, ratio, counters):
            failures += 1
            print(f"FAIL {name}: {got}, wanted {('bench_x', time, base, ratio, counters)}")
    if failures:
        print(result.stdout)
        return 1
    print(f"{len(WANTED)} rows as they should be")
    return 0


if __name__ == "__main__":
    sys.exit(main())

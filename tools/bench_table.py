#!/usr/bin/env python3
"""Prints one table from Google Benchmark JSON files: each figure, its baseline and the ratio.

A benchmark names its baseline in its label ("vs BM_Other"), a benchmark of the same program run
in the same session. Repeated benchmarks are shown by their median."""
import json
import sys

UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def figures(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    by_name = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run.get("run_name", run["name"]).split("/")[0]
        if run.get("error_occurred"):
            by_name[name] = {"ms": None, "label": run.get("error_message", "failed"), "counters": {}}
            continue
        counters = {k: v for k, v in run.items()
                    if isinstance(v, (int, float)) and k not in (
                        "family_index", "per_family_instance_index", "repetitions", "repetition_index",
                        "threads", "iterations", "real_time", "cpu_time")}
        by_name[name] = {"ms": run["real_time"] * UNITS[run["time_unit"]], "label": run.get("label", ""),
                         "counters": counters}
    return by_name


def show(ms):
    if ms is None:
        return "failed"
    return f"{ms:.3f} ms" if ms >= 0.01 else f"{ms * 1000:.3f} us"


def main(paths):
    rows = [("program", "benchmark", "time", "baseline", "baseline time", "ratio", "counters")]
    for path in paths:
        program = path.rsplit("/", 1)[-1].removesuffix(".json")
        found = figures(path)
        for name, fig in found.items():
            label = fig["label"]
            base = label[3:].strip() if label.startswith("vs ") else ""
            base_ms = found.get(base, {}).get("ms") if base else None
            ratio = f"{fig['ms'] / base_ms:.2f}x" if fig["ms"] and base_ms else ""
            counters = ", ".join(f"{k} {v:.4g}" for k, v in fig["counters"].items())
            if label and not base:
                counters = ", ".join(filter(None, [label, counters]))
            rows.append((program, name, show(fig["ms"]), base, show(base_ms) if base else "", ratio, counters))
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for n, row in enumerate(rows):
        print("  ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())
        if n == 0:
            print("  ".join("-" * w for w in widths))


if __name__ == "__main__":
    main(sys.argv[1:])

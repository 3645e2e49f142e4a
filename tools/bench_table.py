#!/usr/bin/env python3
"""Prints one table from Google Benchmark JSON files: each figure, its baseline and the ratio.

Each benchmark keeps its arguments in its name (`BM_EndlessBoardFrame/0` and `/1000` are two rows);
what Google Benchmark appends for how it ran (`iterations:20`, `repeats:5`, `real_time`, ...) is
dropped. A benchmark names its baseline in its label ("vs BM_Other"), a benchmark of the same
program run in the same session: with the same arguments when the baseline has them, else the
baseline without arguments. Repeated benchmarks are shown by their median."""
import json
import sys

UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
# The parts of a run's name that say how it ran, not what it measured.
RUN_SETTINGS = ("iterations:", "repeats:", "threads:", "min_time:", "min_warmup_time:")
TIME_KINDS = ("real_time", "manual_time", "process_time")


def benchmark_name(run):
    """The run's name with its arguments, without the settings it ran under."""
    parts = run.get("run_name", run["name"]).split("/")
    return "/".join([parts[0]] + [p for p in parts[1:] if not p.startswith(RUN_SETTINGS) and p not in TIME_KINDS])


def figures(path):
    with open(path) as f:
        text = f.read()
    # A program none of whose benchmarks a filter matched writes nothing at all.
    runs = json.loads(text)["benchmarks"] if text.strip() else []
    by_name = {}
    medians = set()
    for run in runs:
        name = benchmark_name(run)
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") != "median":
                continue
            medians.add(name)
        elif name in medians:
            continue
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


def baseline(name, label, found):
    """The benchmark the label names, given the arguments of `name` when it has a run with them."""
    if not label.startswith("vs "):
        return ""
    base = label[3:].strip()
    arguments = name.partition("/")[2]
    if arguments and "/" not in base and f"{base}/{arguments}" in found:
        return f"{base}/{arguments}"
    return base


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
            base = baseline(name, label, found)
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

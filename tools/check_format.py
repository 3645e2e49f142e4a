#!/usr/bin/env python3
"""Fails when a tracked C++ file of src/, tests/, bench/ or tools/ is not as .clang-format lays it out.

Usage: check_format.py [ROOT] [--jobs N]

Each file that differs is named (`path:line:col: error: code should be clang-formatted`), then the
command that formats them. A file git marks `linguist-generated` or `linguist-vendored` in
.gitattributes is left alone: it is not ours to lay out. The JavaScript of EM_JS blocks sits
between `// clang-format off` and `// clang-format on`, which clang-format keeps as it is.
Needs git and Debian 12's clang-format (14): another version lays some lines out differently."""

import argparse
import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys

FOLDERS = ("src", "tests", "bench", "tools")
SUFFIXES = (".cpp", ".h", ".hpp")
# One clang-format process per batch: starting one per file would cost more than the formatting.
BATCH = 16


def tracked_sources(root):
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", *FOLDERS],
                            capture_output=True, text=True, check=True).stdout
    files = [f for f in listed.split("\0") if f.endswith(SUFFIXES)]
    if not files:
        return []
    marks = subprocess.run(["git", "-C", root, "check-attr", "-z", "--stdin", "linguist-generated",
                            "linguist-vendored"],
                           input="\0".join(files), capture_output=True, text=True, check=True).stdout
    fields = marks.split("\0")
    skipped = {fields[i] for i in range(0, len(fields) - 2, 3) if fields[i + 2] in ("set", "true")}
    return [f for f in files if f not in skipped]


def check(root, batch):
    result = subprocess.run(["clang-format", "--dry-run", "-Werror", "--style=file", *batch],
                            cwd=root, capture_output=True, text=True, check=False)
    return result.returncode, result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    if shutil.which("clang-format") is None:
        print("check_format: clang-format is not installed (scripts/bootstrap installs it)", file=sys.stderr)
        return 2
    try:
        files = tracked_sources(str(args.root))
    except (OSError, subprocess.CalledProcessError) as error:
        print(f"check_format: cannot list the tracked files of {args.root}: {error}", file=sys.stderr)
        return 2
    batches = [files[i:i + BATCH] for i in range(0, len(files), BATCH)]
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        results = list(pool.map(lambda b: check(str(args.root), b), batches))
    # A whole file out of shape gives one error per token: each file's first place says enough.
    failing = {}
    for (status, text), batch in zip(results, batches):
        if status == 0:
            continue
        errors = [line for line in text.splitlines() if ": error: " in line]
        for line in errors:
            path = line.split(":", 1)[0]
            first, count = failing.get(path, (line, 0))
            failing[path] = (first, count + 1)
        if not errors:
            print(text, end="")
            failing.update({path: (f"{path}: error: clang-format failed", 1) for path in batch})
    for path in sorted(failing):
        first, count = failing[path]
        print(first + (f" (and {count - 1} more place(s))" if count > 1 else ""))
    if failing:
        print(f"{len(failing)} of {len(files)} file(s) differ from .clang-format; format them with:")
        print("  clang-format -i " + " ".join(sorted(failing)))
        return 1
    print(f"{len(files)} file(s) formatted as .clang-format says")
    return 0


if __name__ == "__main__":
    sys.exit(main())

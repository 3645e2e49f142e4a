#!/usr/bin/env python3
"""Runs clang-tidy, as .clang-tidy configures it, over our files of a build's compile database.

Usage: check_tidy.py BUILD_DIR [--jobs N] [--cache DIR] [--root ROOT]

Files run in parallel. A file's result is kept in the cache (~/.cache/stockroom-tidy, or
$XDG_CACHE_HOME/stockroom-tidy), keyed by a hash of its preprocessed text (every header it
includes, as clang sees it), its compile command, the configuration that applies to it and the
versions of clang-tidy and clang: a file none of those changed for is not checked again, so a run
after a small edit costs little more than preprocessing. Every finding is printed once, also when
many files include the header it is in; any finding fails the run. The last line gives the files
checked, those read from the cache and the CPU seconds spent.
Needs clang-tidy and clang from Debian 12 (scripts/bootstrap installs them)."""

import argparse
import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile

FOLDERS = ("src", "tests", "bench", "tools")
DIAGNOSTIC = re.compile(r"^\S.*:\d+:\d+: (warning|error): ")


# Stands for the checkout's own path in cache keys and kept output.
ROOT_MARK = b"<checkout>"


def cache_home():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return pathlib.Path(base) / "stockroom-tidy"


def tool_identity():
    versions = [subprocess.run([tool, "--version"], capture_output=True, text=True, check=True).stdout
                for tool in ("clang-tidy", "clang++")]
    return "\n".join(versions)


def configs_for(path, root):
    """The text of every .clang-tidy from the file's folder up to the root, nearest first."""
    texts = []
    folder = path.parent
    while True:
        config = folder / ".clang-tidy"
        if config.is_file():
            texts.append(f"{config}\n{config.read_text()}")
        if folder == root or folder == folder.parent:
            return texts
        folder = folder.parent


def compile_arguments(entry):
    """The entry's compiler arguments without the compiler, the output and `-c`."""
    args = entry["arguments"][1:] if "arguments" in entry else shlex.split(entry["command"])[1:]
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c" and not arg.startswith("-o"):
            kept.append(arg)
    return kept


def cache_key(entry, root, identity):
    args = compile_arguments(entry)
    source = pathlib.Path(entry["file"])
    # clang preprocesses as clang-tidy parses: the branches it takes are the ones it checks.
    preprocessed = subprocess.run(["clang++", *[a for a in args if a != entry["file"]], "-E", "-o", "-",
                                   entry["file"]], cwd=entry["directory"], capture_output=True, check=False)
    if preprocessed.returncode != 0:
        return None
    # Where the checkout lies is no part of the key, so that a fresh clone (as CI makes) finds what
    # another checkout of the same sources already checked.
    here = str(root).encode()
    digest = hashlib.sha256()
    for part in (identity, str(source), "\0".join(args), *configs_for(source, root)):
        digest.update(part.encode().replace(here, ROOT_MARK) + b"\0")
    digest.update(preprocessed.stdout.replace(here, ROOT_MARK))
    return digest.hexdigest()


def tidy(entry, build_dir):
    result = subprocess.run(["clang-tidy", "-p", str(build_dir), "--quiet", entry["file"]],
                            capture_output=True, text=True, check=False)
    output = result.stdout
    if result.returncode != 0 and not any(DIAGNOSTIC.match(line) for line in output.splitlines()):
        output += result.stderr or f"{entry['file']}: error: clang-tidy exited with {result.returncode}\n"
    return {"status": result.returncode, "output": output}


def store(cache, key, result):
    cache.mkdir(parents=True, exist_ok=True)
    with tempfile.NamedTemporaryFile("w", dir=cache, delete=False, suffix=".tmp") as out:
        json.dump(result, out)
    os.replace(out.name, cache / f"{key}.json")


def check(entry, build_dir, root, identity, cache):
    key = cache_key(entry, root, identity)
    hit = cache / f"{key}.json" if key else None
    if hit is not None and hit.is_file():
        try:
            kept = json.loads(hit.read_text())
            kept["output"] = kept["output"].replace(ROOT_MARK.decode(), str(root))
            return kept, True
        except (OSError, ValueError, KeyError, AttributeError):
            pass
    result = tidy(entry, build_dir)
    # A run that ended without a finding to show for it (a crash, no memory) may go another way
    # next time: it is not kept.
    found = any(DIAGNOSTIC.match(line) for line in result["output"].splitlines())
    if key and (result["status"] == 0 or found):
        store(cache, key, {**result, "output": result["output"].replace(str(root), ROOT_MARK.decode())})
    return result, False


def findings(output):
    """The output split into findings, each its diagnostic line and the notes and source under it."""
    blocks = []
    for line in output.splitlines():
        if DIAGNOSTIC.match(line) or not blocks:
            blocks.append([])
        blocks[-1].append(line)
    return ["\n".join(block) for block in blocks if block]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", type=pathlib.Path)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--cache", type=pathlib.Path, default=cache_home())
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                        help="the source tree whose src, tests, bench and tools are checked")
    args = parser.parse_args()
    root = args.root.resolve()
    for tool in ("clang-tidy", "clang++"):
        if shutil.which(tool) is None:
            print(f"check_tidy: {tool} is not installed (scripts/bootstrap installs it)", file=sys.stderr)
            return 2
    database = args.build_dir / "compile_commands.json"
    try:
        entries = json.loads(database.read_text())
    except (OSError, ValueError) as error:
        print(f"check_tidy: cannot read {database}: {error}", file=sys.stderr)
        return 2
    ours = [root / folder for folder in FOLDERS]
    entries = [e for e in entries if any(pathlib.Path(e["file"]).resolve().is_relative_to(f) for f in ours)]
    identity = tool_identity()
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        results = list(pool.map(lambda e: check(e, args.build_dir.resolve(), root, identity, args.cache),
                                entries))
    seen = set()
    failed = 0
    for result, _ in results:
        if result["status"] != 0 or result["output"].strip():
            failed += 1
        for finding in findings(result["output"]):
            if finding not in seen:
                seen.add(finding)
                print(finding)
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    cached = sum(1 for _, hit in results if hit)
    summary = (f"{len(entries)} file(s) checked, {cached} from the cache, "
               f"{usage.ru_utime + usage.ru_stime:.0f} CPU s")
    if failed:
        print(f"check_tidy: {len(seen)} finding(s) in {failed} file(s); {summary}")
        return 1
    print(f"check_tidy: no findings; {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Cases of tools/check_tidy.py on a two-file tree: a finding fails the run and is named, an
unchanged file comes from the cache, and a changed header or configuration checks it again."""

import json
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).resolve().with_name("check_tidy.py")
CONFIG = "Checks: '-*,bugprone-sizeof-expression'\nWarningsAsErrors: '*'\nHeaderFilterRegex: '/src/'\n"
CLEAN = "#pragma once\ninline unsigned long Size() { return sizeof(int); }\n"
FAULTY = "#pragma once\ninline unsigned long Size() { return sizeof(sizeof(int)); }\n"


def make_tree(root, header):
    (root / "src").mkdir()
    (root / "other").mkdir()
    (root / ".clang-tidy").write_text(CONFIG)
    (root / "src" / "Size.h").write_text(header)
    (root / "src" / "Main.cpp").write_text('#include "Size.h"\nint main() { return static_cast<int>(Size()); }\n')
    # Outside the checked folders: its finding must not show.
    (root / "other" / "Skipped.cpp").write_text("unsigned long F() { return sizeof(sizeof(int)); }\n")
    build = root / "build"
    build.mkdir()
    build.joinpath("compile_commands.json").write_text(json.dumps([
        {"directory": str(build), "file": str(root / name), "arguments": ["c++", "-std=c++20", "-c", str(root / name),
                                                                      "-o", "x.o"]}
        for name in ("src/Main.cpp", "other/Skipped.cpp")]))
    return build


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as elsewhere:
        root = pathlib.Path(folder)
        cache = pathlib.Path(elsewhere) / "cache"
        build = make_tree(root, CLEAN)

        def run(case, status, cached, named, root=root, build=build):
            result = subprocess.run([sys.executable, CHECKER, str(build), "--root", str(root), "--jobs", "2",
                                     "--cache", str(cache)], capture_output=True, text=True, check=False)
            last = result.stdout.strip().splitlines()[-1] if result.stdout.strip() else ""
            found = [line for line in result.stdout.splitlines() if "[bugprone-sizeof-expression" in line]
            ok = (result.returncode == status and f"1 file(s) checked, {cached} from the cache" in last
                  and len(found) == len(named) and all(n in f for n, f in zip(named, found)))
            if not ok:
                failures.append(f"{case}: status {result.returncode}, wanted {status}\n{result.stdout}{result.stderr}")

        run("a clean file", 0, 0, [])
        run("the same file again", 0, 1, [])
        (root / "src" / "Size.h").write_text(FAULTY)
        run("its header changed", 1, 0, ["src/Size.h:2:"])
        run("the finding again", 1, 1, ["src/Size.h:2:"])
        # The same sources checked out elsewhere, as CI's fresh clone is: found in the cache, and the
        # finding named at the new place.
        clone = pathlib.Path(elsewhere) / "clone"
        clone.mkdir()
        run("a checkout elsewhere", 1, 1, [f"{clone}/src/Size.h:2:"], root=clone, build=make_tree(clone, FAULTY))
        (root / ".clang-tidy").write_text(CONFIG.replace("sizeof-expression", "use-after-move"))
        run("the configuration changed", 0, 0, [])
    for failure in failures:
        print("FAIL " + failure)
    if not failures:
        print("check_tidy finds, names, caches and checks again as it should")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Cases of tools/check_format.py on a small git tree: which files it names and which it leaves."""

import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CHECKER = HERE / "check_format.py"
UNFORMATTED = "int  f( ){return 1;}\n"

# (path, text, tracked, named by the checker)
FILES = [
    ("src/a/Good.cpp", "int f() {\n    return 1;\n}\n", True, False),
    ("src/a/Bad.cpp", UNFORMATTED, True, True),
    ("tests/a/Bad.h", "#pragma once\n" + UNFORMATTED, True, True),
    # The JavaScript of an EM_JS block keeps its own layout between the guards.
    ("src/a/Guarded.cpp",
     "// clang-format off\nEM_JS(void, Go, (), {\n  if(x){y()}\n});\n// clang-format on\n", True, False),
    ("src/a/Made.h", UNFORMATTED, True, False),  # marked generated
    ("src/a/Theirs.hpp", UNFORMATTED, True, False),  # marked vendored
    ("docs/Example.cpp", UNFORMATTED, True, False),  # outside the checked folders
    ("src/a/Loose.cpp", UNFORMATTED, False, False),  # not tracked
    ("src/a/notes.txt", UNFORMATTED, True, False),
]
ATTRIBUTES = "src/a/Made.h linguist-generated\nsrc/a/Theirs.hpp linguist-vendored=true\n"


def git(root, *args):
    subprocess.run(["git", "-C", root, *args], check=True, capture_output=True)


def main():
    with tempfile.TemporaryDirectory() as root:
        git(root, "init", "-q")
        shutil.copy(HERE.parent / ".clang-format", root)
        (pathlib.Path(root) / ".gitattributes").write_text(ATTRIBUTES)
        for path, text, tracked, _ in FILES:
            file = pathlib.Path(root) / path
            file.parent.mkdir(parents=True, exist_ok=True)
            file.write_text(text)
            if tracked:
                git(root, "add", path)
        result = subprocess.run([sys.executable, CHECKER, root, "--jobs", "2"], capture_output=True, text=True,
                                check=False)
    named = {line.split(":", 1)[0] for line in result.stdout.splitlines() if ": error: " in line}
    wanted = {path for path, _, _, flagged in FILES if flagged}
    fix = [line for line in result.stdout.splitlines() if line.strip().startswith("clang-format -i ")]
    if result.returncode != 1 or named != wanted or fix != ["  clang-format -i " + " ".join(sorted(wanted))]:
        print(f"FAIL: status {result.returncode}, named {sorted(named)}, wanted {sorted(wanted)}")
        print(result.stdout + result.stderr)
        return 1
    print(f"check_format names {len(wanted)} file(s) and leaves {len(FILES) - len(wanted)} alone, as it should")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Cases of tools/check_portability.py: what it must find, and what it must leave alone."""

import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).with_name("check_portability.py")

# (file under the temporary root, its text, the faults expected as (line, word in the message)).
CASES = [
    ("src/board/A.cpp", "void F() {\n    ::fork();\n}\n", [(2, "fork()")]),
    ("src/board/A.cpp", "int x = std::raise(2);\nif (p) kill(pid, 9);\n", [(1, "raise()"), (2, "kill()")]),
    ("src/board/A.cpp", '#include <unistd.h>\n#include <sys/wait.h>\n#include "board/Unistd.h"\n', [(1, "<unistd.h>"), (2, "<sys/wait.h>")]),
    ("src/screens/A.cpp", 'auto exe = read_symlink("/proc/self/exe");\n', [(1, '"/proc/"')]),
    ("src/cashout/A.cpp", 'const char* opener =\n    R"(run\nxdg-open here)";\n', [(3, '"xdg-open"')]),
    ("src/engine/audio/A.cpp", "return dlopen(name, 0);\n", [(1, "dlopen()")]),
    # Members, other namespaces, our own declarations, comments and unrelated strings are no calls.
    ("src/board/A.cpp", "tween.kill();\nptr->wait();\nfoo::signal(1);\nbool poll(int timeout);\n", []),
    ("src/board/A.cpp", "long ms = 60'000;\nchar q = '\\'';\nint p = fork();\n", [(3, "fork()")]),
    ("src/board/A.cpp", '// fork() and /proc/ in a comment\n/* waitpid(pid)\n   #include <unistd.h> */\nauto s = "kill(1)";\n', []),
    # The platform and web view layers may; an allowlisted name stays allowed in its file only.
    ("src/engine/platform/A.cpp", '#include <unistd.h>\nint p = fork();\nauto e = "/proc/self/exe";\n', []),
    ("src/engine/webview/A.cpp", "::waitpid(pid, nullptr, 0);\n", []),
    ("src/app/App.cpp", "#include <csignal>\nstd::signal(SIGINT, OnStop);\n", []),
    ("src/app/Other.cpp", "#include <csignal>\nstd::signal(SIGINT, OnStop);\n", [(1, "<csignal>"), (2, "signal()")]),
    ("src/app/App.cpp", "::fork();\n", [(1, "fork()")]),
]


def run(relative, text):
    with tempfile.TemporaryDirectory() as root:
        path = pathlib.Path(root) / relative
        path.parent.mkdir(parents=True)
        path.write_text(text)
        result = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True, check=False)
        return result.returncode, result.stdout.splitlines()


def main():
    failures = 0
    for relative, text, expected in CASES:
        status, lines = run(relative, text)
        ok = status == (1 if expected else 0) and len(lines) == len(expected)
        for (line, word), printed in zip(expected, lines):
            ok = ok and printed.startswith(f"{relative}:{line}: error: ") and word in printed
        if not ok:
            failures += 1
            print(f"FAIL {relative} {text!r}: status {status}, printed {lines}, wanted {expected}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

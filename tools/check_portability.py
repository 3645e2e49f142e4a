#!/usr/bin/env python3
"""Fails when game code outside the platform layer makes a call that only desktop Linux has.

    tools/check_portability.py ROOT

Everything under ROOT/src is read except src/engine/platform and src/engine/webview, the two
places that hold this port's platform code (docs/android.md says what replaces them on Android).
Comments are skipped; string literals are searched for paths and helper programs only. What counts
as desktop-only, and why none of it carries over to an Android app:

- processes: fork, vfork, the exec family, posix_spawn, wait/waitpid, kill, setpgid, prctl
  (an app cannot start helper programs; Android may kill its process at any time);
- POSIX signals: signal, sigaction, sigprocmask, pthread_sigmask, raise, <csignal>
  (the app's lifecycle arrives as SDL events, not as SIGTERM);
- raw descriptors and system calls: <unistd.h>, <poll.h>, <fcntl.h>, <sys/...>, <linux/...>,
  syscall, pipe, pipe2, dup2, poll, usleep (std::thread, std::filesystem and SDL do this portably);
- getrandom and <sys/random.h> (missing before API 28; the platform layer picks the source);
- dynamic loading: dlopen, dlsym, dlclose, <dlfcn.h>;
- the user database: getpwuid, getpwuid_r, getpwnam, <pwd.h> (apps have no home directory);
- /proc paths (/proc/self/exe names the Android runtime, not the game);
- the desktop's helpers: xdg-open and the other xdg-* programs.

A file may keep a name the allowlist below gives it, with the reason written beside it. Each fault
is printed as "path:line: error: ..." and the exit status is 1 when there was one.
"""

import bisect
import pathlib
import re
import sys

EXEMPT_DIRS = ("src/engine/platform", "src/engine/webview")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".in"}

CALLS = {
    "fork", "vfork", "execl", "execlp", "execle", "execv", "execve", "execvp", "execvpe", "fexecve",
    "posix_spawn", "posix_spawnp", "wait", "waitpid", "waitid", "kill", "setpgid", "prctl",
    "signal", "sigaction", "sigprocmask", "pthread_sigmask", "raise",
    "syscall", "pipe", "pipe2", "dup2", "poll", "usleep",
    "getrandom",
    "dlopen", "dlsym", "dlclose",
    "getpwuid", "getpwuid_r", "getpwnam",
}  # fmt: skip
HEADERS = re.compile(
    r"^(unistd\.h|poll\.h|fcntl\.h|signal\.h|csignal|spawn\.h|dlfcn\.h|pwd\.h|sys/.*|linux/.*)$"
)
STRINGS = re.compile(r"/proc/|\bxdg-[a-z]+")

# Desktop-only names some files keep, each with its reason.
ALLOWED = {
    # The desktop executable stops cleanly on SIGINT and SIGTERM; its automation channel reads
    # standard input. On Android SDL's activity is the entry, the lifecycle comes as SDL events and
    # there is no standard input, so these stay with the desktop entry instead of growing a
    # platform interface that only one platform would implement.
    "src/app/App.cpp": {"signal", "<csignal>", "<unistd.h>"},
    "src/app/LineReader.cpp": {"poll", "<poll.h>", "<unistd.h>"},
}

CALL_KEYWORDS = {"return", "else", "throw", "co_return", "case", "do"}
CALL = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")


def split_code(text):
    """The text with comments and string contents blanked (lines kept), and the literals with lines."""
    code = []
    literals = []
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            code.append("\n" * text.count("\n", i, end))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2 : open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            literals.append((line, text[open_paren + 1 : end]))
            line += text.count("\n", i, end)
            code.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # A quote after a letter or digit is a digit separator (60'000) or a prefix (u8'x').
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                literals.append((line, text[i + 1 : j]))
            code.append(c + c)
            i = j + 1 if j < n and text[j] == c else j
        else:
            if c == "\n":
                line += 1
            code.append(c)
            i += 1
    return "".join(code), literals


def is_free_call(code, start):
    """True when the name at `start` is called as a free function, ::name or std::name."""
    before = code[:start].rstrip()
    if before.endswith(".") or before.endswith("->"):
        return False
    if before.endswith("::"):
        qualifier = re.search(r"(\w*)\s*::$", before).group(1)
        return qualifier in ("", "std")
    # A name after a type ("bool poll(") declares a function of our own; after a keyword it is called.
    word = re.search(r"(\w+)$", before)
    return word is None or word.group(1) in CALL_KEYWORDS


def faults_in(path, relative):
    text = path.read_text(encoding="utf-8", errors="replace")
    code, literals = split_code(text)
    allowed = ALLOWED.get(relative, set())
    found = []
    for number, line in enumerate(code.split("\n"), 1):
        header = INCLUDE.match(line)
        if header and HEADERS.match(header.group(1)) and f"<{header.group(1)}>" not in allowed:
            found.append((number, f"<{header.group(1)}> is desktop-only"))
    newlines = [m.start() for m in re.finditer("\n", code)]
    for match in CALL.finditer(code):
        name = match.group(1)
        if name in CALLS and name not in allowed and is_free_call(code, match.start()):
            number = bisect.bisect_left(newlines, match.start()) + 1
            found.append((number, f"{name}() is desktop-only"))
    for number, literal in literals:
        for hit in STRINGS.finditer(literal):
            if hit.group(0) not in allowed:
                number_here = number + literal.count("\n", 0, hit.start())
                found.append((number_here, f'"{hit.group(0)}" is desktop-only'))
    return [f"{relative}:{number}: error: {what} outside {' and '.join(EXEMPT_DIRS)}" for number, what in sorted(found)]


def main(argv):
    if len(argv) != 2:
        print(__doc__.splitlines()[2].strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    faults = []
    for path in sorted((root / "src").rglob("*")):
        relative = path.relative_to(root).as_posix()
        if path.suffix not in SOURCE_SUFFIXES or any(relative.startswith(d + "/") for d in EXEMPT_DIRS):
            continue
        faults.extend(faults_in(path, relative))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

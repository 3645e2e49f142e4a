#!/usr/bin/env python3
"""Installs the game into a temporary root and starts the installed copy headless.

    tools/check_install.py --build-dir build/dev       # `cmake --install` into <tmp>/usr
    tools/check_install.py --deb stockroom_0.1_amd64.deb  # `dpkg-deb -x` into <tmp>

Either way the real system is left alone. The installed tree must hold the executable, its assets
in share/stockroom/assets (with the privacy page, naming what the game stores), a desktop entry that desktop-file-validate accepts, AppStream metainfo
in share/metainfo that `appstreamcli validate` accepts, naming the desktop entry and the version,
every hicolor icon at its size, and our licence, the Debian copyright file (in its
machine-readable format) and the licences of what we ship from others in share/doc/stockroom; a
package must also depend on the runtime
libraries and recommend chromium, and the executable may not link the libraries it opens only when
needed (SDL2_image, SDL2_mixer, libcurl). Then the installed game prints its version and runs a few
headless frames from an unrelated directory with its data, cache and home in the temporary root,
and must exit 0 and leave a PNG screenshot. Each fault is printed; the exit status is 1 when there
was one.
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
LICENCES = ("LICENSE", "copyright", "LICENSE-bootstrap", "CherryBomb-OFL.txt", "Quicksand-OFL.txt")
METAINFO = "com.stockroom.sortgoods.metainfo.xml"
COPYRIGHT_FORMAT = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# Debian's runtime packages of the libraries the executable links.
RUNTIME_PACKAGES = (
    "libsdl2-2.0-0",
    "libsdl2-image-2.0-0",
    "libsdl2-ttf-2.0-0",
    "libsdl2-mixer-2.0-0",
    "libsqlite3-0",
    "libcurl4",
    "libvorbisfile3",
)
# Libraries the game opens only when it needs them (engine::SharedLibrary): linking one would load
# it, and all it links, at every start.
OPENED_AT_RUN_TIME = ("libSDL2_image", "libSDL2_mixer", "libcurl")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Checker:
    def __init__(self):
        self.faults = []

    def expect(self, ok, message):
        if not ok:
            self.faults.append(message)
        return ok


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or not head.startswith(PNG_SIGNATURE) or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def run(args, **kwargs):
    try:
        return subprocess.run(args, capture_output=True, text=True, check=False, **kwargs)
    except FileNotFoundError:
        return subprocess.CompletedProcess(args, 127, "", f"{args[0]} is not installed (scripts/bootstrap installs it)")


def check_package_fields(deb, check):
    fields = run(["dpkg-deb", "-f", deb, "Depends", "Recommends"])
    if not check.expect(fields.returncode == 0, f"dpkg-deb cannot read {deb}: {fields.stderr.strip()}"):
        return
    depends = re.findall(r"^Depends: (.*)$", fields.stdout, re.M)
    recommends = re.findall(r"^Recommends: (.*)$", fields.stdout, re.M)
    names = {re.split(r"[ (]", item.strip())[0] for item in ",".join(depends).split(",") if item.strip()}
    for package in RUNTIME_PACKAGES:
        check.expect(package in names, f"the package does not depend on {package} (Depends: {sorted(names)})")
    check.expect("chromium" in ",".join(recommends), "the package does not recommend chromium")


def check_tree(usr, check):
    exe = os.path.join(usr, "bin", "stockroom")
    check.expect(os.access(exe, os.X_OK), f"{exe} is not an installed executable")
    assets = os.path.join(usr, "share", "stockroom", "assets")
    for name in ("fonts/Quicksand-Bold.ttf", "page/index.html", "privacy/index.html", "scenes"):
        check.expect(os.path.exists(os.path.join(assets, name)), f"the installed assets lack {name}")
    privacy = os.path.join(assets, "privacy", "index.html")
    if os.path.isfile(privacy):
        with open(privacy, encoding="utf-8") as f:
            notice = f.read()
        for stored in ("prefs.db", "events.jsonl", "device_id"):
            check.expect(stored in notice, f"the installed privacy page does not say where {stored} is kept")
    desktop = os.path.join(usr, "share", "applications", "stockroom.desktop")
    if check.expect(os.path.isfile(desktop), f"{desktop} is not installed"):
        valid = run(["desktop-file-validate", desktop])
        check.expect(valid.returncode == 0 and not valid.stdout.strip(), f"desktop-file-validate: {valid.stdout}{valid.stderr}")
        with open(desktop, encoding="utf-8") as f:
            entry = f.read()
        check.expect(re.search(r"^Categories=.*\bGame;", entry, re.M), "the desktop entry is not in the Game category")
    metainfo = os.path.join(usr, "share", "metainfo", METAINFO)
    if check.expect(os.path.isfile(metainfo), f"{metainfo} is not installed"):
        valid = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        check.expect(valid.returncode == 0, f"appstreamcli validate: {valid.stdout}{valid.stderr}")
        with open(metainfo, encoding="utf-8") as f:
            component = f.read()
        check.expect('<launchable type="desktop-id">stockroom.desktop</launchable>' in component,
                     "the metainfo does not launch stockroom.desktop")
        version = re.search(r'<release version="([^"]+)"', component)
        exe_version = run([os.path.join(usr, "bin", "stockroom"), "--version"]).stdout.split()
        check.expect(version is not None and exe_version[-1:] == [version.group(1)],
                     f"the metainfo's latest release is {version and version.group(1)}, the game is {exe_version}")
    copyright = os.path.join(usr, "share", "doc", "stockroom", "copyright")
    if os.path.isfile(copyright):
        with open(copyright, encoding="utf-8") as f:
            check.expect(f.readline().strip() == COPYRIGHT_FORMAT, "share/doc/stockroom/copyright is not in Debian's copyright format")
    for size in ICON_SIZES:
        icon = os.path.join(usr, "share", "icons", "hicolor", f"{size}x{size}", "apps", "stockroom.png")
        actual = png_size(icon) if os.path.isfile(icon) else None
        check.expect(actual == (size, size), f"{icon} is {actual or 'missing'}, wanted a {size}x{size} PNG")
    for name in LICENCES + ("README.md",):
        check.expect(os.path.isfile(os.path.join(usr, "share", "doc", "stockroom", name)), f"share/doc/stockroom lacks {name}")
    return exe


def check_links(exe, check):
    dynamic = run(["readelf", "--dynamic", exe])
    if not check.expect(dynamic.returncode == 0, f"readelf cannot read {exe}: {dynamic.stderr.strip()}"):
        return
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic.stdout)
    for name in OPENED_AT_RUN_TIME:
        linked = [lib for lib in needed if lib.startswith(name)]
        check.expect(not linked, f"the executable links {linked[0] if linked else name}, which it opens only when needed")


def check_runs(exe, root, check):
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(HOME=os.path.join(root, "home"), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    version = run([exe, "--version"], env=env)
    check.expect(
        version.returncode == 0 and re.fullmatch(r"Stockroom \d+(\.\d+)+\n", version.stdout),
        f"--version: status {version.returncode}, printed {version.stdout!r}",
    )
    # An unrelated working directory shows the assets are found from the executable, not from it.
    elsewhere = os.path.join(root, "elsewhere")
    os.makedirs(elsewhere)
    shot = os.path.join(root, "shot.png")
    data = os.path.join(root, "data")
    game = run([exe, "--headless", "--frames", "30", "--screenshot", shot, "--data-dir", data], env=env, cwd=elsewhere, timeout=120)
    check.expect(game.returncode == 0, f"the installed game exited with {game.returncode}:\n{game.stderr}")
    check.expect(os.path.isfile(shot) and png_size(shot) is not None, f"the installed game left no PNG at {shot}")
    check.expect(os.path.isfile(os.path.join(data, "prefs.db")), "the installed game kept no prefs.db in --data-dir")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    source = ap.add_mutually_exclusive_group(required=True)
    source.add_argument("--build-dir", help="a configured and built CMake build tree")
    source.add_argument("--deb", help="a Debian package made by cpack")
    args = ap.parse_args()
    check = Checker()
    with tempfile.TemporaryDirectory(prefix="stockroom-install-") as root:
        if args.build_dir:
            usr = os.path.join(root, "usr")
            installed = run(["cmake", "--install", args.build_dir, "--prefix", usr])
        else:
            usr = os.path.join(root, "usr")
            check_package_fields(args.deb, check)
            installed = run(["dpkg-deb", "-x", args.deb, root])
        if check.expect(installed.returncode == 0, f"installing failed:\n{installed.stdout}{installed.stderr}"):
            exe = check_tree(usr, check)
            check_links(exe, check)
            if not check.faults:
                check_runs(exe, root, check)
    for fault in check.faults:
        print(f"check_install: error: {fault}", file=sys.stderr)
    if not check.faults:
        print(f"check_install: {args.build_dir or args.deb} installs and runs")
    return 1 if check.faults else 0


if __name__ == "__main__":
    sys.exit(main())

"""Copies the game's fonts and their licences out of Debian's font packages.

The copies under assets/fonts/ are committed, so the game and the other art steps only need
this step when the font choice changes.
"""

import gzip
import os
import shutil

from .text import FONT_DIR

# (file in assets/fonts, Debian package, installed path, licence source)
FONTS = [
    (
        "CherryBomb-Regular.otf",
        "fonts-cherrybomb",
        "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf",
        "/usr/share/doc/fonts-cherrybomb/copyright",
    ),
    (
        "Quicksand-Bold.ttf",
        "fonts-quicksand",
        "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
        "/usr/share/doc/fonts-quicksand/copyright",
    ),
]


def _licence_name(font_file):
    return os.path.splitext(font_file)[0].split("-")[0] + "-OFL.txt"


def copy_fonts():
    os.makedirs(FONT_DIR, exist_ok=True)
    missing = [pkg for _, pkg, src, lic in FONTS if not (os.path.exists(src) and os.path.exists(lic))]
    if missing:
        committed = all(os.path.exists(os.path.join(FONT_DIR, name)) for name, *_ in FONTS)
        if committed:
            print(f"fonts: {' '.join(missing)} not installed; keeping the committed copies")
            return
        raise SystemExit(f"fonts: install {' '.join(missing)} (apt-get install -y {' '.join(missing)})")
    for name, pkg, src, lic in FONTS:
        shutil.copyfile(src, os.path.join(FONT_DIR, name))
        opener = gzip.open if lic.endswith(".gz") else open
        with opener(lic, "rb") as fin, open(os.path.join(FONT_DIR, _licence_name(name)), "wb") as fout:
            fout.write(fin.read())
    print(f"fonts: copied {len(FONTS)} fonts with their licences")

"""The desktop icon in dist/linux/icons/: three cola cans on a shelf, the game's three of a kind.

One 512 px design, scaled into each hicolor size the install puts under share/icons/hicolor, and
into the window's own icon in assets/icons/window.png: the game finds its assets from its own
place on every target, while the hicolor set is where the desktop looks, so the window takes a copy
among the assets.
"""

import os
import re

from . import goods
from . import svg as S
from .common import ROOT
from .svg import OUTLINE, p

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
DESIGN = 512
ICON_DIR = os.path.join(ROOT, "dist", "linux", "icons")
# Large enough for a task switcher; the window system scales it down for the title bar.
WINDOW_ICON_SIZE = 128
WINDOW_ICON = os.path.join(ROOT, "assets", "icons", "window.png")


def _embedded(doc, prefix, transform):
    """A whole sprite document as a group of another, its ids renamed so two copies do not clash."""
    rename = lambda text: re.sub(r'(id="|url\(#)([a-z]\d+)', rf"\g<1>{prefix}\g<2>", text)
    return [rename(d) for d in doc.defs], f'<g transform="{transform}">' + rename("".join(doc.body)) + "</g>"


def design():
    s = S.Svg(DESIGN, DESIGN)
    tile = S.rrect(16, 16, 480, 480, 104)
    s.path(tile, s.linear([(0, "#ffcf6e"), (0.5, "#ff9a5c"), (1, "#ff6f91")], 0, 0, 0, 1))
    s.group([p(S.circle(256, 200, 200), s.radial([(0, ("#fff6d0", 0.8)), (1, ("#fff6d0", 0))]))], clip=s.clip(tile))
    s.path(S.rrect(40, 372, 432, 44, 14), "#c7773f", stroke=OUTLINE, sw=10)
    s.path(S.rrect(52, 380, 408, 10, 5), "#e8a060")
    can = goods.cola_can()
    for k, x in enumerate((20, 160, 300)):
        defs, group = _embedded(can, f"k{k}", f"translate({x},198) scale(1.2)")
        s.defs.extend(defs)
        s.add(group)
    star = S.rounded_poly(S.star_points(256, 104, 46, 15, 4), 3)
    s.path(star, "#fff7c2", stroke=OUTLINE, sw=8)
    s.path(tile, stroke=OUTLINE, sw=14)
    return s


def at_size(size):
    base = design()
    s = S.Svg(size, size)
    s.defs = base.defs
    s.add(f'<g transform="scale({S.f(size / DESIGN)})">' + "".join(base.body) + "</g>")
    return s


def paths():
    return [(size, os.path.join(ICON_DIR, f"{size}x{size}.png")) for size in SIZES]


def write_all():
    for size, path in paths():
        S.render(at_size(size), path)
    os.makedirs(os.path.dirname(WINDOW_ICON), exist_ok=True)
    S.render(at_size(WINDOW_ICON_SIZE), WINDOW_ICON)
    return len(SIZES) + 1

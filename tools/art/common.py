"""Shared pieces: the light every picture uses, where assets go, and how builders are run."""

import os

from . import svg as S

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

# Light comes from the upper left: a white stripe on the left, a darker band on the right.
HIGHLIGHT = "#ffffff"
HIGHLIGHT_OPACITY = 0.55


def cyl_shades(x0, x1, y0, y1, colour, band=0.28, hl=True, hl_pos=0.2, hl_w=0.12):
    """Flat cel shading of a round body spanning x0..x1: shadow band on the right, gloss on the left."""
    w = x1 - x0
    out = [S.p(S.rrect(x1 - w * band, y0 - 20, w * band + 20, y1 - y0 + 40, 0), S.darker(colour, 0.22))]
    if hl:
        out.append(
            S.p(
                S.rrect(x0 + w * hl_pos, y0 + 6, w * hl_w, max(1, y1 - y0 - 12), w * hl_w / 2),
                HIGHLIGHT,
                opacity=HIGHLIGHT_OPACITY,
            )
        )
    return out


def build(fn):
    """Runs a sprite builder; builders return a document, or a document and its slicing border."""
    res = fn()
    return res if isinstance(res, tuple) else (res, None)


def out_path(rel):
    return os.path.join(ASSETS, rel)

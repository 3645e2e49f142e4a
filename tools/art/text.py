"""Text turned into SVG path data from the game's own font files.

Drawing glyph outlines ourselves keeps the art independent of whatever fonts the machine has
installed, so the pictures come out the same everywhere.
"""

import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT_DIR = os.path.join(ROOT, "assets", "fonts")
DISPLAY = "CherryBomb-Regular.otf"
BODY = "Quicksand-Bold.ttf"

_cache = {}


def _font(name):
    if name not in _cache:
        path = os.path.join(FONT_DIR, name)
        if not os.path.exists(path):
            raise FileNotFoundError(f"{path} is missing: run tools/make_art.py fonts first")
        tt = TTFont(path)
        _cache[name] = (tt, tt.getGlyphSet(), tt.getBestCmap(), tt["head"].unitsPerEm)
    return _cache[name]


def measure(txt, size, font=DISPLAY, spacing=0.0):
    tt, gs, cmap, upm = _font(font)
    scale = size / upm
    w = 0.0
    for ch in txt:
        g = cmap.get(ord(ch))
        if g is None:
            raise ValueError(f"{font} has no glyph for {ch!r}")
        w += gs[g].width * scale + spacing
    return w - spacing if txt else 0.0


def text_path(txt, size, x, baseline, font=DISPLAY, anchor="middle", spacing=0.0):
    """Path data of `txt` set at `size` px with its baseline at `baseline`."""
    tt, gs, cmap, upm = _font(font)
    scale = size / upm
    width = measure(txt, size, font, spacing)
    if anchor == "middle":
        x -= width / 2
    elif anchor == "end":
        x -= width
    pen = SVGPathPen(gs, ntos=lambda v: "%.2f" % v)
    cursor = x
    for ch in txt:
        g = cmap[ord(ch)]
        tp = TransformPen(pen, (scale, 0, 0, -scale, cursor, baseline))
        gs[g].draw(tp)
        cursor += gs[g].width * scale + spacing
    return pen.getCommands()


def cap_height(size, font=DISPLAY):
    tt, gs, cmap, upm = _font(font)
    os2 = tt["OS/2"]
    ch = getattr(os2, "sCapHeight", 0) or int(upm * 0.7)
    return ch * size / upm


def glyph_runs(txt, size, font=DISPLAY, spacing=0.0):
    """Each character as (path data drawn from x = 0 on baseline 0, advance width)."""
    tt, gs, cmap, upm = _font(font)
    scale = size / upm
    runs = []
    for ch in txt:
        g = cmap.get(ord(ch))
        if g is None:
            raise ValueError(f"{font} has no glyph for {ch!r}")
        pen = SVGPathPen(gs, ntos=lambda v: "%.2f" % v)
        gs[g].draw(TransformPen(pen, (scale, 0, 0, -scale, 0, 0)))
        runs.append((pen.getCommands(), gs[g].width * scale + spacing))
    return runs

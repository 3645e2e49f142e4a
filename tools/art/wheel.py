"""The lucky wheel in assets/ui/: the disc with its eight sectors and bulb rim, the pointer, the hub
and the main menu's round button."""

import math

from . import svg as S
from . import uikit as U
from .svg import OUTLINE, darker, lighter, p

WHITE = "#ffffff"
GOLD = "#ffc21c"

# Sector colours, clockwise from the top; prize pictures and numbers are drawn over them in-game.
SECTORS = ["#ff5a4e", "#ffd23c", "#2f8ef0", "#ff4f9a", "#3fba2e", "#ff8a1c", "#8e4fe0", "#17b892"]
BULBS = 16


def _point(cx, cy, r, degrees):
    """The point at `degrees` clockwise from the top."""
    a = math.radians(degrees)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def _sector(cx, cy, r, start, end):
    x0, y0 = _point(cx, cy, r, start)
    x1, y1 = _point(cx, cy, r, end)
    return f"M{S.f(cx)},{S.f(cy)} L{S.f(x0)},{S.f(y0)} A{S.f(r)},{S.f(r)} 0 0 1 {S.f(x1)},{S.f(y1)} Z"


def wheel_disc():
    size = 720
    c = size / 2
    rim, face = 352, 306
    s = S.Svg(size, size)
    s.path(S.circle(c, c, rim), s.linear([(0, "#ff9f43"), (1, "#cf5c10")], 0, 0, 0, 1), stroke=OUTLINE, sw=7)
    s.path(S.circle(c, c, rim - 14), "none", stroke=lighter("#ff9f43", 0.4), sw=4, opacity=0.7)
    step = 360 / len(SECTORS)
    wedges = []
    for i, colour in enumerate(SECTORS):
        d = _sector(c, c, face, i * step - step / 2, i * step + step / 2)
        wedges.append(p(d, s.linear([(0, lighter(colour, 0.25)), (1, colour)], 0.5, 0, 0.5, 1)))
    face_d = S.circle(c, c, face)
    # The light from the upper left: a soft gloss over the upper half of the face.
    wedges.append(p(S.ellipse(c - 40, c - 150, 190, 110), WHITE, opacity=0.16))
    s.group(wedges, clip=s.clip(face_d))
    for i in range(len(SECTORS)):
        x, y = _point(c, c, face, i * step + step / 2)
        s.path(f"M{S.f(c)},{S.f(c)} L{S.f(x)},{S.f(y)}", stroke=WHITE, sw=7)
    s.path(face_d, stroke=OUTLINE, sw=7)
    for k in range(BULBS):
        x, y = _point(c, c, (rim + face) / 2 + 2, k * 360 / BULBS)
        lit = k % 2 == 0
        s.path(S.circle(x, y, 11), "#fff7c2" if lit else GOLD, stroke=OUTLINE, sw=4)
        if lit:
            s.path(S.circle(x - 3, y - 3, 4), WHITE, opacity=0.9)
    return s


def wheel_hub():
    s = S.Svg(180, 180)
    c = 90
    star = S.rounded_poly(S.star_points(c, c, 80, 56, 8), 6)
    s.path(star, s.linear([(0, "#fff08a"), (1, "#ffb21c")], 0, 0, 0, 1), stroke=OUTLINE, sw=6)
    s.path(S.circle(c, c, 46), s.linear([(0, "#ff7a6e"), (1, "#e8332a")], 0, 0, 0, 1), stroke=OUTLINE, sw=6)
    s.path(S.ellipse(c - 12, c - 22, 20, 9), WHITE, opacity=0.55)
    return s


def wheel_pointer():
    w, h = 130, 170
    s = S.Svg(w, h)
    cx = w / 2
    d = S.rounded_poly([(cx - 50, 22), (cx + 50, 22), (cx, h - 10)], [20, 20, 8])
    s.path(d, OUTLINE, stroke=OUTLINE, sw=10, opacity=0.35, extra='transform="translate(0,7)"')
    s.path(d, s.linear([(0, "#ff7a6e"), (1, "#a81e1e")], 0, 0, 0, 1), stroke=OUTLINE, sw=6)
    s.path(S.circle(cx, 46, 26), s.linear([(0, "#fff08a"), (1, "#ffb21c")], 0, 0, 0, 1), stroke=OUTLINE, sw=5)
    s.path(S.ellipse(cx - 8, 38, 9, 5), WHITE, opacity=0.7)
    return s


def _mini_wheel(s, t):
    """The menu button's glyph: a small wheel with its pointer (100 x 100 box)."""
    step = 360 / len(SECTORS)
    wedges = [p(_sector(50, 54, 36, i * step - step / 2, i * step + step / 2), colour) for i, colour in enumerate(SECTORS)]
    s.path(S.circle(50, 54, 40), OUTLINE, stroke=OUTLINE, sw=8, extra=f'transform="{t}"')
    s.group(wedges, transform=t)
    s.path(S.circle(50, 54, 36), "none", stroke=WHITE, sw=4, extra=f'transform="{t}"')
    s.path(S.circle(50, 54, 9), GOLD, stroke=OUTLINE, sw=4, extra=f'transform="{t}"')
    U.icon(s, S.rounded_poly([(40, 6), (60, 6), (50, 24)], 3), sw=4, transform=t)


def menu_button():
    size = 144
    s = S.Svg(size, size)
    rad = size / 2 - 5
    U.round_button(s, size / 2, size / 2, rad, "pink")
    scale = size / 100 * 0.66
    _mini_wheel(s, f"translate({S.f(size / 2 - 50 * scale)},{S.f(size / 2 - 52 * scale)}) scale({S.f(scale)})")
    return s


SPRITES = [
    ("ui/wheel.png", wheel_disc, "lucky wheel disc: eight sectors clockwise from the top, bulb rim; prizes drawn over it"),
    ("ui/wheel_hub.png", wheel_hub, "lucky wheel centre cap"),
    ("ui/wheel_pointer.png", wheel_pointer, "lucky wheel pointer, tip down"),
    ("ui/btn_wheel.png", menu_button, "lucky wheel (menu button)"),
]

"""Board art in assets/Games101/: shelf plank, cabinet, game background, slot bar and effects."""

import math

from . import svg as S
from . import uikit as U
from .svg import OUTLINE, darker, lighter, p

WOOD_TOP = "#f7c27a"
WOOD_FRONT = "#dc8d48"
WOOD_DARK = "#a85a2a"


def shelf_plank():
    """Plank seen slightly from above: light top face, darker front edge. Only horizontal grain,
    so the middle columns stretch cleanly from two to five columns."""
    w, h = 240, 48
    s = S.Svg(w, h)
    sw = 4.5
    whole = S.rrect(3, 3, w - 6, h - 8, 12)
    top_face = S.rrect(3, 3, w - 6, 22, 10)
    s.path(S.rrect(6, 10, w - 12, h - 10, 12), "#2a1030", opacity=0.18)
    inner = [
        p(S.rrect(0, 0, w, h, 0), s.linear([(0, WOOD_FRONT), (1, darker(WOOD_FRONT, 0.18))], 0, 0, 0, 1)),
        p(top_face, s.linear([(0, lighter(WOOD_TOP, 0.25)), (1, WOOD_TOP)], 0, 0, 0, 1)),
        p("M3,25 H237", stroke=darker(WOOD_FRONT, 0.3), sw=3),
        p("M22,11 H110 M130,15 H200", stroke=darker(WOOD_TOP, 0.12), sw=2.5),
        p("M30,34 H96 M140,36 H214", stroke=darker(WOOD_FRONT, 0.2), sw=2.5),
        p(S.rrect(16, 6, w - 32, 4, 2), "#ffffff", opacity=0.5),
    ]
    s.group(inner, clip=s.clip(whole))
    s.path(whole, stroke=OUTLINE, sw=sw)
    return s, (24, 27, 24, 17)


def shelf_back():
    """Back wall of one shelf bay; sits behind the goods, above the plank."""
    w, h = 120, 120
    s = S.Svg(w, h)
    d = S.rrect(4, 4, w - 8, h - 8, 14)
    s.path(d, "#f4d2a4")
    s.group(
        [
            p(S.rrect(0, 0, w, 18, 0), "#e3b47e", opacity=0.9),
            p(S.rrect(0, 18, w, 6, 0), "#e3b47e", opacity=0.45),
        ],
        clip=s.clip(d),
    )
    s.path(d, stroke=darker("#e3b47e", 0.25), sw=3)
    return s, (24, 30, 24, 24)


def cabinet():
    """Frame around the whole board of rows."""
    w, h = 240, 240
    s = S.Svg(w, h)
    outer = S.rrect(4, 4, w - 8, h - 8, 34)
    inner = S.rrect(26, 26, w - 52, h - 52, 18)
    s.path(outer, s.linear([(0, lighter(WOOD_FRONT, 0.2)), (1, WOOD_DARK)], 0, 0, 0, 1))
    s.group([p(S.rrect(40, 9, w - 80, 7, 3.5), "#ffffff", opacity=0.45)], clip=s.clip(outer))
    s.path(inner, "#fde8c8")
    s.group(
        [p(S.rrect(0, 26, w, 14, 0), "#f1cc9a"), p(S.rrect(0, 40, w, 6, 0), "#f1cc9a", opacity=0.5)],
        clip=s.clip(inner),
    )
    s.path(inner, stroke=darker(WOOD_DARK, 0.3), sw=4)
    s.path(outer, stroke=OUTLINE, sw=6)
    for cx, cy in ((15, 15), (w - 15, 15), (15, h - 15), (w - 15, h - 15)):
        s.path(S.circle(cx, cy, 4.5), "#ffe1a8", stroke=OUTLINE, sw=2.5)
    return s, (48, 48, 48, 48)


def game_background():
    """Full-screen stockroom wall: warm gradient, soft wallpaper diamonds, a floor line at the bottom."""
    w, h = 1080, 2340
    s = S.Svg(w, h)
    s.path(S.rrect(0, 0, w, h, 0), s.linear([(0, "#ffd9a0"), (0.55, "#ffbf8a"), (1, "#ff9f7a")], 0, 0, 0, 1))
    dots = []
    step = 90
    for j in range(0, h // step + 2):
        for i in range(0, w // step + 2):
            cx = i * step + (step / 2 if j % 2 else 0)
            cy = j * step
            dots.append(p(S.rounded_poly([(cx, cy - 14), (cx + 14, cy), (cx, cy + 14), (cx - 14, cy)], 4), "#ffffff"))
    s.group(dots, opacity=0.12)
    s.path(S.rrect(0, 0, w, 220, 0), s.linear([(0, ("#ffffff", 0.35)), (1, ("#ffffff", 0))], 0, 0, 0, 1))
    floor = S.rrect(0, h - 330, w, 330, 0)
    s.path(floor, s.linear([(0, "#c8784a"), (1, "#9a5236")], 0, 0, 0, 1))
    planks = [p(f"M0,{h - 330 + k * 66} H{w}", stroke="#8a4630", sw=4, opacity=0.5) for k in range(1, 5)]
    s.group(planks)
    s.path(S.rrect(0, h - 340, w, 18, 0), "#e89a62", stroke=OUTLINE, sw=5)
    return s


def slot_bar():
    """Tray holding the seven or eight slots."""
    w, h = 300, 180
    s = S.Svg(w, h)
    outer = S.rrect(4, 4, w - 8, h - 8, 44)
    s.path(outer, s.linear([(0, "#9b6cf0"), (1, "#6a3fc8")], 0, 0, 0, 1))
    s.group(
        [
            p(S.rrect(44, 11, w - 88, 9, 4.5), "#ffffff", opacity=0.4),
            p(S.rrect(0, h - 30, w, 30, 0), "#4e2a9c"),
        ],
        clip=s.clip(outer),
    )
    inner = S.rrect(20, 22, w - 40, h - 56, 30)
    s.path(inner, "#3d2177")
    s.group([p(S.rrect(0, 22, w, 12, 0), "#2a1455", opacity=0.8)], clip=s.clip(inner))
    s.path(inner, stroke=OUTLINE, sw=4)
    s.path(outer, stroke=OUTLINE, sw=6)
    return s, (60, 60, 60, 60)


def slot_cell():
    w = h = 128
    s = S.Svg(w, h)
    d = S.rrect(6, 6, w - 12, h - 12, 24)
    s.path(d, s.linear([(0, "#fff1da"), (1, "#f6d9ae")], 0, 0, 0, 1))
    s.group(
        [p(S.rrect(0, 6, w, 12, 0), "#e2b67e", opacity=0.9), p(S.rrect(0, 18, w, 5, 0), "#e2b67e", opacity=0.4)],
        clip=s.clip(d),
    )
    s.path(d, stroke=OUTLINE, sw=4.5)
    return s, (32, 32, 32, 32)


def slot_extra():
    """The eighth slot while locked: a dashed cell with a plus; the lock marker sits on top of it."""
    w = h = 128
    s = S.Svg(w, h)
    d = S.rrect(8, 8, w - 16, h - 16, 24)
    s.path(d, "#ffffff", opacity=0.28)
    s.path(d, stroke="#fff1da", sw=5, extra='stroke-dasharray="14 10"')
    U.stroke_icon(s, "M64,42 V86 M42,64 H86", 10, colour="#ffffff", sw=4)
    return s, None


def burst():
    """Rays and a glow for a bursting triple; meant to be scaled up and faded out."""
    w = h = 256
    s = S.Svg(w, h)
    c = 128
    glow = s.radial([(0, ("#fffbe0", 1)), (0.45, ("#ffe36b", 0.8)), (1, ("#ffb347", 0))])
    rays = []
    for k in range(12):
        a0 = math.radians(k * 30 - 6)
        a1 = math.radians(k * 30 + 6)
        r = 124 if k % 2 == 0 else 96
        rays.append(
            p(
                f"M{c},{c} L{S.f(c + r * math.cos(a0))},{S.f(c + r * math.sin(a0))} "
                f"L{S.f(c + r * math.cos(a1))},{S.f(c + r * math.sin(a1))} Z",
                "#fff3a0",
            )
        )
    s.group(rays, opacity=0.85)
    s.path(S.circle(c, c, 120), glow)
    star = S.rounded_poly(S.star_points(c, c, 56, 22, 4), 3)
    s.path(star, "#ffffff")
    return s


def sparkle():
    w = h = 96
    s = S.Svg(w, h)
    star = S.rounded_poly(S.star_points(48, 48, 44, 12, 4), 2)
    s.path(S.circle(48, 48, 26), s.radial([(0, ("#ffffff", 0.9)), (1, ("#fff3a0", 0))]))
    s.path(star, "#fff7c2", stroke="#ffb020", sw=3)
    s.path(S.rounded_poly(S.star_points(48, 48, 26, 7, 4), 1), "#ffffff")
    return s


ITEMS = [
    ("Games101/shelf.png", shelf_plank, "shelf plank; the top face is the upper half, goods stand on it"),
    ("Games101/shelf_back.png", shelf_back, "back wall of a shelf bay, behind the goods"),
    ("Games101/board_frame.png", cabinet, "frame behind all rows of the board"),
    ("Games101/slot_bar.png", slot_bar, "tray behind the slots"),
    ("Games101/slot_cell.png", slot_cell, "one slot"),
    ("Games101/slot_extra.png", slot_extra, "the eighth slot before it is unlocked (lock marker goes on top)"),
    ("Games101/game_bg.png", game_background, "full-screen game background, portrait 1080 x 2340"),
    ("Games101/burst.png", burst, "triple burst flash; scale up and fade out"),
    ("Games101/sparkle.png", sparkle, "four-point sparkle"),
]

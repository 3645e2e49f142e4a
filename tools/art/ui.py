"""The interface kit in assets/ui/: backgrounds, logo, buttons, icons, bars, windows and badges."""

import math

from PIL import Image

from . import svg as S
from . import uikit as U
from .common import out_path
from .svg import OUTLINE, darker, lighter, p
from .text import DISPLAY, glyph_runs, measure, text_path

WHITE = "#ffffff"


# ---------------------------------------------------------------- icon glyphs (100 x 100 box)


def _calendar(s, t):
    U.icon(s, S.rrect(20, 26, 60, 56, 10), transform=t)
    s.path(S.rrect(20, 26, 60, 18, 8), "#ff5a4e", extra=f'transform="{t}"')
    s.path("M20,44 H80", stroke=OUTLINE, sw=4, extra=f'transform="{t}"')
    for x in (36, 64):
        s.path(S.rrect(x - 4, 16, 8, 18, 4), WHITE, stroke=OUTLINE, sw=4, extra=f'transform="{t}"')
    for i in range(3):
        for j in range(2):
            c = "#ff5a4e" if (i, j) == (2, 1) else "#c9b8d8"
            s.path(S.rrect(29 + i * 15, 51 + j * 14, 11, 9, 2.5), c, extra=f'transform="{t}"')


def _cart(s, t):
    basket = S.rounded_poly([(22, 32), (82, 32), (74, 64), (32, 64)], 5)
    s.path("M10,22 H20 L32,64 L34,72 H74", stroke=OUTLINE, sw=16, extra=f'transform="{t}"')
    s.path("M10,22 H20 L32,64 L34,72 H74", stroke=WHITE, sw=7, extra=f'transform="{t}"')
    U.icon(s, basket, transform=t)
    s.path("M40,40 V56 M52,40 V56 M64,40 V56", stroke="#f2a93b", sw=4, extra=f'transform="{t}"')
    for x in (40, 70):
        U.icon(s, S.circle(x, 82, 7), transform=t)


def _checklist(s, t):
    U.icon(s, S.rrect(22, 18, 56, 68, 9), transform=t)
    s.path(S.rrect(36, 12, 28, 14, 5), "#6fa8ff", stroke=OUTLINE, sw=4, extra=f'transform="{t}"')
    for k, y in enumerate((40, 56, 72)):
        s.path(f"M31,{y} L35,{y + 4} L42,{y - 4}", stroke="#3fba2e", sw=5, extra=f'transform="{t}"')
        s.path(f"M50,{y} H68", stroke="#c9b8d8", sw=5, extra=f'transform="{t}"')


def _wallet(s, t):
    bill = S.rrect(26, 14, 44, 30, 4)
    s.path(bill, "#7ee06a", stroke=OUTLINE, sw=4, extra=f'transform="{t} rotate(-14 48 30)"')
    s.path(text_path("$", 20, 48, 38, font=DISPLAY), "#2a8a20", extra=f'transform="{t} rotate(-14 48 30)"')
    U.icon(s, S.rrect(16, 34, 68, 50, 10), transform=t)
    s.path(S.rrect(16, 34, 68, 12, 6), "#f2a93b", extra=f'transform="{t}"')
    s.path("M16,46 H84", stroke=OUTLINE, sw=4, extra=f'transform="{t}"')
    s.path(S.rrect(58, 52, 30, 20, 8), "#ffd23c", stroke=OUTLINE, sw=4, extra=f'transform="{t}"')
    s.path(S.circle(68, 62, 4), OUTLINE, extra=f'transform="{t}"')


def _gear(s, t):
    pts = []
    teeth = 8
    for k in range(teeth * 4):
        a = math.radians(k * 360 / (teeth * 4) - 90 + 360 / (teeth * 8))
        r = 40 if (k % 4) in (0, 1) else 30
        pts.append((50 + r * math.cos(a), 50 + r * math.sin(a)))
    d = S.rounded_poly(pts, 3) + " " + S.circle(50, 50, 13)
    s.path(d, OUTLINE, stroke=OUTLINE, sw=10, extra=f'transform="{t}"')
    s.path(d, WHITE, extra=f'transform="{t}" fill-rule="evenodd"')


def _close(s, t):
    U.stroke_icon(s, "M28,28 L72,72 M72,28 L28,72", 14, transform=t)


def _back(s, t):
    U.stroke_icon(s, "M72,50 H30 M48,28 L26,50 L48,72", 13, transform=t)


def _undo(s, t):
    U.stroke_icon(s, "M34,38 H60 Q80,38 80,58 Q80,78 60,78 H40", 11, transform=t)
    U.icon(s, S.rounded_poly([(16, 38), (38, 20), (38, 56)], 4), transform=t)


def _shuffle(s, t):
    U.stroke_icon(s, "M16,70 H34 Q46,70 52,52 Q58,32 70,32 H74", 10, transform=t)
    U.stroke_icon(s, "M16,32 H34 Q42,32 46,40 M58,62 Q62,70 70,70 H74", 10, transform=t)
    for y in (32, 70):
        U.icon(s, S.rounded_poly([(72, y - 14), (90, y), (72, y + 14)], 3), transform=t)


def _plus_slot(s, t):
    s.path(S.rrect(18, 22, 54, 54, 12), "#fff1da", stroke=OUTLINE, sw=5, extra=f'transform="{t}"')
    s.path(S.rrect(24, 28, 42, 8, 4), "#e2b67e", extra=f'transform="{t}"')
    s.path(S.circle(72, 72, 18), "#3fba2e", stroke=OUTLINE, sw=5, extra=f'transform="{t}"')
    s.path("M72,63 V81 M63,72 H81", stroke=WHITE, sw=6, extra=f'transform="{t}"')


def _speaker(s, t, on):
    U.icon(s, S.rounded_poly([(18, 40), (34, 40), (54, 22), (54, 78), (34, 60), (18, 60)], 4), transform=t)
    if on:
        U.stroke_icon(s, "M64,38 Q72,50 64,62", 6, sw=4, transform=t)
        U.stroke_icon(s, "M74,28 Q88,50 74,72", 6, sw=4, transform=t)
    else:
        U.stroke_icon(s, "M64,38 L84,62 M84,38 L64,62", 7, colour="#ff5a4e", sw=4, transform=t)


def _note(s, t, on):
    U.stroke_icon(s, "M42,70 V26 L76,18 V62", 7, sw=4, transform=t)
    U.icon(s, S.ellipse(34, 72, 11, 9), transform=t)
    U.icon(s, S.ellipse(68, 64, 11, 9), transform=t)
    if not on:
        U.stroke_icon(s, "M18,18 L84,84", 7, colour="#ff5a4e", sw=4, transform=t)


def _tr(cx, cy, scale):
    """Transform that places the 100 x 100 icon box centred at (cx, cy) with the given scale."""
    return f"translate({S.f(cx - 50 * scale)},{S.f(cy - 50 * scale)}) scale({S.f(scale)})"


# ---------------------------------------------------------------- sprites


def round_icon_button(colour, glyph, size=144):
    def build():
        s = S.Svg(size, size)
        rad = size / 2 - 5
        U.round_button(s, size / 2, size / 2, rad, colour)
        glyph(s, _tr(size / 2, size / 2 - rad * 0.06, size / 100 * 0.62))
        return s

    return build


def play_button():
    w, h = 480, 180
    s = S.Svg(w, h)
    U.button(s, 6, 6, w - 12, h - 12, 60, "green", lip=22)
    label = "PLAY"
    size = 92
    tw = measure(label, size)
    tri = 58
    gap = 24
    x0 = (w - (tw + tri + gap)) / 2
    base = 118
    d = S.rounded_poly([(x0, 52), (x0 + tri, 80), (x0, 108)], 7)
    U.text_shape(s, d, WHITE, sw=10, shadow=False)
    U.text_shape(s, text_path(label, size, x0 + tri + gap, base, anchor="start"), WHITE, sw=11, shadow=False)
    return s


def nine_button(colour):
    def build():
        s = S.Svg(240, 116)
        U.button(s, 4, 4, 232, 108, 36, colour, lip=14)
        return s, (48, 40, 48, 40)

    return build


def logo():
    w, h = 960, 360
    s = S.Svg(w, h)
    txt = "Stockroom"
    size = 156
    runs = glyph_runs(txt, size, spacing=-2)
    total = sum(a for _, a in runs)
    radius = 1300.0
    cx, base = w / 2, 232
    placed = []
    x = -total / 2
    for d, adv in runs:
        mid = x + adv / 2
        theta = mid / radius
        px = cx + radius * math.sin(theta)
        py = base + radius * (1 - math.cos(theta))
        placed.append((d, f"translate({S.f(px)},{S.f(py)}) rotate({S.f(math.degrees(theta))}) translate({S.f(-adv / 2)},0)"))
        x += adv
    grad = s.linear([(0, "#fff6a8"), (0.5, "#ffd23c"), (1, "#ff9a1c")], 0, 0, 0, 1)
    for d, t in placed:
        s.path(d, OUTLINE, stroke=OUTLINE, sw=38, opacity=0.35, extra=f'transform="translate(0,12) {t}"')
    for d, t in placed:
        s.path(d, OUTLINE, stroke=OUTLINE, sw=38, extra=f'transform="{t}"')
    for d, t in placed:
        s.path(d, "#ff5a3c", stroke="#ff5a3c", sw=26, extra=f'transform="{t}"')
    for d, t in placed:
        s.path(d, OUTLINE, stroke=OUTLINE, sw=11, extra=f'transform="{t}"')
    for d, t in placed:
        s.path(d, grad, extra=f'transform="{t}"')
    for cx2, cy2, r in ((86, 70, 30), (884, 64, 24), (836, 326, 18), (130, 306, 14)):
        star = S.rounded_poly(S.star_points(cx2, cy2, r, r * 0.32, 4), 2)
        s.path(star, "#fff7c2", stroke=OUTLINE, sw=5)
    return s


def menu_background():
    w, h = 1080, 2340
    s = S.Svg(w, h)
    s.path(S.rrect(0, 0, w, h, 0), s.linear([(0, "#ffcf6e"), (0.45, "#ff9a5c"), (1, "#ff6f91")], 0, 0, 0, 1))
    cx, cy = 540, 760
    rays = []
    for k in range(18):
        a0 = math.radians(k * 20)
        a1 = math.radians(k * 20 + 10)
        r = 2600
        rays.append(
            p(
                f"M{cx},{cy} L{S.f(cx + r * math.cos(a0))},{S.f(cy + r * math.sin(a0))} "
                f"L{S.f(cx + r * math.cos(a1))},{S.f(cy + r * math.sin(a1))} Z",
                WHITE,
            )
        )
    s.group(rays, opacity=0.1)
    s.path(S.circle(cx, cy, 520), s.radial([(0, ("#fff6d0", 0.75)), (1, ("#fff6d0", 0))]))
    bubbles = [(140, 260, 60), (930, 420, 90), (120, 1500, 110), (960, 1740, 70), (300, 2100, 80), (820, 2200, 120), (640, 160, 40)]
    s.group([p(S.circle(x, y, r), WHITE) for x, y, r in bubbles], opacity=0.16)
    hill = "M0,2000 Q270,1880 540,1960 Q810,2040 1080,1920 V2340 H0 Z"
    s.path(hill, s.linear([(0, "#ff85a8"), (1, "#e8507e")], 0, 0, 0, 1))
    s.path("M0,2000 Q270,1880 540,1960 Q810,2040 1080,1920", stroke=WHITE, sw=8, opacity=0.35)
    return s


def bar_frame(w, h, inner_colour="#3d2177"):
    def build():
        s = S.Svg(w, h)
        r = h / 2 - 2
        outer = S.rrect(3, 3, w - 6, h - 6, r)
        s.path(outer, inner_colour)
        s.group([p(S.rrect(0, 3, w, h * 0.22, 0), darker(inner_colour, 0.3), opacity=0.9)], clip=s.clip(outer))
        s.path(outer, stroke=OUTLINE, sw=6)
        side, tb = int(math.ceil(h / 2)), int(h * 0.4)
        return s, (side, tb, side, tb)

    return build


def bar_fill(w, h, top, bottom):
    def build():
        s = S.Svg(w, h)
        r = h / 2
        d = S.rrect(0, 0, w, h, r)
        s.path(d, s.linear([(0, top), (1, bottom)], 0, 0, 0, 1))
        s.group(
            [
                p(S.rrect(r * 0.7, h * 0.14, w - r * 1.4, h * 0.22, h * 0.11), WHITE, opacity=0.55),
                p(S.rrect(0, h * 0.78, w, h * 0.3, 0), darker(bottom, 0.2), opacity=0.6),
            ],
            clip=s.clip(d),
        )
        side, tb = int(math.ceil(r)), int(h * 0.4)
        return s, (side, tb, side, tb)

    return build


def red_dot():
    s = S.Svg(40, 40)
    s.path(S.circle(20, 20, 16), s.linear([(0, "#ff7a6e"), (1, "#e8332a")], 0, 0, 0, 1), stroke=WHITE, sw=4)
    s.path(S.ellipse(16, 14, 6, 3.5), WHITE, opacity=0.6)
    return s


def badge(colour, plus):
    def build():
        s = S.Svg(52, 52)
        top, bottom, _ = U.PALETTE[colour]
        s.path(S.circle(26, 26, 21), s.linear([(0, top), (1, bottom)], 0, 0, 0, 1), stroke=OUTLINE, sw=4.5)
        s.path(S.ellipse(21, 17, 8, 4), WHITE, opacity=0.5)
        if plus:
            U.stroke_icon(s, "M26,16 V36 M16,26 H36", 6.5, sw=2.5)
        return s

    return build


def coin(size=120):
    def build():
        s = S.Svg(size, size)
        k = size / 120
        c = size / 2
        s.path(S.circle(c, c + 3 * k, 52 * k), "#c97a0c", stroke=OUTLINE, sw=5 * k)
        s.path(S.circle(c, c - 1 * k, 50 * k), s.linear([(0, "#fff08a"), (1, "#ffb21c")], 0, 0, 0, 1), stroke=OUTLINE, sw=5 * k)
        s.path(S.circle(c, c - 1 * k, 37 * k), "none", stroke="#e79a12", sw=4 * k)
        star = S.rounded_poly(S.star_points(c, c, 24 * k, 10 * k, 5), 2.5 * k)
        s.path(star, "#ffe066", stroke="#d0800c", sw=3.5 * k)
        s.path(S.ellipse(c - 20 * k, c - 28 * k, 14 * k, 6 * k), WHITE, opacity=0.6, extra=f'transform="rotate(-30 {S.f(c - 20 * k)} {S.f(c - 28 * k)})"')
        return s

    return build


def cash_icon():
    s = S.Svg(128, 128)
    green, dark = "#4cbf56", "#1f7a38"
    for ang, shade in ((-16, darker(green, 0.2)), (0, green)):
        g = [
            p(S.rrect(8, 34, 112, 64, 9), shade),
            p(S.rrect(15, 41, 98, 50, 5), "none", stroke=dark, sw=2.5),
            p(S.rrect(8, 34, 112, 64, 9), stroke=OUTLINE, sw=5),
        ]
        s.group(g, transform=f"rotate({ang} 64 66)")
    s.path(S.circle(64, 66, 22), "#c9f2c0", stroke=dark, sw=3)
    s.path(text_path("$", 36, 64, 79), dark)
    s.path(S.rrect(20, 40, 44, 5, 2.5), WHITE, opacity=0.5)
    return s


def giftcard_icon():
    s = S.Svg(128, 128)
    gold = "#ffcf3a"
    card = S.rrect(8, 30, 112, 74, 11)
    s.shape(
        card,
        "#e0367a",
        [
            p(S.rrect(0, 0, 128, 128, 0), s.linear([(0, "#ff5c9a"), (1, "#c21f63")], 0, 0, 1, 1)),
            p(S.rrect(34, 0, 15, 128, 0), gold),
            p(S.rrect(0, 52, 128, 14, 0), gold),
            p(S.rrect(56, 36, 56, 5, 2.5), WHITE, opacity=0.45),
        ],
        sw=5,
    )
    for sign in (-1, 1):
        s.path(f"M41,58 Q{41 + sign * 30},34 {41 + sign * 25},58 Q{41 + sign * 28},78 41,62 Z", gold, stroke=OUTLINE, sw=3.5)
    s.path(S.rrect(35, 53, 12, 12, 4), lighter(gold, 0.2), stroke=OUTLINE, sw=3)
    d = text_path("GIFT", 21, 86, 96)
    s.path(d, OUTLINE, stroke=OUTLINE, sw=5)
    s.path(d, WHITE)
    return s


def prop_button(glyph, colour):
    def build():
        s = S.Svg(150, 150)
        U.button(s, 5, 5, 140, 140, 34, colour, lip=16)
        glyph(s, _tr(75, 70, 0.92))
        return s

    return build


def panel_sprite():
    s = S.Svg(240, 240)
    U.panel(s, 4, 4, 232, 232, 44, frame="#ff9f43", inner="#fff4dd", frame_w=24)
    return s, (72, 72, 72, 72)


def panel_inner():
    s = S.Svg(120, 120)
    d = S.rrect(4, 4, 112, 112, 22)
    s.path(d, "#ffe3b8")
    s.group([p(S.rrect(0, 4, 120, 10, 0), "#f1c98e")], clip=s.clip(d))
    s.path(d, stroke="#e0a866", sw=4)
    return s, (32, 32, 32, 32)


def ribbon():
    w, h = 480, 120
    s = S.Svg(w, h)
    red, dark = "#ff5a4e", "#b5262a"
    for sign in (-1, 1):
        x = 40 if sign < 0 else w - 40
        tail = S.rounded_poly(
            [(x - sign * 6, 34), (x + sign * 36, 34), (x + sign * 22, 62), (x + sign * 36, 92), (x - sign * 6, 92)], 3
        )
        s.path(tail, darker(red, 0.2), stroke=OUTLINE, sw=5)
        s.path(S.rounded_poly([(x - sign * 6, 80), (x + sign * 16, 92), (x - sign * 6, 92)], 1), dark, stroke=OUTLINE, sw=4)
    band = S.rrect(34, 14, w - 68, 68, 14)
    s.shape(band, red, [p(S.rrect(0, 14, w, 32, 0), lighter(red, 0.2)), p(S.rrect(56, 22, w - 112, 7, 3.5), WHITE, opacity=0.5)], sw=6)
    return s, (96, 40, 96, 40)


def toast():
    s = S.Svg(160, 80)
    d = S.rrect(2, 2, 156, 76, 30)
    s.path(d, "#2a1030", opacity=0.82)
    s.path(S.rrect(5, 5, 150, 70, 27), stroke=WHITE, sw=2, opacity=0.25)
    return s, (36, 36, 36, 36)


def bubble():
    """Speech bubble with its tail in the lower-left corner cell, so slicing keeps the tail intact."""
    w, h = 300, 170
    s = S.Svg(w, h)
    by = h - 40
    pts = [(6, 6), (w - 6, 6), (w - 6, by), (82, by), (34, h - 6), (46, by), (6, by)]
    d = S.rounded_poly(pts, [34, 34, 34, 2, 5, 2, 34])
    s.path(d, WHITE, stroke=OUTLINE, sw=5)
    s.path(S.rrect(42, 14, w - 84, 6, 3), "#e8e0f0")
    return s, (90, 44, 44, 60)


def ad_badge():
    s = S.Svg(84, 60)
    U.button(s, 3, 3, 78, 54, 16, "pink", lip=7, sw=4.5)
    s.path(S.rrect(16, 17, 34, 22, 6), WHITE, stroke=OUTLINE, sw=3.5)
    s.path(S.rounded_poly([(50, 28), (66, 18), (66, 38)], 3), WHITE, stroke=OUTLINE, sw=3.5)
    s.path(S.rounded_poly([(28, 22), (38, 28), (28, 34)], 1.5), "#ff4f9a")
    return s


def check():
    s = S.Svg(96, 96)
    s.path(S.circle(48, 48, 42), s.linear([(0, "#8ce651"), (1, "#3fba2e")], 0, 0, 0, 1), stroke=OUTLINE, sw=5)
    s.path(S.ellipse(40, 26, 18, 7), WHITE, opacity=0.45)
    U.stroke_icon(s, "M28,50 L42,64 L68,34", 11, sw=4.5)
    return s


def lock():
    s = S.Svg(96, 96)
    U.stroke_icon(s, "M32,44 V32 Q32,14 48,14 Q64,14 64,32 V44", 9, colour="#c9cfdd", sw=4.5)
    body = S.rrect(18, 40, 60, 48, 11)
    s.shape(body, "#ffc21c", [p(S.rrect(0, 40, 96, 24, 0), "#ffe066"), p(S.rrect(60, 40, 30, 60, 0), "#e8a20c")], sw=5)
    s.path("M48,56 V70", stroke=OUTLINE, sw=8)
    s.path(S.circle(48, 56, 6), OUTLINE)
    return s


def star(on):
    def build():
        s = S.Svg(112, 112)
        d = S.rounded_poly(S.star_points(56, 60, 50, 23, 5), 7)
        if on:
            s.shape(d, "#ffc21c", [p(S.rrect(0, 0, 112, 56, 0), "#ffe066"), p(S.ellipse(40, 38, 10, 5), WHITE, opacity=0.6)], sw=5)
        else:
            s.shape(d, "#b9aecb", [p(S.rrect(0, 0, 112, 56, 0), "#cfc6dc")], sw=5)
        return s

    return build


def hand():
    """Tutorial pointer: a cartoon hand pointing up with its fingertip at (43, 8)."""
    s = S.Svg(128, 128)
    skin = "#ffd8b8"
    finger = S.rrect(30, 6, 26, 64, 13)
    palm = S.rounded_poly([(28, 52), (92, 48), (106, 72), (100, 104), (62, 112), (32, 98)], 16)
    for d in (palm, finger):
        s.path(d, OUTLINE, stroke=OUTLINE, sw=10)
    s.path(palm, skin)
    s.path(finger, skin)
    for x in (56, 74, 90):
        s.path(f"M{x},58 Q{x + 4},52 {x + 10},56", stroke="#e8a886", sw=4)
    s.path(S.rrect(35, 12, 8, 24, 4), WHITE, opacity=0.6)
    s.path(S.rrect(40, 104, 62, 18, 6), "#3f8ef0", stroke=OUTLINE, sw=4)
    return s


def guide_marker():
    """Tutorial step marker: a bright rounded frame with a soft glow, hollow so the marked thing
    shows through; sliced, so one picture frames a good or the cash counter."""
    s = S.Svg(120, 120)
    s.path(S.rrect(4, 4, 112, 112, 30), stroke="#fff27a", sw=8, opacity=0.45)
    s.path(S.rrect(10, 10, 100, 100, 24), stroke=OUTLINE, sw=11)
    s.path(S.rrect(10, 10, 100, 100, 24), stroke="#ffc21c", sw=6)
    s.path(S.rrect(16, 12, 40, 4, 2), WHITE, opacity=0.7)
    return s, (40, 40, 40, 40)


def topbar():
    s = S.Svg(200, 120)
    d = S.rrect(4, -60, 192, 174, 40)
    s.path(d, s.linear([(0, "#8f5fe8"), (1, "#6a3fc8")], 0, 0, 0, 1))
    s.group([p(S.rrect(0, 92, 200, 30, 0), "#4e2a9c")], clip=s.clip(d))
    s.path(d, stroke=OUTLINE, sw=6)
    return s, (48, 20, 48, 48)


def counter_pill():
    s = S.Svg(160, 64)
    d = S.rrect(3, 3, 154, 58, 29)
    s.path(d, "#2a1030", opacity=0.45)
    s.path(d, stroke=OUTLINE, sw=4)
    s.path(S.rrect(24, 9, 112, 5, 2.5), WHITE, opacity=0.25)
    return s, (32, 24, 32, 24)


def day_item(due):
    def build():
        s = S.Svg(160, 190)
        colour = "yellow" if due else "blue"
        U.button(s, 4, 4, 152, 182, 26, colour, lip=14)
        if due:
            s.path(S.rrect(10, 10, 140, 164, 22), stroke=WHITE, sw=4, opacity=0.8)
        return s, (40, 40, 40, 40)

    return build


def day_mask():
    s = S.Svg(160, 190)
    s.path(S.rrect(4, 4, 152, 182, 26), "#2a1030", opacity=0.55)
    s.path(S.circle(80, 95, 36), s.linear([(0, "#8ce651"), (1, "#3fba2e")], 0, 0, 0, 1), stroke=OUTLINE, sw=5)
    U.stroke_icon(s, "M62,96 L75,109 L99,82", 10, sw=4.5)
    return s, (40, 40, 40, 40)


def task_row(colour):
    def build():
        s = S.Svg(200, 120)
        d = S.rrect(4, 4, 192, 112, 22)
        s.path(d, colour)
        s.group([p(S.rrect(0, 96, 200, 30, 0), darker(colour, 0.08))], clip=s.clip(d))
        s.path(d, stroke=darker(colour, 0.3), sw=4)
        return s, (32, 32, 32, 32)

    return build


def tab(on):
    def build():
        s = S.Svg(200, 96)
        if on:
            U.button(s, 4, 4, 192, 88, 30, "orange", lip=12)
        else:
            U.button(s, 4, 4, 192, 88, 30, "grey", lip=12, gloss=False)
        return s, (40, 36, 40, 36)

    return build


def switch_button(kind, on):
    def build():
        s = S.Svg(120, 120)
        U.round_button(s, 60, 60, 55, "green" if on else "grey")
        glyph = _speaker if kind == "sound" else _note
        glyph(s, _tr(60, 57, 0.66), on)
        return s

    return build


def banner():
    w, h = 750, 170
    s = S.Svg(w, h)
    band = S.rrect(4, 20, w - 8, h - 40, 26)
    s.shape(band, "#8e4fe0", [p(S.rrect(0, 20, w, 54, 0), "#a874f0"), p(S.rrect(40, 30, w - 80, 8, 4), WHITE, opacity=0.45)], sw=6)
    for y in (34, h - 34):
        s.path(f"M20,{y} H{w - 20}", stroke="#ffd23c", sw=4, extra='stroke-dasharray="2 16"')
    return s, (48, 48, 48, 48)


# ---------------------------------------------------------------- catalogue

def rays():
    """A golden sunburst behind a reward or the victory stars, fading out towards its edge."""
    size = 360
    c = size / 2
    s = S.Svg(size, size)
    wedges = []
    n = 16
    for i in range(n):
        a0 = math.radians(i * 360 / n - 360 / n / 4)
        a1 = math.radians(i * 360 / n + 360 / n / 4)
        r = c - 2
        wedges.append(f"M{S.f(c)},{S.f(c)} L{S.f(c + r * math.cos(a0))},{S.f(c + r * math.sin(a0))} "
                      f"L{S.f(c + r * math.cos(a1))},{S.f(c + r * math.sin(a1))} Z")
    fade = s.radial([(0, "#fff6b0"), (0.55, "#ffd54a"), (1, "#ffd54a00")])
    s.path(" ".join(wedges), fade, opacity=0.9)
    s.path(S.circle(c, c, 70), s.radial([(0, "#fffbe0"), (1, "#fff3a000")]))
    return s


def timer_ring():
    """The round clock face of the revive countdown."""
    s = S.Svg(200, 200)
    s.path(S.circle(100, 104, 92), "#cf5c10", stroke=OUTLINE, sw=6)
    s.path(S.circle(100, 98, 92), s.linear([(0, "#ffc64f"), (1, "#ff8a1c")], 0, 0, 0, 1), stroke=OUTLINE, sw=6)
    s.path(S.circle(100, 98, 70), "#fff4dd", stroke=darker("#ff9f43", 0.35), sw=4)
    for i in range(12):
        a = math.radians(i * 30)
        r0, r1 = (58, 66) if i % 3 else (52, 66)
        s.path(f"M{S.f(100 + r0 * math.sin(a))},{S.f(98 - r0 * math.cos(a))} L{S.f(100 + r1 * math.sin(a))},{S.f(98 - r1 * math.cos(a))}",
               stroke="#e0a866", sw=4)
    s.path(S.ellipse(64, 30, 26, 9), WHITE, opacity=0.5, extra='transform="rotate(-24 64 30)"')
    return s


def full_box():
    """The fail view's picture: a stuffed cardboard box with a red warning badge."""
    s = S.Svg(180, 170)
    s.shadow(90, 156, 70, 9)
    for x, y, w, h, colour in ((44, 26, 36, 54, "#ff5a4e"), (78, 16, 30, 62, "#4cbf56"), (104, 30, 34, 50, "#2f8ef0")):
        s.shape(S.rrect(x, y, w, h, 8), colour, [p(S.rrect(x + w * 0.62, y, w, h, 0), darker(colour, 0.18))], sw=5)
    body = S.rounded_poly([(34, 72), (146, 72), (138, 152), (42, 152)], 8)
    s.shape(body, "#d9a066", [p(S.rrect(112, 60, 60, 100, 0), "#c08548"), p(S.rrect(40, 84, 56, 6, 3), WHITE, opacity=0.35)], sw=6)
    for sign in (-1, 1):
        x = 34 if sign < 0 else 146
        flap = S.rounded_poly([(x, 72), (x + sign * 16, 54), (x + sign * 28, 64), (x + sign * 8, 82)], 4)
        s.shape(flap, "#e8b47a", [], sw=5)
    s.path("M62,112 H118", stroke="#a86c34", sw=5)
    s.path(S.circle(136, 42, 26), s.linear([(0, "#ff7a6e"), (1, "#e8332a")], 0, 0, 0, 1), stroke=OUTLINE, sw=5)
    s.path(S.rrect(132, 26, 8, 20, 4), WHITE)
    s.path(S.circle(136, 54, 4.5), WHITE)
    return s


SPRITES = [
    ("ui/menu_bg.png", menu_background, "main menu background, portrait 1080 x 2340 for 750 x 1624 units"),
    ("ui/logo.png", logo, "game logo \"Stockroom\" for the loading scene and the menu"),
    ("ui/loading_frame.png", bar_frame(660, 72), "loading bar frame"),
    ("ui/loading_fill.png", bar_fill(640, 52, "#ffe773", "#ff9a1c"), "loading bar fill; use filled mode at native size inside the frame (10 px inset)"),
    ("ui/progress_frame.png", bar_frame(520, 56), "progress bar frame (cash-out, tasks, level)"),
    ("ui/progress_fill.png", bar_fill(504, 40, "#a6f06a", "#3fba2e"), "progress bar fill; filled mode at native size, 8 px inside the frame"),
    ("ui/btn_play.png", play_button, "big green Play button with its label"),
    ("ui/btn_green.png", nine_button("green"), "generic button"),
    ("ui/btn_orange.png", nine_button("orange"), "generic button"),
    ("ui/btn_blue.png", nine_button("blue"), "generic button"),
    ("ui/btn_grey.png", nine_button("grey"), "generic button, disabled look"),
    ("ui/btn_signin.png", round_icon_button("orange", _calendar), "sign-in (calendar)"),
    ("ui/btn_shop.png", round_icon_button("blue", _cart), "shop (cart)"),
    ("ui/btn_task.png", round_icon_button("purple", _checklist), "tasks (checklist)"),
    ("ui/btn_cashout.png", round_icon_button("green", _wallet), "cash-out (wallet)"),
    ("ui/btn_settings.png", round_icon_button("teal", _gear, 120), "settings (gear)"),
    ("ui/btn_close.png", round_icon_button("red", _close, 96), "close window"),
    ("ui/btn_back.png", round_icon_button("blue", _back, 112), "back"),
    ("ui/red_dot.png", red_dot, "red dot on menu buttons"),
    ("ui/badge_count.png", badge("red", False), "prop stock badge (number drawn on top)"),
    ("ui/badge_plus.png", badge("green", True), "prop empty marker (+)"),
    ("ui/coin.png", coin(), "coin"),
    ("ui/coin_small.png", coin(56), "coin for counters and flying icons"),
    ("ui/cash.png", cash_icon, "cash (dollar bills)"),
    ("ui/giftcard.png", giftcard_icon, "gift card"),
    ("ui/prop_undo.png", prop_button(_undo, "blue"), "undo prop button"),
    ("ui/prop_shuffle.png", prop_button(_shuffle, "orange"), "shuffle prop button"),
    ("ui/prop_slot.png", prop_button(_plus_slot, "purple"), "extra-slot prop button"),
    ("ui/panel.png", panel_sprite, "window body"),
    ("ui/panel_inner.png", panel_inner, "inset area inside a window"),
    ("ui/ribbon.png", ribbon, "window title ribbon"),
    ("ui/banner.png", banner, "level banner band (full width)"),
    ("ui/toast.png", toast, "toast and floating hint background"),
    ("ui/bubble.png", bubble, "speech bubble (tutorial, first-run hint); tail in the lower-left corner"),
    ("ui/ad_badge.png", ad_badge, "rewarded video badge on ad buttons"),
    ("ui/check.png", check, "check mark"),
    ("ui/lock.png", lock, "lock (locked eighth slot)"),
    ("ui/star_on.png", star(True), "rating star, chosen"),
    ("ui/star_off.png", star(False), "rating star, not chosen"),
    ("ui/sound_on.png", switch_button("sound", True), "sound switch on"),
    ("ui/sound_off.png", switch_button("sound", False), "sound switch off"),
    ("ui/music_on.png", switch_button("music", True), "music switch on"),
    ("ui/music_off.png", switch_button("music", False), "music switch off"),
    ("ui/hand.png", hand, "tutorial pointer; fingertip at (43, 8) px"),
    ("ui/guide_marker.png", guide_marker, "tutorial step marker around a good or the cash counter (hollow)"),
    ("ui/topbar.png", topbar, "top bar background; its top edge runs off the screen, so stretch it up over the safe-area inset"),
    ("ui/counter_pill.png", counter_pill, "coin and cash counter background"),
    ("ui/day_item.png", day_item(False), "sign-in day, normal"),
    ("ui/day_item_due.png", day_item(True), "sign-in day, due today"),
    ("ui/day_mask.png", day_mask, "sign-in day, taken"),
    ("ui/task_row_a.png", task_row("#fff4dd"), "task row background, even rows"),
    ("ui/task_row_b.png", task_row("#ffe8c4"), "task row background, odd rows"),
    ("ui/tab_on.png", tab(True), "task tab, selected"),
    ("ui/tab_off.png", tab(False), "task tab, not selected"),
    ("ui/rays.png", rays, "golden sunburst behind a reward icon or the victory stars"),
    ("ui/timer_ring.png", timer_ring, "clock face behind the revive countdown"),
    ("ui/full_box.png", full_box, "stuffed box with a warning badge (level failed)"),
]


# (kind, centre x, centre y, size, angle) of the pale goods that float over the menu background
MENU_GOODS = [
    (4, 130, 560, 190, 14),
    (12, 950, 250, 170, -12),
    (8, 960, 1330, 180, 10),
    (13, 110, 1240, 170, -16),
    (19, 880, 1620, 200, 8),
    (20, 200, 1780, 190, -10),
    (10, 560, 120, 130, 6),
    (11, 700, 1460, 120, -6),
]


def decorate_menu_background(path):
    """Pale silhouettes of the goods drift over the menu background, so it belongs to this shop."""
    bg = Image.open(path).convert("RGBA")
    for num, cx, cy, size, angle in MENU_GOODS:
        good = Image.open(out_path(f"Games101/tb_{num}.png")).convert("RGBA").resize((size, size), Image.LANCZOS)
        alpha = good.getchannel("A").point(lambda a: a * 30 // 255)
        ghost = Image.new("RGBA", good.size, (255, 255, 255, 0))
        ghost.putalpha(alpha)
        ghost = ghost.rotate(angle, resample=Image.BICUBIC, expand=True)
        bg.alpha_composite(ghost, (cx - ghost.size[0] // 2, cy - ghost.size[1] // 2))
    bg.save(path, format="PNG", optimize=True)


POST = {"ui/menu_bg.png": decorate_menu_background}

"""The 21 goods pictures, assets/Games101/tb_1.png .. tb_21.png.

Each good is 160 x 160 px on a transparent background, drawn to read at about 100 reference units:
thick dark outline, flat colour, light from the upper left and a soft shadow on the floor line.
Every kind has its own silhouette and main colour so a triple can be spotted at a glance.
"""

import math

from . import svg as S
from .common import HIGHLIGHT, HIGHLIGHT_OPACITY, cyl_shades
from .svg import OUTLINE, darker, lighter, p
from .text import DISPLAY, text_path

SIZE = 160
FLOOR = 150


def _doc():
    return S.Svg(SIZE, SIZE)


def _gloss(x, y, w, h, opacity=HIGHLIGHT_OPACITY):
    return p(S.rrect(x, y, w, h, min(w, h) / 2), HIGHLIGHT, opacity=opacity)


def _label_text(txt, size, cx, baseline, fill, outline=None, sw=3.0, font=DISPLAY, spacing=0.0):
    d = text_path(txt, size, cx, baseline, font=font, spacing=spacing)
    out = []
    if outline:
        out.append(p(d, outline, stroke=outline, sw=sw))
    out.append(p(d, fill))
    return out


def _leaf(cx, cy, length, angle, colour="#4caf3a"):
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    tip = (cx + ux * length, cy + uy * length)
    mid = (cx + ux * length * 0.5, cy + uy * length * 0.5)
    w = length * 0.38
    d = (
        f"M{S.f(cx)},{S.f(cy)} Q{S.f(mid[0] + nx * w)},{S.f(mid[1] + ny * w)} {S.f(tip[0])},{S.f(tip[1])} "
        f"Q{S.f(mid[0] - nx * w)},{S.f(mid[1] - ny * w)} {S.f(cx)},{S.f(cy)} Z"
    )
    return [p(d, colour, stroke=OUTLINE, sw=2.5)]


# 1: ketchup squeeze bottle (spare kind, never dealt)
def ketchup():
    s = _doc()
    s.shadow(80, FLOOR, 40, 6)
    red = "#e8332a"
    cap = S.profile(80, [(8, 8), (30, 17), (40, 20)], radius=[4, 3, 2])
    body = S.profile(80, [(38, 22), (54, 33), (128, 36), (146, 33)], radius=[4, 14, 16, 10])
    s.shape(body, red, cyl_shades(44, 116, 38, 146, red))
    s.shape(cap, "#fdf6ec", cyl_shades(60, 100, 8, 40, "#fdf6ec", hl=False))
    s.path(S.rrect(66, 34, 28, 8, 3), "#e9dccb", stroke=OUTLINE, sw=3)
    label = S.rrect(52, 70, 56, 50, 12)
    s.shape(label, "#fff4d6", (), sw=3.5)
    s.path(S.circle(80, 98, 15), "#e8332a", stroke=OUTLINE, sw=3)
    s.path(S.rrect(72, 88, 5, 9, 2.5), "#ffffff", opacity=0.7)
    for e in _leaf(80, 84, 11, -60, "#3fae3a") + _leaf(80, 84, 11, -120, "#3fae3a"):
        s.add(e)
    return s


# 2: energy drink, a tall slim can
def energy_can():
    s = _doc()
    s.shadow(80, FLOOR, 32, 6)
    body = S.profile(80, [(8, 22), (16, 27), (140, 27), (148, 23)], radius=[3, 4, 4, 3])
    dark = "#2b2d42"
    silver = "#cfd6e4"
    shades = cyl_shades(53, 107, 8, 148, dark, band=0.3)
    shades.insert(0, p(S.rrect(40, 0, 80, 20, 0), silver))
    shades.insert(1, p(S.rrect(40, 138, 80, 20, 0), silver))
    bolt = S.rounded_poly([(86, 36), (64, 84), (78, 84), (70, 126), (98, 72), (83, 72), (94, 36)], 2)
    shades.append(p(bolt, "#ffc727", stroke=OUTLINE, sw=3))
    shades.append(p(S.rrect(50, 21, 60, 5, 0), "#ff4d4d"))
    shades.append(p(S.rrect(50, 132, 60, 5, 0), "#ff4d4d"))
    s.shape(body, dark, shades)
    s.path("M53,19 H107", stroke=OUTLINE, sw=3)
    s.path("M53,139 H107", stroke=OUTLINE, sw=3)
    s.path(S.rrect(70, 10, 20, 6, 3), "#9aa3b5", stroke=OUTLINE, sw=2.5)
    return s


# 3: lemon-lime soda in a green plastic bottle
def lemon_soda():
    s = _doc()
    s.shadow(80, FLOOR, 34, 6)
    green = "#3cc45a"
    body = S.profile(
        80,
        [(20, 12), (30, 13), (56, 29), (92, 29), (100, 26), (108, 29), (144, 29), (148, 24)],
        radius=[2, 3, 16, 4, 5, 4, 8, 4],
    )
    shades = cyl_shades(51, 109, 24, 148, green, band=0.3, hl_pos=0.16, hl_w=0.14)
    shades.append(p(S.rrect(40, 64, 80, 30, 0), "#fff2a8"))
    shades.append(p(S.rrect(92, 64, 40, 30, 0), darker("#fff2a8", 0.18)))
    shades.append(p("M40,64 H120 M40,94 H120", stroke=OUTLINE, sw=3))
    s.shape(body, green, shades)
    # lemon slice on the label
    s.path(S.circle(80, 79, 12), "#ffd23c", stroke=OUTLINE, sw=3)
    s.path(S.circle(80, 79, 8), "#fff6b8")
    for k in range(6):
        a = math.radians(k * 60 + 30)
        s.path(f"M80,79 L{S.f(80 + 8 * math.cos(a))},{S.f(79 + 8 * math.sin(a))}", stroke="#ffd23c", sw=2)
    cap = S.rrect(66, 6, 28, 14, 4)
    s.shape(cap, "#1e8f3e", [p(S.rrect(84, 0, 20, 30, 0), darker("#1e8f3e", 0.2))], sw=4)
    s.path(S.rrect(64, 19, 32, 5, 2.5), "#1e8f3e", stroke=OUTLINE, sw=3)
    return s


# 4: cola, the classic red can
def cola_can():
    s = _doc()
    s.shadow(80, FLOOR, 38, 6)
    red = "#e3262e"
    silver = "#d5dbe6"
    body = S.profile(80, [(20, 26), (30, 33), (136, 33), (146, 27)], radius=[4, 6, 6, 4])
    shades = [p(S.rrect(30, 0, 100, 30, 0), silver), p(S.rrect(30, 135, 100, 30, 0), silver)]
    shades += cyl_shades(47, 113, 30, 136, red, band=0.26, hl_pos=0.14)[:1]
    wave = "M40,96 C60,70 90,116 120,82 L120,96 C92,128 62,82 40,110 Z"
    shades.append(p(wave, "#ffffff"))
    shades.append(_gloss(57, 38, 8, 92))
    s.shape(body, red, shades)
    s.path("M47,30 H113", stroke=OUTLINE, sw=3)
    s.path("M47,136 H113", stroke=OUTLINE, sw=3)
    for e in _label_text("COLA", 20, 80, 70, "#ffffff", OUTLINE, sw=4):
        s.add(e)
    s.path(S.rrect(68, 22, 24, 6, 3), "#9aa3b5", stroke=OUTLINE, sw=2.5)
    return s


# 5: beer in a brown long-neck bottle
def beer_bottle():
    s = _doc()
    s.shadow(80, FLOOR, 34, 6)
    brown = "#a8591c"
    body = S.profile(
        80,
        [(14, 11), (52, 12), (80, 30), (146, 31)],
        radius=[2, 10, 16, 8],
    )
    shades = cyl_shades(49, 111, 14, 146, brown, band=0.3, hl_pos=0.16, hl_w=0.12)
    shades.append(p(S.rrect(40, 92, 80, 38, 0), "#fff1cc"))
    shades.append(p(S.rrect(94, 92, 30, 38, 0), darker("#fff1cc", 0.15)))
    shades.append(p("M40,92 H120 M40,130 H120", stroke=OUTLINE, sw=3))
    s.shape(body, brown, shades)
    s.path(S.rrect(69, 30, 22, 18, 4), "#fff1cc", stroke=OUTLINE, sw=3)
    s.path(S.rrect(72, 36, 16, 6, 3), "#e23b3b")
    s.path(S.rrect(49, 120, 62, 6, 0), "#e23b3b")
    for e in _label_text("BEER", 19, 80, 116, "#8a3f12", None):
        s.add(e)
    cap = S.rounded_poly([(66, 7), (94, 7), (96, 17), (64, 17)], 2)
    s.shape(cap, "#f4c13b", [p(S.rrect(84, 0, 20, 30, 0), darker("#f4c13b", 0.2))], sw=3.5)
    return s


# 6: orange juice box with a bendy straw
def juice_box():
    s = _doc()
    s.shadow(78, FLOOR, 46, 6)
    orange = "#ff8a1c"
    dx, dy = 20, -12
    x0, x1, y0, y1 = 34, 104, 52, 146
    front = S.rounded_poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], 4)
    side = S.rounded_poly([(x1, y0), (x1 + dx, y0 + dy), (x1 + dx, y1 + dy), (x1, y1)], 3)
    top = S.rounded_poly([(x0, y0), (x0 + dx, y0 + dy), (x1 + dx, y0 + dy), (x1, y0)], 3)
    # straw behind the top edge
    straw = "M92,47 L92,20 Q92,12 100,10 L116,8"
    s.path(straw, stroke=OUTLINE, sw=11)
    s.path(straw, stroke="#ffffff", sw=5.5)
    s.path("M92,40 L92,30 M92,22 Q93,15 99,12 M108,9 L114,8", stroke="#ff4f6d", sw=5.5)
    s.shape(side, darker(orange, 0.22))
    s.shape(top, lighter(orange, 0.3))
    s.path(S.ellipse(92, 47, 4, 2.2), "#6b3514")
    s.shape(front, orange, [_gloss(x0 + 6, y0 + 8, 7, y1 - y0 - 16)])
    # orange slice
    s.path(S.circle(69, 104, 22), "#ffb347", stroke=OUTLINE, sw=3.5)
    s.path(S.circle(69, 104, 16), "#ffe08a")
    for k in range(8):
        a = math.radians(k * 45)
        s.path(f"M69,104 L{S.f(69 + 16 * math.cos(a))},{S.f(104 + 16 * math.sin(a))}", stroke="#ffb347", sw=2.5)
    s.path(S.circle(69, 104, 3.5), "#ffffff")
    for e in _leaf(78, 84, 16, -35, "#45b347"):
        s.add(e)
    return s


# 7: tea, a wide box with a tea-bag tag hanging out
def tea_box():
    s = _doc()
    s.shadow(76, FLOOR, 56, 6)
    teal = "#16a589"
    dx, dy = 18, -12
    x0, x1, y0, y1 = 18, 118, 70, 146
    front = S.rounded_poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], 5)
    side = S.rounded_poly([(x1, y0), (x1 + dx, y0 + dy), (x1 + dx, y1 + dy), (x1, y1)], 3)
    top = S.rounded_poly([(x0, y0), (x0 + dx, y0 + dy), (x1 + dx, y0 + dy), (x1, y0)], 3)
    s.shape(side, darker(teal, 0.25))
    s.shape(top, lighter(teal, 0.3))
    s.shape(front, teal, [p(S.rrect(x0, y0, 100, 12, 0), "#f2c14e"), p(f"M{x0},{y0 + 12} H{x1}", stroke=OUTLINE, sw=3)])
    # tea cup on the front
    s.path(S.rrect(36, 96, 64, 42, 10), "#fff8e8", stroke=OUTLINE, sw=3)
    s.path("M54,104 Q54,128 66,128 Q78,128 78,104 Z", "#ffffff", stroke=OUTLINE, sw=3)
    s.path("M78,109 Q88,109 86,117 Q84,123 77,121", stroke=OUTLINE, sw=3)
    s.path(S.rrect(56, 104, 20, 5, 2), "#b5651d")
    for e in _leaf(84, 124, 12, -30, "#3fae3a"):
        s.add(e)
    # tea-bag string and tag over the top edge
    s.path("M104,62 Q110,74 108,88", stroke=OUTLINE, sw=2.5)
    tag = S.rounded_poly([(100, 88), (116, 88), (116, 106), (100, 106)], 3)
    s.shape(tag, "#fff8e8", (), sw=3)
    s.path(S.circle(108, 97, 3.5), "#e8332a")
    # leaves over the lid
    for e in _leaf(54, 60, 20, -150, "#6cc04a") + _leaf(56, 60, 22, -100, "#3fae3a"):
        s.add(e)
    return s


# 8: coffee in a takeaway cup (the tutorial goods)
def coffee_cup():
    s = _doc()
    s.shadow(80, FLOOR, 36, 6)
    cup = S.profile(80, [(36, 35), (148, 26)], radius=[3, 6])
    white = "#fdf8f2"
    kraft = "#c98a4b"
    sleeve = S.rounded_poly([(40, 70), (120, 70), (116, 118), (44, 118)], 3)
    shades = cyl_shades(44, 116, 36, 148, white, band=0.25, hl=False)
    shades.append(p(sleeve, kraft))
    shades.append(p(S.rrect(96, 70, 30, 48, 0), darker(kraft, 0.2)))
    shades.append(p("M40,70 H120 M40,118 H120", stroke=OUTLINE, sw=3))
    s.shape(cup, white, shades)
    # coffee bean on the sleeve
    s.path(S.ellipse(76, 94, 11, 14), "#5b3218", stroke=OUTLINE, sw=3, extra='transform="rotate(25 76 94)"')
    s.path("M72,82 Q82,94 72,106", stroke="#c98a4b", sw=2.5, extra='transform="rotate(25 76 94)"')
    lid = S.rounded_poly([(40, 22), (120, 22), (126, 30), (126, 38), (34, 38), (34, 30)], 4)
    dome = S.rounded_poly([(50, 10), (110, 10), (116, 22), (44, 22)], 4)
    brown = "#6b3d22"
    s.shape(dome, brown, [p(S.rrect(96, 0, 30, 30, 0), darker(brown, 0.25))], sw=4)
    s.shape(lid, brown, [p(S.rrect(104, 20, 30, 20, 0), darker(brown, 0.25)), _gloss(44, 28, 30, 4, 0.35)], sw=4)
    s.path(S.rrect(70, 12, 16, 5, 2.5), "#2b160c")
    s.path(_gloss_path(52, 44, 6, 20), "#ffffff", opacity=0.9)
    return s


def _gloss_path(x, y, w, h):
    return S.rrect(x, y, w, h, w / 2)


# 9: grape soda in a contoured glass bottle
def grape_soda():
    s = _doc()
    s.shadow(80, FLOOR, 32, 6)
    purple = "#8e3fd1"
    body = S.profile(
        80,
        [(16, 11), (44, 13), (72, 28), (100, 21), (128, 29), (146, 25)],
        radius=[2, 10, 14, 14, 10, 4],
    )
    shades = cyl_shades(51, 109, 16, 146, purple, band=0.3, hl_pos=0.18, hl_w=0.12)
    for y in (112, 124, 136):
        shades.append(p(f"M60,{y} Q80,{y + 4} 100,{y}", stroke=darker(purple, 0.35), sw=2.5))
    s.shape(body, purple, shades)
    # grape label
    s.path(S.ellipse(80, 80, 21, 16), "#fff5fb", stroke=OUTLINE, sw=3)
    for gx, gy in ((74, 74), (86, 74), (80, 80), (74, 86), (86, 86), (80, 92)):
        s.path(S.circle(gx, gy - 2, 5), "#b36ae8", stroke=OUTLINE, sw=2)
    for e in _leaf(80, 70, 9, -70, "#45b347"):
        s.add(e)
    cap = S.rounded_poly([(67, 6), (93, 6), (95, 16), (65, 16)], 2)
    s.shape(cap, "#d8dee9", [p(S.rrect(84, 0, 20, 30, 0), darker("#d8dee9", 0.2))], sw=3.5)
    return s


# 10: strawberry milkshake with cream, cherry and a striped straw
def milkshake():
    s = _doc()
    s.shadow(80, FLOOR, 34, 6)
    pink = "#ff6fae"
    cup = S.profile(80, [(62, 36), (148, 24)], radius=[3, 6])
    # straw behind the cream
    straw = "M88,60 L112,6"
    s.path(straw, stroke=OUTLINE, sw=13)
    s.path(straw, stroke="#ffffff", sw=7)
    for t in (0.15, 0.45, 0.75):
        x = 88 + 24 * t
        y = 60 - 54 * t
        s.path(f"M{S.f(x)},{S.f(y)} L{S.f(x + 3.6)},{S.f(y - 8)}", stroke="#ff3b6b", sw=7, extra='stroke-linecap="butt"')
    cream = (
        "M40,66 Q34,54 46,50 Q46,38 60,40 Q64,28 78,32 Q90,24 98,36 Q112,36 110,50 "
        "Q124,54 118,66 Z"
    )
    shades = cyl_shades(44, 116, 62, 148, pink, band=0.26)
    shades.append(p("M40,92 Q60,86 80,92 Q100,98 120,92", stroke=lighter(pink, 0.45), sw=4))
    s.shape(cup, pink, shades)
    s.path(S.rrect(40, 60, 80, 10, 5), lighter(pink, 0.6), stroke=OUTLINE, sw=3.5)
    s.shape(cream, "#fffaf4", [p("M90,30 Q118,34 124,70 L130,70 L130,20 Z", "#f1e4dc")])
    s.path("M58,52 Q66,46 74,50", stroke="#f1e4dc", sw=3)
    # cherry
    s.path("M78,28 Q80,16 90,10", stroke=OUTLINE, sw=3)
    s.path(S.circle(76, 32, 9), "#e3262e", stroke=OUTLINE, sw=3)
    s.path(S.circle(73, 29, 2.5), "#ffffff", opacity=0.9)
    return s


# 11: milk in a white gable-top carton with a blue top
def milk_carton():
    s = _doc()
    s.shadow(78, FLOOR, 42, 6)
    white = "#fbfbff"
    blue = "#2e8ef0"
    dx, dy = 22, -10
    x0, x1, y0, y1 = 34, 98, 54, 146
    ridge_y = 26
    front = S.rounded_poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], 4)
    side = S.rounded_poly([(x1, y0), (x1 + dx, y0 + dy), (x1 + dx, y1 + dy), (x1, y1)], 3)
    gable = S.rounded_poly([(x1, y0), (x1 + dx, y0 + dy), (x1 + dx / 2, ridge_y)], 2)
    roof = S.rounded_poly([(x0, y0), (x1, y0), (x1 + dx / 2, ridge_y), (x0 + dx / 2, ridge_y)], 3)
    fin = S.rounded_poly(
        [(x0 + dx / 2, ridge_y), (x1 + dx / 2, ridge_y), (x1 + dx / 2, ridge_y - 10), (x0 + dx / 2, ridge_y - 10)], 2
    )
    s.shape(fin, blue, sw=4)
    s.shape(side, darker(white, 0.16), [p(S.rrect(x1, y1 - 40, dx + 4, 60, 0), darker(blue, 0.2))])
    s.shape(gable, darker(blue, 0.2), sw=4)
    s.shape(roof, blue, [_gloss(x0 + 16, y0 - 22, 30, 5, 0.4)])
    s.shape(front, white, [p(S.rrect(x0, y1 - 36, 80, 40, 0), blue), p(f"M{x0},{y1 - 36} Q{(x0 + x1) / 2},{y1 - 46} {x1},{y1 - 36}", blue)])
    s.path(f"M{x0},{y1 - 36} Q{(x0 + x1) / 2},{y1 - 46} {x1},{y1 - 36}", stroke=OUTLINE, sw=3)
    s.path(front, stroke=OUTLINE)
    for e in _label_text("MILK", 18, (x0 + x1) / 2, 84, blue, None):
        s.add(e)
    # cow spot and drop
    s.path("M50,92 Q56,88 62,92 Q66,98 58,100 Q50,100 50,92 Z", "#2b2d42")
    s.path("M78,90 Q72,98 76,102 Q82,104 84,98 Q84,94 78,90 Z", "#ffffff", stroke=OUTLINE, sw=2.5)
    s.path(_gloss_path(x0 + 6, y0 + 6, 6, 40), "#dfe6f5")
    return s


# 12: cereal in a tall yellow box
def cereal_box():
    s = _doc()
    s.shadow(76, FLOOR, 48, 6)
    yellow = "#ffcd2e"
    dx, dy = 18, -10
    x0, x1, y0, y1 = 30, 106, 18, 146
    front = S.rounded_poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], 5)
    side = S.rounded_poly([(x1, y0), (x1 + dx, y0 + dy), (x1 + dx, y1 + dy), (x1, y1)], 3)
    top = S.rounded_poly([(x0, y0), (x0 + dx, y0 + dy), (x1 + dx, y0 + dy), (x1, y0)], 3)
    s.shape(side, darker("#e8493a", 0.2), [p(S.rrect(x1, 40, dx + 4, 120, 0), darker(yellow, 0.25))])
    s.shape(top, lighter("#e8493a", 0.2))
    s.shape(front, yellow, [p(S.rrect(x0, y0, 80, 30, 0), "#e8493a"), p(f"M{x0},{y0 + 30} H{x1}", stroke=OUTLINE, sw=3)])
    for e in _label_text("CORN", 19, (x0 + x1) / 2, y0 + 23, "#ffffff", OUTLINE, sw=4):
        s.add(e)
    # bowl of rings
    for cx, cy in ((56, 92), (68, 86), (80, 92), (62, 98), (76, 99), (90, 90), (50, 99)):
        s.path(S.circle(cx, cy, 7), "#ff9a2e", stroke=OUTLINE, sw=2.2)
        s.path(S.circle(cx, cy, 2.4), "#ffe27a")
    bowl = "M38,100 H98 Q98,126 68,128 Q38,126 38,100 Z"
    s.shape(bowl, "#3a8ef0", [p(S.rrect(80, 96, 30, 40, 0), darker("#3a8ef0", 0.2)), _gloss(46, 106, 22, 5, 0.5)], sw=3.5)
    s.path(S.rrect(58, 127, 20, 6, 3), "#3a8ef0", stroke=OUTLINE, sw=3)
    return s


def _zigzag(x0, x1, y, teeth, amp, downward):
    pts = []
    step = (x1 - x0) / teeth
    for i in range(teeth + 1):
        pts.append((x0 + i * step, y + (0 if i % 2 == 0 else (amp if downward else -amp))))
    return pts


# 13: chips, a crimped blue bag
def chips_bag():
    s = _doc()
    s.shadow(80, FLOOR, 46, 6)
    blue = "#2f6fe0"
    top = _zigzag(32, 128, 12, 12, 5, True)
    bottom = _zigzag(128, 32, 146, 12, 5, False)
    right = [(132, 40), (128, 120)]
    left = [(28, 120), (32, 40)]
    poly = top + right + bottom + left
    radii = [1] * len(top) + [30, 30] + [1] * len(bottom) + [30, 30]
    bag = S.rounded_poly(poly, radii)
    shades = [
        p(S.rrect(0, 0, 160, 26, 0), "#1f4fb0"),
        p(S.rrect(0, 132, 160, 30, 0), "#1f4fb0"),
        p(S.rrect(104, 0, 60, 160, 0), darker(blue, 0.22), opacity=0.8),
        p("M28,26 H132 M28,132 H132", stroke=OUTLINE, sw=3),
        _gloss(40, 34, 7, 90),
    ]
    s.shape(bag, blue, shades)
    # a heap of ruffled chips under a red name banner
    for cx, cy, ang in ((62, 104, -18), (98, 106, 16), (80, 94, 0)):
        chip = (
            f"M{cx - 22},{cy + 2} Q{cx - 20},{cy - 16} {cx},{cy - 18} Q{cx + 20},{cy - 18} {cx + 22},{cy} "
            f"Q{cx + 18},{cy + 18} {cx},{cy + 18} Q{cx - 20},{cy + 18} {cx - 22},{cy + 2} Z"
        )
        rot = f'transform="rotate({ang} {cx} {cy})"'
        s.path(chip, "#ffc23a", stroke=OUTLINE, sw=3, extra=rot)
        s.path(f"M{cx - 12},{cy - 6} Q{cx},{cy - 12} {cx + 12},{cy - 6}", stroke="#ffe9a0", sw=3, extra=rot)
        s.path(f"M{cx - 8},{cy + 6} L{cx - 6},{cy + 8} M{cx + 6},{cy + 4} L{cx + 8},{cy + 6}", stroke="#e08a1e", sw=3, extra=rot)
    banner = S.rounded_poly([(36, 42), (124, 38), (126, 68), (34, 72)], 6)
    s.shape(banner, "#e8332a", [_gloss(42, 46, 40, 4, 0.45)], sw=4)
    for e in _label_text("CHIPS", 21, 80, 64, "#ffffff", OUTLINE, sw=4):
        s.add(e)
    return s


# 14: still water in a clear blue plastic bottle
def water_bottle():
    s = _doc()
    s.shadow(80, FLOOR, 34, 6)
    water = "#8fdcff"
    body = S.profile(
        80,
        [(20, 12), (28, 13), (52, 29), (146, 29)],
        radius=[2, 3, 18, 8],
    )
    shades = [p(S.rrect(0, 0, 160, 64, 0), lighter(water, 0.5))]
    shades += cyl_shades(51, 109, 24, 148, water, band=0.26, hl_pos=0.15, hl_w=0.14)
    for y in (64, 134):
        shades.append(p(f"M50,{y} Q80,{y + 5} 110,{y}", stroke=darker(water, 0.25), sw=3))
    shades.append(p(S.rrect(40, 82, 80, 34, 0), "#1f7ae0"))
    shades.append(p(S.rrect(96, 82, 30, 34, 0), darker("#1f7ae0", 0.2)))
    shades.append(p("M40,82 H120 M40,116 H120", stroke=OUTLINE, sw=3))
    s.shape(body, water, shades)
    drop = "M80,86 Q70,100 72,104 Q74,112 80,112 Q86,112 88,104 Q90,100 80,86 Z"
    s.path(drop, "#ffffff", stroke=OUTLINE, sw=2.5)
    s.path(_gloss_path(75, 100, 3.5, 7), "#8fdcff")
    cap = S.rrect(66, 6, 28, 14, 4)
    s.shape(cap, "#1f7ae0", [p(S.rrect(84, 0, 20, 30, 0), darker("#1f7ae0", 0.2))], sw=4)
    s.path(S.rrect(64, 19, 32, 5, 2.5), "#1f7ae0", stroke=OUTLINE, sw=3)
    return s


# 15: yogurt, a short wide tub with a peeled foil lid
def yogurt():
    s = _doc()
    s.shadow(80, FLOOR, 44, 6)
    lav = "#a98bf5"
    tub = S.profile(80, [(68, 46), (146, 36)], radius=[3, 8])
    shades = cyl_shades(34, 126, 68, 146, "#fdfbff", band=0.22, hl=False)
    shades.append(p("M30,104 Q80,116 130,104 L130,150 L30,150 Z", lav))
    shades.append(p("M104,100 L130,100 L130,150 L104,150 Z", darker(lav, 0.2), opacity=0.9))
    shades.append(p("M30,104 Q80,116 130,104", stroke=OUTLINE, sw=3))
    shades.append(_gloss(44, 74, 7, 60))
    s.shape(tub, "#fdfbff", shades)
    # strawberry
    berry = "M80,72 Q96,74 94,88 Q90,102 80,104 Q70,102 66,88 Q64,74 80,72 Z"
    s.path(berry, "#ff4d6d", stroke=OUTLINE, sw=3)
    for bx, by in ((74, 84), (86, 84), (80, 94), (72, 94), (88, 93)):
        s.path(S.circle(bx, by, 1.4), "#fff2a8")
    for e in _leaf(80, 74, 9, -130, "#45b347") + _leaf(80, 74, 9, -50, "#45b347"):
        s.add(e)
    lid = S.rounded_poly([(30, 56), (130, 56), (130, 68), (30, 68)], 5)
    s.shape(lid, "#e6e9f2", [p(S.rrect(100, 50, 40, 24, 0), "#c9cfdd")], sw=4)
    tab = "M116,56 Q132,38 146,42 Q150,50 138,60 Z"
    s.shape(tab, "#d7dbe7", [_gloss(124, 46, 12, 4, 0.6)], sw=3.5)
    for bx, by, r in ((52, 124, 4), (66, 132, 3), (96, 128, 4), (110, 120, 3), (82, 124, 2.5)):
        s.path(S.circle(bx, by, r), "#ffffff", opacity=0.85)
    return s


# 16: chocolate bar standing up, wrapper torn open at the top
def chocolate():
    s = _doc()
    s.shadow(80, FLOOR, 40, 6)
    choc = "#7a4426"
    wrap = "#d93a55"
    x0, x1 = 44, 116
    bar = S.rrect(x0 + 4, 12, x1 - x0 - 8, 90, 8)
    shades = [p(S.rrect(92, 0, 40, 110, 0), darker(choc, 0.25))]
    for i in range(1, 3):
        shades.append(p(f"M{x0 + 4 + i * 21.3},0 V110", stroke=darker(choc, 0.35), sw=3))
    for j in range(1, 4):
        shades.append(p(f"M30,{12 + j * 24} H130", stroke=darker(choc, 0.35), sw=3))
    for i in range(3):
        for j in range(3):
            shades.append(_gloss(x0 + 8 + i * 21.3, 16 + j * 24, 12, 3.5, 0.35))
    s.shape(bar, choc, shades)
    foil = S.rounded_poly(
        [(x0 - 2, 94), (x0 + 10, 76), (x0 + 22, 86), (x0 + 34, 72), (x0 + 46, 84), (x0 + 58, 70), (x1 + 2, 84), (x1 + 2, 100), (x0 - 2, 100)],
        2,
    )
    s.shape(foil, "#f3c94a", [p(S.rrect(96, 60, 40, 50, 0), darker("#f3c94a", 0.2))], sw=3.5)
    wrapper = S.rounded_poly([(x0 - 4, 88), (x1 + 4, 92), (x1 + 4, 146), (x0 - 4, 146)], 6)
    s.shape(
        wrapper,
        wrap,
        [
            p(S.rrect(98, 80, 40, 80, 0), darker(wrap, 0.22)),
            p(S.rrect(0, 108, 160, 20, 0), "#fff1cc"),
            p("M0,108 H160 M0,128 H160", stroke=OUTLINE, sw=2.5),
            _gloss(48, 96, 6, 44),
        ],
    )
    for e in _label_text("CHOCO", 14, 80, 124, "#7a4426", None):
        s.add(e)
    return s


# 17: honey in a round jar with a bee label and drips over the lid
def honey_jar():
    s = _doc()
    s.shadow(80, FLOOR, 46, 6)
    gold = "#f7a916"
    jar = S.profile(80, [(46, 34), (58, 44), (136, 44), (146, 38)], radius=[4, 12, 14, 6])
    s.shape(jar, gold, cyl_shades(36, 124, 46, 146, gold, band=0.26, hl_pos=0.1, hl_w=0.1))
    lid = S.rrect(32, 26, 96, 24, 8)
    wood = "#8a4f24"
    s.shape(lid, wood, [p(S.rrect(104, 20, 30, 40, 0), darker(wood, 0.25)), _gloss(40, 31, 40, 4, 0.35)])
    drip = "M40,44 H120 V52 Q118,64 112,52 Q104,48 98,60 Q92,70 86,54 Q80,48 72,56 Q66,66 60,54 Q52,48 46,58 Q40,62 40,52 Z"
    s.shape(drip, "#ffc83a", [_gloss(50, 46, 26, 3.5, 0.6)], sw=3.5)
    label = S.rounded_poly(
        [(80 + 28 * math.cos(math.radians(a)), 102 + 28 * math.sin(math.radians(a))) for a in range(0, 360, 60)], 6
    )
    s.shape(label, "#fff6dc", (), sw=3.5)
    # bee
    s.path(S.ellipse(73, 94, 7, 9), "#dff4ff", stroke=OUTLINE, sw=2.5, extra='transform="rotate(-30 73 94)"')
    s.path(S.ellipse(87, 94, 7, 9), "#dff4ff", stroke=OUTLINE, sw=2.5, extra='transform="rotate(30 87 94)"')
    s.path(S.ellipse(80, 106, 13, 10), "#ffc72c", stroke=OUTLINE, sw=3)
    s.path("M76,98 V114 M84,98 V114", stroke=OUTLINE, sw=3.5)
    s.path(S.circle(93, 104, 1.8), OUTLINE)
    return s


# 18: cheese wedge with holes (spare kind, never dealt)
def cheese():
    s = _doc()
    s.shadow(80, FLOOR, 56, 6)
    yel = "#ffd54a"
    top = S.rounded_poly([(18, 84), (110, 40), (144, 74)], [6, 6, 6])
    front = S.rounded_poly([(18, 84), (144, 74), (144, 140), (18, 146)], [6, 6, 6, 6])
    s.shape(front, yel, [p(S.rrect(120, 60, 40, 100, 0), darker(yel, 0.15))])
    s.shape(top, lighter(yel, 0.4))
    for cx, cy, r in ((48, 110, 11), (86, 122, 8), (110, 100, 10), (70, 96, 5), (130, 128, 6), (28, 130, 5)):
        s.path(S.circle(cx, cy, r), "#e8a92a", stroke=OUTLINE, sw=2.5)
        s.path(S.rrect(cx - r * 0.5, cy - r * 0.55, r, r * 0.4, r * 0.2), darker("#e8a92a", 0.2), opacity=0.6)
    for cx, cy, rx, ry in ((82, 62, 7, 3), (104, 58, 5, 2.5)):
        s.path(S.ellipse(cx, cy, rx, ry), "#f2b93a", stroke=OUTLINE, sw=2)
    return s


# 19: cash goods, a stack of dollar bills with a paper band
def cash_stack():
    s = _doc()
    s.shadow(80, FLOOR, 62, 6)
    green = "#4cbf56"
    dark = "#1f7a38"

    def bill(angle, cy, shade):
        d = S.rrect(14, cy - 34, 132, 68, 8)
        inner = S.rrect(22, cy - 26, 116, 52, 5)
        g = [
            p(d, shade),
            p(inner, "none", stroke=dark, sw=2.5),
            p(S.ellipse(80, cy, 22, 20), lighter(shade, 0.45)),
            p(S.circle(34, cy - 14, 5), lighter(shade, 0.35)),
            p(S.circle(126, cy + 14, 5), lighter(shade, 0.35)),
            p(d, stroke=OUTLINE, sw=4.5),
        ]
        s.group(g, transform=f"rotate({angle} 80 {cy})")

    bill(-14, 72, darker(green, 0.22))
    bill(9, 78, darker(green, 0.1))
    # front stack with visible edges
    for k, y in enumerate((120, 114, 108)):
        s.path(S.rrect(12, y - 10, 136, 24, 7), "#e9f7e4" if k % 2 == 0 else "#bfe6b6", stroke=OUTLINE, sw=3.5)
    front = S.rrect(12, 44, 136, 68, 9)
    s.shape(
        front,
        green,
        [
            p(S.rrect(20, 52, 120, 52, 5), "none", stroke=dark, sw=2.5),
            p(S.rrect(112, 40, 40, 80, 0), darker(green, 0.15)),
            _gloss(24, 50, 60, 4.5, 0.5),
        ],
    )
    s.path(S.circle(70, 78, 27), "#c9f2c0", stroke=dark, sw=3)
    for e in _label_text("$", 44, 70, 94, dark, None):
        s.add(e)
    s.path(S.circle(30, 62, 5), "#c9f2c0")
    s.path(S.circle(30, 94, 5), "#c9f2c0")
    # paper band
    s.path(S.rrect(110, 36, 18, 90, 3), "#ffd23c", stroke=OUTLINE, sw=3.5)
    s.path(S.rrect(113, 40, 4, 80, 2), "#ffffff", opacity=0.6)
    return s


# 20: gift-card goods, a card with a ribbon, a bow and "GIFT"
def gift_card():
    s = _doc()
    s.shadow(80, FLOOR, 62, 6)
    mag = "#e0367a"
    gold = "#ffcf3a"
    card = S.rrect(12, 46, 136, 92, 12)
    shades = [
        p(S.rrect(12, 46, 136, 92, 0), s.linear([(0, "#ff5c9a"), (1, "#c21f63")], 0, 0, 1, 1)),
        p(S.rrect(42, 30, 18, 120, 0), gold),
        p(S.rrect(0, 74, 160, 16, 0), gold),
        p("M42,30 V150 M60,30 V150 M0,74 H160 M0,90 H160", stroke=darker(gold, 0.3), sw=2.5),
        _gloss(70, 52, 66, 5, 0.45),
        p(S.circle(150, 140, 40), "#ffffff", opacity=0.12),
    ]
    s.shape(card, mag, shades)
    # bow on the ribbon crossing
    for sign in (-1, 1):
        loop = (
            f"M51,80 Q{51 + sign * 36},{52} {51 + sign * 30},{80} Q{51 + sign * 34},{104} 51,84 Z"
        )
        s.path(loop, gold, stroke=OUTLINE, sw=3.5)
        s.path(f"M51,82 Q{51 + sign * 22},{70} {51 + sign * 24},{80}", stroke=darker(gold, 0.3), sw=2.5)
    s.path("M47,86 L38,112 L46,108 L50,116 L54,88 Z", gold, stroke=OUTLINE, sw=3)
    s.path("M55,86 L66,110 L58,107 L54,115 L50,88 Z", gold, stroke=OUTLINE, sw=3)
    s.path(S.rrect(44, 75, 14, 14, 5), lighter(gold, 0.2), stroke=OUTLINE, sw=3)
    for e in _label_text("GIFT", 26, 106, 126, "#ffffff", OUTLINE, sw=5):
        s.add(e)
    # sparkle
    star = S.rounded_poly(S.star_points(128, 38, 12, 4, 4), 1)
    s.path(star, "#fff7c2", stroke=OUTLINE, sw=2.5)
    return s


# 21: popcorn in a striped bucket (spare kind, never dealt)
def popcorn():
    s = _doc()
    s.shadow(80, FLOOR, 38, 6)
    bucket = S.rounded_poly([(34, 62), (126, 62), (112, 146), (48, 146)], [4, 4, 6, 6])
    puffs = [(44, 58, 13), (62, 46, 15), (82, 40, 16), (102, 48, 14), (118, 60, 12), (54, 30, 11), (92, 24, 12), (74, 20, 11), (110, 34, 10)]
    for cx, cy, r in puffs:
        s.path(S.circle(cx, cy, r), "#fff6d8", stroke=OUTLINE, sw=3)
        s.path(S.circle(cx - r * 0.3, cy - r * 0.3, r * 0.35), "#ffffff")
        s.path(S.circle(cx + r * 0.35, cy + r * 0.3, r * 0.22), "#ffd45a")
    stripes = []
    for k in range(-2, 8):
        x = 30 + k * 22
        stripes.append(p(S.rounded_poly([(x, 40), (x + 11, 40), (x + 7, 160), (x - 4, 160)], 0), "#e8332a"))
    stripes.append(p(S.rrect(100, 60, 40, 100, 0), "#2a1030", opacity=0.18))
    stripes.append(_gloss(44, 70, 6, 66))
    s.shape(bucket, "#ffffff", stripes)
    s.path(S.rrect(30, 58, 100, 12, 5), "#e8332a", stroke=OUTLINE, sw=4)
    return s


GOODS = {
    1: ("ketchup bottle (`Nil`, never dealt)", ketchup),
    2: ("energy drink can (`Redull`)", energy_can),
    3: ("lemon-lime soda bottle (`Sprite`)", lemon_soda),
    4: ("cola can (`Cola`)", cola_can),
    5: ("beer bottle (`Beer`)", beer_bottle),
    6: ("orange juice box (`Juice`)", juice_box),
    7: ("tea box (`Tea`)", tea_box),
    8: ("coffee cup (`Coffee`, the tutorial goods)", coffee_cup),
    9: ("grape soda bottle (`Dayao`)", grape_soda),
    10: ("strawberry milkshake (`Fanta`)", milkshake),
    11: ("milk carton (`card`)", milk_carton),
    12: ("cereal box (`card2`)", cereal_box),
    13: ("chips bag (`card3`)", chips_bag),
    14: ("water bottle (`card4`)", water_bottle),
    15: ("yogurt tub (`card5`)", yogurt),
    16: ("chocolate bar (`card6`)", chocolate),
    17: ("honey jar (`card7`)", honey_jar),
    18: ("cheese wedge (`card8`, never dealt)", cheese),
    19: ("stack of dollar bills (`card9`, cash goods)", cash_stack),
    20: ("gift card with a bow (`card10`, gift-card goods)", gift_card),
    21: ("popcorn bucket (`card11`, never dealt)", popcorn),
}


ITEMS = [(f"Games101/tb_{num}.png", fn, name) for num, (name, fn) in GOODS.items()]

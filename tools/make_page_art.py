#!/usr/bin/python3
"""Draws the pictures of the cash-out page into assets/page/.

Run from anywhere: /usr/bin/python3 tools/make_page_art.py [output-dir]
Needs Python 3 with Pillow (Debian: python3-pil) and the DejaVu fonts (fonts-dejavu-core).
The output is deterministic: the same Pillow gives byte-identical PNGs, so a re-run shows no diff.
Every picture is drawn at four times its size and scaled down, which gives smooth edges.
The channel badges are our own simple designs with the channel's name as text, not any company's logo.
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets", "page")

# The page's palette (index.css uses the same colours).
ORANGE = (255, 149, 0)
ORANGE_DARK = (214, 96, 0)
YELLOW = (255, 214, 51)
YELLOW_LIGHT = (255, 240, 150)
GOLD_DARK = (196, 128, 0)
GREEN = (52, 199, 89)
GREEN_DARK = (25, 135, 55)
BLUE = (41, 121, 255)
BLUE_DARK = (20, 70, 190)
RED = (255, 69, 58)
RED_DARK = (190, 30, 30)
PURPLE = (124, 77, 255)
PURPLE_DARK = (80, 40, 180)
WHITE = (255, 255, 255)
INK = (60, 40, 90)


def font(px):
    return ImageFont.truetype(FONT_BOLD, int(px * SS))


class Canvas:
    """A transparent picture drawn at SS times its final size, in final-size coordinates."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))

    def s(self, *v):
        return [round(x * SS) for x in v]

    def layer(self):
        return Image.new("RGBA", self.img.size, (0, 0, 0, 0))

    def paste(self, layer):
        self.img = Image.alpha_composite(self.img, layer)

    def draw(self):
        return ImageDraw.Draw(self.img)

    def shape(self, fill, draw_mask):
        """Fills the area that draw_mask(ImageDraw) paints white with `fill` (a colour or an image)."""
        mask = Image.new("L", self.img.size, 0)
        draw_mask(ImageDraw.Draw(mask))
        src = fill if isinstance(fill, Image.Image) else Image.new("RGBA", self.img.size, fill + (255,) if len(fill) == 3 else fill)
        layer = self.layer()
        layer.paste(src, (0, 0), mask)
        self.paste(layer)

    def gradient(self, top, bottom, y0=0, y1=None):
        """A vertical gradient over the whole canvas, from `top` at y0 to `bottom` at y1."""
        y1 = self.h if y1 is None else y1
        height = self.img.size[1]
        col = []
        for y in range(height):
            t = min(1.0, max(0.0, (y / SS - y0) / max(1e-6, (y1 - y0))))
            col.append(tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
        line = Image.new("RGBA", (1, height))
        lp = line.load()
        for y in range(height):
            lp[0, y] = col[y]
        return line.resize(self.img.size, Image.NEAREST)

    def shadow(self, draw_mask, offset=(0, 3), blur=3, alpha=90):
        mask = Image.new("L", self.img.size, 0)
        draw_mask(ImageDraw.Draw(mask), offset)
        mask = mask.filter(ImageFilter.GaussianBlur(blur * SS))
        layer = Image.new("RGBA", self.img.size, (40, 20, 60, 0))
        layer.putalpha(mask.point(lambda v: v * alpha // 255))
        self.paste(layer)

    def text(self, xy, text, size, fill, anchor="mm", stroke=0, stroke_fill=None):
        self.draw().text(self.s(*xy), text, font=font(size), fill=fill, anchor=anchor,
                         stroke_width=round(stroke * SS), stroke_fill=stroke_fill)

    def save(self, name):
        out = self.img.resize((self.w, self.h), Image.LANCZOS)
        os.makedirs(OUT, exist_ok=True)
        out.save(os.path.join(OUT, name), "PNG", optimize=True)


def circle_box(c, cx, cy, r):
    return c.s(cx - r, cy - r, cx + r, cy + r)


def round_button(c, cx, cy, r, light, dark):
    """A chunky round game button: drop shadow, dark rim below, light face with a gloss."""
    c.shadow(lambda d, o: d.ellipse(circle_box(c, cx + o[0], cy + o[1], r), fill=255), offset=(0, 2), blur=2)
    c.shape(dark, lambda d: d.ellipse(circle_box(c, cx, cy + 2, r), fill=255))
    face = c.gradient(tuple(min(255, v + 40) for v in light), light, cy - r, cy + r)
    c.shape(face, lambda d: d.ellipse(circle_box(c, cx, cy - 1, r - 1), fill=255))
    c.shape((255, 255, 255, 70), lambda d: d.ellipse(c.s(cx - r * 0.6, cy - r * 0.85, cx + r * 0.6, cy - r * 0.2), fill=255))


def sparkle(c, cx, cy, r, colour=WHITE):
    pts = []
    for i in range(8):
        a = math.pi / 4 * i
        rr = r if i % 2 == 0 else r * 0.28
        pts.append((cx + rr * math.sin(a), cy - rr * math.cos(a)))
    c.draw().polygon([tuple(c.s(*p)) for p in pts], fill=colour)


def coin_at(c, cx, cy, r):
    c.shape(GOLD_DARK, lambda d: d.ellipse(circle_box(c, cx, cy + r * 0.08, r), fill=255))
    face = c.gradient(YELLOW_LIGHT, (255, 180, 0), cy - r, cy + r)
    c.shape(face, lambda d: d.ellipse(circle_box(c, cx, cy, r * 0.96), fill=255))
    c.draw().ellipse(circle_box(c, cx, cy, r * 0.74), outline=GOLD_DARK + (255,), width=max(1, round(r * 0.07 * SS)))
    c.text((cx, cy + r * 0.04), "$", r * 1.0, GOLD_DARK)
    c.shape((255, 255, 255, 110), lambda d: d.ellipse(c.s(cx - r * 0.55, cy - r * 0.8, cx + r * 0.1, cy - r * 0.35), fill=255))


# ---------------------------------------------------------------------------------------------

def make_loading():
    c = Canvas(128, 128)
    cx = cy = 64
    for i in range(12):
        a = 2 * math.pi * i / 12
        x, y = cx + 44 * math.sin(a), cy - 44 * math.cos(a)
        alpha = round(40 + 215 * (i / 11))
        r = 5 + 4 * (i / 11)
        c.draw().ellipse(circle_box(c, x, y, r), fill=ORANGE + (alpha,))
    coin_at(c, cx, cy, 22)
    c.save("loading.png")


def channel_badge(name, label, top, bottom, emblem):
    c = Canvas(240, 140)
    box = (8, 6, 232, 128)
    c.shadow(lambda d, o: d.rounded_rectangle(c.s(box[0] + o[0], box[1] + o[1], box[2] + o[0], box[3] + o[1]), radius=22 * SS, fill=255), offset=(0, 4), blur=4)
    c.shape(tuple(max(0, v - 50) for v in bottom), lambda d: d.rounded_rectangle(c.s(box[0], box[1] + 4, box[2], box[3] + 4), radius=22 * SS, fill=255))
    c.shape(c.gradient(top, bottom, box[1], box[3]), lambda d: d.rounded_rectangle(c.s(*box), radius=22 * SS, fill=255))
    c.shape((255, 255, 255, 45), lambda d: d.rounded_rectangle(c.s(box[0] + 8, box[1] + 6, box[2] - 8, box[1] + 40), radius=16 * SS, fill=255))
    # emblem disc
    c.shape(WHITE, lambda d: d.ellipse(circle_box(c, 120, 52, 30), fill=255))
    emblem(c, 120, 52)
    c.text((120, 107), label, 22 if len(label) < 9 else 19, WHITE, stroke=1.2, stroke_fill=tuple(max(0, v - 70) for v in bottom))
    c.save(name)


def emblem_wallet(c, cx, cy):
    c.shape(BLUE_DARK, lambda d: d.rounded_rectangle(c.s(cx - 18, cy - 12, cx + 18, cy + 14), radius=5 * SS, fill=255))
    c.shape(BLUE, lambda d: d.rounded_rectangle(c.s(cx - 18, cy - 16, cx + 12, cy - 6), radius=4 * SS, fill=255))
    c.shape(YELLOW, lambda d: d.ellipse(circle_box(c, cx + 10, cy + 2, 5), fill=255))


def emblem_gift(c, cx, cy):
    c.shape(ORANGE, lambda d: d.rounded_rectangle(c.s(cx - 17, cy - 6, cx + 17, cy + 17), radius=3 * SS, fill=255))
    c.shape(ORANGE_DARK, lambda d: d.rounded_rectangle(c.s(cx - 20, cy - 14, cx + 20, cy - 4), radius=3 * SS, fill=255))
    c.shape(RED, lambda d: d.rectangle(c.s(cx - 3.5, cy - 14, cx + 3.5, cy + 17), fill=255))
    c.draw().ellipse(c.s(cx - 14, cy - 24, cx - 1, cy - 13), outline=RED + (255,), width=3 * SS)
    c.draw().ellipse(c.s(cx + 1, cy - 24, cx + 14, cy - 13), outline=RED + (255,), width=3 * SS)


def emblem_bag(c, cx, cy):
    c.draw().arc(c.s(cx - 9, cy - 22, cx + 9, cy - 2), 180, 360, fill=GREEN_DARK + (255,), width=3 * SS)
    c.shape(GREEN, lambda d: d.polygon([tuple(c.s(cx - 17, cy - 10)), tuple(c.s(cx + 17, cy - 10)),
                                        tuple(c.s(cx + 14, cy + 17)), tuple(c.s(cx - 14, cy + 17))], fill=255))
    sparkle(c, cx, cy + 4, 9, WHITE)


def make_home():
    """The hero banner at the top of the page: cash and coins on a sunburst."""
    c = Canvas(540, 240)
    c.shape(c.gradient((255, 196, 60), (255, 120, 40)), lambda d: d.rounded_rectangle(c.s(0, 0, 540, 240), radius=28 * SS, fill=255))
    rays = c.layer()
    d = ImageDraw.Draw(rays)
    cx, cy = 270, 150
    for i in range(18):
        a0 = 2 * math.pi * i / 18
        a1 = a0 + math.pi / 18
        d.polygon([tuple(c.s(cx, cy)),
                   tuple(c.s(cx + 600 * math.cos(a0), cy + 600 * math.sin(a0))),
                   tuple(c.s(cx + 600 * math.cos(a1), cy + 600 * math.sin(a1)))], fill=(255, 255, 255, 38))
    mask = Image.new("L", c.img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(c.s(0, 0, 540, 240), radius=28 * SS, fill=255)
    clipped = c.layer()
    clipped.paste(rays, (0, 0), mask)
    c.paste(clipped)
    # a stack of bills
    for k, (dx, dy, ang) in enumerate([(-8, 18, -8), (6, 8, 5), (0, -2, -2)]):
        bill = Image.new("RGBA", (160 * SS, 80 * SS), (0, 0, 0, 0))
        bd = ImageDraw.Draw(bill)
        bd.rounded_rectangle((0, 0, 160 * SS - 1, 80 * SS - 1), radius=10 * SS, fill=(46, 170, 80, 255), outline=(20, 110, 50, 255), width=3 * SS)
        bd.rounded_rectangle((10 * SS, 10 * SS, 150 * SS, 70 * SS), radius=7 * SS, outline=(170, 240, 180, 255), width=2 * SS)
        bd.ellipse((58 * SS, 18 * SS, 102 * SS, 62 * SS), fill=(120, 215, 140, 255))
        bd.text((80 * SS, 41 * SS), "$", font=font(32), fill=(20, 110, 50, 255), anchor="mm")
        bill = bill.rotate(ang, resample=Image.BICUBIC, expand=True)
        layer = c.layer()
        layer.paste(bill, (round((270 - bill.size[0] / SS / 2 + dx) * SS), round((135 - bill.size[1] / SS / 2 + dy) * SS)), bill)
        c.paste(layer)
    for (x, y, r) in [(150, 170, 34), (112, 120, 24), (400, 168, 36), (440, 110, 22), (355, 196, 20)]:
        coin_at(c, x, y, r)
    for (x, y, r) in [(80, 50, 14), (470, 44, 12), (210, 36, 9), (340, 40, 11), (500, 200, 10), (40, 190, 9)]:
        sparkle(c, x, y, r)
    c.save("home_1.png")


def make_coin():
    c = Canvas(96, 96)
    coin_at(c, 48, 46, 42)
    c.save("coin.png")


def make_clock():
    c = Canvas(64, 64)
    c.shape(ORANGE_DARK, lambda d: d.ellipse(circle_box(c, 32, 33, 28), fill=255))
    c.shape(ORANGE, lambda d: d.ellipse(circle_box(c, 32, 31, 28), fill=255))
    c.shape(WHITE, lambda d: d.ellipse(circle_box(c, 32, 31, 21), fill=255))
    d = c.draw()
    for i in range(12):
        a = 2 * math.pi * i / 12
        r0 = 16 if i % 3 else 14
        d.line(c.s(32 + r0 * math.sin(a), 31 - r0 * math.cos(a), 32 + 19 * math.sin(a), 31 - 19 * math.cos(a)), fill=INK + (255,), width=2 * SS)
    d.line(c.s(32, 31, 32, 18), fill=INK + (255,), width=4 * SS)
    d.line(c.s(32, 31, 41, 36), fill=ORANGE_DARK + (255,), width=4 * SS)
    d.ellipse(circle_box(c, 32, 31, 3), fill=INK + (255,))
    c.save("clock.png")


def make_arrow():
    c = Canvas(48, 48)
    d = c.draw()
    pts = [c.s(18, 10), c.s(34, 24), c.s(18, 38)]
    d.line([tuple(p) for p in pts], fill=PURPLE + (255,), width=7 * SS, joint="curve")
    for p in (pts[0], pts[2]):
        d.ellipse((p[0] - 3.5 * SS, p[1] - 3.5 * SS, p[0] + 3.5 * SS, p[1] + 3.5 * SS), fill=PURPLE + (255,))
    c.save("arrow.png")


def make_back():
    c = Canvas(80, 80)
    round_button(c, 40, 38, 32, YELLOW, GOLD_DARK)
    d = c.draw()
    d.line([tuple(c.s(50, 38)), tuple(c.s(28, 38))], fill=WHITE, width=8 * SS)
    d.line([tuple(c.s(40, 26)), tuple(c.s(27, 38)), tuple(c.s(40, 50))], fill=WHITE, width=8 * SS, joint="curve")
    for x, y in ((40, 26), (40, 50), (50, 38)):
        d.ellipse(circle_box(c, x, y, 4), fill=WHITE)
    c.save("back.png")


def make_info():
    c = Canvas(80, 80)
    round_button(c, 40, 38, 32, BLUE, BLUE_DARK)
    d = c.draw()
    d.ellipse(circle_box(c, 40, 24, 5), fill=WHITE)
    d.rounded_rectangle(c.s(35, 33, 45, 55), radius=4 * SS, fill=WHITE)
    c.save("info.png")


def make_badge():
    """A rosette behind the balance: star-edged disc with two ribbon tails."""
    c = Canvas(160, 160)
    for dx, col in ((-1, RED_DARK), (1, RED)):
        x = 80 + dx * 22
        c.shape(col, lambda d, x=x, dx=dx: d.polygon([tuple(c.s(x - 14, 96)), tuple(c.s(x + 14, 96)),
                                                     tuple(c.s(x + 14 + dx * 8, 150)), tuple(c.s(x + dx * 8, 138)),
                                                     tuple(c.s(x - 14 + dx * 8, 150))], fill=255))
    pts = []
    for i in range(32):
        a = 2 * math.pi * i / 32
        r = 62 if i % 2 == 0 else 54
        pts.append((80 + r * math.sin(a), 72 - r * math.cos(a)))
    c.shadow(lambda d, o: d.polygon([tuple(c.s(x + o[0], y + o[1])) for x, y in pts], fill=255), offset=(0, 3), blur=3)
    c.shape(c.gradient((255, 200, 40), ORANGE_DARK, 10, 134), lambda d: d.polygon([tuple(c.s(x, y)) for x, y in pts], fill=255))
    c.shape(c.gradient(YELLOW_LIGHT, YELLOW, 28, 116), lambda d: d.ellipse(circle_box(c, 80, 72, 44), fill=255))
    c.draw().ellipse(circle_box(c, 80, 72, 44), outline=GOLD_DARK + (255,), width=3 * SS)
    star = []
    for i in range(10):
        a = math.pi / 5 * i
        r = 26 if i % 2 == 0 else 11
        star.append((80 + r * math.sin(a), 74 - r * math.cos(a)))
    c.shape(ORANGE, lambda d: d.polygon([tuple(c.s(x, y)) for x, y in star], fill=255))
    sparkle(c, 112, 38, 9)
    c.save("badge.png")


def make_warn():
    c = Canvas(64, 64)
    tri = [(32, 5), (61, 57), (3, 57)]
    c.shape(RED_DARK, lambda d: d.polygon([tuple(c.s(x, y + 2)) for x, y in tri], fill=255))
    c.shape(c.gradient((255, 120, 90), RED, 5, 57), lambda d: d.polygon([tuple(c.s(x, y)) for x, y in tri], fill=255))
    d = c.draw()
    d.rounded_rectangle(c.s(28.5, 20, 35.5, 42), radius=3 * SS, fill=WHITE)
    d.ellipse(circle_box(c, 32, 49, 4), fill=WHITE)
    c.save("warn.png")


def make_tips():
    """A light bulb: the page's hints and rules."""
    c = Canvas(96, 96)
    for i in range(7):
        a = math.pi * (-0.75 + 0.25 * i)
        c.draw().line(c.s(48 + 34 * math.sin(a), 40 - 34 * math.cos(a), 48 + 44 * math.sin(a), 40 - 44 * math.cos(a)),
                      fill=YELLOW + (255,), width=4 * SS)
    c.shape(c.gradient(YELLOW_LIGHT, YELLOW, 14, 66), lambda d: d.ellipse(circle_box(c, 48, 40, 25), fill=255))
    c.shape(YELLOW, lambda d: d.polygon([tuple(c.s(36, 56)), tuple(c.s(60, 56)), tuple(c.s(57, 68)), tuple(c.s(39, 68))], fill=255))
    c.shape((255, 255, 255, 150), lambda d: d.ellipse(c.s(34, 24, 46, 38), fill=255))
    d = c.draw()
    for y in (70, 77):
        d.rounded_rectangle(c.s(38, y, 58, y + 5), radius=2 * SS, fill=(140, 140, 160, 255))
    d.rounded_rectangle(c.s(42, 83, 54, 88), radius=2 * SS, fill=(110, 110, 130, 255))
    d.line(c.s(42, 50, 48, 44, 54, 50), fill=ORANGE_DARK + (255,), width=3 * SS)
    c.save("tips.png")


def make_success():
    c = Canvas(128, 128)
    c.draw().ellipse(circle_box(c, 64, 64, 60), fill=GREEN + (70,))
    c.shape(GREEN_DARK, lambda d: d.ellipse(circle_box(c, 64, 67, 48), fill=255))
    c.shape(c.gradient((120, 230, 140), GREEN, 16, 112), lambda d: d.ellipse(circle_box(c, 64, 64, 48), fill=255))
    d = c.draw()
    d.line([tuple(c.s(42, 66)), tuple(c.s(58, 81)), tuple(c.s(88, 48))], fill=WHITE, width=12 * SS, joint="curve")
    for x, y in ((42, 66), (88, 48)):
        d.ellipse(circle_box(c, x, y, 6), fill=WHITE)
    for (x, y, r) in ((18, 24, 8), (110, 20, 7), (112, 104, 6)):
        sparkle(c, x, y, r, YELLOW)
    c.save("success.png")


def make_no_record():
    """An empty open box: no exchange yet."""
    c = Canvas(220, 180)
    c.draw().ellipse(c.s(30, 150, 190, 172), fill=(120, 90, 160, 60))
    back = [(40, 70), (180, 70), (170, 150), (50, 150)]
    c.shape((214, 150, 90), lambda d: d.polygon([tuple(c.s(x, y)) for x, y in back], fill=255))
    c.shape((170, 110, 60), lambda d: d.polygon([tuple(c.s(x, y)) for x, y in [(40, 70), (180, 70), (160, 86), (60, 86)]], fill=255))
    c.shape((235, 176, 110), lambda d: d.polygon([tuple(c.s(x, y)) for x, y in [(60, 86), (160, 86), (170, 150), (50, 150)]], fill=255))
    c.shape((245, 196, 135), lambda d: d.polygon([tuple(c.s(x, y)) for x, y in [(40, 70), (60, 86), (22, 104), (6, 86)]], fill=255))
    c.shape((245, 196, 135), lambda d: d.polygon([tuple(c.s(x, y)) for x, y in [(180, 70), (160, 86), (198, 104), (214, 86)]], fill=255))
    d = c.draw()
    for x, y in ((88, 112), (132, 112)):
        d.ellipse(circle_box(c, x, y, 5), fill=INK + (255,))
    d.arc(c.s(96, 122, 124, 140), 200, 340, fill=INK + (255,), width=3 * SS)
    for (x, y, r) in ((110, 30, 10), (70, 44, 7), (152, 46, 8)):
        sparkle(c, x, y, r, (200, 180, 255))
    c.save("no_record.png")


def main():
    make_loading()
    channel_badge("paypal.png", "PayPal", (90, 160, 255), BLUE_DARK, emblem_wallet)
    channel_badge("amazon.png", "Amazon", (90, 100, 130), (35, 45, 65), emblem_gift)
    channel_badge("google_play.png", "Google Play", (80, 215, 150), (10, 140, 90), emblem_bag)
    make_home()
    make_coin()
    make_clock()
    make_arrow()
    make_back()
    make_info()
    make_badge()
    make_warn()
    make_tips()
    make_success()
    make_no_record()


if __name__ == "__main__":
    main()

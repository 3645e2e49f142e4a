#!/usr/bin/python3
"""Draws the particle sprites and writes the effect skeletons into assets/skeletons/.

Sprites (stars, sparkles, glows, coins, arrows) are drawn with Pillow at four times their size and
scaled down, so their edges are smooth; the skeletons are JSON in the engine's own format
(docs/skeleton.md). Random placements come from fixed seeds, so every run writes the same files.
Needs python3 and Pillow (apt-get install python3-pil).

    tools/make_skeletons.py [--out DIR] [--preview DIR]

--preview also renders each animation as a strip of frames, to look at the effects without the game.
"""

import argparse
import json
import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter

SS = 4  # supersampling factor
IMAGES = "skeletons/images/"


# ---------------------------------------------------------------------------------------------
# Sprites

def canvas(size):
    return Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))


def finish(img, size):
    return img.resize((size, size), Image.LANCZOS)


def radial(size, stops):
    """A round glow: stops are (radius fraction, (r, g, b, a)) from the centre out."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2)
            colour = stops[-1][1]
            for (r0, c0), (r1, c1) in zip(stops, stops[1:]):
                if r0 <= d <= r1:
                    f = (d - r0) / (r1 - r0) if r1 > r0 else 0
                    colour = tuple(int(round(a + (b - a) * f)) for a, b in zip(c0, c1))
                    break
            px[x, y] = colour
    return img


def star_points(cx, cy, outer, inner, points, turn=-90):
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / points)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def draw_star(size=64):
    img = canvas(size)
    d = ImageDraw.Draw(img)
    s = size * SS
    c = s / 2
    d.polygon(star_points(c, c * 1.04, s * 0.47, s * 0.2, 5), fill=(255, 196, 40, 255))
    d.polygon(star_points(c, c * 1.04, s * 0.36, s * 0.15, 5), fill=(255, 226, 90, 255))
    d.polygon(star_points(c - s * 0.05, c * 0.96, s * 0.16, s * 0.07, 5), fill=(255, 250, 215, 255))
    return finish(img, size)


def draw_sparkle(size=48):
    img = canvas(size)
    d = ImageDraw.Draw(img)
    s = size * SS
    c = s / 2
    d.polygon(star_points(c, c, s * 0.5, s * 0.07, 4, turn=-90), fill=(255, 255, 255, 255))
    d.polygon(star_points(c, c, s * 0.26, s * 0.05, 4, turn=-45), fill=(255, 255, 255, 200))
    small = finish(img, size)
    glow = radial(size, [(0, (255, 255, 255, 150)), (0.35, (255, 255, 255, 40)), (0.7, (255, 255, 255, 0)),
                         (1, (255, 255, 255, 0))])
    return Image.alpha_composite(glow, small)


def draw_glow(size=128):
    return radial(size, [(0, (255, 255, 255, 255)), (0.25, (255, 255, 255, 170)), (0.6, (255, 255, 255, 50)),
                         (1.0, (255, 255, 255, 0))])


def draw_ring(size=128):
    img = canvas(size)
    d = ImageDraw.Draw(img)
    s = size * SS
    w = s * 0.07
    d.ellipse([w, w, s - w, s - w], outline=(255, 255, 255, 255), width=int(w))
    img = img.filter(ImageFilter.GaussianBlur(SS * 1.5))
    return finish(img, size)


def draw_coin(size=56):
    img = canvas(size)
    d = ImageDraw.Draw(img)
    s = size * SS
    m = s * 0.04
    d.ellipse([m, m, s - m, s - m], fill=(214, 140, 20, 255))
    m2 = s * 0.1
    d.ellipse([m2, m2, s - m2, s - m2], fill=(255, 200, 50, 255))
    m3 = s * 0.2
    d.ellipse([m3, m3, s - m3, s - m3], outline=(226, 156, 26, 255), width=int(s * 0.04))
    d.polygon(star_points(s / 2, s / 2 * 1.03, s * 0.2, s * 0.09, 5), fill=(236, 160, 24, 255))
    d.ellipse([s * 0.22, s * 0.16, s * 0.42, s * 0.3], fill=(255, 244, 190, 200))
    return finish(img, size)


def arc_arrow(size, start, end, colour, head=True, width=0.13):
    """A thick arc from `start` to `end` degrees (clockwise on screen) with an arrow head."""
    img = canvas(size)
    d = ImageDraw.Draw(img)
    s = size * SS
    r = s * 0.34
    c = s / 2
    w = s * width
    d.arc([c - r, c - r, c + r, c + r], start, end, fill=colour, width=int(w))
    if head:
        a = math.radians(end)
        tip = (c + r * math.cos(a), c + r * math.sin(a))
        tangent = (-math.sin(a), math.cos(a))  # direction of travel (clockwise on screen)
        normal = (math.cos(a), math.sin(a))
        hl = s * 0.2
        hw = s * 0.16
        d.polygon([
            (tip[0] + tangent[0] * hl * 0.8, tip[1] + tangent[1] * hl * 0.8),
            (tip[0] + normal[0] * hw - tangent[0] * hl * 0.3, tip[1] + normal[1] * hw - tangent[1] * hl * 0.3),
            (tip[0] - normal[0] * hw - tangent[0] * hl * 0.3, tip[1] - normal[1] * hw - tangent[1] * hl * 0.3),
        ], fill=colour)
    return img


def outlined(img, size, colour):
    """Adds a soft coloured outline behind a supersampled drawing."""
    alpha = img.split()[3].filter(ImageFilter.MaxFilter(SS * 2 + 1)).filter(ImageFilter.GaussianBlur(SS))
    back = Image.new("RGBA", img.size, colour)
    back.putalpha(alpha)
    return finish(Image.alpha_composite(back, img), size)


def draw_swirl_arrow(size=128):
    img = arc_arrow(size, 200, 330, (255, 255, 255, 255))
    return outlined(img, size, (40, 170, 255, 255))


def draw_undo_arrow(size=128):
    # Anticlockwise on screen: an arc drawn clockwise, mirrored.
    img = arc_arrow(size, 170, 350, (255, 255, 255, 255), width=0.15).transpose(Image.FLIP_LEFT_RIGHT)
    return outlined(img, size, (255, 140, 40, 255))


def draw_puff(size=96):
    img = canvas(size)
    d = ImageDraw.Draw(img)
    s = size * SS
    for (x, y, r) in ((0.5, 0.55, 0.3), (0.32, 0.5, 0.2), (0.68, 0.5, 0.2), (0.42, 0.36, 0.18),
                      (0.6, 0.36, 0.17), (0.5, 0.7, 0.2)):
        d.ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=(255, 255, 255, 235))
    img = img.filter(ImageFilter.GaussianBlur(SS * 2))
    return finish(img, size)


SPRITES = {
    "star.png": draw_star,
    "sparkle.png": draw_sparkle,
    "glow.png": draw_glow,
    "ring.png": draw_ring,
    "coin.png": draw_coin,
    "swirl_arrow.png": draw_swirl_arrow,
    "undo_arrow.png": draw_undo_arrow,
    "puff.png": draw_puff,
}


# ---------------------------------------------------------------------------------------------
# Skeletons

def r3(v):
    return round(v, 3)


def hexcolour(rgb, alpha=1.0):
    return "%02x%02x%02x%02x" % (rgb[0], rgb[1], rgb[2], int(round(alpha * 255)))


class Skeleton:
    def __init__(self, name):
        self.name = name
        self.bones = [{"name": "root"}]
        self.slots = []
        self.animations = {}

    def bone(self, name, parent="root", **setup):
        b = {"name": name, "parent": parent}
        b.update({k: r3(v) for k, v in setup.items()})
        self.bones.append(b)
        return name

    def slot(self, name, bone, sprite, rgb=(255, 255, 255), alpha=0.0):
        """Slots rest invisible: an effect shows only while it plays, and an idle animation fades
        back to nothing."""
        self.slots.append({"name": name, "bone": bone, "attachment": IMAGES + sprite,
                           "color": hexcolour(rgb, alpha)})
        return name

    def animation(self, name, duration):
        anim = Animation(duration)
        self.animations[name] = anim
        return anim

    def to_json(self):
        return {
            "name": self.name,
            "bones": self.bones,
            "slots": self.slots,
            "animations": {n: a.to_json() for n, a in self.animations.items()},
        }


class Animation:
    def __init__(self, duration):
        self.duration = duration
        self.bones = {}
        self.slots = {}

    def _timeline(self, table, owner, kind):
        return table.setdefault(owner, {}).setdefault(kind, [])

    def translate(self, bone, keys):
        self._timeline(self.bones, bone, "translate").extend(
            {"time": r3(t), "x": r3(x), "y": r3(y)} for t, x, y in keys)

    def rotate(self, bone, keys):
        self._timeline(self.bones, bone, "rotate").extend({"time": r3(t), "angle": r3(a)} for t, a in keys)

    def scale(self, bone, keys):
        self._timeline(self.bones, bone, "scale").extend(
            {"time": r3(t), "x": r3(x), "y": r3(y)} for t, x, y in keys)

    def uniform(self, bone, keys):
        self.scale(bone, [(t, s, s) for t, s in keys])

    def color(self, slot, rgb, keys):
        self._timeline(self.slots, slot, "color").extend(
            {"time": r3(t), "color": hexcolour(rgb, a)} for t, a in keys)

    def to_json(self):
        return {"duration": r3(self.duration), "bones": self.bones, "slots": self.slots}


def ease_out(steps, a, b, power=2.0):
    """Samples of an ease-out move from a to b, as (fraction of time, value) pairs."""
    return [(i / steps, a + (b - a) * (1 - (1 - i / steps) ** power)) for i in range(steps + 1)]


GOLD = (255, 214, 80)
WARM = (255, 246, 200)
WHITE = (255, 255, 255)


def boom():
    """The burst on each good of a triple: a flash, a ring, and stars and sparkles flung out."""
    sk = Skeleton("boom")
    a = sk.animation("boom", 0.5)
    sk.slot("flash", sk.bone("flash"), "glow.png", WARM)
    a.uniform("flash", [(0, 0.3), (0.12, 1.2), (0.3, 1.6)])
    a.color("flash", WARM, [(0, 1), (0.12, 0.9), (0.3, 0)])
    sk.slot("ring", sk.bone("ring"), "ring.png", GOLD)
    a.uniform("ring", [(t * 0.4, 0.2 + 1.1 * v) for t, v in ease_out(4, 0, 1)])
    a.color("ring", GOLD, [(0, 0.9), (0.4, 0)])
    for i in range(8):
        angle = i * 45 + 22.5
        bone = sk.bone("p%d" % i)
        star = i % 2 == 0
        rgb = GOLD if star else WHITE
        sk.slot("p%d" % i, bone, "star.png" if star else "sparkle.png", rgb)
        reach = 95 if star else 75
        c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        a.translate(bone, [(t * 0.45, c * reach * v, s * reach * v) for t, v in ease_out(5, 0, 1)])
        a.rotate(bone, [(0, 0), (0.45, 200 if star else -160)])
        a.uniform(bone, [(0, 0.5), (0.15, 0.9 if star else 1.1), (0.45, 0.3)])
        a.color(bone, rgb, [(0, 1), (0.25, 1), (0.45, 0)])
    return sk


def coin_fall(a, bone, slot, start, x0, y0, vx, vy, duration, spin, gravity=-1400):
    """A coin thrown from (x0, y0) with velocity (vx, vy), flipping as it falls."""
    steps = 8
    keys = []
    for i in range(steps + 1):
        t = duration * i / steps
        keys.append((start + t, x0 + vx * t, y0 + vy * t + 0.5 * gravity * t * t))
    a.translate(bone, keys)
    flips = []
    for i in range(13):
        t = duration * i / 12
        flips.append((start + t, abs(math.cos(spin * t)) * 0.8 + 0.2, 1))
    a.scale(bone, flips)
    a.color(slot, WHITE, [(start, 1), (start + duration * 0.7, 1), (start + duration, 0)])


def coin_burst():
    """Coins bursting up from a counter or a claimed reward, then falling away."""
    sk = Skeleton("coin_burst")
    a = sk.animation("animation3", 1.0)
    sk.slot("flash", sk.bone("flash"), "glow.png", GOLD)
    a.uniform("flash", [(0, 0.4), (0.15, 1.5), (0.4, 1.8)])
    a.color("flash", GOLD, [(0, 1), (0.15, 0.8), (0.4, 0)])
    rng = random.Random(31)
    for i in range(10):
        bone = sk.bone("coin%d" % i)
        slot = sk.slot("coin%d" % i, bone, "coin.png")
        angle = math.radians(60 + 60 * i / 9 + rng.uniform(-6, 6))
        speed = rng.uniform(480, 680)
        coin_fall(a, bone, slot, rng.uniform(0, 0.08), 0, 0, math.cos(angle) * speed, math.sin(angle) * speed,
                  0.9, rng.uniform(8, 14))
    for i in range(5):
        bone = sk.bone("sparkle%d" % i)
        slot = sk.slot("sparkle%d" % i, bone, "sparkle.png")
        x, y = rng.uniform(-110, 110), rng.uniform(20, 160)
        t0 = 0.1 + i * 0.09
        a.translate(bone, [(0, x, y)])
        a.uniform(bone, [(t0, 0.2), (t0 + 0.12, 1.0), (t0 + 0.3, 0.2)])
        a.rotate(bone, [(t0, 0), (t0 + 0.3, 90)])
        a.color(slot, WHITE, [(0, 0), (t0, 0), (t0 + 0.1, 1), (t0 + 0.3, 0)])
    return sk


def victory():
    """A shower of coins over the victory view."""
    sk = Skeleton("victory")
    a = sk.animation("animation", 1.8)
    rng = random.Random(47)
    for i in range(16):
        bone = sk.bone("coin%d" % i)
        slot = sk.slot("coin%d" % i, bone, "coin.png")
        x = -300 + 600 * (i + rng.uniform(0.1, 0.9)) / 16
        coin_fall(a, bone, slot, rng.uniform(0, 0.6), x, 420, rng.uniform(-60, 60), rng.uniform(-150, 0), 1.2,
                  rng.uniform(6, 12), gravity=-950)
    for i in range(8):
        bone = sk.bone("sparkle%d" % i)
        slot = sk.slot("sparkle%d" % i, bone, "sparkle.png", GOLD)
        x, y = rng.uniform(-280, 280), rng.uniform(-250, 300)
        t0 = rng.uniform(0.1, 1.2)
        a.translate(bone, [(0, x, y)])
        a.uniform(bone, [(t0, 0.3), (t0 + 0.15, 1.3), (t0 + 0.4, 0.3)])
        a.color(slot, GOLD, [(0, 0), (t0, 0), (t0 + 0.12, 1), (t0 + 0.4, 0)])
    return sk


def shuffle():
    """Two arrows chasing each other round, while the goods are dealt anew."""
    sk = Skeleton("shuffle")
    a = sk.animation("animation", 0.8)
    sk.slot("glow", sk.bone("glow"), "glow.png", (120, 210, 255))
    a.uniform("glow", [(0, 0.5), (0.2, 2.6), (0.6, 2.6), (0.8, 3.0)])
    a.color("glow", (120, 210, 255), [(0, 0), (0.2, 0.8), (0.6, 0.6), (0.8, 0)])
    spin = sk.bone("spin")
    a.rotate(spin, [(0, 0), (0.8, -540)])
    a.uniform(spin, [(0, 0.2), (0.18, 2.3), (0.28, 2.0), (0.62, 2.0), (0.8, 0.6)])
    for i in range(2):
        bone = sk.bone("arrow%d" % i, parent=spin, rotation=180 * i)
        slot = sk.slot("arrow%d" % i, bone, "swirl_arrow.png")
        a.color(slot, WHITE, [(0, 0), (0.08, 1), (0.62, 1), (0.8, 0)])
    for i in range(6):
        bone = sk.bone("sparkle%d" % i, parent=spin)
        slot = sk.slot("sparkle%d" % i, bone, "sparkle.png")
        ang = math.radians(i * 60 + 30)
        a.translate(bone, [(0, math.cos(ang) * 20, math.sin(ang) * 20), (0.6, math.cos(ang) * 75,
                                                                       math.sin(ang) * 75)])
        a.uniform(bone, [(0, 0.2), (0.3, 0.5), (0.6, 0.2)])
        a.color(slot, WHITE, [(0, 0), (0.15, 1), (0.5, 1), (0.7, 0)])
    return sk


def undo_arrow():
    """First part of the undo effect: a back arrow pops up over the good."""
    sk = Skeleton("undo_arrow")
    a = sk.animation("animation", 0.5)
    sk.slot("glow", sk.bone("glow"), "glow.png", (255, 190, 90))
    a.uniform("glow", [(0, 0.4), (0.15, 1.5), (0.5, 1.2)])
    a.color("glow", (255, 190, 90), [(0, 0), (0.12, 0.7), (0.5, 0)])
    arrow = sk.bone("arrow")
    sk.slot("arrow", arrow, "undo_arrow.png")
    a.uniform(arrow, [(0, 0.2), (0.12, 1.2), (0.2, 1.0), (0.5, 0.9)])
    a.rotate(arrow, [(0, -30), (0.15, 10), (0.3, 0), (0.5, 25)])
    a.color("arrow", WHITE, [(0, 0), (0.06, 1), (0.38, 1), (0.5, 0)])
    return sk


def undo_puff():
    """Second part of the undo effect: the good vanishes in a puff before it goes back."""
    sk = Skeleton("undo_puff")
    a = sk.animation("xiaochu", 0.5)
    sk.slot("puff", sk.bone("puff"), "puff.png", WARM)
    a.uniform("puff", [(0, 0.3), (0.15, 1.1), (0.5, 1.5)])
    a.color("puff", WARM, [(0, 0.95), (0.2, 0.8), (0.5, 0)])
    sk.slot("ring", sk.bone("ring"), "ring.png", (255, 190, 90))
    a.uniform("ring", [(t * 0.35, 0.3 + v) for t, v in ease_out(4, 0, 1)])
    a.color("ring", (255, 190, 90), [(0, 0.9), (0.35, 0)])
    for i in range(6):
        bone = sk.bone("sparkle%d" % i)
        slot = sk.slot("sparkle%d" % i, bone, "sparkle.png")
        ang = math.radians(i * 60 + 10)
        a.translate(bone, [(t * 0.4, math.cos(ang) * 70 * v, math.sin(ang) * 70 * v) for t, v in ease_out(4, 0.2, 1)])
        a.uniform(bone, [(0, 0.3), (0.15, 0.9), (0.45, 0.2)])
        a.color(slot, WHITE, [(0, 1), (0.3, 1), (0.45, 0)])
    return sk


def button_idle(name, rgb, sparkle_at, ring=False):
    """A looping call to look at a button: a breathing halo and twinkles, or a ring that pings out.
    First and last keys match, so the loop has no seam."""
    sk = Skeleton(name)
    period = 1.2
    a = sk.animation("animation", period)
    halo = sk.bone("halo")
    sk.slot("halo", halo, "glow.png", rgb)
    a.uniform(halo, [(0, 1.0), (period / 2, 1.25), (period, 1.0)])
    a.color("halo", rgb, [(0, 0.25), (period / 2, 0.75), (period, 0.25)])
    if ring:
        bone = sk.bone("ping")
        sk.slot("ping", bone, "ring.png", rgb)
        a.uniform(bone, [(0, 0.7), (0.7, 1.3), (period, 1.3)])
        a.color("ping", rgb, [(0, 0.8), (0.7, 0), (period, 0)])
    for i, (x, y) in enumerate(sparkle_at):
        bone = sk.bone("sparkle%d" % i, x=x, y=y)
        slot = sk.slot("sparkle%d" % i, bone, "sparkle.png")
        t0 = period * i / len(sparkle_at)
        keys = [(0, 0), (0.3, 1.0), (0.6, 0), (period, 0)]
        # Each twinkle runs a phase later; wrap its keys round the loop.
        shifted = sorted(((t + t0) % period, v) for t, v in keys)
        first = shifted[0][1]
        # Value at the loop seam, so the ends agree.
        edge = [(0, None), (period, None)]
        span = [(t - period, v) for t, v in shifted] + shifted + [(t + period, v) for t, v in shifted]

        def value_at(t):
            for (ta, va), (tb, vb) in zip(span, span[1:]):
                if ta <= t <= tb:
                    return va + (vb - va) * ((t - ta) / (tb - ta) if tb > ta else 0)
            return first

        edge = [(0, value_at(0))] + [k for k in shifted if 0 < k[0] < period] + [(period, value_at(period))]
        a.uniform(bone, [(t, 0.2 + 0.8 * v) for t, v in edge])
        a.rotate(bone, [(0, 0), (period, 90)])
        a.color(slot, WHITE, edge)
    return sk


SKELETONS = {
    "boom.skel.json": boom,
    "coin_burst.skel.json": coin_burst,
    "victory.skel.json": victory,
    "shuffle.skel.json": shuffle,
    "undo_arrow.skel.json": undo_arrow,
    "undo_puff.skel.json": undo_puff,
    "signin_button.skel.json": lambda: button_idle("signin_button", GOLD, [(-44, 40), (46, -30), (30, 48)]),
    "task_button.skel.json": lambda: button_idle("task_button", (110, 230, 140), [(40, 44), (-46, -26)],
                                                 ring=True),
    "tx_button.skel.json": lambda: button_idle("tx_button", (120, 220, 255), [(-40, 44), (44, 30)]),
}


# ---------------------------------------------------------------------------------------------
# Preview: the same pose rules as the engine, drawn with Pillow.

def sample(keys, t, fields):
    if not keys or t < keys[0]["time"] - 1e-5:
        return None
    prev = keys[0]
    for k in keys:
        if k["time"] <= t + 1e-5:
            prev = k
        else:
            span = k["time"] - prev["time"]
            f = (t - prev["time"]) / span if span > 0 else 1
            if prev.get("curve") == "stepped":
                f = 0
            return [prev[n] + (k[n] - prev[n]) * f for n in fields]
    return [prev[n] for n in fields]


def colour_of(text):
    v = [int(text[i:i + 2], 16) / 255 for i in range(0, len(text), 2)]
    return v + [1.0] * (4 - len(v))


def pose(data, anim, t):
    bones = {}
    world = {}
    for b in data["bones"]:
        x, y = b.get("x", 0), b.get("y", 0)
        rot, sx, sy = b.get("rotation", 0), b.get("scaleX", 1), b.get("scaleY", 1)
        tl = anim["bones"].get(b["name"], {})
        v = sample(tl.get("translate", []), t, ["x", "y"])
        if v:
            x, y = x + v[0], y + v[1]
        v = sample(tl.get("rotate", []), t, ["angle"])
        if v:
            rot += v[0]
        v = sample(tl.get("scale", []), t, ["x", "y"])
        if v:
            sx, sy = sx * v[0], sy * v[1]
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        local = (c * sx, s * sx, -s * sy, c * sy, x, y)
        if "parent" in b:
            pa, pb, pc, pd, ptx, pty = world[b["parent"]]
            la, lb, lc, ld, ltx, lty = local
            local = (pa * la + pc * lb, pb * la + pd * lb, pa * lc + pc * ld, pb * lc + pd * ld,
                     pa * ltx + pc * lty + ptx, pb * ltx + pd * lty + pty)
        world[b["name"]] = local
        bones[b["name"]] = local
    out = []
    for sl in data["slots"]:
        colour = colour_of(sl["color"])
        tl = anim["slots"].get(sl["name"], {})
        keys = tl.get("color", [])
        if keys and t >= keys[0]["time"] - 1e-5:
            prev = keys[0]
            colour = colour_of(prev["color"])
            for k in keys:
                if k["time"] <= t + 1e-5:
                    prev = k
                    colour = colour_of(k["color"])
                else:
                    span = k["time"] - prev["time"]
                    f = (t - prev["time"]) / span if span > 0 else 1
                    a, b = colour_of(prev["color"]), colour_of(k["color"])
                    colour = [x + (y - x) * f for x, y in zip(a, b)]
                    break
        out.append((sl["attachment"], bones[sl["bone"]], colour))
    return out


def render(data, anim, t, images, size=360, scale=1.0):
    frame = Image.new("RGBA", (size, size), (40, 44, 60, 255))
    for sprite, (a, b, c, d, tx, ty), colour in pose(data, anim, t):
        if not sprite or colour[3] <= 0:
            continue
        img = images[os.path.basename(sprite)]
        w, h = img.size
        tinted = Image.new("RGBA", img.size)
        r, g, bl, al = img.split()
        tinted = Image.merge("RGBA", [ch.point(lambda v, m=m: int(v * m)) for ch, m in
                                      ((r, colour[0]), (g, colour[1]), (bl, colour[2]), (al, colour[3]))])
        # Screen y grows down; sprite pixel (u, v) sits at local (u - w/2, h/2 - v).
        a, b, c, d, tx, ty = a * scale, b * scale, c * scale, d * scale, tx * scale, ty * scale
        det = a * d - b * c
        if abs(det) < 1e-9:
            continue
        ia, ib, ic, idd = d / det, -b / det, -c / det, a / det
        cx, cy = size / 2, size / 2
        # Output (X, Y): local x = X - cx, local y = cy - Y, then sprite space = inverse * (local - t).
        coeffs = (
            ia, -ic, ia * (-cx - tx) + ic * (cy - ty) + w / 2,
            -ib, idd, -(ib * (-cx - tx) + idd * (cy - ty)) + h / 2,
        )
        placed = tinted.transform((size, size), Image.AFFINE, coeffs, resample=Image.BILINEAR)
        frame = Image.alpha_composite(frame, placed)
    return frame


def preview(out_dir, skeletons, images):
    os.makedirs(out_dir, exist_ok=True)
    for file, data in skeletons.items():
        for name, anim in data["animations"].items():
            frames = 8
            size = 360 if "victory" not in file else 720
            scale = 1.0 if "victory" not in file else 0.5
            strip = Image.new("RGBA", (size * frames, size))
            for i in range(frames):
                t = anim["duration"] * i / (frames - 1)
                strip.paste(render(data, anim, t, images, size, scale), (i * size, 0))
            strip.save(os.path.join(out_dir, file.replace(".skel.json", "") + "_" + name + ".png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "skeletons"))
    parser.add_argument("--preview", help="also write strips of frames into this directory")
    args = parser.parse_args()
    image_dir = os.path.join(args.out, "images")
    os.makedirs(image_dir, exist_ok=True)
    images = {}
    for name, draw in SPRITES.items():
        img = draw()
        img.save(os.path.join(image_dir, name), optimize=True)
        images[name] = img
    written = {}
    for name, make in SKELETONS.items():
        data = make().to_json()
        with open(os.path.join(args.out, name), "w", encoding="utf-8") as f:
            json.dump(data, f, indent=1, sort_keys=False)
            f.write("\n")
        written[name] = data
    if args.preview:
        preview(args.preview, written, images)


if __name__ == "__main__":
    main()

"""Small SVG toolkit: colours, path shapes, a document builder and PNG rendering.

Everything is plain string building so the same inputs always give the same SVG text, and
rsvg-convert turns equal SVG text into equal pixels. Pillow re-encodes the result so the PNG
files carry no tool metadata and stay byte-identical between runs.
"""

import io
import math
import os
import subprocess

from PIL import Image

OUTLINE = "#3b2335"
OUTLINE_W = 5.0


def _clamp(v):
    return max(0, min(255, int(round(v))))


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i : i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    return "#%02x%02x%02x" % (_clamp(r), _clamp(g), _clamp(b))


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(*(ra[i] + (rb[i] - ra[i]) * t for i in range(3)))


def darker(c, t=0.25):
    """Shade towards a warm dark so shadows stay lively instead of grey."""
    return mix(c, "#2a1030", t)


def lighter(c, t=0.35):
    return mix(c, "#ffffff", t)


def f(v):
    """Short, stable number formatting for path data."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def rrect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return (
        f"M{f(x + r)},{f(y)} H{f(x + w - r)} A{f(r)},{f(r)} 0 0 1 {f(x + w)},{f(y + r)} "
        f"V{f(y + h - r)} A{f(r)},{f(r)} 0 0 1 {f(x + w - r)},{f(y + h)} H{f(x + r)} "
        f"A{f(r)},{f(r)} 0 0 1 {f(x)},{f(y + h - r)} V{f(y + r)} A{f(r)},{f(r)} 0 0 1 {f(x + r)},{f(y)} Z"
    )


def ellipse(cx, cy, rx, ry):
    return (
        f"M{f(cx - rx)},{f(cy)} A{f(rx)},{f(ry)} 0 1 0 {f(cx + rx)},{f(cy)} "
        f"A{f(rx)},{f(ry)} 0 1 0 {f(cx - rx)},{f(cy)} Z"
    )


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rounded_poly(points, radius, closed=True):
    """Polygon with every corner rounded by a quadratic curve.

    `radius` is a number or a list with one radius per point; a radius of 0 keeps a sharp corner.
    """
    n = len(points)
    radii = radius if isinstance(radius, (list, tuple)) else [radius] * n
    out = []
    for i in range(n):
        p = points[i]
        a = points[(i - 1) % n]
        b = points[(i + 1) % n]
        r = radii[i]
        if r <= 0 or (not closed and i in (0, n - 1)):
            out.append(("L", p))
            continue
        da = math.dist(p, a)
        db = math.dist(p, b)
        ra = min(r, da / 2)
        rb = min(r, db / 2)
        p1 = (p[0] + (a[0] - p[0]) * ra / da, p[1] + (a[1] - p[1]) * ra / da)
        p2 = (p[0] + (b[0] - p[0]) * rb / db, p[1] + (b[1] - p[1]) * rb / db)
        out.append(("Q", p1, p, p2))
    parts = []
    for k, seg in enumerate(out):
        if seg[0] == "L":
            parts.append(("M" if k == 0 else "L") + f"{f(seg[1][0])},{f(seg[1][1])}")
        else:
            _, p1, c, p2 = seg
            parts.append(("M" if k == 0 else "L") + f"{f(p1[0])},{f(p1[1])}")
            parts.append(f"Q{f(c[0])},{f(c[1])} {f(p2[0])},{f(p2[1])}")
    return " ".join(parts) + (" Z" if closed else "")


def profile(cx, pts, radius=6):
    """Symmetric outline (bottles, jars, cups) from (y, half width) pairs listed top to bottom."""
    right = [(cx + hw, y) for y, hw in pts]
    left = [(cx - hw, y) for y, hw in reversed(pts)]
    poly = right + left
    if isinstance(radius, (list, tuple)):
        radius = list(radius) + list(reversed(radius))
    return rounded_poly(poly, radius)


def star_points(cx, cy, r_out, r_in, n, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def polyline(points):
    return "M" + " L".join(f"{f(x)},{f(y)}" for x, y in points)


class Svg:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, prefix):
        self._n += 1
        return f"{prefix}{self._n}"

    def add(self, s):
        self.body.append(s)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self.uid("g")
        st = "".join(_stop(o, c) for o, c in stops)
        self.defs.append(
            f'<linearGradient id="{gid}" gradientUnits="{units}" x1="{f(x1)}" y1="{f(y1)}" '
            f'x2="{f(x2)}" y2="{f(y2)}">{st}</linearGradient>'
        )
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self.uid("r")
        st = "".join(_stop(o, c) for o, c in stops)
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        self.defs.append(
            f'<radialGradient id="{gid}" gradientUnits="{units}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" '
            f'fx="{f(fx)}" fy="{f(fy)}">{st}</radialGradient>'
        )
        return f"url(#{gid})"

    def clip(self, d):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
        return cid

    def blur(self, std):
        fid = self.uid("b")
        self.defs.append(
            f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{f(std)}"/></filter>'
        )
        return fid

    def path(self, d, fill="none", stroke=None, sw=None, opacity=None, extra=""):
        self.body.append(p(d, fill, stroke, sw, opacity, extra))
        return self

    def group(self, inner, clip=None, opacity=None, transform=None, filt=None):
        a = []
        if clip:
            a.append(f'clip-path="url(#{clip})"')
        if opacity is not None:
            a.append(f'opacity="{f(opacity)}"')
        if transform:
            a.append(f'transform="{transform}"')
        if filt:
            a.append(f'filter="url(#{filt})"')
        self.body.append("<g " + " ".join(a) + ">" + "".join(inner) + "</g>")
        return self

    def shape(self, d, fill, shades=(), outline=OUTLINE, sw=OUTLINE_W):
        """A filled part with shading clipped to it, then its outline on top."""
        self.path(d, fill)
        if shades:
            self.group(list(shades), clip=self.clip(d))
        if outline:
            self.path(d, stroke=outline, sw=sw)
        return self

    def shadow(self, cx, cy, rx, ry, opacity=0.28, std=3.0):
        fid = self.blur(std)
        self.body.append(
            f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="#2a1030" '
            f'opacity="{f(opacity)}" filter="url(#{fid})"/>'
        )
        return self

    def text(self):
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
            f'viewBox="0 0 {self.w} {self.h}"><defs>{"".join(self.defs)}</defs>'
            + "".join(self.body)
            + "</svg>"
        )


def _stop(offset, colour):
    if isinstance(colour, tuple):
        c, o = colour
        return f'<stop offset="{f(offset)}" stop-color="{c}" stop-opacity="{f(o)}"/>'
    return f'<stop offset="{f(offset)}" stop-color="{colour}"/>'


def p(d, fill="none", stroke=None, sw=None, opacity=None, extra=""):
    """Path element as text, for use inside groups."""
    a = [f'd="{d}"', f'fill="{fill}"']
    if stroke:
        a.append(f'stroke="{stroke}" stroke-width="{f(sw if sw is not None else OUTLINE_W)}"')
        a.append('stroke-linejoin="round"')
        if "stroke-linecap" not in extra:
            a.append('stroke-linecap="round"')
    if opacity is not None:
        a.append(f'opacity="{f(opacity)}"')
    if extra:
        a.append(extra)
    return "<path " + " ".join(a) + "/>"


def render(svg, out_path):
    """Rasterise an Svg to a PNG file at its own pixel size."""
    data = svg.text().encode("utf-8")
    res = subprocess.run(
        ["rsvg-convert", "--format", "png", "--width", str(svg.w), "--height", str(svg.h)],
        input=data,
        capture_output=True,
        check=False,
    )
    if res.returncode != 0:
        raise RuntimeError(f"rsvg-convert failed for {out_path}: {res.stderr.decode(errors='replace')}")
    img = Image.open(io.BytesIO(res.stdout)).convert("RGBA")
    if img.size != (svg.w, svg.h):
        raise RuntimeError(f"{out_path}: rendered {img.size}, wanted {(svg.w, svg.h)}")
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    img.save(out_path, format="PNG", optimize=True)
    return img

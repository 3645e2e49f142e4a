"""Building blocks of the interface look: glossy buttons with a lip, framed panels, white icons."""

from . import svg as S
from .svg import OUTLINE, darker, lighter, p

# face top, face bottom, lip
PALETTE = {
    "green": ("#8ce651", "#3fba2e", "#2a8a20"),
    "orange": ("#ffc64f", "#ff8a1c", "#cf5c10"),
    "blue": ("#66cfff", "#2f8ef0", "#1d5fb8"),
    "red": ("#ff7a6e", "#e8332a", "#a81e1e"),
    "purple": ("#c894ff", "#8e4fe0", "#6130ad"),
    "yellow": ("#ffe773", "#ffc21c", "#c98a0c"),
    "pink": ("#ff9acb", "#ff4f9a", "#bf2a6c"),
    "teal": ("#6ff0cf", "#17b892", "#0f7f66"),
    "grey": ("#d8d4e0", "#a8a2b8", "#7a738c"),
}

UI_OUTLINE_W = 6.0


def button(s, x, y, w, h, r, colour, lip=None, sw=UI_OUTLINE_W, gloss=True):
    """A rounded push button: gradient face, darker lip underneath, gloss band, dark outline."""
    top, bottom, lipc = PALETTE[colour]
    lip = round(h * 0.12) if lip is None else lip
    whole = S.rrect(x, y, w, h, r)
    face = S.rrect(x, y, w, h - lip, r)
    grad = s.linear([(0, top), (1, bottom)], 0, 0, 0, 1)
    inner = [p(face, grad)]
    if gloss:
        gh = max(6.0, (h - lip) * 0.16)
        inset = max(r * 0.55, 10)
        inner.append(p(S.rrect(x + inset, y + sw + 3, w - 2 * inset, gh, gh / 2), "#ffffff", opacity=0.5))
    s.path(whole, lipc)
    s.group(inner, clip=s.clip(whole))
    s.path(whole, stroke=OUTLINE, sw=sw)


def round_button(s, cx, cy, rad, colour, sw=UI_OUTLINE_W):
    top, bottom, lipc = PALETTE[colour]
    lip = rad * 0.14
    whole = S.circle(cx, cy, rad)
    face = S.ellipse(cx, cy - lip / 2, rad, rad - lip / 2)
    grad = s.linear([(0, top), (1, bottom)], 0, 0, 0, 1)
    gloss = S.ellipse(cx, cy - rad * 0.55, rad * 0.6, rad * 0.22)
    s.path(whole, lipc)
    s.group([p(face, grad), p(gloss, "#ffffff", opacity=0.45)], clip=s.clip(whole))
    s.path(whole, stroke=OUTLINE, sw=sw)


def icon(s, d, sw=5.0, fill="#ffffff", outline=OUTLINE, transform=None):
    """A white glyph with a dark outline, drawn stroke first so the outline sits outside."""
    extra = f'transform="{transform}"' if transform else ""
    s.path(d, outline, stroke=outline, sw=sw * 2, extra=extra)
    s.path(d, fill, extra=extra)


def stroke_icon(s, d, width, colour="#ffffff", outline=OUTLINE, sw=5.0, transform=None):
    """An icon made of thick open strokes (arrows, check marks), outlined."""
    extra = f'transform="{transform}"' if transform else ""
    s.path(d, stroke=outline, sw=width + 2 * sw, extra=extra)
    s.path(d, stroke=colour, sw=width, extra=extra)


def panel(s, x, y, w, h, r, frame="#ff9f43", inner="#fff4dd", frame_w=22, sw=UI_OUTLINE_W):
    """A window body: thick coloured frame, cream inside, outlined inside and out."""
    outer = S.rrect(x, y, w, h, r)
    ins = S.rrect(x + frame_w, y + frame_w, w - 2 * frame_w, h - 2 * frame_w, max(4, r - frame_w * 0.7))
    s.path(outer, s.linear([(0, lighter(frame, 0.25)), (1, darker(frame, 0.12))], 0, 0, 0, 1))
    s.group(
        [p(S.rrect(x + r * 0.6, y + sw + 2, w - r * 1.2, frame_w * 0.35, frame_w * 0.17), "#ffffff", opacity=0.45)],
        clip=s.clip(outer),
    )
    s.path(ins, inner)
    s.group([p(S.rrect(x, y + frame_w - 2, w, 12, 0), darker(inner, 0.1), opacity=0.8)], clip=s.clip(ins))
    s.path(ins, stroke=darker(frame, 0.35), sw=3.5)
    s.path(outer, stroke=OUTLINE, sw=sw)


def text_shape(s, d, fill, outline=OUTLINE, sw=8.0, shadow=True, extra=""):
    """Bold outlined display text with a dropped shadow."""
    if shadow:
        s.path(d, OUTLINE, stroke=OUTLINE, sw=sw, opacity=0.35, extra=f'transform="translate(0,{sw * 0.6})" ' + extra)
    s.path(d, outline, stroke=outline, sw=sw, extra=extra)
    s.path(d, fill, extra=extra)


def lighten(c, t=0.3):
    return lighter(c, t)

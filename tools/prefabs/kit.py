"""The window kit: panel and game prefabs described in Python, written as the engine's prefab JSON.

A prefab is a tree of `Node`s, each with a `Rect` and components; the pieces below build the parts
every window repeats (labels with a shadow or an outline, buttons, a window frame, counters,
progress bars, tabs, list rows, red dots and count badges) in the look of `theme.py`. Field names and enum values
are the engine's own (docs/assets.md): `image("ui/panel.png", type="Sliced")`.

Worked example, `tools/prefabs/ui_coin_award.py` (one module per prefab, listed in `ASSETS` in
`__init__.py`; the whole walkthrough with the C++ class and a test is docs/adding-a-window.md):

    from . import theme
    from .kit import BOTTOM, Node, at, backdrop, big_button, component, fill, label, ref, window, window_area

    ADDRESS = "UIPrefabs/UICoinAward.prefab"

    def build():
        frame = window("Window", "Coins!", (620, 540))  # panel, ribbon with the title, "@Close"
        amount = label("Amount", "+100", at(0, 20, 400, 80), theme.TITLE_STYLE)
        frame.add(amount, big_button("@Claim", "Claim", at(0, 70, 300, 116, anchor=BOTTOM)))
        return Node("UICoinAward", component("UICoinAward", autoDestroy=False, amountText=ref(amount, "Text")),
                    rect=fill(), children=[backdrop(), window_area(frame)])

`ref(amount, "Text")` becomes the path "Safe/Area/Window/Amount:Text" when written, so a renamed or moved
node keeps its references right; a plain string path works too. Run tools/make_prefabs.py to
write the file, and commit both.

Rects (`at`, `fill`, `Rect`): positions and sizes in reference units, y up, relative to the
anchor in the parent (`CENTER` unless told); `fill()` stretches over the parent.
"""

import json
import math

from . import theme

# Anchor points in the parent: (x, y), 0 left/bottom, 1 right/top.
CENTER = (0.5, 0.5)
TOP = (0.5, 1)
BOTTOM = (0.5, 0)
LEFT = (0, 0.5)
RIGHT = (1, 0.5)
TOP_LEFT = (0, 1)
TOP_RIGHT = (1, 1)
BOTTOM_LEFT = (0, 0)
BOTTOM_RIGHT = (1, 0)


class Rect:
    """A rect transform; only what differs from the engine's defaults is written."""

    def __init__(self, anchor_min=CENTER, anchor_max=None, pivot=CENTER, pos=(0, 0), size=(100, 100),
                 rotation=None, scale=None):
        self.anchor_min = tuple(anchor_min)
        self.anchor_max = tuple(anchor_max if anchor_max is not None else anchor_min)
        self.pivot = tuple(pivot)
        self.pos = tuple(pos)
        self.size = tuple(size)
        self.rotation = rotation
        self.scale = scale

    def to_json(self):
        out = {}
        for key, value, default in (("anchorMin", self.anchor_min, CENTER), ("anchorMax", self.anchor_max, CENTER),
                                    ("pivot", self.pivot, CENTER), ("anchoredPosition", self.pos, (0, 0)),
                                    ("sizeDelta", self.size, (100, 100))):
            if value != default:
                out[key] = list(value)
        if self.rotation is not None:
            rotation = self.rotation
            out["rotation"] = [0, 0, rotation] if isinstance(rotation, (int, float)) else list(rotation)
        if self.scale is not None:
            scale = self.scale
            out["scale"] = [scale, scale, 1] if isinstance(scale, (int, float)) else [*scale, 1][:3]
        return out


def at(x, y, w, h=None, anchor=CENTER, pivot=CENTER, rotation=None, scale=None):
    """A w x h rect (square when h is left out) whose pivot sits (x, y) from `anchor`."""
    return Rect(anchor, anchor, pivot, (x, y), (w, w if h is None else h), rotation, scale)


def fill(x=0, y=0, w=0, h=0, pivot=CENTER):
    """Stretched over the parent, moved by (x, y) and grown by (w, h)."""
    return Rect((0, 0), (1, 1), pivot, (x, y), (w, h))


class Ref:
    """A reference to a node (or, with a type, to a component on it), written as its path."""

    def __init__(self, node, component_type=None):
        self.node = node
        self.component_type = component_type

    def path(self, root):
        steps = _path_to(root, self.node)
        if steps is None:
            raise ValueError(f"reference to '{self.node.name}', which is not inside '{root.name}'")
        text = "/".join(steps)
        return f"{text}:{self.component_type}" if self.component_type else text


def ref(node, component_type=None):
    return Ref(node, component_type)


def _path_to(root, target):
    if root is target:
        return []
    for child in root.children:
        rest = _path_to(child, target)
        if rest is not None:
            if sum(1 for c in root.children if c.name == child.name) > 1:
                raise ValueError(f"'{root.name}' has two children named '{child.name}'; a path cannot name one")
            return [child.name] + rest
    return None


class Component:
    def __init__(self, type_name, fields=None, enabled=True):
        self.type = type_name
        self.fields = dict(fields or {})
        self.enabled = enabled


class Node:
    """An object: a name, a rect, components in order and children in order."""

    def __init__(self, name, *components, rect=None, children=(), active=True):
        self.name = name
        self.rect = rect
        self.components = _flatten(components)
        self.children = [c for c in children if c is not None]
        self.active = active

    def add(self, *children):
        """Appends children (None is skipped) and returns the node."""
        self.children.extend(c for c in children if c is not None)
        return self

    def find(self, path):
        """The node at a path of names below this one: "Buttons/@Play"."""
        node = self
        for step in path.split("/"):
            node = next(c for c in node.children if c.name == step)
        return node


def _flatten(items):
    out = []
    for item in items:
        if isinstance(item, (list, tuple)):
            out.extend(_flatten(item))
        elif item is not None:
            out.append(item)
    return out


# Components. Keyword arguments are the engine's field names.

def component(type_name, enabled=True, **fields):
    return Component(type_name, fields, enabled)


def image(sprite=None, **fields):
    return Component("Image", {"sprite": sprite, **fields} if sprite else fields)


def sliced(sprite, **fields):
    return image(sprite, type="Sliced", **fields)


def text(content, style=theme.MENU_LABEL_STYLE, **fields):
    return Component("Text", {"text": content, **style, **fields})


def button(press=theme.PRESS, **fields):
    """A button that shrinks while pressed."""
    return Component("Button", {"transition": "Scale", "pressedScale": press, **fields})


def skeleton(data, animation=None, loop=None):
    """A skeleton animation and the graphic that draws it."""
    fields = {"skeletonData": data}
    if animation is not None:
        fields["startingAnimation"] = animation
    if loop is not None:
        fields["startingLoop"] = loop
    return [Component("SkeletonAnimation", fields), Component("SkeletonGraphic")]


# Pieces.

def label(name, content, rect=None, style=theme.MENU_LABEL_STYLE, **fields):
    """One Text object; the style's effect draws its shadow or outline."""
    return Node(name, text(content, style, **fields), rect=rect or fill())


def red_dot(shown=False, pos=theme.RED_DOT_AT, name="RedDot"):
    """The red dot on a button's upper right that says something waits there."""
    return Node(name, image("ui/red_dot.png", raycastTarget=False), rect=at(*pos, theme.RED_DOT), active=shown)


def count_badge(value, pos=theme.RED_DOT_AT, name="Count", size=theme.COUNT_BADGE):
    """A round badge with a number on it ("Text"), such as a prop's stock."""
    return Node(name, image("ui/badge_count.png", raycastTarget=False), rect=at(*pos, size),
                children=[label("Text", value, fill(y=1), {**theme.COUNTER_STYLE, "fontSize": size * 0.55})])


def picture(name, sprite, rect, active=True, **fields):
    """A picture that does not catch presses."""
    return Node(name, image(sprite, raycastTarget=False, **fields), rect=rect, active=active)


def cover(name, sprite, size):
    """A backdrop picture of `size` (its sprite's shape) grown or shrunk without stretching until
    it covers its parent, standing on the parent's bottom edge: every screen shape is filled."""
    width, height = size
    return Node(name, image(sprite, raycastTarget=False),
                component("AspectRatioFitter", aspectMode="EnvelopeParent", aspectRatio=width / height),
                rect=Rect(BOTTOM, BOTTOM, BOTTOM, size=size))


def safe_area(name, children=()):
    """A node over the screen's safe area (clear of a notch and the home indicator); its parent
    must cover the whole screen."""
    return Node(name, component("SafeArea"), rect=fill(), children=list(children))


def window_area(*children):
    """Where a window's frame goes: the safe area below the top bar, which is drawn over windows.
    A frame centred in it is clear of the notch, the home indicator and the bar on every screen."""
    area = Node("Area", rect=fill(y=-theme.TOP_BAR / 2, h=-theme.TOP_BAR), children=list(children))
    return safe_area("Safe", [area])


def small_button(name, sprite, rect, press=theme.PRESS, **fields):
    """A button that is one picture (settings gear, plus badge, the Play button)."""
    return Node(name, image(sprite, **fields), button(press), rect=rect)


def icon_button(name, icon, rect, caption=None, fx=None, dot=None, icon_size=theme.MENU_ICON, press=theme.PRESS):
    """A round menu button: an effect skeleton behind it (`fx`, the arguments of `skeleton`), its
    icon, a red dot (`dot`: None for none, False hidden, True shown) and a caption under it."""
    node = Node(name, button(press), rect=rect)
    if fx is not None:
        fx = fx if isinstance(fx, (list, tuple)) else (fx,)
        node.add(Node("Fx", skeleton(*fx), rect=at(0, 0, 120, scale=theme.MENU_FX_SCALE)))
    node.add(Node("Icon", image(icon), rect=at(0, 0, icon_size)))
    if dot is not None:
        node.add(red_dot(dot))
    if caption is not None:
        node.add(label("Label", caption, at(0, theme.MENU_LABEL_Y, *theme.MENU_LABEL)))
    return node


def big_button(name, caption, rect, sprite="ui/btn_green.png", icon=None, style=theme.BUTTON_LABEL_STYLE,
               press=theme.PRESS_BIG):
    """A sliced coloured button with a label (and an icon left of it)."""
    node = Node(name, sliced(sprite), button(press), rect=rect)
    if icon is not None:
        height = rect.size[1]
        node.add(picture("Icon", icon, at(height * 0.6, 4, height * 0.7, anchor=LEFT), preserveAspect=True))
        node.add(label("Label", caption, fill(x=height * 0.3, w=-height * 0.8), style))
    else:
        node.add(label("Label", caption, fill(y=4), style))
    return node


def backdrop(name="Mask", color=theme.DIM):
    """A full-screen dim layer behind a window; it catches presses so nothing under it is tapped."""
    return Node(name, image(color=color), rect=fill())


def window(name, title, size, close="@Close", ribbon=True):
    """A window frame: the panel body, a ribbon with the title across its top and a close button
    at its upper right (close=None leaves it out). Add the content as children."""
    width, height = size
    node = Node(name, sliced("ui/panel.png"), rect=at(0, 0, width, height))
    if ribbon:
        ribbon_node = Node("Ribbon", sliced("ui/ribbon.png", raycastTarget=False),
                           rect=at(0, 0, width * 0.8, theme.RIBBON_HEIGHT, anchor=TOP))
        ribbon_node.add(label("Title", title, fill(y=4), theme.TITLE_STYLE))
        node.add(ribbon_node)
    elif title is not None:
        node.add(label("Title", title, at(0, -60, width - 120, 60, anchor=TOP), theme.TITLE_STYLE))
    if close is not None:
        node.add(small_button(close, "ui/btn_close.png", at(-18, -18, theme.CLOSE_BUTTON, anchor=TOP_RIGHT)))
    return node


def counter(name, icon, rect, value=None, plus=None, press=None):
    """A pill with an icon at its left, its number as "Text" (value=None: no number) and an
    optional plus button `plus` at its right; with `press` the whole pill is a button."""
    node = Node(name, sliced("ui/counter_pill.png"), button(press) if press else None, rect=rect)
    node.add(Node("Icon", image(icon), rect=at(14, 0, theme.COUNTER_ICON, anchor=LEFT)))
    if value is not None:
        node.add(label("Text", value, at(10, 0, rect.size[0] - 60, 50), theme.COUNTER_STYLE))
    if plus is not None:
        node.add(small_button(plus, "ui/badge_plus.png", at(-8, 0, 44, anchor=RIGHT)))
    return node


def progress_bar(name, rect, amount=0, fill_name="Fill"):
    """A bar frame with a fill that grows from the left (`Image.fillAmount`, 0 to 1)."""
    inset_w, inset_h = theme.PROGRESS_INSET
    fill_rect = at(0, 0, rect.size[0] - inset_w, rect.size[1] - inset_h)
    return Node(name, sliced("ui/progress_frame.png"), rect=rect, children=[
        Node(fill_name, image("ui/progress_fill.png", type="Filled", fillAmount=amount, fillMethod="Horizontal",
                              fillOrigin=0), rect=fill_rect),
    ])


def tab(name, caption, rect, selected=False):
    """One tab: its picture shows whether it is chosen; "Label" holds its caption."""
    sprite = "ui/tab_on.png" if selected else "ui/tab_off.png"
    return Node(name, sliced(sprite), button(theme.PRESS_WIDE), rect=rect,
                children=[label("Label", caption, fill(y=2), {**theme.MENU_LABEL_STYLE, "fontSize": 30})])


def tabs(names_and_captions, y, width=theme.TAB[0], height=theme.TAB[1], gap=12, anchor=TOP, selected=0):
    """A row of tabs centred on the anchor, the `selected`-th chosen."""
    count = len(names_and_captions)
    first = -(count - 1) * (width + gap) / 2
    return [tab(name, caption, at(first + i * (width + gap), y, width, height, anchor=anchor), i == selected)
            for i, (name, caption) in enumerate(names_and_captions)]


def list_row(name, index, rect=None, children=()):
    """A row of a list; even and odd rows alternate their background."""
    sprite = "ui/task_row_a.png" if index % 2 == 0 else "ui/task_row_b.png"
    return Node(name, sliced(sprite), rect=rect or at(0, 0, *theme.LIST_ROW), children=children)


# Writing.

def to_json(root):
    """The prefab as JSON values, references resolved against `root`."""
    return _node_json(root, root)


def _node_json(node, root):
    out = {"name": node.name}
    if not node.active:
        out["active"] = False
    rect = node.rect.to_json() if node.rect is not None else {}
    if rect:
        out["rect"] = rect
    if node.components:
        out["components"] = [_component_json(c, root) for c in node.components]
    if node.children:
        out["children"] = [_node_json(c, root) for c in node.children]
    return out


def _component_json(component, root):
    out = {"type": component.type}
    if not component.enabled:
        out["enabled"] = False
    if component.fields:
        out["fields"] = {k: _value(v, root) for k, v in component.fields.items()}
    return out


def _value(value, root):
    if isinstance(value, Ref):
        return value.path(root)
    if isinstance(value, (list, tuple)):
        return [_value(v, root) for v in value]
    return value


def to_text(root, width=110):
    """The prefab file's text: two-space indents, values that fit the line kept on one."""
    return _format(to_json(root), 0, 0, width) + "\n"


def _format(value, indent, used, width):
    flat = _flat(value)
    if not isinstance(value, (dict, list)) or not value:
        return flat
    # An object with children is always opened, so the tree reads one object per block.
    if used + len(flat) <= width and not (isinstance(value, dict) and "children" in value):
        return flat
    inner = " " * (indent + 2)
    if isinstance(value, dict):
        items = []
        for k, v in value.items():
            head = f"{inner}{json.dumps(k)}: "
            items.append(head + _format(v, indent + 2, len(head), width))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [inner + _format(v, indent + 2, len(inner), width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def _flat(value):
    if isinstance(value, dict):
        return "{" + ", ".join(f"{json.dumps(k)}: {_flat(v)}" for k, v in value.items()) + "}"
    if isinstance(value, (list, tuple)):
        return "[" + ", ".join(_flat(v) for v in value) + "]"
    if isinstance(value, bool) or value is None or isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    if isinstance(value, float):
        if not math.isfinite(value):
            raise ValueError(f"{value} cannot be written in JSON")
        value = round(value, 6)  # no binary noise: 0.1 * 3 is written 0.3
        return str(int(value)) if value.is_integer() else repr(value)
    return str(value)

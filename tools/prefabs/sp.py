"""The shop: an undo and a shuffle, 100 coins each, and a close button."""

from .kit import Node, at, backdrop, component, fill, label, picture, window, window_area
from .pop import price_caption
from .windows_common import CAPTION_STYLE, NUMBER_STYLE, bare_button, card

ADDRESS = "UIPrefabs/Sp.prefab"

SIZE = (620, 580)
BUY = (170, 96)


def row(name, y, sprite, title, caption, button_name):
    buy = bare_button(button_name, at(168, -4, *BUY), sprite="ui/btn_orange.png")
    buy.add(*price_caption("100", BUY[1]))
    return card(name, at(0, y, 520, 200), [
        picture("Icon", sprite, at(-178, 0, 140)),
        label("Name", title, at(-10, 36, 200, 56), {**NUMBER_STYLE, "fontSize": 40}),
        label("Caption", caption, at(-10, -22, 200, 60), {**CAPTION_STYLE, "fontSize": 22}),
        buy,
    ])


def build():
    frame = window("Window", "Shop", SIZE)
    frame.add(row("Undo", 100, "ui/prop_undo.png", "Undo", "Takes back\nyour last pick", "@Buy"),
              row("Shuffle", -120, "ui/prop_shuffle.png", "Shuffle", "Mixes the goods\non the shelves", "@Buy2"))
    return Node("Sp", component("Sp"), rect=fill(), children=[backdrop(), window_area(frame)])

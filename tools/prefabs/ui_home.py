"""The top bar over the menu and the board: coins with a plus, the cash-out pill, settings."""

from . import theme
from .kit import (LEFT, RIGHT, TOP, TOP_LEFT, TOP_RIGHT, Node, Rect, at, button, component, counter, fill, image,
                  label, sliced, small_button)

ADDRESS = "UIPrefabs/UIHome.prefab"


def build():
    cash_out = Node("@Txbtn", sliced("ui/counter_pill.png"), button(), rect=at(20, 4, *theme.COUNTER), children=[
        Node("Icon", image("ui/cash.png", preserveAspect=True), rect=at(14, 2, 66, anchor=LEFT)),
        label("Text", "Cash out", at(18, 0, 150, 50), theme.COUNTER_STYLE),
    ])
    bar = Node("Bar", sliced("ui/topbar.png"), rect=Rect(TOP_LEFT, TOP_RIGHT, TOP, size=(0, 120)), children=[
        counter("Coins", "ui/coin_small.png", at(130, 4, *theme.COUNTER, anchor=LEFT), plus="@AddCoin"),
        cash_out,
        small_button("@SetUp", "ui/btn_settings.png", at(-60, 4, theme.SMALL_BUTTON, anchor=RIGHT)),
    ])
    return Node("UIHome", component("UIHome"), rect=fill(), children=[bar])
